#pragma once
// The surprise pulse: over its time the captured screen swells into a stack of
// enlarged, fading copies about the centre and shrinks back, while a coloured
// overlay flares with the same sine envelope.

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;
class CTexture;

class CTaskWork_Surprise : public ITaskWork {
public:
    static constexpr DWORD MAX_DURATION = 32767;
    static constexpr DWORD MAX_COPIES = 17;

    struct Settings {
        DWORD duration;
        float scaleX;
        float scaleY;
        DWORD amount;
        DWORD copyBlend;
        DWORD extraCopies;
        COLORREF overlayColour;
        DWORD overlayAlpha;
        DWORD overlayBlend;
    };

    // The duration is brought into 1..32767 and the copies into 1..17.
    void Setup(const Settings& settings, CTexture* texture);
    // One frame of the envelope; ends the task in the frame the time runs out.
    void Pulse(CTaskInfo* task, DWORD elapsed);
    HRESULT Draw();

    DWORD CopyCount() const { return m_copies; }
    DWORD TotalTime() const { return m_total; }
    DWORD CurrentAmount() const { return m_currentAmount; }
    float StepX() const { return m_stepX; }
    float StepY() const { return m_stepY; }

private:
    LONG m_remaining = 0;
    DWORD m_total = 1;
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
    DWORD m_amount = 0;
    DWORD m_copyBlend = 0;
    DWORD m_copies = 1;
    COLORREF m_overlayColour = 0;
    DWORD m_overlayAlpha = 0;
    DWORD m_overlayBlend = 0;
    DWORD m_currentAmount = 0;
    float m_stepX = 0.0f;
    float m_stepY = 0.0f;
    CTexture* m_texture = nullptr;
    CGsSprite m_copyBatch;
};

HRESULT TMakeSurprise(CTaskInfo** ownerSlot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, DWORD duration,
                      float scaleX, float scaleY, DWORD amount, DWORD copyBlend, DWORD extraCopies,
                      COLORREF overlayColour, DWORD overlayAlpha, DWORD overlayBlend);
