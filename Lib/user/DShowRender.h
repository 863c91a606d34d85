#pragma once
// One movie's filter graph played into a child window of an owner window.

#include "Platform/Media/DShow.h"
#include "Platform/Win32Types.h"

class CDShowRender {
public:
    CDShowRender() = default;
    ~CDShowRender() { Release(); }
    CDShowRender(const CDShowRender&) = delete;
    CDShowRender& operator=(const CDShowRender&) = delete;

    void SetWindow(HWND owner, LONG x, LONG y, LONG width, LONG height);
    // Builds the graph for the file; 0x80070002 when it does not exist.
    HRESULT Open(LPCSTR path, BOOL withAudio);
    // 1 when no graph is built.
    HRESULT Run();
    void StopAndWait();
    // Keeps the audio flag, the volume and the positions for Resume.
    void Suspend();
    // Rebuilds the graph from the stored path and restores what Suspend kept; 0 when nothing is built.
    HRESULT Resume();
    // 1 without an audio interface.
    HRESULT SetVolume(LONG volume);
    // True without a graph; else takes one event and answers whether it ends the movie.
    bool IsComplete();
    void Release();

    bool IsBuilt() const { return m_built != 0; }
    // The graph's state (25 ms wait); stopped without a graph.
    OAFilterState State() const;

private:
    HWND m_owner = nullptr;
    LONG m_x = 0;
    LONG m_y = 0;
    LONG m_width = 0;
    LONG m_height = 0;
    char m_path[260] = {};
    BOOL m_built = FALSE;
    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEvent* m_event = nullptr;
    IMediaSeeking* m_seeking = nullptr;
    IVideoWindow* m_window = nullptr;
    IBasicAudio* m_audio = nullptr;
    LONGLONG m_earliest = 0;
    LONGLONG m_latest = 0;
    LONGLONG m_savedCurrent = 0;
    LONGLONG m_savedStop = 0;
    BOOL m_savedHasAudio = FALSE;
    LONG m_savedVolume = 0;
};
