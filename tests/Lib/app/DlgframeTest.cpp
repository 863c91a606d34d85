/*
 * Checks how CDlgframe runs a modal dialog: which events reach its overridable handlers, when a
 * cancel closes it and what DoModal returns. RecordingDialog overrides the handlers and keeps what
 * they were given. A test installs its driver before DoModal, which runs it against the open
 * window, so the driver's checks are done by the time DoModal returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Lib/app/Dlgframe.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

constexpr WORD kTemplate = 9201;
constexpr int kOther = 1500;
constexpr DialogItemTemplate kItems[] = {
    {WC_BUTTONA, "other", kOther, 4, 4, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTONA, "OK", IDOK, 50, 4, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kDialog{"frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 10, 10,
                                 100, 40, 9, "MS UI Gothic", kItems};

class RecordingDialog : public CDlgframe {
public:
    // The answer OnCancel gives; false keeps the dialog open. A driver can change it while the
    // dialog runs.
    bool allowCancel = true;
    std::vector<int> commands;
    int initCount = 0;
    SIZE lastSize{};

protected:
    void OnInitDialog(HWND) override { ++initCount; }
    bool OnCancel(HWND) override { return allowCancel; }
    INT_PTR OnCommand(HWND, HWND, int id, UINT) override
    {
        commands.push_back(id);
        return 0;
    }
    void OnSize(HWND, UINT, int width, int height) override { lastSize = SIZE{width, height}; }
};

class DlgframeTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDialogTemplate(kTemplate, &kDialog); }
    void TearDown() override { SetModalDialogDriver(nullptr); }
};

TEST_F(DlgframeTest, ARefusedCancelKeepsTheDialogOpenOnEscapeAndTheCloseBox)
{
    RecordingDialog dialog;
    dialog.allowCancel = false;
    SetModalDialogDriver([&dialog](HWND window, WORD) {
        UserKey(window, VK_ESCAPE);
        EXPECT_FALSE(IsDialogEnded(window));
        UserClose(window);
        EXPECT_FALSE(IsDialogEnded(window));
        // The driver holds a reference to the test's dialog, so the answer can change mid-run, and
        // the next close request then ends the dialog.
        dialog.allowCancel = true;
        UserClose(window);
        EXPECT_TRUE(IsDialogEnded(window));
    });
    EXPECT_EQ(dialog.DoModal(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr), 0);
    EXPECT_EQ(dialog.initCount, 1);
}

TEST_F(DlgframeTest, CommandsOtherThanOkAndCancelGoToOnCommand)
{
    RecordingDialog dialog;
    SetModalDialogDriver([](HWND window, WORD) {
        UserClick(GetDlgItem(window, kOther));
        UserClick(GetDlgItem(window, IDOK));
    });
    // An OK click ends the dialog with 0, not with the button's id.
    EXPECT_EQ(dialog.DoModal(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr), 0);
    EXPECT_EQ(dialog.commands, std::vector<int>{kOther});
}

TEST_F(DlgframeTest, MovesAndSizesKeepTheNormalRectangle)
{
    RecordingDialog dialog;
    SetModalDialogDriver([&dialog](HWND window, WORD) {
        MoveWindow(window, 30, 40, 200, 100, TRUE);
        EXPECT_EQ(dialog.WindowRect().left, 30);
        // MoveWindow takes a height while WindowRect holds edges, so the bottom is 40 + 100 = 140.
        EXPECT_EQ(dialog.WindowRect().bottom, 140);
        RECT client;
        GetClientRect(window, &client);
        // OnSize receives the client size, which the caption and frame make smaller than 200 by
        // 100. GetClientRect puts left and top at 0, so right and bottom are that size.
        EXPECT_EQ(dialog.lastSize.cx, client.right);
        EXPECT_EQ(dialog.lastSize.cy, client.bottom);
        // A minimised dialog's moves are not its normal place.
        ShowWindow(window, SW_MINIMIZE);
        MoveWindow(window, 0, 0, 800, 600, TRUE);
        // Still 30 from the first move, not the 0 of the move made while minimised.
        EXPECT_EQ(dialog.WindowRect().left, 30);
        EndDialog(window, 5);
    });
    EXPECT_EQ(dialog.DoModal(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr), 5);
}

TEST_F(DlgframeTest, AMissingTemplateAnswersMinusOne)
{
    RecordingDialog dialog;
    // No template is registered under this number, so the call fails before OnInitDialog runs and
    // no driver is needed.
    EXPECT_EQ(dialog.DoModal(nullptr, MAKEINTRESOURCEA(9299), nullptr), -1);
    EXPECT_EQ(dialog.initCount, 0);
}

}  // namespace
