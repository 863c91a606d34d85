// The road from a picture id to pixels in the object's cells: loads, cells,
// dirty rectangles and the re-rendering through the apply-list modules.

#include "Common/AdvObject/AdvObject.h"

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Window/MessageBox.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"

namespace AdvObject {

namespace {

constexpr UINT kBankPlate = 0;
constexpr UINT kBankBackground = 1;
constexpr UINT kBankBustup = 2;
constexpr UINT kBankSavedPlate = 6;
// The job status whose extra value carries an HRESULT, as PollImageLoad reads it.
constexpr DWORD kJobFailed = 13;
constexpr LONG kMosaicBound = 1024;

// Plates have no picture to load; their surface is created empty at the object's own size.
bool IsPlateBank(UINT bank)
{
    return bank == kBankPlate || bank == kBankSavedPlate;
}

}  // namespace

// Clears the outputs first, so a refused or failed load leaves an empty surface and OBJECT_NO_JOB.
// With a job pointer the caller gets the job's id and has to poll it. Plates succeed with nothing
// loaded and no job.
HRESULT LoadObjectPicture(CSSurface* surface, CEsMosaicArea* mosaic, LONG id, LONG* jobId)
{
    if (!surface || !mosaic)
        return ReportError(SRC_LOC, E_INVALIDARG);
    surface->Release();
    mosaic->Clear();
    if (jobId)
        *jobId = OBJECT_NO_JOB;
    const UINT bank = PictureBank(id);
    // The remainder is the picture's number within its bank: PICTURE_BANK_SIZE + 4 gives index 4.
    const UINT index = static_cast<DWORD>(id) % static_cast<DWORD>(PICTURE_BANK_SIZE);
    DWORD job = 0;
    HRESULT hr = S_OK;
    // In the cells' format, so that a picture's alpha reaches them.
    const D3DFORMAT format = g_Graphics.ResolveTextureFormat(kFormatDefault);
    switch (bank) {
    case kBankPlate:
    case kBankSavedPlate:
        return S_OK;
    case kBankBackground:
        hr = LoadBgPicture(surface, index, true, nullptr, mosaic, jobId ? &job : nullptr, format);
        break;
    case kBankBustup:
        hr = LoadBustupPicture(surface, index, true, nullptr, mosaic, jobId ? &job : nullptr, format);
        break;
    case 3:
    case 4:
    case 5:
        // These bank numbers are known but not loadable, which E_NOTIMPL tells apart from a bank
        // that does not exist.
        return ReportError(SRC_LOC, E_NOTIMPL);
    default:
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (jobId)
        *jobId = static_cast<LONG>(job);
    return S_OK;
}

// Only records the wish; the load starts in ApplyImageId. Setting the same id again changes
// nothing, not even the hold flag, except that a plate is marked for reload.
bool CObject::SetImageId(LONG id, bool hold)
{
    if (id != m_props.imageId) {
        m_props.imageId = id;
        m_state = hold ? m_state | OBJECT_STATE_HOLD : m_state & ~OBJECT_STATE_HOLD;
        // Left set, this flag would let UpdateImageIfNeeded build a picture from the load being
        // dropped here.
        m_state &= ~OBJECT_STATE_LOADED;
        InvalidateRect(nullptr);
        CancelImageLoad();
    }
    // A plate is rebuilt even for the same id.
    if (IsPlateBank(PictureBank(id)))
        m_state |= OBJECT_STATE_RELOAD;
    return true;
}

// Starts the load of the recorded id. A running job makes it return at once, and so does an id
// already applied, unless OBJECT_STATE_RELOAD forces it.
HRESULT CObject::ApplyImageId()
{
    if (m_jobId != OBJECT_NO_JOB)
        return S_OK;
    if (m_props.imageId == m_appliedImageId && !(m_state & OBJECT_STATE_RELOAD))
        return S_OK;
    // Noted before the load is tried, so a failing picture is not tried again on each call, only
    // after a new id or a reload mark.
    m_appliedImageId = m_props.imageId;
    // Dropping the held position lets AllocCells choose a new place for the new picture.
    m_state &= ~(OBJECT_STATE_RELOAD | OBJECT_STATE_POSITION_HELD);
    if (m_props.imageId < 0) {
        m_picture.Release();
        return S_OK;
    }
    LONG job = OBJECT_NO_JOB;
    if (const HRESULT hr = LoadObjectPicture(&m_loaded, &m_loadingMosaic, m_props.imageId, &job); FAILED(hr))
        return hr;
    m_jobId = job;
    // No job means a plate, which can be built right away; a loaded picture is built later by
    // PollImageLoad.
    return m_jobId == OBJECT_NO_JOB ? UpdateImage() : S_OK;
}

// Moves a load forward: a pending job returns S_OK unchanged, a finished one is cleared and its
// picture built unless held. With wait set it blocks until the job ends.
HRESULT CObject::PollImageLoad(bool wait)
{
    if (m_jobId != OBJECT_NO_JOB) {
        const DWORD id = static_cast<DWORD>(m_jobId);
        if (wait) {
            if (const DWORD waited = g_ThreadWorker.WaitJob(id); waited != TWR_OK) {
                ReportMessage(SRC_LOC, REPORT_ERROR, "error : twr=%u", waited);
                return E_FAIL;
            }
        }
        DWORD status = 0;
        DWORD extra = 0;
        if (const DWORD polled = g_ThreadWorker.PollJob(id, &status, &extra); polled != TWR_OK) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : twr=%u", polled);
            return E_FAIL;
        }
        if (status == TWR_PENDING)
            return S_OK;
        m_jobId = OBJECT_NO_JOB;
        if (status == THREAD_JOB_SUCCESS) {
            m_state |= OBJECT_STATE_LOADED;
        } else if (status == kJobFailed) {
            // A failed load is reported but not returned as an error. The loaded flag is not set
            // here, so the call goes on without a new picture to build.
            ReportErrorHResult(SRC_LOC, static_cast<HRESULT>(extra));
        } else {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : r1=%u, r2=0x%08x", status, extra);
            return S_OK;
        }
    }
    // While held, the picture stays in m_loaded. UpdateImageIfNeeded does not look at the hold
    // flag, so calling it directly builds the picture.
    if (!(m_state & OBJECT_STATE_HOLD))
        return UpdateImageIfNeeded();
    return S_OK;
}

HRESULT CObject::UpdateImageIfNeeded()
{
    return (m_state & OBJECT_STATE_LOADED) ? UpdateImage() : S_OK;
}

// Fills m_picture, the unprocessed image that RenderImage copies from. A plate takes its size from
// the object, while a loaded picture gives its own size to the object.
HRESULT CObject::BuildPictureSurface()
{
    CGraphics* const graphics = m_manager ? m_manager->Graphics() : nullptr;
    if (!graphics)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // The object's size must already be set at this point, as CreateBgObject does before it calls
    // ApplyImageId.
    if (IsPlateBank(PictureBank(m_props.imageId))) {
        m_loaded.Release();
        m_loadingMosaic.Clear();
        const HRESULT hr = m_picture.Create(graphics, static_cast<UINT>(m_props.size.cx),
                                            static_cast<UINT>(m_props.size.cy), kFormatDefault);
        if (FAILED(hr)) {
            DebugMessageBox(SRC_LOC, nullptr, MB_OK, "CObject::UpdateImage()", "空のサーフェイスが作成できませんでした。");
            return ReportErrorHResult(SRC_LOC, hr);
        }
        return S_OK;
    }
    // Read before m_loaded is released below, since SetSizeXY still needs them afterwards.
    const UINT width = m_loaded.GetWidth();
    const UINT height = m_loaded.GetHeight();
    HRESULT hr = m_picture.Create(graphics, width, height, graphics->ResolveTextureFormat(kFormatDefault));
    if (SUCCEEDED(hr))
        hr = GsCopySurface(m_picture.GetSurface(), 0, 0, m_loaded.GetSurface(), nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_mosaic.CopyFrom(&m_loadingMosaic, nullptr);
    m_loaded.Release();
    m_loadingMosaic.Clear();
    if (!SetSizeXY(static_cast<LONG>(width), static_cast<LONG>(height)))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// A negative id skips surface and cells and only updates the flags. A failure returns before the
// flags change, so the hold and loaded marks are cleared only after success.
HRESULT CObject::UpdateImage()
{
    const bool plate = IsPlateBank(PictureBank(m_props.imageId));
    if (plate || m_props.imageId >= 0) {
        if (const HRESULT hr = BuildPictureSurface(); FAILED(hr))
            return hr;
        if (const HRESULT hr = AllocCells(); FAILED(hr))
            return hr;
    }
    // The cells may be new and hold nothing of this picture, so all of it has to be rendered.
    m_state |= OBJECT_STATE_ALL_DIRTY;
    m_state &= ~(OBJECT_STATE_HOLD | OBJECT_STATE_LOADED);
    return S_OK;
}

HRESULT CObject::AllocCells()
{
    if (!m_manager)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // The old cells go back first, so that their room can serve the new picture.
    if (m_props.cellId != CImageBuffer::kNoCells) {
        m_manager->FreeCells(m_props.cellId);
        m_props.cellId = CImageBuffer::kNoCells;
    }
    const UINT width = m_picture.GetWidth();
    const UINT height = m_picture.GetHeight();
    HRESULT hr = S_OK;
    // A held or restored object asks for the place in cellPosition; others take whatever place is
    // free. ApplyImageId clears the held flag but not the restoring one, so Rebuild keeps the
    // recorded place.
    if (m_state & (OBJECT_STATE_POSITION_HELD | OBJECT_STATE_RESTORING)) {
        hr = m_manager->AllocCellsAt(width, height, &m_props.cellPosition, &m_props.cellId);
        if (SUCCEEDED(hr))
            m_state &= ~OBJECT_STATE_POSITION_HELD;
    } else {
        hr = m_manager->AllocCells(width, height, &m_props.cellPosition, &m_props.cellId);
        if (SUCCEEDED(hr))
            m_state |= OBJECT_STATE_POSITION_HELD;
    }
    if (FAILED(hr)) {
        m_props.cellId = CImageBuffer::kNoCells;
        ReportErrorHResult(SRC_LOC, hr);
        if (hr == E_NO_MORE_ITEMS)
            DebugMessageBox(SRC_LOC, nullptr, MB_OK, "AdvObject", "画像バッファに空きがありません。");
    }
    return hr;
}

// Copies the plain picture into the cells, lets the apply-list modules work on it there, then
// updates the texture. Starting from a fresh copy keeps effects from piling up over repeated
// renders.
HRESULT CObject::RenderImage()
{
    CImageBuffer* const buffer = m_manager ? m_manager->ImageBuffer() : nullptr;
    // Returns without clearing the dirty state, so the rendering is still due once the load is
    // over and cells exist.
    if (m_jobId != OBJECT_NO_JOB || !buffer || m_props.cellId == CImageBuffer::kNoCells)
        return S_OK;
    // A null list stands for the whole picture.
    const SDirtyRects* const rects = m_dirtyArea.IsWhole() ? nullptr : &m_dirtyRects;
    const UINT width = m_picture.GetWidth();
    const UINT height = m_picture.GetHeight();
    m_cellsWide = static_cast<WORD>(buffer->CellsFor(width));
    m_cellsHigh = static_cast<WORD>(buffer->CellsFor(height));
    CVTexture* texture = nullptr;
    RECT cells{};
    if (const HRESULT hr = buffer->GetCellRect(m_props.cellId, &texture, &cells); FAILED(hr))
        return hr;
    // Covers the picture, not the full cells: cells starting at (64, 0) and a 100 by 50 picture
    // give (64, 0, 164, 50).
    const RECT rect{cells.left, cells.top, cells.left + static_cast<LONG>(width),
                    cells.top + static_cast<LONG>(height)};
    CSTexture* const system = texture->GetSourceTexture();
    if (!system)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (const HRESULT hr = GsCopySurfaceToTexture(system->GetTexture(), rect.left, rect.top, m_picture.GetSurface(),
                                                  nullptr);
        FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    for (ModuleList::Node* node = m_applyList.First(); node != m_applyList.End(); node = node->Next())
        node->Value()->Apply(texture, nullptr, &rect, rects);
    if (const HRESULT hr = texture->Update(true); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    ClearDirty();
    return S_OK;
}

// Null marks the whole picture at once. A single rectangle goes to the manager's scratch list and
// reaches the dirty area only through AddDirtyRects; without a manager only the changed flag is
// set.
void CObject::InvalidateRect(const RECT* rect)
{
    m_state |= OBJECT_STATE_CHANGED;
    if (!rect)
        m_dirtyArea.AddRect(nullptr);
    else if (m_manager)
        m_manager->PushScratchRect(0, *rect);
}

// Gathers the scratch rectangles and the areas touched by the update-list modules, then brings
// m_dirtyRects up to date for RenderImage.
void CObject::AddDirtyRects()
{
    if (m_manager) {
        m_manager->ForEachScratchRect([this](const RECT& rect) { m_dirtyArea.AddRect(&rect); });
    }
    for (ModuleList::Node* node = m_updateList.First(); node != m_updateList.End(); node = node->Next()) {
        const CModule* const module = node->Value();
        // Such modules add nothing to the dirty area.
        if (module->GetEffectFlags() & MODULE_EFFECT_PAINT_ONLY)
            continue;
        RECT affected{};
        switch (module->GetAffectedRect(&affected)) {
        case MODULE_AFFECTS_RECT:
            m_dirtyArea.AddRect(&affected);
            break;
        case MODULE_AFFECTS_ALL:
            m_dirtyArea.AddRect(nullptr);
            break;
        default:
            break;
        }
    }
    // Taken after all additions, since bounds and count are a snapshot of the area. Without an
    // array the count is 0.
    m_dirtyRects.bounds = m_dirtyArea.Bounds();
    m_dirtyRects.count = m_rectArray ? m_dirtyArea.GetRects(m_rectArray.get()) : 0;
    m_state |= OBJECT_STATE_RECTS_COLLECTED;
}

bool CObject::InvalidateIfDirty()
{
    if (IsDirty())
        AddDirtyRects();
    return true;
}

void CObject::ClearDirty()
{
    m_state &= ~OBJECT_STATE_RERENDER;
    m_dirtyArea.Clear();
}

void CObject::CancelImageLoad()
{
    if (CancelWorkerJob(m_jobId, OBJECT_NO_JOB))
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
    m_loaded.Release();
    m_loadingMosaic.Clear();
}

// The load is cancelled first because the loader was given pointers to m_loaded and
// m_loadingMosaic. m_picture is kept.
void CObject::ReleaseImage()
{
    CancelImageLoad();
    if (m_props.cellId != CImageBuffer::kNoCells && m_manager)
        m_manager->FreeCells(m_props.cellId);
    m_props.cellId = CImageBuffer::kNoCells;
    m_dirtyArea.Release();
    m_rectArray.reset();
    // Removes the pointer into the array just freed.
    m_dirtyRects = SDirtyRects{};
    m_mosaic.Release();
    m_loadingMosaic.Release();
}

// Frees earlier buffers first, so it can be called again with another capacity. The dirty area and
// the array get the same capacity, as the area's rectangles are written into that array.
HRESULT CObject::InitDirtyRects(UINT capacity)
{
    ReleaseImage();
    if (!m_dirtyArea.Init(capacity, capacity))
        return ReportError(SRC_LOC, E_FAIL);
    m_rectArray.reset(new (std::nothrow) RECT[capacity]);
    if (!m_rectArray)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    m_dirtyRects.rects = m_rectArray.get();
    m_mosaic.Create(1, kMosaicBound, kMosaicBound);
    m_loadingMosaic.Create(1, kMosaicBound, kMosaicBound);
    return S_OK;
}

// The restoring flag makes AllocCells reuse the recorded position, and it is cleared on failure as
// well so later allocations are not bound to it.
HRESULT CObject::Rebuild()
{
    m_state |= OBJECT_STATE_RESTORING;
    const HRESULT hr = RestoreRuntime();
    m_state &= ~OBJECT_STATE_RESTORING;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT CObject::RestoreRuntime()
{
    SetTaskVisible(m_task, IsVisible());
    // The id has not changed, so without this mark ApplyImageId would return without loading.
    m_state |= OBJECT_STATE_RELOAD;
    if (const HRESULT hr = ApplyImageId(); FAILED(hr))
        return hr;
    // Blocks on purpose: a loaded picture gets its cells inside this call, which must happen while
    // Rebuild's restoring flag is still set.
    if (const HRESULT hr = PollImageLoad(true); FAILED(hr))
        return hr;
    for (ModuleList::Node* node = m_idList.First(); node != m_idList.End(); node = node->Next()) {
        if (const HRESULT hr = node->Value()->Start(); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    m_state |= OBJECT_STATE_MOVED;
    if (IsDirty())
        AddDirtyRects();
    return S_OK;
}

}  // namespace AdvObject
