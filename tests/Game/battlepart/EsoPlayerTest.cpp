/*
 * Checks the two outputs of the player, drawing and sound. The drawing tests play a scene of two
 * objects, then either record the device calls made by Draw or read the pixels back from the 64 x
 * 64 back buffer. The sound tests open a device with null output and check that names turn into
 * entries of the shared sound table, that failures are reported, and that commands load and start
 * a sound at the right frame.
 */
#include "Game/battlepart/EsoPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Lib/dx/DS2.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/DSound/DSoundTesting.h"
#include "fixtures/SoundPackWriter.h"
#include "support/EsoPlayerTest.h"
#include "support/RecordingWindow.h"

namespace {

using namespace EsoCommands;

class EsoPlayerDrawTest : public EsoPlayerTest {
protected:
    // A green colour rectangle round the screen's top-left corner and a red picture at the canvas centre.
    void PlayTwoObjects()
    {
        StorePictureArchive({{"red.png", EncodePng(SolidTestPng(256, 256, 255, 0, 0))}});
        EsoSetupSource rectangle = EsoSetup(ESO_KIND_COLOUR_RECTANGLE);
        rectangle.width = 400;
        rectangle.height = 300;
        // Green keeps the value of the default set-up, which leaves a pure green rectangle.
        rectangle.red = rectangle.blue = 0;
        // The rectangle gets no position and stays at canvas (0, 0), so a quarter of it is on the
        // screen. The picture is moved to (400, 300), the middle of the 800 x 600 canvas.
        Play({EsoComposition("main", {ObjectSetup(0, 0, 0, rectangle), Visibility(0, 0, 0, true),
                                      ObjectSetup(1, 0, 0, EsoSetup()), Name(2, 1, 0, 0, "red"),
                                      VectorKeys(3, 1, 0, 0, {400, 300, 0}, {400, 300, 0}), Visibility(1, 0, 0, true)})});
        player->Update();
    }
};

TEST_F(EsoPlayerDrawTest, DrawSetsTheEffectRenderStates)
{
    PlayTwoObjects();
    IDirect3DDevice9* const dev = g_Graphics.GetDevice();
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    // Recording starts after BeginScene and is read after EndScene, so the list holds the calls of
    // Draw and not those of the loading before it.
    D3D9RecordCalls(dev, true);
    player->Draw();
    dev->EndScene();
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(dev);
    D3D9RecordCalls(dev, false);
    DWORD states[256] = {};
    // This state is set twice before the first draw, so its values are kept in order; the array
    // would hold just the last one.
    std::vector<DWORD> zFunctions;
    DWORD minFilter = 0, magFilter = 0, fvf = 0;
    size_t draws = 0;
    // The start value is an address no texture has. A null at the end can therefore come only from
    // a recorded SetTexture call.
    const void* lastTexture = reinterpret_cast<const void*>(1);
    for (const D3D9Call& call : calls) {
        // States count until the first draw. Later ones may change between objects and would
        // overwrite what is being checked here.
        if (call.kind == D3D9CallKind::SetRenderState && call.state < 256 && draws == 0) {
            states[call.state] = call.value;
            if (call.state == D3DRS_ZFUNC)
                zFunctions.push_back(call.value);
        }
        if (call.kind == D3D9CallKind::SetSamplerState && call.state == D3DSAMP_MINFILTER)
            minFilter = call.value;
        if (call.kind == D3D9CallKind::SetSamplerState && call.state == D3DSAMP_MAGFILTER)
            magFilter = call.value;
        if (call.kind == D3D9CallKind::SetFVF && draws == 0)
            fvf = call.value;
        if (call.kind == D3D9CallKind::SetTexture)
            lastTexture = call.object;
        if (call.kind == D3D9CallKind::Draw)
            ++draws;
    }
    const struct {
        DWORD state, value;
    } expected[] = {
        {D3DRS_LIGHTING, FALSE},          {D3DRS_SHADEMODE, D3DSHADE_FLAT},    {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},       {D3DRS_CULLMODE, D3DCULL_NONE},      {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAREF, 0},              {D3DRS_ALPHAFUNC, D3DCMP_GREATER},   {D3DRS_DITHERENABLE, TRUE},
    };
    for (const auto& e : expected)
        EXPECT_EQ(states[e.state], e.value) << e.state;
    EXPECT_EQ(zFunctions, (std::vector<DWORD>{D3DCMP_LESSEQUAL, D3DCMP_ALWAYS}));
    EXPECT_EQ(minFilter, static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(magFilter, static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(fvf, ESO_VERTEX_FVF);
    // One draw for each of the two visible objects.
    EXPECT_EQ(draws, 2u);
    EXPECT_EQ(lastTexture, nullptr);  // the draw leaves no texture on the device
}

TEST_F(EsoPlayerDrawTest, ColourRectangleAndPictureOverABackground)
{
    // Objects are set up and textures loaded before the scene begins, so that the scene holds just
    // the clear and the draw.
    PlayTwoObjects();
    IDirect3DDevice9* const dev = g_Graphics.GetDevice();
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    // A blue background differs from both objects, so a pixel they leave out can be told from one
    // they cover.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
    player->Draw();
    dev->EndScene();
    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadBackBuffer(dev, pixels), D3D_OK);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    // Compares red, green and blue with a tolerance of 1 for rounding. The alpha byte is left out.
    const auto near = [&](int x, int y, DWORD rgb) {
        const DWORD p = pixels[static_cast<size_t>(y * 64 + x)];
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 1)
                return false;
        return true;
    };
    // The rectangle covers a quarter of its size inside the screen: 200 x 150 of 800 x 600.
    EXPECT_TRUE(near(4, 4, 0x00FF00));
    EXPECT_TRUE(near(14, 14, 0x00FF00));
    EXPECT_TRUE(near(20, 4, 0x0000FF));
    EXPECT_TRUE(near(4, 20, 0x0000FF));
    // The picture, 256 units wide at the camera's target.
    EXPECT_TRUE(near(32, 32, 0xFF0000));
    EXPECT_TRUE(near(32, 60, 0x0000FF));
    EXPECT_TRUE(near(60, 32, 0x0000FF));
}

// Needs a sound device and the sound switch, which are global. The user's settings for effect
// sounds are global too, so they are kept here and put back.
class EsoSoundTest : public EsoPlayerTest {
protected:
    void SetUp() override
    {
        EsoPlayerTest::SetUp();
        // Has to come before the device is created, so that the tests run without sound hardware.
        DSoundUseNullOutput(true);
        ASSERT_TRUE(CDS2::CreateDevice(window.handle));
        SoundAvailable = TRUE;
        seEnabled = g_SystemInf.IsSeEnabled();
        seVolume = g_SystemInf.GetVolume(1);
        // Sounds are switched on at full volume so that the result does not depend on the stored
        // settings.
        g_SystemInf.SetSeEnabled(true);
        g_SystemInf.SetVolume(1, 255);
    }
    void TearDown() override
    {
        EsoPlayerTest::TearDown();  // the sound table goes with the pools
        SoundAvailable = FALSE;
        g_SystemInf.SetSeEnabled(seEnabled);
        g_SystemInf.SetVolume(1, seVolume);
        // The device goes after the pools, because the sound players hold buffers made by it.
        CDS2::ReleaseDevice();
        DSoundUseNullOutput(false);
        DSoundClearFaults();
    }

    RecordingWindow window;
    bool seEnabled = false;
    LONG seVolume = 0;
};

TEST_F(EsoSoundTest, SoundsFromTheArchiveOrTheLooseFolderAndTheirFailures)
{
    const ToneDescription tone{.frames = 4410};
    // One entry is a real tone and the other is 64 bytes that are no Ogg file.
    BuildZpak({{"se1.ogg", EncodeTone(tone)}, {"bad.ogg", std::vector<BYTE>(64, 0x33)}})
        .main.Write(data.Host("BtlSe.zpak"));
    data.WriteFile("BtlSe/se2.ogg", std::string());
    data.WriteBytes("BtlSe/se2.ogg", EncodeTone(tone));
    EXPECT_EQ(player->AudioLoad("se1"), 0);
    // A name already in the table gives back its index and takes no second entry.
    EXPECT_EQ(player->AudioLoad("se1"), 0);
    // This sound is not in the archive and is found in the folder of the same name.
    EXPECT_EQ(player->AudioLoad("se2"), 1);
    EXPECT_EQ(g_EsoShared.sounds[1].players.Count(), ESO_SOUND_PLAYERS);
    // A missing name, an unreadable file and a name that leads out of the folder all end the same
    // way: -1, one report and no table entry.
    for (const char* failing : {"nope", "bad", "..\\se2"}) {
        EXPECT_EQ(player->AudioLoad(failing), -1);
        EXPECT_EQ(reports.Count(std::string("SE load failed : ") + failing), 1u) << failing;
    }
    EXPECT_EQ(g_EsoShared.soundCount, 2);

    const int loaded = g_EsoShared.soundCount;
    g_EsoShared.soundCount = ESO_SOUND_TABLE_SIZE;  // a full table takes no new name
    EXPECT_EQ(player->AudioLoad("se3"), -1);
    EXPECT_EQ(reports.Count("SE load failed : se3"), 1u);
    // The true count is put back because it must match the entries that are really filled.
    g_EsoShared.soundCount = loaded;

    SoundAvailable = FALSE;
    // Without a sound device even a name that is already loaded gives -1.
    EXPECT_EQ(player->AudioLoad("se1"), -1);
}

TEST_F(EsoSoundTest, CommandsLoadIntoASlotAndPlayIt)
{
    // Ten times as long as the tone in the test above, so that it is still playing when it is
    // checked.
    const ToneDescription tone{.frames = 44100};
    BuildZpak({{"hit.ogg", EncodeTone(tone)}}).main.Write(data.Host("BtlSe.zpak"));
    // Command 25 loads the sound into slot 3 on frame 0. Command 22 plays slot 3 at 1/30 s, which
    // is frame 1 at the default rate.
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), Name(25, 3, 0, 0, "hit"),
                                  Sound(22, 3, 1.0f / 30, 1.0f / 30, 0, 0)})});
    player->Update();
    // The slot holds an index into the shared table, where this is the first sound.
    EXPECT_EQ(player->GetSoundSlot(0, 3), 0);
    // Loading alone must not start the sound; the second update runs frame 1 and does.
    EXPECT_FALSE(g_EsoShared.sounds[0].players.IsFirstPlaying());
    player->Update();
    EXPECT_TRUE(g_EsoShared.sounds[0].players.IsFirstPlaying());
}

}  // namespace
