#pragma once
// The sample's strategy map: three bases and two waypoints of their own colours
// joined by six routes, one of them damaging, over a textured ground, and the
// map-move routines beside it.

#include <string>
#include <vector>

#include "Platform/Win32Types.h"

constexpr char SAMPLE_MAP_SCENE[] = "sample01.wed";
// The places' names in their order on the map.
constexpr const char* SAMPLE_MAP_PLACES[] = {"Harbour", "Mill", "Keep", "Ridge", "Grove"};
// The place kind of the Mill and the Grove, which are passed and never held.
constexpr WORD SAMPLE_WAYPOINT_KIND = 0;
// The route word of the way from the Harbour to the Mill, which costs the walkers hit points.
constexpr DWORD SAMPLE_DAMAGING_ROUTE = 0x1;

std::vector<BYTE> SampleMapScene();
// The ground's picture set, beside the scene in "WED.arc".
std::vector<BYTE> SampleMapPictures();
// The map-move routine that walks an enemy to the player's nearest base.
constexpr unsigned SAMPLE_MARCH_ROUTINE = 2;
// "mmai.arc" with "mmai.bin".
std::vector<BYTE> SampleMapRoutines();
