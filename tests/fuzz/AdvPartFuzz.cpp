// The motion files of the adventure's 3D scene, as text and compiled.
#include <string>

#include "Game/AdvPart/Object3DSubAnimation.h"
#include "fixtures/DefFileCompiler.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Compiled chooses both the file's extension and the form the loader expects, so the two always
// agree.
template <bool Compiled>
void RunSubAnimation(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size, Compiled ? "fuzz.dta" : "fuzz.def");
    AdvPart::CObject3DSubAnimation animation;
    if (FAILED(animation.LoadOrClear(file.Handle(), static_cast<DWORD>(size), Compiled)))
        return;
    AdvPart::SubAnimValues values;
    LONG time = 0;
    // Four steps of 700 reach 2800, past the last key frame of the seed at 2000, so values are
    // asked for between key frames and after the end.
    for (int step = 0; step < 4; ++step) {
        animation.Advance(700);
        animation.GetValues(&values, &time);
    }
    animation.SetLoop(true);
    // With looping on, the very end is the edge where the time may wrap.
    animation.Seek(static_cast<LONG>(animation.Length()));
    animation.GetValues(&values, &time);
}

const char kSeedText[] = "KeyFrame 0 { CamPosition 0 0 1000 linear; FadeColor 0 0 0 0 none; }\n"
                         "KeyFrame 500 { CamFov 4500 spline; FogRange 100 3000 linear; }\n"
                         "KeyFrame 2000 { CamLookAt 10 -20 30 spline; BgColor 1 2 3 4 linear; }\n";

std::vector<std::vector<BYTE>> TextSeeds()
{
    const std::string text = kSeedText;
    // Built from a string, so the closing zero of the array is not part of the seed.
    return {std::vector<BYTE>(text.begin(), text.end())};
}

std::vector<std::vector<BYTE>> CompiledSeeds()
{
    // Compiled from the same text, so both targets start from the same key frames.
    return {CompileDefinitionText(kSeedText)};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(SubAnimationText, RunSubAnimation<false>, TextSeeds);
HOSHIZUE_FUZZ_TARGET(SubAnimationCompiled, RunSubAnimation<true>, CompiledSeeds);
