#pragma once
// The still picture of the interrupted screen behind a modal dialog or
// screen: a task at the bottom of the modal tree's draw order that draws the
// captured frame every frame.

#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

class CTWork_InterruptBg : public ITaskWork {
public:
    CTexture* texture = nullptr;  // the caller's
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
};

// The task under the parent into the slot (or none), drawing the top-left
// back-buffer-sized part of the texture; the texture must outlive it.
HRESULT TMakeInterruptBg(CTaskInfo** slot, CTaskInfo* parent, CTexture* texture);

// What a modal screen keeps of the screen it interrupts: the capture of the
// next presented frame, its video copy and the background task drawing it.
class CInterruptCapture {
public:
    CInterruptCapture() = default;
    // Ends the background task, withdraws a pending capture, releases both textures.
    ~CInterruptCapture();
    CInterruptCapture(const CInterruptCapture&) = delete;
    CInterruptCapture& operator=(const CInterruptCapture&) = delete;

    // A square texture holding the back buffer, filled by the next presented frame.
    HRESULT Request();
    // Once the frame is captured: the video copy and the background task under the parent.
    HRESULT MakeBackground(CTaskInfo* parent);

    CSTexture& Capture() { return m_capture; }
    CTaskInfo* Background() const { return m_background; }

private:
    CSTexture m_capture;
    CVTexture* m_video = nullptr;
    CTaskInfo* m_background = nullptr;
};
