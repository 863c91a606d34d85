#pragma once
// The sample's strategy map: five named places of their own colours joined by
// six routes over a textured ground, and the map-move routines beside it.

#include <string>
#include <vector>

#include "Platform/Win32Types.h"

constexpr char SAMPLE_MAP_SCENE[] = "sample01.wed";
// The places' names in their order on the map.
constexpr const char* SAMPLE_MAP_PLACES[] = {"Harbour", "Mill", "Keep", "Ridge", "Grove"};

std::vector<BYTE> SampleMapScene();
// The ground's picture set, beside the scene in "WED.arc".
std::vector<BYTE> SampleMapPictures();
// The map-move routine that walks an enemy to the player's nearest base.
constexpr unsigned SAMPLE_MARCH_ROUTINE = 2;
// "mmai.arc" with "mmai.bin".
std::vector<BYTE> SampleMapRoutines();
