/*
 * Generates and draws spikes that grow from a circle around the screen toward a focus point and
 * then fade, over an optional zoom blur of the screen. The task's setup turns a parameter block
 * into setter calls on one CFocusLine; after that each move ages the lines, drops the finished
 * ones and spawns new batches, and each draw rebuilds the vertices from the live lines. Moving the
 * focus or the clip only marks the geometry stale, for the next update to recompute. The capacity
 * must be set before lines can spawn or be drawn, since it sizes the vertex array.
 */
#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <new>

#include "Common/DirectGraphics/CopyStack.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

constexpr DWORD kMaxInterval = 1000;
constexpr DWORD kMaxCount = 100;
constexpr DWORD kMaxLifetime = 1000;
// Room in the sprite stack; DrawZoomBlur adds six copies, so raising its count past this needs
// more room here.
constexpr UINT kZoomBlurSprites = 10;
constexpr DWORD kPulseTime = 30;
constexpr float kPulseLow = 0.8f;
constexpr double kZoomBlurFalloff = 0.38;
// The lines come from a circle about the middle of the 800 x 600 screen, wherever the focus is.
constexpr float kCircleX = 400.0f;
constexpr float kCircleY = 300.0f;

}  // namespace

// Flags, centre and colour are 0 in each row because MakeFocusLineParam fills them in. The spawn
// numbers decide how many lines live at once: 6 lines every 2 ms for 200 ms is about 600, which
// fits FOCUS_LINE_TASK_CAPACITY.
const FocusLineParam FocusLinePresetTable[FOCUS_LINE_PRESET_COUNT] = {
    {0, 0, 0, 2, 2, 200, 0.3f, 0.6f, 4, 10, 128, 0, 128},  {0, 0, 0, 2, 3, 200, 0.5f, 0.7f, 4, 10, 148, 0, 200},
    {0, 0, 0, 2, 4, 200, 0.7f, 0.9f, 4, 10, 158, 0, 255},  {0, 0, 0, 2, 2, 200, 0.3f, 0.6f, 8, 20, 128, 0, 128},
    {0, 0, 0, 2, 4, 200, 0.7f, 0.9f, 8, 20, 158, 0, 200},  {0, 0, 0, 2, 3, 200, 0.5f, 0.7f, 8, 20, 148, 0, 255},
    {0, 0, 0, 2, 2, 200, 0.3f, 0.6f, 16, 40, 128, 0, 128}, {0, 0, 0, 2, 3, 200, 0.5f, 0.7f, 16, 40, 148, 0, 200},
    {0, 0, 0, 2, 4, 200, 0.7f, 0.9f, 16, 40, 158, 0, 255}, {0, 0, 0, 2, 6, 200, 0.2f, 0.5f, 4, 40, 128, 0, 128},
    {0, 0, 0, 2, 6, 200, 0.2f, 0.7f, 4, 40, 148, 0, 200},  {0, 0, 0, 2, 6, 200, 0.2f, 1.0f, 4, 40, 158, 0, 255},
};

HRESULT MakeFocusLineParam(FocusLineParam* param, const UINT preset, const POINT* centre, const DWORD colour,
                           const bool zoomBlur, const bool pulse)
{
    if (!param || preset >= FOCUS_LINE_PRESET_COUNT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Work on a copy and store it last, so the table stays constant and a refused call leaves
    // *param untouched.
    FocusLineParam made = FocusLinePresetTable[preset];
    if (centre) {
        made.centreX = centre->x;
        made.centreY = centre->y;
    } else {
        made.centreX = static_cast<LONG>(g_Graphics.GetBackBufferWidth() / 2);
        made.centreY = static_cast<LONG>(g_Graphics.GetBackBufferHeight() / 2);
    }
    made.colour = colour;
    // Without the zoom blur the flags stay 0, so a pulse asked for alone is dropped.
    if (zoomBlur)
        made.flags = FOCUS_LINE_ZOOM_BLUR | (pulse ? FOCUS_LINE_PULSE : 0);
    *param = made;
    return S_OK;
}

CFocusLine::~CFocusLine()
{
    m_vertices.reset();
    m_capacity = 0;
    m_sprites.Clear();
    m_lines.clear();
}

HRESULT CFocusLine::SetSpawnInterval(const DWORD interval)
{
    // The lower bound matters: Update subtracts the interval in a loop, which would never end with
    // 0.
    if (interval < 1 || interval > kMaxInterval)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_interval = interval;
    return S_OK;
}

HRESULT CFocusLine::SetSpawnCount(const DWORD count)
{
    if (count < 1 || count > kMaxCount)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_count = count;
    return S_OK;
}

HRESULT CFocusLine::SetLineLifetime(const DWORD lifetime)
{
    if (lifetime < 1 || lifetime > kMaxLifetime)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_lifetime = lifetime;
    return S_OK;
}

HRESULT CFocusLine::SetCentre(const POINT* centre)
{
    if (!centre)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Compared in whole pixels, so setting the same point again costs no recomputation.
    if (centre->x != static_cast<LONG>(m_focusX) || centre->y != static_cast<LONG>(m_focusY))
        m_geometryDirty = true;
    m_focusX = static_cast<float>(centre->x);
    m_focusY = static_cast<float>(centre->y);
    return S_OK;
}

void CFocusLine::SetLengthRange(const float minimum, const float maximum)
{
    // Kept as whole thousandths because SpawnLine draws them with an integer remainder: 0.3 to 0.6
    // becomes a minimum of 300 and a range of 300.
    m_lengthMin = static_cast<LONG>(minimum * 1000.0f);
    m_lengthRange = static_cast<LONG>((maximum - minimum) * 1000.0f);
}

HRESULT CFocusLine::SetCapacity(const UINT capacity)
{
    if (capacity == 0 || capacity > FOCUS_LINE_MAX_CAPACITY)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The sprite stack is made once and kept through later capacity changes.
    if (m_sprites.Capacity() == 0)
        if (const HRESULT hr = m_sprites.Create(kZoomBlurSprites); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    if (capacity != m_capacity) {
        m_vertices.reset(new (std::nothrow) GsFillVertex[capacity * FOCUS_LINE_VERTICES]);
        if (!m_vertices) {
            m_capacity = 0;
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        }
        // BuildLineVertices writes only position x, y and the colour, so the remaining fields are
        // set here once for the life of the array.
        for (UINT i = 0; i < capacity * FOCUS_LINE_VERTICES; ++i)
            m_vertices[i] = GsFillVertex{0.0f, 0.0f, 0.5f, 1.0f, 0};
        for (FocusLineSegment& line : m_lines)
            ComputeLineGeometry(&line);
    }
    m_capacity = capacity;
    return S_OK;
}

void CFocusLine::SetSpawning(const bool on)
{
    // Time gathered before a switch is discarded; otherwise the leftover would count toward the
    // first batch after spawning resumes.
    if (on != m_spawning)
        m_spawnTime = 0;
    m_spawning = on;
}

void CFocusLine::SetClip(const float right, const float bottom)
{
    m_clipLeft = 0.0f;
    m_clipTop = 0.0f;
    m_clipRight = right;
    m_clipBottom = bottom;
    m_geometryDirty = true;
}

// Width and colour are copied into a line when it spawns, so a change reaches only later lines.
// The line opacity, the blur opacity and the flags are read at draw time and affect the live lines
// at once.
void CFocusLine::SetLook(const LONG widthMin, const LONG widthMax, const BYTE alpha, const DWORD colour,
                         const BYTE zoomBlurAlpha, const DWORD flags)
{
    m_widthMin = widthMin;
    m_widthRange = widthMax - widthMin;
    m_alpha = alpha;
    m_red = static_cast<BYTE>(colour);
    m_green = static_cast<BYTE>(colour >> 8);
    m_blue = static_cast<BYTE>(colour >> 16);
    m_zoomBlurAlpha = zoomBlurAlpha;
    m_flags = flags;
}

// Places the line's base on the circle and stores the tip and both base corners as offsets from
// it, so that BuildLineVertices can grow the spike by scaling the offsets alone.
void CFocusLine::ComputeLineGeometry(FocusLineSegment* line) const
{
    // Half the clip size plus the line's width gives a circle through the corners of the widened
    // rectangle, which keeps the base out of sight. For 800 x 600 and width 4: a = 404, b = 304, r
    // is about 505.6.
    const float a = (m_clipRight - m_clipLeft) / 2.0f + line->width;
    const float b = (m_clipBottom - m_clipTop) / 2.0f + line->width;
    const float r = std::sqrt(a * a + b * b);
    line->outerX = kCircleX + r * std::sin(line->angle);
    line->outerY = kCircleY + r * std::cos(line->angle);
    line->innerX = (m_focusX - line->outerX) * line->lengthFactor;
    line->innerY = (m_focusY - line->outerY) * line->lengthFactor;
    const float length = std::sqrt(line->innerX * line->innerX + line->innerY * line->innerY);
    // Turning the inner vector by 90 degrees and scaling by this gives a side vector of half the
    // width. A length of 0 has no direction, so the sides collapse to 0 instead of dividing by it.
    const float half = length > 0.0f ? line->width / 2.0f / length : 0.0f;
    line->sideAX = -line->innerY * half;
    line->sideAY = line->innerX * half;
    line->sideBX = -line->sideAX;
    line->sideBY = -line->sideAY;
}

HRESULT CFocusLine::SpawnLine()
{
    // S_FALSE counts as success, so a full set lets Update finish its batches without an error.
    // The limit also keeps the draw inside the vertex array.
    if (m_lines.size() >= m_capacity)
        return S_FALSE;
    FocusLineSegment line{};
    // The range is tested first because a remainder by 0 is undefined. The maximum itself is not
    // drawn: minimum 300 and range 300 give 300 to 599, a factor of 0.300 to 0.599.
    const LONG length = m_lengthMin + (m_lengthRange != 0 ? CrtRand() % m_lengthRange : 0);
    line.lengthFactor = static_cast<float>(length) * 0.001f;
    line.width = static_cast<float>(m_widthMin + (m_widthRange != 0 ? CrtRand() % m_widthRange : 0));
    // Tenths of a degree turned into radians: 900 gives pi / 2, which puts the base to the right
    // of the circle's middle.
    line.angle = static_cast<float>(CrtRand() % 3600 * std::numbers::pi / 1800.0);
    line.red = m_red;
    line.green = m_green;
    line.blue = m_blue;
    ComputeLineGeometry(&line);
    m_lines.push_back(line);
    return S_OK;
}

// Ageing and erasing come before spawning, so finished lines free their places for the new
// batches, and a new line starts at age 0 rather than being aged by the frame that made it.
HRESULT CFocusLine::Update(const DWORD elapsed)
{
    for (FocusLineSegment& line : m_lines) {
        if (m_geometryDirty)
            ComputeLineGeometry(&line);
        line.age += elapsed;
        if (line.age >= m_lifetime) {
            line.age = m_lifetime;
            line.finished = 1;
        } else {
            line.progress = static_cast<float>(line.age) / static_cast<float>(m_lifetime);
        }
    }
    std::erase_if(m_lines, [](const FocusLineSegment& line) { return line.finished != 0; });

    if (m_spawning) {
        m_spawnTime += elapsed;
        // A long frame catches up with several batches and the remainder carries over: 17 ms at an
        // interval of 2 spawns 8 batches and keeps 1 ms.
        for (; m_spawnTime >= m_interval; m_spawnTime -= m_interval)
            for (DWORD n = 0; n < m_count; ++n)
                if (const HRESULT hr = SpawnLine(); FAILED(hr))
                    return ReportErrorHResult(SRC_LOC, hr);
    }

    // The blur's spread switches between full and 0.8 after at least 30 ms. The excess time is
    // dropped, so there is at most one switch per update. The first switch selects 1.0 again, so
    // the narrower spread first shows at the second.
    if ((m_flags & FOCUS_LINE_PULSE) && m_zoomBlurAlpha != 0) {
        m_pulseTime += elapsed;
        if (m_pulseTime >= kPulseTime) {
            m_pulseTime = 0;
            m_pulseToggle = !m_pulseToggle;
            m_pulseScale = m_pulseToggle ? 1.0f : kPulseLow;
        }
    } else {
        m_pulseScale = 1.0f;
    }
    // Cleared only now, when the old lines have been recomputed and the new ones were built from
    // the current focus and clip.
    m_geometryDirty = false;
    return S_OK;
}

// Over the first half of its life the spike grows at full strength; over the second it keeps its
// size and fades. At progress 0.25, t is 0.5; at 0.75, fade is 127, and with alpha 128 the base's
// opacity becomes 127 * 128 / 255 = 63.
void CFocusLine::BuildLineVertices(const FocusLineSegment& line, const UINT alpha, GsFillVertex* vertices) const
{
    const float p = line.progress;
    float t = 1.0f;
    UINT fade = 255;
    if (p < 0.5f)
        t = 2.0f * p;
    else
        fade = p < 1.0f ? static_cast<UINT>((1.0f - p) * 2.0f * 255.0f) : 0;
    const DWORD rgb = static_cast<DWORD>(line.red) << 16 | static_cast<DWORD>(line.green) << 8 | line.blue;
    const DWORD opaque = (fade * alpha / 255) << 24 | rgb;
    const auto place = [&](GsFillVertex& vertex, float x, float y, DWORD colour) {
        vertex.x = x;
        vertex.y = y;
        vertex.diffuse = colour;
    };
    // Two triangles share the edge from tip to base middle. Only the base middle is opaque, so the
    // colour runs out toward the tip and both sides.
    place(vertices[0], line.outerX + t * line.innerX, line.outerY + t * line.innerY, rgb);
    place(vertices[1], line.outerX, line.outerY, opaque);
    place(vertices[2], line.outerX + t * line.sideAX, line.outerY + t * line.sideAY, rgb);
    vertices[3] = vertices[0];
    place(vertices[4], line.outerX + t * line.sideBX, line.outerY + t * line.sideBY, rgb);
    vertices[5] = vertices[1];
}

// Copies further from the original size are fainter: alpha 128 gives 70 for copy 0 and 14 for copy
// 5. The copy must stay below 8, as beyond that the power exceeds 1 and the unsigned subtraction
// can wrap.
UINT CFocusLine::ZoomBlurAlpha(const UINT alpha, const UINT copy)
{
    return alpha - static_cast<UINT>(alpha * std::pow((copy + 1) / 8.0, kZoomBlurFalloff));
}

// Even copies shrink and odd ones grow, in pairs one step further out each time. At pulse scale 1
// the six are 0.99, 1.01, 0.98, 1.02, 0.97 and 1.03.
float CFocusLine::ZoomBlurScale(const float pulseScale, const UINT copy)
{
    const float d = pulseScale * static_cast<float>(copy / 2 + 1);
    return copy % 2 == 0 ? (100.0f - d) / 100.0f : (100.0f + d) / 100.0f;
}

HRESULT CFocusLine::DrawZoomBlur()
{
    if (const HRESULT hr = CaptureScreen(g_ScreenWorkTexture); FAILED(hr))
        return hr;
    m_sprites.Reset();
    HRESULT hr = m_sprites.SetBlendFunc(GS_BLEND_NORMAL);
    if (SUCCEEDED(hr))
        hr = m_sprites.SetTexture(g_ScreenWorkTexture);
    const RECT screen{0, 0, static_cast<LONG>(g_Graphics.GetBackBufferWidth()),
                      static_cast<LONG>(g_Graphics.GetBackBufferHeight())};
    for (UINT copy = 0; copy < 6 && SUCCEEDED(hr); ++copy) {
        const float scale = ZoomBlurScale(m_pulseScale, copy);
        hr = m_sprites.AddSpriteEx(static_cast<LONG>(m_focusX), static_cast<LONG>(m_focusY), &screen, m_focusX,
                                   m_focusY, scale, scale, 0.0f, 0xFFFFFF, ZoomBlurAlpha(m_zoomBlurAlpha, copy));
    }
    if (SUCCEEDED(hr))
        hr = GsFlushCopyStack(&m_sprites, &g_Graphics);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CFocusLine::Draw()
{
    if (m_capacity == 0)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    g_Graphics.SetScreenViewport();
    g_Graphics.SetDefaultTransforms();
    // Drawn before the lines, so the capture does not contain this frame's lines and they lie
    // sharp on top of the blur. Its result is not used: the lines are drawn even if the blur
    // fails.
    if (m_flags & FOCUS_LINE_ZOOM_BLUR)
        DrawZoomBlur();
    if (m_lines.empty())
        return S_OK;
    for (size_t i = 0; i < m_lines.size(); ++i)
        BuildLineVertices(m_lines[i], m_alpha, &m_vertices[i * FOCUS_LINE_VERTICES]);
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!device)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    device->SetVertexShader(nullptr);
    device->SetFVF(GS_FILL_FVF);
    GsBlendFunc::Normal::SetFillRenderStates(device, m_alpha);
    GsBlendFunc::Normal::SetFillStageStates(device, 0);
    SetFixedSpriteStates(device);
    const HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * m_lines.size()),
                                               m_vertices.get(), sizeof(GsFillVertex));
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_FocusLine::Setup(CTaskInfo* task, const FocusLineParam* param)
{
    if (!task || !param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_task = task;
    // The setters check the ranges and report a refusal themselves, so a failure is only passed on
    // here.
    HRESULT hr = m_lines.SetCapacity(FOCUS_LINE_TASK_CAPACITY);
    if (SUCCEEDED(hr))
        hr = m_lines.SetSpawnCount(param->spawnCount);
    if (SUCCEEDED(hr))
        hr = m_lines.SetSpawnInterval(param->spawnInterval);
    if (FAILED(hr))
        return hr;
    m_lines.SetClip(static_cast<float>(g_Graphics.GetBackBufferWidth()),
                    static_cast<float>(g_Graphics.GetBackBufferHeight()));
    const POINT centre{param->centreX, param->centreY};
    hr = m_lines.SetCentre(&centre);
    if (SUCCEEDED(hr))
        hr = m_lines.SetLineLifetime(param->lifetime);
    if (FAILED(hr))
        return hr;
    m_lines.SetLengthRange(param->lengthMin, param->lengthMax);
    m_lines.SetLook(param->widthMin, param->widthMax, param->alpha, param->colour, param->zoomBlurAlpha,
                    param->flags);
    return S_OK;
}

void CTWork_FocusLine::SetTiming(const DWORD duration, const bool hide)
{
    m_timed = duration != 0;
    m_remaining = duration;
    m_hide = hide;
}

HRESULT CTWork_FocusLine::Move(const DWORD elapsed)
{
    if (const HRESULT hr = m_lines.Update(elapsed); FAILED(hr))
        return hr;
    if (!m_timed)
        return S_OK;
    // The time runs out in the frame that reaches it: 500 ms in steps of 16 leaves 4 after 31
    // moves and expires on the 32nd. From then on each move comes past here until the last line
    // has faded, so the task outlives its duration.
    if (elapsed < m_remaining) {
        m_remaining -= elapsed;
        return S_OK;
    }
    m_remaining = 0;
    m_lines.SetSpawning(false);
    if (m_lines.Lines().empty())
        m_task->End();
    return S_OK;
}

void CTWork_FocusLine::End()
{
    // Puts the task in the same state as an expired duration, whether or not it was timed; the
    // next Move takes it from there.
    m_timed = true;
    m_remaining = 0;
    m_lines.SetSpawning(false);
}

namespace {

int* FocusLineMove(int* result, CTaskInfo* task)
{
    CTWork_FocusLine* const work = ScreenEffectWork<CTWork_FocusLine>(result, task);
    if (!work)
        return result;
    if (const HRESULT hr = work->Move(g_FrameTimer.timeStep); FAILED(hr)) {
        RecordScreenEffectFailure(result, hr);
        return result;
    }
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeFocusLine(CTaskInfo** ownerSlot, CTaskInfo* parent, const DWORD duration, const FocusLineParam* param,
                       const DWORD mvPrio, const DWORD drPrio, const BYTE hide)
{
    if (!param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Captures by reference, so it is valid only while this call runs.
    const auto setup = [&](CTWork_FocusLine& work, CTaskInfo* task) {
        const HRESULT hr = work.Setup(task, param);
        if (SUCCEEDED(hr))
            work.SetTiming(duration, hide != 0);
        return hr;
    };
    return MakeScreenEffect<CTWork_FocusLine>(ownerSlot, parent, "CTWork_FocusLine", setup,
                                              {FocusLineMove, nullptr, ScreenEffectDraw<CTWork_FocusLine>}, mvPrio,
                                              drPrio);
}

HRESULT TCtrlFocusLine_End(CTaskInfo* task)
{
    CTWork_FocusLine* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->End();
    return S_OK;
}
