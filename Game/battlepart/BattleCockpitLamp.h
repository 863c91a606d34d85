#pragma once
// The animated pictures of the battle cockpit: the timing lamp of each side,
// the hit-point numbers and effect pictures that pop up over the characters in
// the scene, and the role labels. Popups animate by key-frame tables and leave
// their list when the animation has ended; each list is kept sorted by a key,
// largest first (equal keys in the order they came), and drawn in that order.

#include <memory>
#include <vector>

#include "Common/AnimationControl/KeyFrameSequence.h"
#include "Game/battlepart/BattleCockpitPictures.h"
#include "Platform/D3D9/D3DX9.h"

class CGsSprite;

// One row of a popup animation: time (ms from the start), offset, scale and alpha in percent.
struct LampKeyFrame {
    LONG time;
    LONG x;
    LONG y;
    LONG scaleX;
    LONG scaleY;
    LONG alpha;
};
constexpr LONG LAMP_TABLE_END = -1;

// The animation tables K0 to K8; each ends with a row of time LAMP_TABLE_END.
const LampKeyFrame* GetLampKeyFrameTable(UINT number);
constexpr UINT LAMP_KEY_FRAME_TABLES = 9;
// The animation kind of an effect picture (0..4); its tables, and how many.
UINT GetEffectAnimationKind(UINT picture);
UINT GetEffectAnimationTables(UINT kind, UINT* tables);

// Each value as current + (next - current) x t / 65536, t the position in the key interval.
bool InterpolateLampKeyFrame(void* destination, const SKeyFrame* window, DWORD t, UINT valueSize);

// One table played once: the output holds the values at the current time.
class CBattleCockpitLampAnimation {
public:
    CBattleCockpitLampAnimation() = default;
    virtual ~CBattleCockpitLampAnimation() = default;
    CBattleCockpitLampAnimation(const CBattleCockpitLampAnimation&) = delete;
    CBattleCockpitLampAnimation& operator=(const CBattleCockpitLampAnimation&) = delete;

    HRESULT Build(const LampKeyFrame* table);
    void Advance(LONG dt);
    bool IsEnded() const { return m_sequencer.IsEnded(); }
    const LampKeyFrame& Output() const { return m_output; }

private:
    CKeyFrameSequence m_sequence;
    CKeyFrameSequencer m_sequencer;
    LampKeyFrame m_output{};
};

constexpr UINT LAMP_MAX_GROUPS = 5;

class CBattleCockpitTimingLamp {
public:
    enum State : UINT { Idle, FadingIn, Shown, FadingOut };
    static constexpr DWORD kFadeMs = 250;
    static constexpr DWORD kShownMs = 2000;

    CBattleCockpitTimingLamp() = default;
    virtual ~CBattleCockpitTimingLamp() = default;
    CBattleCockpitTimingLamp(const CBattleCockpitTimingLamp&) = delete;
    CBattleCockpitTimingLamp& operator=(const CBattleCockpitTimingLamp&) = delete;

    HRESULT Init(UINT side, POINT base);
    // Any index but -1 fades in; above 9 nothing is drawn for it.
    HRESULT Show(int index);
    // With fade a lamp that is not idle or fading out already starts to fade out; without, it goes at once.
    void Hide(bool fade);
    void Update(DWORD dt);
    HRESULT Draw(CGsSprite* batch) const;
    void Reset();

    int Index() const { return m_index; }
    UINT Alpha() const { return m_alpha; }
    State GetState() const { return m_state; }

private:
    void Enter(State state);

    int m_index = -1;
    UINT m_side = 0;
    POINT m_base{};
    UINT m_alpha = 0;
    State m_state = Idle;
    DWORD m_elapsed = 0;
};

class CBattleCockpitHitPointLampUnit {
public:
    CBattleCockpitHitPointLampUnit() = default;
    virtual ~CBattleCockpitHitPointLampUnit() = default;
    CBattleCockpitHitPointLampUnit(const CBattleCockpitHitPointLampUnit&) = delete;
    CBattleCockpitHitPointLampUnit& operator=(const CBattleCockpitHitPointLampUnit&) = delete;

    UINT magnitude = 0;
    bool negative = false;
    UINT side = 0;
    D3DXVECTOR3 position{};
    POINT offset{};
    POINT screen{};
    float depth = 0.0f;
    LONG delay = 0;
    CBattleCockpitLampAnimation group;
    bool active = false;
};

class CBattleCockpitHitPointLamp {
public:
    static constexpr LONG kMaxDelay = 300000;

    CBattleCockpitHitPointLamp() = default;
    virtual ~CBattleCockpitHitPointLamp() = default;
    CBattleCockpitHitPointLamp(const CBattleCockpitHitPointLamp&) = delete;
    CBattleCockpitHitPointLamp& operator=(const CBattleCockpitHitPointLamp&) = delete;

    HRESULT Init(const GsNumberGlyph* digits, const GsNumberGlyph* negativeDigits);
    // With signFlag a value of 0 or less counts as negative, without it a value below 0.
    HRESULT Add(UINT side, int value, bool signFlag, const D3DXVECTOR3& position, LONG offsetX, LONG offsetY,
                LONG delay);
    void Project(const D3DXMATRIX& matrix);
    void Update(DWORD dt);
    HRESULT Draw(CGsSprite* batch) const;
    void Clear() { m_units.clear(); }

    const std::vector<std::unique_ptr<CBattleCockpitHitPointLampUnit>>& Units() const { return m_units; }

private:
    const GsNumberGlyph* m_digits = nullptr;
    const GsNumberGlyph* m_negativeDigits = nullptr;
    std::vector<std::unique_ptr<CBattleCockpitHitPointLampUnit>> m_units;
};

class CBattleCockpitHitEffectLampUnit {
public:
    CBattleCockpitHitEffectLampUnit() = default;
    virtual ~CBattleCockpitHitEffectLampUnit() = default;
    CBattleCockpitHitEffectLampUnit(const CBattleCockpitHitEffectLampUnit&) = delete;
    CBattleCockpitHitEffectLampUnit& operator=(const CBattleCockpitHitEffectLampUnit&) = delete;

    UINT picture = 0;
    UINT side = 0;
    DWORD delay = 0;
    DWORD elapsed = 0;
    bool projected = false;
    D3DXVECTOR3 position{};
    POINT offset{};
    POINT screen{};
    float depth = 0.0f;
    UINT groupCount = 0;
    CBattleCockpitLampAnimation groups[LAMP_MAX_GROUPS];
    bool active = false;
};

class CBattleCockpitHitEffectLamp {
public:
    CBattleCockpitHitEffectLamp() = default;
    virtual ~CBattleCockpitHitEffectLamp() = default;
    CBattleCockpitHitEffectLamp(const CBattleCockpitHitEffectLamp&) = delete;
    CBattleCockpitHitEffectLamp& operator=(const CBattleCockpitHitEffectLamp&) = delete;

    HRESULT Init(const CockpitPicture* pictures);
    HRESULT AddAt(UINT side, UINT picture, LONG x, LONG y, float depth, DWORD delay);
    HRESULT Add(UINT side, UINT picture, const D3DXVECTOR3& position, LONG offsetX, LONG offsetY, DWORD delay);
    void Project(const D3DXMATRIX& matrix);
    void Update(DWORD dt);
    HRESULT Draw(CGsSprite* batch) const;
    void Clear() { m_units.clear(); }

    const std::vector<std::unique_ptr<CBattleCockpitHitEffectLampUnit>>& Units() const { return m_units; }

private:
    HRESULT Insert(std::unique_ptr<CBattleCockpitHitEffectLampUnit> unit);

    const CockpitPicture* m_pictures = nullptr;
    std::vector<std::unique_ptr<CBattleCockpitHitEffectLampUnit>> m_units;
};

class CBattleCockpitRoleLampUnit {
public:
    enum State : UINT { Cleared, Appearing, Shown, Disappearing, Finished };

    CBattleCockpitRoleLampUnit() = default;
    virtual ~CBattleCockpitRoleLampUnit() = default;
    CBattleCockpitRoleLampUnit(const CBattleCockpitRoleLampUnit&) = delete;
    CBattleCockpitRoleLampUnit& operator=(const CBattleCockpitRoleLampUnit&) = delete;

    void Update(DWORD dt);
    void Disappear();

    int role = -1;
    DWORD duration = 0;  // 0: finished
    DWORD elapsed = 0;
    POINT position{};
    float key = 0.0f;
    UINT alpha = 0;
    float stretch = 1.0f;
    State state = Cleared;
};

class CBattleCockpitRoleLamp {
public:
    static constexpr DWORD kAppearMs = 500;
    static constexpr DWORD kShownMs = 1000;
    static constexpr DWORD kDisappearMs = 500;

    CBattleCockpitRoleLamp() = default;
    virtual ~CBattleCockpitRoleLamp() = default;
    CBattleCockpitRoleLamp(const CBattleCockpitRoleLamp&) = delete;
    CBattleCockpitRoleLamp& operator=(const CBattleCockpitRoleLamp&) = delete;

    HRESULT Init(const CockpitPicture* pictures);
    HRESULT Add(int role, LONG x, LONG y, float key);
    // With fade the appearing and shown labels fade out and the rest go; without, all go at once.
    void Clear(bool fade);
    void Update(DWORD dt);
    HRESULT Draw(CGsSprite* batch) const;

    const std::vector<std::unique_ptr<CBattleCockpitRoleLampUnit>>& Units() const { return m_units; }

private:
    const CockpitPicture* m_pictures = nullptr;
    std::vector<std::unique_ptr<CBattleCockpitRoleLampUnit>> m_units;
};
