/*
 * Keeps the tools of each tooltip window with their texts and answers the TTM_ messages that add,
 * remove, move and read them. The constructor and destructor keep a shared list of the live
 * tooltip windows, which ToolTipTextFor and ToolTipTextAt search in order of creation. A tool is
 * identified by its hwnd and uId together.
 */
#include "Platform/Dialog/ToolTipControl.h"

#include <algorithm>
#include <utility>

namespace {

// Every tooltip window, so that a view can find the tip of a control.
std::vector<ToolTipControl*>& AllToolTips()
{
    static std::vector<ToolTipControl*> all;
    return all;
}

// Null, resource identifiers (below 0x10000) and -1, the text callback marker, cannot be read as
// strings; a tool added with one of them is stored with an empty text.
bool IsTextPointer(LPCSTR text)
{
    return text != nullptr && !IS_INTRESOURCE(text) && text != reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(-1));
}

// The structure grew over time, so callers may pass several sizes. Only the fields up to lpszText
// are used in this class, and the shortest size already holds those.
bool AcceptedSize(UINT size)
{
    return size == TTTOOLINFOA_V1_SIZE || size == TTTOOLINFOA_V2_SIZE || size == TTTOOLINFOA_V3_SIZE ||
           size == sizeof(TOOLINFOA);
}

}  // namespace

ToolTipControl::ToolTipControl(HWND window) : Control(window)
{
    AllToolTips().push_back(this);
}

ToolTipControl::~ToolTipControl()
{
    std::erase(AllToolTips(), this);
}

LRESULT ToolTipControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast is made for every message, but the pointer is followed only where lParam really is
    // one; TTM_SETMAXTIPWIDTH reads it as a number.
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    switch (message) {
    case TTM_ADDTOOLA: {
        if (info == nullptr || !AcceptedSize(info->cbSize))
            return FALSE;
        m_tools.push_back(Tool{info->uFlags, info->hwnd, info->uId, info->rect,
                               IsTextPointer(info->lpszText) ? std::string(info->lpszText) : std::string()});
        Changed();
        return TRUE;
    }
    case TTM_DELTOOLA: {
        if (info == nullptr)
            return 0;
        const auto tool = FindTool(*info);
        if (tool != m_tools.end())
            m_tools.erase(tool);
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        if (info == nullptr)
            return 0;
        const auto tool = FindTool(*info);
        if (tool != m_tools.end()) {
            tool->rect = info->rect;
            Changed();
        }
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        if (info == nullptr)
            return FALSE;
        const auto tool = FindTool(*info);
        if (tool == m_tools.end())
            return FALSE;
        Describe(*tool, *info);
        return TRUE;
    }
    // Here wParam is a position in the order of adding, so deleting a tool moves the later ones
    // down by one.
    case TTM_ENUMTOOLSA:
        if (info == nullptr || wParam >= m_tools.size())
            return FALSE;
        Describe(m_tools[wParam], *info);
        return TRUE;
    case TTM_GETTEXTA: {
        if (info == nullptr || info->lpszText == nullptr)
            return 0;
        const auto tool = FindTool(*info);
        // The buffer's size comes in wParam; an unknown tool is answered with an empty text.
        CopyTextOut(tool == m_tools.end() ? std::string() : tool->text, info->lpszText, wParam);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m_tools.size());
    case TTM_SETDELAYTIME:
        // Shown tips follow the desktop's timing.
        return 0;
    case TTM_SETMAXTIPWIDTH:
        // Returns the width that was set before, or -1 if there was none.
        return std::exchange(m_maxTipWidth, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH:
        return m_maxTipWidth;
    case TTM_ACTIVATE:
        return 0;
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

std::vector<ToolTipControl::Tool>::iterator ToolTipControl::FindTool(const TOOLINFOA& info)
{
    // Adding does not look for duplicates, so with two tools of the same hwnd and uId the earlier
    // one is found.
    return std::find_if(m_tools.begin(), m_tools.end(),
                        [&info](const Tool& tool) { return tool.window == info.hwnd && tool.id == info.uId; });
}

// The text stays with the tool: callers read it with TTM_GETTEXTA.
void ToolTipControl::Describe(const Tool& tool, TOOLINFOA& info)
{
    info.uFlags = tool.flags;
    info.hwnd = tool.window;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.lpszText = nullptr;
}

std::string ToolTipTextFor(HWND window)
{
    for (const ToolTipControl* tips : AllToolTips()) {
        for (const ToolTipControl::Tool& tool : tips->m_tools) {
            // With TTF_IDISHWND the uId is itself the handle of the covered window; without it the
            // tool belongs to hwnd and uId is a plain number.
            const bool byHandle = (tool.flags & TTF_IDISHWND) != 0 && reinterpret_cast<HWND>(tool.id) == window;
            if (byHandle || (tool.window == window && (tool.flags & TTF_IDISHWND) == 0))
                return tool.text;
        }
    }
    return {};
}

std::string ToolTipTextAt(HWND window, POINT point)
{
    for (const ToolTipControl* tips : AllToolTips()) {
        for (const ToolTipControl::Tool& tool : tips->m_tools) {
            // PtInRect leaves out the right and bottom edges, so of two columns at 0 to 50 and 50
            // to 100, x = 50 belongs to the second.
            if (tool.window == window && (tool.flags & TTF_IDISHWND) == 0 && PtInRect(&tool.rect, point))
                return tool.text;
        }
    }
    return {};
}
