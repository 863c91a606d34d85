/*
 * Draws the window from its work data, back to front: an optional dark fill, then each shown panel
 * with its shadow, frame, title, characters, skill rows and button glows, and last the tabs and
 * decision buttons. Sprites queue in one shared batch that is flushed when the texture or blend
 * changes, or before something that draws itself, so call order is stacking order. A flush also
 * forgets the texture, so a sheet must be selected again after a frame or a non-empty text. The
 * first failing HRESULT is passed up and ends the drawing.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/UserInterface/UIFItem.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/datachara/SkillInfo.h"

namespace {

constexpr GsNumberGlyphs kLargeDigits = MakeNumberGlyphs(2, 1, 0, 21, 15, 19, 14, 14, 0);
constexpr GsNumberGlyphs kSmallDigits = MakeNumberGlyphs(20, 1, 0, 19, 11, 17, 10, 10, 0);
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kPressedGlow = 0xFFB4B4;
constexpr COLORREF kSwapGlow = 0x962828;
// Length of one glow pulse; Effects takes blinkMs modulo this value.
constexpr LONG kBlinkMs = 800;
constexpr int kGodBeasts = 5;
constexpr int kSkillKinds = 5;
constexpr LONG kBarWidth = 134;
// Highest count CountBox prints in digits: a counter of 99 is printed, while 100 is replaced by a
// fixed picture.
constexpr int kCountCap = 99;
constexpr int kShadow = 0;
constexpr int kPanelFrame = 1;
constexpr int kSlotFrame = 2;
constexpr int kSingleFrame = 3;
constexpr int kCharacterGlow = 4;
constexpr int kSkillGlow = 5;
// Source rows of the status icons; the icon argument of StatusIcon is an index into this table, so
// new entries belong at the end.
constexpr LONG kStatusIconY[10] = {1, 23, 46, 68, 90, 111, 133, 155, 177, 199};
constexpr LONG kStatusColumns[4] = {261, 284, 307, 330};
// Indexed by a button look from 0 to 3, as is kButtonSourceY, so both tables depend on the numeric
// order of the PARTY_BUTTON looks.
constexpr LONG kTabSourceX[4] = {413, 446, 479, 380};
constexpr LONG kTabSourceY[PARTY_WND_UNITS] = {306, 340, 373, 407, 441, 475};
constexpr LONG kButtonSourceY[4] = {367, 397, 427, 337};

struct Rgb {
    COLORREF living;
    COLORREF fallen;
};
// Hit points 0, below 25 %, below 50 %, from 50 %.
constexpr Rgb kRatioColours[4] = {
    {0x3D34BC, 0x080447}, {0x4C77FF, 0x3D4FA1}, {0x7DD8F1, 0x356982}, {0xFFFFFF, 0x808080}};

bool Fallen(const IBaseCharaInfo& character)
{
    return character.GetHP() <= 0;
}

// Wraps the window's sprite batch for one draw. It remembers the texture and blend of the queued
// sprites, and a null texture means that nothing is selected and Flush has nothing to do.
class Painter {
public:
    // The opacity is clamped once and used for the whole draw: 300 draws as 255 and -5 as 0.
    explicit Painter(CTWork_PartyInfoWnd& work)
        : m_work(work), m_alpha(static_cast<UINT>(std::clamp(work.opacity, 0, 255)))
    {
    }

    HRESULT Use(CTexture* const texture, const UINT blend)
    {
        // Staying on the same sheet costs nothing, so callers select their sheet freely instead of
        // tracking what was used before.
        if (texture == m_texture && blend == m_blend)
            return S_OK;
        // Queued sprites belong to the old texture and must go out before it is replaced.
        if (const HRESULT hr = Flush(); FAILED(hr))
            return hr;
        m_texture = texture;
        m_blend = blend;
        if (const HRESULT hr = m_work.sprites.SetTexture(texture); FAILED(hr))
            return hr;
        return m_work.sprites.SetBlendFunc(blend);
    }
    HRESULT Flush()
    {
        if (!m_texture)
            return S_OK;
        // Cleared before drawing, so the next Use sets texture and blend again even for the same
        // sheet. Frames and texts draw by other means in between, and the old settings are not
        // relied on after them.
        m_texture = nullptr;
        const HRESULT hr = m_work.sprites.Flush(&g_Graphics, nullptr);
        return FAILED(hr) ? hr : S_OK;
    }
    HRESULT Picture(const int n) { return Use(m_work.pictures[n], GS_BLEND_NORMAL); }
    // Queues a cut-out of the selected sheet at its natural size, tinted with the colour. Use or
    // Picture must have succeeded since the last flush.
    void Blit(const LONG x, const LONG y, const LONG sx, const LONG sy, const LONG w, const LONG h,
              const COLORREF colour = kWhite)
    {
        // An empty cut-out is dropped, which lets TrainingBar pass a width of 0 for a bar without
        // progress.
        if (w <= 0 || h <= 0)
            return;
        const RECT source{sx, sy, sx + w, sy + h};
        m_work.sprites.AddSpriteEx(x, y, &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, colour, m_alpha);
    }
    void Blit(const LONG x, const LONG y, const RECT& source, const COLORREF colour)
    {
        Blit(x, y, source.left, source.top, source.right - source.left, source.bottom - source.top, colour);
    }
    void Number(const LONG x, const LONG y, const LONGLONG value, const GsNumberGlyphs& digits, const DWORD flags,
                const COLORREF colour = kWhite)
    {
        CGsSprite::AddNumber(&m_work.sprites, x, y, colour, m_alpha, digits.data(), flags, value);
    }
    // Draws one of the window's shared frames at once rather than through the batch, so queued
    // sprites are flushed first to stay beneath it. Position, scale, colour and alpha are set on
    // every call because the same frame object serves both panels and several buttons.
    HRESULT Frame(const int n, const LONG x, const LONG y, const LONG height, const COLORREF colour,
                  const UINT alpha, const float scaleX = 1.0f)
    {
        if (const HRESULT hr = Flush(); FAILED(hr))
            return hr;
        CPolyWindow& frame = m_work.frames[static_cast<size_t>(n)];
        frame.SetPosition(x, y);
        // A height of 0 keeps the size the frame already has; the shadow and the panel frame pass
        // a real height.
        if (height > 0)
            frame.SetSize(PARTY_WND_PANEL_WIDTH, height);
        frame.SetScale(scaleX, 1.0f);
        frame.SetColor(colour);
        frame.SetAlpha(static_cast<BYTE>(alpha));
        const HRESULT hr = frame.Draw(&g_Graphics, nullptr);
        return FAILED(hr) ? hr : S_OK;
    }
    // Draws a text field directly, after flushing the batch so that the row picture lies under the
    // letters. An empty field returns before the flush and leaves the selected sheet in place.
    HRESULT Text(const int field, const LONG x, const LONG y)
    {
        CTextField& text = m_work.fields[static_cast<size_t>(field)];
        if (text.GetChars().empty())
            return S_OK;
        if (const HRESULT hr = Flush(); FAILED(hr))
            return hr;
        // Glyphs are updated before the field is placed and drawn; each step runs only if the one
        // before it succeeded.
        HRESULT hr = text.UpdateGlyphs(false);
        if (SUCCEEDED(hr))
            hr = text.SetPosition(x, y);
        if (SUCCEEDED(hr))
            hr = text.Draw(m_alpha);
        return FAILED(hr) ? hr : S_OK;
    }
    UINT Alpha() const { return m_alpha; }

private:
    CTWork_PartyInfoWnd& m_work;
    const UINT m_alpha;
    CTexture* m_texture = nullptr;
    UINT m_blend = GS_BLEND_NORMAL;
};

void StatusIcon(Painter& painter, const LONG a, const LONG b, const int icon, const int column)
{
    painter.Blit(a + kStatusColumns[column], b + 5, 34, kStatusIconY[icon], 20, 20);
}

// Each icon has a fixed column, so an absent one leaves a gap instead of moving the others. The
// row type selects which conditions are tested: 0 and 1 have their own sets, and any other value,
// such as the 2 passed by Extra, uses the last.
void StatusIcons(Painter& painter, const CSkillInfo& skill, const int rowType, const LONG a, const LONG b)
{
    const DWORD flags = skill.flags;
    if (rowType == 0) {
        if (flags & SKILL_FLAG_PROTECT_ANY)
            StatusIcon(painter, a, b, 0, 0);
        if (flags & 0x8000)
            StatusIcon(painter, a, b, 1, 1);
    } else if (rowType == 1) {
        if (skill.stages > 0)
            StatusIcon(painter, a, b, 3, 0);
        if (flags & SKILL_FLAG_PROTECT_ANY)
            StatusIcon(painter, a, b, 4, 1);
        if (skill.limited)
            StatusIcon(painter, a, b, 5, 2);
    } else {
        if (flags & SKILL_FLAG_SETUP)
            StatusIcon(painter, a, b, 6, 0);
        if (skill.ability == 1)
            StatusIcon(painter, a, b, 7, 1);
        if (flags & 0x10)
            StatusIcon(painter, a, b, 8, 2);
        if (flags & 0x8)
            StatusIcon(painter, a, b, 9, 3);
    }
    if (flags & 0x4000)
        StatusIcon(painter, a, b, 2, 3);
}

// The values of a skill row or the extra row at y; the count in its ratio colour unless `white`.
void SkillValues(Painter& painter, const GodBeastSkillSlot& slot, const LONG a, const LONG y, const bool fallen,
                 const bool white)
{
    // The skill is dereferenced unchecked; SkillRow and Extra both test it before calling.
    const CSkillInfo& skill = *slot.skill;
    const COLORREF colour = fallen ? kGrey : kWhite;
    const DWORD right = GS_NUMBER_ALIGN_RIGHT;
    // Flag 0x1 turns on the extra number style for the first value, and 0x2 does the same for the
    // second.
    painter.Number(a + 89, y, skill.materialPower, kSmallDigits, right | ((skill.flags & 0x1) ? GS_NUMBER_EXTRA : 0),
                   colour);
    painter.Number(a + 150, y, skill.forcePower, kSmallDigits, right | ((skill.flags & 0x2) ? GS_NUMBER_EXTRA : 0),
                   colour);
    painter.Number(a + 209, y, skill.cost, kSmallDigits, right, colour);
    // Only the uses left change colour with the ratio; the maximum beside them keeps the plain row
    // colour.
    const COLORREF count = white ? kWhite : PartyInfoRatioColour(slot.uses, skill.maxUses, fallen);
    painter.Number(a + 261, y, slot.uses, kSmallDigits, right, count);
    painter.Number(a + 289, y, skill.maxUses, kSmallDigits, right, colour);
}

void SkillRow(Painter& painter, const GodBeastSkillSlot* const slot, const int rowType, const LONG a, const LONG b,
              const bool fallen)
{
    // A character may have no slot or no skill here; the row then shows only its text, which Row
    // draws afterwards.
    if (!slot || !slot->skill)
        return;
    const CSkillInfo& skill = *slot->skill;
    const COLORREF colour = fallen ? kGrey : kWhite;
    // Colours outside 1 to 5 have no background strip and are skipped. Strips are 47 apart in the
    // sheet, so colour 3 starts at 274 + 47 * 2 = 368.
    if (skill.colour >= 1 && skill.colour <= kSkillKinds)
        painter.Blit(a, b, 151, 274 + 47 * (skill.colour - 1), 360, 45, colour);
    painter.Blit(a + 319, b + 24, 56, 1 + 18 * GetSkillTargetIndex(skill.opponent.target), 34, 16, colour);
    SkillValues(painter, *slot, a, b + 23, fallen, false);
    StatusIcons(painter, skill, rowType, a, b);
}

// Draws one panel. The party and origin are looked up once at construction, so the object is meant
// for a single draw, as in DrawWindow.
class PanelPainter {
public:
    PanelPainter(CTWork_PartyInfoWnd& work, Painter& painter, const int panel)
        : m_work(work), m_painter(painter), m_panel(panel), m_party(work.Party(panel)), m_origin(work.Origin(panel))
    {
    }

    HRESULT Draw()
    {
        const LONG x = m_origin.x;
        const LONG y = m_origin.y;
        const LONG height = PartyInfoPanelHeight(m_work, m_panel);
        const UINT alpha = m_painter.Alpha();
        // The second panel's shadow is the first one's mirrored: it is placed at x + 375 with a
        // horizontal scale of -1.
        if (const HRESULT hr = m_painter.Frame(kShadow, m_panel == 0 ? x : x + 375, y, height, kWhite, alpha,
                                               m_panel == 0 ? 1.0f : -1.0f);
            FAILED(hr))
            return hr;
        if (const HRESULT hr = m_painter.Frame(kPanelFrame, x, y, height, kWhite, alpha); FAILED(hr))
            return hr;
        // The two frames above left no texture selected, and Title queues sprites without choosing
        // a sheet itself.
        if (const HRESULT hr = m_painter.Picture(0); FAILED(hr))
            return hr;
        Title();
        if (const HRESULT hr = m_party.singleMode ? Single() : ThreeSlots(); FAILED(hr))
            return hr;
        // Glows come after all panel contents because they are blended over the finished picture.
        if (const HRESULT hr = Effects(); FAILED(hr))
            return hr;
        if (!m_party.secondSide)
            return S_OK;
        // The contents and glows may have left another sheet or none selected, while CountBox
        // expects sheet 0.
        if (const HRESULT hr = m_painter.Picture(0); FAILED(hr))
            return hr;
        CountBox();
        return S_OK;
    }

private:
    void Title()
    {
        const LONG x = m_origin.x;
        const LONG y = m_origin.y;
        if (m_work.mode == PARTY_WND_MODE_PLAYER || m_work.mode == PARTY_WND_MODE_ENEMY) {
            m_painter.Blit(x + 144, y + 2, 1, 480, 87, 29);
            return;
        }
        // The second panel always shows the opposite side to the first. With firstIsPlayer at 0,
        // panel 0 takes the cut-out at 68 and panel 1 the one at 1.
        const bool player = m_panel == 0 ? m_work.firstIsPlayer != 0 : m_work.firstIsPlayer == 0;
        m_painter.Blit(x + 153, y + 2, player ? 1 : 68, 449, 65, 29);
    }
    // Layout with one character above three skill rows. The offsets equal those of the single-mode
    // button places in the input code, so a change to one must be made to the other or clicks and
    // glows miss the picture.
    HRESULT Single()
    {
        const LONG x = m_origin.x;
        const LONG y = m_origin.y;
        const IBaseCharaInfo* const character = m_party.single;
        const bool fallen = character && Fallen(*character);
        if (const HRESULT hr = m_painter.Frame(kSingleFrame, x + 5, y + 104, 0, fallen ? kGrey : kWhite,
                                               m_painter.Alpha());
            FAILED(hr))
            return hr;
        // Records of both panels share one array, PARTY_WND_ROLES per panel, so the second panel
        // starts at that offset.
        const int first = m_panel * PARTY_WND_ROLES;
        if (const HRESULT hr = Slot(first, x + 87, y + 109); FAILED(hr))
            return hr;
        for (int i = 0; i < PARTY_WND_ROLES; ++i)
            if (const HRESULT hr = Row(first + i, i, x + 9, y + 166 + 45 * i); FAILED(hr))
                return hr;
        return Extra(x + 7, y + 314);
    }
    // Layout with three blocks 110 apart, each a character with its skill row below. These offsets
    // too must match the button places used for input: the third character lies at 38 + 220 = 258.
    HRESULT ThreeSlots()
    {
        const LONG x = m_origin.x;
        const LONG y = m_origin.y;
        for (int i = 0; i < PARTY_WND_ROLES; ++i) {
            const int record = m_panel * PARTY_WND_ROLES + i;
            const IBaseCharaInfo* const character = m_work.slots[static_cast<size_t>(record)].character;
            const bool fallen = character && Fallen(*character);
            // One frame object serves all three blocks; its status picks the look for this block
            // and must be set before the frame is drawn.
            m_work.frames[kSlotFrame].SetStatus(static_cast<UINT>(i));
            if (const HRESULT hr = m_painter.Frame(kSlotFrame, x + 5, y + 33 + 110 * i, 0, fallen ? kGrey : kWhite,
                                                   m_painter.Alpha());
                FAILED(hr))
                return hr;
            if (const HRESULT hr = Slot(record, x + 87, y + 38 + 110 * i); FAILED(hr))
                return hr;
            if (const HRESULT hr = Row(record, i, x + 9, y + 95 + 110 * i); FAILED(hr))
                return hr;
        }
        return Extra(x + 7, y + 373);
    }
    // Draws a character's face, name, strip and numbers, or nothing for an empty slot. The pieces
    // are grouped by sheet to keep the number of flushes low, and this order also puts the strip
    // over the face and the digits over the strip.
    HRESULT Slot(const int record, const LONG a, const LONG b)
    {
        const PartyInfoSlot& slot = m_work.slots[static_cast<size_t>(record)];
        if (!slot.character)
            return S_OK;
        const IBaseCharaInfo& character = *slot.character;
        const bool fallen = Fallen(character);
        const COLORREF colour = fallen ? kGrey : kWhite;
        if (const HRESULT hr = m_painter.Use(m_work.names, GS_BLEND_NORMAL); FAILED(hr))
            return hr;
        m_painter.Blit(a + 3, b + 4, slot.face, colour);
        if (slot.named)
            m_painter.Blit(a + 88, b + 2, slot.name, colour);
        if (const HRESULT hr = m_painter.Picture(1); FAILED(hr))
            return hr;
        const int g = character.GetGodBeastNumber();
        // Only numbers 1 to 5 have a strip; each is 61 further down, so number 2 starts at 62.
        // Without a strip the training bar is left out as well.
        if (g >= 1 && g <= kGodBeasts) {
            m_painter.Blit(a, b, 230, 1 + 61 * (g - 1), 281, 59, colour);
            TrainingBar(character, g, a, b, colour);
        }
        m_painter.Blit(a + 177, b + 26, 321, 427, 6, 12, colour);
        if (m_work.mode != PARTY_WND_MODE_BATTLE)
            m_painter.Blit(a + 198, b + 39, 329, 427, 43, 15, colour);
        else
            BattleLabels(a, b, colour);
        // The digits are on the other sheet.
        if (const HRESULT hr = m_painter.Picture(0); FAILED(hr))
            return hr;
        const DWORD right = GS_NUMBER_ALIGN_RIGHT;
        m_painter.Number(a + 268, b + 2, character.GetLevel(), kLargeDigits, right, colour);
        // Current hit points carry the ratio colour; the maximum stays white or grey.
        m_painter.Number(a + 175, b + 23, character.GetHP(), kLargeDigits, right,
                         PartyInfoRatioColour(character.GetHP(), character.GetMaxHP(), fallen));
        m_painter.Number(a + 186, b + 23, character.GetMaxHP(), kSmallDigits, GS_NUMBER_ALIGN_LEFT, colour);
        if (m_work.mode != PARTY_WND_MODE_BATTLE)
            m_painter.Number(a + 263, b + 38, GetIPRate(character), kSmallDigits, right, colour);
        else
            BattleCounters(character, a, b, colour);
        return S_OK;
    }
    void TrainingBar(const IBaseCharaInfo& character, const int g, const LONG a, const LONG b, const COLORREF colour)
    {
        // A term of 0 means no bar, and returning here also keeps the division below from dividing
        // by zero.
        const int term = GetTrainingTerm(character);
        if (term == 0)
            return;
        m_painter.Blit(a + 85, b + 18, 237, 375 + 7 * (g - 1), 135, 5, colour);
        // Scales progress to the 134 pixels of the bar and clamps it, so progress beyond the term
        // cannot overrun the background. Progress 3 of 4 gives 134 * 3 / 4 = 100.
        const LONG width = std::clamp<LONG>(kBarWidth * GetTrainingProgress(character) / term, 0, kBarWidth);
        m_painter.Blit(a + 85, b + 19, 237, 370, width, 3, colour);
    }
    // Single mode needs a wider arrangement with three separate marks, because BattleCounters then
    // prints three counters instead of one. The two methods must agree on the columns.
    void BattleLabels(const LONG a, const LONG b, const COLORREF colour)
    {
        if (!m_party.singleMode) {
            m_painter.Blit(a + 196, b + 39, 215, 410, 46, 15, colour);
            return;
        }
        m_painter.Blit(a + 88, b + 39, 215, 410, 46, 15, colour);
        m_painter.Blit(a + 142, b + 39, 269, 410, 13, 14, colour);
        m_painter.Blit(a + 186, b + 39, 313, 410, 13, 14, colour);
        m_painter.Blit(a + 233, b + 39, 360, 410, 12, 14, colour);
    }
    void BattleCounters(const IBaseCharaInfo& character, const LONG a, const LONG b, const COLORREF colour)
    {
        const DWORD right = GS_NUMBER_ALIGN_RIGHT;
        if (!m_party.singleMode) {
            m_painter.Number(a + 263, b + 38, GetBattleCounter(character), kSmallDigits, right, colour);
            return;
        }
        constexpr LONG kColumns[PARTY_WND_ROLES] = {176, 220, 263};
        for (int i = 0; i < PARTY_WND_ROLES; ++i) {
            // The counters come from the panel's three records, not from the character being
            // drawn, and an empty record leaves its column blank.
            const IBaseCharaInfo* const shown =
                m_work.slots[static_cast<size_t>(m_panel * PARTY_WND_ROLES + i)].character;
            if (shown)
                m_painter.Number(a + kColumns[i], b + 38, GetBattleCounter(*shown), kSmallDigits, right, colour);
        }
    }
    // Draws skill row and text of one record. The record number doubles as the text field number,
    // and rowType is the position in the panel that selects the status icons.
    HRESULT Row(const int record, const int rowType, const LONG a, const LONG b)
    {
        const PartyInfoSlot& slot = m_work.slots[static_cast<size_t>(record)];
        if (!slot.character)
            return S_OK;
        if (const HRESULT hr = m_painter.Picture(0); FAILED(hr))
            return hr;
        const bool fallen = Fallen(*slot.character);
        SkillRow(m_painter, slot.skill, rowType, a, b, fallen);
        return m_painter.Text(record, a + 35, b + 5);
    }
    // Draws the row of the party's extra character, or nothing if there is none. Its picture
    // appears even without a selected skill; only the values and icons need one.
    HRESULT Extra(const LONG a, const LONG b)
    {
        const GodBeastSkillSlot* const slot = m_party.extra ? m_party.extra->GetSelectedSlot(2) : nullptr;
        if (!m_party.extra)
            return S_OK;
        if (const HRESULT hr = m_painter.Picture(1); FAILED(hr))
            return hr;
        m_painter.Blit(a, b, 1, 457, 362, 44);
        if (slot && slot->skill) {
            const CSkillInfo& skill = *slot->skill;
            if (skill.colour >= 1 && skill.colour <= kSkillKinds)
                m_painter.Blit(a + 22, b + 8, 114 + 11 * (skill.colour - 1), 323, 9, 9);
            if (const HRESULT hr = m_painter.Picture(0); FAILED(hr))
                return hr;
            m_painter.Blit(a + 317, b + 23, 56, 1 + 18 * GetSkillTargetIndex(skill.opponent.target), 34, 16);
            // This row is never greyed, and its use count stays white whatever the ratio.
            SkillValues(m_painter, *slot, a, b + 22, false, true);
            StatusIcons(m_painter, skill, 2, a, b);
        }
        // The extra texts follow those of all skill rows: with three roles per panel, fields 6 and
        // 7.
        return m_painter.Text(2 * PARTY_WND_ROLES + m_panel, a + 35, b + 5);
    }
    // Lays a glow frame over a button at the button's own position. Buttons that were not created
    // have no item and are skipped.
    HRESULT Glow(const int id, const int frame, const COLORREF colour, const UINT alpha, const UINT blend)
    {
        const GsUIF::CItem* const item = m_work.buttons[static_cast<size_t>(id)].item;
        if (!item)
            return S_OK;
        CPolyWindow& glow = m_work.frames[static_cast<size_t>(frame)];
        // Greyed and highlighted buttons share the same frames with different blends, so the blend
        // is set before every draw.
        if (const HRESULT hr = glow.SetBlendMode(blend); FAILED(hr))
            return hr;
        return m_painter.Frame(frame, item->X(), item->Y(), 0, colour, alpha);
    }
    HRESULT Effects()
    {
        const int base = m_panel == 0 ? PARTY_WND_FIRST_PANEL : PARTY_WND_SECOND_PANEL;
        const double t = static_cast<double>(m_work.blinkMs % kBlinkMs);
        // The sine runs from 0 up to 1 and back within 800 ms, so the pulse is 40 at the start, 0
        // at 400 ms and near 40 again at the end. Resetting blinkMs to 0 therefore starts a new
        // highlight at its brightest.
        const double pulse = (1.0 - std::sin(t * std::numbers::pi / kBlinkMs)) * 40.0;
        for (int index = 0; index < 7; ++index) {
            const int id = base + index;
            const int look = m_work.buttons[static_cast<size_t>(id)].look;
            const int frame = IsPartyInfoSkillButton(m_party, index) ? kSkillGlow : kCharacterGlow;
            HRESULT hr = S_OK;
            // Greying multiplies with black at half the window's opacity, so it fades together
            // with the window; the highlights below use a pulse independent of opacity.
            if (look == PARTY_BUTTON_GREYED)
                hr = Glow(id, frame, 0x000000, m_painter.Alpha() / 2, GS_BLEND_MULTI);
            else if (look == PARTY_BUTTON_FOCUSED || look == PARTY_BUTTON_PRESSED)
                hr = Glow(id, frame, look == PARTY_BUTTON_FOCUSED ? kWhite : kPressedGlow,
                          static_cast<UINT>((look == PARTY_BUTTON_FOCUSED ? 0 : 20) + pulse), GS_BLEND_ADD);
            if (FAILED(hr))
                return hr;
        }
        // Marks the character picked for a swap. Character buttons have even indices in the
        // three-slot layout, so slot 1 is index 2.
        if (m_panel == 0 && m_work.selectedSlot >= 0)
            return Glow(PARTY_WND_FIRST_PANEL + 2 * m_work.selectedSlot, kCharacterGlow, kSwapGlow, 255,
                        GS_BLEND_ADD);
        return S_OK;
    }
    void CountBox()
    {
        const LONG x = m_origin.x;
        const LONG y = m_origin.y;
        const int counter = m_party.counter;
        const DWORD right = GS_NUMBER_ALIGN_RIGHT;
        const bool passive = m_work.mode == PARTY_WND_MODE_PLAYER || m_work.mode == PARTY_WND_MODE_ENEMY;
        // The box sits higher in the two modes without decision buttons in their title branch,
        // matching the shorter use of the panel.
        const LONG boxY = y + (passive ? 365 : 427);
        m_painter.Blit(x + 267, boxY, 1, 425, 96, 22);
        // Without a turn count only the counter is shown; otherwise the turn count, a separator
        // and the counter share the box.
        if (passive || m_work.turnCount == 0) {
            if (counter > kCountCap)
                m_painter.Blit(x + 267 + 50, boxY + 4, 99, 434, 29, 13);
            else
                m_painter.Number(x + 343, boxY + 2, counter, kSmallDigits, right);
            return;
        }
        m_painter.Blit(x + 267 + 60, boxY + 2, 20, 248, 11, 17);
        // The turn count is capped in digits, so 120 prints as 99, whereas a counter above the cap
        // becomes a picture.
        m_painter.Number(x + 328, boxY + 2, std::min(m_work.turnCount, kCountCap), kSmallDigits, right);
        if (counter > kCountCap)
            m_painter.Blit(x + 267 + 67, boxY + 4, 99, 434, 29, 13);
        else
            m_painter.Number(x + 358, boxY + 2, counter, kSmallDigits, right);
    }

    CTWork_PartyInfoWnd& m_work;
    Painter& m_painter;
    const int m_panel;
    const SPartyInfoParty& m_party;
    const POINT m_origin;
};

// Expects sheet 1 to be selected. It covers the ids below the first panel; whatever is neither
// decide nor cancel is taken as a tab.
void TabsAndButtons(CTWork_PartyInfoWnd& work, Painter& painter)
{
    for (int id = 0; id < PARTY_WND_FIRST_PANEL; ++id) {
        const PartyInfoButton& button = work.buttons[static_cast<size_t>(id)];
        if (!button.item)
            continue;
        const POINT at{button.item->X(), button.item->Y()};
        // Keeps the look within the four-entry source tables.
        const int look = std::clamp(button.look, 0, 3);
        if (id == PARTY_WND_DECIDE)
            painter.Blit(at.x, at.y, 1, kButtonSourceY[look], 86, 28);
        else if (id == PARTY_WND_CANCEL)
            painter.Blit(at.x, at.y, 89, kButtonSourceY[look], 111, 28);
        else if (work.ShowsTabs()) {
            const int unit = id - PARTY_WND_FIRST_TAB;
            // The current unit's tab is always drawn pressed, even while it is greyed or focused.
            const int tabLook = unit == work.current ? PARTY_BUTTON_PRESSED : look;
            painter.Blit(at.x, at.y, kTabSourceX[tabLook], kTabSourceY[unit], 31, 32);
        }
    }
}

HRESULT DrawWindow(CTWork_PartyInfoWnd& work)
{
    Painter painter(work);
    work.sprites.Reset();
    // These two modes darken what lies behind the window with black at a quarter of its opacity,
    // 63 at full opacity. It must come before the panels, which it would otherwise cover.
    if (work.mode == PARTY_WND_MODE_CHOOSE || work.mode == PARTY_WND_MODE_BATTLE)
        if (const HRESULT hr = GsFillRect(&g_Graphics, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, 0x000000,
                                          painter.Alpha() / 4, GS_BLEND_NORMAL);
            FAILED(hr))
            return hr;
    for (int panel = 0; panel < 2; ++panel) {
        if (!(work.display & (panel == 0 ? PARTY_WND_SHOW_FIRST : PARTY_WND_SHOW_SECOND)))
            continue;
        if (const HRESULT hr = PanelPainter(work, painter, panel).Draw(); FAILED(hr))
            return hr;
    }
    if (const HRESULT hr = painter.Picture(1); FAILED(hr))
        return hr;
    TabsAndButtons(work, painter);
    return painter.Flush();
}

}  // namespace

// Integer percent picks the row: 49 of 200 gives 24 and the lowest living row, 50 of 200 gives 25
// and the next. A positive value with a maximum of 0 or less stays in row 1, and a value above the
// maximum gets the top row.
COLORREF PartyInfoRatioColour(const int current, const int maximum, const bool fallen)
{
    int row = 1;
    if (current <= 0) {
        row = 0;
    } else if (maximum > 0) {
        // Multiplying in 64 bits keeps large values from overflowing.
        const LONGLONG r = 100LL * current / maximum;
        row = r < 25 ? 1 : r < 50 ? 2 : 3;
    }
    return fallen ? kRatioColours[row].fallen : kRatioColours[row].living;
}

int* TDrPartyInfoWnd(int* const result, CTaskInfo* const task)
{
    return RunSLGWindowDraw<CTWork_PartyInfoWnd>(
        result, task,
        [](const CTWork_PartyInfoWnd& work) {
            // All three textures must exist, because Painter takes a null texture for no selection
            // and would not flush its sprites.
            return work.pictures[0] && work.pictures[1] && work.names && !work.surrendered && work.state >= 5;
        },
        DrawWindow);
}
