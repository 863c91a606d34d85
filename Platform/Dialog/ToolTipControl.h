#pragma once
// "tooltips_class32": tools (a window, or a rectangle of one) with their texts.

#include <string>
#include <vector>

#include "Platform/Dialog/Control.h"

class ToolTipControl : public Control {
public:
    explicit ToolTipControl(HWND window);
    ~ToolTipControl() override;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tool {
        UINT flags;
        HWND window;
        UINT_PTR id;
        RECT rect;
        std::string text;
    };

    std::vector<Tool>::iterator FindTool(const TOOLINFOA& info);
    static void Describe(const Tool& tool, TOOLINFOA& info);

    std::vector<Tool> m_tools;
    int m_maxTipWidth = -1;

    friend std::string ToolTipTextFor(HWND window);
    friend std::string ToolTipTextAt(HWND window, POINT point);
};

// The text of the first tool of any tooltip window that covers this whole
// window (a tool of the window itself, or a TTF_IDISHWND tool naming it).
std::string ToolTipTextFor(HWND window);
// The text of the first rectangle tool of the window that holds the point
// (client coordinates), such as a column of a list view's header.
std::string ToolTipTextAt(HWND window, POINT point);
