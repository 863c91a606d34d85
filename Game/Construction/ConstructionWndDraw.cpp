/*
 * Draws the construction window from one texture: frame and mana, architect rows, building rows,
 * the details of the shown building, then the six command buttons. TDrConstructionWnd hands a
 * readiness test and DrawWindow to the shared runner; DrawWindow resets the sprite list, sets the
 * texture, lets Painter add the sprites and flushes them. Selection, button states, level and page
 * are only read here, so they must be settled before drawing. Positions are fixed pixels, and
 * sources are rectangles of that texture.
 */
#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/UserInterface/UIFItem.h"
#include "Game/Construction/ConstructionWnd.h"
#include "Game/datachara/CharaWindowValues.h"

namespace {

constexpr int kCharaPlates = 14;

// Turns width and height into the right and bottom edges a RECT holds: 2, 666, 232, 59 becomes 2,
// 666, 234, 725.
RECT Sized(const LONG left, const LONG top, const LONG width, const LONG height)
{
    return RECT{left, top, left + width, top + height};
}

constexpr GsNumberGlyphs kSmallDigits = MakeNumberGlyphs(800, 241, 0, 19, 9, 17, 8, 8, -1);
constexpr GsNumberGlyphs kLargeDigits = MakeNumberGlyphs(784, 241, 0, 23, 12, 21, 10, 10, -1);
constexpr DWORD kSigned = GS_NUMBER_ALIGN_RIGHT | GS_NUMBER_PLUS | GS_NUMBER_EXTRA;

struct ButtonLook {
    POINT at;
    LONG sources[4];  // by state: x, or y when the look's row is fixed
    // True makes fixed the left edge and sources the top edges, false the reverse: button 0 in
    // state 1 is cut from x 784, y 61, button 2 in state 0 from x 555, y 666.
    bool columnFixed;
    LONG fixed;
    SIZE size;
    POINT shift;
};
constexpr ButtonLook kButtonLooks[CONSTRUCTION_BUTTON_ARCHITECT] = {
    {{494, 475}, {31, 61, 91, 1}, true, 784, {86, 28}, {0, 0}},
    {{601, 475}, {151, 181, 211, 121}, true, 784, {111, 28}, {0, 0}},
    {{497, 154}, {555, 584, 613, 526}, false, 666, {27, 20}, {1, -2}},
    {{497, 169}, {555, 584, 612, 526}, false, 688, {27, 20}, {1, -2}},
    {{599, 441}, {51, 100, 149, 2}, false, 745, {47, 16}, {0, 0}},
    {{688, 441}, {50, 98, 146, 2}, false, 727, {46, 16}, {0, 0}},
};

class Painter {
public:
    // The opacity is clamped before it becomes unsigned, since a negative value would otherwise
    // turn into a huge alpha.
    Painter(CTWork_ConstructionWnd& work) : m_work(work), m_alpha(static_cast<UINT>(std::clamp(work.opacity, 0, 255)))
    {
    }

    void Blit(const LONG x, const LONG y, const RECT& source) { m_work.sprites.AddSprite(x, y, &source, m_alpha); }
    void Number(const LONG x, const LONG y, const LONGLONG value, const GsNumberGlyphs& digits, const DWORD flags)
    {
        CGsSprite::AddNumber(&m_work.sprites, x, y, 0xFFFFFF, m_alpha, digits.data(), flags, value);
    }

    void Frame()
    {
        Blit(0, 0, Sized(2, 2, 780, 542));
        Blit(m_work.barOffset, 530, Sized(2, 666, 232, 59));
        Number(173, 10, m_work.mana, kSmallDigits, GS_NUMBER_ALIGN_RIGHT);
    }
    void Architects()
    {
        for (UINT i = 0; i < m_work.architectCount; ++i) {
            const int id = CONSTRUCTION_BUTTON_ARCHITECT + static_cast<int>(i);
            const POINT at{80, 86 + 26 * static_cast<LONG>(i)};
            const int state = m_work.buttons[static_cast<size_t>(id)].state;
            // Selection outranks the button state. State 2 uses the same strip as a selected row
            // but starts 10 pixels further left; states 0 and 3 draw no strip.
            if (id == m_work.selectedArchitect)
                Blit(at.x - 10, at.y, Sized(241, 666, 283, 23));
            else if (state == 1 || state == 2)
                Blit(at.x - 20, at.y, Sized(241, state == 1 ? 691 : 666, 283, 23));
            // Plates lie seven to a row in steps of 101 by 32 pixels: number 9 is column 1, row 1,
            // at x 102, y 800. A number outside 1 to 14 leaves the row without a plate.
            const int k = GetCharaNumber(*m_work.architects[i].character);
            if (k >= 1 && k <= kCharaPlates)
                Blit(at.x, at.y - 3, Sized(1 + 101 * ((k - 1) % 7), 768 + 32 * ((k - 1) / 7), 99, 30));
        }
    }
    void Buildings()
    {
        const int type = m_work.Architect().type;
        for (UINT i = 0; i < m_work.buildingCount; ++i) {
            const int id = CONSTRUCTION_BUTTON_BUILDING + static_cast<int>(i);
            const POINT at{68, 262 + 21 * static_cast<LONG>(i)};
            const int state = m_work.buttons[static_cast<size_t>(id)].state;
            if (id == m_work.selectedBuilding)
                Blit(at.x - 10, at.y, Sized(241, 716, 313, 21));
            else if (state == 1 || state == 2)
                Blit(at.x - 10, at.y, Sized(241, state == 1 ? 739 : 716, 313, 21));
            const ConstructionBuilding& entry = m_work.buildings[i];
            const LONG n = static_cast<LONG>(entry.building->number);
            // Names fill columns of six: building 8 is column 1, row 1, at x 782, y 648.
            if (n >= 1 && n <= static_cast<LONG>(ARCHITECT_BUILDINGS))
                Blit(at.x, at.y, Sized(650 + 132 * ((n - 1) / 6), 625 + 23 * ((n - 1) % 6), 130, 21));
            Number(at.x + 174, at.y + 1, entry.architect->values[3], kLargeDigits, 0);
            // The entry's record is the one at the architect's highest level, while Details reads
            // the shown record, so the costs in the list and in the details can differ.
            Number(at.x + 226, at.y + 1, BuildingManaCost(*entry.building, type), kLargeDigits, 0);
            Number(at.x + 282, at.y + 1, BuildingProgressTarget(*entry.building, type), kLargeDigits, 0);
        }
    }
    void Details()
    {
        const CBuilding& shown = *m_work.shown;
        const int type = m_work.Architect().type;
        Blit(459, 90, Sized(822, 385, 128, 58));
        Blit(610, 101, Sized(822, 251, 128, 128));
        Blit(449, 369, Sized(2, 546, 293, 91));
        Number(578, 160, shown.firstValue, kLargeDigits, 0);
        Number(578, 185, BuildingManaCost(shown, type), kLargeDigits, 0);
        Number(578, 211, BuildingProgressTarget(shown, type), kLargeDigits, 0);
        static constexpr LONG kBonusRows[4] = {250, 278, 304, 330};
        for (int i = 0; i < 4; ++i)
            Number(553, kBonusRows[i], shown.bonusValues[i], kLargeDigits, kSigned);
        for (int i = 0; i < static_cast<int>(BUILDING_COLOUR_COUNT); ++i)
            Number(635, 250 + 20 * i, shown.colourValues[i], kLargeDigits, kSigned);
        Number(740, 250, shown.moveCostReduction, kLargeDigits, 0);
        Number(740, 272, shown.recoveryTimeReduction, kLargeDigits, 0);
        Number(740, 296, shown.thirdValue, kLargeDigits, 0);
        const int pages = BuildingExplanationPages(shown.number);
        // The page is counted from 0 but printed from 1, so the first of two pages reads 1 and 2
        // on either side of the small picture; a single page prints nothing.
        if (pages > 1) {
            Number(657, 439, m_work.page + 1, kLargeDigits, GS_NUMBER_ALIGN_RIGHT);
            Blit(657, 439, Sized(784, 540, 14, 21));
            Number(677, 439, pages, kLargeDigits, 0);
        }
    }
    void Buttons()
    {
        for (int id = 0; id < CONSTRUCTION_BUTTON_ARCHITECT; ++id) {
            const ConstructionButton& button = m_work.buttons[static_cast<size_t>(id)];
            if (!button.item || !button.item->IsVisible())
                continue;
            const ButtonLook& look = kButtonLooks[id];
            // The mask keeps the index within the four sources whatever the state holds.
            const LONG source = look.sources[button.state & 3];
            const RECT rect = look.columnFixed ? Sized(look.fixed, source, look.size.cx, look.size.cy)
                                               : Sized(source, look.fixed, look.size.cx, look.size.cy);
            Blit(look.at.x + look.shift.x, look.at.y + look.shift.y, rect);
        }
    }

private:
    CTWork_ConstructionWnd& m_work;
    const UINT m_alpha;
};

HRESULT DrawWindow(CTWork_ConstructionWnd& work)
{
    work.sprites.Reset();
    if (const HRESULT hr = work.sprites.SetTexture(work.window); FAILED(hr))
        return hr;
    work.sprites.SetBlendFunc(GS_BLEND_NORMAL);
    Painter painter(work);
    // The frame goes first because the later parts are laid over it.
    painter.Frame();
    painter.Architects();
    painter.Buildings();
    painter.Details();
    painter.Buttons();
    const HRESULT hr = work.sprites.Flush(&g_Graphics, nullptr);
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace

int* TDrConstructionWnd(int* const result, CTaskInfo* const task)
{
    // Painter dereferences shown without testing it, so this condition has to keep requiring it
    // along with the texture.
    return RunSLGWindowDraw<CTWork_ConstructionWnd>(
        result, task, [](const CTWork_ConstructionWnd& work) { return work.window && work.shown && work.state >= 7; },
        DrawWindow);
}
