#pragma once
// The message window's open and close motions: a fade of its two layer sets
// and the opacity of its two texts over a fixed time, on the 0..256 level scale.

#include "Platform/Win32Types.h"

class CAdvText;

namespace AdvWindow {
class CWindowRender;
}

class IAdvWindowMotionBase {
public:
    virtual ~IAdvWindowMotionBase() = default;
    // Jumps to the end state.
    virtual HRESULT Finish() = 0;
    virtual bool IsFinished() const = 0;
    virtual HRESULT Update(DWORD elapsed) = 0;
};

struct AdvWindowFadeParam {
    BYTE opening;  // 1 fades in, 0 fades out
    DWORD duration;  // milliseconds, above 0
    AdvWindow::CWindowRender* nameWindow;
    AdvWindow::CWindowRender* messageWindow;
    CAdvText* nameText;
    CAdvText* messageText;
};

class CAdvWindowMotion_Fade final : public IAdvWindowMotionBase {
public:
    HRESULT Start(const AdvWindowFadeParam* parameters);
    HRESULT Finish() override;
    bool IsFinished() const override { return !m_running; }
    HRESULT Update(DWORD elapsed) override;

    int GetLevel() const { return m_level; }

private:
    void ApplyLevel(UINT level);
    void ShowHitItems(bool show);

    AdvWindowFadeParam m_parameters{};
    DWORD m_elapsed = 0;
    bool m_running = false;
    int m_level = -1;
};
