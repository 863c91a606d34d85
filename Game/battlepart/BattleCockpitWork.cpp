/*
 * Keeps the display state of the battle cockpit and carries out the commands that change it. Init
 * points the rows at the slot records, loads the name pictures into the shared texture and then
 * sets up the lamps and panels. Update polls the records and moves the shown hit points, blinks,
 * lamps and panels forward, while the commands mark rows, start panels or queue popups. The slot
 * records are referenced, not copied, so they must stay alive until SetCharacters replaces them or
 * the work is cleared. BeginPass and EndPass bracket the quads gathered in the one sprite batch.
 */
#include "Game/battlepart/BattleCockpitWork.h"

#include <algorithm>
#include <cstdio>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/battlepart/BattleCockpit.h"
#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/SkillInfo.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr DWORD kFastForwardRate = 8;
// The shown value reaches a new one in 1.2 s.
constexpr float kRatePerDifference = 0.8333333f;
constexpr UINT kGlyphPageSize = 128;
constexpr UINT kGlyphPages = 2;
constexpr DWORD kSkillFlagBanish = 0x10;
constexpr POINT kTimingBase[COCKPIT_SIDES] = {{0, 80}, {800, 80}};
// The skill panels of side 1 are anchored at x = 800 and lay their text out to the left of it.
constexpr POINT kSkillBase[COCKPIT_SIDES] = {{0, 448}, {800, 448}};
constexpr POINT kRzSkillBase[COCKPIT_SIDES] = {{0, 408}, {800, 408}};

// Status bits shown over the opponents, in the order they pop up.
constexpr std::pair<DWORD, UINT> kStatusPictures[] = {{0x10, 1}, {0x40, 14}, {0x08, 4}, {0x80, 8}, {0x20, 3}};
// The change pictures come in pairs, rise first: combat value i uses 21 + 2 * i for a rise and the
// next number for a fall, so value 1 falling gives 24.
constexpr UINT kCombatPictures = 21;
constexpr UINT kColourPictures = 29;
constexpr UINT kPoolIPUp = 19;
constexpr UINT kManaUp = 17;

// The picture of a change: `up` for a rise, the one after it for a fall; nothing for 0.
void AddChange(const int value, const UINT up, UINT* const pictures, UINT* const count, const UINT room)
{
    // A picture that no longer fits is dropped silently, so a full array never fails the caller.
    if (value != 0 && *count < room)
        pictures[(*count)++] = value > 0 ? up : up + 1;
}

BattleCockpitFlushHook& FlushHook()
{
    // One hook serves every cockpit work. The local static is constructed on first use, so it does
    // not depend on the order in which other statics are initialised.
    static BattleCockpitFlushHook hook;
    return hook;
}

}  // namespace

COLORREF CockpitHitPointColour(const int value, const int maximum)
{
    // A maximum of 0 would divide by zero below, so it takes the colour of an empty gauge.
    if (maximum == 0)
        return RGB(0, 0, 255);
    const float r = static_cast<float>(value) / static_cast<float>(maximum);
    // The clamp catches negative hit points, which would otherwise give a negative green. For 125
    // of 1000 the green is 1020 * 0.125, cut to 127.
    if (r < 0.25f)
        return RGB(0, static_cast<BYTE>(std::clamp(255.0f * 4.0f * r, 0.0f, 255.0f)), 255);
    // Here r lies in 0.25 up to 0.5, so the red needs no clamp: 375 of 1000 gives RGB(127, 255,
    // 255).
    if (r < 0.5f)
        return RGB(static_cast<BYTE>(255.0f * 4.0f * (r - 0.25f)), 255, 255);
    return RGB(255, 255, 255);
}

// Collects in a fixed order: status bits, combat values, colours, pool, mana. For opponents with
// bits 0x18, no skill and a mana change of -5 the result is 1, 4, 18. Status bits are ignored for
// allies, while the mana change counts even without a skill.
UINT CockpitStatusPictures(const bool opponents, const CSkillInfo* const skill, const DWORD statusBits,
                           const int manaChange, UINT* const pictures, const UINT room)
{
    UINT count = 0;
    if (opponents)
        for (const auto& [bit, picture] : kStatusPictures)
            if ((statusBits & bit) && count < room)
                pictures[count++] = picture;
    if (skill) {
        const SkillEffectGroup& block = opponents ? skill->opponent : skill->ally;
        for (UINT i = 0; i < SKILL_COMBAT_VALUE_COUNT; ++i)
            AddChange(block.combat[i], kCombatPictures + 2 * i, pictures, &count, room);
        for (UINT i = 0; i < SKILL_COLOUR_COUNT; ++i)
            AddChange(block.colours[i], kColourPictures + 2 * i, pictures, &count, room);
        AddChange(block.poolIP, kPoolIPUp, pictures, &count, room);
    }
    AddChange(manaChange, kManaUp, pictures, &count, room);
    return count;
}

void SetBattleCockpitFlushHook(BattleCockpitFlushHook hook)
{
    FlushHook() = std::move(hook);
}

CTWork_BattleCockpit::~CTWork_BattleCockpit()
{
    Clear();
}

// Serves both the destructor and a repeated Init. Flags and the hidden state are left alone, since
// Init sets them itself.
void CTWork_BattleCockpit::Clear()
{
    for (CockpitSide& side : m_sides)
        side = CockpitSide{};
    std::fill(std::begin(m_combat), std::end(m_combat), 0);
    std::fill(std::begin(m_colours), std::end(m_colours), 0);
    m_sprite.Clear();
    m_names.Release();
    m_hitPoints.Clear();
    m_effects.Clear();
    m_roles.Clear(false);
    // The panels' text fields are registered with the glyph pages, so they are released before the
    // pages are.
    for (UINT side = 0; side < COCKPIT_SIDES; ++side) {
        m_timing[side].Reset();
        m_skill[side].Reset();
        m_rzSkill[side].Reset();
    }
    m_pages.Release();
    // The texture pointer is only dropped; releasing the texture is left to whoever passed it in.
    m_texture = nullptr;
}

// The order matters: the rows must be filled and the name index loaded before LoadNamePictures
// walks them, and the glyph pages must exist before InitParts adds text fields to them. A failure
// leaves the work partly set up, which the next Init or the destructor clears.
HRESULT CTWork_BattleCockpit::Init(CTaskInfo* const task, const CBattleCockpitParam* const param)
{
    if (!task || !param || !param->texture)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    Clear();
    for (UINT side = 0; side < COCKPIT_SIDES; ++side)
        FillSide(side, param->slots[side]);
    std::copy(std::begin(param->combat), std::end(param->combat), m_combat);
    std::copy(std::begin(param->colours), std::end(param->colours), m_colours);
    m_texture = param->texture;
    m_flags = param->flags;
    m_hidden = false;

    CPartialFile file;
    // This opening only reads the index of names; LoadNamePicture opens the content again for each
    // picture it loads.
    HRESULT hr = OpenArchiveContent(&file, COCKPIT_ARCHIVE, COCKPIT_NAME_PICTURES, nullptr);
    if (SUCCEEDED(hr))
        hr = m_names.Load(file.GetHandle(), COCKPIT_NAME_PICTURES, nullptr, 0);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", COCKPIT_NAME_PICTURES);
    if (hr = m_sprite.Create(CGsSprite::kMaxQuads); SUCCEEDED(hr)) {
        const UINT sizes[kGlyphPages] = {kGlyphPageSize, kGlyphPageSize};
        hr = m_pages.Create(&g_Graphics, kGlyphPages, sizes);
    }
    if (SUCCEEDED(hr))
        hr = LoadNamePictures();
    if (SUCCEEDED(hr))
        hr = InitParts();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_BattleCockpit::InitParts()
{
    for (UINT side = 0; side < COCKPIT_SIDES; ++side) {
        HRESULT hr = m_timing[side].Init(side, kTimingBase[side]);
        if (SUCCEEDED(hr))
            hr = m_skill[side].Init(side, &g_Graphics, &m_pages, m_texture, kSkillBase[side]);
        if (SUCCEEDED(hr))
            hr = m_rzSkill[side].Init(side, &g_Graphics, &m_pages, m_texture, kRzSkillBase[side]);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    HRESULT hr = m_hitPoints.Init(kCockpitPopupDigits.data(), kCockpitPopupNegativeDigits.data());
    if (SUCCEEDED(hr))
        hr = m_effects.Init(kCockpitEffectPictures.data());
    // Role lamps and effect popups draw from the same picture table.
    if (SUCCEEDED(hr))
        hr = m_roles.Init(kCockpitEffectPictures.data());
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Replaces the side as a whole, so selection, blinks and any hit-point movement in progress are
// lost.
void CTWork_BattleCockpit::FillSide(const UINT side, const CockpitSlotRecord* const* const slots)
{
    CockpitSide& block = m_sides[side];
    block = CockpitSide{};
    // The fourth pointer is only tested for null and never read as a record.
    block.single = slots[3] != nullptr;
    for (UINT slot = 0; slot < COCKPIT_SLOTS; ++slot) {
        const CockpitSlotRecord* const record = slots[slot];
        // A record without a character counts as an empty slot. LoadNamePicture relies on this
        // when it dereferences the character.
        if (!record || !record->character)
            continue;
        CockpitSlotState& row = block.slots[slot];
        row.record = record;
        row.target = record->hp;
        // Shown and target start equal, so a new character's hit points do not count up from 0.
        row.shown = static_cast<float>(record->hp);
        row.down = record->hp <= 0;
    }
}

// Packs the pictures found for both sides into one column without gaps, so a row's place depends
// on the rows before it.
HRESULT CTWork_BattleCockpit::LoadNamePictures()
{
    if (!m_texture || !m_texture->GetSourceTexture())
        return ReportError(SRC_LOC, E_FAIL);
    UINT placed = 0;
    for (CockpitSide& side : m_sides) {
        for (CockpitSlotState& row : side.slots) {
            if (!row.record)
                continue;
            bool found = false;
            if (const HRESULT hr = LoadNamePicture(row, placed, &found); FAILED(hr))
                return hr;
            placed += found ? 1 : 0;
        }
    }
    // Called once after the last picture, since the loads above write only to the source texture.
    const HRESULT hr = m_texture->Update(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_BattleCockpit::LoadNamePicture(CockpitSlotState& row, const UINT placed, bool* const found)
{
    const IBaseCharaInfo& character = *row.record->character;
    char name[MAX_PATH] = {};
    std::snprintf(name, sizeof name, "bn%s.png", character.GetSubName());
    // Cleared first, so a missing picture or a failed load leaves an empty rectangle instead of
    // the previous character's.
    row.name = RECT{};
    const int index = m_names.FindIndex(name, false);
    // A missing name picture is shown as a debug message but is no error: found stays false, and
    // the next picture takes this place.
    if (index < 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, nullptr, "%s の名前画像 %s がありません。",
                        character.GetName(), name);
        return S_OK;
    }
    // The third picture placed (placed = 2) gets top 1 + 25 * 2 = 51 and bottom 75, which leaves
    // one free pixel row before the next at 76.
    const LONG top = 1 + COCKPIT_NAME_STEP * static_cast<LONG>(placed);
    CPartialFile file;
    HRESULT hr = OpenArchiveContent(&file, COCKPIT_ARCHIVE, COCKPIT_NAME_PICTURES, nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTexture(m_texture->GetSourceTexture(), nullptr, file.GetHandle(),
                                     static_cast<UINT>(index), false, COCKPIT_NAME_LEFT, top, D3DFMT_UNKNOWN,
                                     COCKPIT_NAME_PICTURES, nullptr, 0);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s : %s の読み込みに失敗", COCKPIT_NAME_PICTURES,
                             name);
    row.name = RECT{COCKPIT_NAME_LEFT, top, COCKPIT_NAME_RIGHT, top + COCKPIT_NAME_HEIGHT};
    *found = true;
    return S_OK;
}

// Moves the shown value towards the record's hit points. The down mark is not touched here; it
// changes only through FillSide and SetDown.
void CTWork_BattleCockpit::UpdateRow(CockpitSlotState& row, const DWORD dt) const
{
    if (row.record->hp != row.target) {
        row.target = row.record->hp;
        row.delay = 0.0f;
        // The rate is taken from the value shown now, so a second hit during the movement
        // continues from there without a jump. A fall from 100 to 40 gives 60 * 0.8333 = 50 per
        // second, which passes 70 after 600 ms and arrives after 1200 ms.
        row.rate = (row.shown - static_cast<float>(row.target)) * kRatePerDifference;
    }
    row.delay -= static_cast<float>(dt);
    if (row.delay > 0.0f)
        return;
    row.delay = 0.0f;
    row.shown -= row.rate * static_cast<float>(dt) * 0.001f;
    const float target = static_cast<float>(row.target);
    // The rate keeps its value after arrival, so this clamp also holds the number at its target in
    // later updates. The sign of the rate tells which side counts as overshooting.
    if (row.rate > 0.0f ? row.shown < target : row.shown > target)
        row.shown = target;
}

void CTWork_BattleCockpit::Update(DWORD dt)
{
    // Scaling dt once at the top speeds up everything below alike: a 16 ms step counts as 128 ms.
    if (IsFastForwardHeld())
        dt *= kFastForwardRate;
    for (CockpitSide& side : m_sides)
        for (CockpitSlotState& row : side.slots)
            if (row.record)
                UpdateRow(row, dt);
    for (CockpitSide& side : m_sides) {
        for (CockpitSlotState& row : side.slots) {
            CockpitBlink& blink = row.blink;
            if (blink.duration == 0)
                continue;
            blink.elapsed += dt;
            blink.phase += dt;
            if (blink.elapsed >= blink.duration) {
                blink.duration = 0;
                blink.elapsed = 0;
            } else if (blink.phase >= blink.period) {
                // At most one toggle per update, and the excess time is dropped: with 16 ms steps
                // and a period of 30 ms the row toggles every 32 ms.
                blink.on = !blink.on;
                blink.phase = 0;
            }
        }
    }
    for (CBattleCockpitTimingLamp& lamp : m_timing)
        lamp.Update(dt);
    for (UINT side = 0; side < COCKPIT_SIDES; ++side) {
        m_skill[side].Update(dt);
        m_rzSkill[side].Update(dt);
    }
    m_hitPoints.Update(dt);
    m_effects.Update(dt);
    m_roles.Update(dt);
}

void CTWork_BattleCockpit::BeginPass()
{
    m_sprite.SetTexture(m_texture);
    m_sprite.SetBlendFunc(GS_BLEND_NORMAL);
}

HRESULT CTWork_BattleCockpit::EndPass()
{
    // An empty std::function tests false, so without a hook the batch goes straight to the flush.
    if (const BattleCockpitFlushHook& hook = FlushHook())
        hook(m_sprite);
    const HRESULT hr = m_sprite.Flush(&g_Graphics, nullptr);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// ---- commands ----

CockpitSlotState* CTWork_BattleCockpit::CommandRow(const UINT side, const int slot, const SourceLocation& where)
{
    if (side >= COCKPIT_SIDES) {
        ReportMessage(where, REPORT_ERROR, "error : side=%u", side);
        return nullptr;
    }
    CockpitSide& block = m_sides[side];
    // In single mode the slot number is ignored, even one out of range. Commands that give -1 a
    // meaning must therefore handle it before calling, or it would reach row 0.
    if (block.single)
        return &block.slots[0];
    if (slot < 0 || slot >= static_cast<int>(COCKPIT_SLOTS)) {
        ReportMessage(where, REPORT_ERROR, "error : slot=%d", slot);
        return nullptr;
    }
    return &block.slots[slot];
}

HRESULT CTWork_BattleCockpit::SelectSlot(const UINT side, const int slot)
{
    // -1 clears the selection on both sides, whatever side is given. Selecting a row leaves other
    // rows selected, so a caller moving the selection has to clear it first.
    if (slot == -1) {
        for (CockpitSide& block : m_sides)
            for (CockpitSlotState& row : block.slots)
                row.selected = false;
        return S_OK;
    }
    CockpitSlotState* const row = CommandRow(side, slot, SRC_LOC);
    // CommandRow has already reported the error with this caller's location, so it is only passed
    // on.
    if (!row)
        return E_INVALIDARG;
    row->selected = true;
    return S_OK;
}

HRESULT CTWork_BattleCockpit::BlinkSlot(const UINT side, const int slot)
{
    // Blinking no slot changes nothing, and a blink already running goes on; only the side is
    // still checked.
    if (slot == -1)
        return side < COCKPIT_SIDES ? S_OK : ReportError(SRC_LOC, E_INVALIDARG);
    CockpitSlotState* const row = CommandRow(side, slot, SRC_LOC);
    if (!row)
        return E_INVALIDARG;
    // Restarts a running blink from the beginning, with the lit phase first.
    row->blink = CockpitBlink{kBlinkMs, 0, kBlinkPeriodMs, 0, true};
    return S_OK;
}

HRESULT CTWork_BattleCockpit::SetDown(const UINT side, const int slot, const bool down)
{
    if (slot == -1)
        return side < COCKPIT_SIDES ? S_OK : ReportError(SRC_LOC, E_INVALIDARG);
    CockpitSlotState* const row = CommandRow(side, slot, SRC_LOC);
    if (!row)
        return E_INVALIDARG;
    row->down = down;
    return S_OK;
}

HRESULT CTWork_BattleCockpit::ShowTiming(const UINT side, const int index)
{
    if (side >= COCKPIT_SIDES)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (index == -1) {
        m_timing[side].Hide(true);
        return S_OK;
    }
    return m_timing[side].Show(index);
}

// A text shows on the panel, none fades it out.
HRESULT CTWork_BattleCockpit::ShowPanel(CBattleCockpitSkillPanel& panel, const LPCSTR text, const UINT kind)
{
    if (!text) {
        panel.Hide(true);
        return S_OK;
    }
    return panel.SetText(text, kind);
}

HRESULT CTWork_BattleCockpit::ShowSkill(const UINT side, const LPCSTR text, const UINT kind)
{
    return side < COCKPIT_SIDES ? ShowPanel(m_skill[side], text, kind) : ReportError(SRC_LOC, E_INVALIDARG);
}

HRESULT CTWork_BattleCockpit::ShowRzSkill(const UINT side, const LPCSTR text, const UINT kind)
{
    return side < COCKPIT_SIDES ? ShowPanel(m_rzSkill[side], text, kind) : ReportError(SRC_LOC, E_INVALIDARG);
}

// A null side keeps its characters, but the name pictures of both sides are loaded again, because
// side 1 is packed after side 0. If side 0 drops from three pictures to two, the first of side 1
// moves from top 76 to 51.
HRESULT CTWork_BattleCockpit::SetCharacters(const CockpitSlotRecord* const* const side0,
                                            const CockpitSlotRecord* const* const side1)
{
    if (side0)
        FillSide(0, side0);
    if (side1)
        FillSide(1, side1);
    return LoadNamePictures();
}

// Null leaves the respective values unchanged; otherwise combat must hold 4 numbers and colours 5.
void CTWork_BattleCockpit::SetFieldValues(const int* const combat, const int* const colours)
{
    if (combat)
        std::copy(combat, combat + 4, m_combat);
    if (colours)
        std::copy(colours, colours + 5, m_colours);
}

// Queues up to three numbers, in the order second, third, value. Each one added is timed 600 ms
// after the one before, so all three get 0, 600 and 1200, and a skipped number leaves no gap.
HRESULT CTWork_BattleCockpit::HitPointPopup(const UINT side, const int value, const bool signFlag,
                                            const bool lower, const int second, const bool secondShown,
                                            const int third, const D3DXVECTOR3& position)
{
    LONG order = 0;
    const auto add = [&](const int number, const bool flag, const LONG offsetY) {
        const HRESULT hr = m_hitPoints.Add(side, number, flag, position, 0, offsetY, order * kNumberOrderMs);
        ++order;
        return hr;
    };
    // This number has a flag of its own, so a 0 can be shown; the third one is left out when it is
    // 0.
    if (secondShown)
        if (const HRESULT hr = add(second, true, 0); FAILED(hr))
            return hr;
    if (third != 0)
        if (const HRESULT hr = add(third, false, 0); FAILED(hr))
            return hr;
    // A lower number of 0 is left out, whereas an upper 0 still pops up.
    if (lower && value == 0)
        return S_OK;
    return add(value, signFlag, lower ? kLowerNumber : 0);
}

// Returns S_FALSE and leaves the picture untouched when the skill has no mark. Setup wins over
// banish, but with allowSetup false a skill with both flags gets the banish picture.
HRESULT CTWork_BattleCockpit::SkillMark(const UINT side, const CSkillInfo* const skill, const bool allowSetup,
                                        UINT* const picture) const
{
    if (side >= COCKPIT_SIDES || !skill)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if ((skill->flags & SKILL_FLAG_SETUP) && allowSetup)
        *picture = COCKPIT_PICTURE_SETUP;
    else if (skill->flags & kSkillFlagBanish)
        *picture = COCKPIT_PICTURE_BANISH;
    else
        return S_FALSE;
    return S_OK;
}

HRESULT CTWork_BattleCockpit::SkillEffectAt(const UINT side, const CSkillInfo* const skill, const LONG x,
                                            const LONG y, const float key, const bool suppressSetup)
{
    UINT picture = 0;
    const HRESULT hr = SkillMark(side, skill, !suppressSetup, &picture);
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    // The position is already in screen coordinates, so the lift is added to y directly;
    // SkillEffect passes it as an offset to a scene position.
    return m_effects.AddAt(side, picture, x, y + kEffectLift, key, 0);
}

HRESULT CTWork_BattleCockpit::SkillEffect(const UINT side, const CSkillInfo* const skill,
                                          const D3DXVECTOR3& position, const bool suppress)
{
    // Tested before the arguments, so a suppressed call succeeds even with a null skill.
    if (suppress)
        return S_OK;
    UINT picture = 0;
    const HRESULT hr = SkillMark(side, skill, true, &picture);
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    return m_effects.Add(side, picture, position, 0, kEffectLift, 0);
}

HRESULT CTWork_BattleCockpit::StatusEffects(const UINT side, const bool opponents, const CSkillInfo* const skill,
                                            const DWORD statusBits, const int manaChange,
                                            const D3DXVECTOR3& position)
{
    UINT pictures[COCKPIT_EFFECT_PICTURES] = {};
    const UINT count = CockpitStatusPictures(opponents, skill, statusBits, manaChange, pictures, std::size(pictures));
    // The index in the list sets the timing: three pictures start at 0, 400 and 800 ms. A failure
    // stops the loop but keeps the popups already added.
    for (UINT order = 0; order < count; ++order)
        if (const HRESULT hr = m_effects.Add(side, pictures[order], position, 0, kEffectLift, order * kEffectOrderMs);
            FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT CTWork_BattleCockpit::AddRoleLamp(const int role, const LONG x, const LONG y, const float key)
{
    return m_roles.Add(role, x, y, key);
}

void CTWork_BattleCockpit::ClearRoleLamps(const bool fade)
{
    m_roles.Clear(fade);
}

void CTWork_BattleCockpit::ProjectLamps(const D3DXMATRIX& matrix)
{
    // Only popups given a scene position need projecting; role lamps are placed by x and y
    // directly.
    m_hitPoints.Project(matrix);
    m_effects.Project(matrix);
}

HRESULT CTWork_BattleCockpit::SurrenderRelease()
{
    // The cockpit is marked hidden before its glyph pages are released, and SurrenderRestore
    // clears the mark only after asking for them back.
    m_hidden = true;
    const HRESULT hr = m_pages.TempRelease();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_BattleCockpit::SurrenderRestore()
{
    const HRESULT hr = m_pages.EndTempRelease();
    // Cleared even when the pages report a failure, so the cockpit does not stay hidden; the error
    // still goes to the caller.
    m_hidden = false;
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}
