#pragma once
// What the wait screen and the logo read from "gd.arc".

#include <vector>

#include "fixtures/ZpakWriter.h"
#include "sample/SampleCanvas.h"

// "logo.png": 800 x 600.
CSampleCanvas LogoPicture();

// "WaitScreen.4ag" and "logo.png", to go into "gd.arc" beside the other screens' contents.
std::vector<ZpakContent> WaitScreenAndLogoContents();
