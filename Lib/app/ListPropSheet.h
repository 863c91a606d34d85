#pragma once
// A property sheet whose pages are listed in a tree view in the owner dialog
// and shown one at a time as modeless child dialogs in a frame area of it.

#include <map>

#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"

class CListPropSheet;

// A page as the owner describes it; GetPage hands back a copy whose title is the sheet's copy.
struct ListPropPage {
    int id;        // below 0x10000
    int parentId;  // -1: a top-level page
    LPCSTR title;
    int titleLength;  // in bytes
    WORD templateId;
    DLGPROC procedure;
    LPARAM user;  // put into the page window's DWL_USER
    LPARAM ownerValue;
};

// Sent with wParam 0 and lParam pointing at it, to the page shown and the
// owner before a switch (a non-zero answer refuses it) and to the owner after.
constexpr int LIST_PROP_BEFORE_SWITCH = 1;
constexpr int LIST_PROP_AFTER_SWITCH = 2;
struct ListPropSwitch {
    int code;
    CListPropSheet* sheet;
    int newId;
    int oldId;
    const ListPropPage* newPage;
    const ListPropPage* oldPage;
};

class CListPropSheet {
public:
    CListPropSheet() = default;
    virtual ~CListPropSheet();
    CListPropSheet(const CListPropSheet&) = delete;
    CListPropSheet& operator=(const CListPropSheet&) = delete;

    bool Create(HWND owner, int treeId, int frameId, int defaultTemplateId, UINT notifyMessage);
    bool AddPage(const ListPropPage* page);
    // -1 selects the page with the smallest id.
    bool SelectPage(int id);
    // -1 shows the blank page; with force the current page is made again.
    bool ShowPage(int id, bool force);
    bool RefreshPage();
    bool GetPage(int id, ListPropPage* page) const;
    // The owner's dialog procedure asks here first; answers whether it handled the message.
    bool HandleMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void Destroy();

    int CurrentPage() const { return m_current; }
    HWND PageWindow() const { return m_pageWindow; }
    HWND TreeWindow() const { return m_tree; }

private:
    static constexpr int kTitleSize = 64;
    struct PageEntry {
        ListPropPage page;
        HTREEITEM item = nullptr;
        char title[kTitleSize] = {};
    };

    static LRESULT TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    PageEntry* Entry(int id);
    bool MakePage(PageEntry& entry, const RECT& frame);
    LRESULT Announce(HWND window, int code, int newId, const PageEntry* newEntry);

    HWND m_owner = nullptr;
    HINSTANCE m_instance = nullptr;
    HWND m_tree = nullptr;
    WNDPROC m_treeProc = nullptr;
    HWND m_pageWindow = nullptr;
    RECT m_frame{};
    UINT m_notifyMessage = 0;
    std::map<int, PageEntry> m_pages;
    PageEntry m_blank{};
    int m_current = -1;
    PageEntry* m_currentEntry = nullptr;
    // The entry whose window is being made, until it is current.
    PageEntry* m_making = nullptr;
};
