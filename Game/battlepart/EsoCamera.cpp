/*
 * Keeps one global camera and turns it into view, projection and billboard matrices. Commands, the
 * shake and the timed move change only the state in g_EsoCamera; UpdateEsoCameraPosition carries
 * it into the matrices, so both step functions must run before it to show in the same frame. The
 * update splits the eye's offset from the target into distance, pitch and yaw, adds angles, zoom
 * and shake, and rebuilds the eye from them.
 */
#include "Game/battlepart/EsoCamera.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

EsoCamera g_EsoCamera;

namespace {

constexpr double DEGREES = 0.017453292519943295;
constexpr double MOVE_ELEVATION = 0.2792526803190927;  // 16 degrees

// The 0.37986842 is half the vertical field of view in radians, and the division widens it to a
// 4:3 picture. The depth terms put the near plane at 10.0025 / 1.0002501, about 10, and the far
// plane near 40000.
D3DXMATRIX FixedProjection()
{
    D3DXMATRIX m{};
    m.m[1][1] = static_cast<float>(1.0 / std::tan(0.37986842));
    m.m[0][0] = m.m[1][1] / 1.3333334f;
    m.m[2][2] = 1.0002501f;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -10.0025f;
    return m;
}

// An amplitude's size; the lowest int, whose size an int cannot hold, counts as the highest.
int Magnitude(int amplitude)
{
    return amplitude == INT_MIN ? INT_MAX : std::abs(amplitude);
}

// Offset 5 with range 11 draws from -5 to 5. A zero range must leave before the modulo, which
// would divide by zero.
int ShakeDraw(int offset, int range)
{
    return offset == 0 || range == 0 ? 0 : CrtRand() % range - offset;
}

D3DXVECTOR3 Lerp(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float t)
{
    return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z)};
}

}  // namespace

void ConstructEsoCamera()
{
    ResetEsoCameraDefault();
}

void ResetEsoCamera()
{
    ResetEsoCameraDefault();
}

void ResetEsoCameraDefault()
{
    EsoCamera& c = g_EsoCamera;
    c = EsoCamera{};
    c.eye = {0.0f, 206.6f, -720.9f};
    c.target = {0, 0, 0};
    c.up = {0, 1, 0};
    c.finalEye = c.eye;
    c.finalTarget = c.target;
    D3DXMatrixIdentity(&c.view);
    c.projection = FixedProjection();
    D3DXMatrixIdentity(&c.identity);
    D3DXMatrixIdentity(&c.billboard);
    c.zoomReference = ESO_CAMERA_ZOOM_NORMAL;
    c.commandScale = 1.0f;
    c.shake.interval = 1;
}

void SetEsoCameraEye(float x, float y, float z)
{
    const float s = g_EsoCamera.commandScale;
    g_EsoCamera.eye = {x * s, y * s, z * s};
    g_EsoCamera.eyeChanged = true;
}

void SetEsoCameraTarget(float x, float y, float z)
{
    const float s = g_EsoCamera.commandScale;
    g_EsoCamera.target = {x * s, y * s, z * s};
    g_EsoCamera.targetChanged = true;
}

void SetEsoCameraAngleOffsets(float pitch, float yaw, float roll)
{
    g_EsoCamera.angleOffsets[0] = pitch;
    g_EsoCamera.angleOffsets[1] = yaw;
    g_EsoCamera.angleOffsets[2] = roll;
}

void SetEsoCameraZoom(float reference)
{
    g_EsoCamera.zoomReference = reference;
    g_EsoCamera.zoomChanged = true;
}

void StartEsoCameraShake(int interval, int horizontalOffset, int horizontalRange, int depthOffset, int depthRange,
                         int counter, int duration)
{
    // The step takes the counter modulo the interval; amplitudes count by their size.
    g_EsoCamera.shake = EsoCameraShake{interval > 0 ? interval : 1, Magnitude(horizontalOffset),
                                       Magnitude(horizontalRange), Magnitude(depthOffset), Magnitude(depthRange),
                                       counter, duration};
}

int StepEsoCameraShake()
{
    EsoCameraShake& s = g_EsoCamera.shake;
    D3DXVECTOR3& offset = g_EsoCamera.shakeOffset;
    // With interval 3 and duration 7, counted from 0, offsets are drawn at 0, 3 and 6 and held in
    // between; the step that brings the counter to 7 clears them.
    if (s.counter < s.duration && s.counter % s.interval == 0) {
        offset.x = static_cast<float>(ShakeDraw(s.horizontalOffset, s.horizontalRange));
        offset.y = static_cast<float>(ShakeDraw(s.horizontalOffset, s.horizontalRange));
        offset.z = static_cast<float>(ShakeDraw(s.depthOffset, s.depthRange));
    }
    ++s.counter;
    if (s.counter == s.duration)
        offset = {0, 0, 0};
    return s.counter;
}

void StartEsoCameraMove(float x, float y, float z, float distance, int frames)
{
    EsoCameraMove& m = g_EsoCamera.move;
    m.destinationTarget = {x, y, z};
    // The eye ends behind the target on z and 16 degrees above it: a distance of 1000 puts it
    // about 275.6 higher and 961.3 back.
    m.destinationEye = {x, y + distance * static_cast<float>(std::sin(MOVE_ELEVATION)),
                        z - distance * static_cast<float>(std::cos(MOVE_ELEVATION))};
    m.distance = distance;
    m.startEye = g_EsoCamera.eye;
    m.startTarget = g_EsoCamera.target;
    m.frames = frames;
    m.counter = 0;
    m.active = true;
    if (frames < 1) {
        ReportError(SRC_LOC);
        // Nothing to interpolate over: the camera is at its destination at once.
        g_EsoCamera.eye = m.destinationEye;
        g_EsoCamera.target = m.destinationTarget;
        g_EsoCamera.eyeChanged = g_EsoCamera.targetChanged = true;
        m.active = false;
    }
}

void StepEsoCameraMove()
{
    EsoCameraMove& m = g_EsoCamera.move;
    if (!m.active)
        return;
    // The counter runs from 0 to frames inclusive, so a move of 10 frames takes 11 steps: the
    // first shows the start, the last has t = 1 and ends the move.
    const float t = static_cast<float>(m.counter) / static_cast<float>(m.frames);
    g_EsoCamera.eye = Lerp(m.startEye, m.destinationEye, t);
    g_EsoCamera.target = Lerp(m.startTarget, m.destinationTarget, t);
    g_EsoCamera.eyeChanged = g_EsoCamera.targetChanged = true;
    if (m.counter == m.frames) {
        m.active = false;
        m.counter = 0;
    } else {
        ++m.counter;
    }
}

void UpdateEsoCameraPosition()
{
    EsoCamera& c = g_EsoCamera;
    const D3DXVECTOR3 d{c.eye.x - c.target.x, c.eye.y - c.target.y, c.eye.z - c.target.z};
    const double dist = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    // The negated test also turns away a NaN distance. The change flags stay set in that case.
    if (!(dist > 0))
        return;  // no direction to look along: the previous view stays
    D3DXVECTOR3 t{c.target.x + c.shakeOffset.x, c.target.y + c.shakeOffset.y, c.target.z + c.shakeOffset.z};
    const double pitch = std::asin(d.y / dist) / DEGREES + c.angles[0] + c.angleOffsets[0];
    double yaw = std::atan2(d.z, d.x) / DEGREES + c.angles[1] + c.angleOffsets[1];
    const double roll = c.angles[2] + c.angleOffsets[2];
    // A larger reference brings the eye closer: 1500 halves the distance, 375 doubles it.
    const double r = dist / c.zoomReference * ESO_CAMERA_ZOOM_NORMAL;
    // 180 - yaw flips the sign of the cosine and keeps the sine, so the eye's x offset is mirrored
    // while z stays; the target's x, shake included, is negated to match.
    if (c.mirror) {
        yaw = 180.0 - yaw;
        t.x = -t.x;
    }
    const double p = pitch * DEGREES;
    const double y = yaw * DEGREES;
    c.finalTarget = t;
    c.finalEye = {t.x + static_cast<float>(r * std::cos(p) * std::cos(y)), t.y + static_cast<float>(r * std::sin(p)),
                  t.z + static_cast<float>(r * std::cos(p) * std::sin(y))};
    c.up = {static_cast<float>(std::sin(roll * DEGREES)), static_cast<float>(std::cos(roll * DEGREES)), c.up.z};
    c.eyeChanged = c.targetChanged = c.zoomChanged = false;
    D3DXMatrixLookAtLH(&c.view, &c.finalEye, &c.finalTarget, &c.up);
    c.projection = FixedProjection();
    UpdateEsoCameraBillboard(c.view);
    D3DXMatrixIdentity(&c.identity);
}

D3DXMATRIX GetEsoCameraView()
{
    return g_EsoCamera.view;
}

D3DXMATRIX GetEsoCameraProjection()
{
    return g_EsoCamera.projection;
}

void UpdateEsoCameraBillboard(const D3DXMATRIX& view)
{
    D3DXMATRIX& b = g_EsoCamera.billboard;
    D3DXMatrixIdentity(&b);
    // The transpose of a rotation is its inverse, so this block undoes the view's turn and lets
    // flat geometry face the camera. The fourth row stays identity, which leaves the view's
    // translation out.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            b.m[row][column] = view.m[column][row];
}
