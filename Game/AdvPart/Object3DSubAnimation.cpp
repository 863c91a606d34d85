/*
 * Reads key frames from a definition file into one key list per track and plays them back as
 * interpolated values. Load lets the statement handlers fill the lists through a ParseContext,
 * pads the used tracks to a common length, and has BuildSequences hand the keys to each track's
 * sequencer. Advance and Seek then move the used tracks together, and GetValues samples them
 * through InterpolateSubAnim. The frames point into the key lists, so the lists must be complete
 * before the sequences are built. Tracks without keys have no sequencer and are skipped
 * throughout.
 */
#include "Game/AdvPart/Object3DSubAnimation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "Lib/app/GameResult.h"
#include "Lib/app/KeyInterpolation.h"
#include "Lib/app/Report.h"
#include "Lib/user/DefFileFormA.h"

namespace AdvPart {
namespace {

// What a track statement's numbers must satisfy.
enum class ValueRule { Free, Colour, Ordered, Hundredths };

// The numbers field counts the values after the statement's name; the interpolation word follows
// them, so it is token 1 + numbers.
struct TrackStatementInfo {
    const char* name;
    const char* format;
    UINT numbers;
    ValueRule rule;
};

// A row's position is its track index, shared with the mask bits, the key lists and the SUBANIM_
// constants, so rows and constants must be reordered together.
constexpr TrackStatementInfo kTrackStatements[SUBANIM_TRACK_COUNT] = {
    {"BgColor", "nnnni", 4, ValueRule::Colour},    {"CamPosition", "nnni", 3, ValueRule::Free},
    {"CamLookAt", "nnni", 3, ValueRule::Free},     {"CamFov", "ni", 1, ValueRule::Hundredths},
    {"CamRange", "nni", 2, ValueRule::Ordered},    {"FogColor", "nnni", 3, ValueRule::Colour},
    {"FogRange", "nni", 2, ValueRule::Ordered},    {"BloomBlur", "ni", 1, ValueRule::Free},
    {"BloomPower", "ni", 1, ValueRule::Free},      {"BloomShade", "ni", 1, ValueRule::Free},
    {"FadeColor", "nnnni", 4, ValueRule::Colour},
};

constexpr LONG kAdvanceLimit = 0x10000000;

// What the statements of one file build up.
struct ParseContext {
    // These point at the object's own key lists, so finished blocks are stored there directly.
    std::vector<SubAnimKey>* lists[SUBANIM_TRACK_COUNT];
    bool firstKey = true;
    LONG time = 0;
    // One bit per track, set when the open block has given that track a key.
    DWORD mask = 0;
    SubAnimKey current[SUBANIM_TRACK_COUNT];
};

ParseContext& Context(void* user)
{
    return *static_cast<ParseContext*>(user);
}

LONG NumberAt(const DefStatement& statement, size_t index)
{
    return static_cast<LONG>(ParseDefNumber(statement.tokens[index].text));
}

HRESULT SubAnimKeyFrameStatement(const DefStatement& statement, UINT, void* user)
{
    ParseContext& context = Context(user);
    const LONG time = NumberAt(statement, 1);
    // The first key may be at 0 or later, and each further one must be strictly later than the one
    // before: 0, 30, 30 fails at the third. This keeps the lists sorted and free of duplicate
    // times.
    if (context.firstKey ? time < 0 : time <= context.time)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    context.time = time;
    // Without this reset, tracks from the previous block would be stored again at the new time,
    // since their old keys remain in current.
    context.mask = 0;
    context.firstKey = false;
    return S_OK;
}

template <UINT Track>
HRESULT SubAnimTrackStatement(const DefStatement& statement, UINT, void* user)
{
    constexpr TrackStatementInfo info = kTrackStatements[Track];
    ParseContext& context = Context(user);
    SubAnimKey key;
    for (UINT i = 0; i < info.numbers; ++i) {
        const LONG number = NumberAt(statement, 1 + i);
        if (info.rule == ValueRule::Colour && (number < 0 || number > 255))
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        key.values[i] = static_cast<float>(number);
    }
    // Equal ends pass: 100 100 is accepted, 100 50 is damaged data.
    if (info.rule == ValueRule::Ordered && NumberAt(statement, 2) < NumberAt(statement, 1))
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // The file holds whole numbers, so 4500 becomes 45.0.
    if (info.rule == ValueRule::Hundredths)
        key.values[0] *= 0.01f;
    // The statement gives three numbers; the fourth value is filled in here, which is why
    // SubAnimValueCount answers 4 for this track.
    if (Track == SUBANIM_FOG_COLOR)
        key.values[3] = 255.0f;
    if (const HRESULT hr = ParseInterpolationKind(statement.tokens[1 + info.numbers].text, &key.kind); FAILED(hr))
        return hr;
    // Stored only after every check has passed. A second statement for the same track in one block
    // replaces the first.
    context.current[Track] = key;
    context.mask |= 1u << Track;
    return S_OK;
}

HRESULT SubAnimKeyFrameEnd(const DefStatement&, UINT, void* user)
{
    ParseContext& context = Context(user);
    // A key frame that sets no track is treated as damaged data.
    if (context.mask == 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    try {
        for (UINT track = 0; track < SUBANIM_TRACK_COUNT; ++track) {
            if (!(context.mask & (1u << track)))
                continue;
            // The block's time is added only here, so one time serves all the tracks it named.
            SubAnimKey key = context.current[track];
            key.time = context.time;
            context.lists[track]->push_back(key);
        }
    } catch (const std::exception& failure) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", failure.what());
        return E_FAIL;
    }
    return S_OK;
}

template <UINT... Tracks>
constexpr auto MakeKeyFrameBlock(std::integer_sequence<UINT, Tracks...>)
{
    // The two extra rows are the block's end statement and the null row that closes the table.
    return std::array<DefFileStatementRow, SUBANIM_TRACK_COUNT + 2>{
        DefFileStatementRow{kTrackStatements[Tracks].name, kTrackStatements[Tracks].format,
                            SubAnimTrackStatement<Tracks>, nullptr}...,
        DefFileStatementRow{"$EndBlock", nullptr, SubAnimKeyFrameEnd, nullptr},
        DefFileStatementRow{nullptr, nullptr, nullptr, nullptr}};
}

constexpr auto kKeyFrameBlock = MakeKeyFrameBlock(std::make_integer_sequence<UINT, SUBANIM_TRACK_COUNT>{});

constexpr DefFileStatementRow kStatements[] = {
    {"KeyFrame", "n", SubAnimKeyFrameStatement, kKeyFrameBlock.data()},
    {nullptr, nullptr, nullptr, nullptr},
};

// The sequencer's window: p0 = key k − 1, p1 = key k, p2 = key k + 1, p3 = key k + 2; t in 1/65536 of the
// segment from key k to key k + 1.
template <UINT Count>
bool InterpolateSubAnim(void* destination, const SKeyFrame* window, DWORD t, UINT)
{
    const auto& k0 = *static_cast<const SubAnimKey*>(window[0].value);
    const auto& k1 = *static_cast<const SubAnimKey*>(window[1].value);
    const auto& k2 = *static_cast<const SubAnimKey*>(window[2].value);
    const auto& k3 = *static_cast<const SubAnimKey*>(window[3].value);
    SubAnimKey& out = *static_cast<SubAnimKey*>(destination);
    const float f = static_cast<float>(t) / 65536.0f;
    // The product is formed in 64 bits because a long segment times t can exceed 32 bits. From 100
    // to 200 with t at 32768, the result is 100 + 50 = 150.
    out.time = k1.time + static_cast<LONG>((static_cast<LONGLONG>(k2.time) - k1.time) * t >> 16);
    // The kind of the key that opens the segment decides how the whole segment is interpolated.
    switch (k1.kind) {
    case SUBANIM_KIND_NONE:
        // A step shows the key before the segment's own.
        out = k0;
        break;
    case SUBANIM_KIND_LINEAR:
        for (UINT i = 0; i < Count; ++i)
            out.values[i] = k1.values[i] + f * (k2.values[i] - k1.values[i]);
        break;
    case SUBANIM_KIND_SPLINE: {
        // The spline gets the three gaps between its four keys, so unevenly spaced keys are
        // allowed for: times 0, 10, 40 and 60 give 10, 30 and 20.
        const auto d0 = static_cast<float>(k1.time - k0.time);
        const auto d1 = static_cast<float>(k2.time - k1.time);
        const auto d2 = static_cast<float>(k3.time - k2.time);
        for (UINT i = 0; i < Count; ++i)
            CatmullRomInterpolate(&out.values[i], d0, d1, d2, k0.values[i], k1.values[i], k2.values[i],
                                  k3.values[i], f);
        break;
    }
    default:
        break;
    }
    return true;
}

constexpr KeyFrameInterpolator InterpolateSubAnim4 = InterpolateSubAnim<4>;
constexpr KeyFrameInterpolator InterpolateSubAnim3 = InterpolateSubAnim<3>;
constexpr KeyFrameInterpolator InterpolateSubAnim2 = InterpolateSubAnim<2>;
constexpr KeyFrameInterpolator InterpolateSubAnim1 = InterpolateSubAnim<1>;

KeyFrameInterpolator TrackInterpolator(UINT track)
{
    // The count must match SubAnimValueCount, since GetValues copies that many values out of the
    // interpolated key.
    switch (SubAnimValueCount(track)) {
    case 4:
        return InterpolateSubAnim4;
    case 3:
        return InterpolateSubAnim3;
    case 2:
        return InterpolateSubAnim2;
    default:
        return InterpolateSubAnim1;
    }
}

}  // namespace

UINT SubAnimValueCount(UINT track)
{
    return track == SUBANIM_FOG_COLOR ? 4 : kTrackStatements[track].numbers;
}

HRESULT ParseInterpolationKind(const char* word, LONG* kind)
{
    // A word's position is the kind's number, so the order must agree with the SUBANIM_KIND_
    // constants. The match is exact, including case.
    static constexpr const char* kWords[] = {"none", "linear", "spline"};
    for (LONG k = 0; k < 3; ++k) {
        if (std::strcmp(word, kWords[k]) == 0) {
            *kind = k;
            return S_OK;
        }
    }
    return ReportError(SRC_LOC, E_DAMAGED_DATA);
}

HRESULT CObject3DSubAnimation::Load(HANDLE file, DWORD size, bool compiled)
{
    // The handlers append to the lists, so keys from an earlier load have to go first.
    Clear();
    ParseContext context;
    for (UINT track = 0; track < SUBANIM_TRACK_COUNT; ++track)
        context.lists[track] = &m_tracks[track].keys;
    if (const HRESULT hr = LoadDefinitionFile(file, size, compiled, kStatements, nullptr, &context); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The last block's time is the length for all tracks, even those that have no key in it.
    m_length = context.firstKey ? 0 : static_cast<DWORD>(context.time);

    // Every track spans 0 to the length, holding its first and last values outside its own keys.
    try {
        for (Track& track : m_tracks) {
            std::vector<SubAnimKey>& keys = track.keys;
            if (keys.empty())
                continue;
            // With a length of 100, a track keyed at 20 and 60 ends up with keys at 0, 20, 60 and
            // 100, the outer two being copies.
            if (keys.front().time != 0) {
                SubAnimKey first = keys.front();
                first.time = 0;
                keys.insert(keys.begin(), first);
            }
            if (static_cast<DWORD>(keys.back().time) != m_length) {
                SubAnimKey last = keys.back();
                last.time = static_cast<LONG>(m_length);
                keys.push_back(last);
            }
        }
    } catch (const std::exception& failure) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", failure.what());
        return E_FAIL;
    }
    for (UINT index = 0; index < SUBANIM_TRACK_COUNT; ++index) {
        Track& track = m_tracks[index];
        if (track.keys.empty())
            continue;
        if (!track.sequencer.Create(1, sizeof(SubAnimKey)))
            return ReportError(SRC_LOC, E_FAIL);
        track.sequencer.SetInterpolator(TrackInterpolator(index));
    }
    return BuildSequences();
}

HRESULT CObject3DSubAnimation::LoadOrClear(HANDLE file, DWORD size, bool compiled)
{
    // Load can fail with some lists already filled; clearing here leaves an empty animation
    // instead of a partial one.
    const HRESULT hr = Load(file, size, compiled);
    if (FAILED(hr))
        Clear();
    return hr;
}

void CObject3DSubAnimation::Clear()
{
    m_length = 0;
    for (Track& track : m_tracks) {
        // The sequencer goes first because it was given the sequence's address, and the keys go
        // last because the frames were built from pointers to them.
        track.sequencer.Release();
        track.sequence.Clear();
        track.keys.clear();
    }
}

HRESULT CObject3DSubAnimation::BuildSequences()
{
    for (Track& track : m_tracks) {
        const std::vector<SubAnimKey>& keys = track.keys;
        if (keys.empty())
            continue;
        // The sequence is detached before it is cleared and rebuilt, so the sequencer is not left
        // attached to it meanwhile.
        track.sequencer.SetSequence(0, nullptr);
        track.sequence.Clear();
        std::unique_ptr<SKeyFrameKey[]> frames(new (std::nothrow) SKeyFrameKey[keys.size()]);
        if (!frames)
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        for (size_t i = 0; i < keys.size(); ++i)
            frames[i] = SKeyFrameKey{keys[i].time, 0, &keys[i]};
        // The sequence wants a positive first time; the first key is at 0.
        frames[0].time = 1;
        // Looping is an option of the sequence itself, which is why SetLoop has to rebuild instead
        // of just changing the flag.
        const DWORD options = KEYFRAME_ABSOLUTE_TIMES | (m_loop ? KEYFRAME_REPEAT : KEYFRAME_ONCE);
        if (!track.sequence.Create(static_cast<UINT>(keys.size()), frames.get(), options))
            return ReportError(SRC_LOC, E_FAIL);
        if (!track.sequencer.SetSequence(0, &track.sequence) || !track.sequencer.StartAt(0, 0))
            return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

HRESULT CObject3DSubAnimation::SetLoop(bool loop)
{
    // An unchanged setting only rewinds. A changed one also starts from 0, since BuildSequences
    // restarts the sequencers it sets up.
    if (loop == m_loop) {
        Seek(0);
        return S_OK;
    }
    m_loop = loop;
    // The flag is kept for the next Load, as Clear does not reset it.
    if (m_length == 0)
        return S_OK;
    const HRESULT hr = BuildSequences();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CObject3DSubAnimation::Advance(LONG elapsed)
{
    // Only the upper end is limited; a negative step is passed on as it is.
    const LONG step = std::min(elapsed, kAdvanceLimit);
    for (Track& track : m_tracks) {
        if (!track.keys.empty() && !track.sequencer.Advance(step))
            return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

void CObject3DSubAnimation::Seek(LONG time)
{
    for (Track& track : m_tracks) {
        if (!track.keys.empty())
            track.sequencer.StartAt(0, time);
    }
}

HRESULT CObject3DSubAnimation::GetValues(SubAnimValues* values, LONG* time) const
{
    if (!values || !time)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Tracks without keys leave the caller's values untouched, so defaults can be set beforehand.
    // The time comes from the last track that has keys, and stays unchanged if there is none.
    for (UINT index = 0; index < SUBANIM_TRACK_COUNT; ++index) {
        const Track& track = m_tracks[index];
        if (track.keys.empty())
            continue;
        SubAnimKey value;
        if (!track.sequencer.GetValue(&value, nullptr, nullptr))
            return ReportError(SRC_LOC, E_FAIL);
        std::copy_n(value.values, SubAnimValueCount(index), values->tracks[index]);
        *time = value.time;
    }
    return S_OK;
}

bool CObject3DSubAnimation::HasTrack(UINT track) const
{
    if (track >= SUBANIM_TRACK_COUNT)
        return ReportError(SRC_LOC, false);
    return !m_tracks[track].keys.empty();
}

bool CObject3DSubAnimation::IsFinished() const
{
    // An animation without length counts as finished even when it is set to loop.
    if (m_length == 0)
        return true;
    if (m_loop)
        return false;
    // One ended track is enough, because the used tracks were padded to the same length and
    // advance by the same steps.
    return std::any_of(std::begin(m_tracks), std::end(m_tracks),
                       [](const Track& track) { return !track.keys.empty() && track.sequencer.IsEnded(); });
}

}  // namespace AdvPart
