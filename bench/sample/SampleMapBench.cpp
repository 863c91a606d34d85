// One frame of the sample installation's strategy map at 800x600 on the
// Direct3D layer (Mesa llvmpipe where there is no GPU): the map scene with its
// ground, five places with their markers and route ribbons, three units, the
// gauge, the state panel and the bloom pass, as the strategy main screen draws
// them once set up; beside the bare frame of the same loop (the controller with
// an idle tree, and present). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include "bench/sample/SampleMapLoop.h"

namespace {

class MapLoop : public SampleMapLoop {
public:
    explicit MapLoop(bool withMap) : SampleMapLoop("SampleMapBench", withMap) {}
};

[[maybe_unused]] const bool kRegistered = RegisterLoopFrames<MapLoop>("BM_SampleMapFrame", "BM_SampleMapBareFrame");

}  // namespace
