/*
 * Moves an object along a list of keys, each holding offset, position, scale, rotation, opacity
 * and tag. SetParameters or LoadState supplies the keys, Start captures the owner's present values
 * into key 0 if needed and builds the sequence, and Update advances the sequencer and writes the
 * interpolated values to the owner. Option bits choose which channels are saved and applied. The
 * sequence refers to the key array owned here, so the sequencer and sequence are torn down before
 * that array is replaced, and Start must follow.
 */
#include "Common/AdvObject/AdvModuleKeyFrame.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <type_traits>
#include <vector>

#include "Common/AdvObject/AdvObject.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/KeyInterpolation.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace AdvObject {

namespace {

// Capture gives key 0 this time in place of the one it came with.
constexpr LONG kCapturedKeyTime = 1000;

// The saved fields of a key under the options, in their order.
template <class Key, class Field>
void ForEachKeyField(DWORD options, Key& key, Field&& field)
{
    // Size, save and load all use this walk, so they cannot disagree on the layout; a changed
    // order or width changes the saved format. With only MOTION_POSITION set, a key takes 4 + 4 +
    // 4 + 1 = 13 bytes in 4 fields.
    field(&key.time, 4);
    if (options & MOTION_TAG)
        field(&key.tag, 1);
    if (options & MOTION_OFFSET) {
        field(&key.offset.x, 4);
        field(&key.offset.y, 4);
        field(&key.offsetMode, 1);
    }
    if (options & MOTION_POSITION) {
        field(&key.position.x, 4);
        field(&key.position.y, 4);
        field(&key.positionMode, 1);
    }
    if (options & MOTION_SCALE) {
        field(&key.scale.x, 4);
        field(&key.scale.y, 4);
        field(&key.scaleMode, 1);
    }
    if (options & MOTION_ROTATION) {
        field(&key.rotation, 4);
        field(&key.rotationMode, 1);
    }
    if (options & MOTION_OPACITY) {
        field(&key.opacity, 2);
        field(&key.opacityMode, 1);
    }
}

// The base values after the keys.
template <class Params, class Field>
void ForEachBaseField(Params& params, Field&& field)
{
    // Seven 4-byte values and one 2-byte value make 30 bytes, written whatever the options are.
    // kStateHeadSize has to cover these plus the 6 bytes of options and key count.
    field(&params.baseOffset.x, 4);
    field(&params.baseOffset.y, 4);
    field(&params.basePosition.x, 4);
    field(&params.basePosition.y, 4);
    field(&params.baseScale.x, 4);
    field(&params.baseScale.y, 4);
    field(&params.baseRotation, 4);
    field(&params.baseOpacity, 2);
}

// Values run from v1 to v2 as t goes from 0 towards 0x10000, which stands for 1.0; v0 and v3 are
// the neighbours and matter only to the cubic mode. An unknown mode gives 0.
LONG Interpolate(BYTE mode, const SKeyFrame* window, DWORD t, LONG v0, LONG v1, LONG v2, LONG v3)
{
    switch (mode) {
    case MOTION_HOLD:
        return v1;
    case MOTION_STEP:
        return t < 0x8000 ? v1 : v2;
    case MOTION_LINEAR:
        // The product needs 64 bits, as a difference times t soon overflows 32. From 100 to 200 at
        // t = 0x4000, 100 * 16384 >> 16 is 25, giving 125.
        return v1 + static_cast<LONG>((static_cast<LONGLONG>(v2 - v1) * t) >> 16);
    case MOTION_CUBIC: {
        float value = 0;
        CatmullRomInterpolate(&value, static_cast<float>(window[1].length), static_cast<float>(window[2].length),
                              static_cast<float>(window[3].length), static_cast<float>(v0), static_cast<float>(v1),
                              static_cast<float>(v2), static_cast<float>(v3), static_cast<float>(t) / 65536.0f);
        // The cast drops the fraction towards zero.
        return static_cast<LONG>(value);
    }
    default:
        return 0;
    }
}

const SKeyFrameMotionKey& KeyOf(const SKeyFrame& frame)
{
    // The cast holds because Start points each sequence key's value at an element of m_keys.
    return *static_cast<const SKeyFrameMotionKey*>(frame.value);
}

}  // namespace

UINT KeyFrameKeySize(DWORD options, UINT* fields)
{
    // The walk needs a key to take addresses from, but its contents are not read; only the widths
    // are added up.
    SKeyFrameMotionKey key{};
    UINT size = 0;
    UINT count = 0;
    ForEachKeyField(options, key, [&](auto*, UINT bytes) {
        size += bytes;
        ++count;
    });
    if (fields)
        *fields = count;
    return size;
}

bool KeyFrameInterpolate(void* destination, const SKeyFrame* window, DWORD t, UINT)
{
    auto* const out = static_cast<SKeyFrameMotionKey*>(destination);
    const SKeyFrameMotionKey& k0 = KeyOf(window[0]);
    const SKeyFrameMotionKey& k1 = KeyOf(window[1]);
    const SKeyFrameMotionKey& k2 = KeyOf(window[2]);
    const SKeyFrameMotionKey& k3 = KeyOf(window[3]);
    const auto channel = [&](BYTE mode, auto member) {
        return Interpolate(mode, window, t, k0.*member, k1.*member, k2.*member, k3.*member);
    };
    const auto pair = [&](BYTE mode, POINT SKeyFrameMotionKey::*member) {
        return POINT{Interpolate(mode, window, t, (k0.*member).x, (k1.*member).x, (k2.*member).x, (k3.*member).x),
                     Interpolate(mode, window, t, (k0.*member).y, (k1.*member).y, (k2.*member).y, (k3.*member).y)};
    };
    // Each channel takes its mode from k2, the key the segment leads to, so a key's mode describes
    // how it is reached. Channels are computed whatever the options say, and ApplyValues picks out
    // those in use.
    out->offset = pair(k2.offsetMode, &SKeyFrameMotionKey::offset);
    out->position = pair(k2.positionMode, &SKeyFrameMotionKey::position);
    out->scale = pair(k2.scaleMode, &SKeyFrameMotionKey::scale);
    out->rotation = channel(k2.rotationMode, &SKeyFrameMotionKey::rotation);
    out->opacity = static_cast<SHORT>(channel(k2.opacityMode, &SKeyFrameMotionKey::opacity));
    // The tag of the nearer key.
    out->tag = t < 0x8000 ? k1.tag : k2.tag;
    return true;
}

UINT CModule_Animation_KeyFrameMotion::GetStateSize() const
{
    // Three keys with only the position saved take 3 * 13 = 39 bytes on top of the fixed part.
    return m_params.keyCount * KeyFrameKeySize(m_params.options, nullptr) + kStateHeadSize;
}

HRESULT CModule_Animation_KeyFrameMotion::SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const
{
    std::vector<BYTE> bytes;
    const auto append = [&bytes](const auto* field, UINT size) {
        BYTE value[4];
        // Signed fields pass through DWORD and keep their low bytes, so negative values survive.
        // No field is wider than 4, the size of the buffer.
        StoreLeN(value, size, static_cast<DWORD>(*field));
        AppendBytes(bytes, value, size);
    };
    AppendLe32(bytes, m_params.options);
    AppendLe16(bytes, m_params.keyCount);
    for (UINT i = 0; i < m_params.keyCount; ++i)
        ForEachKeyField(m_params.options, m_keys[i], append);
    ForEachBaseField(m_params, append);
    // Everything is gathered first and written in a single call, so the CRC runs over the whole
    // state at once.
    if (!WriteToMemory(cursor, remaining, bytes.data(), static_cast<DWORD>(bytes.size()), crc))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

HRESULT CModule_Animation_KeyFrameMotion::LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    BYTE head[6];
    if (!ReadFromMemory(cursor, remaining, head, sizeof head, crc))
        return E_FAIL;
    SKeyFrameMotionParams params;
    params.options = LoadLe32(head);
    params.keyCount = LoadLe16(head + 4);
    // The count is checked before it is used to work out a size or to allocate memory.
    if (params.keyCount == 0 || params.keyCount > MOTION_MAX_KEYS)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    const DWORD size = params.keyCount * KeyFrameKeySize(params.options, nullptr) + (kStateHeadSize - sizeof head);
    // The remaining length is compared before allocating, so a cut-off state is refused without
    // reserving memory for it.
    if (!remaining || *remaining < size)
        return ReportError(SRC_LOC, E_FAIL);
    std::vector<BYTE> bytes(size);
    if (!ReadFromMemory(cursor, remaining, bytes.data(), size, crc))
        return E_FAIL;
    // The trailing parentheses initialise the keys, so channels whose option bit is clear do not
    // hold garbage.
    std::unique_ptr<SKeyFrameMotionKey[]> keys(new (std::nothrow) SKeyFrameMotionKey[params.keyCount]());
    if (!keys)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    const BYTE* in = bytes.data();
    const auto load = [&in](auto* field, UINT fieldSize) {
        *field = static_cast<std::remove_pointer_t<decltype(field)>>(LoadLeN(in, fieldSize));
        in += fieldSize;
    };
    for (UINT i = 0; i < params.keyCount; ++i)
        ForEachKeyField(params.options, keys[i], load);
    ForEachBaseField(params, load);
    // From here nothing can fail in reading; until now the old motion was untouched. The sequencer
    // and sequence go before the old keys they point to.
    m_sequencer.Release();
    m_sequence.Clear();
    m_params = params;
    m_keys = std::move(keys);
    // The params must point at the module's own array, not at whatever the block carried.
    m_params.keys = m_keys.get();
    return S_OK;
}

void CModule_Animation_KeyFrameMotion::Capture()
{
    // Key 0 becomes the owner's state at the start. In a relative motion it is zero and the state
    // goes into the base values: an owner at x = 100 with a next key of 50 ends at 150. In an
    // absolute one key 0 holds 100 and the motion goes to 50.
    SKeyFrameMotionKey& first = m_keys[0];
    first.positionMode = MOTION_HOLD;
    first.scaleMode = MOTION_HOLD;
    first.rotationMode = MOTION_HOLD;
    first.opacityMode = MOTION_HOLD;
    first.time = kCapturedKeyTime;
    // Start has made sure that there is an owner before it calls this.
    const CObject& owner = *Owner();
    const SObjectProperties& props = owner.Properties();
    if (m_params.options & MOTION_RELATIVE) {
        first.offset = POINT{};
        first.position = POINT{};
        first.scale = POINT{};
        first.rotation = 0;
        first.opacity = 0;
        m_params.baseOffset = props.anchorOffset;
        m_params.basePosition = props.position;
        m_params.baseScale = props.scale;
        m_params.baseRotation = props.rotation;
        m_params.baseOpacity = props.opacity;
    } else {
        first.offset = props.anchorOffset;
        first.position = props.position;
        first.scale = props.scale;
        first.rotation = props.rotation;
        first.opacity = props.opacity;
    }
    // The bit is saved with the options, so a later Start, even after loading, keeps the captured
    // values and does not take the owner's current ones.
    m_params.options |= MOTION_CAPTURED;
}

HRESULT CModule_Animation_KeyFrameMotion::Start()
{
    if (!m_keys || m_params.keyCount == 0)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // A motion started again (a reused slot) runs anew.
    SetState(State() & ~MODULE_STATE_FINISHED);
    if (!(m_params.options & MOTION_CAPTURED)) {
        if (!Owner())
            return ReportError(SRC_LOC, E_OBJECT_MISSING);
        Capture();
    }
    // The sequencer was given the address of m_sequence, so it lets go before the sequence is
    // cleared.
    m_sequencer.Release();
    m_sequence.Clear();
    std::vector<SKeyFrameKey> keys;
    try {
        keys.resize(m_params.keyCount);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // The entries point into m_keys, which therefore has to stay in place while the sequence is in
    // use.
    for (UINT i = 0; i < m_params.keyCount; ++i)
        keys[i] = SKeyFrameKey{m_keys[i].time, 0, &m_keys[i]};
    const DWORD mode = m_params.options & MOTION_MODE_MASK;
    // Only repeat and cyclic are passed on; other mode values play once.
    const DWORD play = (mode == KEYFRAME_REPEAT || mode == KEYFRAME_CYCLIC) ? mode : KEYFRAME_ONCE;
    if (!m_sequence.Create(m_params.keyCount, keys.data(), KEYFRAME_ABSOLUTE_TIMES | play))
        return ReportError(SRC_LOC, E_FAIL);
    if (!m_sequencer.Create(1, kKeySize) || !m_sequencer.SetSequence(0, &m_sequence))
        return ReportError(SRC_LOC, E_FAIL);
    m_sequencer.SetInterpolator(KeyFrameInterpolate);
    if (!m_sequencer.Start(0))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

void CModule_Animation_KeyFrameMotion::Describe(char* buffer, size_t size) const
{
    if (buffer && size > 0)
        std::snprintf(buffer, size, "Option=0x%08x, KeyFrames=%u", m_params.options, m_params.keyCount);
}

bool CModule_Animation_KeyFrameMotion::SetParameters(const void* block, UINT size)
{
    const auto* const params = static_cast<const SKeyFrameMotionParams*>(block);
    // Refusals come before any member is touched, so a rejected block leaves the current motion as
    // it was.
    if (!params || size != kParameterSize || !params->keys || params->keyCount == 0 ||
        params->keyCount > MOTION_MAX_KEYS) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    std::unique_ptr<SKeyFrameMotionKey[]> keys(new (std::nothrow) SKeyFrameMotionKey[params->keyCount]);
    if (!keys) {
        ReportError(SRC_LOC, E_OUTOFMEMORY);
        return false;
    }
    // The keys are copied, so the caller may free its own array afterwards.
    std::copy(params->keys, params->keys + params->keyCount, keys.get());
    m_sequencer.Release();
    m_sequence.Clear();
    m_params = *params;
    m_keys = std::move(keys);
    m_params.keys = m_keys.get();
    return true;
}

bool CModule_Animation_KeyFrameMotion::GetParameters(void* block, UINT size) const
{
    auto* const params = static_cast<SKeyFrameMotionParams*>(block);
    if (!params || size != kParameterSize) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    // The caller's key pointer is an input and is put back after the block is overwritten. Set to
    // null, it yields just the fixed part with keyCount, which tells how much room a second call
    // needs.
    SKeyFrameMotionKey* const keys = const_cast<SKeyFrameMotionKey*>(params->keys);
    *params = m_params;
    params->keys = keys;
    // The caller's array must have room for keyCount keys; nothing here checks its length.
    if (keys && m_keys)
        std::copy(m_keys.get(), m_keys.get() + m_params.keyCount, keys);
    return true;
}

bool CModule_Animation_KeyFrameMotion::ApplyValues()
{
    CObject* const owner = Owner();
    SKeyFrameMotionKey value{};
    if (!owner || !m_sequencer.GetValue(&value, nullptr, nullptr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    const DWORD options = m_params.options;
    const bool relative = (options & MOTION_RELATIVE) != 0;
    // Key values are distances from the captured base in a relative motion and final values
    // otherwise.
    const auto add = [relative](POINT value, POINT base) {
        return relative ? POINT{value.x + base.x, value.y + base.y} : value;
    };
    if (options & MOTION_OFFSET) {
        const POINT offset = add(value.offset, m_params.baseOffset);
        owner->SetOffset(&offset);
    }
    if (options & MOTION_POSITION) {
        const POINT position = add(value.position, m_params.basePosition);
        owner->SetPositionPt(&position);
    }
    if (options & MOTION_SCALE) {
        const POINT scale = add(value.scale, m_params.baseScale);
        owner->SetScale(&scale);
    }
    if (options & MOTION_ROTATION) {
        const LONG rotation = value.rotation + (relative ? m_params.baseRotation : 0);
        // The remainder keeps its sign: 3700 becomes 100 and -3700 becomes -100.
        owner->SetRotation(static_cast<SHORT>(rotation % 3600));
    }
    if (options & MOTION_OPACITY) {
        const SHORT opacity = static_cast<SHORT>(value.opacity + (relative ? m_params.baseOpacity : 0));
        // The sum can leave the range, as 200 on a base of 100 gives 300, which is cut to 256.
        owner->SetOpacity(std::clamp<SHORT>(opacity, 0, 256));
    }
    if (options & MOTION_TAG)
        owner->SetTag(value.tag);
    // Set after every successful pass, whichever channels were written.
    owner->SetStateFlags(OBJECT_STATE_MOVED);
    return true;
}

bool CModule_Animation_KeyFrameMotion::Update(DWORD elapsed)
{
    if (State() & MODULE_STATE_FINISHED)
        return true;
    if (!g_SystemInf.IsScreenEffectEnabled(false)) {
        // Without effect animations a motion that ends is put on its end at once.
        return m_sequencer.HasLoopingSequence() ? true : Finish();
    }
    m_sequencer.Advance(static_cast<LONG>(elapsed));
    // Values are applied before the end is tested, so the last step still reaches the owner.
    const bool applied = ApplyValues();
    if (m_sequencer.IsEnded())
        SetState(State() | MODULE_STATE_FINISHED);
    return applied;
}

bool CModule_Animation_KeyFrameMotion::IsRunning() const
{
    return m_sequencer.IsRunning() && !m_sequencer.IsEnded();
}

bool CModule_Animation_KeyFrameMotion::Finish()
{
    // A motion that is not running needs no jump; its values and finished flag stay as they are.
    if (!IsRunning())
        return true;
    // The full length, added at whatever point the motion has reached, carries one that plays once
    // to its end. The flag below depends on IsEnded, so a motion that has not ended is not marked
    // finished.
    m_sequencer.Advance(m_sequence.TotalLength());
    if (!ApplyValues())
        return false;
    if (m_sequencer.IsEnded())
        SetState(State() | MODULE_STATE_FINISHED);
    return true;
}

}  // namespace AdvObject
