#include "Game/PartyInfoWnd/PartyInfoWndRes.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

const PartyInfoWndResStandIn* g_standIn = nullptr;

}  // namespace

void SetPartyInfoWndResStandIn(const PartyInfoWndResStandIn* const standIn)
{
    g_standIn = standIn;
}

CPartyInfoWndRes::~CPartyInfoWndRes()
{
    Release();
}

HRESULT CPartyInfoWndRes::Initialize()
{
    Release();
    if (g_standIn) {
        if (FAILED(g_standIn->initializeResult))
            return ReportErrorHResult(SRC_LOC, g_standIn->initializeResult);
        m_stoodIn = true;
        m_standInFrames = g_standIn->loadFrames;
        return S_OK;
    }
    return StartJob(std::unique_ptr<IThreadJob>(new (std::nothrow) CJob_PartyInfoWndInit(*this)));
}

HRESULT CPartyInfoWndRes::GetResult()
{
    if (!m_stoodIn)
        return CSLGWindowRes::GetResult();
    if (m_standInFrames > 0) {
        --m_standInFrames;
        return 1;
    }
    return g_standIn ? g_standIn->loadResult : S_OK;
}

void CPartyInfoWndRes::Release()
{
    CancelLoad();
    m_stoodIn = false;
    pictures.Release();
    face.Release();
}

DWORD CJob_PartyInfoWndInit::LoadMore(IThreadJobHandlerInterface& handler)
{
    if (handler.IsCancelRequested())
        return THREAD_JOB_CANCELLED;
    CPartialFile file;
    if (const HRESULT hr = OpenArchiveContent(&file, SLG_WINDOW_ARCHIVE, PARTY_INFO_FACE_PICTURES, nullptr); FAILED(hr))
        return Fail(handler, ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", PARTY_INFO_FACE_PICTURES));
    SIZE size{};
    const HRESULT hr = Load4agPictureToSurface(&m_holder.face, &size, file.GetHandle(), 0, true, 0, 0, kFormatDefault,
                                               PARTY_INFO_FACE_PICTURES, nullptr, 0);
    if (hr == E_USER_CANCELLED)
        return THREAD_JOB_CANCELLED;
    if (FAILED(hr))
        return Fail(handler, ReportHResult(hr, SRC_LOC, REPORT_ERROR, "Load4agPictureToSurface() に失敗"));
    return THREAD_JOB_SUCCESS;
}
