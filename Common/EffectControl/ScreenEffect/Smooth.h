#pragma once
// Smoothing: everything drawn so far captured and redrawn as a fan of faint
// shifted copies, first along x, then, over a capture of that result, along y.
// CSmooth also blurs what lies behind the back log and the option screens.

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// The fields in the order and widths of the "SMTH" block.
struct SmoothParam {
    DWORD level;     // copy pairs per direction, 1..10
    LONG step;       // pixels between neighbouring copies
    DWORD strength;  // opacity of the nearest copies (low 16 bits, at most 255)
};

class CSmooth {
public:
    static constexpr DWORD MAX_LEVEL = 10;

    CSmooth() = default;
    virtual ~CSmooth();
    CSmooth(const CSmooth&) = delete;
    CSmooth& operator=(const CSmooth&) = delete;

    // Levels outside 1..10: "error", E_INVALIDARG.
    HRESULT Initialize(DWORD level);
    // Inside the caller's scene. 0x80040203 before Initialize; nothing is drawn
    // for step 0, strength 0 or while the image-effect option is off.
    HRESULT Render(LONG step, DWORD strength);
    // One direction: `level` pairs of copies at (i dx, i dy) and (-i dx, -i dy).
    HRESULT DrawPass(LONG dx, LONG dy, UINT strength);
    void Release();

    DWORD Level() const { return m_level; }
    // The alphas of the copies of one pass, nearest first: the pair of copy i at 2i - 2 and 2i - 1.
    static UINT CopyAlpha(UINT strength, UINT index, DWORD level);

private:
    DWORD m_level = 0;
    CGsSprite m_sprites;
};

class CTaskWork_Smooth : public ITaskWork {
public:
    HRESULT Setup(CTaskInfo* task, DWORD level, LONG step, DWORD strength);
    void Update(DWORD) {}
    HRESULT Draw();
    const CSmooth& Smooth() const { return m_smooth; }

private:
    CTaskInfo* m_task = nullptr;
    CSmooth m_smooth;
    LONG m_step = 0;
    DWORD m_strength = 0;
};

// A null record: "error", E_INVALIDARG; a refused level leaves no task.
HRESULT TMakeSmooth(CTaskInfo** ownerSlot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, const SmoothParam* param);
