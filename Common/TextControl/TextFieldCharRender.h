#pragma once
// The glyph pages of text fields and their character renderer. A page set
// packs the image sets of every character of its registered fields into square
// system-memory pages (white, coverage in alpha) on shelves and uploads the
// shelves written; any change rebuilds the whole set. A renderer turns queued
// characters into screen-space textured quads and draws them batch by batch.

#include <memory>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TextControl/TextCharaImage.h"
#include "Lib/app/DebugHierarchy.h"

class CGraphics;
class CTextField;

class CTextFieldCharTexture : public virtual CDebugHierarchy {
public:
    CTextFieldCharTexture() = default;
    ~CTextFieldCharTexture() override;
    CTextFieldCharTexture(const CTextFieldCharTexture&) = delete;
    CTextFieldCharTexture& operator=(const CTextFieldCharTexture&) = delete;

    HRESULT Create(CGraphics* graphics, UINT size);
    // Uploads what was placed since the last upload.
    HRESULT Upload();
    void ResetShelves();
    // Whether a set fits on the current shelf, or on a new one.
    bool FitsShelf(LONG width, LONG height) const;
    bool FitsNewShelf(LONG width, LONG height) const;
    // Places the set's planes side by side at the cursor (on a new shelf when
    // it does not fit the current one); the set's position comes back.
    HRESULT Place(const SCharImageSet& set, POINT* position);

    UINT GetSize() const { return m_system.GetEdge(); }
    CVTexture* GetVideoTexture() const { return m_video; }
    CSTexture& GetSystemTexture() { return m_system; }

private:
    HRESULT WriteSet(const SCharImageSet& set, const RECT& area);
    // The area written since the last call goes to the system texture's dirty region.
    HRESULT MarkWritten();

    CGraphics* m_graphics = nullptr;
    CVTexture* m_video = nullptr;
    CSTexture m_system;
    LONG m_cursorX = 0;
    LONG m_shelfTop = 0;
    LONG m_shelfBottom = 0;
    RECT m_unmarked{0, 0, 0, 0};
};

class CTextFieldCharTextureBuffer : public virtual CDebugHierarchy {
public:
    CTextFieldCharTextureBuffer() = default;
    ~CTextFieldCharTextureBuffer() override;
    CTextFieldCharTextureBuffer(const CTextFieldCharTextureBuffer&) = delete;
    CTextFieldCharTextureBuffer& operator=(const CTextFieldCharTextureBuffer&) = delete;

    HRESULT Create(CGraphics* graphics, UINT pageCount, const UINT* pageSizes);
    void Release();
    // 1 for a field already registered; E_FAIL for a field of another set.
    HRESULT AddTextField(CTextField* field);
    HRESULT RemoveTextField(CTextField* field);
    void MarkDirty() { m_dirty = true; }
    CVTexture* GetPageTexture(UINT index) const;
    // From the current page on, never back; 0x80070103 when no page takes the set.
    HRESULT PlaceImageSet(const SCharImageSet* set, UINT* page, POINT* position);
    // 0 after a rebuild or while one runs, 1 when nothing was dirty.
    HRESULT Update();
    HRESULT TempRelease();
    HRESULT EndTempRelease();
    HRESULT RequestTempRelease();

    UINT GetPageCount() const { return static_cast<UINT>(m_pages.size()); }
    CTextFieldCharTexture* GetPage(UINT index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }
    bool IsDirty() const { return m_dirty; }
    const std::vector<CTextField*>& GetTextFields() const { return m_fields; }

private:
    HRESULT ForEachVideoTexture(HRESULT (CVTexture::*operation)());

    std::vector<CTextField*> m_fields;
    std::vector<std::unique_ptr<CTextFieldCharTexture>> m_pages;
    UINT m_currentPage = 0;
    bool m_dirty = true;
    bool m_updating = false;
};

// Three quads of six vertices (GsSpriteVertex, the vertex format 0x144) a character.
constexpr UINT TEXT_VERTICES_PER_CHAR = 18;

class CTextFieldCharRender {
public:
    CTextFieldCharRender() = default;
    virtual ~CTextFieldCharRender() = default;
    CTextFieldCharRender(const CTextFieldCharRender&) = delete;
    CTextFieldCharRender& operator=(const CTextFieldCharRender&) = delete;

    // Capacity 1..2047 characters; the batches are cut to the characters.
    HRESULT Init(UINT characters, UINT batches);
    void Reset();
    void Free();
    // The shadow, outline and glyph quads of one character at (x, y) with its
    // page texture and the set's place in it; E_FAIL when full.
    HRESULT Queue(LONG x, LONG y, const CTextCharaImage* character, const SCharImageSet* set, CVTexture* texture,
                  LONG pageX, LONG pageY, UINT alpha);
    HRESULT Render(CGraphics* graphics, const RECT* viewport);

    UINT GetCharCapacity() const { return m_charCapacity; }
    UINT GetBatchCapacity() const { return m_batchCapacity; }
    UINT GetQueuedCount() const { return m_queued; }
    UINT GetBatchCount() const { return m_batchCount; }
    UINT GetVertexCount() const { return m_vertexCount; }
    const GsSpriteVertex* GetVertices() const { return m_vertices.get(); }

private:
    struct Batch {
        WORD first;
        WORD end;
        CVTexture* texture;
    };
    void AddQuad(LONG x, LONG y, const SCharImageQuad& quad, UINT pageSize, LONG pageX, LONG pageY, DWORD colour,
                 UINT partAlpha, UINT drawAlpha);

    UINT m_charCapacity = 0;
    UINT m_queued = 0;
    std::unique_ptr<GsSpriteVertex[]> m_vertices;
    UINT m_vertexCount = 0;
    std::unique_ptr<Batch[]> m_batches;
    UINT m_batchCapacity = 0;
    UINT m_batchCount = 0;
};
