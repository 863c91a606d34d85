/*
 * Runs CDlgframeCtrl controls inside a running modal dialog and checks that they take the focus,
 * get keys before the dialog acts on them and give up their window cleanly. The checks live in the
 * driver passed to SetModalDialogDriver, which runs while DialogBoxParamA has the dialog open and
 * finishes with EndDialog, whose code DialogBoxParamA then returns. Editor logs its messages and
 * destroys its own window when the focus leaves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/DlgframeCtrl.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr WORD kTemplate = 9321;
constexpr int kList = 1187;
constexpr int kEditId = 301;
constexpr int kComboId = 302;
constexpr DialogItemTemplate kItems[] = {
    {WC_LISTBOXA, "", kList, 4, 4, 100, 60, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY},
    {WC_BUTTONA, "OK", IDOK, 110, 4, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kDialog{"runtime", WS_POPUP | DS_SETFONT, 0, 0, 0, 160, 80, 9, "MS UI Gothic", kItems};

// An editor that wants Enter and Escape and goes with the focus, as the game's inline editors do.
class Editor : public CDlgframeCtrl {
public:
    Editor(LPCSTR className, std::vector<std::string>& log) : m_className(className), m_log(log) {}

protected:
    LPCSTR ClassName() const override { return m_className; }
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETDLGCODE) {
            // lParam points to the key message in question, or is null when the dialog asks in
            // general. Claiming Enter and Escape here keeps the dialog from turning them into IDOK
            // and IDCANCEL.
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            if (key && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
                return DLGC_WANTALLKEYS;
        }
        if (message == WM_KEYDOWN)
            m_log.push_back("key " + std::to_string(wParam));
        if (message == WM_KILLFOCUS) {
            m_log.push_back("kill focus");
            // The base class handles the message first, while the window still exists. Its result
            // is stored because DestroyWindow then ends the window from within its own message.
            const LRESULT result = CDlgframeCtrl::WindowProc(window, message, wParam, lParam);
            DestroyWindow(window);
            return result;
        }
        return CDlgframeCtrl::WindowProc(window, message, wParam, lParam);
    }

private:
    LPCSTR m_className;
    std::vector<std::string>& m_log;
};

INT_PTR DialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

class DlgframeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDialogTemplate(kTemplate, &kDialog); }
    // The driver captures this fixture, so it must not stay installed once the fixture is gone.
    void TearDown() override { SetModalDialogDriver(nullptr); }

    std::vector<std::string> log;
};

TEST_F(DlgframeCtrlTest, ControlsMadeInARunningModalDialogTakeFocusAndKeysAndGoCleanly)
{
    SetModalDialogDriver([this](HWND dialog, WORD) {
        const HWND list = GetDlgItem(dialog, kList);
        for (const auto& [className, id] : {std::pair{"EDIT", kEditId}, std::pair{"COMBOBOX", kComboId}}) {
            SCOPED_TRACE(className);
            log.clear();
            Editor editor(className, log);
            ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE | (id == kComboId ? CBS_DROPDOWNLIST : ES_AUTOHSCROLL),
                                      10, 10, 80, 20, dialog, id));
            const HWND window = editor.Window();
            EXPECT_EQ(GetDlgItem(dialog, id), window);
            EXPECT_EQ(GetParent(window), dialog);
            SetFocus(window);
            EXPECT_EQ(GetFocus(), window);
            UserKey(dialog, VK_RETURN);
            UserKey(dialog, VK_ESCAPE);
            UserKey(dialog, 'A');
            EXPECT_FALSE(IsDialogEnded(dialog)) << "the control took Enter and Escape";
            // The numbers are the decimal codes of Enter, Escape and 'A'. The exact match also
            // shows that no focus was lost so far.
            EXPECT_EQ(log, (std::vector<std::string>{"key 13", "key 27", "key 65"}));
            // WM_KILLFOCUS reaches the editor during this call and destroys its window. The
            // wrapper is still in scope, so it must have dropped its handle by itself.
            SetFocus(list);
            EXPECT_FALSE(IsWindow(window));
            EXPECT_EQ(editor.Window(), nullptr);
            EXPECT_EQ(GetDlgItem(dialog, id), nullptr);
            EXPECT_EQ(GetFocus(), list);
        }
        // A control that outlives its focus goes with its wrapper.
        HWND window = nullptr;
        {
            Editor kept("EDIT", log);
            ASSERT_TRUE(kept.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog, kEditId));
            // Copied because the wrapper is gone by the time the handle is checked. This editor is
            // not given the focus, so its destructor has to destroy the window.
            window = kept.Window();
        }
        EXPECT_FALSE(IsWindow(window));
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, DialogProc, 0), IDOK);
}

}  // namespace
