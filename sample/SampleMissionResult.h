#pragma once
// The mission result's data of the sample: the rank tables of the sample
// mission for the three difficulties and the screen's 41 pictures (window,
// boxes, digits, the faces 3..21 and the name plates 22..40).

#include <vector>

#include "Platform/Win32Types.h"
#include "sample/SampleCanvas.h"

constexpr int SAMPLE_MISSION = 1;

// "MRBin_N.bin", "MRBin_H.bin", "MRBin_SH.bin" in that order.
std::vector<std::vector<BYTE>> SampleMissionRankTables();
std::vector<CSampleCanvas> SampleMissionResultPictures();
