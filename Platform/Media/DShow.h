#pragma once
// The movie filter graph under its Windows names and values, over FFmpeg: the
// container and codecs are found from the file's content, video and sound are
// decoded on a streaming thread, the sound plays through the DirectSound mixer
// and the video window shows the frame due in its owner window, through the
// owner's Direct3D device, whenever the window's thread enters the platform.

#include "Platform/Unknown.h"
#include "Platform/Win32Types.h"

using REFIID = const GUID&;
using REFCLSID = const GUID&;
using LPCWSTR = const WCHAR*;
using OAHWND = LONG_PTR;
using OAFilterState = LONG;
using REFTIME = double;

constexpr DWORD CLSCTX_INPROC_SERVER = 1;

constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT VFW_E_NOT_FOUND = MakeHResult(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_RENDER = MakeHResult(0x80040218u);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = MakeHResult(0x80040240u);
constexpr HRESULT VFW_E_WRONG_STATE = MakeHResult(0x80040227u);
constexpr HRESULT VFW_E_NOT_CONNECTED = MakeHResult(0x80040209u);

constexpr OAFilterState State_Stopped = 0;
constexpr OAFilterState State_Paused = 1;
constexpr OAFilterState State_Running = 2;

constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;

constexpr DWORD AM_SEEKING_NoPositioning = 0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;

inline constexpr GUID CLSID_FilterGraph{0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID IID_IGraphBuilder{0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID IID_IMediaControl{0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID IID_IMediaEvent{0x56A868B6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID IID_IMediaSeeking{0x36B73880, 0xC2C8, 0x11CF, {0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60}};
inline constexpr GUID IID_IVideoWindow{0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID IID_IBasicAudio{0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// Each interface of the graph answers every other one the graph has.
class IQueryable : public IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID id, void** out) = 0;
};

class IGraphBuilder : public IQueryable {
public:
    // Builds the graph for the file; the play list argument is unused (null).
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

class IMediaControl : public IQueryable {
public:
    virtual HRESULT Run() = 0;
    // Stops; the position stays where playing reached.
    virtual HRESULT StopWhenReady() = 0;
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;
};

class IMediaEvent : public IQueryable {
public:
    // E_ABORT when no event arrives within the wait.
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

// Positions are in units of 100 ns.
class IMediaSeeking : public IQueryable {
public:
    virtual HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) = 0;
    virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
};

class IVideoWindow : public IQueryable {
public:
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
};

// Volume in hundredths of a decibel, -10000 (silence) to 0.
class IBasicAudio : public IQueryable {
public:
    virtual HRESULT put_Volume(LONG volume) = 0;
    virtual HRESULT get_Volume(LONG* volume) = 0;
};

// Only CLSID_FilterGraph as an in-process server.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID interfaceId, void** out);

// Called by the message pump of the windows' thread: every video window shows its frame due.
void PresentVideoWindows();
