#pragma once
// The map windows' pictures and records: the training window's sheet and
// illustrations, the construction window's sheet, the building previews,
// name plates and explanation pages, and the sample trainer's record.

#include <vector>

#include "Platform/Win32Types.h"
#include "sample/SampleCanvas.h"

std::vector<CSampleCanvas> TrainingWindowPictures();
std::vector<CSampleCanvas> ConstructionWindowPictures();
std::vector<CSampleCanvas> BuildingPreviewPictures();
std::vector<CSampleCanvas> BuildingNamePictures();
std::vector<CSampleCanvas> BuildingExplanationPictures();
// "Training01.bin" of "info.arc": the trainer record of the sample's first character.
std::vector<BYTE> SampleTrainerTable();
