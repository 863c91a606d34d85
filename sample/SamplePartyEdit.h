#pragma once
// The party edit screen's pictures of the sample installation: the unit
// panel sheet ("SG000.zpak" content 11) and the character card sheet (12).

#include "fixtures/ExclScreenArchive.h"

void AddSamplePartyEditPictures(ExclSharedPictures& shared);
