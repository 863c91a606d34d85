#pragma once
// The party edit screen's pictures of the sample installation: the unit
// panel sheet ("SG000.zpak" content 11) and the character card sheet (12).

#include "fixtures/ExclScreenArchive.h"
#include "sample/SampleCanvas.h"

void AddSamplePartyEditPictures(ExclSharedPictures& shared);
// Content 12: the faces, name plates, background strips and the unit card's two label bands.
CSampleCanvas PartyEditCardPicture();
