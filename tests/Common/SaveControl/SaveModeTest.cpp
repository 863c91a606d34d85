/*
 * Drives the save/load screen through a real task controller, with slot files in a temporary
 * folder, and checks what it shows, asks, writes and returns. SaveScreenTest prepares the global
 * settings and skins, writes slots with the game's own writer, opens the screen and feeds it
 * mouse, wheel and pad input frame by frame. Tests then read the screen's state, the back buffer,
 * the files on disk and the recorded exit boxes. Settings, scene caption and captured pictures are
 * globals, so SetUp resets them and TearDown releases the device objects before the device goes.
 * Slot files count from 1, entries and the cursor from 0.
 */
#include "Common/SaveControl/SaveMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/InitialTask.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SaveCommentDialog.h"
#include "Common/SaveControl/SaveModeWork.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/MessageDialogInter.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Kernel/KernelFaults.h"
#include "fixtures/SystemSettingsFile.h"
#include "support/DialogTaskTest.h"
#include "support/SaveLoadSkinFiles.h"
#include "support/SaveScreenDriver.h"
#include "support/TempFolder.h"

namespace {

using namespace uif_test;

// Input bits for paging left and right. SetUp binds each to the pad button of the same side below,
// and Switch() presses the pad button, not the bit, so the binding is exercised too.
constexpr DWORD kSwitchLeft = 0x400;
constexpr DWORD kSwitchRight = 0x800;
constexpr UINT kSwitchLeftButton = PAD_FIRST_BUTTON + 11;
constexpr UINT kSwitchRightButton = PAD_FIRST_BUTTON + 12;
// 12:34:56 of play.
constexpr ULONGLONG kPlayTime = (12 * 3600 + 34 * 60 + 56) * 1000ull;

// What WriteSlot() puts in a slot. The number n counts from 1, as in the file name, so slot n is
// entry n - 1 of the screen.
struct SlotSpec {
    UINT n;
    DWORD small;  // 0xRRGGBB of the pictures
    DWORD large;
    const char* title = "scene";
    const char* comment = "";
    // Stored in the header's reserved2 word; any non-zero value makes the screen show the slot's
    // text in yellow.
    DWORD flag = 0;
};

// The file with one byte changed `offset` bytes after the first occurrence of the tag.
std::vector<BYTE> Damaged(std::vector<BYTE> file, const char* tag, size_t offset)
{
    // The offset counts from the tag's first byte, so with a four-letter tag offset 20 is the 17th
    // byte after it. XOR with a non-zero constant is sure to change the byte. A missing tag only
    // records a failure and the file comes back unchanged.
    const auto at = std::search(file.begin(), file.end(), tag, tag + std::strlen(tag));
    EXPECT_NE(at, file.end()) << tag;
    if (at != file.end())
        at[static_cast<std::ptrdiff_t>(offset)] ^= 0x5A;
    return file;
}

std::string SlotName(UINT n)
{
    // Padded to three digits: slot 3 is HoshizueTrial003.bin.
    char name[32];
    std::snprintf(name, sizeof name, "HoshizueTrial%03u.bin", n);
    return name;
}

FILETIME SavedAt(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // SYSTEMTIME holds the day of the week between month and day. It is left 0, as
    // SystemTimeToFileTime ignores it. No time zone is applied here, and the description test
    // expects the same clock numbers back on the screen.
    const SYSTEMTIME time{year, month, 0, day, hour, minute, second, 0};
    FILETIME stamp{};
    EXPECT_TRUE(SystemTimeToFileTime(&time, &stamp));
    return stamp;
}

struct Rgb {
    int r, g, b;
};

bool Near(const Rgb& a, DWORD rgb, int tolerance = 3)
{
    // Compares channel by channel, limits included: with tolerance 3, a red of 0x20 accepts 29 to
    // 35. The alpha byte of the colour is not looked at.
    return std::abs(a.r - int(rgb >> 16 & 0xFF)) <= tolerance && std::abs(a.g - int(rgb >> 8 & 0xFF)) <= tolerance &&
           std::abs(a.b - int(rgb & 0xFF)) <= tolerance;
}

// The save/load screen on the real task controller over a save folder of its own.
class SaveScreenTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the work texture, the skins and the surfaces used
        // later need what it sets up.
        DialogTaskTest::SetUp();
        // The background's blur works on start-up's screen copy; with the image effect on, as a new game has it.
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        g_SystemInf.SetImageEffectEnabled(true);
        // Sends the game's save files to this test's own temporary folder, so slots of one test
        // are not seen by another.
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, saves.Game("").c_str()));
        WriteSaveLoadSkins(data);
        ASSERT_EQ(CreateGlobalVariables(GLOBAL_SCENARIO_VARIABLE_COUNT), S_OK);
        ASSERT_EQ(DefineGlobalVariable("clear", 3), S_OK);
        g_SaveDataHeader = SaveDataHeader{};
        // The caption becomes the title of slots saved by the screen; tests look for it in the new
        // header and in the comment dialog's caption. The 10 is its length in bytes.
        ASSERT_EQ(g_LocalSceneParam.SetCaption("the meadow", 10), S_OK);
        g_SystemInf.SetSavePreviewEnabled(true);
        g_SystemInf.SetSaveCommentEnabled(false);
        // The cursor is a slot index from 0, and -1 as last saved slot means that no row carries
        // the marker.
        g_SystemInf.SetSaveCursor(0);
        g_SystemInf.SetLastSavedSlot(-1);
        // Confirmations start switched on because a test may have turned one off in the global
        // settings. Number 1 is the one asked before a save.
        for (const UINT query : {1u, 2u, 6u})
            g_SystemInf.SetConfirmEnabled(query, true);
        g_InputPlus.AssignKeyCode(kSwitchLeft, 1, static_cast<BYTE>(kSwitchLeftButton));
        g_InputPlus.AssignKeyCode(kSwitchRight, 1, static_cast<BYTE>(kSwitchRightButton));
    }
    void TearDown() override
    {
        // Goes first because a driver set by a test may hold references to that test's locals,
        // which are gone by now.
        SetModalDialogDriver(nullptr);
        // A write fault armed by a test would otherwise still be waiting for the next one.
        KernelClearFaults();
        g_LocalSceneParam.SetCaption("", 0);
        // The capture and thumbnails are globals: left to the exit, they would outlive the device.
        ReleaseSaveScreenCapture();
        ReleaseScreenWorkTexture();
        DialogTaskTest::TearDown();
        ReleaseSaveLoadSkins();
        // Gives slots made read-only their write permission back. The overload with an error code
        // is used because slots the test never wrote do not exist, and the throwing one would
        // raise an exception for them.
        for (UINT n = 1; n <= 50; ++n)
            std::filesystem::permissions(saves.Host(SlotName(n)), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        SetAppFolder(AppFolder::Save, "");
    }

    // A slot file written by the game's own writer, with flat pictures.
    void WriteSlot(const SlotSpec& spec, FILETIME saved = SavedAt(2024, 5, 6, 7, 8, 9), ULONGLONG play = kPlayTime)
    {
        // Pictures have the sizes of the real thumbnails, 100 x 75 and 400 x 300, and one opaque
        // colour each, so a mean over part of the screen tells which picture is drawn there. The
        // ASSERTs leave only this helper: a failed one marks the test as failed, but the test body
        // goes on.
        CSSurface small;
        CSSurface large;
        ASSERT_EQ(small.Create(&g_Graphics, 100, 75, D3DFMT_A8R8G8B8), S_OK);
        ASSERT_EQ(large.Create(&g_Graphics, 400, 300, D3DFMT_A8R8G8B8), S_OK);
        ASSERT_EQ(small.FillColor(0xFF000000 | spec.small), S_OK);
        ASSERT_EQ(large.FillColor(0xFF000000 | spec.large), S_OK);
        // Starts zeroed because strncpy writes no terminator when a text fills its whole limit, as
        // the longest title and comment in these tests do.
        SaveDataHeader description{};
        description.saveTime = saved;
        description.playTime = play;
        description.reserved2 = spec.flag;
        std::strncpy(description.title, spec.title, SAVE_TITLE_SIZE);
        std::strncpy(description.comment, spec.comment, SAVE_COMMENT_SIZE);
        ASSERT_EQ(WriteLocalSaveFile(SlotPath(spec.n).c_str(), &description, &small, &large), S_OK);
    }
    std::string SlotPath(UINT n) const { return saves.Game(SlotName(n)); }
    std::vector<BYTE> SlotBytes(UINT n) const { return saves.ReadBytes(SlotName(n)); }
    bool SlotExists(UINT n) const { return std::filesystem::exists(saves.Host(SlotName(n))); }
    void MakeReadOnly(UINT n) const
    {
        // Takes write permission from owner, group and others alike, so the file counts as
        // read-only whichever of them applies.
        std::filesystem::permissions(saves.Host(SlotName(n)),
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

    // Looked up anew on each call and null once the screen has closed, so a test should not keep
    // the pointer across frames that may close it.
    CTWork_SaveLoadInter* Screen() { return SaveScreen(); }
    // Requested and run until the list takes input.
    void Open(bool save, bool byMouse = true)
    {
        // A request only queues the screen; the frames run by WaitForInput() build it and read the
        // first page. Loading reports through the member result, so that must outlive the screen.
        if (save)
            ASSERT_EQ(TMakeSaveInter(nullptr, byMouse, false), S_OK);
        else
            ASSERT_EQ(TMakeLoadInter(nullptr, &result, byMouse), S_OK);
        WaitForInput();
    }
    void WaitForInput() { ASSERT_TRUE(driver.WaitForInput()); }
    void UntilClosed()
    {
        // Closing takes several frames. The limit of 30 turns a screen that never closes into a
        // failure instead of an endless loop.
        for (int i = 0; i < 30 && Screen(); ++i)
            Frame();
        EXPECT_EQ(Screen(), nullptr);
    }
    void Click(int id) { driver.Click(id); }
    CTWork_QueryDialog* Question() { return driver.Question(); }
    void Answer(bool yes, bool byMouse = true) { ASSERT_TRUE(driver.Answer(yes, byMouse)); }
    void Wheel(int notches)
    {
        // Packs the turn as WM_MOUSEWHEEL does, 120 units a notch in the high word. One notch
        // towards the user is -120, which becomes 0xFF88 and so 0xFF880000. Positive turns page
        // back, negative ones forward. The frame must run between the message and EndWheelFrame(),
        // or the screen would not see the turn.
        OnMouseWheel(static_cast<WPARAM>(static_cast<WORD>(notches * 120)) << 16);
        Frame();
        EndWheelFrame(kFrame);
    }
    void Switch(UINT button)
    {
        // 0x80 is the pressed state of a pad button. The second frame, with the button up, lets
        // the next call count as a new press and not as one held on.
        pad.held[button] = 0x80;
        Frame();
        pad.held[button] = 0;
        Frame();
    }
    std::string QuestionText()
    {
        // Needs an open question: neither the task nor the cast is checked, so callers first
        // assert that Question() is not null. The text is built from the dialog's request and not
        // read from its controls.
        auto* const query = dynamic_cast<CTWork_QueryDialogEs*>(Screen()->QuestionTask()->Work());
        QueryDialogParams params{};
        EXPECT_EQ(query->Request().MakeParams(&params), S_OK);
        return params.question;
    }
    // The text of the message dialog over the screen; closed by the decide input.
    std::string Message()
    {
        // Waits up to ten frames for the message dialog to become the root task, and gives an
        // empty string if none comes, so that the caller's text comparison fails.
        for (int i = 0; i < 10 && !dynamic_cast<CTWork_MessageDialogInter*>(Root()->Work()); ++i)
            Frame();
        auto* const message = dynamic_cast<CTWork_MessageDialogInter*>(Root()->Work());
        if (!message)
            return "";
        // Copied before the dialog is closed, as closing ends the task that the pointer belongs
        // to.
        const std::string text = message->Text();
        // Alternates decide pressed and released, since a key held down would give only one fresh
        // press, and that one may come before the dialog takes input.
        for (int i = 0; i < 40 && dynamic_cast<CTWork_MessageDialogInter*>(Root()->Work()); ++i)
            Frame(i % 2 == 0 ? kDecide : 0);
        return text;
    }

    Rgb Mean(LONG x, LONG y, LONG width, LONG height) const
    {
        // The back buffer is 800 pixels wide, one DWORD each, row after row. Means are truncated,
        // which the tolerance of Near() absorbs. The rectangle must lie on the screen and must not
        // be empty, or the count would be 0.
        const std::vector<DWORD> pixels = device.BackBuffer();
        long sums[3] = {};
        for (LONG row = y; row < y + height; ++row)
            for (LONG column = x; column < x + width; ++column) {
                const DWORD pixel = pixels[static_cast<size_t>(row) * 800 + column];
                sums[0] += pixel >> 16 & 0xFF;
                sums[1] += pixel >> 8 & 0xFF;
                sums[2] += pixel & 0xFF;
            }
        const long count = width * height;
        return {int(sums[0] / count), int(sums[1] / count), int(sums[2] / count)};
    }
    // Whether any pixel of the rectangle is of the colour.
    bool Shows(LONG x, LONG y, LONG width, LONG height, DWORD rgb) const
    {
        const std::vector<DWORD> pixels = device.BackBuffer();
        for (LONG row = y; row < y + height; ++row)
            for (LONG column = x; column < x + width; ++column) {
                // The wide tolerance of 40 lets blended edge pixels count too: for 0xE04040 it
                // takes red from 184 up, and green and blue from 24 to 104. One such pixel is
                // enough, so callers pick colours that stand out from their surroundings.
                const DWORD pixel = pixels[static_cast<size_t>(row) * 800 + column];
                if (Near({int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)}, rgb, 40))
                    return true;
            }
        return false;
    }

    TempFolder saves;
    // Every frame the driver runs goes through the fixture's Frame(), so driver and test share one
    // clock and one input state.
    SaveScreenDriver driver{[this](DWORD held, LONG x, LONG y) { Frame(held, x, y); }};
    // 99 is not a value the tests expect back, so a request that fails to set it shows up. The
    // screen reports -1 for no slot, 0 for a new game, else the slot number.
    int result = 99;
    std::error_code ignored;
};

// ---- requests ----

TEST_F(SaveScreenTest, RequestsAreRefusedWithoutAResultOrWhileARootIsPending)
{
    EXPECT_EQ(TMakeLoadInter(nullptr, nullptr, false), E_INVALIDARG);
    CTaskInfo* first = nullptr;
    ASSERT_EQ(TMakeLoadInter(&first, &result, false), S_OK);
    // The request itself already sets the result to -1, before any frame has run.
    EXPECT_EQ(result, -1);
    int second = 7;
    CTaskInfo* refused = nullptr;
    // Only one new root can wait at a time. A refused request must leave both the caller's task
    // pointer and its result untouched, hence the 7 checked below.
    EXPECT_EQ(TMakeLoadInter(&refused, &second, false), E_ROOT_PENDING);
    EXPECT_EQ(TMakeSaveInter(&refused, false, true), E_ROOT_PENDING);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(second, 7);
    // The next frame makes the pending task the root, after which new requests would be possible
    // again.
    Frame();
    EXPECT_EQ(Root(), first);
    EXPECT_EQ(GetRootTaskDepth(), 1u);
}

TEST_F(SaveScreenTest, CancelClosesTheLoadScreenWithNoSlotAndTheTreeResumes)
{
    // The task that was root before the screen; it must be the root again once the screen has
    // gone.
    CTaskInfo* const base = Root();
    Open(false);
    EXPECT_EQ(result, -1);
    Press(kCancel);
    UntilClosed();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Root(), base);
}

TEST_F(SaveScreenTest, ASkinWithOtherThanOnePictureFailsTheScreen)
{
    GafContainer container;
    // Two good pictures, so that only their number is wrong. The file replaces the load skin
    // written by SetUp, before the screen reads it.
    for (int i = 0; i < 2; ++i)
        container.pictures.push_back(GafPlanesPicture(SaveLoadPicture(false).Png(), GAF_PLANE_PNG));
    data.WriteBytes("wnd/Load.4ag", WriteGafContainer(container, "Load.4ag").bytes);
    // Requested directly because Open() waits for input, which this screen never reaches. The
    // failure shows as Run() returning false within three frames.
    ASSERT_EQ(TMakeLoadInter(nullptr, &result, false), S_OK);
    bool failed = false;
    for (int i = 0; i < 3 && !failed; ++i)
        failed = !Controller().Run();
    EXPECT_TRUE(failed);
    ShowExitError(nullptr);
    EXPECT_FALSE(exitBoxes.empty());
}

// ---- thumbnails ----

// A flat colour on every 8 x 8 square of the screen.
DWORD Square(UINT u, UINT v)
{
    // Neighbouring squares differ, so a picture shifted by one square is noticed. Red and green
    // stay within a byte, at most 198 and 222, and only blue wraps: square (37, 72) has red 74,
    // green 216 and blue 619 & 0xFF = 107.
    return (u * 2) << 16 | (v * 3) << 8 | ((u * 7 + v * 5) & 0xFF);
}

// Draw function of the test's task. It fills the 800 x 600 screen with 100 x 75 squares, then
// registers a mosaic area centred on the screen. Without a scene it draws nothing and stays alive
// for the next frame.
int* DrawSquares(int* result, CTaskInfo*)
{
    if (!BeginDialogScene())
        return TaskAnswer(result, TaskContinue);
    for (LONG v = 0; v < 75; ++v)
        for (LONG u = 0; u < 100; ++u) {
            const RECT rect{u * 8, v * 8, u * 8 + 8, v * 8 + 8};
            GsFillRect(&g_Graphics, &rect, 0, 0, 1.0f, 1.0f, 0.0f, Square(u, v), 255, GS_BLEND_NORMAL);
        }
    EndDialogScene();
    const EsMosaicAreaRecord area{0, 400, 300, 100, 100, 0.0f};
    GetTaskMosaicArea()->Add(&area);
    return TaskAnswer(result, TaskContinue);
}

DWORD PixelOf(CSurface& surface, UINT x, UINT y)
{
    void* bits = nullptr;
    INT pitch = 0;
    EXPECT_EQ(surface.LockRect(nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
    // Rows are found by the pitch, which may be larger than four bytes times the width. The alpha
    // byte is masked off so that only colours are compared.
    const DWORD pixel = LoadLe32(static_cast<const BYTE*>(bits) + y * pitch + 4 * x) & 0xFFFFFF;
    EXPECT_EQ(surface.UnlockRect(), S_OK);
    return pixel;
}

// The truncated channel means of a cell of a picture given by its pixel function.
template <class Pixel>
DWORD CellMean(UINT left, UINT top, UINT size, UINT width, UINT height, Pixel pixel)
{
    DWORD sums[3] = {};
    UINT count = 0;
    // Cells are cut at the right and bottom edges and divided by the pixels they really hold. In
    // the 100 x 75 picture the last cell of 6 starts at (96, 72) and holds 4 x 3 = 12 pixels. The
    // corner must lie inside the picture, or the count would be 0.
    for (UINT y = top; y < std::min(top + size, height); ++y)
        for (UINT x = left; x < std::min(left + size, width); ++x, ++count)
            for (int c = 0; c < 3; ++c)
                sums[c] += pixel(x, y) >> (16 - 8 * c) & 0xFF;
    return (sums[0] / count) << 16 | (sums[1] / count) << 8 | sums[2] / count;
}

TEST_F(SaveScreenTest, ThumbnailsAreReductionsOfTheCaptureWithTheMosaicAreaConcealed)
{
    // Without a captured screen there is nothing to reduce, and the call says so instead of making
    // black pictures.
    EXPECT_EQ(MakeSaveThumbnails(), E_OBJECT_MISSING);
    MakeTask("squares", 1, 1)->SetDrawFunc(DrawSquares, nullptr);
    Frame();
    // The capture is only requested here and taken during the next frame, so a frame must run
    // before the thumbnails are made. The back buffer read after it holds the same picture.
    ASSERT_EQ(RequestSaveScreenCapture(), S_OK);
    Frame();
    const std::vector<DWORD> screen = device.BackBuffer();
    ASSERT_EQ(MakeSaveThumbnails(), S_OK);
    CSSurface& large = GetLargeSaveThumbnail();
    CSSurface& small = GetSmallSaveThumbnail();
    ASSERT_EQ(large.GetWidth(), 400u);
    ASSERT_EQ(small.GetWidth(), 100u);
    // Each 8 x 8 square of the screen is flat, so the reductions by 2 and 4 keep its colour.
    const auto square = [&](UINT u, UINT v) { return screen[v * 8 * 800 + u * 8] & 0xFFFFFF; };
    // A large pixel covers 2 x 2 screen pixels and a square is 8 wide, so four large pixels share
    // a square: (37, 290) lies in square (9, 72). A small pixel covers exactly one square.
    const auto plainLarge = [&](UINT x, UINT y) { return square(x / 4, y / 4); };
    for (const POINT p : {POINT{0, 0}, POINT{37, 290}, POINT{399, 5}})
        EXPECT_EQ(PixelOf(large, p.x, p.y), plainLarge(p.x, p.y)) << p.x << "," << p.y;
    for (const POINT p : {POINT{0, 0}, POINT{9, 70}, POINT{99, 3}})
        EXPECT_EQ(PixelOf(small, p.x, p.y), square(p.x, p.y)) << p.x << "," << p.y;
    // The area (centre 400, 300, radius 100 on the screen): blocks of 10 in the large picture
    // around (200, 150), blocks of 6 in the small one around (50, 37).
    for (const POINT p : {POINT{200, 150}, POINT{171, 133}}) {
        // Point (171, 133) belongs to the cell at (170, 130). A cell of 10 spans more than one
        // square of 4, so its mean mixes colours, and the next check makes sure that the plain
        // picture is really hidden.
        EXPECT_EQ(PixelOf(large, p.x, p.y), CellMean(p.x / 10 * 10, p.y / 10 * 10, 10, 400, 300, plainLarge));
        EXPECT_NE(PixelOf(large, p.x, p.y), plainLarge(p.x, p.y));
    }
    // The expected small picture is reduced from the large one as it is after concealment, by 4 in
    // each direction, and then averaged again in cells of 6. Reducing the plain screen instead
    // would give other values inside the area.
    const auto reducedLarge = [&](UINT x, UINT y) {
        return CellMean(x * 4, y * 4, 4, 400, 300, [&](UINT lx, UINT ly) { return PixelOf(large, lx, ly); });
    };
    for (const POINT p : {POINT{50, 37}, POINT{44, 35}}) {
        EXPECT_EQ(PixelOf(small, p.x, p.y), CellMean(p.x / 6 * 6, p.y / 6 * 6, 6, 100, 75, reducedLarge))
            << p.x << "," << p.y;
        EXPECT_NE(PixelOf(small, p.x, p.y), square(p.x, p.y));
    }
}

// ---- layout ----

// Page 7 holds slots 36 to 40, each with pictures of its own colours.
constexpr DWORD kSmallColours[5] = {0x2080C0, 0x20C020, 0x2020C0, 0xC0C020, 0x20C0C0};
// Differ from the small colours of the same row, so a row that shows the wrong one of its two
// pictures is noticed.
constexpr DWORD kLargeColours[5] = {0x802060, 0x608020, 0x206080, 0x806020, 0x208060};

TEST_F(SaveScreenTest, TheRememberedPageShowsItsRowsThumbnailsPreviewAndMarker)
{
    for (UINT r = 0; r < 5; ++r)
        WriteSlot({36 + r, kSmallColours[r], kLargeColours[r]});
    // Index 37 is slot No.38: page 37 / 5 = 7, row 37 % 5 = 2. The marker's index 38 is one row
    // further down, so focus and marker cannot be mistaken for each other.
    g_SystemInf.SetSaveCursor(37);
    g_SystemInf.SetLastSavedSlot(38);
    Open(false);
    EXPECT_EQ(Screen()->Page(), 7u);
    EXPECT_EQ(Screen()->FocusedRow(), 2);
    // One more frame draws the page that has just been read.
    Frame();
    // Each thumbnail in its frame, left of where the marker goes.
    for (LONG r = 0; r < 5; ++r)
        EXPECT_TRUE(Near(Mean(20, 70 + 92 * r, 45, 40), kSmallColours[r])) << r;
    // The focused row's large picture; the marker on slot index 38's row.
    EXPECT_TRUE(Near(Mean(420, 170, 330, 240), kLargeColours[2]));
    EXPECT_TRUE(Shows(71, 119 + 92 * 3, 40, 20, 0xE04040));
    EXPECT_FALSE(Shows(71, 119 + 92 * 2, 40, 20, 0xE04040));

    // Without the preview setting: no large textures and nothing in the preview.
    Press(kCancel);
    UntilClosed();
    // Settings are changed between two screens, and index 60 lies beyond the 50 slots, so no row
    // may carry the marker.
    g_SystemInf.SetSavePreviewEnabled(false);
    g_SystemInf.SetLastSavedSlot(60);
    Open(false);
    Frame();
    EXPECT_FALSE(Screen()->IsPreviewOn());
    for (UINT s = 35; s < 40; ++s)
        EXPECT_EQ(Screen()->Entry(s).large.GetTexture(), nullptr);
    // The tolerance is widened to 20 to make this negative check stricter: even a colour near that
    // of the picture would fail it.
    EXPECT_FALSE(Near(Mean(420, 170, 330, 240), kLargeColours[2], 20));
    for (LONG r = 0; r < 5; ++r)
        EXPECT_FALSE(Shows(71, 119 + 92 * r, 40, 20, 0xE04040)) << r;
}

TEST_F(SaveScreenTest, DescriptionsTellTheSlotTimesTitleAndComment)
{
    WriteSlot({3, 0x808080, 0x808080, "the meadow", "before the choice"});
    char full[SAVE_TITLE_SIZE + 1];
    // Title and comment fill their limits exactly, which shows that the last byte is neither lost
    // nor followed by stray text.
    std::memset(full, 'T', SAVE_TITLE_SIZE);
    full[SAVE_TITLE_SIZE] = '\0';
    char longComment[SAVE_COMMENT_SIZE + 1];
    std::memset(longComment, 'c', SAVE_COMMENT_SIZE);
    longComment[SAVE_COMMENT_SIZE] = '\0';
    // The play time is about 19088 hours in milliseconds, far over what the display holds, so it
    // must read 999:00:00. The flag of 1 turns the text yellow.
    WriteSlot({4, 0, 0, full, longComment, 1}, SavedAt(2025, 12, 31, 23, 59, 58), 0xFFFFFFFFFull);
    // A FILETIME with its top bit set cannot be converted by FileTimeToSystemTime, so the date
    // must read as zeros. The empty comment still leaves the line break after the title.
    WriteSlot({5, 0, 0}, FILETIME{0, 0x80000000u}, 0);
    // Slot 1 is missing, slot 2 is a folder.
    std::filesystem::create_directories(saves.Host(SlotName(2)));
    Open(false);
    struct Case {
        UINT index;
        std::string text;
    };
    const Case cases[] = {
        {0, "No.01 - no data\nはじめから"},
        {1, "No.02 - no data\nはじめから"},
        {2, "No.03 - 2024/05/06 07:08:09 \nPlayTime 12:34:56\nthe meadow\nbefore the choice"},
        {3, std::string("No.04 - 2025/12/31 23:59:58 \nPlayTime 999:00:00\n") + full + "\n" + longComment},
        {4, "No.05 - 0000/00/00 00:00:00 \nPlayTime 0:00:00\nscene\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Screen()->Entry(c.index).description, c.text) << c.index;
    // A non-zero flag word shows the text in yellow, else white.
    Frame();
    // Row 2 is slot 3 with flag 0, row 3 is slot 4 with flag 1. The grey and black pictures add no
    // yellow of their own.
    EXPECT_FALSE(Shows(122, 68 + 92 * 2, 242, 68, 0xFFFF00));
    EXPECT_TRUE(Shows(122, 68 + 92 * 3, 242, 68, 0xFFFF00));
}

TEST_F(SaveScreenTest, ABrokenSlotFileReadsAsNoDataAndIsLogged)
{
    WriteSlot({1, 0x808080, 0x808080});
    const std::vector<BYTE> bytes = SlotBytes(1);
    struct Case {
        const char* name;
        std::vector<BYTE> file;
    };
    // Each case breaks a different part of the file: its length, the description block, or the
    // compressed data of the first picture. All are made from the same good bytes, so the faults
    // do not add up.
    const Case cases[] = {
        {"truncated", std::vector<BYTE>(bytes.begin(), bytes.begin() + 60)},
        {"damaged description", Damaged(bytes, "HDR_", 20)},
        {"damaged picture", Damaged(bytes, "IDAT", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saves.WriteBytes(SlotName(1), c.file);
        const ReportRecorder reports;
        // A new screen for each case, since a screen does not read a page twice. The log names the
        // slot from 1, while the entry is number 0.
        Open(false);
        EXPECT_EQ(Screen()->Entry(0).description, "No.01 - no data\nはじめから");
        EXPECT_FALSE(Screen()->Entry(0).hasData);
        EXPECT_EQ(reports.Count("index 1 broken"), 1u);
        Press(kCancel);
        UntilClosed();
    }
}

TEST_F(SaveScreenTest, ARememberedCursorOutsideTheSlotsOpensTheFirstRow)
{
    // Indices run from 0 to 49, so 50 is the first one outside.
    g_SystemInf.SetSaveCursor(50);
    Open(true);
    EXPECT_EQ(Screen()->Page(), 0u);
    EXPECT_EQ(Screen()->FocusedRow(), 0);
}

// A read-only slot 1 beside a writable slot 2, on a screen of its own for each mode.
class ReadOnlySlotTest : public SaveScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadOnlySlotTest, DisablesExecuteInTheSaveScreenAndDeleteInBoth)
{
    const bool save = GetParam();
    WriteSlot({1, 0x808080, 0x808080});
    MakeReadOnly(1);
    WriteSlot({2, 0x808080, 0x808080});
    Open(save);
    EXPECT_TRUE(Screen()->Entry(0).readOnly);
    // A row can be selected even when its slot is read-only; only the buttons that would change
    // the file go off. Loading leaves the file alone, so there the execute button stays on.
    Click(0);
    ASSERT_EQ(Screen()->SelectedRow(), 0);
    const bool executeOn = (Screen()->Button(SAVE_BUTTON_EXECUTE)->Style() & GsUIF::STYLE_HIDDEN) == 0;
    EXPECT_EQ(executeOn, !save);
    EXPECT_NE(Screen()->Button(SAVE_BUTTON_DELETE)->Style() & GsUIF::STYLE_HIDDEN, 0u);
    // The disabled faces are drawn: the delete button's and, saving, the execute button's.
    EXPECT_TRUE(Shows(486, 542, 66, 30, 0x484C54));
    EXPECT_EQ(Shows(572, 542, 54, 30, 0x484C54), save);
    // Moving the selection to the writable slot must bring the delete button back, so its state
    // follows the row and not the screen.
    Click(1);
    EXPECT_EQ(Screen()->Button(SAVE_BUTTON_DELETE)->Style() & GsUIF::STYLE_HIDDEN, 0u);
}

// The second screen on the same device draws its own picture, not a black one.
TEST_F(SaveScreenTest, TheLoadScreenAfterTheSaveScreenOnOneDeviceShowsItsFaces)
{
    WriteSlot({1, 0x808080, 0x808080});
    MakeReadOnly(1);
    WriteSlot({2, 0x808080, 0x808080});
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "load");
        Open(save);
        Click(0);
        ASSERT_EQ(Screen()->SelectedRow(), 0);
        EXPECT_TRUE(Shows(486, 542, 66, 30, 0x484C54));
        EXPECT_EQ(Shows(572, 542, 54, 30, 0x484C54), save);
        Click(1);
        EXPECT_EQ(Screen()->Button(SAVE_BUTTON_DELETE)->Style() & GsUIF::STYLE_HIDDEN, 0u);
        // Two presses are needed: the first only drops the selection, the second closes the
        // screen.
        Press(kCancel);
        Press(kCancel);
        UntilClosed();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlySlotTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& mode) { return mode.param ? "Save" : "Load"; });

// ---- input ----

TEST_F(SaveScreenTest, AFirstClickSelectsARowAndASecondOneActsOnIt)
{
    Open(false);
    // Index 3 is slot 4, for which no file exists. Loading it means starting from the beginning,
    // so after a yes the result is 0 and not a slot number.
    Click(3);
    EXPECT_EQ(Screen()->SelectedRow(), 3);
    EXPECT_EQ(Screen()->Button(SAVE_BUTTON_EXECUTE)->Style() & GsUIF::STYLE_HIDDEN, 0u);
    // Slot 4 holds nothing: the delete button stays off.
    EXPECT_NE(Screen()->Button(SAVE_BUTTON_DELETE)->Style() & GsUIF::STYLE_HIDDEN, 0u);
    EXPECT_EQ(Question(), nullptr);
    Click(3);
    ASSERT_NE(Question(), nullptr);
    EXPECT_EQ(QuestionText(), "No.04 のデータは存在していません。\n初めから始めます。よろしいですか？");
    Answer(true);
    UntilClosed();
    EXPECT_EQ(result, 0);
}

TEST_F(SaveScreenTest, CancelFirstDropsTheSelectionThenCloses)
{
    Open(false);
    Click(1);
    ASSERT_EQ(Screen()->SelectedRow(), 1);
    Press(kCancel);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->SelectedRow(), -1);
    EXPECT_NE(Screen()->Button(SAVE_BUTTON_EXECUTE)->Style() & GsUIF::STYLE_HIDDEN, 0u);
    Press(kCancel);
    UntilClosed();
    EXPECT_EQ(result, -1);
}

TEST_F(SaveScreenTest, TheWheelAndTheSwitchesTurnPagesRound)
{
    Open(false);
    struct Case {
        const char* name;
        std::function<void()> turn;
        UINT page;
    };
    // Ten pages of five slots. The cases run on from each other, so their order matters: 12 back
    // from page 0 is -12, which wraps to 8, and 2 forward from there is 10, which wraps to 0.
    const Case cases[] = {
        {"12 notches back", [&] { Wheel(12); }, 8},
        {"2 notches forward", [&] { Wheel(-2); }, 0},
        {"1 back wraps", [&] { Wheel(1); }, 9},
        {"1 forward wraps", [&] { Wheel(-1); }, 0},
        {"switch left", [&] { Switch(kSwitchLeftButton); }, 9},
        {"switch right", [&] { Switch(kSwitchRightButton); }, 0},
        {"switch right again", [&] { Switch(kSwitchRightButton); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.turn();
        EXPECT_EQ(Screen()->Page(), c.page);
        // The new page number is there at once, but its slots are still being read; the next turn
        // is sent only when the list takes input again.
        WaitForInput();
    }
}

TEST_F(SaveScreenTest, APageIsReadOneSlotFileAFrame)
{
    for (UINT n = 6; n <= 10; ++n)
        WriteSlot({n, 0x808080, 0x808080});
    Open(false);
    // Turns to page 1, slots 6 to 10. The frame run by Wheel() already enters step 10, the reading
    // of the page, without having opened a file that the loop below would miss.
    Wheel(-1);
    ASSERT_EQ(Screen()->StepIndex(), 10u);
    std::vector<DWORD> opens;
    // Counts the files opened in each frame. Five frames open one each, and the sixth opens none
    // and leaves the step; the limit of 8 keeps a stuck screen from looping for ever.
    for (int i = 0; i < 8 && Screen()->StepIndex() == 10u; ++i) {
        const DWORD before = KernelOpenCount();
        Frame();
        opens.push_back(KernelOpenCount() - before);
    }
    EXPECT_EQ(opens, (std::vector<DWORD>{1, 1, 1, 1, 1, 0}));
    // A page read before is not read again.
    Wheel(1);
    Wheel(-1);
    const DWORD before = KernelOpenCount();
    WaitForInput();
    EXPECT_EQ(KernelOpenCount(), before);
}

TEST_F(SaveScreenTest, WithAutomaticSelectionKeysBringTheFocusBackToTheUsedButton)
{
    g_SystemInf.SetAutoSelectDefault(true);
    WriteSlot({2, 0x808080, 0x808080});
    // The remembered index 1 makes row 1 the focused button on opening. Its slot holds data, so
    // the second decide leads to the overwrite question.
    g_SystemInf.SetSaveCursor(1);
    Open(true, false);
    ASSERT_EQ(Controller().UIControl()->FocusedItem(), Screen()->Button(1));
    Press(kDecide);
    EXPECT_EQ(Screen()->SelectedRow(), 1);
    Press(kDecide);
    ASSERT_NE(Question(), nullptr);
    // Refused by key. The focus moved to the question meanwhile and must come back to the row
    // button that was used, so that the keys can go on from there.
    Answer(false, false);
    WaitForInput();
    EXPECT_EQ(Controller().UIControl()->FocusedItem(), Screen()->Button(1));
    Press(kCancel);
    Press(kCancel);
    UntilClosed();

    // By the mouse the focus stays where the pointer is.
    Open(true, true);
    Click(1);
    Click(1);
    ASSERT_NE(Question(), nullptr);
    Answer(false);
    WaitForInput();
    EXPECT_EQ(Controller().UIControl()->FocusedItem(), nullptr);
}

// ---- confirmations, refusals and files ----

TEST_F(SaveScreenTest, SavingAsksBeforeOverwritingAndWritesTheSlotSettingsAndGlobalSave)
{
    WriteSlot({7, 0x808080, 0x808080, "old"});
    Open(true);
    // One page forward, where row 1 is index 5 + 1 = 6, which is slot No.07.
    Wheel(-1);
    WaitForInput();
    Click(1);
    Click(1);
    ASSERT_NE(Question(), nullptr);
    EXPECT_EQ(QuestionText(), "No.07 のデータに上書きします。よろしいですか？");
    Answer(true);
    WaitForInput();
    EXPECT_EQ(VerifyLocalSave(7), S_OK);
    // The title now comes from the current scene's caption; the old one is gone from the entry as
    // well as from the file.
    EXPECT_EQ(Screen()->Entry(6).header.title, std::string("the meadow"));
    EXPECT_EQ(g_SystemInf.GetSaveCursor(), 6u);
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), 6);
    // The settings file holds them: fields 44 and 45.
    const std::vector<BYTE> settings = saves.ReadBytes(GetGameConstString(GCS_SETTINGS_FILE));
    EXPECT_EQ(GetSettingsField(settings, 44, 0), 6u);
    EXPECT_EQ(GetSettingsField(settings, 45, 0), 6u);
    EXPECT_TRUE(std::filesystem::exists(saves.Host(GetGameConstString(GCS_GLOBAL_SAVE_FILE))));
    // The screen stays open after a save.
    EXPECT_NE(Screen(), nullptr);

    // With every confirmation off the save happens at once, with the decide sound.
    g_SystemInf.SetConfirmEnabled(1, false);
    // Only selects the row; the click that saves follows below.
    Click(2);
    const std::vector<BYTE> before = SlotExists(8) ? SlotBytes(8) : std::vector<BYTE>{};
    const POINT at = driver.Centre(2);
    // The second click is made by hand, a frame pressed and a frame released, so that the sound
    // request can be read before further frames run.
    Frame(kLeftClick, at.x, at.y);
    Frame(0, at.x, at.y);
    EXPECT_EQ(SystemSoundRequest, 1);
    WaitForInput();
    EXPECT_EQ(VerifyLocalSave(8), S_OK);
    EXPECT_NE(SlotBytes(8), before);
}

TEST_F(SaveScreenTest, AFailedWriteLeavesTheSlotTheCursorAndTheMarker)
{
    WriteSlot({1, 0x808080, 0x808080});
    const std::vector<BYTE> before = SlotBytes(1);
    g_SystemInf.SetConfirmEnabled(1, false);
    // Cursor and marker start at 4 while row 0 is saved, so a wrong update to 0 would be seen.
    g_SystemInf.SetSaveCursor(4);
    g_SystemInf.SetLastSavedSlot(4);
    Open(true);
    // The fault is set on the temporary file beside the slot, as a save is written there first.
    // That is why the old slot can survive a disk that fills up halfway.
    KernelFailWritesAfter((SlotPath(1) + ".tmp").c_str(), 300, ERROR_DISK_FULL);
    Click(0);
    Click(0);
    WaitForInput();
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_EQ(exitBoxes[0], "セーブファイルの書き込みに失敗しました。\nファイルが書き込み禁止になっているか、"
                            "インストール先ディスクの容量が足りない可能性があります。\nfile=1\n");
    EXPECT_EQ(SlotBytes(1), before);
    EXPECT_EQ(g_SystemInf.GetSaveCursor(), 4u);
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), 4);
}

TEST_F(SaveScreenTest, RefusalsTellWhyWithTheirOwnTexts)
{
    WriteSlot({1, 0x808080, 0x808080});
    MakeReadOnly(1);
    std::filesystem::create_directories(saves.Host(SlotName(2)));
    // With the overwrite question off, a refusal is the only thing that can appear after the
    // second click.
    g_SystemInf.SetConfirmEnabled(1, false);
    Open(true);
    // A read-only slot cannot be saved into; its execute button is off, a second click asks anyway.
    Click(0);
    Click(0);
    EXPECT_EQ(Message(), "No.01 のデータは上書きが禁止されています。\nセーブすることはできません。");
    WaitForInput();
    // A folder in the way.
    Click(1);
    Click(1);
    WaitForInput();
    // This refusal arrives as an exit box and not as the message dialog that Message() reads. The
    // folder must still be there afterwards.
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_EQ(exitBoxes[0], "No.02 のデータと同名のフォルダが存在している為、セーブファイルを作成できませんでした。\n");
    EXPECT_TRUE(std::filesystem::is_directory(saves.Host(SlotName(2))));
}

TEST_F(SaveScreenTest, DeletingAsksOnlyForAWritableSlotAndForgetsTheMarker)
{
    WriteSlot({1, 0x808080, 0x808080});
    WriteSlot({2, 0x808080, 0x808080});
    // Index 1 is slot 2, the one deleted below, so the marker has to fall back to -1 and not point
    // at an empty slot.
    g_SystemInf.SetLastSavedSlot(1);
    Open(false);
    // The delete button of a read-only slot is off, so its check is reached through the request.
    Click(1);
    Click(SAVE_BUTTON_DELETE);
    ASSERT_NE(Question(), nullptr);
    EXPECT_EQ(QuestionText(), "No.02 のデータを削除します。よろしいですか？");
    Answer(true);
    WaitForInput();
    EXPECT_FALSE(SlotExists(2));
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), -1);
    EXPECT_FALSE(Screen()->Entry(1).hasData);

    // Made read-only after the page was read, so the refusal cannot rest on what the screen found
    // on opening. The request itself succeeds, because telling the reason is its answer.
    MakeReadOnly(1);
    ASSERT_EQ(Screen()->RequestDelete(0), S_OK);
    EXPECT_EQ(Message(), "No.01 のデータは上書きが禁止されています。\n削除することはできません。");
    WaitForInput();
    EXPECT_TRUE(SlotExists(1));
    // Entry 1 has just been deleted and so has nothing to delete; 50 is past the last index and is
    // refused as an argument.
    EXPECT_EQ(Screen()->RequestDelete(1), E_NOT_FOUND);
    EXPECT_EQ(Screen()->RequestDelete(50), E_INVALIDARG);
}

TEST_F(SaveScreenTest, LoadingAConfirmedSlotReportsItAndADamagedOneReportsNone)
{
    WriteSlot({1, 0x808080, 0x808080});
    WriteSlot({2, 0x808080, 0x808080});
    // Slot 2's closing digest no longer matches: it still shows, and is refused when loaded.
    std::vector<BYTE> damaged = SlotBytes(2);
    // Flips one bit in the last byte of the file, leaving description and pictures intact.
    damaged.back() ^= 0x01;
    saves.WriteBytes(SlotName(2), damaged);
    // Slot 3's header is damaged: it shows no data, and loading it must not start a new game.
    WriteSlot({3, 0x808080, 0x808080});
    saves.WriteBytes(SlotName(3), Damaged(SlotBytes(3), "HDR_", 20));
    struct Case {
        int row;
        const char* question;
        int result;
        bool damagedBox;
    };
    // Row 2 shows no data, yet its file exists, so it gets the load question and not the one about
    // starting from the beginning. A result of 0 here would start a new game; -1 keeps the player
    // where they were.
    const Case cases[] = {
        {0, "No.01 のデータをロードします。よろしいですか？", 1, false},
        {1, "No.02 のデータをロードします。よろしいですか？", -1, true},
        {2, "No.03 のデータをロードします。よろしいですか？", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        exitBoxes.clear();
        Open(false);
        Click(c.row);
        Click(c.row);
        ASSERT_NE(Question(), nullptr);
        EXPECT_EQ(QuestionText(), c.question);
        Answer(true);
        UntilClosed();
        EXPECT_EQ(result, c.result);
        // The cursor moves to the chosen row even when the load fails.
        EXPECT_EQ(g_SystemInf.GetSaveCursor(), static_cast<DWORD>(c.row));
        ASSERT_EQ(exitBoxes.size(), c.damagedBox ? 1u : 0u);
        if (c.damagedBox) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "セーブファイルの読み込みに失敗しました。\nファイルが壊れている可能性があります。\nfile=%u\n",
                          c.row + 1);
            EXPECT_EQ(exitBoxes[0], text);
        }
    }
}

// ---- the comment dialog ----

TEST_F(SaveScreenTest, TheCommentDialogOpensWithTheOldCommentKeepsItsLimitAndCancelSavesNothing)
{
    g_SystemInf.SetSaveCommentEnabled(true);
    g_SystemInf.SetConfirmEnabled(1, false);
    WriteSlot({1, 0x808080, 0x808080, "old", "old words"});
    const std::vector<BYTE> before = SlotBytes(1);
    std::vector<std::string> seen;
    std::string typed;
    // Called while the modal dialog is open and acts as its user. Each dialog adds its caption and
    // its first text to seen; an empty typed cancels, anything else is entered and confirmed. It
    // refers to locals of this test, which is why TearDown removes it.
    SetModalDialogDriver([&](HWND dialog, WORD id) {
        EXPECT_EQ(id, IDD_SAVE_COMMENT);
        char text[128] = {};
        GetWindowTextA(dialog, text, sizeof text);
        seen.push_back(text);
        GetDlgItemTextA(dialog, IDC_SAVE_COMMENT, text, sizeof text);
        seen.push_back(text);
        if (typed.empty()) {
            UserClick(GetDlgItem(dialog, IDCANCEL));
            return;
        }
        UserType(GetDlgItem(dialog, IDC_SAVE_COMMENT), typed);
        UserClick(GetDlgItem(dialog, IDOK));
    });
    Open(true);
    Click(0);
    Click(0);
    WaitForInput();
    EXPECT_EQ(seen, (std::vector<std::string>{"No.01 - the meadow", "old words"}));
    EXPECT_EQ(SlotBytes(1), before);

    // 40 double-byte characters keep 32; after a single-byte one, the 32nd would be cut in half.
    std::string wide;
    // 80 bytes in all, while the comment holds 64.
    for (int i = 0; i < 40; ++i)
        wide += "あ";
    struct Case {
        std::string typed;
        std::string kept;
    };
    // The second text keeps 1 + 62 = 63 bytes, since the next character would need bytes 64 and
    // 65. Cutting at 64 would leave half a character.
    const Case cases[] = {
        {wide, wide.substr(0, 64)},
        {"a" + wide, "a" + wide.substr(0, 62)},
    };
    for (const Case& c : cases) {
        typed = c.typed;
        Click(0);
        Click(0);
        WaitForInput();
        EXPECT_EQ(std::string(Screen()->Entry(0).header.comment), c.kept);
        EXPECT_EQ(VerifyLocalSave(1), S_OK);
    }
    // The next dialog opens with what the slot holds now.
    typed.clear();
    seen.clear();
    Click(0);
    Click(0);
    WaitForInput();
    EXPECT_EQ(seen, (std::vector<std::string>{"No.01 - the meadow", "a" + wide.substr(0, 62)}));
}

}  // namespace
