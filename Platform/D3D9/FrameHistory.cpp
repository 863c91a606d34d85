/*
 * Compares a frame's running digests with the last frame's, one operation at a time, and decides
 * which frame may serve as the next one's model. Notes about an operation come before its
 * EndOperation, and NextFrame resets them.
 */
#include "Platform/D3D9/FrameHistory.h"

#include <algorithm>

bool FrameHistory::EndOperation()
{
    if (!m_own)
        return false;
    m_this.push_back(m_digest.Value());
    const size_t at = m_this.size() - 1;
    // Once false it stays false: a later match cannot undo an earlier difference.
    if (m_repeating)
        m_repeating = at < m_last.size() && m_last[at] == m_this[at];
    return m_repeating;
}

void FrameHistory::CoversColour()
{
    // The current operation is not pushed yet, so the size is its index; the minimum keeps the
    // first.
    m_colourCoveredAt = std::min(m_colourCoveredAt, m_this.size());
}

void FrameHistory::CoversDepth()
{
    m_depthCoveredAt = std::min(m_depthCoveredAt, m_this.size());
}

void FrameHistory::Draws(bool testsDepth)
{
    m_firstDrawAt = std::min(m_firstDrawAt, m_this.size());
    if (testsDepth)
        m_firstDepthDrawAt = std::min(m_firstDepthDrawAt, m_this.size());
    if (m_colourCoveredAt == kNone || (testsDepth && m_depthCoveredAt == kNone))
        Spoil();
}

void FrameHistory::Spoil()
{
    m_own = false;
    m_repeating = false;
}

bool FrameHistory::Repeats() const
{
    // The sizes must agree: a frame that stops after two of three matching operations is no
    // repeat.
    return m_repeating && m_own && m_this.size() == m_last.size();
}

void FrameHistory::NextFrame()
{
    if (m_own && m_colourCoveredAt != kNone)
        m_last.swap(m_this);
    else
        m_last.clear();
    m_this.clear();
    m_digest = FrameDigest{};
    m_repeating = !m_last.empty();
    m_own = true;
    m_colourCoveredAt = kNone;
    m_depthCoveredAt = kNone;
    m_firstDrawAt = kNone;
    m_firstDepthDrawAt = kNone;
}

void FrameHistory::Forget()
{
    // Spoiling first makes NextFrame clear the model.
    Spoil();
    NextFrame();
}
