#pragma once
// What every transition shares: the work that owns the capture of the old
// picture, the capture step drawn in the frame the transition starts, the
// conversion step moved in the next frame, the one-transition-per-slot rule,
// the end on device loss and the maker behind every entry function.

#include <functional>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/EffectTime.h"

class CTransManager;

class CTWork_TransitionBase : public ITaskWork {
public:
    static constexpr DWORD MV_PRIO = 10010;

    CTWork_TransitionBase() = default;
    // Frees the manager's surface for the next transition.
    ~CTWork_TransitionBase() override;

    // A null name gives an empty text.
    void Setup(const char* name);
    // The frame drawn so far into the manager's surface, or into an own one
    // when another transition holds it; failures are reported and leave no capture.
    void Capture();
    // The capture into the system-memory texture that holds it from now on.
    void Convert();
    // The manager texture showing this capture; null ("error") without a manager.
    CVTexture* GetTexture();

    const char* Name() const { return m_name; }
    CTransManager* Manager() const { return m_manager; }
    IDirect3DSurface9* CapturedSurface() const { return m_captured; }
    CSTexture& CaptureTexture() { return m_capture; }

private:
    const char* m_name = nullptr;
    CTransManager* m_manager = nullptr;
    CSSurface m_ownSurface;
    IDirect3DSurface9* m_captured = nullptr;
    CSTexture m_capture;
};

// The transition's work on the task given its name, and the task's device functions.
HRESULT SetupTransitionTask(CTaskInfo* task, const char* name);
// S_OK for an empty slot; an ended transition in it is released now. A
// running one refuses with 0x80040200, a task of another kind with its lookup's code.
HRESULT FreeTransitionSlot(CTaskInfo** slot);

int* TransitionCaptureDraw(int* result, CTaskInfo* task);
int* TransitionConvertMove(int* result, CTaskInfo* task);
bool EndTransitionOnDeviceLost(CTaskInfo* task);

// The step added to elapsed; at the duration the task ends.
void AdvanceTransition(CTaskInfo* task, DWORD* elapsed, DWORD duration, DWORD step);

// The whole back buffer.
RECT TransitionScreenRect();
// The screen-sized picture in the texture's top-left corner drawn unscaled at (x, y).
void DrawTransitionPicture(CTexture* texture, LONG x, LONG y, UINT alpha, UINT blend = GS_BLEND_NORMAL);

using TransitionInit = std::function<void(ITaskWork* work)>;

// The entry functions' common body: the slot freed, the task made or reused,
// set up, its own fields set by `init`, given the capture and conversion steps
// in front of its own move and draw steps, shown at the draw priority, added.
HRESULT MakeTransitionTask(CTaskInfo** slot, CTaskInfo* parent, const ITaskWorkAlloc* allocator,
                           const char* typeName, const char* name, TaskFunction move, TaskFunction draw,
                           DWORD drPrio, const TransitionInit& init);

template <class T, class Init>
HRESULT MakeTransition(CTaskInfo** slot, CTaskInfo* parent, const char* typeName, const char* name,
                       TaskFunction move, TaskFunction draw, DWORD drPrio, Init init)
{
    static const CTaskWorkAlloc<T> allocator;
    return MakeTransitionTask(slot, parent, &allocator, typeName, name, move, draw, drPrio,
                              [&init](ITaskWork* work) { init(*dynamic_cast<T*>(work)); });
}
