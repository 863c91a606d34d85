// A slot file past its header: the two pictures the save and load screens
// show, and the adventure's body that a load brings back.
#include <cstdlib>
#include <memory>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/BackLogControl/TextRecord.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/Utilitys/PngUtility.h"
#include "Game/AdvPart/Adventure.h"
#include "fixtures/Cd3Source.h"
#include "fixtures/PictureStreams.h"
#include "fixtures/SlotFileSeal.h"
#include "fuzz/FuzzTarget.h"
#include "support/AdvSlotBodyTest.h"
#include "support/GraphicsTestDevice.h"
#include "support/PageLines.h"
#include "support/ScenarioTaskTest.h"

namespace {

// A scenario whose call with parameters leaves a frame of each kind and a call record behind.
constexpr char kSlotMain[] = R"(
*start
33 v:1 7
12 "sub" "main" 5 v:0x8000 "back"
&back
13 "start"
@sub
102 30000 0
)";

// A game saved by the game's own save: one just started, and one with
// something in every block, the lasting effects and the 3D object included.
class SlotGame : public AdvSlotBodyTest {
public:
    std::vector<std::vector<BYTE>> Slots()
    {
        SetUp();
        std::vector<std::vector<BYTE>> slots;
        if (StartNewGame().back() == AdvPart::RunningState) {
            slots.push_back(Saved());
            FillEveryBlock();
            slots.push_back(Saved());
        }
        TearDown();
        return slots;
    }

private:
    void TestBody() override {}
    void InstallData() override
    {
        AdvSlotBodyTest::InstallData();
        InstallMain(kSlotMain);
    }

    std::vector<BYTE> Saved()
    {
        return SUCCEEDED(SaveLocalSaveBlank(kSlotBodySlot)) ? saves.ReadBytes(kSlotBodyFile) : std::vector<BYTE>{};
    }
    void FillEveryBlock()
    {
        g_AdvTextInfoPack.SetVoiceId(1200007);
        const std::vector<BYTE> page = PageLines({"first", "second"});
        AddTextHistoryLine(page.data(), 2, 0, 2, 2, false, {nullptr, 0, 0});
        g_TextRecord.CommitLineAttributes();
        g_AdvObjectManager.CreateObject(21, 3, 0, "kept");
        if (AdvSound::CSndObject* const bgm =
                GlobalSoundManager.CreateObject(AdvSound::MakeSoundId(AdvSound::SOUND_KIND_BGM, 4), "theme"))
            bgm->SetLoop(true);
        g_SoundStack.Push();
        *g_LocalScenarioVariable.FindSlot("rv") = 9;
        StartLastingEffects();
        for (int i = 0; i < 20 && TCtrlWedObject_IsLoading(Adventure()->Effects().object3D) == 1; ++i)
            Frame();
        Adventure()->Load3DMotion("wide", true);
    }
};

// What a load of a slot reaches besides the file: the task controller, both
// variable spaces with the local name the saved game defines, the live
// display-object and sound managers, and the saved game's scenario.
class SlotLoad : public ScenarioTaskTest {
public:
    void Load(const std::vector<BYTE>& slot)
    {
        SetUp();
        Install("main", CompileCd3Source(kSlotMain));
        SetAppFolder(AppFolder::Save, saves.Game("").c_str());
        saves.WriteBytes(kSlotBodyFile, slot);
        local.DefineName("rv", 0);
        g_AdvObjectManager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10);
        GlobalSoundManager.Initialize(g_TaskController.get(), true);
        RegisterSoundBanks(&GlobalSoundManager);
        RegisterSoundTypes(&GlobalSoundManager);
        g_SoundStack.Initialize(&GlobalSoundManager);
        Run();
        EndTaskDetach(adventureTask);
        ReleaseTaskWork(Root());
        for (int frame = 0; frame < 3; ++frame)
            Controller().Run();
        g_SoundStack.Release();
        GlobalSoundManager.Release();
        g_AdvObjectManager.Release();
        SetAppFolder(AppFolder::Save, "");
        TearDown();
    }

private:
    void TestBody() override {}

    // The restart's new game state and read of the slot, the adventure part's
    // creation of the adventure from its body, and the start sequence's
    // handing over of the saved sounds and display objects to the live managers.
    void Run()
    {
        ResetLocalGameState();
        ClearTextHistory();
        if (FAILED(LoadLocalSave(kSlotBodySlot)))
            return;
        CRWFile file;
        AdvPart::CTWork_Adventure* adventure = nullptr;
        if (FAILED(OpenLocalSaveBody(kSlotBodySlot, &file)) ||
            FAILED(TMakeAdventure(&adventureTask, Root(), AdvPart::ADVENTURE_MV_PRIO, &file)) ||
            FAILED(GetAdventureWorkOfTask(adventureTask, &adventure)))
            return;
        if (SUCCEEDED(GlobalSoundManager.TransferState(&adventure->SavedSounds(), nullptr, nullptr)))
            g_AdvObjectManager.TransferState(&adventure->SavedObjects());
    }

    TempFolder saves;
    // The slot that owns the adventure task, as the adventure part's work does.
    CTaskInfo* adventureTask = nullptr;
};

void RunSlotBody(const BYTE* data, size_t size)
{
    SlotLoad().Load(std::vector<BYTE>(data, data + size));
}

void RunSlotBodyResealed(const BYTE* data, size_t size)
{
    std::vector<BYTE> slot(data, data + size);
    ResealSlotFile(slot);
    SlotLoad().Load(slot);
}

std::vector<std::vector<BYTE>> SlotBodySeeds()
{
    return SlotGame().Slots();
}

const GraphicsTestOptions kDeviceOptions{.width = 64, .height = 64};

// The pictures as the save and load screens take them: into pictures of the
// thumbnails' sizes made as a blank save makes them.
void ReadThumbnails(const std::vector<BYTE>& slot)
{
    const CFuzzFile file(slot.data(), slot.size(), kSlotBodyFile);
    CSSurface small;
    CSSurface large;
    SaveDataHeader description{};
    ULONGLONG bodyOffset = 0;
    if (SUCCEEDED(MakeBlankThumbnails(&small, &large)))
        ReadLocalSave(file.Handle(), &description, true, &small, &large, &bodyOffset);
}

// The pictures need the program's graphics object with a device. A fuzzing
// program makes it once, since making it takes far longer than a read, and
// destroys it at exit before the platform's own objects that it reaches go.
void ReadThumbnailsOnDevice(const std::vector<BYTE>& slot)
{
    if (!IsFuzzingProgram()) {
        GraphicsTestDevice device(kDeviceOptions, &g_Graphics);
        if (SUCCEEDED(device.Create()))
            ReadThumbnails(slot);
        return;
    }
    static std::unique_ptr<GraphicsTestDevice> kept;
    static const bool made = [] {
        kept = std::make_unique<GraphicsTestDevice>(kDeviceOptions, &g_Graphics);
        const bool created = SUCCEEDED(kept->Create());
        std::atexit([] { kept.reset(); });
        return created;
    }();
    if (made)
        ReadThumbnails(slot);
}

void RunSlotThumbnails(const BYTE* data, size_t size)
{
    ReadThumbnailsOnDevice(std::vector<BYTE>(data, data + size));
}

void RunSlotThumbnailsResealed(const BYTE* data, size_t size)
{
    std::vector<BYTE> slot(data, data + size);
    ResealSlotHeader(slot);
    ReadThumbnailsOnDevice(slot);
}

// A picture whose colours change smoothly across it, read as a PNG load makes it.
HRESULT MakePicture(CSSurface* picture, UINT width, UINT height)
{
    TestPng gradient;
    gradient.width = width;
    gradient.height = height;
    gradient.colorType = 6;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            gradient.samples.insert(gradient.samples.end(), {BYTE(x), BYTE(2 * y), BYTE(x + y), 255});
    const std::vector<BYTE> png = EncodePng(gradient);
    const CFuzzFile file(png.data(), png.size(), "picture.png");
    return LoadPngToSurface(picture, nullptr, file.Handle(), kFormatBackBuffer, true, nullptr, nullptr);
}

// Slot headers with patterned pictures and with blank ones, as the save writes them.
std::vector<std::vector<BYTE>> SlotThumbnailSeeds()
{
    GraphicsTestDevice device(kDeviceOptions, &g_Graphics);
    if (FAILED(device.Create()))
        return {};
    CSSurface small;
    CSSurface large;
    const auto header = [&small, &large] {
        const SaveDataHeader description{};
        return WrittenBytes(
            [&](HANDLE file) { return WriteLocalSaveHeader(file, &description, true, &small, &large); });
    };
    std::vector<std::vector<BYTE>> seeds;
    if (SUCCEEDED(MakePicture(&small, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT)) &&
        SUCCEEDED(MakePicture(&large, SAVE_LARGE_THUMBNAIL_WIDTH, SAVE_LARGE_THUMBNAIL_HEIGHT)))
        seeds.push_back(header());
    if (SUCCEEDED(MakeBlankThumbnails(&small, &large)))
        seeds.push_back(header());
    return seeds;
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(SlotBody, RunSlotBody, SlotBodySeeds);
HOSHIZUE_FUZZ_TARGET(SlotBodyResealed, RunSlotBodyResealed, SlotBodySeeds);
HOSHIZUE_FUZZ_TARGET(SlotThumbnails, RunSlotThumbnails, SlotThumbnailSeeds);
HOSHIZUE_FUZZ_TARGET(SlotThumbnailsResealed, RunSlotThumbnailsResealed, SlotThumbnailSeeds);
