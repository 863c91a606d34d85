/*
 * Plays one movie file through a DirectShow filter graph inside an owner window. Opening builds
 * the graph, collects its control, event, window, seeking and optional audio interfaces, renders
 * the file and places the picture; the built flag is raised only when all of that worked, and
 * playback, suspension and the completion test depend on it. Suspending stops the graph and notes
 * position and volume; resuming builds a new graph from the stored path and puts them back.
 */
#include "Lib/user/DShowRender.h"

#include <cstring>

#include "Lib/app/Report.h"
#include "Platform/Kernel/CrtFile.h"
#include "Platform/Text/Text.h"

namespace {

// Milliseconds that one GetState or GetEvent call may block, so a completion poll can hold its
// caller this long.
constexpr LONG kStateWait = 25;
constexpr LONG kChildWindowStyle = 0x46000000;  // child, clip siblings, clip children
constexpr HRESULT kFileNotFound = MakeHResult(0x80070002u);

template <class T>
void ReleaseInterface(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

// Only stores the values; Open applies them, so a call after Open has no effect until the next
// Open or Resume.
void CDShowRender::SetWindow(HWND owner, LONG x, LONG y, LONG width, LONG height)
{
    m_owner = owner;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

OAFilterState CDShowRender::State() const
{
    OAFilterState state = State_Stopped;
    if (m_built && m_control && FAILED(m_control->GetState(kStateWait, &state)))
        state = State_Stopped;
    return state;
}

HRESULT CDShowRender::Open(LPCSTR path, BOOL withAudio)
{
    if (m_built) {
        if (State() != State_Stopped)
            StopAndWait();
        Release();
    }
    HRESULT hr = S_OK;
    if (CrtAccess(path, 0) != 0) {
        hr = kFileNotFound;
    } else {
        hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&m_graph));
        if (SUCCEEDED(hr))
            hr = m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control));
        if (SUCCEEDED(hr))
            hr = m_graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&m_event));
        if (SUCCEEDED(hr))
            hr = m_graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&m_window));
        if (SUCCEEDED(hr))
            hr = m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking));
        // Sound is optional: a failed query is kept out of hr, the movie opens without it, and
        // SetVolume then answers S_FALSE.
        if (SUCCEEDED(hr) && withAudio) {
            const HRESULT audio = m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_audio));
            if (FAILED(audio))
                ReportErrorHResult(SRC_LOC, audio);
            ReportMessage(SRC_LOC, REPORT_INFO, m_audio ? "audio interface exist." : "audio interface not found.");
        }
    }
    if (SUCCEEDED(hr)) {
        // Resume passes m_path itself, and strncpy must not copy a buffer onto itself.
        if (path != m_path)
            std::strncpy(m_path, path, sizeof m_path - 1);
        WCHAR wide[260] = {};
        if (MultiByteToWideChar(CP_ACP, 0, m_path, -1, wide, 260) <= 0)
            hr = E_FAIL;
        if (SUCCEEDED(hr))
            hr = m_graph->RenderFile(wide, nullptr);
    }
    if (SUCCEEDED(hr))
        hr = m_seeking->GetAvailable(&m_earliest, &m_latest);
    // Owner and child style come before the position because a child window's coordinates count
    // from its parent's client area.
    if (SUCCEEDED(hr))
        hr = m_window->put_Owner(reinterpret_cast<OAHWND>(m_owner));
    if (SUCCEEDED(hr))
        hr = m_window->put_WindowStyle(kChildWindowStyle);
    if (SUCCEEDED(hr))
        hr = m_window->SetWindowPosition(m_x, m_y, m_width, m_height);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        Release();
        return hr;
    }
    m_built = TRUE;
    return S_OK;
}

HRESULT CDShowRender::Run()
{
    if (!m_built)
        return S_FALSE;
    const HRESULT hr = m_control->Run();
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

void CDShowRender::StopAndWait()
{
    if (!m_control)
        return;
    m_control->StopWhenReady();
    // Each pass waits up to 25 ms; the loop has no overall limit and ends on a stopped state or a
    // failed query.
    while (m_built) {
        OAFilterState state = State_Running;
        if (FAILED(m_control->GetState(kStateWait, &state)) || state == State_Stopped)
            break;
    }
}

void CDShowRender::Suspend()
{
    if (!m_built)
        return;
    StopAndWait();
    m_savedHasAudio = m_audio ? TRUE : FALSE;
    // On this scale 0 is full volume, not silence, so an unreadable volume resumes at full
    // loudness.
    m_savedVolume = 0;
    if (m_audio && FAILED(m_audio->get_Volume(&m_savedVolume)))
        m_savedVolume = 0;
    if (FAILED(m_seeking->GetPositions(&m_savedCurrent, &m_savedStop)))
        m_savedCurrent = m_savedStop = 0;
}

HRESULT CDShowRender::Resume()
{
    if (!m_built)
        return S_OK;
    const BOOL hasAudio = m_savedHasAudio;
    const LONG volume = m_savedVolume;
    LONGLONG current = m_savedCurrent;
    LONGLONG stop = m_savedStop;
    HRESULT hr = Open(m_path, hasAudio);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // A failed seek is only reported; the movie still runs, from wherever the new graph stands.
    hr = m_seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    // The new graph's audio interface knows nothing of the earlier volume.
    if (hasAudio)
        SetVolume(volume);
    return Run();
}

HRESULT CDShowRender::SetVolume(LONG volume)
{
    if (!m_audio)
        return S_FALSE;
    const HRESULT hr = m_audio->put_Volume(volume);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// Takes at most one event off the queue per call, so it must be polled: with two other events
// ahead of EC_COMPLETE, the first two calls answer false and the third true. Without a built graph
// it answers true, so a waiting caller goes on.
bool CDShowRender::IsComplete()
{
    if (!m_built)
        return true;
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    if (FAILED(m_event->GetEvent(&code, &param1, &param2, kStateWait)))
        return false;
    m_event->FreeEventParams(code, param1, param2);
    // A movie that fails or is aborted on the way ends as well; otherwise it would hold the script for ever.
    if (code == EC_ERRORABORT || code == EC_USERABORT)
        ReportMessage(SRC_LOC, REPORT_WARNING, "movie ended by event %ld.", static_cast<long>(code));
    return code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT;
}

// The path and the suspended values survive, which lets Resume reopen after Open has released the
// old graph.
void CDShowRender::Release()
{
    ReleaseInterface(m_audio);
    ReleaseInterface(m_window);
    ReleaseInterface(m_event);
    ReleaseInterface(m_control);
    ReleaseInterface(m_seeking);
    ReleaseInterface(m_graph);
    m_built = FALSE;
}
