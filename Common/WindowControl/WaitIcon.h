#pragma once
// The click-wait icon: a task that cycles through the cells of a skin's
// wait-icon picture while it is visible.

#include "Common/TaskSystem/TaskWork.h"
#include "Common/WindowControl/WindowSkinInfo.h"

class CTaskInfo;
class CVTexture;

namespace AdvWindow {
class CSkinVTextureList;
}

struct WaitIconParam {
    DWORD mvPrio;
    DWORD drPrio;
};

class CTWork_WaitIcon : public ITaskWork {
public:
    CTWork_WaitIcon() = default;
    ~CTWork_WaitIcon() override = default;
    CTWork_WaitIcon(const CTWork_WaitIcon&) = delete;
    CTWork_WaitIcon& operator=(const CTWork_WaitIcon&) = delete;

    void Start(CTaskInfo* task);
    // Another picture, step, frame count or texture starts the animation again.
    HRESULT SetImage(const WaitIconSkin* icon, const AdvWindow::CSkinVTextureList* textures, LONG x, LONG y);
    void SetPosition(LONG x, LONG y) { m_position = {x, y}; }
    void Move(DWORD elapsed);
    void Draw() const;

    UINT GetFrame() const { return m_frame; }
    DWORD GetElapsed() const { return m_elapsed; }
    // The picture's rectangle of the current frame.
    RECT GetSourceRect() const;

private:
    WaitIconSkin m_icon{};
    DWORD m_elapsed = 0;
    UINT m_frame = 0;
    POINT m_position{};
    CVTexture* m_texture = nullptr;
    UINT m_opacity = 256;
    CTaskInfo* m_task = nullptr;
};

HRESULT CreateWaitIcon(CTaskInfo** ownerSlot, CTaskInfo* parent, const WaitIconParam* parameters);
HRESULT WaitIconSetImage(CTaskInfo* task, const WaitIconSkin* icon, const AdvWindow::CSkinVTextureList* textures,
                         LONG x, LONG y);
HRESULT WaitIconSetPosition(CTaskInfo* task, LONG x, LONG y);
