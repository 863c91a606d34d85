/*
 * Keeps two page buttons and a page and count display in step, and draws them inside a group.
 * Setup supplies the pictures and glyphs, and Show the page and count on which turning, hit tests
 * and drawing depend. Pick and StepByKeys only report a button and whether it was decided; they
 * change neither the page nor a button's state, which is left to the caller through Show, Hover
 * and Press.
 */
#include "Game/scrpart/ExclPageControls.h"

#include "Game/scrpart/ExclGroupDraw.h"
#include "Game/scrpart/ExclScreenInput.h"
#include "Game/tsubomiutility/TsuInput.h"

namespace {

constexpr UINT kSeparatorGlyph = 13;
constexpr long kNormal = 0;
constexpr long kHovered = 1;
constexpr long kPressed = 2;

}  // namespace

void CExclPageControls::Setup(CTexture* const parts, const RECT (&previous)[3], const RECT (&next)[3],
                              CTsuNumTexResouce* const numbers, const int alignment)
{
    const RECT* const tables[2] = {previous, next};
    for (int n = 0; n < 2; ++n) {
        buttons[n].SetTexture(parts);
        buttons[n].SetTable(tables[n], 3);
        buttons[n].SetSrcRect(tables[n][0]);
        buttons[n].state = kNormal;
    }
    for (CTsuNumberRender* const number : {&pageCount, &currentPage}) {
        number->resource = numbers;
        number->alignment = alignment;
    }
    ExclSetDigitGlyph(separator, numbers, kSeparatorGlyph);
}

void CExclPageControls::Show(const int shownPage, const int pages)
{
    page = shownPage;
    count = pages;
    currentPage.SetNumber(page);
    pageCount.SetNumber(count);
}

void CExclPageControls::Reset()
{
    for (CTsuButtonRender<long>& button : buttons)
        button.state = kNormal;
}

void CExclPageControls::Hover(const int n)
{
    // Resetting both first means that at most one button is left highlighted.
    Reset();
    buttons[n].state = kHovered;
}

void CExclPageControls::Press(const int n)
{
    Reset();
    buttons[n].state = kPressed;
}

bool CExclPageControls::ButtonUnderCursor(const int button)
{
    return HasPages() && buttons[button].HitTestCursor();
}

int CExclPageControls::StepByKeys(const DWORD keys, bool* const decided) const
{
    // Right wins when both keys are down. On page 3 of 3 it still returns the next button, but
    // with decided false, since 3 < 3 fails. With neither key, decided is not written, so the
    // caller must have set it beforehand.
    const int button = keys & TSU_ACTION_RIGHT ? EXCL_PAGE_NEXT : keys & TSU_ACTION_LEFT ? EXCL_PAGE_PREVIOUS : -1;
    if (button >= 0)
        *decided = CanTurn(button);
    return button;
}

int CExclPageControls::Pick(const bool nextFirst, bool* const decided)
{
    // The first hit ends the search, so the order matters only where both buttons lie under the
    // cursor.
    const int order[2] = {nextFirst ? EXCL_PAGE_NEXT : EXCL_PAGE_PREVIOUS,
                          nextFirst ? EXCL_PAGE_PREVIOUS : EXCL_PAGE_NEXT};
    for (const int button : order)
        if (ButtonUnderCursor(button)) {
            *decided = ExclLeftClicked() && CanTurn(button);
            return button;
        }
    return -1;
}

void CExclPageControls::Draw(const SquareRenderParam& group, const ExclPageLayout& at)
{
    if (!HasPages())
        return;
    ExclGroupDrawQuad(buttons[EXCL_PAGE_PREVIOUS], group, at.previous);
    ExclGroupDrawQuad(buttons[EXCL_PAGE_NEXT], group, at.next);
    ExclGroupDrawNumber(pageCount, group, at.pageCount);
    ExclGroupDrawQuad(separator, group, at.separator);
    ExclGroupDrawNumber(currentPage, group, at.currentPage);
}
