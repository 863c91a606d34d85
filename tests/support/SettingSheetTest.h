#pragma once
// The settings sheet run headless in a game with sound on the null output:
// the live settings at their defaults, a save folder, a main window, and a
// modal-dialog driver that the test writes; message boxes are recorded.

#include <functional>
#include <memory>
#include <string>

#include "Common/CursorTable.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/SystemOption/SettingListProp.h"
#include "Common/SystemOption/SettingSheet.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Window/ClassCursor.h"
#include "support/MessageBoxRecorder.h"
#include "support/SoundSceneTest.h"
#include "support/TempFolder.h"

class SettingSheetTest : public SoundSceneTest {
protected:
    void SetUp() override
    {
        SoundSceneTest::SetUp();
        EndConfigMode();
        ASSERT_TRUE(ResetSystemSettings());
        SetAppFolder(AppFolder::Save, saves.Game("").c_str());
        g_MainWindow = window.handle;
        classCursor = GetClassLongPtrA(window.handle, GCLP_HCURSOR);
        boxes = std::make_unique<MessageBoxRecorder>();
    }
    void TearDown() override
    {
        SetModalDialogDriver(nullptr);
        boxes.reset();
        // OK sets the class cursor, which the window class keeps for later tests.
        SetClassLongPtrA(window.handle, GCLP_HCURSOR, static_cast<LONG_PTR>(classCursor));
        g_MainWindow = nullptr;
        EndConfigMode();
        SetAppFolder(AppFolder::Save, "");
        ResetSystemSettings();
        SoundSceneTest::TearDown();
    }

    // Runs the sheet on the live settings with the driver; answers its result.
    bool Run(std::function<void(HWND frame)> driver, bool settingsOnly = false)
    {
        SetModalDialogDriver([driver](HWND frame, WORD templateId) {
            if (templateId == IDD_SETTING_SHEET)
                driver(frame);
        });
        return RunSettingListProp(nullptr, nullptr, nullptr, settingsOnly);
    }

    static std::string Text(HWND dialog, int id)
    {
        char text[256] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static std::string ListViewCell(HWND list, int row, int column)
    {
        char text[128] = {};
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static HWND Page(HWND frame)
    {
        for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDialogTemplateId(child) != 0)
                return child;
        return nullptr;
    }
    static std::string ItemText(HWND tree, HTREEITEM item)
    {
        char text[64] = {};
        TVITEMA query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
        return text;
    }
    // Shows the page of the title through its tree item; answers the page window.
    static HWND ShowPage(HWND frame, const std::string& title)
    {
        const HWND tree = GetDlgItem(frame, IDC_SETTING_TREE);
        for (auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item != nullptr;
             item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
            if (ItemText(tree, item) == title) {
                EXPECT_TRUE(UserSelectTreeItem(tree, item));
                return Page(frame);
            }
        ADD_FAILURE() << "no page " << title;
        return nullptr;
    }
    static void Press(HWND frame, int id) { EXPECT_TRUE(UserClick(GetDlgItem(frame, id))); }

    TempFolder saves;
    ULONG_PTR classCursor = 0;
    // Made after the task tree's own hook, so that it sees every box.
    std::unique_ptr<MessageBoxRecorder> boxes;
};
