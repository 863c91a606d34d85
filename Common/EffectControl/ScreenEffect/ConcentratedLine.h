#pragma once
// Focus lines: thin spikes shooting in from beyond the screen edges toward a
// focus point, each growing in and then fading, spawned in batches at random
// angles; optionally the captured screen zoom-blurred about the focus point,
// pulsing. CFocusLine generates and draws them, CTWork_FocusLine runs them as
// a screen effect with a duration.

#include <memory>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// The fields in the order and widths of the "FCSL" block.
struct FocusLineParam {
    DWORD flags;  // bit 0 zoom blur on, bit 1 the zoom blur pulses
    LONG centreX;
    LONG centreY;
    DWORD spawnInterval;  // ms between spawn batches
    DWORD spawnCount;     // lines per batch
    DWORD lifetime;       // ms a line lives
    float lengthMin;      // fractions of the way to the focus point
    float lengthMax;
    LONG widthMin;  // base width in pixels
    LONG widthMax;
    BYTE alpha;
    DWORD colour;  // 0x00BBGGRR
    BYTE zoomBlurAlpha;
};

constexpr DWORD FOCUS_LINE_ZOOM_BLUR = 0x1;
constexpr DWORD FOCUS_LINE_PULSE = 0x2;
constexpr UINT FOCUS_LINE_PRESET_COUNT = 12;
constexpr UINT FOCUS_LINE_MAX_CAPACITY = 4000;
constexpr UINT FOCUS_LINE_TASK_CAPACITY = 1000;
constexpr UINT FOCUS_LINE_VERTICES = 6;

extern const FocusLineParam FocusLinePresetTable[FOCUS_LINE_PRESET_COUNT];

// A preset with the centre (null: the middle of the screen), the colour and
// the switches; the pulse needs the zoom blur. A preset of 12 or more: E_INVALIDARG.
HRESULT MakeFocusLineParam(FocusLineParam* param, UINT preset, const POINT* centre, DWORD colour, bool zoomBlur,
                           bool pulse);

// One live line.
struct FocusLineSegment {
    float lengthFactor;
    float width;
    float angle;  // radians
    float outerX;
    float outerY;
    float innerX;  // from the outer point toward the focus point
    float innerY;
    float sideAX;  // half the width across the line
    float sideAY;
    float sideBX;
    float sideBY;
    DWORD age;  // ms
    BYTE red;
    BYTE green;
    BYTE blue;
    float progress;  // age / lifetime
    BYTE finished;
};

class CFocusLine {
public:
    CFocusLine() = default;
    virtual ~CFocusLine();
    CFocusLine(const CFocusLine&) = delete;
    CFocusLine& operator=(const CFocusLine&) = delete;

    // 1..1000 ms, 1..100 lines, 1..1000 ms; else "error", E_INVALIDARG.
    HRESULT SetSpawnInterval(DWORD interval);
    HRESULT SetSpawnCount(DWORD count);
    HRESULT SetLineLifetime(DWORD lifetime);
    // Bends the live lines at the next update when the point moves.
    HRESULT SetCentre(const POINT* centre);
    void SetLengthRange(float minimum, float maximum);
    // 1..4000 lines; the vertex array is made anew when the capacity changes.
    HRESULT SetCapacity(UINT capacity);
    void SetSpawning(bool on);
    void SetClip(float right, float bottom);
    // Width in pixels, opacity, colour 0x00BBGGRR, the zoom blur's opacity and the flags.
    void SetLook(LONG widthMin, LONG widthMax, BYTE alpha, DWORD colour, BYTE zoomBlurAlpha, DWORD flags);

    // S_FALSE, spawning nothing, at the capacity.
    HRESULT SpawnLine();
    HRESULT Update(DWORD elapsed);
    // In the caller's scene: the zoom blur, then every live line in one draw.
    HRESULT Draw();

    bool IsSpawning() const { return m_spawning; }
    const std::vector<FocusLineSegment>& Lines() const { return m_lines; }
    DWORD SpawnTime() const { return m_spawnTime; }
    float PulseScale() const { return m_pulseScale; }
    POINT Focus() const { return POINT{static_cast<LONG>(m_focusX), static_cast<LONG>(m_focusY)}; }
    // The six vertices of a line as the draw makes them.
    void BuildLineVertices(const FocusLineSegment& line, UINT alpha, GsFillVertex* vertices) const;
    // The opacity and scale of zoom-blur copy i (0..5) for a pulse scale.
    static UINT ZoomBlurAlpha(UINT alpha, UINT copy);
    static float ZoomBlurScale(float pulseScale, UINT copy);

private:
    void ComputeLineGeometry(FocusLineSegment* line) const;
    HRESULT DrawZoomBlur();

    DWORD m_flags = 0;
    float m_clipLeft = 0.0f;
    float m_clipTop = 0.0f;
    float m_clipRight = 0.0f;
    float m_clipBottom = 0.0f;
    float m_focusX = 0.0f;
    float m_focusY = 0.0f;
    DWORD m_interval = 1;
    DWORD m_count = 1;
    UINT m_capacity = 0;
    BYTE m_alpha = 0;
    BYTE m_red = 0;
    BYTE m_green = 0;
    BYTE m_blue = 0;
    LONG m_lengthMin = 0;
    LONG m_lengthRange = 0;
    LONG m_widthMin = 0;
    LONG m_widthRange = 0;
    DWORD m_lifetime = 1;
    DWORD m_zoomBlurAlpha = 0;
    float m_pulseScale = 1.0f;
    DWORD m_pulseTime = 0;
    bool m_pulseToggle = false;
    std::vector<FocusLineSegment> m_lines;
    bool m_geometryDirty = true;
    bool m_spawning = true;
    std::unique_ptr<GsFillVertex[]> m_vertices;
    CGsSprite m_sprites;
    DWORD m_spawnTime = 0;
};

class CTWork_FocusLine : public ITaskWork {
public:
    HRESULT Setup(CTaskInfo* task, const FocusLineParam* param);
    void SetTiming(DWORD duration, bool hide);
    HRESULT Move(DWORD elapsed);
    HRESULT Draw() { return m_lines.Draw(); }
    // Stops spawning; the task ends once the live lines are gone.
    void End();

    bool IsHidden() const { return m_hide; }
    const CFocusLine& Lines() const { return m_lines; }

private:
    CTaskInfo* m_task = nullptr;
    CFocusLine m_lines;
    DWORD m_remaining = 0;
    bool m_timed = false;
    bool m_hide = false;
};

// Duration 0: until TCtrlFocusLine_End. A task taken again through its slot keeps its live lines.
HRESULT TMakeFocusLine(CTaskInfo** ownerSlot, CTaskInfo* parent, DWORD duration, const FocusLineParam* param,
                       DWORD mvPrio, DWORD drPrio, BYTE hide);
HRESULT TCtrlFocusLine_End(CTaskInfo* task);
