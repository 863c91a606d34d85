/*
 * Decides which member of side A takes which role and with which skill column. Practices test HP
 * rates, dead members or turns and, when they hold, fill the work's current members, which the
 * requirements need to assign a free member and a column to a role. RoleChangeAIApplyProc fills
 * the roles left open, then hands the arrangement to the callbacks and slots, or sets the columns
 * of an all-rounder. Members are numbered by the slot they hold at the start; -1 stands for no
 * member or no column.
 */
#include "Game/Ai/RoleChangeAI.h"

#include <algorithm>
#include <climits>

#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/GodBeastInfo.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaturatedInt.h"

namespace {

constexpr DWORD kVanishFlag = 0x10;
constexpr DWORD kAntiVanishFlag = 0x08;
// Turn counters and turn limits from 100 up count as not set.
constexpr DWORD kTurnNone = 100;

// An all-rounder is one character, the one in slot 0, standing in all three roles. The flag alone
// is not enough: callers use slot 0 without a null check once this is true.
bool IsAllRounder(const RoleChangeSide& side)
{
    return side.allRounder && side.slots[0];
}

const IBaseCharaInfo* MemberCharacter(const CRoleChangeRequest& request, int member)
{
    // For an all-rounder each member number leads to the same character; otherwise the number is
    // the slot, and one that is no role gives null.
    if (IsAllRounder(request.sideA))
        return request.sideA.slots[0];
    return IsRoleChangeRole(member) ? request.sideA.slots[member] : nullptr;
}

int PercentOf(int hp, int maxHP)
{
    // The product is formed in 64 bits, since an HP above about 21 million times 100 leaves the
    // int range. The division cuts off: 199 of 200 gives 99, and 1 of 300 gives 0 though the
    // character stands. maxHP must not be 0.
    return SaturatedInt(static_cast<long long>(hp) * 100 / maxHP);
}

// A member the procedures have made sure has a maximum.
int Percentage(const IBaseCharaInfo& character)
{
    return PercentOf(character.GetHP(), character.GetMaxHP());
}

// False for no character or a maximum of 0, which has no percentage.
bool RateOf(const IBaseCharaInfo* character, int* rate)
{
    // On false *rate is not written, so the caller's starting value stands.
    if (!character)
        return false;
    const int maxHP = character->GetMaxHP();
    if (maxHP == 0)
        return false;
    *rate = PercentOf(character->GetHP(), maxHP);
    return true;
}

// An all-rounder's side must have all three slots set, while an ordinary side may have gaps and
// needs just one character.
bool IsValidSide(const RoleChangeSide& side)
{
    if (side.allRounder)
        return side.slots[0] && side.slots[1] && side.slots[2];
    return side.slots[0] || side.slots[1] || side.slots[2];
}

// Column -1 is passed on as it is: the role gets its member without a chosen skill.
HRESULT AssignReported(CRoleChangeWork* work, int role, int member, int column)
{
    const HRESULT hr = work->Assign(role, member, column);
    return FAILED(hr) ? ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error") : hr;
}

// A current member that is free, whose character is set, has a maximum and stands.
bool IsEligible(const CRoleChangeWork& work, const CRoleChangeRequest& request, int member)
{
    // The test for a maximum of 0 also protects Percentage, which divides by it, when PickMember
    // asks for the value.
    if (member == -1 || !work.IsMemberFree(member))
        return false;
    const IBaseCharaInfo* const character = MemberCharacter(request, member);
    return character && character->GetMaxHP() != 0 && character->GetHP() > 0;
}

// ---- practices

template <bool (*Holds)(const CRoleChangeRequest& request, DWORD p)>
HRESULT Practice(CRoleChangeWork* work, DWORD parameter, CRoleChangeRequest* request, BYTE checkOnly,
                 const RoleChangeAIContext*)
{
    // A check-only call succeeds before request or work is touched. In a real call S_FALSE means
    // the condition does not hold, and the current members are filled only when it does.
    if (checkOnly)
        return S_OK;
    if (!Holds(*request, parameter))
        return S_FALSE;
    return FillCurrentMembers(request, work);
}

DWORD Turn(const CRoleChangeRequest& request)
{
    // The cast turns a negative counter into a huge number, so it falls at or above kTurnNone and
    // counts as not set.
    return static_cast<DWORD>(request.turnCounter);
}

DWORD Limit(const CRoleChangeRequest& request)
{
    return static_cast<DWORD>(request.turnLimit);
}

bool Always(const CRoleChangeRequest&, DWORD)
{
    return true;
}
bool MaxRateAtLeast(const CRoleChangeRequest& r, DWORD p)
{
    // The rate is that of the healthiest member: with members at 80 and 30 percent a p of 80 holds
    // and 81 does not. The cast keeps the comparison signed.
    return GetMaxHPRate(r.sideA) >= static_cast<int>(p);
}
bool MaxRateAtMost(const CRoleChangeRequest& r, DWORD p)
{
    // With no member that has a rate the highest is 0, so this holds for a p of 0 or more.
    return GetMaxHPRate(r.sideA) <= static_cast<int>(p);
}
bool MinRateAtLeast(const CRoleChangeRequest& r, DWORD p)
{
    // With no rate on an ordinary side the lowest is INT_MAX, so this holds for every p.
    return GetMinHPRate(r.sideA) >= static_cast<int>(p);
}
bool MinRateAtMost(const CRoleChangeRequest& r, DWORD p)
{
    return GetMinHPRate(r.sideA) <= static_cast<int>(p);
}
bool DeadAtLeast(const CRoleChangeRequest& r, DWORD p)
{
    // The count is unsigned like p, so no cast is needed; a p of 0 holds even when nobody is dead.
    return CountDeadMembers(r.sideA) >= p;
}
bool DeadAtMost(const CRoleChangeRequest& r, DWORD p)
{
    return CountDeadMembers(r.sideA) <= p;
}
bool TurnIs(const CRoleChangeRequest& r, DWORD p)
{
    // A counter that is not set matches no p, even when p itself is 100 or more.
    return Turn(r) < kTurnNone && Turn(r) == p;
}
bool TurnFrom(const CRoleChangeRequest& r, DWORD p)
{
    return Turn(r) < kTurnNone && Turn(r) >= p;
}
bool TurnUpTo(const CRoleChangeRequest& r, DWORD p)
{
    // A counter that is not set passes here but fails in TurnFrom. With p = 5, turn 5 passes both,
    // turn 6 only TurnFrom and turn 120 only this one.
    return Turn(r) >= kTurnNone || Turn(r) <= p;
}
bool HasTurnLimit(const CRoleChangeRequest& r, DWORD)
{
    // Holds only when both the counter and the limit are set.
    return Turn(r) < kTurnNone && Limit(r) < kTurnNone;
}
bool BeforeTurnLimit(const CRoleChangeRequest& r, DWORD)
{
    // Without a counter or a limit there is nothing to run out, so the condition holds. With a
    // limit of 10, turn 9 holds and turn 10 no longer does.
    return Turn(r) >= kTurnNone || Limit(r) >= kTurnNone || Turn(r) < Limit(r);
}

}  // namespace

// The position is the procedure number, counted from 0: MinRateAtLeast is 3 and TurnIs is 7.
// Moving a row changes what existing numbers mean.
const RoleChangePracticeProc g_RoleChangePractices[ROLE_CHANGE_PRACTICE_COUNT] = {
    Practice<Always>,         Practice<MaxRateAtLeast>, Practice<MaxRateAtMost>, Practice<MinRateAtLeast>,
    Practice<MinRateAtMost>,  Practice<DeadAtLeast>,    Practice<DeadAtMost>,    Practice<TurnIs>,
    Practice<TurnFrom>,       Practice<TurnUpTo>,       Practice<HasTurnLimit>,  Practice<BeforeTurnLimit>,
};

namespace {

// ---- requirements

HRESULT KeepOwnMember(CRoleChangeWork* work, int role, const CRoleChangeRequest*)
{
    // The HP is not looked at, so a dead member keeps its role too. An empty role, or a member
    // already placed elsewhere, is no error: the role stays open for FillOpenRoles.
    const int member = IsRoleChangeRole(role) ? work->currentMembers[role] : -1;
    if (member == -1 || !work->IsMemberFree(member))
        return S_OK;
    return AssignReported(work, role, member, -1);
}

// The eligible member that the rule picks, looked at in role-number order:
// Better(value, best) replaces the best so far; with Once the first candidate wins.
template <int (*Value)(const IBaseCharaInfo&), bool (*Better)(long long value, long long best, DWORD p), int Start,
          bool Once>
HRESULT PickMember(CRoleChangeWork* work, int role, DWORD parameter, const CRoleChangeRequest* request)
{
    // Held in 64 bits as Better takes it; Start is chosen so that a first real candidate can beat
    // it, 0 for the greatest HP and INT_MAX for the smallest.
    long long best = Start;
    int chosen = -1;
    int chosenColumn = -1;
    for (const int member : work->currentMembers) {
        if (!IsEligible(*work, *request, member))
            continue;
        const IBaseCharaInfo* const character = MemberCharacter(*request, member);
        // The column is looked for in the row of the role to be filled, not of the role the member
        // holds now.
        const int column = ChooseColumn(request->skillChoice, role, character);
        const int value = Value(*character);
        // A member without a usable skill for this role is passed over however good its value is.
        // Greater and Smaller are strict, so a tie keeps the earlier member: HP 50, 80, 80 picks
        // member 1 as the greatest.
        if (column == -1 || !Better(value, best, parameter))
            continue;
        best = value;
        chosen = member;
        chosenColumn = column;
        if (Once)
            break;
    }
    // Finding nobody is a success that leaves the role open for the apply step.
    return chosen == -1 ? S_OK : AssignReported(work, role, chosen, chosenColumn);
}

int HitPoints(const IBaseCharaInfo& character)
{
    return character.GetHP();
}
bool Greater(long long value, long long best, DWORD)
{
    return value > best;
}
bool Smaller(long long value, long long best, DWORD)
{
    return value < best;
}
bool AtLeastP(long long value, long long, DWORD p)
{
    // The best so far is ignored; this test is used with Once, where the first member to pass ends
    // the search.
    return value >= static_cast<int>(p);
}
bool AtMostP(long long value, long long, DWORD p)
{
    return value <= static_cast<int>(p);
}

// Requirement procedures 2 to 7 on an all-rounder: its own member with a column.
HRESULT AllRounderColumn(CRoleChangeWork* work, int role, const CRoleChangeRequest* request, bool standing)
{
    const IBaseCharaInfo* const character = request->sideA.slots[0];
    // A fallen all-rounder loses only the column, and only when standing is asked for; it is still
    // assigned to the role.
    const int column = standing && character->GetHP() <= 0 ? -1 : ChooseColumn(request->skillChoice, role, character);
    return AssignReported(work, role, work->currentMembers[role], column);
}

// One skill field, the highest or the lowest, over members and columns of the role's row.
struct SkillScan {
    int CSkillInfo::* field;
    bool highest;

    // The comparison is strict, so with highest a skill whose field is 0 never beats the start and
    // is not chosen.
    long long Start() const { return highest ? 0 : INT_MAX; }
    bool Better(int value, long long best) const { return highest ? value > best : value < best; }
    // Looks at the character's columns of the row; answers the best column it set, or -1.
    int Scan(const IBaseCharaInfo* character, int row, BYTE skillChoice, long long& best) const
    {
        // best is shared by all members scanned for a role, so -1 can also mean that this
        // character has usable skills but none better than an earlier member's.
        int found = -1;
        for (int column = 0; column < static_cast<int>(GOD_BEAST_SKILL_COLUMNS); ++column) {
            // Without skill choice only the column already selected may count.
            if (!skillChoice && column != character->GetSelectedColumn(row))
                continue;
            // This test must come before the field is read: it is true only when the slot has a
            // skill, so the pointer below is not null.
            if (!IsColumnUsable(character, row, column))
                continue;
            const int value = GetSlotSkill(character, row, column)->*field;
            // Equal values keep the lower column, as the scan goes upwards.
            if (Better(value, best)) {
                best = value;
                found = column;
            }
        }
        return found;
    }
};

HRESULT ScanSkills(const SkillScan& scan, CRoleChangeWork* work, int role, const CRoleChangeRequest* request)
{
    long long best = scan.Start();
    // There is nobody to choose between, so only the column is searched; the role is assigned even
    // when none is found.
    if (IsAllRounder(request->sideA)) {
        const int column = scan.Scan(request->sideA.slots[0], role, request->skillChoice, best);
        return AssignReported(work, role, work->currentMembers[role], column);
    }
    int chosen = -1;
    int chosenColumn = -1;
    for (const int member : work->currentMembers) {
        if (!IsEligible(*work, *request, member))
            continue;
        const int column = scan.Scan(MemberCharacter(*request, member), role, request->skillChoice, best);
        // A column here means that this member beat all earlier ones. If the highest cost is 30
        // for member 0 and member 1 has 20 and 45, member 1 replaces it with the column of the 45.
        if (column != -1) {
            chosen = member;
            chosenColumn = column;
        }
    }
    return chosen == -1 ? S_OK : AssignReported(work, role, chosen, chosenColumn);
}

using RequirementBody = HRESULT (*)(CRoleChangeWork* work, int role, DWORD parameter,
                                    const CRoleChangeRequest* request);

// Gives a body the signature of the table. Check-only calls are answered and a bad role number is
// refused here, so a body may index the work's arrays by role without testing it.
template <RequirementBody Body>
HRESULT Requirement(CRoleChangeWork* work, int role, DWORD parameter, CRoleChangeRequest* request, BYTE checkOnly,
                    const RoleChangeAIContext*)
{
    if (checkOnly)
        return S_OK;
    if (!IsRoleChangeRole(role))
        return ReportError(SRC_LOC, E_INVALIDARG);
    return Body(work, role, parameter, request);
}

template <RoleChangeColumnTest Test>
HRESULT FirstUsable(CRoleChangeWork* work, int role, DWORD, const CRoleChangeRequest* request)
{
    // The 0 asks for a real assignment; Requirement has already answered check-only calls.
    return AssignFirstUsable(Test, work, role, request, 0);
}

HRESULT KeepOwn(CRoleChangeWork* work, int role, DWORD, const CRoleChangeRequest* request)
{
    return KeepOwnMember(work, role, request);
}

// Picking compares different members, which an all-rounder's side does not have, so that case goes
// to AllRounderColumn and Pick sees ordinary sides only.
template <RequirementBody Pick, bool Standing>
HRESULT ByMember(CRoleChangeWork* work, int role, DWORD parameter, const CRoleChangeRequest* request)
{
    if (IsAllRounder(request->sideA))
        return AllRounderColumn(work, role, request, Standing);
    return Pick(work, role, parameter, request);
}

// The field is a template argument, so one scan serves cost, materialPower and forcePower, each in
// both directions.
template <int CSkillInfo::* Field, bool Highest>
HRESULT BySkill(CRoleChangeWork* work, int role, DWORD, const CRoleChangeRequest* request)
{
    return ScanSkills(SkillScan{Field, Highest}, work, role, request);
}

HRESULT NotImplemented(CRoleChangeWork*, int, DWORD, CRoleChangeRequest*, BYTE checkOnly, const RoleChangeAIContext*)
{
    return checkOnly ? S_OK : ReportHResult(E_NOTIMPL, SRC_LOC, REPORT_ERROR, "error");
}

template <int (*Value)(const IBaseCharaInfo&), bool (*Better)(long long, long long, DWORD), int Start, bool Once>
constexpr RoleChangeRequirementProc kPick =
    Requirement<ByMember<PickMember<Value, Better, Start, Once>, false>>;

}  // namespace

// The position is the requirement number: 2 and 3 take the greatest and smallest HP, 4 to 7 the
// first member that meets the parameter, 8 to 13 compare skill fields, and 27 and 28 look for the
// two skill flags.
const RoleChangeRequirementProc g_RoleChangeRequirements[ROLE_CHANGE_REQUIREMENT_COUNT] = {
    Requirement<FirstUsable<IsColumnUsable>>,
    Requirement<KeepOwn>,
    Requirement<ByMember<PickMember<HitPoints, Greater, 0, false>, true>>,
    kPick<HitPoints, Smaller, INT_MAX, false>,
    kPick<Percentage, AtLeastP, 0, true>,
    kPick<Percentage, AtMostP, 0, true>,
    kPick<HitPoints, AtLeastP, 0, true>,
    kPick<HitPoints, AtMostP, 0, true>,
    Requirement<BySkill<&CSkillInfo::cost, true>>,
    Requirement<BySkill<&CSkillInfo::cost, false>>,
    Requirement<BySkill<&CSkillInfo::materialPower, true>>,
    Requirement<BySkill<&CSkillInfo::materialPower, false>>,
    Requirement<BySkill<&CSkillInfo::forcePower, true>>,
    Requirement<BySkill<&CSkillInfo::forcePower, false>>,
    NotImplemented, NotImplemented, NotImplemented, NotImplemented, NotImplemented, NotImplemented, NotImplemented,
    NotImplemented, NotImplemented, NotImplemented, NotImplemented, NotImplemented, NotImplemented,
    Requirement<FirstUsable<IsVanishColumn>>,
    Requirement<FirstUsable<IsAntiVanishColumn>>,
    NotImplemented, NotImplemented, NotImplemented, NotImplemented,
};

namespace {

// ---- apply

HRESULT FillOpenRoles(CRoleChangeWork* work, const CRoleChangeRequest* request)
{
    for (const int role : work->roleOrder) {
        if (work->CountUnassigned() == 0)
            break;
        // A requirement's choice is never replaced here; only roles still at -1 are filled.
        if (!IsRoleChangeRole(role) || work->newMembers[role] != -1)
            continue;
        const int member = work->NextFreeMember(role);
        if (member < 0)
            return ReportError(SRC_LOC, E_FAIL);
        // Column -1 is accepted at this point: a member with no usable skill must still stand
        // somewhere.
        const int column = ChooseColumn(request->skillChoice, role, MemberCharacter(*request, member));
        const HRESULT hr = AssignReported(work, role, member, column);
        if (FAILED(hr))
            return hr;
    }
    // The role order can run out before everything is assigned, and such an arrangement must not
    // reach the callbacks.
    return work->CountUnassigned() == 0 ? S_OK : ReportError(SRC_LOC, E_FAIL);
}

HRESULT CallBack(const CRoleChangeWork& work, const CRoleChangeRequest& request)
{
    // Without a role callback the skill callback is not called either, and the new arrangement
    // simply goes into the slots.
    if (!request.roleCallback)
        return S_OK;
    HRESULT hr = request.roleCallback(work.newMembers[0], work.newMembers[1], work.newMembers[2], request.roleContext);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error");
    for (int role = 0; request.skillChoice && role < ROLE_CHANGE_ROLES; ++role) {
        // Members are passed by their old slot numbers. A role without a member or a column has
        // nothing to tell the skill callback.
        if (work.newMembers[role] == -1 || work.skillColumns[role] == -1)
            continue;
        hr = request.skillCallback(work.newMembers[role], work.skillColumns[role], request.skillContext);
        if (FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error");
    }
    return S_OK;
}

// Side A's slots are empty while the callbacks run and hold the new
// arrangement afterwards; a failing callback leaves them as they were.
HRESULT HandOver(const CRoleChangeWork& work, CRoleChangeRequest* request)
{
    IBaseCharaInfo* kept[ROLE_CHANGE_ROLES];
    // The copy is needed because the new order is a permutation: writing slot 0 directly could
    // overwrite a member that slot 1 still has to take.
    std::copy(std::begin(request->sideA.slots), std::end(request->sideA.slots), kept);
    std::fill(std::begin(request->sideA.slots), std::end(request->sideA.slots), nullptr);
    const HRESULT hr = CallBack(work, *request);
    for (int role = 0; role < ROLE_CHANGE_ROLES; ++role) {
        const int member = work.newMembers[role];
        if (FAILED(hr))
            request->sideA.slots[role] = kept[role];
        else if (IsRoleChangeRole(member))
            request->sideA.slots[role] = kept[member];
    }
    return hr;
}

}  // namespace

CRoleChangeAI::CRoleChangeAI()
{
    // Each instance starts with the procedures of this file, so Execute can be called without a
    // SetProc before it.
    SetProc(g_RoleChangePractices, ROLE_CHANGE_PRACTICE_COUNT, g_RoleChangeRequirements, ROLE_CHANGE_REQUIREMENT_COUNT,
            RoleChangeAIApplyProc);
}

HRESULT CRoleChangeAI::Execute(CRoleChangeRequest* request)
{
    if (!request)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Both sides are checked before the routine starts, so a bad request is refused with the slots
    // and skill selections unchanged.
    if (!IsValidSide(request->sideA) || !IsValidSide(request->sideB))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The apply step calls the skill callback for every chosen column.
    if (request->skillChoice && !request->skillCallback)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = Run(request->routineId, request);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - CRoleChangeAIFrame::Run() の実行に失敗しました。",
                             "CRoleChangeAI::Execute");
    // Any result that is no error becomes S_OK, so the caller cannot tell from it whether an entry
    // held.
    return S_OK;
}

HRESULT RoleChangeAIApplyProc(CRoleChangeWork* work, CRoleChangeRequest* request, const RoleChangeAIContext*)
{
    // No work means no arrangement to hand over: the members stay where they are and this counts
    // as success.
    if (!work)
        return S_OK;
    HRESULT hr = FillOpenRoles(work, request);
    if (FAILED(hr))
        return hr;
    if (!request->sideA.allRounder)
        return HandOver(*work, request);
    // The branch above goes by the flag alone, so slot 0 still has to be checked before it is
    // used.
    IBaseCharaInfo* const allRounder = request->sideA.slots[0];
    if (!allRounder)
        return ReportError(SRC_LOC, E_FAIL);
    // Without skill choice the columns could only be the ones already selected, so there is
    // nothing to set.
    if (!request->skillChoice)
        return S_OK;
    // A role whose column is -1 keeps the selection it had. The slots and callbacks play no part
    // here, as one character holds all the roles.
    for (int role = 0; role < ROLE_CHANGE_ROLES; ++role)
        if (work->skillColumns[role] != -1)
            allRounder->SetSelectedColumn(role, work->skillColumns[role]);
    return S_OK;
}

// Each member gets its own slot number, or -1 for an empty slot: slots A, null, C give 0, -1, 2.
// An all-rounder gives 0, 1, 2, so each role can be assigned as if it had a member of its own.
HRESULT FillCurrentMembers(const CRoleChangeRequest* request, CRoleChangeWork* work)
{
    const bool allRounder = IsAllRounder(request->sideA);
    for (int role = 0; role < ROLE_CHANGE_ROLES; ++role)
        work->currentMembers[role] = allRounder || request->sideA.slots[role] ? role : -1;
    return S_OK;
}

int GetMaxHPRate(const RoleChangeSide& side)
{
    int rate = 0;
    if (IsAllRounder(side)) {
        // The answer can be ignored: with a maximum of 0 the rate stays 0.
        RateOf(side.slots[0], &rate);
        return rate;
    }
    // Empty slots and members with a maximum of 0 are left out, and the result is 0 when nobody is
    // left.
    for (const IBaseCharaInfo* const character : side.slots)
        if (int own = 0; RateOf(character, &own))
            rate = std::max(rate, own);
    return rate;
}

int GetMinHPRate(const RoleChangeSide& side)
{
    // One character has one rate, so highest and lowest agree. A maximum of 0 therefore gives 0
    // here, not the INT_MAX of an ordinary side without rates.
    if (IsAllRounder(side))
        return GetMaxHPRate(side);
    int rate = INT_MAX;
    // A dead member with a maximum counts with its 0 percent and pulls the lowest rate down.
    for (const IBaseCharaInfo* const character : side.slots)
        if (int own = 0; RateOf(character, &own))
            rate = std::min(rate, own);
    return rate;
}

UINT CountDeadMembers(const RoleChangeSide& side)
{
    // A dead all-rounder counts once, not once for each role it holds.
    if (IsAllRounder(side))
        return side.slots[0]->GetHP() < 1 ? 1 : 0;
    UINT count = 0;
    // An empty slot is not a dead member.
    for (const IBaseCharaInfo* const character : side.slots)
        count += character && character->GetHP() < 1 ? 1 : 0;
    return count;
}

// A null character is reported as an error, while a character without a god beast or a place
// outside the grid quietly gives null. The row is the role's number. A slot may also hold no
// skill, so callers must test the result.
const CSkillInfo* GetSlotSkill(const IBaseCharaInfo* character, int row, int column)
{
    if (!character)
        return ReportError(SRC_LOC, nullptr);
    const CGodBeastInfo* const godBeast = character->GetGodBeastInfo();
    if (!godBeast || row < 0 || row >= static_cast<int>(GOD_BEAST_SKILL_ROWS) || column < 0 ||
        column >= static_cast<int>(GOD_BEAST_SKILL_COLUMNS))
        return nullptr;
    return godBeast->slots[row][column].skill;
}

bool IsColumnUsable(const IBaseCharaInfo* character, int row, int column)
{
    // A slot with no uses left is simply not usable. One that has uses but no skill is
    // inconsistent data and is reported.
    if (!character || character->GetSlotUses(row, column) <= 0)
        return false;
    const CSkillInfo* const skill = GetSlotSkill(character, row, column);
    if (!skill)
        return ReportError(SRC_LOC, false);
    // Mana equal to the cost is enough: 20 mana pays for a skill of cost 20.
    return character->GetBattleMana() >= skill->cost;
}

bool IsVanishColumn(const IBaseCharaInfo* character, int row, int column)
{
    // The order of the two tests matters: only a usable column is certain to have a skill whose
    // flags can be read.
    return IsColumnUsable(character, row, column) && (GetSlotSkill(character, row, column)->flags & kVanishFlag);
}

bool IsAntiVanishColumn(const IBaseCharaInfo* character, int row, int column)
{
    return IsColumnUsable(character, row, column) && (GetSlotSkill(character, row, column)->flags & kAntiVanishFlag);
}

int ChooseColumn(BYTE skillChoice, int row, const IBaseCharaInfo* character)
{
    if (!character)
        return -1;
    // Without skill choice the selected column is taken or none at all; another usable column does
    // not stand in for it.
    if (!skillChoice) {
        const int selected = character->GetSelectedColumn(row);
        return IsColumnUsable(character, row, selected) ? selected : -1;
    }
    // Searched from the last column down, so the highest usable one wins.
    for (int column = static_cast<int>(GOD_BEAST_SKILL_COLUMNS) - 1; column >= 0; --column)
        if (IsColumnUsable(character, row, column))
            return column;
    return -1;
}

HRESULT AssignAllRounderRole(const CRoleChangeRequest* request, int role, CRoleChangeWork* work)
{
    // The role is assigned even when the column is -1. The role number must be valid, since it
    // indexes currentMembers unchecked.
    const int column = ChooseColumn(request->skillChoice, role, request->sideA.slots[0]);
    return AssignReported(work, role, work->currentMembers[role], column);
}

HRESULT AssignFirstUsable(RoleChangeColumnTest test, CRoleChangeWork* work, int role,
                          const CRoleChangeRequest* request, BYTE checkOnly)
{
    // Answered before request is read, so a check-only call needs no request or work.
    if (checkOnly)
        return S_OK;
    if (IsAllRounder(request->sideA))
        return AssignAllRounderRole(request, role, work);
    const int second = work->NextRole(role);
    // The role's own member is tried first, then those of the next two roles in NextRole's order.
    // The guard keeps a second that is no role from being passed on to NextRole.
    const int roles[ROLE_CHANGE_ROLES] = {role, second, IsRoleChangeRole(second) ? work->NextRole(second) : -1};
    for (const int held : roles) {
        const int member = IsRoleChangeRole(held) ? work->currentMembers[held] : -1;
        // Empty roles and members already placed are passed over, and fallen members just below,
        // so an earlier requirement's choice is never taken away.
        if (member == -1 || !work->IsMemberFree(member))
            continue;
        const IBaseCharaInfo* const character = MemberCharacter(*request, member);
        if (!character || character->GetHP() <= 0)
            continue;
        for (int column = static_cast<int>(GOD_BEAST_SKILL_COLUMNS) - 1; column >= 0; --column)
            if (test(character, member, column))
                return AssignReported(work, role, member, column);
    }
    // No match leaves the role open and is no error.
    return S_OK;
}
