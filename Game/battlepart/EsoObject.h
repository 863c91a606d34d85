#pragma once
// The picture objects of effect animations: transform nodes, quads linked into
// trees that inherit transform and colour, drawn straight on the device.

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Win32Types.h"

class CVTexture;

class CTest3DMatrix {
public:
    CTest3DMatrix() { Reset(); }

    void SetPosition(float x, float y, float z);
    void SetScale(float x, float y, float z);
    void SetPivot(float x, float y, float z);
    // The given angles plus the base rotation, in degrees.
    void SetRotation(float x, float y, float z);
    void SetBaseRotation(float x, float y, float z);
    D3DXVECTOR3 GetPosition() const { return m_position; }
    D3DXVECTOR3 GetScale() const { return m_scale; }
    D3DXVECTOR3 GetPivot() const { return m_pivot; }
    D3DXVECTOR3 GetRotation() const;
    D3DXVECTOR3 GetWorldPos() const;
    // Pixels of an 800 x 600 screen, truncated toward zero.
    POINT GetScreenPos(const D3DXMATRIX& view, const D3DXMATRIX& projection) const;
    void SetBaseMatrix(const CTest3DMatrix* parent, int index);
    void ClearBaseMatrix();
    void Reset();

    void Update();
    // Screen-space nodes: positions in pixels, the parent's transform only when it is screen-space too.
    void UpdateScreen(bool parentScreenSpace);
    const D3DXMATRIX& GetWorld() const { return m_world; }
    bool IsLinked() const { return m_linked; }

    // Rows from angles in degrees, in the effect tool's own order.
    static void MakeRotation(D3DXMATRIX* out, float x, float y, float z);

private:
    void Combine(const D3DXMATRIX& translation, const D3DXMATRIX& scale, const D3DXMATRIX& pivot);

    D3DXMATRIX m_translation;
    D3DXVECTOR3 m_position;
    bool m_positionChanged;
    D3DXMATRIX m_rotationMatrix;
    D3DXVECTOR3 m_rotation;
    bool m_rotationChanged;
    D3DXMATRIX m_scaleMatrix;
    D3DXVECTOR3 m_scale;
    bool m_scaleChanged;
    D3DXMATRIX m_pivotMatrix;
    D3DXVECTOR3 m_pivot;
    bool m_pivotChanged;
    D3DXVECTOR3 m_baseRotation;
    D3DXMATRIX m_local;
    D3DXMATRIX m_world;
    bool m_computed;
    const CTest3DMatrix* m_parent;
    int m_parentIndex;
    bool m_linked;
};

struct EsoVertex {
    float x, y, z;
    DWORD diffuse;
    float u, v;
};
constexpr DWORD ESO_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A colour component 0..1 as a byte; values outside the range are held at its ends.
BYTE EsoColourByte(float component);

class CTest3DObject {
public:
    CTest3DObject() { Reset(); }
    ~CTest3DObject() { Reset(); }
    CTest3DObject(const CTest3DObject&) = delete;
    CTest3DObject& operator=(const CTest3DObject&) = delete;

    void SetColour(BYTE red, BYTE green, BYTE blue, BYTE alpha);
    const BYTE* GetColour() const { return m_colour; }  // R, G, B, A
    // 0..1; the byte of the colour holds what lies outside at the range's ends.
    void SetAlpha(float alpha);
    void SetTextureIndex(int index) { m_textureIndex = index; }
    int GetTextureIndex() const { return m_textureIndex; }
    // shared: the texture belongs to another object or the shadow pictures.
    void SetDeviceTexture(CVTexture* texture, bool shared);
    CVTexture* GetDeviceTexture() const { return m_deviceTexture; }
    void SetSize(int width, int height);
    void SetBlendMode(int mode) { m_blendMode = mode; }
    void SetTextureMode(int mode) { m_textureMode = mode; }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetScreenSpace(bool screenSpace) { m_screenSpace = screenSpace; }
    bool IsScreenSpace() const { return m_screenSpace; }
    void SetPass(int pass) { m_pass = pass; }
    int GetPass() const { return m_pass; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    int GetBlendMode() const { return m_blendMode; }
    int GetTextureMode() const { return m_textureMode; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    float GetHalfWidth() const { return m_halfWidth; }
    float GetHalfHeight() const { return m_halfHeight; }
    void SetShadow(int index, CTest3DObject* shadow);
    int GetShadowIndex() const { return m_shadowIndex; }
    CTest3DObject* GetShadow() const { return m_shadow; }
    void SetPoolIndex(int index) { m_poolIndex = index; }
    int GetPoolIndex() const { return m_poolIndex; }
    // Releases an owned device texture, forgets a shared one.
    void ReleaseDeviceTexture();
    // Forgets a shared device texture; the slot then holds the object's own.
    CVTexture** OwnDeviceTextureSlot();
    bool IsTextureShared() const { return m_sharedTexture; }

    // What the player keeps on a pool element; Reset leaves in-use alone.
    void SetInUse(bool inUse) { m_inUse = inUse; }
    bool IsInUse() const { return m_inUse; }
    void SetEntry(int entry) { m_entry = entry; }
    int GetEntry() const { return m_entry; }
    void SetCompositionHolder(bool holder) { m_compositionHolder = holder; }
    bool IsCompositionHolder() const { return m_compositionHolder; }
    void SetAnchorKind(int kind) { m_anchorKind = kind; }
    int GetAnchorKind() const { return m_anchorKind; }
    void SetAnchorFollow(bool follow) { m_anchorFollow = follow; }
    bool IsAnchorFollow() const { return m_anchorFollow; }
    // Start, end, first and second control points of a curve move.
    D3DXVECTOR3* Curve(int record) { return m_curves[record]; }

    // Quads: the source in pixels and the copy that is drawn.
    void MakeTexturedQuad(UINT textureWidth, UINT textureHeight);
    void MakeRectangleQuad(float x0, float y0, float x1, float y1);
    void SetQuadColour(D3DCOLOR argb);
    const EsoVertex* GetDrawnQuad() const { return m_vertices + 4; }

    HRESULT SetBaseObject(CTest3DObject* parent, int parentIndex, bool insertFirst);
    void Unlink(bool dropChildren);
    static void UpdateTree(CTest3DObject* object);
    // Draws the objects of the pass: siblings' trees first, then the children, then the object.
    static void DrawTree(CTest3DObject* object, int pass);
    void Reset();
    void TempRelease();
    void EndTempRelease();

    CTest3DMatrix& Matrix() { return m_matrix; }
    const CTest3DMatrix& Matrix() const { return m_matrix; }
    DWORD GetInheritedColour() const;  // A, R, G, B as a D3DCOLOR
    bool IsColourChanged() const { return m_colourChanged; }
    CTest3DObject* Parent() const { return m_parent; }
    CTest3DObject* FirstChild() const { return m_firstChild; }
    CTest3DObject* NextSibling() const { return m_next; }

private:
    // Both quads from the source corners; the drawn one in clip units for screen space.
    void SetCorners(const EsoVertex (&corners)[4]);
    void UpdateOne();
    void DrawOne(int pass);

    int m_textureIndex;
    CVTexture* m_deviceTexture = nullptr;
    bool m_sharedTexture = false;
    EsoVertex m_vertices[8];
    CTest3DMatrix m_matrix;
    BYTE m_colour[4];  // R, G, B, A
    bool m_colourChanged;
    BYTE m_inherited[4];
    float m_colourFloat[4];
    int m_blendMode;
    int m_textureMode;
    bool m_visible;
    bool m_enabled;
    bool m_screenSpace;
    int m_width;
    int m_height;
    float m_halfWidth;
    float m_halfHeight;
    CTest3DObject* m_parent = nullptr;
    CTest3DObject* m_firstChild = nullptr;
    CTest3DObject* m_next = nullptr;
    CTest3DObject* m_previous = nullptr;
    int m_parentIndex = -1;
    int m_poolIndex = -1;
    int m_shadowIndex;
    CTest3DObject* m_shadow;
    int m_pass;
    bool m_inUse = false;
    int m_entry;
    bool m_compositionHolder;
    int m_anchorKind;
    bool m_anchorFollow;
    D3DXVECTOR3 m_curves[2][4];
};

// Whether the last object drawn put identity view and projection on the device.
void ResetEsoDrawTransforms();
