/*
 * Shows a tree of pages in an owner window and keeps one page dialog alive at a time. Create comes
 * first, then AddPage. A new tree selection, made by the user or by SelectPage, reaches the owner
 * as WM_NOTIFY, so the owner must pass its messages to HandleMessage, which calls ShowPage.
 * ShowPage asks for consent, destroys the old page and builds the new one through MakePage. The
 * static window procedures find their object through the window's user data.
 */
#include "Lib/app/ListPropSheet.h"

#include <algorithm>
#include <cstring>

#include "Lib/app/CallPrevWndProc.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr int kPageIdLimit = 0x10000;

// A control's rectangle in its parent's client coordinates.
bool ChildRect(HWND child, RECT* rect)
{
    if (!GetWindowRect(child, rect))
        return false;
    // GetWindowRect answers in screen coordinates, but child windows are placed in the parent's.
    // The count of 2 converts both corners of the rectangle.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(rect), 2);
    return true;
}

// Takes a placeholder control's place: answers its rectangle and destroys it.
bool TakePlaceholder(HWND owner, int id, RECT* rect)
{
    const HWND placeholder = GetDlgItem(owner, id);
    if (placeholder == nullptr || !ChildRect(placeholder, rect))
        return false;
    // Destroyed only once its rectangle is known. This also frees the control id, which Create
    // gives to the real tree.
    DestroyWindow(placeholder);
    return true;
}

}  // namespace

CListPropSheet::~CListPropSheet()
{
    Destroy();
}

bool CListPropSheet::Create(HWND owner, int treeId, int frameId, int defaultTemplateId, UINT notifyMessage)
{
    Destroy();
    m_instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    RECT treeRect;
    if (!TakePlaceholder(owner, treeId, &treeRect))
        return ReportError(SRC_LOC, false);
    m_tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP |
                                 TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS,
                             treeRect.left, treeRect.top, treeRect.right - treeRect.left,
                             treeRect.bottom - treeRect.top, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(treeId)),
                             m_instance, nullptr);
    if (m_tree == nullptr)
        return ReportError(SRC_LOC, false);
    // Set before the procedure is swapped: without an object TreeProc answers through
    // DefWindowProcA and the tree view's own procedure would be bypassed.
    SetWindowLongPtrA(m_tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_treeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CListPropSheet::TreeProc)));
    if (!TakePlaceholder(owner, frameId, &m_frame))
        return ReportError(SRC_LOC, false);
    m_blank = PageEntry{};
    // Id -1 is the blank page. It is neither in m_pages nor in the tree, and ShowPage(-1) brings
    // it back.
    m_blank.page = ListPropPage{-1, -1, nullptr, 0, static_cast<WORD>(defaultTemplateId), nullptr, 0, 0};
    // MakePage uses m_owner as the dialog's parent, so it is set first and taken back on failure,
    // which makes ShowPage refuse.
    m_owner = owner;
    if (!MakePage(m_blank, m_frame)) {
        m_owner = nullptr;
        return ReportError(SRC_LOC, false);
    }
    m_notifyMessage = notifyMessage;
    return true;
}

bool CListPropSheet::AddPage(const ListPropPage* page)
{
    // Parents must be added before their children, because the tree item needs the parent's item
    // handle; a parentId of -1 means top level. A duplicate id is refused.
    if (page == nullptr || page->id < 0 || page->id >= kPageIdLimit || m_pages.contains(page->id) ||
        (page->parentId != -1 && !m_pages.contains(page->parentId)))
        return ReportError(SRC_LOC, false);
    PageEntry& entry = m_pages[page->id];
    entry.page = *page;
    if (page->title != nullptr) {
        // A negative length counts as 0 and a long title is cut, leaving the last byte of the
        // buffer for the terminator.
        const size_t length = std::min<size_t>(static_cast<size_t>(std::max(page->titleLength, 0)), kTitleSize - 1);
        std::memcpy(entry.title, page->title, length);
    }
    // The stored page points at the entry's own copy, so the caller's title need not outlive the
    // call.
    entry.page.title = entry.title;
    char fallback[32];
    wsprintfA(fallback, "item %u", static_cast<UINT>(page->id));
    TVINSERTSTRUCTA insert{};
    insert.hParent = page->parentId == -1 ? TVI_ROOT : m_pages.at(page->parentId).item;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = page->title != nullptr ? entry.title : fallback;
    // The tree item keeps this address and HandleMessage reads the page back from it, so the entry
    // must not move or go away while the item exists.
    insert.item.lParam = reinterpret_cast<LPARAM>(&entry.page);
    entry.item = reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (entry.item == nullptr) {
        // Dropping the entry lets the same id be added again.
        m_pages.erase(page->id);
        return ReportError(SRC_LOC, false);
    }
    return true;
}

bool CListPropSheet::SelectPage(int id)
{
    if (m_pages.empty())
        return ReportError(SRC_LOC, false);
    // Here -1 means the first entry of m_pages, unlike in ShowPage, where it means the blank page.
    const PageEntry* entry = id == -1 ? &m_pages.begin()->second : Entry(id);
    if (entry == nullptr)
        return ReportError(SRC_LOC, false);
    // The page changes only through the notification this triggers, so true means the item was
    // found, not that the switch was accepted.
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(entry->item));
    return true;
}

bool CListPropSheet::ShowPage(int id, bool force)
{
    if (!force && id == m_current)
        return true;
    PageEntry* target = id == -1 ? &m_blank : Entry(id);
    if (target == nullptr || m_owner == nullptr)
        return ReportError(SRC_LOC, false);
    // The new page takes the old one's present rectangle, so a page moved or resized since it was
    // made passes its place on.
    RECT frame = m_frame;
    if (m_pageWindow != nullptr && ChildRect(m_pageWindow, &frame))
        m_frame = frame;
    // The current page and then the owner may refuse with a nonzero answer. Both are asked before
    // anything is destroyed, so a refusal leaves the old page standing.
    if (m_pageWindow != nullptr && Announce(m_pageWindow, LIST_PROP_BEFORE_SWITCH, id, target) != 0)
        return false;
    if (Announce(m_owner, LIST_PROP_BEFORE_SWITCH, id, target) != 0)
        return false;
    // Saved now because destroying the page runs PageProc, which resets both members on
    // WM_DESTROY.
    const int oldId = m_current;
    const PageEntry* oldEntry = m_currentEntry;
    if (m_pageWindow != nullptr)
        DestroyWindow(m_pageWindow);
    m_pageWindow = nullptr;
    m_current = -1;
    m_currentEntry = nullptr;
    // On failure the old page is already gone: no page is shown and the owner gets no after-switch
    // message.
    if (!MakePage(*target, m_frame))
        return ReportError(SRC_LOC, false);
    ListPropSwitch after{LIST_PROP_AFTER_SWITCH, this, id, oldId, &target->page,
                         oldEntry != nullptr ? &oldEntry->page : nullptr};
    SendMessageA(m_owner, m_notifyMessage, 0, reinterpret_cast<LPARAM>(&after));
    return true;
}

bool CListPropSheet::RefreshPage()
{
    // Without force, ShowPage would return at once because the id is the current one.
    return ShowPage(m_current, true);
}

bool CListPropSheet::GetPage(int id, ListPropPage* page) const
{
    // The title in the page handed out still points into this sheet's entry, so it is valid only
    // until Destroy.
    const auto found = m_pages.find(id);
    if (page == nullptr || found == m_pages.end())
        return ReportError(SRC_LOC, false);
    *page = found->second.page;
    return true;
}

bool CListPropSheet::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_ACTIVATE) {
        // The owner's activation goes straight to the page's procedure; with no page or no
        // procedure it is left to the owner.
        if (m_pageWindow == nullptr || m_currentEntry == nullptr || m_currentEntry->page.procedure == nullptr)
            return false;
        *result = m_currentEntry->page.procedure(m_pageWindow, message, wParam, lParam);
        return true;
    }
    if (message != WM_NOTIFY || m_tree == nullptr)
        return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom != m_tree || header->code != TVN_SELCHANGED)
        return false;
    const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
    const auto* page = reinterpret_cast<const ListPropPage*>(change->itemNew.lParam);
    // A successful switch returns false so that the owner can go on with the notification; only a
    // refused or failed one is answered here, with result 1.
    if (page == nullptr || ShowPage(page->id, false))
        return false;
    *result = 1;
    return true;
}

void CListPropSheet::Destroy()
{
    // Both windows go before m_pages is cleared: the tree items hold addresses of its pages, and
    // PageProc still reads m_currentEntry during WM_DESTROY.
    if (m_tree != nullptr)
        DestroyWindow(m_tree);
    if (m_pageWindow != nullptr)
        DestroyWindow(m_pageWindow);
    m_tree = nullptr;
    m_pageWindow = nullptr;
    m_owner = nullptr;
    m_pages.clear();
    m_current = -1;
    m_currentEntry = nullptr;
}

CListPropSheet::PageEntry* CListPropSheet::Entry(int id)
{
    const auto found = m_pages.find(id);
    return found == m_pages.end() ? nullptr : &found->second;
}

bool CListPropSheet::MakePage(PageEntry& entry, const RECT& frame)
{
    // Messages reach PageProc while the dialog is still being created, before m_currentEntry is
    // set; m_making tells it which entry they belong to.
    m_making = &entry;
    const HWND page = CreateDialogParamA(m_instance, MAKEINTRESOURCEA(entry.page.templateId), m_owner,
                                         &CListPropSheet::PageProc, reinterpret_cast<LPARAM>(this));
    m_making = nullptr;
    if (page == nullptr)
        return false;
    MoveWindow(page, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, FALSE);
    ShowWindow(page, SW_SHOWNORMAL);
    m_pageWindow = page;
    m_current = entry.page.id;
    m_currentEntry = &entry;
    return true;
}

LRESULT CListPropSheet::Announce(HWND window, int code, int newId, const PageEntry* newEntry)
{
    // The notice lives on the stack, so a receiver may use the pointer only while it handles the
    // message.
    ListPropSwitch notice{code, this, newId, m_current, &newEntry->page,
                          m_currentEntry != nullptr ? &m_currentEntry->page : nullptr};
    return SendMessageA(window, m_notifyMessage, 0, reinterpret_cast<LPARAM>(&notice));
}

LRESULT CListPropSheet::TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CListPropSheet*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // Kept in a local because the WM_DESTROY branch clears m_treeProc, yet this message must still
    // be passed on. Messages after it go directly to the restored procedure.
    const WNDPROC previous = self->m_treeProc;
    if (message == WM_DESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->m_tree = nullptr;
        self->m_treeProc = nullptr;
    }
    return CallPrevWndProc(previous, window, message, wParam, lParam);
}

INT_PTR CListPropSheet::PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CListPropSheet*>(lParam);
        // Messages before WM_INITDIALOG find no object here and are answered FALSE. The page's
        // user value is stored before its procedure runs, which gets 0 as lParam and can read the
        // value from DWLP_USER.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        const PageEntry* entry = self->m_making;
        SetWindowLongPtrA(dialog, DWLP_USER, entry->page.user);
        return entry->page.procedure != nullptr ? entry->page.procedure(dialog, WM_INITDIALOG, wParam, 0) : TRUE;
    }
    auto* self = reinterpret_cast<CListPropSheet*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    if (self == nullptr)
        return FALSE;
    const PageEntry* entry = self->m_making != nullptr ? self->m_making : self->m_currentEntry;
    const INT_PTR result =
        entry != nullptr && entry->page.procedure != nullptr ? entry->page.procedure(dialog, message, wParam, lParam) : FALSE;
    // Runs after the page's own procedure, which can therefore still read DWLP_USER while handling
    // WM_DESTROY.
    if (message == WM_DESTROY) {
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        // Covers a page destroyed from elsewhere, for instance along with its owner, so that no
        // dead window handle stays behind. A dialog that is not the current page leaves these
        // members alone.
        if (self->m_pageWindow == dialog) {
            self->m_pageWindow = nullptr;
            self->m_current = -1;
            self->m_currentEntry = nullptr;
        }
    }
    return result;
}
