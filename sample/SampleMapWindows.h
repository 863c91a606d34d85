#pragma once
// The map windows' pictures and records: the training window's sheet and
// illustrations, the unit information window's sheets, faces and names, the
// construction window's sheet, the building previews,
// name plates and explanation pages, and the sample trainer's record.

#include <vector>

#include "Platform/Win32Types.h"
#include "sample/SampleCanvas.h"

std::vector<CSampleCanvas> TrainingWindowPictures();
// "PartyInfo.4ag": the panel sheet and the slot sheet.
std::vector<CSampleCanvas> PartyInfoWindowPictures();
// "PartyInfoFace.4ag": one sheet of 82 x 51 faces, ten to a column, by face number.
std::vector<CSampleCanvas> PartyInfoFacePictures();
// "CharaName18.4ag": the name strip of each character, by character number.
std::vector<CSampleCanvas> CharaNamePictures();
std::vector<CSampleCanvas> ConstructionWindowPictures();
std::vector<CSampleCanvas> BuildingPreviewPictures();
std::vector<CSampleCanvas> BuildingNamePictures();
std::vector<CSampleCanvas> BuildingExplanationPictures();
// "Training01.bin" of "info.arc": the trainer record of the sample's first character.
std::vector<BYTE> SampleTrainerTable();
