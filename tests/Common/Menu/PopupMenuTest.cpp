/*
 * Opens popup menus as tasks and drives them with a scripted pad, pointer and clock, checking
 * layout, focus, results and drawing. TMakePopupMenu places the menu's pieces as items in the UI
 * control and fills the popup handle; while frames run, the popup notifies its parent task, which
 * writes each result down as text. SetUp needs the device, the worker and the menu base picture
 * ready before a menu opens. The input layer and the settings are global, so TearDown resets much
 * of the input state.
 */
#include "Common/Menu/PopupMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/Menu/MenuBase.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/PictureStreams.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/PlaneDecoding.h"
#include "support/TaskTreeTest.h"
#include "support/UIFTestTree.h"

namespace {

using GsMenu::CMenu;
using GsMenu::MenuItemInfo;
using GsUIF::CItem;
using Strings = std::vector<std::string>;
using namespace uif_test;

// 512 in decimal, the value that appears in the recorded cancel request "1 512".
constexpr DWORD kMenuButton = 0x200;

// Shared by all the tests, so TearDown has to release whatever a test left held.
inline ScriptedPad g_pad;

MenuItemInfo Entry(DWORD code, DWORD flags = 0)
{
    return MenuItemInfo{code, flags, {}, nullptr};
}

class PopupMenuTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_TRUE(control.InitRoot());
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        std::filesystem::create_directories(data.Host("wnd"));
        // The picture must be on disk before LoadMenuBase reads it.
        data.WriteBytes("wnd/MenuBase.png", EncodePng(MakeTestPng(2, 8, 256, 256, 5)));
        ASSERT_EQ(GsMenu::LoadMenuBase(), S_OK);

        ReadProgramInputFromPad(g_pad, kMenuButton);
        g_SystemInf.SetAutoSelectDefault(false);

        // The comments in the tests call the entries by letter: A is 101, B the disabled 102, C is
        // 103, and D and E are 201 and 202 in the submenu of C.
        Add(sample, Entry(101));
        Add(sample, Entry(0, GsMenu::MENU_SEPARATOR));
        Add(sample, Entry(102, GsMenu::MENU_DISABLED));
        Add(sample, Entry(103));
        CMenu* sub = nullptr;
        // Index 3 is C, as the separator takes an index too. The submenu belongs to sample.
        ASSERT_EQ(sample.CreateSubMenu(3, &sub), S_OK);
        Add(*sub, Entry(201));
        Add(*sub, Entry(202));

        parent = MakeTask("parent", 1, 1);
        Work(parent)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            if (message != TASK_NOTIFY_REQUEST)
                return 0;
            const auto* const result = reinterpret_cast<const GsMenu::PopupMenuResult*>(parameter);
            EXPECT_EQ(result->task, popup);
            // Written as "kind value". Kind 0 ends the menu, with the chosen code or 0 for none;
            // kind 1 asks whether it may be cancelled, with the buttons as value.
            results.push_back(std::to_string(result->kind) + " " + std::to_string(result->value));
            // A nonzero answer to a cancel request keeps the menu open.
            return result->kind == GsMenu::POPUP_RESULT_CANCEL_REQUEST ? keepOpen : 0;
        };
    }
    void TearDown() override
    {
        // The tasks go first, because a popup that is still open uses the texture released next.
        TaskTreeTest::TearDown();
        GsMenu::ReleaseMenuBase();
        g_ThreadWorker.Stop();
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClock(timeGetTime);
        g_pad.held.fill(0);
    }

    static void Add(CMenu& menu, const MenuItemInfo& entry) { ASSERT_EQ(menu.InsertItem(menu.Count(), &entry), S_OK); }

    HRESULT Open(LONG x, LONG y, CMenu* menu, BYTE defaultSelection = 0)
    {
        const GsMenu::PopupMenuDesc desc{x, y, &control, nullptr, 7, 5, 5, defaultSelection, 0, 0, menu};
        return TMakePopupMenu(&popup, parent, &desc);
    }

    // One frame of the main loop: the input layer's sampling, then the controller (the UI, the tasks, the draw).
    void Frame(DWORD held, LONG x = 600, LONG y = 550)
    {
        // The clock moves first, so that the input calls and the tasks of this frame see the same
        // time. The default pointer position lies well outside a menu opened at (100, 100), so it
        // focuses nothing there.
        g_clock += kFrame;
        HoldPadActions(g_pad, held, kMenuButton);
        g_InputPlus.UpdateIdleTime();
        g_InputPlus.SetMousePos(MAKELPARAM(x, y));
        g_InputPlus.Update(true, false, kFrame);
        RunFrames();
        // Comes after the tasks, which still need this frame's input.
        g_InputPlus.EndFrame();
    }
    // A press and a release of the buttons.
    void Press(DWORD buttons, LONG x = 600, LONG y = 550)
    {
        // The second frame lets the buttons go, so that the next Press counts as a new one.
        Frame(buttons, x, y);
        Frame(0, x, y);
    }

    CItem* Item(WORD id) const
    {
        // Stays null when the popup's work is of another class, and the lookup then gives null.
        GsMenu::CTWork_PopupMenu* work = nullptr;
        return GetTaskWorkAs(popup, &work) == S_OK ? work->TopItem()->FindChild(id) : nullptr;
    }
    GsMenu::CTWork_PopupMenu* PopupWork() const
    {
        GsMenu::CTWork_PopupMenu* work = nullptr;
        GetTaskWorkAs(popup, &work);
        return work;
    }
    // 0 stands for no focus; the popup's own ids run down from 0xFFFF.
    WORD Focused() const { return control.FocusedItem() ? control.FocusedItem()->Id() : 0; }

    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    CMenu sample;
    CTaskInfo* parent = nullptr;
    CTaskInfo* popup = nullptr;
    Strings results;
    int keepOpen = 0;
};

struct Placement {
    WORD id;
    LONG x, y, height;
    bool visible;
};

TEST_F(PopupMenuTest, LevelsTakeIdBlocksAndOnlyTheTopLevelShows)
{
    ASSERT_EQ(Open(100, 100, &sample), S_OK);
    // Ids count down from 0xFFFF, and a level takes one for each entry and two for its borders: 6
    // for the top level, so the submenu starts at 0xFFF9. Pieces are 2 higher than the step to the
    // next one, so neighbours overlap. The submenu's first entry lines up with C at y 162.
    const Placement expected[] = {
        {0xFFFF, 101, 102, 12, true},  {0xFFFE, 101, 112, 22, true}, {0xFFFD, 101, 132, 12, true},
        {0xFFFC, 101, 142, 22, true},  {0xFFFB, 101, 162, 22, true}, {0xFFFA, 101, 182, 12, true},
        {0xFFF9, 246, 152, 12, false}, {0xFFF8, 246, 162, 22, false}, {0xFFF7, 246, 182, 22, false},
        {0xFFF6, 246, 202, 12, false},
    };
    // The hidden submenu's items exist from the start; opening it only shows them.
    ASSERT_EQ(PopupWork()->TopItem()->ChildCount(), std::size(expected));
    for (const Placement& p : expected) {
        CItem* const item = Item(p.id);
        ASSERT_NE(item, nullptr) << std::hex << p.id;
        EXPECT_EQ(item->ScreenX(), p.x) << std::hex << p.id;
        EXPECT_EQ(item->ScreenY(), p.y) << std::hex << p.id;
        EXPECT_EQ(item->Height(), p.height) << std::hex << p.id;
        EXPECT_EQ(item->IsVisible(), p.visible) << std::hex << p.id;
    }
    EXPECT_STREQ(Item(0xFFFE)->Form()->name, "Button");
    EXPECT_STREQ(Item(0xFFFD)->Form()->name, "Item");
    EXPECT_EQ(Item(0xFFFE)->Style(), 0x5u);  // a group entry, shown
    EXPECT_EQ(Item(0xFFF8)->Style(), 0x11u);
    // C enters its submenu to the right; D goes back to C to the left.
    EXPECT_EQ(Item(0xFFFB)->NavigationWord(GsUIF::NAV_RIGHT), 0xFFF8u);
    EXPECT_EQ(Item(0xFFF8)->NavigationWord(GsUIF::NAV_LEFT), 0xFFFBu);
    // Up from the first entry wraps round to the last.
    EXPECT_EQ(Item(0xFFFE)->NavigationWord(GsUIF::NAV_UP), 0xFFFBu);
    // Opening asks for sound 3; in the tests below a cancel asks for 2 and a choice for 1.
    EXPECT_EQ(SystemSoundRequest, 3);
}

TEST_F(PopupMenuTest, MenusFlipAtTheEdgesOfTheArea)
{
    // Near the right edge: level 0 left of x, the submenu left of its entry.
    ASSERT_EQ(Open(700, 100, &sample), S_OK);
    // Entries are 144 wide. To the right of 700 they would pass the edge at 800, so the menu
    // starts at 700 - 144 = 556 and its submenu at 556 - 144 = 412.
    EXPECT_EQ(Item(0xFFFE)->ScreenX(), 556);
    EXPECT_EQ(Item(0xFFF8)->ScreenX(), 412);
    // The next Open overwrites popup, so this menu has to be ended while the handle still points
    // to it.
    EndTaskNow(popup);

    // At the bottom-right corner, where the adventure menu opens: both levels end on the edges.
    ASSERT_EQ(Open(800, 600, &sample), S_OK);
    EXPECT_EQ(Item(0xFFFE)->ScreenX() + Item(0xFFFE)->Width(), 800);
    // The bottom edge is measured at the last entry, not at the border piece that follows it.
    EXPECT_EQ(Item(0xFFFB)->ScreenY() + Item(0xFFFB)->Height(), 600);
    EXPECT_EQ(Item(0xFFF8)->ScreenX(), 512);
    EXPECT_EQ(Item(0xFFF7)->ScreenY() + Item(0xFFF7)->Height(), 600);
    EndTaskNow(popup);

    // Taller than the area: from its top.
    CMenu tall;
    // Thirty entries at a step of 20, the last one 22 high, need 602 of the 600 available.
    for (DWORD code = 1; code <= 30; ++code)
        Add(tall, Entry(code));
    ASSERT_EQ(Open(100, 300, &tall), S_OK);
    EXPECT_EQ(Item(0xFFFE)->ScreenY(), 0);
}

TEST_F(PopupMenuTest, TheOpeningClickDoesNotCancelButALaterOneAsks)
{
    // The button goes down before the menu exists and is let go after it opened. Neither the held
    // button nor its release may count as a cancel.
    Frame(kLeftClick);
    ASSERT_EQ(Open(100, 100, &sample), S_OK);
    Frame(kLeftClick);
    Frame(0);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(popup->IsActive());

    // The parent now refuses to close, so both requests are recorded but no final result follows.
    keepOpen = 1;
    Press(kCancel);
    Press(kMenuButton);
    EXPECT_EQ(results, (Strings{"1 256", "1 512"}));
    EXPECT_TRUE(popup->IsActive());

    keepOpen = 0;
    results.clear();
    // Opening already requested a sound, so the value is overwritten to make sure the one checked
    // below is new.
    SystemSoundRequest = -1;
    Press(kLeftClick);
    // The click first asks, with the left button as value 1. The parent answers 0, so the menu
    // ends with the empty choice.
    EXPECT_EQ(results, (Strings{"1 1", "0 0"}));
    EXPECT_EQ(SystemSoundRequest, 2);
    EXPECT_EQ(popup, nullptr);  // released with its work, which took the items away
    EXPECT_EQ(control.RootItem()->ChildCount(), 0u);
}

TEST_F(PopupMenuTest, PointerOpensSubmenusAndChoosesPlainEntries)
{
    ASSERT_EQ(Open(100, 100, &sample), S_OK);
    // C covers y 162 to 184. Resting the pointer on it is enough to open its submenu, without a
    // click.
    Frame(0, 150, 170);  // over C
    EXPECT_EQ(Focused(), 0xFFFB);
    EXPECT_EQ(PopupWork()->OpenLevels(), 1u);
    EXPECT_TRUE(Item(0xFFF8)->IsVisible());
    Press(kLeftClick, 150, 170);  // an entry with a submenu is not chosen
    Press(kLeftClick, 150, 150);  // nor a disabled one
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(popup->IsActive());

    // The pointer was last on B, so it goes over C again to have the submenu open before it moves
    // on to E.
    Frame(0, 150, 170);
    Frame(0, 300, 190);  // E
    SystemSoundRequest = -1;
    Press(kLeftClick, 300, 190);
    EXPECT_EQ(results, (Strings{"0 202"}));
    EXPECT_EQ(SystemSoundRequest, 1);
}

TEST_F(PopupMenuTest, KeysSkipSeparatorsStopOnDisabledAndCrossLevels)
{
    // With this setting on, the default selection of 1 passed to Open puts the focus on the first
    // entry.
    g_SystemInf.SetAutoSelectDefault(true);
    Frame(0);  // the pointer rests from here on and leaves the focus to the keys
    ASSERT_EQ(Open(100, 100, &sample, 1), S_OK);
    EXPECT_EQ(Focused(), 0xFFFE);
    // Down from A passes the separator, stops on the disabled B and goes on to C. Right enters the
    // submenu at D, and left from E returns to C. Down from C wraps to A, and up from A wraps back
    // to C.
    const struct {
        DWORD key;
        WORD focus;
    } steps[] = {{kDown, 0xFFFC}, {kDown, 0xFFFB}, {kRight, 0xFFF8}, {kDown, 0xFFF7},
                 {kLeft, 0xFFFB}, {kDown, 0xFFFE}, {kUp, 0xFFFB},    {kRight, 0xFFF8}};
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_EQ(Focused(), step.focus) << std::hex << step.focus;
    }
    Press(kDecide);
    EXPECT_EQ(results, (Strings{"0 201"}));
}

TEST_F(PopupMenuTest, ATwentyFirstLevelDoesNotOpen)
{
    CMenu deep;
    CMenu* level = &deep;
    // Builds a chain of 22 menus with one entry each. CreateSubMenu writes the new menu into
    // level, so the next round fills the one below; the last gets no submenu.
    for (int depth = 0; depth <= 21; ++depth) {
        Add(*level, Entry(static_cast<DWORD>(depth + 1)));
        if (depth < 21) {
            ASSERT_EQ(level->CreateSubMenu(0, &level), S_OK);
        }
    }
    g_SystemInf.SetAutoSelectDefault(true);
    Frame(0);
    ASSERT_EQ(Open(0, 0, &deep, 1), S_OK);
    // Twenty steps to the right run into the limit. Being refused there is a single warning and
    // not an error, and the popup stays usable.
    for (int i = 0; i < 20; ++i)
        Press(kRight);
    EXPECT_EQ(PopupWork()->OpenLevels(), GsMenu::POPUP_MAX_LEVELS);
    EXPECT_EQ(reports.Count("warning", REPORT_WARNING), 1u);
}

TEST_F(PopupMenuTest, RequestsWithoutAMenuOrAControlAreRefused)
{
    // The refusals are tried one at a time: first no menu, then no control, then no description at
    // all.
    GsMenu::PopupMenuDesc desc{0, 0, &control, nullptr, 7, 5, 5, 0, 0, 0, nullptr};
    EXPECT_EQ(TMakePopupMenu(&popup, parent, &desc), E_INVALIDARG);
    desc.menu = &sample;
    desc.control = nullptr;
    EXPECT_EQ(TMakePopupMenu(&popup, parent, &desc), E_INVALIDARG);
    EXPECT_EQ(TMakePopupMenu(&popup, parent, nullptr), E_INVALIDARG);
    EXPECT_EQ(popup, nullptr);
}

TEST_F(PopupMenuTest, AWorkOfAnotherClassIsFatalToTheMove)
{
    ASSERT_EQ(Open(100, 100, &sample), S_OK);
    // Kept so that it can be put back at the end. The replacement lives on the stack and must not
    // stay in the task after the test returns.
    ITaskWork* const own = popup->Work();
    RecordingWork other;
    popup->SetWork(&other);
    bool running = true;
    // The failure may take more than one frame to stop the run, so up to three are allowed.
    for (int frame = 0; frame < 3 && running; ++frame)
        running = Controller().Run();
    EXPECT_FALSE(running) << "the fatal control code ends the run";
    EXPECT_GE(reports.Count("ExitErrorReprot entry"), 1u);
    popup->SetWork(own);
}

// A draw as "x,y source-x,source-y alpha".
std::string DrawOf(const D3D9Call& draw)
{
    std::vector<GsSpriteVertex> quad(draw.vertices.size() / sizeof(GsSpriteVertex));
    // The recorded vertices are plain bytes, so they are copied into real vertex objects before
    // being read.
    std::memcpy(quad.data(), draw.vertices.data(), quad.size() * sizeof(GsSpriteVertex));
    // Vertices lie half a pixel up and left of the pixel grid, as Direct3D 9 needs for exact texel
    // mapping, so 0.5 is added back. Texture coordinates are scaled by the 256 pixel edge, and the
    // top byte of the colour is the alpha.
    return std::to_string(std::lround(quad[0].x + 0.5f)) + "," + std::to_string(std::lround(quad[0].y + 0.5f)) + " " +
           std::to_string(std::lround(quad[0].u * 256)) + "," + std::to_string(std::lround(quad[0].v * 256)) + " " +
           std::to_string(quad[0].diffuse >> 24);
}

TEST_F(PopupMenuTest, DrawsLevelZeroFirstWithDisabledPiecesHalfSeen)
{
    CMenu menu;
    Add(menu, Entry(1, GsMenu::MENU_CHECKABLE | GsMenu::MENU_CHECKED));
    // The label has four source points, and the disabled entry is drawn from the last, (10, 60).
    // Its offset (20, 5) from the entry at (101, 132) puts it at (121, 137).
    MenuItemInfo labelled = Entry(2, GsMenu::MENU_DISABLED);
    labelled.label = GsMenu::MenuPiece{GsMenu::GetMenuBaseTexture(), {{10, 0}, {10, 20}, {10, 40}, {10, 60}},
                                       {50, 10}, {20, 5}};
    Add(menu, labelled);
    ASSERT_EQ(Open(100, 100, &menu), S_OK);
    // Recording starts only after Open, so that nothing but the popup's own drawing is compared.
    D3D9RecordCalls(device.Device(), true);
    popup->Draw();
    Strings draws;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Device())) {
        // Other recorded calls are passed over, so the list holds the draws in their order. Of the
        // disabled entry only the label is drawn at alpha 128; its background stays at 255.
        if (call.kind == D3D9CallKind::Draw)
            draws.push_back(DrawOf(call));
    }
    // Top border, the checked entry with box and mark, the disabled entry with its label, the bottom border.
    EXPECT_EQ(draws, (Strings{"101,102 0,88 255", "101,112 0,22 255", "103,115 144,13 255", "104,116 169,14 255",
                              "101,132 0,0 255", "121,137 10,60 128", "101,152 0,88 255"}));
}

}  // namespace
