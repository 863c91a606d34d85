#pragma once
// The two page buttons and the "page / count" numbers a panel or window
// shows beside its pages when it has more than one.

#include "Game/tsubomiutility/TsuButtonRender.h"
#include "Game/tsubomiutility/TsuNumberRender.h"

class CTexture;
struct SquareRenderParam;

constexpr int EXCL_PAGE_PREVIOUS = 0;
constexpr int EXCL_PAGE_NEXT = 1;

// Offsets from the group's top-left corner.
struct ExclPageLayout {
    POINT previous;
    POINT next;
    POINT currentPage;
    POINT separator;
    POINT pageCount;
};

class CExclPageControls {
public:
    // Rows of the states normal, hovered, pressed for the previous and the next button.
    void Setup(CTexture* parts, const RECT (&previous)[3], const RECT (&next)[3], CTsuNumTexResouce* numbers,
               int alignment);
    void Show(int shownPage, int pages);
    void Reset();
    void Hover(int n);
    void Press(int n);
    bool CanTurn(int button) const { return button == EXCL_PAGE_NEXT ? page < count : page > 1; }
    bool HasPages() const { return count > 1; }
    // Only with more than one page.
    bool ButtonUnderCursor(int button);
    // Right the next button, left the previous one, decided when its page
    // exists; -1 for neither key.
    int StepByKeys(DWORD keys, bool* decided) const;
    // The button under the cursor, the next one tested first when asked,
    // decided by a left click when its page exists; -1 for none.
    int Pick(bool nextFirst, bool* decided);
    // Only with more than one page: the buttons, the separator and the numbers.
    void Draw(const SquareRenderParam& group, const ExclPageLayout& at);

    CTsuButtonRender<long> buttons[2];
    CTsuNumberRender pageCount;
    CTsuNumberRender currentPage;
    CTsuNumberDigitRender separator;
    int page = 1;
    int count = 0;
};
