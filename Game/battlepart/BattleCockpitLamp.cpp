/*
 * Runs the short-lived signs of the cockpit: the timing lamp, the number popups, the effect popups
 * and the role labels. Number and effect popups play key frame tables through
 * CBattleCockpitLampAnimation, while the timing lamp and the role labels are small state machines
 * with computed fades. The popup and label classes need Init before Add, keep their units sorted
 * with the largest key first, and drop finished units in Update. Project refreshes screen points
 * and depths of popups tied to a world position, and Draw only queues sprites into the caller's
 * batch.
 */
#include "Game/battlepart/BattleCockpitLamp.h"

#include <algorithm>
#include <new>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

// Closes a table: Build counts rows up to this time, so a table without it would be read past its
// end.
constexpr LampKeyFrame kEnd{LAMP_TABLE_END, 0, 0, 0, 0, 0};

// A row holds time, x, y, both scales and alpha, the last three in percent. The number hops 30
// pixels up, lands at 320, makes a second hop of 6, rests from 520 to 2000 and has faded by 2300.
constexpr LampKeyFrame kNumberBounce[] = {{0, 0, 0, 100, 100, 100},    {160, 0, -30, 100, 100, 100},
                                          {320, 0, 0, 100, 100, 100},  {420, 0, -6, 100, 100, 100},
                                          {520, 0, 0, 100, 100, 100},  {2000, 0, 0, 100, 100, 100},
                                          {2300, 0, 0, 100, 100, 0},   kEnd};
constexpr LampKeyFrame kFade[] = {{0, 0, 0, 100, 100, 100}, {1000, 0, 0, 100, 100, 0}, kEnd};
// Meant to run together with the next table: this copy grows from 80 percent, the other shrinks
// from 120, and both meet at full size at 300. From 1000 on both fade, the outer one swelling to
// 180 percent.
constexpr LampKeyFrame kPopInInner[] = {{0, 0, 0, 80, 80, 0},
                                        {300, 0, 0, 100, 100, 100},
                                        {1000, 0, 0, 100, 100, 100},
                                        {1300, 0, 0, 100, 100, 0},
                                        kEnd};
constexpr LampKeyFrame kPopInOuter[] = {{0, 0, 0, 120, 120, 0},
                                        {300, 0, 0, 100, 100, 100},
                                        {1000, 0, 0, 100, 100, 100},
                                        {1300, 0, 0, 180, 180, 0},
                                        kEnd};
// This and the next two tables play together for one picture. The two echoes have half alpha and
// start to grow earlier, at 210 and at 0, so they spread out before the main copy bursts at 750.
constexpr LampKeyFrame kBurst[] = {
    {0, 0, 0, 100, 100, 100}, {750, 0, 0, 100, 100, 100}, {900, 0, 0, 200, 200, 0}, kEnd};
constexpr LampKeyFrame kBurstEcho[] = {
    {0, 0, 0, 100, 100, 50}, {210, 0, 0, 100, 100, 50}, {660, 0, 0, 200, 200, 0}, kEnd};
constexpr LampKeyFrame kBurstEchoLate[] = {{0, 0, 0, 100, 100, 50}, {450, 0, 0, 200, 200, 0}, kEnd};
// Fades while moving 50 pixels up; the next table is the same with the motion downwards.
constexpr LampKeyFrame kRise[] = {{0, 0, 0, 100, 100, 100}, {1000, 0, -50, 100, 100, 0}, kEnd};
constexpr LampKeyFrame kSink[] = {{0, 0, 0, 100, 100, 100}, {1000, 0, 50, 100, 100, 0}, kEnd};

// The order is the numbering used by GetEffectAnimationTables and by the number popups, which ask
// for 0. Moving an entry changes which animation plays.
constexpr const LampKeyFrame* kTables[LAMP_KEY_FRAME_TABLES] = {
    kNumberBounce, kFade, kPopInInner, kPopInOuter, kBurst, kBurstEcho, kBurstEchoLate, kRise, kSink};

// The members blended by InterpolateLampKeyFrame; a member left out here would not be written by
// it.
constexpr LONG LampKeyFrame::*kLampValues[] = {&LampKeyFrame::time,   &LampKeyFrame::x,      &LampKeyFrame::y,
                                               &LampKeyFrame::scaleX, &LampKeyFrame::scaleY, &LampKeyFrame::alpha};

constexpr UINT OutputAlpha(const LampKeyFrame& output)
{
    // Percent to 0..255 with truncation: 50 gives 127. Zero and negative values give 0, so the
    // conversion to unsigned cannot wrap.
    return output.alpha > 0 ? static_cast<UINT>(output.alpha) * 255 / 100 : 0;
}

constexpr float Percent(LONG value)
{
    return static_cast<float>(value) * 0.01f;
}

// The position through the matrix with perspective division: integer screen point plus offset, and the depth.
void ProjectPoint(const D3DXMATRIX& matrix, const D3DXVECTOR3& position, const POINT offset, POINT* screen,
                  float* depth)
{
    D3DXVECTOR3 projected{};
    D3DXVec3TransformCoord(&projected, &position, &matrix);
    // The fraction is cut before the offset is added, so the offset shifts the point by whole
    // pixels.
    screen->x = static_cast<LONG>(projected.x) + offset.x;
    screen->y = static_cast<LONG>(projected.y) + offset.y;
    *depth = projected.z;
}

// Largest key first; units of equal keys keep their order.
template <class Unit, class Key>
void SortByKey(std::vector<std::unique_ptr<Unit>>& units, Key key)
{
    // The comparison has to be strict for the sort to be valid. Units at the front are drawn
    // first, so those with smaller keys end up over them.
    const auto larger = [key](const std::unique_ptr<Unit>& a, const std::unique_ptr<Unit>& b) {
        return key(*a) > key(*b);
    };
    std::stable_sort(units.begin(), units.end(), larger);
}

template <class Unit>
void SortByDepth(std::vector<std::unique_ptr<Unit>>& units)
{
    SortByKey(units, [](const Unit& unit) { return unit.depth; });
}

template <class Unit, class Done>
void RemoveDone(std::vector<std::unique_ptr<Unit>>& units, Done done)
{
    std::erase_if(units, [done](const std::unique_ptr<Unit>& unit) { return done(*unit); });
}

HRESULT CheckBatch(const CGsSprite* batch, const void* table)
{
    // Two different errors: a missing batch is the caller's bad argument, a missing table means
    // Init has not succeeded yet.
    if (!batch)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    if (!table)
        return ReportHResult(E_OBJECT_MISSING, SRC_LOC, REPORT_ERROR, "error");
    return S_OK;
}

// Nothing queued for a vanishing scale counts as drawn.
HRESULT Queued(const HRESULT hr)
{
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

}  // namespace

const LampKeyFrame* GetLampKeyFrameTable(const UINT number)
{
    // Null past the last table. Build reads its table unchecked, so the callers here pass only
    // numbers from 0 to 8.
    return number < LAMP_KEY_FRAME_TABLES ? kTables[number] : nullptr;
}

UINT GetEffectAnimationKind(const UINT picture)
{
    // The first matching test decides, so the banish picture is handled before the even range.
    // Picture 21 is odd and within 17 to 37 and gives 3; a picture that fits no test gives 0, the
    // plain fade.
    if (picture == 1 || picture == 3 || picture == 8 || picture == 10)
        return 2;
    if (picture == 5 || (picture >= 17 && picture <= 37 && picture % 2 == 1))
        return 3;
    if (picture == COCKPIT_PICTURE_BANISH)
        return 1;
    if (picture >= 18 && picture <= 38 && picture % 2 == 0)
        return 4;
    return 0;
}

UINT GetEffectAnimationTables(const UINT kind, UINT* const tables)
{
    // Each row starts with its count, followed by that many table numbers: kind 2 is {3, 4, 5, 6},
    // three tables numbered 4, 5 and 6. The caller's array therefore needs room for at least
    // three.
    static constexpr UINT kKinds[5][4] = {{1, 1}, {2, 2, 3}, {3, 4, 5, 6}, {1, 7}, {1, 8}};
    // A kind above 4 is treated as 4 and does not read past the rows.
    const UINT* const row = kKinds[std::min(kind, 4u)];
    std::copy(row + 1, row + 1 + row[0], tables);
    return row[0];
}

bool InterpolateLampKeyFrame(void* const destination, const SKeyFrame* const window, const DWORD t, UINT)
{
    // Entries 1 and 2 of the window are the keys on either side of the current time.
    const auto* const from = static_cast<const LampKeyFrame*>(window[1].value);
    const auto* const to = static_cast<const LampKeyFrame*>(window[2].value);
    auto* const out = static_cast<LampKeyFrame*>(destination);
    if (!from || !to || !out)
        return false;
    for (LONG LampKeyFrame::* const value : kLampValues) {
        // t is a fraction of 65536. From alpha 100 to 0 at t 0x4000 the step is -100 * 16384,
        // which shifted by 16 is -25, so the result is 75. The product is formed in 64 bits
        // because a difference times t can exceed a LONG.
        const LONGLONG step = static_cast<LONGLONG>(to->*value - from->*value) * static_cast<LONGLONG>(t);
        out->*value = from->*value + static_cast<LONG>(step >> 16);
    }
    return true;
}

// ---- animation ----

HRESULT CBattleCockpitLampAnimation::Build(const LampKeyFrame* const table)
{
    // All zero, alpha included, so a unit drawn before its first Advance is invisible.
    m_output = LampKeyFrame{};
    UINT count = 0;
    while (table[count].time != LAMP_TABLE_END)
        ++count;
    std::unique_ptr<SKeyFrameKey[]> keys(new (std::nothrow) SKeyFrameKey[count]);
    if (!keys)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "error");
    // The keys point at the table rows and do not copy them, so a table has to live as long as the
    // animation; the ones above are static constants.
    for (UINT i = 0; i < count; ++i)
        keys[i] = SKeyFrameKey{table[i].time, 0, &table[i]};
    // Frame 0 stands at time 1: a first frame of length 0 is refused.
    keys[0].time = 1;
    keys[0].word = 1;
    if (!m_sequence.Create(count, keys.get(), KEYFRAME_ABSOLUTE_TIMES))
        return ReportError(SRC_LOC, E_FAIL);
    m_sequencer.SetInterpolator(InterpolateLampKeyFrame);
    if (!m_sequencer.Create(1, sizeof(LampKeyFrame)) || !m_sequencer.SetSequence(0, &m_sequence) ||
        !m_sequencer.Start(0))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

void CBattleCockpitLampAnimation::Advance(const LONG dt)
{
    // When the sequencer answers false the last output stays in place.
    if (m_sequencer.Advance(dt))
        m_sequencer.GetValue(&m_output, nullptr, nullptr);
}

// ---- timing lamp ----

HRESULT CBattleCockpitTimingLamp::Init(const UINT side, const POINT base)
{
    if (side >= COCKPIT_SIDES)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Reset();
    m_side = side;
    m_base = base;
    return S_OK;
}

void CBattleCockpitTimingLamp::Reset()
{
    // An index of -1 and an alpha of 0 each make Draw leave the lamp out.
    m_index = -1;
    m_alpha = 0;
    m_elapsed = 0;
    m_state = Idle;
}

void CBattleCockpitTimingLamp::Enter(const State state)
{
    m_state = state;
    m_elapsed = 0;
    // The fade-in starts from nothing even if a lamp was visible a moment ago; the other states
    // start at full alpha.
    m_alpha = state == FadingIn ? 0 : 255;
}

HRESULT CBattleCockpitTimingLamp::Show(const int index)
{
    // -1 is refused because taking the lamp away is the job of Hide. Other indices without a
    // picture are accepted here and skipped by Draw.
    if (index == -1)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_index = index;
    Enter(FadingIn);
    return S_OK;
}

void CBattleCockpitTimingLamp::Hide(const bool fade)
{
    // Without a fade the lamp is gone at once. With one, a lamp already fading out keeps its
    // progress and an idle lamp stays idle.
    if (!fade)
        Reset();
    else if (m_state == FadingIn || m_state == Shown)
        Enter(FadingOut);
}

void CBattleCockpitTimingLamp::Update(const DWORD dt)
{
    switch (m_state) {
    case Idle:
        return;
    case FadingIn:
        m_elapsed += dt;
        // Time beyond the end of a phase is not carried over, so one long frame moves the lamp by
        // a single state.
        if (m_elapsed >= kFadeMs)
            Enter(Shown);
        else
            m_alpha = m_elapsed * 255 / kFadeMs;
        return;
    case Shown:
        m_elapsed += dt;
        if (m_elapsed >= kShownMs)
            Enter(FadingOut);
        return;
    case FadingOut:
        m_elapsed += dt;
        // The test also protects the subtraction below: with elapsed less than kFadeMs the
        // quotient stays under 255 and the unsigned alpha cannot wrap.
        if (m_elapsed >= kFadeMs)
            Reset();
        else
            m_alpha = 255 - m_elapsed * 255 / kFadeMs;
        return;
    }
}

HRESULT CBattleCockpitTimingLamp::Draw(CGsSprite* const batch) const
{
    if (!batch)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    if (m_index < 0 || static_cast<UINT>(m_index) >= COCKPIT_TIMING_PICTURES || m_alpha == 0)
        return S_OK;
    const POINT source = kCockpitTimingSources[m_index];
    const RECT rect{source.x, source.y, source.x + COCKPIT_TIMING_WIDTH, source.y + COCKPIT_TIMING_HEIGHT};
    return Queued(batch->AddSprite(m_base.x + kCockpitTimingOffsetX[m_side], m_base.y, &rect, m_alpha));
}

// ---- number popups ----

HRESULT CBattleCockpitHitPointLamp::Init(const GsNumberGlyph* const digits, const GsNumberGlyph* const negativeDigits)
{
    if (!digits || !negativeDigits)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_digits = digits;
    m_negativeDigits = negativeDigits;
    m_units.clear();
    return S_OK;
}

HRESULT CBattleCockpitHitPointLamp::Add(const UINT side, const int value, const bool signFlag,
                                        const D3DXVECTOR3& position, const LONG offsetX, const LONG offsetY,
                                        const LONG delay)
{
    if (side >= COCKPIT_SIDES || !m_digits || !m_negativeDigits)
        return ReportError(SRC_LOC, E_INVALIDARG);
    auto unit = std::make_unique<CBattleCockpitHitPointLampUnit>();
    // The flag matters for 0 alone: with it a 0 is drawn in the negative digits, without it in the
    // normal ones.
    unit->negative = signFlag ? value <= 0 : value < 0;
    // Negated in unsigned arithmetic, so the smallest int, -2147483648, gives 2147483648 without
    // overflow.
    unit->magnitude = value < 0 ? 0u - static_cast<UINT>(value) : static_cast<UINT>(value);
    unit->side = side;
    // The height is set to 0, so the popup's place depends on x and z, and its height on the
    // screen comes from the offset.
    unit->position = D3DXVECTOR3{position.x, 0.0f, position.z};
    unit->offset = POINT{offsetX, offsetY};
    // A provisional key for the first sort; Project replaces it with the projected depth.
    unit->depth = position.z;
    unit->delay = std::min(delay, kMaxDelay);
    // A failed Build leaves the list as it was, because the unit is inserted only afterwards.
    if (const HRESULT hr = unit->group.Build(GetLampKeyFrameTable(0)); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    unit->active = true;
    m_units.push_back(std::move(unit));
    SortByDepth(m_units);
    return S_OK;
}

void CBattleCockpitHitPointLamp::Project(const D3DXMATRIX& matrix)
{
    for (const auto& unit : m_units)
        ProjectPoint(matrix, unit->position, unit->offset, &unit->screen, &unit->depth);
    // The depths have just changed, so the drawing order has to be made anew.
    SortByDepth(m_units);
}

void CBattleCockpitHitPointLamp::Update(const DWORD dt)
{
    for (const auto& unit : m_units) {
        if (unit->delay > 0) {
            // The frame that uses up the delay does not play the animation, and the excess is
            // lost. With a delay of 20 and frames of 16 it goes to 4, then to -12, and the third
            // frame is the first to advance.
            unit->delay -= static_cast<LONG>(dt);
            continue;
        }
        unit->group.Advance(static_cast<LONG>(dt));
        unit->active = !unit->group.IsEnded();
    }
    RemoveDone(m_units, [](const CBattleCockpitHitPointLampUnit& unit) { return !unit.active; });
}

HRESULT CBattleCockpitHitPointLamp::Draw(CGsSprite* const batch) const
{
    // Both digit sets are needed, so a missing one of either kind is passed on as a missing table.
    if (const HRESULT hr = CheckBatch(batch, m_digits && m_negativeDigits ? m_digits : nullptr); FAILED(hr))
        return hr;
    for (const auto& unit : m_units) {
        if (!unit->active || unit->delay > 0)
            continue;
        const LampKeyFrame& out = unit->group.Output();
        // The digit set tells the sign: the magnitude is drawn either way.
        const HRESULT hr = CGsSprite::AddNumberEx(
            batch, unit->screen.x + out.x, unit->screen.y + out.y, 0.0f, 0.0f, Percent(out.scaleX),
            Percent(out.scaleY), 0.0f, 0xFFFFFF, OutputAlpha(out), unit->negative ? m_negativeDigits : m_digits,
            GS_NUMBER_ALIGN_CENTER, unit->magnitude);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// ---- effect popups ----

HRESULT CBattleCockpitHitEffectLamp::Init(const CockpitPicture* const pictures)
{
    if (!pictures)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_pictures = pictures;
    m_units.clear();
    return S_OK;
}

HRESULT CBattleCockpitHitEffectLamp::Insert(std::unique_ptr<CBattleCockpitHitEffectLampUnit> unit)
{
    // The common gate of AddAt and Add: the side, the picture number and a finished Init are
    // checked here, before the picture number is used as an index in Draw.
    if (unit->side >= COCKPIT_SIDES || !m_pictures || unit->picture >= COCKPIT_EFFECT_PICTURES)
        return ReportError(SRC_LOC, E_INVALIDARG);
    UINT tables[4] = {};
    // The picture decides how many copies are drawn over one another and which table each of them
    // plays.
    unit->groupCount = GetEffectAnimationTables(GetEffectAnimationKind(unit->picture), tables);
    for (UINT g = 0; g < unit->groupCount; ++g)
        if (const HRESULT hr = unit->groups[g].Build(GetLampKeyFrameTable(tables[g])); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    unit->active = true;
    m_units.push_back(std::move(unit));
    SortByDepth(m_units);
    return S_OK;
}

HRESULT CBattleCockpitHitEffectLamp::AddAt(const UINT side, const UINT picture, const LONG x, const LONG y,
                                           const float depth, const DWORD delay)
{
    auto unit = std::make_unique<CBattleCockpitHitEffectLampUnit>();
    unit->picture = picture;
    unit->side = side;
    unit->delay = delay;
    // A fixed screen point: Project skips this unit and leaves its point and depth alone.
    unit->screen = POINT{x, y};
    unit->depth = depth;
    return Insert(std::move(unit));
}

HRESULT CBattleCockpitHitEffectLamp::Add(const UINT side, const UINT picture, const D3DXVECTOR3& position,
                                         const LONG offsetX, const LONG offsetY, const DWORD delay)
{
    auto unit = std::make_unique<CBattleCockpitHitEffectLampUnit>();
    unit->picture = picture;
    unit->side = side;
    unit->delay = delay;
    // Marks the unit for Project, which turns the world position into the screen point.
    unit->projected = true;
    unit->position = position;
    unit->offset = POINT{offsetX, offsetY};
    unit->depth = position.z;
    return Insert(std::move(unit));
}

void CBattleCockpitHitEffectLamp::Project(const D3DXMATRIX& matrix)
{
    for (const auto& unit : m_units)
        if (unit->projected)
            ProjectPoint(matrix, unit->position, unit->offset, &unit->screen, &unit->depth);
    SortByDepth(m_units);
}

void CBattleCockpitHitEffectLamp::Update(const DWORD dt)
{
    for (const auto& unit : m_units) {
        // Unlike the number popups, the frame that reaches the delay already plays in full: with a
        // delay of 20 and frames of 16, the second frame advances by 16.
        unit->elapsed += dt;
        if (unit->elapsed < unit->delay)
            continue;
        // The unit lives until its last group has ended; the three burst tables end at 900, 660
        // and 450.
        bool running = false;
        for (UINT g = 0; g < unit->groupCount; ++g) {
            unit->groups[g].Advance(static_cast<LONG>(dt));
            running = running || !unit->groups[g].IsEnded();
        }
        unit->active = running;
    }
    RemoveDone(m_units, [](const CBattleCockpitHitEffectLampUnit& unit) { return !unit.active; });
}

HRESULT CBattleCockpitHitEffectLamp::Draw(CGsSprite* const batch) const
{
    if (const HRESULT hr = CheckBatch(batch, m_pictures); FAILED(hr))
        return hr;
    for (const auto& unit : m_units) {
        const CockpitPicture& picture = m_pictures[unit->picture];
        const RECT source = picture.Source();
        for (UINT g = 0; g < unit->groupCount; ++g) {
            // A unit still waiting is not skipped: its output is the zeros set by Build, which
            // makes its alpha 0.
            const LampKeyFrame& out = unit->groups[g].Output();
            const HRESULT hr = batch->AddSpriteEx(
                unit->screen.x + picture.x + out.x, unit->screen.y + picture.y + out.y, &source,
                static_cast<float>(picture.width) / 2, static_cast<float>(picture.height) / 2, Percent(out.scaleX),
                Percent(out.scaleY), 0.0f, 0xFFFFFF, OutputAlpha(out));
            if (FAILED(Queued(hr)))
                return hr;
        }
    }
    return S_OK;
}

// ---- role labels ----

void CBattleCockpitRoleLampUnit::Update(const DWORD dt)
{
    switch (state) {
    case Appearing: {
        elapsed += dt;
        float d = static_cast<float>(elapsed) / static_cast<float>(duration);
        // The last step is pinned to 1, so a long frame cannot push alpha above 255 or the stretch
        // below 0.
        if (elapsed >= duration) {
            d = 1.0f;
            elapsed = 0;
            duration = CBattleCockpitRoleLamp::kShownMs;
            state = Shown;
        }
        stretch = 1.0f - d;
        alpha = static_cast<UINT>(255.0f * d);
        return;
    }
    case Shown:
        elapsed += dt;
        if (elapsed >= CBattleCockpitRoleLamp::kShownMs)
            Disappear();
        return;
    case Disappearing: {
        elapsed += dt;
        float d = static_cast<float>(elapsed) / static_cast<float>(duration);
        if (elapsed >= duration) {
            d = 1.0f;
            elapsed = 0;
            // A duration of 0 is the sign for removal: the container's Update erases such units
            // and Draw passes over them.
            duration = 0;
            state = Finished;
        }
        alpha = static_cast<UINT>(255.0f * (1.0f - d));
        return;
    }
    case Cleared:
    case Finished:
        return;
    }
}

void CBattleCockpitRoleLampUnit::Disappear()
{
    state = Disappearing;
    duration = CBattleCockpitRoleLamp::kDisappearMs;
    elapsed = 0;
}

HRESULT CBattleCockpitRoleLamp::Init(const CockpitPicture* const pictures)
{
    if (!pictures)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_pictures = pictures;
    m_units.clear();
    return S_OK;
}

HRESULT CBattleCockpitRoleLamp::Add(const int role, const LONG x, const LONG y, const float key)
{
    // Roles 0 to 2 select a label and -1 stands for no role, which has a label of its own.
    if (role < -1 || role > 2 || !m_pictures)
        return ReportError(SRC_LOC, E_INVALIDARG);
    auto unit = std::make_unique<CBattleCockpitRoleLampUnit>();
    unit->role = role;
    unit->state = CBattleCockpitRoleLampUnit::Appearing;
    unit->duration = kAppearMs;
    unit->position = POINT{x, y};
    unit->key = key;
    m_units.push_back(std::move(unit));
    // The key is fixed at creation and nothing here projects role labels, so sorting on insertion
    // is enough.
    SortByKey(m_units, [](const CBattleCockpitRoleLampUnit& unit) { return unit.key; });
    return S_OK;
}

void CBattleCockpitRoleLamp::Clear(const bool fade)
{
    if (!fade) {
        m_units.clear();
        return;
    }
    // Labels already disappearing are removed at once; those appearing or shown start their fade
    // now.
    RemoveDone(m_units, [](const CBattleCockpitRoleLampUnit& unit) {
        return unit.state != CBattleCockpitRoleLampUnit::Appearing && unit.state != CBattleCockpitRoleLampUnit::Shown;
    });
    for (const auto& unit : m_units)
        unit->Disappear();
}

void CBattleCockpitRoleLamp::Update(const DWORD dt)
{
    for (const auto& unit : m_units)
        unit->Update(dt);
    RemoveDone(m_units, [](const CBattleCockpitRoleLampUnit& unit) { return unit.duration == 0; });
}

HRESULT CBattleCockpitRoleLamp::Draw(CGsSprite* const batch) const
{
    if (const HRESULT hr = CheckBatch(batch, m_pictures); FAILED(hr))
        return hr;
    const CockpitPicture& marker = m_pictures[COCKPIT_PICTURE_ROLE_MARKER];
    const RECT markerSource = marker.Source();
    for (const auto& unit : m_units) {
        if (unit->duration == 0)
            continue;
        const POINT at = unit->position;
        // At stretch 1 the marker has scale -0.5 by 2, mirrored and twice as high, and it settles
        // to 1 by 1 at stretch 0. Its width passes through 0 at a stretch of two thirds, a case
        // that Queued has to accept as success.
        HRESULT hr = batch->AddSpriteEx(at.x, at.y - 24, &markerSource, static_cast<float>(marker.width) * 0.5f,
                                        static_cast<float>(marker.height), 1.0f - 1.5f * unit->stretch,
                                        1.0f + unit->stretch, 0.0f, 0xFFFFFF, unit->alpha);
        if (FAILED(Queued(hr)))
            return hr;
        const UINT index = unit->role < 0 ? COCKPIT_PICTURE_NO_ROLE_LABEL
                                          : COCKPIT_PICTURE_ROLE_LABEL + static_cast<UINT>(unit->role);
        const CockpitPicture& label = m_pictures[index];
        const RECT labelSource = label.Source();
        // The label stands on top of the stretched marker: at stretch 1 it is one marker height
        // above its final place and comes down as the marker settles.
        const LONG top = at.y - static_cast<LONG>((unit->stretch + 1.0f) * static_cast<float>(marker.height)) - 24 -
                         label.height;
        hr = batch->AddSprite(at.x - label.width / 2, top, &labelSource, unit->alpha);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
