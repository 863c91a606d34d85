#pragma once
// The battle cockpit's work: the base panel with the battle place's values,
// one row per role slot of each side (name picture, hit points as numbers and
// as a gauge with its trail, battle mana as numbers and pips, the god-beast
// icon), the timing lamps, the skill panels and the popups over the scene. It
// reads the slot records the animation control keeps current and changes no
// battle state.

#include <functional>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/Utilitys/4agUtility.h"
#include "Game/battlepart/BattleCockpitLamp.h"
#include "Game/battlepart/BattleCockpitSkillInfo.h"

class CSkillInfo;
class CTaskInfo;
class CVTexture;
class IBaseCharaInfo;

// Display flags.
constexpr DWORD COCKPIT_HIDE_NUMBERS = 0x1;  // and the decorations of kind 0
constexpr DWORD COCKPIT_MASK_NUMBERS = 0x2;
constexpr DWORD COCKPIT_FULL_GAUGE = 0x10;
constexpr DWORD COCKPIT_HIDE_GAUGE = 0x20;  // and the decorations of kind 1
constexpr DWORD COCKPIT_HIDE_PIPS = 0x100;  // and the decorations of kind 2
constexpr DWORD COCKPIT_HIDE_EFFECT_POPUPS = 0x1000;
constexpr DWORD COCKPIT_HIDE_NUMBER_POPUPS = 0x2000;

constexpr char COCKPIT_ARCHIVE[] = "gd.arc";
constexpr char COCKPIT_PICTURES[] = "BattleCockpit.4ag";
constexpr char COCKPIT_NAME_PICTURES[] = "BattleName.4ag";
// Name pictures go into the texture's column from (928, 1), 25 pixels apart.
constexpr LONG COCKPIT_NAME_LEFT = 928;
constexpr LONG COCKPIT_NAME_RIGHT = 1023;
constexpr LONG COCKPIT_NAME_STEP = 25;
constexpr LONG COCKPIT_NAME_HEIGHT = 24;

// The display part of one play slot, owned and kept current by the animation control.
struct CockpitSlotRecord {
    IBaseCharaInfo* character = nullptr;
    int hp = 0;
    int maxHP = 0;
    int mana = 0;
    int manaRate = 0;
};

struct CBattleCockpitParam {
    DWORD mvPrio = 0;
    DWORD drPrio = 0;
    DWORD flags = 0;
    // Per side the three slot records (null: empty) and a fourth pointer, non-null in single mode.
    const CockpitSlotRecord* slots[COCKPIT_SIDES][4] = {};
    int combat[4] = {};
    int colours[5] = {};
    CVTexture* texture = nullptr;
};

struct CockpitBlink {
    DWORD duration = 0;  // 0: not blinking
    DWORD elapsed = 0;
    DWORD period = 0;
    DWORD phase = 0;
    bool on = false;
};

struct CockpitSlotState {
    const CockpitSlotRecord* record = nullptr;
    RECT name{};  // all 0 without a name picture
    bool selected = false;
    bool down = false;
    CockpitBlink blink;
    int target = 0;
    float shown = 0.0f;
    float rate = 0.0f;  // per second, positive while falling
    float delay = 0.0f;
};

struct CockpitSide {
    bool single = false;
    CockpitSlotState slots[COCKPIT_SLOTS];
};

// Colour of the hit-point numbers: blue through cyan to white as the value nears half of the maximum.
COLORREF CockpitHitPointColour(int value, int maximum);
// The popup pictures of a value change in the order they appear.
UINT CockpitStatusPictures(bool opponents, const CSkillInfo* skill, DWORD statusBits, int manaChange,
                           UINT* pictures, UINT room);

// Sees the sprite batch of each pass just before it is flushed; empty removes it.
using BattleCockpitFlushHook = std::function<void(const CGsSprite& batch)>;
void SetBattleCockpitFlushHook(BattleCockpitFlushHook hook);

class CTWork_BattleCockpit : public ITaskWork {
public:
    static constexpr DWORD kBlinkMs = 2000;
    static constexpr DWORD kBlinkPeriodMs = 30;
    static constexpr LONG kNumberOrderMs = 600;
    static constexpr DWORD kEffectOrderMs = 400;
    static constexpr LONG kEffectLift = -21;
    static constexpr LONG kLowerNumber = 20;

    CTWork_BattleCockpit() = default;
    ~CTWork_BattleCockpit() override;
    CTWork_BattleCockpit(const CTWork_BattleCockpit&) = delete;
    CTWork_BattleCockpit& operator=(const CTWork_BattleCockpit&) = delete;

    HRESULT Init(CTaskInfo* task, const CBattleCockpitParam* param);
    HRESULT LoadNamePictures();
    void Update(DWORD dt);
    HRESULT Draw();

    // The commands of the facade; sides 0..1, slots 0..2 or -1.
    HRESULT SelectSlot(UINT side, int slot);
    HRESULT BlinkSlot(UINT side, int slot);
    HRESULT SetDown(UINT side, int slot, bool down);
    HRESULT ShowTiming(UINT side, int index);
    HRESULT ShowSkill(UINT side, LPCSTR text, UINT kind);
    HRESULT ShowRzSkill(UINT side, LPCSTR text, UINT kind);
    HRESULT SetCharacters(const CockpitSlotRecord* const* side0, const CockpitSlotRecord* const* side1);
    void SetFieldValues(const int* combat, const int* colours);
    HRESULT HitPointPopup(UINT side, int value, bool signFlag, bool lower, int second, bool secondShown, int third,
                          const D3DXVECTOR3& position);
    HRESULT SkillEffectAt(UINT side, const CSkillInfo* skill, LONG x, LONG y, float key, bool suppressSetup);
    HRESULT SkillEffect(UINT side, const CSkillInfo* skill, const D3DXVECTOR3& position, bool suppress);
    HRESULT StatusEffects(UINT side, bool opponents, const CSkillInfo* skill, DWORD statusBits, int manaChange,
                          const D3DXVECTOR3& position);
    HRESULT AddRoleLamp(int role, LONG x, LONG y, float key);
    void ClearRoleLamps(bool fade);
    void ProjectLamps(const D3DXMATRIX& matrix);
    HRESULT SurrenderRelease();
    HRESULT SurrenderRestore();

    DWORD Flags() const { return m_flags; }
    const CockpitSide& Side(UINT side) const { return m_sides[side]; }
    const int* Combat() const { return m_combat; }
    const int* Colours() const { return m_colours; }
    bool IsHidden() const { return m_hidden; }
    const CBattleCockpitTimingLamp& TimingLamp(UINT side) const { return m_timing[side]; }
    CBattleCockpitSkillInfo& SkillInfo(UINT side) { return m_skill[side]; }
    CBattleCockpitRzSkillInfo& RzSkillInfo(UINT side) { return m_rzSkill[side]; }
    const CBattleCockpitHitPointLamp& HitPointLamp() const { return m_hitPoints; }
    const CBattleCockpitHitEffectLamp& HitEffectLamp() const { return m_effects; }
    const CBattleCockpitRoleLamp& RoleLamp() const { return m_roles; }
    CTextFieldCharTextureBuffer& GlyphPages() { return m_pages; }

private:
    void Clear();
    void FillSide(UINT side, const CockpitSlotRecord* const* slots);
    HRESULT InitParts();
    HRESULT LoadNamePicture(CockpitSlotState& row, UINT placed, bool* found);
    // The row a command names: slot 0 of a side in single mode; null (reported) out of range.
    CockpitSlotState* CommandRow(UINT side, int slot, const SourceLocation& where);
    void UpdateRow(CockpitSlotState& row, DWORD dt) const;
    static HRESULT ShowPanel(CBattleCockpitSkillPanel& panel, LPCSTR text, UINT kind);
    HRESULT SkillMark(UINT side, const CSkillInfo* skill, bool allowSetup, UINT* picture) const;

    void BeginPass();
    HRESULT EndPass();
    HRESULT DrawBasePanel();
    HRESULT DrawSide(UINT side);
    HRESULT DrawRow(UINT side, UINT slot);
    HRESULT DrawSingleModeRow(UINT side, UINT slot);
    HRESULT DrawPopups();
    HRESULT DrawRowPicture(const CockpitPicture& picture, UINT side, UINT slot, COLORREF tint);
    HRESULT DrawRowNumber(POINT at, int value, COLORREF colour, UINT marks);
    HRESULT DrawGauge(UINT side, UINT slot);
    HRESULT DrawPips(UINT side, UINT slot);
    HRESULT DrawGodBeast(UINT side, UINT slot);
    HRESULT DrawDecorations(UINT side, UINT slot, COLORREF tint, UINT count);
    HRESULT DrawManaNumbers(UINT side, UINT slot, COLORREF tint);
    COLORREF RowTint(UINT side, UINT slot) const;
    bool IsKindHidden(UINT kind) const;

    DWORD m_flags = 0;
    CockpitSide m_sides[COCKPIT_SIDES];
    int m_combat[4] = {};
    int m_colours[5] = {};
    CGsSprite m_sprite;
    CVTexture* m_texture = nullptr;
    C4agContentsInfo m_names;
    CBattleCockpitTimingLamp m_timing[COCKPIT_SIDES];
    // Before the panels: they leave the pages when they go.
    CTextFieldCharTextureBuffer m_pages;
    CBattleCockpitSkillInfo m_skill[COCKPIT_SIDES];
    CBattleCockpitRzSkillInfo m_rzSkill[COCKPIT_SIDES];
    CBattleCockpitHitPointLamp m_hitPoints;
    CBattleCockpitHitEffectLamp m_effects;
    CBattleCockpitRoleLamp m_roles;
    bool m_hidden = false;
};
