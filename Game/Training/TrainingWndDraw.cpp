/*
 * Draws one frame of the training window from the state in CTWork_TrainingWnd, which it reads but
 * does not decide. TDrTrainingWnd passes a readiness test and DrawWindow to the shared window
 * runner. DrawWindow builds a Painter for the frame, batches the panel, rows, focused plate and
 * arrows from one texture, flushes them, and then lays out the numbers for the focused entry.
 * listMode selects the trainer or the trainee layout throughout, and in trainee mode an
 * illustration from a second texture may follow.
 */
#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/Training/TrainingWnd.h"
#include "Game/datachara/CharaWindowValues.h"
#include "Game/datachara/TableRecords.h"

namespace {

constexpr int kCharaPlates = 14;
constexpr int kElementCount = 40;

// Where a piece goes in the window, then its top left corner and size in the window texture.
// Pieces are drawn unscaled, so one size serves both.
struct Element {
    LONG x, y, sourceX, sourceY, width, height;
};
// By element number; 0, 1 and 35 are drawn by other rules or not at all.
constexpr Element kElements[kElementCount] = {
    {}, {}, {105, 76, 951, 527, 28, 167}, {564, 56, 698, 668, 164, 31}, {456, 158, 343, 707, 160, 27},
    {456, 185, 1, 710, 133, 26}, {435, 257, 154, 588, 184, 28}, {435, 299, 154, 618, 186, 28},
    {435, 340, 154, 648, 186, 28}, {435, 380, 154, 678, 187, 28}, {435, 420, 154, 708, 186, 28},
    {643, 423, 101, 673, 23, 23}, {643, 383, 76, 673, 23, 23}, {643, 342, 51, 673, 23, 23},
    {643, 301, 26, 673, 23, 23}, {643, 259, 1, 673, 23, 23}, {142, 447, 346, 527, 228, 27},
    {137, 366, 346, 561, 234, 3}, {430, 214, 346, 556, 286, 3}, {104, 63, 864, 527, 29, 196},
    {567, 56, 343, 588, 158, 31}, {570, 124, 343, 650, 50, 26}, {665, 129, 503, 588, 12, 17},
    {436, 181, 343, 678, 73, 27}, {615, 187, 503, 588, 12, 17}, {435, 219, 510, 613, 62, 27},
    {615, 224, 503, 588, 12, 17}, {436, 247, 510, 642, 62, 27}, {615, 250, 503, 588, 12, 17},
    {436, 273, 510, 671, 60, 27}, {615, 278, 503, 588, 12, 17}, {436, 299, 510, 700, 61, 27},
    {615, 305, 503, 588, 12, 17}, {569, 361, 418, 621, 90, 27}, {570, 421, 343, 621, 73, 27},
    {}, {142, 436, 634, 527, 228, 52}, {137, 366, 346, 561, 234, 3}, {430, 344, 346, 571, 286, 3},
    {430, 158, 346, 566, 286, 3}};
// These are indices into kElements, so inserting an entry in the middle of that table shifts the
// pieces both lists name.
constexpr int kTrainerElements[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
// Elements 22, 24, 26, 28, 30 and 32 share one 12 by 17 source piece, repeated between the current
// and next-level value columns.
constexpr int kTraineeElements[] = {19, 20, 21, 23, 25, 27, 29, 31, 22, 24, 26, 28, 30, 32, 33, 34, 36, 37, 38, 39};

// Lives for a single DrawWindow call and keeps a reference to the work. The blits go into
// work.sprites, so that batch must be reset and given the window texture before they are called.
class Painter {
public:
    // Opacity is clamped once for the frame: 300 becomes 255 and -5 becomes 0. Without the lower
    // bound, a negative value would turn huge in the cast to UINT in Blit.
    explicit Painter(CTWork_TrainingWnd& work) : m_work(work), m_alpha(std::clamp(work.opacity, 0, 255)) {}

    void Blit(const LONG x, const LONG y, const LONG sx, const LONG sy, const LONG w, const LONG h, const int alpha)
    {
        // The right and bottom edges are corner plus size: element 16 at 346, 527 with size 228 by
        // 27 gives 346, 527, 574, 554.
        const RECT source{sx, sy, sx + w, sy + h};
        m_work.sprites.AddSprite(x, y, &source, static_cast<UINT>(alpha));
    }
    void Blit(const Element& e) { Blit(e.x, e.y, e.sourceX, e.sourceY, e.width, e.height, m_alpha); }

    void Frame()
    {
        Blit(71, 2, 1, 1, 718, 512, m_alpha);
        // Only the x of this strip follows barOffset; the other pieces keep fixed places.
        Blit(m_work.barOffset, 530, 1, 527, 343, 59, m_alpha);
        if (m_work.listMode == 0)
            for (const int n : kTrainerElements)
                Blit(kElements[n]);
        else
            for (const int n : kTraineeElements)
                Blit(kElements[n]);
    }
    // Plates stand in a column 37 apart, with the greyed set 130 to the right. Character 3 greyed
    // is read from 851, 75. A number outside 1 to 14 has no plate and draws nothing.
    void Plate(const IBaseCharaInfo& character, const LONG x, const LONG y, const bool greyed)
    {
        const int k = GetCharaNumber(character);
        if (k >= 1 && k <= kCharaPlates)
            Blit(x, y, 721 + (greyed ? 130 : 0), 1 + 37 * (k - 1), 128, 35, m_alpha);
    }
    void Rows()
    {
        // Each row below rowsShown must map to an entry, because the result of EntryOfRow is used
        // as an index without a test for -1. Row 3 has button id 5, y 178 and its plate at 165,
        // 176.
        for (int row = 0; row < m_work.rowsShown; ++row) {
            const int id = TRAINING_FIRST_ROW + row;
            const TrainingButton& button = m_work.buttons[static_cast<size_t>(id)];
            const LONG x = 145;
            const LONG y = 88 + 30 * row;
            // The strip behind the row is added before the plate, which overlaps it. States other
            // than 1 and 2 get no strip.
            if (button.state == 1)
                Blit(x + 4, y + 1, 639, 639, 223, 27, m_alpha);
            else if (button.state == 2)
                Blit(x + 4, y + 1, 639, 610, 223, 27, m_alpha);
            const int entry = m_work.EntryOfRow(id);
            const IBaseCharaInfo* const character =
                m_work.listMode == 0 ? m_work.trainers[static_cast<size_t>(entry)].character
                                     : m_work.trainees[static_cast<size_t>(entry)].character;
            Plate(*character, x + 20, y - 2, button.greyed != 0);
        }
    }
    void Number(const LONG x, const LONG y, const int value, const int style)
    {
        CTsuNumberRender& numbers = m_work.numbers;
        if (!numbers.resource)
            return;
        numbers.alignment = 0;
        numbers.style = style;
        // Opacity goes into the top byte over white, so 128 gives 0x80FFFFFF. The cast comes
        // before the shift because 255 shifted by 24 does not fit a signed int.
        numbers.param.colour = static_cast<D3DCOLOR>(m_alpha) << 24 | 0xFFFFFF;
        numbers.SetNumber(value);
        numbers.param.x = x;
        numbers.param.y = y;
        numbers.ApplyColor();
        numbers.Layout();
    }
    // words[0] is the term, so god beast g + 1 is at words[g + 1]: the first row, y 261, shows
    // words[1].
    void TrainerDetail(const TrainerEntry& trainer)
    {
        Number(672, 163, static_cast<int>(trainer.recordNumber), 0);
        Number(672, 189, static_cast<int>(trainer.words[0]), 0);
        static constexpr LONG kRows[5] = {261, 302, 344, 383, 425};
        for (int g = 0; g < 5; ++g)
            Number(699, kRows[g], static_cast<int>(trainer.words[g + 1]), 0);
    }
    // The left column holds the character's present values and the right one the next-level values
    // from growth. Both arrays of four must keep the same stat order, since one index picks the
    // pair and its y.
    void TraineeDetail(const TraineeEntry& trainee)
    {
        const IBaseCharaInfo& c = *trainee.character;
        Number(655, 128, c.GetLevel(), 0);
        Number(707, 128, static_cast<int>(trainee.growth.value), 0);
        Number(601, 184, c.GetMaxHP(), 0);
        Number(707, 184, static_cast<int>(trainee.growth.maxHP), 0);
        const int stats[4] = {c.GetStat0(), c.GetStat1(), c.GetStat2(), c.GetStat3()};
        static constexpr LONG kRows[4] = {222, 249, 276, 303};
        for (int i = 0; i < 4; ++i) {
            Number(601, kRows[i], stats[i], 2);
            Number(707, kRows[i], static_cast<int>(trainee.growth.stats[i]), 2);
        }
        Number(707, 388, GetTrainingCost(c), 0);
        Number(707, 445, m_work.mana, 0);
    }
    // The plate goes with the sprites; the numbers are their own quads.
    const IBaseCharaInfo* FocusedCharacter() const
    {
        // focusedRow is a button id, not a list index, so it needs the same mapping as the rows,
        // which gives -1 when no entry is shown.
        const int entry = m_work.EntryOfRow(m_work.focusedRow);
        if (entry < 0)
            return nullptr;
        return m_work.listMode == 0 ? m_work.trainers[static_cast<size_t>(entry)].character
                                    : m_work.trainees[static_cast<size_t>(entry)].character;
    }
    void Arrows()
    {
        for (const int id : {TRAINING_ARROW_UP, TRAINING_ARROW_DOWN}) {
            const TrainingButton& button = m_work.buttons[static_cast<size_t>(id)];
            if (!button.item)
                continue;
            const bool can = id == TRAINING_ARROW_UP ? m_work.CanScrollUp() : m_work.CanScrollDown();
            // An arrow that cannot scroll falls back from state 2 to 1 and is drawn at half
            // opacity. The mask keeps the state within four frames, 24 apart: the up arrow uses
            // 527 to 599, and the down arrow's frames start right after at 623.
            const int state = !can && button.state == 2 ? 1 : button.state & 3;
            const int alpha = can ? m_alpha : m_alpha / 2;
            if (id == TRAINING_ARROW_UP)
                Blit(160, 374, 915, 527 + 24 * state, 34, 22, alpha);
            else
                Blit(194 - 2, 374 - 2, 915, 623 + 24 * state, 34, 22, alpha);
        }
    }

private:
    CTWork_TrainingWnd& m_work;
    const int m_alpha;
};

HRESULT DrawWindow(CTWork_TrainingWnd& work)
{
    Painter painter(work);
    work.sprites.Reset();
    if (const HRESULT hr = work.sprites.SetTexture(work.window); FAILED(hr))
        return hr;
    work.sprites.SetBlendFunc(GS_BLEND_NORMAL);
    painter.Frame();
    painter.Rows();
    const IBaseCharaInfo* const focused = painter.FocusedCharacter();
    if (focused)
        painter.Plate(*focused, 430, 120, false);
    painter.Arrows();
    // The batch is flushed before the numbers so that they come after the panel they sit on, and
    // before the texture is changed for the illustration.
    if (const HRESULT hr = work.sprites.Flush(&g_Graphics, nullptr); FAILED(hr))
        return hr;
    if (!focused)
        return S_OK;
    // A focused character was found from this same row, so the entry cannot be -1 here.
    const int entry = work.EntryOfRow(work.focusedRow);
    if (work.listMode == 0) {
        painter.TrainerDetail(work.trainers[static_cast<size_t>(entry)]);
        return S_OK;
    }
    painter.TraineeDetail(work.trainees[static_cast<size_t>(entry)]);
    // The trainer branch has already returned, so this applies to trainees only. A picture of -1
    // means none is chosen, even if a texture is present.
    if (!work.illustration || work.illustrationPicture < 0)
        return S_OK;
    work.sprites.Reset();
    if (const HRESULT hr = work.sprites.SetTexture(work.illustration); FAILED(hr))
        return hr;
    const RECT whole{0, 0, 128, 128};
    work.sprites.AddSprite(435, 360, &whole, static_cast<UINT>(std::clamp(work.opacity, 0, 255)));
    const HRESULT hr = work.sprites.Flush(&g_Graphics, nullptr);
    // Success codes other than S_OK are folded into S_OK.
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace

int* TDrTrainingWnd(int* const result, CTaskInfo* const task)
{
    // DrawWindow does not test work.window for null itself; that condition stands in this
    // predicate, together with a state of at least 8.
    return RunSLGWindowDraw<CTWork_TrainingWnd>(
        result, task, [](const CTWork_TrainingWnd& work) { return work.window && work.state >= 8; }, DrawWindow);
}
