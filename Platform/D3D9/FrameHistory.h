#pragma once
// What a device knows of the frames it draws into its back buffer: the digest after
// each operation of the last frame and of this one, and whether this one's picture
// comes from its own operations alone (its first clear covers the back buffer, and
// its depth buffer where its draws test depth). A frame that is its own and repeats
// the last one operation by operation leaves the picture the back buffer already holds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/D3D9/FrameDigest.h"

class FrameHistory {
public:
    // Where each operation adds what decides its pixels.
    FrameDigest& Digest() { return m_digest; }
    // After the operation's part of the digest. Whether the frame so far repeats the last one.
    bool EndOperation();

    // A clear of the whole back buffer's colour or depth buffer (before its EndOperation).
    void CoversColour();
    void CoversDepth();
    // A draw (before its EndOperation): the frame stays its own only over a covered colour (and
    // covered depth where the draw tests it). A frame that never covers its colour is no model either.
    void Draws(bool testsDepth);

    // The digest after the first `count` operations of this frame (count > 0), and whether they
    // cover the colour or the depth buffer: what they leave there depends on them alone.
    uint64_t DigestAfter(size_t count) const { return m_this[count - 1]; }
    bool ColourCoveredWithin(size_t count) const { return m_colourCoveredAt < count; }
    bool DepthCoveredWithin(size_t count) const { return m_depthCoveredAt < count; }
    bool DrawsWithin(size_t count) const { return m_firstDrawAt < count; }
    // Whether a draw among them tests (and so may write) depth.
    bool DepthDrawnWithin(size_t count) const { return m_firstDepthDrawAt < count; }

    // Whether operations go on being compared with the last frame's.
    bool Repeating() const { return m_repeating; }
    // The frame is drawn after all but may still be the next one's model.
    void Depart() { m_repeating = false; }
    // The frame's picture comes from something the digest does not hold: it is neither skipped nor a model.
    void Spoil();
    bool Spoilt() const { return !m_own; }
    // At the frame's end: whether it repeated the last frame in full.
    bool Repeats() const;
    // The next frame begins; this one is its model if it was its own.
    void NextFrame();
    // No frame before the next one (a new back buffer).
    void Forget();

private:
    FrameDigest m_digest;
    std::vector<uint64_t> m_last;
    std::vector<uint64_t> m_this;
    bool m_repeating = false;
    bool m_own = true;
    // The first operation that covered them, the first draw and the first that tests depth, or kNone.
    size_t m_colourCoveredAt = kNone;
    size_t m_depthCoveredAt = kNone;
    size_t m_firstDrawAt = kNone;
    size_t m_firstDepthDrawAt = kNone;

    static constexpr size_t kNone = static_cast<size_t>(-1);
};
