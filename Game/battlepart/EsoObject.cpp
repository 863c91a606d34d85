/*
 * Builds coloured or textured quads, links them into parent-child trees and draws them through the
 * Direct3D 9 fixed-function pipeline. Setters store values; UpdateTree then turns them into world
 * matrices and inherited colours, parent before child, and DrawTree sends the quads of one pass to
 * the device. Positions of world-space objects go through the effect camera, while screen-space
 * objects are given in pixels and converted to clip units, so their view and projection are
 * identity. A flag shared by all objects remembers which of the two transform pairs is on the
 * device. Size and screen-space mode must be set before a quad is built, and the tree updated
 * before it is drawn.
 */
#include "Game/battlepart/EsoObject.h"

#include <cmath>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Game/battlepart/EsoCamera.h"
#include "Lib/app/Report.h"

namespace {

constexpr double DEGREES = 0.017453292519943295;
constexpr float PIXEL_X = 0.0025f;          // pixels to clip units on an 800 x 600 screen
constexpr float PIXEL_Y = 0.0033333334f;
// Corners run top left, bottom left, top right, bottom right, so the two triangles share the
// diagonal from corner 1 to corner 2.
constexpr WORD QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};

// Identity view and projection are on the device since the last screen-space object.
bool s_screenTransforms = false;

// 255 acts as one: the product is formed as int, so it can't overflow, and is cut down, not
// rounded. 128 under 128 gives 16384 / 255 = 64.
BYTE InheritChannel(BYTE own, BYTE parent)
{
    return static_cast<BYTE>(own * parent / 255);
}

}  // namespace

BYTE EsoColourByte(float component)
{
    const float value = component * 255.0f;
    // Written as a negated test so that NaN also ends up as 0 instead of reaching the cast.
    if (!(value > 0))
        return 0;
    // The fraction is dropped: 0.5 gives 127.5 and so 127.
    return value >= 255.0f ? 255 : static_cast<BYTE>(value);
}

// With the flag down, world-space objects draw without setting view and projection, so the
// camera's pair must already be on the device when this is called.
void ResetEsoDrawTransforms()
{
    s_screenTransforms = false;
}

// ---- transform node ----

void CTest3DMatrix::SetPosition(float x, float y, float z)
{
    // As with the other setters, only the value is stored; the matrices keep their old state until
    // the next Update or UpdateScreen.
    m_position = {x, y, z};
    m_positionChanged = true;
}

void CTest3DMatrix::SetScale(float x, float y, float z)
{
    m_scale = {x, y, z};
    m_scaleChanged = true;
}

void CTest3DMatrix::SetPivot(float x, float y, float z)
{
    m_pivot = {x, y, z};
    m_pivotChanged = true;
}

void CTest3DMatrix::SetRotation(float x, float y, float z)
{
    m_rotation = {x + m_baseRotation.x, y + m_baseRotation.y, z + m_baseRotation.z};
    m_rotationChanged = true;
}

// Swaps the old base for the new one inside the stored sum, so the caller's own angle survives.
// With base 90 and own angle 10 the sum is 100; a new base of 30 makes it 40, and GetRotation
// still returns 10.
void CTest3DMatrix::SetBaseRotation(float x, float y, float z)
{
    m_rotation = {m_rotation.x - m_baseRotation.x + x, m_rotation.y - m_baseRotation.y + y,
                  m_rotation.z - m_baseRotation.z + z};
    m_baseRotation = {x, y, z};
    m_rotationChanged = true;
}

D3DXVECTOR3 CTest3DMatrix::GetRotation() const
{
    return {m_rotation.x - m_baseRotation.x, m_rotation.y - m_baseRotation.y, m_rotation.z - m_baseRotation.z};
}

// Reads the translation row of the world matrix, so it is as old as the last update. It is where
// the node's local origin lands, which differs from the set position when there is a pivot.
D3DXVECTOR3 CTest3DMatrix::GetWorldPos() const
{
    return {m_world.m[3][0], m_world.m[3][1], m_world.m[3][2]};
}

POINT CTest3DMatrix::GetScreenPos(const D3DXMATRIX& view, const D3DXMATRIX& projection) const
{
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    const D3DXVECTOR3 world = GetWorldPos();
    D3DXVECTOR3 clip;
    // TransformCoord divides by w, so the result is in -1..1 across the screen. A point at (0.5,
    // 0.5) becomes pixel (600, 150), since y runs downward in pixels.
    D3DXVec3TransformCoord(&clip, &world, &viewProjection);
    return {static_cast<LONG>((clip.x + 1.0f) * 400.0f), static_cast<LONG>((1.0f - clip.y) * 300.0f)};
}

// The parent is only pointed to, so it must outlive the link. A null parent is reported and leaves
// an existing link as it was; ClearBaseMatrix is the way to remove one.
void CTest3DMatrix::SetBaseMatrix(const CTest3DMatrix* parent, int index)
{
    if (!parent) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ＮＵＬＬなマトリクスが指定されました\n Index = %d \n", index);
        return;
    }
    m_parent = parent;
    m_parentIndex = index;
    m_linked = true;
}

void CTest3DMatrix::ClearBaseMatrix()
{
    m_parent = nullptr;
    m_parentIndex = -1;
    m_linked = false;
}

void CTest3DMatrix::Reset()
{
    m_position = m_rotation = m_baseRotation = m_pivot = {0, 0, 0};
    m_scale = {1, 1, 1};
    m_positionChanged = m_rotationChanged = m_scaleChanged = m_pivotChanged = true;
    D3DXMatrixIdentity(&m_translation);
    D3DXMatrixIdentity(&m_rotationMatrix);
    D3DXMatrixIdentity(&m_scaleMatrix);
    D3DXMatrixIdentity(&m_pivotMatrix);
    D3DXMatrixIdentity(&m_local);
    D3DXMatrixIdentity(&m_world);
    m_computed = false;
    ClearBaseMatrix();
}

void CTest3DMatrix::MakeRotation(D3DXMATRIX* out, float x, float y, float z)
{
    const double cx = std::cos(x * DEGREES), sx = std::sin(x * DEGREES);
    const double cy = std::cos(y * DEGREES), sy = std::sin(y * DEGREES);
    const double cz = std::cos(z * DEGREES), sz = std::sin(z * DEGREES);
    // This is the product of the z, y and x rotations in that order. With row vectors a point is
    // turned about z first, then y, then x; another order changes the picture as soon as two
    // angles are nonzero.
    const double rows[3][3] = {
        {cz * cy, cx * sz + cz * sx * sy, sx * sz - sy * cx * cz},
        {-cy * sz, cx * cz - sz * sx * sy, cx * sz * sy + sx * cz},
        {sy, -sx * cy, cx * cy},
    };
    D3DXMatrixIdentity(out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out->m[r][c] = static_cast<float>(rows[r][c]);
}

void CTest3DMatrix::Combine(const D3DXMATRIX& translation, const D3DXMATRIX& scale, const D3DXMATRIX& pivot)
{
    m_translation = translation;
    m_scaleMatrix = scale;
    m_pivotMatrix = pivot;
    MakeRotation(&m_rotationMatrix, m_rotation.x, m_rotation.y, m_rotation.z);
    D3DXMATRIX m;
    // Row vectors take the leftmost matrix first: the pivot is moved to the origin, then scaled
    // and rotated about, and only then is the node put in place. The set position is therefore
    // where the pivot point lands.
    D3DXMatrixMultiply(&m, &m_pivotMatrix, &m_scaleMatrix);
    D3DXMatrixMultiply(&m, &m, &m_rotationMatrix);
    D3DXMatrixMultiply(&m, &m, &m_translation);
    m_local = m;
    m_positionChanged = m_rotationChanged = m_scaleChanged = m_pivotChanged = false;
}

void CTest3DMatrix::Update()
{
    D3DXMATRIX t, s, p;
    D3DXMatrixTranslation(&t, m_position.x, m_position.y, m_position.z);
    D3DXMatrixScaling(&s, m_scale.x, m_scale.y, m_scale.z);
    D3DXMatrixTranslation(&p, -m_pivot.x, -m_pivot.y, -m_pivot.z);
    Combine(t, s, p);
    // The parent's world matrix is used as it stands, so the parent has to be updated earlier in
    // the same round.
    if (m_linked && m_parent)
        D3DXMatrixMultiply(&m_world, &m_local, &m_parent->m_world);
    else
        m_world = m_local;
    m_computed = true;
}

void CTest3DMatrix::UpdateScreen(bool parentScreenSpace)
{
    D3DXMATRIX t, s, p;
    // Pixel (400, 300) is the centre and maps to (0, 0); (800, 600) maps to (1, -1). This also
    // holds for a child, so one at (400, 300) sits on its parent's origin.
    D3DXMatrixTranslation(&t, (m_position.x - 400.0f) * PIXEL_X, -(m_position.y - 300.0f) * PIXEL_Y, m_position.z);
    D3DXMatrixScaling(&s, m_scale.x, m_scale.y, 1.0f);
    // The pivot is negated to move it to the origin, and y once more because pixels run downward;
    // hence the plus sign on y.
    D3DXMatrixTranslation(&p, -m_pivot.x * PIXEL_X, m_pivot.y * PIXEL_Y, -m_pivot.z);
    Combine(t, s, p);
    if (parentScreenSpace && m_linked && m_parent) {
        D3DXMatrixMultiply(&m_world, &m_local, &m_parent->m_world);
        // Depth inherited from the parent is dropped, so linked screen-space objects stay at z 0.
        m_world.m[3][2] = 0.0f;
    } else {
        m_world = m_local;
    }
    m_computed = true;
}

// ---- object ----

void CTest3DObject::SetColour(BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    const BYTE channels[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i) {
        m_colour[i] = channels[i];
        // The factor is 1/255, which keeps the float copy in step with the bytes.
        m_colourFloat[i] = channels[i] * 0.003921569f;
    }
    m_colourChanged = true;
}

void CTest3DObject::SetAlpha(float alpha)
{
    m_colourFloat[3] = alpha;
    m_colour[3] = EsoColourByte(alpha);
    m_colourChanged = true;
}

// Only replaces the pointer. An owned texture must go through ReleaseDeviceTexture first, as it
// isn't released here.
void CTest3DObject::SetDeviceTexture(CVTexture* texture, bool shared)
{
    m_deviceTexture = texture;
    m_sharedTexture = shared;
}

// A shared pointer is cleared before the slot is handed out, so that whoever fills the slot can't
// act on another object's texture. An owned texture stays in the slot.
CVTexture** CTest3DObject::OwnDeviceTextureSlot()
{
    if (m_sharedTexture)
        m_deviceTexture = nullptr;
    m_sharedTexture = false;
    return &m_deviceTexture;
}

void CTest3DObject::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_halfWidth = static_cast<float>(width) * 0.5f;
    m_halfHeight = static_cast<float>(height) * 0.5f;
}

// The shadow isn't owned and must live as long as it is set here, because UpdateOne writes to its
// position.
void CTest3DObject::SetShadow(int index, CTest3DObject* shadow)
{
    m_shadowIndex = index;
    m_shadow = shadow;
}

// Vertices 0 to 3 keep the source and 4 to 7 are the drawn copy. The screen-space flag is read
// only here, so changing it later needs the quad built again. A corner at x 100 becomes 0.25 in
// clip units.
void CTest3DObject::SetCorners(const EsoVertex (&corners)[4])
{
    for (int i = 0; i < 4; ++i)
        m_vertices[i] = m_vertices[4 + i] = corners[i];
    if (m_screenSpace)
        for (int i = 4; i < 8; ++i) {
            m_vertices[i].x = m_vertices[i - 4].x * PIXEL_X;
            m_vertices[i].y = m_vertices[i - 4].y * PIXEL_Y;
            m_vertices[i].z = 0;
        }
}

// Needs a nonzero size from SetSize and nonzero texture dimensions, since it divides by both.
void CTest3DObject::MakeTexturedQuad(UINT textureWidth, UINT textureHeight)
{
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    if (m_screenSpace) {
        // Half a texel is taken off at both ends so that filtering doesn't reach past the picture:
        // 64 pixels in a 64-wide texture run from 0.5/64 to 63.5/64.
        u0 = 0.5f / tw;
        u1 = (w - 0.5f) / tw;
        v0 = 0.5f / th;
        v1 = (h - 0.5f) / th;
    } else {
        // Here only the far edges are pulled in, by half a picture pixel: 100 pixels in a 128-wide
        // texture end at 0.78125 - 0.005 = 0.77625.
        u1 = w / tw - 0.5f / w;
        v1 = h / th - 0.5f / h;
    }
    const EsoVertex corners[4] = {{-m_halfWidth, m_halfHeight, 0, 0xFFFFFFFF, u0, v0},
                                  {-m_halfWidth, -m_halfHeight, 0, 0xFFFFFFFF, u0, v1},
                                  {m_halfWidth, m_halfHeight, 0, 0xFFFFFFFF, u1, v0},
                                  {m_halfWidth, -m_halfHeight, 0, 0xFFFFFFFF, u1, v1}};
    SetCorners(corners);
}

void CTest3DObject::MakeRectangleQuad(float x0, float y0, float x1, float y1)
{
    const EsoVertex corners[4] = {{x0, y0, 0, 0xFFFFFFFF, 0, 0},
                                  {x0, y1, 0, 0xFFFFFFFF, 0, 1},
                                  {x1, y0, 0, 0xFFFFFFFF, 1, 0},
                                  {x1, y1, 0, 0xFFFFFFFF, 1, 1}};
    SetCorners(corners);
}

void CTest3DObject::SetQuadColour(D3DCOLOR argb)
{
    for (EsoVertex& vertex : m_vertices)
        vertex.diffuse = argb;
}

DWORD CTest3DObject::GetInheritedColour() const
{
    return D3DCOLOR_ARGB(m_inherited[3], m_inherited[0], m_inherited[1], m_inherited[2]);
}

HRESULT CTest3DObject::SetBaseObject(CTest3DObject* parent, int parentIndex, bool insertFirst)
{
    if (!parent)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (parent == this) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "同一オブジェクトをリンクしてます\n ObjectIndex = %d \n", m_poolIndex);
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
    // Under one of its own descendants the tree would close into a ring.
    for (const CTest3DObject* up = parent->m_parent; up; up = up->m_parent)
        if (up == this)
            return ReportError(SRC_LOC, E_INVALIDARG);
    // All checks come before this, so a refused call leaves the old links in place. The object's
    // own children stay with it. The parent's list must be looked at after this step, as the
    // object may have been its only child.
    Unlink(false);
    m_parent = parent;
    m_parentIndex = parentIndex;
    if (insertFirst || !parent->m_firstChild) {
        m_next = parent->m_firstChild;
        if (m_next)
            m_next->m_previous = this;
        parent->m_firstChild = this;
    } else {
        // Appending walks the whole sibling list. A later sibling is drawn earlier, so the
        // appended object ends up beneath the others.
        CTest3DObject* last = parent->m_firstChild;
        while (last->m_next)
            last = last->m_next;
        last->m_next = this;
        m_previous = last;
    }
    m_matrix.SetBaseMatrix(&parent->m_matrix, parentIndex);
    return S_OK;
}

void CTest3DObject::Unlink(bool dropChildren)
{
    // The neighbours are joined through m_next and m_previous, so these may be cleared only
    // afterwards.
    if (m_parent && m_parent->m_firstChild == this)
        m_parent->m_firstChild = m_next;
    if (m_previous)
        m_previous->m_next = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    m_parent = nullptr;
    m_next = m_previous = nullptr;
    m_parentIndex = -1;
    m_matrix.ClearBaseMatrix();
    if (dropChildren) {
        // Every child, not only the first, so that none keeps a parent that no longer lists it.
        for (CTest3DObject* child = m_firstChild; child;) {
            // The successor is saved before the child's links are cleared. Each child keeps its
            // own subtree.
            CTest3DObject* const next = child->m_next;
            child->m_parent = child->m_next = child->m_previous = nullptr;
            child->m_parentIndex = -1;
            child->m_matrix.ClearBaseMatrix();
            child = next;
        }
        m_firstChild = nullptr;
    }
}

void CTest3DObject::UpdateOne()
{
    if (m_screenSpace) {
        m_matrix.UpdateScreen(m_parent && m_parent->m_screenSpace);
    } else {
        m_matrix.Update();
        if (m_shadow) {
            const D3DXVECTOR3 world = m_matrix.GetWorldPos();
            // The shadow follows in x and z at a fixed height of 0.1. Its world matrix changes
            // only when the shadow itself is next updated.
            m_shadow->m_matrix.SetPosition(world.x, 0.1f, world.z);
        }
    }
    if (m_parent) {
        // The parent's value already contains its ancestors', so one multiplication covers the
        // whole chain: alpha 200 under 128 gives 100.
        for (int i = 0; i < 4; ++i)
            m_inherited[i] = InheritChannel(m_colour[i], m_parent->m_inherited[i]);
        if (m_parent->m_colourChanged)
            m_colourChanged = true;
    } else {
        for (int i = 0; i < 4; ++i)
            m_inherited[i] = m_colour[i];
    }
}

void CTest3DObject::UpdateTree(CTest3DObject* object)
{
    // Siblings in a loop and children by recursion: the depth of the stack is the depth of the tree.
    for (; object; object = object->m_next) {
        // The object must be finished before its children, which read its world matrix and
        // inherited colour.
        object->UpdateOne();
        UpdateTree(object->m_firstChild);
    }
}

void CTest3DObject::DrawTree(CTest3DObject* object, int pass)
{
    if (!object)
        return;
    // The last sibling's tree first, back to this object's.
    CTest3DObject* last = object;
    while (last->m_next)
        last = last->m_next;
    // Ends at the object passed in, not at the head of the list, so siblings before it are left
    // out. The first sibling is drawn last and blends over the others.
    for (CTest3DObject* at = last;; at = at->m_previous) {
        DrawTree(at->m_firstChild, pass);
        at->DrawOne(pass);
        if (at == object)
            break;
    }
}

void CTest3DObject::DrawOne(int pass)
{
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!device)
        return;
    // A temporarily released texture counts as none, so its device texture isn't asked for.
    const bool hasTexture =
        m_deviceTexture && !m_deviceTexture->IsTempReleased() && m_deviceTexture->GetTexture() != nullptr;
    device->SetTexture(0, hasTexture ? m_deviceTexture->GetTexture() : nullptr);
    // The pair is switched only when the kind of object changes. This comes before the visibility
    // test, so skipped objects switch it too, and flag and device stay in agreement.
    if (m_screenSpace && !s_screenTransforms) {
        device->SetTransform(D3DTS_VIEW, &g_EsoCamera.identity);
        device->SetTransform(D3DTS_PROJECTION, &g_EsoCamera.identity);
        s_screenTransforms = true;
    } else if (!m_screenSpace && s_screenTransforms) {
        device->SetTransform(D3DTS_VIEW, &g_EsoCamera.view);
        device->SetTransform(D3DTS_PROJECTION, &g_EsoCamera.projection);
        s_screenTransforms = false;
    }
    // Without a texture only screen-space objects are drawn, which is what lets plain colour
    // rectangles appear.
    if (!m_visible || !m_enabled || m_pass != pass || (!hasTexture && !m_screenSpace))
        return;
    device->SetTransform(D3DTS_WORLD, &m_matrix.GetWorld());
    // Screen-space objects use their own colour only; the inherited one is still computed for
    // their children.
    SetQuadColour(m_screenSpace ? D3DCOLOR_ARGB(m_colour[3], m_colour[0], m_colour[1], m_colour[2])
                                : GetInheritedColour());
    // Modes below 2 blend by alpha, 2 adds to the background and 3 subtracts from it: a source of
    // 200 at alpha 128 takes about 100 off the background.
    device->SetRenderState(D3DRS_BLENDOP, m_blendMode == 3 ? D3DBLENDOP_REVSUBTRACT : D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, m_blendMode >= 2 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    // Mode 1 takes the texture alone, so the object's colour and alpha have no effect; mode 2
    // takes the colour alone; other values multiply both.
    const DWORD operation = m_textureMode == 1   ? D3DTOP_SELECTARG1
                            : m_textureMode == 2 ? D3DTOP_SELECTARG2
                                                 : D3DTOP_MODULATE;
    device->SetTextureStageState(0, D3DTSS_COLOROP, operation);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, operation);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetVertexShader(nullptr);
    device->SetFVF(ESO_VERTEX_FVF);
    // Draws from user memory, which leaves the device's stream 0 and index buffer unset; code
    // drawing from buffers afterwards must set them again.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, QUAD_INDICES, D3DFMT_INDEX16, m_vertices + 4,
                                   sizeof(EsoVertex));
}

void CTest3DObject::ReleaseDeviceTexture()
{
    if (m_deviceTexture && !m_sharedTexture)
        g_Graphics.ReleaseTexture(m_deviceTexture);
    m_deviceTexture = nullptr;
    m_sharedTexture = false;
}

// Constructor and destructor both run this. Releasing and unlinking read the texture and link
// members first, which is why those have initialisers in the class. The pool index and the in-use
// mark are left alone.
void CTest3DObject::Reset()
{
    ReleaseDeviceTexture();
    Unlink(true);
    m_matrix.Reset();
    m_textureIndex = -1;
    for (EsoVertex& vertex : m_vertices)
        vertex = EsoVertex{0, 0, 0, 0xFFFFFFFF, 0, 0};
    SetColour(255, 255, 255, 255);
    // SetColour has just raised the flag, so it is lowered after that call.
    m_colourChanged = false;
    for (BYTE& channel : m_inherited)
        channel = 255;
    m_blendMode = 1;
    m_textureMode = 3;
    m_visible = m_enabled = m_screenSpace = false;
    m_width = m_height = 0;
    m_halfWidth = m_halfHeight = 0;
    m_shadowIndex = -1;
    m_shadow = nullptr;
    m_pass = 0;
    m_entry = 0;
    m_compositionHolder = false;
    m_anchorKind = 0;
    m_anchorFollow = false;
    for (D3DXVECTOR3(&curve)[4] : m_curves)
        for (D3DXVECTOR3& point : curve)
            point = {0, 0, 0};
}

// Only the owner acts on the texture, so one shared by several objects isn't released once per
// user. Until EndTempRelease, DrawOne treats it as missing.
void CTest3DObject::TempRelease()
{
    if (m_deviceTexture && !m_sharedTexture)
        m_deviceTexture->TempRelease();
}

void CTest3DObject::EndTempRelease()
{
    if (m_deviceTexture && !m_sharedTexture)
        m_deviceTexture->EndTempRelease();
}
