/*
 * Fills and empties a CPartyInfoWndRes: Initialize drops what is held and starts a job, whose
 * LoadMore decodes the face picture straight into the holder's surface. Because the job keeps a
 * reference to the holder, destruction goes through Release, which cancels the load.
 */
#include "Game/PartyInfoWnd/PartyInfoWndRes.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

CPartyInfoWndRes::~CPartyInfoWndRes()
{
    Release();
}

HRESULT CPartyInfoWndRes::Initialize()
{
    Release();
    return StartJob(std::unique_ptr<IThreadJob>(new (std::nothrow) CJob_PartyInfoWndInit(*this)));
}

void CPartyInfoWndRes::Release()
{
    // Cancelled first, since the job writes through its reference into the members released next.
    CancelLoad();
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
    // A cancel during decoding is FAILED too, so it is tested first and ends without an error
    // report.
    if (hr == E_USER_CANCELLED)
        return THREAD_JOB_CANCELLED;
    if (FAILED(hr))
        return Fail(handler, ReportHResult(hr, SRC_LOC, REPORT_ERROR, "Load4agPictureToSurface() に失敗"));
    return THREAD_JOB_SUCCESS;
}
