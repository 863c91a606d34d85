#pragma once
// The title screen's share of the sample installation: its pictures for
// "gd.arc" and its music, BGM 17.

#include <vector>

#include "fixtures/ZpakWriter.h"
#include "sample/SampleCanvas.h"

// "TitleTrial.4ag": picture 0 the atlas the title screen cuts its five pieces
// and the three looks of its three buttons from; picture 1 a plain second one.
std::vector<CSampleCanvas> TitlePictures();
// The title's contents of "gd.arc".
std::vector<ZpakContent> TitleArchiveContents();
// The title music becomes entry 16 of the BGM tracks, after the first 16
// (short silences where there were fewer).
void AddTitleBgm(std::vector<std::vector<float>>& tracks);
