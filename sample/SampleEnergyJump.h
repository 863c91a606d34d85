#pragma once
// The energy-jump window's picture of the sample installation ("SG000.zpak"
// content 20): the window, its OK, cancel and scroll buttons in their four
// states, and the bars that mark the hovered, pressed and chosen rows.

#include "fixtures/ExclScreenArchive.h"

void AddSampleEnergyJumpPictures(ExclSharedPictures& shared);
