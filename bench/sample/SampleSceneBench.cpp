// The scene's frame at 800x600 on the Direct3D layer (Mesa llvmpipe where there
// is no GPU): the adventure started as a new game on the sample installation,
// with a "main" that shows a background, the bust-up and the message window
// with three lines under a cross-fade that runs through the measured frames;
// beside the bare frame of the same loop (the controller's clear with an idle
// tree, and present). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "bench/sample/SampleAdventureLoop.h"
#include "fixtures/Cd3Writer.h"

namespace {

// bg 1; the bust-up at once; the window; a cross-fade of the longest kind to
// background 2; a page of three lines that waits for a click no one gives.
std::vector<BYTE> MainScript()
{
    Cd3Script script;
    const auto ints = [](std::initializer_list<LONG> values) {
        std::vector<Cd3Argument> arguments;
        for (const LONG value : values)
            arguments.push_back(Cd3Argument::Int(value));
        return arguments;
    };
    script.Command(97, ints({0, 1, 0}));
    script.Command(151, ints({0, 1, 1, 1, 10, 400, 600}), 1);
    script.Command(61);
    script.Command(124, ints({0, 0, 0, 0, 30000}));
    script.Command(97, ints({0, 2, 0}));
    // The page's record: text number 1, no voice.
    const DWORD record = script.DataOffset();
    script.Data({1, 0, 0, 0, 0, 0, 0, 0});
    script.Command(Cd3Command{1,
                              {Cd3Argument::Raw(ARG_RECORD, 0, record), Cd3Argument::Str("今夜は星がよく見えるね。"),
                               Cd3Argument::Str("丘の上まで歩いてみようか。"), Cd3Argument::Str("風が少し冷たいけれど。")},
                              3});
    script.Command(102, ints({86400000, 0}));
    return script.Build().bytes;
}

constexpr int kSettleFrames = 120;

class SceneLoop : public SampleAdventureLoop {
public:
    explicit SceneLoop(bool withScene) : SampleAdventureLoop("SampleSceneBench")
    {
        if (Prepared())
            Finish(withScene ? Start() : nullptr);
    }

private:
    // The step that failed, or null.
    const char* Start()
    {
        if (const char* const failed = StartAdventure(MainScript()))
            return failed;
        // The pictures load on the worker and the text runs out; the cross-fade goes on.
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
        AdvPart::CTWork_Adventure* const adventure = RunningAdventure();
        if (!adventure)
            return "the adventure does not run";
        for (int i = 0; i < 600 && !adventure->Effects().transition; ++i)
            Frame();
        if (!adventure->Effects().transition)
            return "no cross-fade runs";
        return nullptr;
    }
};

[[maybe_unused]] const bool kRegistered = RegisterLoopFrames<SceneLoop>("BM_SampleSceneFrame", "BM_BareFrame");

}  // namespace
