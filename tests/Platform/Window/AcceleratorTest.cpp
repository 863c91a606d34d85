/*
 * Registers an accelerator table, feeds key presses to a recording window and checks which of them
 * turn into WM_COMMAND. Each message is offered to the table first and goes on to the window only
 * if no entry takes it, so a key yields either a command or ordinary key messages.
 */
#include <gtest/gtest.h>

#include "Platform/Window/Accelerator.h"
#include "support/RecordingWindow.h"

namespace {

constexpr WORD kTable = 106;
constexpr ACCEL kEntries[] = {
    {FVIRTKEY | FALT, VK_RETURN, 40001},
    {FVIRTKEY | FCONTROL | FALT, VK_F4, 41485},
};

// A main loop's turn: accelerators first, the rest translated and dispatched.
void RunLoop(RecordingWindow& window, HACCEL table)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A key the table takes must skip the two calls below, or the window would also get it as
        // a key and Ctrl+Alt+F4 could act as Alt+F4.
        if (TranslateAcceleratorA(window.handle, table, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

TEST(AcceleratorTest, KeysWithTheirModifiersBecomeCommands)
{
    RegisterAcceleratorResource(kTable, kEntries);
    const HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kTable));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kTable + 1)), nullptr);

    RecordingWindow window;
    ShowWindow(window.handle, SW_SHOW);
    window.Pump();
    // Order matters: Alt stays down from the first chord into the second, so Control alone
    // completes Ctrl+Alt for F4.
    for (const auto& [key, down] : std::initializer_list<std::pair<BYTE, bool>>{
             {VK_RETURN, true}, {VK_RETURN, false},                      // Enter alone
             {VK_MENU, true}, {VK_RETURN, true}, {VK_RETURN, false},      // Alt+Enter
             {VK_CONTROL, true}, {VK_F4, true}, {VK_F4, false},           // Ctrl+Alt+F4
             {VK_CONTROL, false}, {VK_MENU, false}})
        InjectKey(window.handle, key, down);
    RunLoop(window, table);
    const auto commands = window.Take(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    // The high word 1 marks a command that came from an accelerator; a menu gives 0.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(40001, 1));
    EXPECT_EQ(commands[1].wParam, MAKEWPARAM(41485, 1));
    // Enter alone went on as a key, and Ctrl+Alt+F4 did not close the window.
    EXPECT_EQ(window.Take(WM_CHAR).size(), 1u);
    EXPECT_TRUE(IsWindow(window.handle));
}
