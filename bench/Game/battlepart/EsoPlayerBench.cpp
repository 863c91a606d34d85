// One frame (update and draw) of an effect animation of 500 screen-space 64x64
// picture objects at 800x600 through the stand-alone player on the Direct3D
// layer (Mesa llvmpipe where there is no GPU), beside the same 500 textured
// quads drawn quad by quad with plain OpenGL. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoPlayer.h"
#include "Platform/Kernel/HostPath.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/Platform/D3D9/SpriteQuads.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/PictureStreams.h"

namespace {

using namespace sprite_quads;

// The data folder: the effect file and the loose pictures it names.
const std::filesystem::path& DataFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "hoshizue-esobench";
        using namespace EsoCommands;
        EsoSetupSource setup;
        setup.flags = 0x40;  // screen space
        EsoSourceComposition composition;
        composition.name = "main";
        composition.length = 100000;
        std::vector<EsoSourceCommand> commands;
        int id = 0;
        for (const Placement& p : Placements()) {
            commands.push_back(ObjectSetup(id, 0, 0, setup));
            commands.push_back(Name(2, id, 0, 0, "p" + std::to_string(p.picture)));
            // The move runs on every frame.
            commands.push_back(VectorKeys(3, id, 0, 100000, {p.x, p.y, 0}, {p.x, p.y, 0}));
            commands.push_back(Visibility(id, 0, 0, true));
            ++id;
        }
        composition.groups.push_back(commands);
        EsoSourceFile file;
        file.compositions = {composition};
        WriteBenchFile(made / "Info10" / "bench.eso", BuildEso(file));
        for (int n = 0; n < kPictures; ++n) {
            TestPng png;
            png.width = png.height = kEdge;
            png.colorType = 6;
            for (const BYTE texel : PictureTexels(n))
                png.samples.push_back(texel);
            WriteBenchFile(made / "EsoGraph" / ("p" + std::to_string(n) + ".png"), EncodePng(png));
        }
        return made;
    }();
    return folder;
}

class PlayerScene {
public:
    PlayerScene() : m_graphics("EsoPlayerBench", kWidth, kHeight)
    {
        if (!m_graphics.Ready())
            return;
        SetAppFolder(AppFolder::HdData, GamePathFromHostPath(DataFolder().string() + "/").c_str());
        ResetEsoCameraDefault();
        m_player.Startup();
        m_ready = m_player.Open("bench.eso", "main") == 0;
    }
    ~PlayerScene()
    {
        m_player.Close();
        SetAppFolder(AppFolder::HdData, "");
    }
    PlayerScene(const PlayerScene&) = delete;
    PlayerScene& operator=(const PlayerScene&) = delete;

    bool Ready() const { return m_ready; }

    void Frame()
    {
        m_player.Update();
        BenchGraphics::DrawFrame([&] { m_player.Draw(); });
    }

private:
    BenchGraphics m_graphics;
    CEsoPlayer m_player;
    bool m_ready = false;
};

[[maybe_unused]] const auto* const kPlayerFrames = SceneFrameBenchmark<PlayerScene>("BM_EsoPlayerFrame");
[[maybe_unused]] const auto* const kPlainGlFrames = SceneFrameBenchmark<GlScene>("BM_EsoPlayerFramePlainGl");

}  // namespace
