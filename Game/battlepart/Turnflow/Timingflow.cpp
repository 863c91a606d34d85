/*
 * Runs a battle as a series of steps on copies of both units' characters. Begin must come first;
 * it fills the two built sides, which never move, while side A and side B are records pointing at
 * them that trade places between turns. A step empties the record list, lets characters act
 * through ExecuteSkill, which works on this object, and then tidies up, so the records have to be
 * read before the next step starts. DecisionCheck keeps the result, and WriteBack finally carries
 * the copies into the units.
 */
#include "Game/battlepart/Turnflow/Timingflow.h"

#include <algorithm>

#include "Game/Ai/RoleChangeAI.h"
#include "Game/battlepart/Turnflow/ReactCondition.h"
#include "Game/battlepart/Turnflow/SkillExecution.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/Report.h"

namespace {

constexpr int kSlotGuard = 1;
// A character whose side picks its skill columns itself.
constexpr DWORD kCharaSelectsColumns = 0x1;
constexpr int kSlotThird = 2;
constexpr int kSlotCalled = FLOW_ROLE_CALLED - 1;
// Charge rows: the two sides at the start, then from the second turn on.
constexpr int kChargeRowLater = 2;

// A side without any member counts as standing, so an empty side cannot lose. Only the role slots
// are looked at: a called-in character does not keep its side standing.
bool Stands(const CFlowSide& side)
{
    bool any = false;
    for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot)
        if (const CFlowChar* const member = side.slots[slot]) {
            any = true;
            if (member->GetHP() >= 1)
                return true;
        }
    return !any;
}

}  // namespace

CTimingflow::CTimingflow()
{
    m_sideA.slots = &m_built[0];
    m_sideB.slots = &m_built[1];
}

CTimingflow::~CTimingflow()
{
    for (CFlowChar& character : m_chars)
        character.Unlink();
}

void CTimingflow::Begin(const BattleParam& param, const CSLGUnit& unitA, const CSLGUnit& unitB)
{
    // The characters are released before the sides are rebuilt, because BuildSide binds the same
    // objects again.
    for (CFlowChar& character : m_chars) {
        character.Unlink();
        character.Reset();
    }
    m_sideA = {&m_built[0], 0, static_cast<int>(unitA.roleRoutine)};
    m_sideB = {&m_built[1], 0, static_cast<int>(unitB.roleRoutine)};
    m_protectCarry = 0;
    m_reverseCarry = 0;
    m_swapped = 0;
    m_actionCount = 0;
    m_turn = 0;
    m_turnLimit = param.turnLimit;
    m_result = FLOW_RESULT_FIRST | FLOW_RESULT_SECOND;
    m_decided = false;
    m_depth = 0;
    m_chargeReported = false;
    BuildSide(0, unitA, 0);
    BuildSide(1, unitB, 1);
    // The array is filled in two stages. At the first call the combat entries are still zero, so
    // the first-built side gets the colours alone; the second call passes the same colours plus
    // the combat deltas.
    int deltas[BATTLE_DELTA_COUNT] = {};
    std::copy(std::begin(param.colours), std::end(param.colours), deltas + BATTLE_COMBAT_COUNT);
    AddPermanentModifier(0, deltas);
    std::copy(std::begin(param.combatDeltas), std::end(param.combatDeltas), deltas);
    AddPermanentModifier(1, deltas);
}

// Characters, copies and status records share one index, built * FLOW_SIDE_SLOTS + slot.
// WriteBackSide and CallIn compute the same index, so the layout must change in all of them
// together.
void CTimingflow::BuildSide(int built, const CSLGUnit& unit, int chargeRow)
{
    CFlowSide& side = m_built[built];
    side = CFlowSide{};
    const int first = built * FLOW_SIDE_SLOTS;
    const CChargeMana* const row = ChargeRow(chargeRow);
    const auto charge = [row](int k) { return row ? row->charge[k] : static_cast<signed char>(0); };
    if (unit.flags & SLG_UNIT_ALL_ROUNDER) {
        const CSLGCharacter* const single = unit.GetAllRounderChara();
        if (!single)
            return;
        m_copies[first].CopyFrom(*single);
        m_statuses[first].Bind(&m_copies[first]);
        side.allRounder = true;
        // One copy and one status record serve all role slots, so damage or a modifier taken in
        // one role holds in the others. Code that walks the slots has to avoid treating the shared
        // record several times.
        for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot) {
            CFlowChar& character = m_chars[first + slot];
            character.Bind(&side, &m_statuses[first], slot + 1, 1);
            character.SetFirstSide(built == 0);
            m_statuses[first].SetBaseCharge(charge(slot));
            side.slots[slot] = &character;
        }
        return;
    }
    for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot) {
        const CSLGCharacter* const member = unit.GetChara(static_cast<UINT>(slot));
        if (!member)
            continue;
        const int index = first + slot;
        m_copies[index].CopyFrom(*member);
        m_statuses[index].Bind(&m_copies[index]);
        m_statuses[index].SetBaseCharge(charge(slot));
        m_chars[index].Bind(nullptr, &m_statuses[index], slot + 1, 1);
        m_chars[index].SetFirstSide(built == 0);
        side.slots[slot] = &m_chars[index];
    }
}

// A one-character side is visited once, since its slots share a status record and the deltas would
// otherwise be added for every slot.
void CTimingflow::AddPermanentModifier(int built, const int (&deltas)[BATTLE_DELTA_COUNT])
{
    const CFlowSide& side = m_built[built];
    for (int slot = 0; slot < (side.allRounder ? 1 : FLOW_ROLE_SLOTS); ++slot)
        if (CFlowChar* const member = side.slots[slot])
            member->Status()->AddModifier(deltas, BATTLE_DURATION_PERMANENT);
}

// The returned reference is always writable: when the list is full it leads to m_overflow, which
// the next dropped record overwrites. Callers can therefore fill in fields without checking. The
// actor's side is noted as it is now, so a later change of places does not alter the record.
FlowAction& CTimingflow::Append(BYTE kind, const CFlowChar* actor)
{
    FlowAction* record = &m_overflow;
    if (m_actionCount < FLOW_ACTION_CAPACITY)
        record = &m_actions[m_actionCount++];
    else
        ReportMessage(SRC_LOC, REPORT_WARNING, "action record %d dropped: the list is full", kind);
    *record = FlowAction{};
    record->kind = kind;
    if (actor) {
        record->actorSide = actor->IsSideA() ? 1 : 0;
        record->actorRole = static_cast<BYTE>(actor->Role());
    }
    return *record;
}

// Only side A grows, and only its living members. The other side gets its growth when it has
// become side A.
void CTimingflow::GrowMana()
{
    for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot) {
        CFlowChar* const member = m_sideA.slots->slots[slot];
        if (member && member->GetHP() > 0 && !(member->Status()->Status() & BATTLE_STATUS_NO_MANA_GROWTH))
            member->SetBattleMana(member->GetBattleMana() + member->ManaRate());
    }
}

// The records are swapped whole, so the IP change and the routine id travel with their side. Each
// character holds its own side flag and must be flipped along with them, or IsSideA would disagree
// with m_sideA.
void CTimingflow::ChangePlaces()
{
    std::swap(m_sideA, m_sideB);
    m_swapped ^= 1;
    for (CFlowSide& side : m_built)
        for (CFlowChar* const member : side.slots)
            if (member)
                member->FlipSide();
}

// One such character on either side is enough to keep both sides in place.
bool CTimingflow::AnyRefusesAttacks() const
{
    for (const CFlowSide& side : m_built)
        for (const CFlowChar* const member : side.slots)
            if (member && member->Status() && (member->Status()->Status() & BATTLE_STATUS_ATTACKS_REFUSED))
                return true;
    return false;
}

void CTimingflow::ChangePlacesUnlessRefused()
{
    if (!AnyRefusesAttacks())
        ChangePlaces();
}

CFlowChar* CTimingflow::FindReaction(int timing, const CFlowChar* trigger, CFlowSide* first, CFlowSide* second)
{
    for (const int slot : {kSlotThird, kSlotCalled}) {
        // Once the battle is decided, only called-in characters may still react.
        if (slot == kSlotThird && m_decided)
            continue;
        for (CFlowSide* const side : {first, second}) {
            CFlowChar* const candidate = side ? side->slots[slot] : nullptr;
            if (candidate && CanReact(trigger, candidate, timing, OwnSide(*candidate), OtherSide(*candidate)))
                return candidate;
        }
    }
    return nullptr;
}

// The search starts over after every executed skill, so each pick sees the new state and the slot
// order applies afresh. The loop ends only when CanReact refuses all candidates, so executing a
// skill has to use up what made its character eligible. Reactions for side A alone run one depth
// level deeper.
void CTimingflow::Reactions(int timing, FlowReactionOrder order)
{
    const bool raise = order == FlowReactionOrder::SideAOnly;
    CFlowSide* const first = order == FlowReactionOrder::SideBFirst ? m_sideB.slots : m_sideA.slots;
    CFlowSide* const second = raise ? nullptr : order == FlowReactionOrder::SideBFirst ? m_sideA.slots : m_sideB.slots;
    while (CFlowChar* const reacting = FindReaction(timing, nullptr, first, second)) {
        if (raise)
            RaiseDepth();
        ExecuteSkill(*this, *reacting, FLOW_TIMING_REACTION, FLOW_MODE_REACTION);
        if (raise)
            LowerDepth();
    }
    DecisionCheck();
}

// The result is worked out anew at each call. If the first-built side has fallen and the second
// stands, it is FLOW_RESULT_SECOND; if both have fallen, it is 0, which also decides the battle.
// m_decided then stays set until the next Begin.
void CTimingflow::DecisionCheck()
{
    m_result = 0;
    if (Stands(m_built[0]))
        m_result |= FLOW_RESULT_FIRST;
    if (Stands(m_built[1]))
        m_result |= FLOW_RESULT_SECOND;
    if (m_result == (FLOW_RESULT_FIRST | FLOW_RESULT_SECOND))
        return;
    m_decided = true;
    Append(FLOW_ACTION_END, nullptr);
}

void CTimingflow::EndStep()
{
    for (CFlowSide& side : m_built) {
        for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot)
            if (CFlowChar* const member = side.slots[slot])
                member->SetState(FLOW_STATE_READY);
        CFlowChar* const called = side.slots[kSlotCalled];
        // A called-in character leaves as soon as its slot is unusable or it cannot act. It is
        // unlinked and reset before the slot is emptied, which leaves the object ready for the
        // next CallIn.
        if (called && (!called->UsableSlot() || called->CannotAct(true, true))) {
            called->Unlink();
            called->Reset();
            side.slots[kSlotCalled] = nullptr;
        }
    }
}

// The called-in character gets its own copy and status record, so what happens to it does not
// touch the caller. The caller must have a status and a skill, as both are dereferenced unchecked.
// Its mana is set to exactly the skill's cost, with a single use.
void CTimingflow::CallIn(const CFlowChar& caller)
{
    CFlowSide& side = OwnSide(caller);
    const int index = (caller.IsFirstSide() ? 0 : 1) * FLOW_SIDE_SLOTS + kSlotCalled;
    m_copies[index].CopyFrom(*caller.Status()->Character());
    m_statuses[index].Bind(&m_copies[index]);
    CFlowChar& called = m_chars[index];
    called.Bind(nullptr, &m_statuses[index], FLOW_ROLE_CALLED, caller.Role());
    called.CopySideFlags(caller);
    const CSkillInfo& skill = *caller.Skill();
    called.SetCalledIn(skill.boot3, skill.boot4);
    called.SetBattleMana(skill.cost);
    called.SetUses(1);
    side.slots[kSlotCalled] = &called;
}

// Mana grows only for side A, so the places are changed to let the other side grow too, then
// changed back. The guard of side B starts with 2 extra mana.
void CTimingflow::BattleStart()
{
    StartStep();
    GrowMana();
    ChangePlacesUnlessRefused();
    GrowMana();
    ChangePlacesUnlessRefused();
    if (CFlowChar* const guard = m_sideB.slots->slots[kSlotGuard])
        guard->SetBattleMana(guard->GetBattleMana() + 2);
}

void CTimingflow::BattleStart2()
{
    StartStep();
    Reactions(5, FlowReactionOrder::SideAFirst);
    EndStep();
}

void CTimingflow::TurnOpen()
{
    StartStep();
    Reactions(7, FlowReactionOrder::SideAOnly);
    EndStep();
}

// An empty slot or a character that CanReact refuses leaves the step without an action. The
// decision is checked before the depth is lowered again.
void CTimingflow::RoleAction(int slot, int timing, int mode)
{
    CFlowChar* const actor = m_sideA.slots->slots[slot];
    if (actor && CanReact(nullptr, actor, timing, OwnSide(*actor), OtherSide(*actor))) {
        RaiseDepth();
        ExecuteSkill(*this, *actor, FLOW_TIMING_REACTION, mode);
        DecisionCheck();
        LowerDepth();
    }
}

void CTimingflow::FirstRole()
{
    StartStep();
    RoleAction(0, 2, FLOW_MODE_FIRST_ROLE);
    EndStep();
}

void CTimingflow::Interlude()
{
    StartStep();
    Reactions(10, FlowReactionOrder::SideBFirst);
    EndStep();
}

void CTimingflow::ThirdRole()
{
    StartStep();
    RoleAction(kSlotThird, 4, FLOW_MODE_THIRD_ROLE);
    EndStep();
}

void CTimingflow::TurnClose()
{
    StartStep();
    Reactions(9, FlowReactionOrder::SideAOnly);
    EndStep();
    // The turn is counted after its reactions, which still see the old number. With a limit of 5,
    // the fifth close brings m_turn to 5 and appends the end record. This end leaves m_decided and
    // m_result alone, so IsTurnLimit has to be asked separately.
    ++m_turn;
    if (IsTurnLimit())
        Append(FLOW_ACTION_END, nullptr);
}

void CTimingflow::TurnEnd()
{
    StartStep();
    // This must come before the change of places at the end, while side B is still the side that
    // was defending this turn.
    if (CFlowChar* const guard = m_sideB.slots->slots[kSlotGuard]) {
        guard->SetDefended(false);
        m_protectCarry = 0;
        m_reverseCarry = 0;
    }
    for (CFlowSide& side : m_built) {
        CBattleStatus* expired[FLOW_SIDE_SLOTS] = {};
        for (int slot = 0; slot < FLOW_SIDE_SLOTS; ++slot) {
            CFlowChar* const member = side.slots[slot];
            if (!member)
                continue;
            CBattleStatus* const status = member->Status();
            // Status records already handled are remembered, because the slots of a one-character
            // side share one. Without this its modifiers would expire several times in one turn.
            // Rate and wait belong to the character and are counted down per slot.
            if (status && std::find(std::begin(expired), std::end(expired), status) == std::end(expired)) {
                status->ExpireModifiers();
                expired[slot] = status;
            }
            member->ExpireRate();
            member->SetTurnWait(std::max(0, member->TurnWait() - 1));
        }
    }
    ChangePlacesUnlessRefused();
}

// Gives null for a missing row, which callers turn into charge 0. The flag limits the warning to
// the first missing row, whichever it is.
const CChargeMana* CTimingflow::ChargeRow(int row)
{
    const CChargeMana* const charges = g_ChargeManaArray.GetRecord(static_cast<DWORD>(row));
    if (!charges && !m_chargeReported) {
        m_chargeReported = true;
        ReportMessage(SRC_LOC, REPORT_WARNING, "charge row %d missing: charge 0", row);
    }
    return charges;
}

void CTimingflow::SetCharges(int built, int row)
{
    const CChargeMana* const charges = ChargeRow(row);
    for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot)
        if (CFlowChar* const member = m_built[built].slots[slot])
            member->Status()->SetBaseCharge(charges ? charges->charge[slot] : 0);
}

void CTimingflow::TurnStart()
{
    StartStep();
    Recharge(m_turn);
}

void CTimingflow::Recharge(int turn)
{
    // The later rows go by who is acting, not by who was built first: side A takes row 2 and side
    // B row 3. Side A's built index is therefore looked up from its pointer. Turns 0 and 1 bring
    // no growth here.
    if (turn == 2) {
        const int a = m_sideA.slots == &m_built[0] ? 0 : 1;
        SetCharges(a, kChargeRowLater);
        SetCharges(1 - a, kChargeRowLater + 1);
    }
    if (turn >= 2)
        GrowMana();
}

void CTimingflow::Closing()
{
    StartStep();
    Reactions(6, FlowReactionOrder::SideAFirst);
    EndStep();
}

// With useNamedSide false, firstBuilt is ignored and side A is meant. Equal or out-of-range slots
// change nothing, while an empty slot is allowed and simply moves.
void CTimingflow::SwapRoles(bool firstBuilt, int i, int j, bool useNamedSide)
{
    CFlowSide& side = useNamedSide ? m_built[firstBuilt ? 0 : 1] : *m_sideA.slots;
    if (i < 0 || j < 0 || i >= FLOW_ROLE_SLOTS || j >= FLOW_ROLE_SLOTS || i == j)
        return;
    // Roles count from 1 and slots from 0, so a character going from slot 0 to slot 2 gets role 3.
    // Both roles are set before the pointers are exchanged, while i and j still name the old
    // places.
    if (side.slots[i])
        side.slots[i]->ChangeRole(j + 1);
    if (side.slots[j])
        side.slots[j]->ChangeRole(i + 1);
    std::swap(side.slots[i], side.slots[j]);
}

void CTimingflow::SetRoles(int i, int j, int k)
{
    CFlowSide& side = *m_sideA.slots;
    const auto at = [&side](int slot) {
        return slot >= 0 && slot < FLOW_ROLE_SLOTS ? side.slots[slot] : nullptr;
    };
    // The characters are picked before any swap, since the indices refer to the old order. With A,
    // B, C and the indices 2, 0, 1, the first swap gives C, B, A and the second C, A, B. Empty or
    // invalid picks are skipped.
    CFlowChar* const moving[FLOW_ROLE_SLOTS] = {at(i), at(j), at(k)};
    for (int role = 0; role < FLOW_ROLE_SLOTS; ++role) {
        if (!moving[role])
            continue;
        const int now = static_cast<int>(std::find(side.slots, side.slots + FLOW_ROLE_SLOTS, moving[role]) - side.slots);
        if (now != role && now < FLOW_ROLE_SLOTS)
            SwapRoles(true, now, role, false);
    }
}

void CTimingflow::SelectColumn(int slot, int column)
{
    const CFlowChar* const first = m_sideA.slots->slots[0];
    // The flag is read from the character in side A's first slot; without that character or the
    // flag, the choice applies to side B.
    CFlowSide& side = first && first->HasAnyFlag(kCharaSelectsColumns) ? *m_sideA.slots : *m_sideB.slots;
    if (slot >= 0 && slot < FLOW_ROLE_SLOTS && side.slots[slot])
        side.slots[slot]->SelectColumn(slot, column);
}

void CTimingflow::WriteBackSide(int built, CSLGUnit& unit) const
{
    const CFlowSide& side = m_built[built];
    const int first = built * FLOW_SIDE_SLOTS;
    if (side.allRounder) {
        if (CSLGCharacter* const single = unit.GetAllRounderChara())
            single->CopyFromBattle(m_copies[first]);
    } else {
        // Copies are taken by the index they were built at, not through side.slots. Role swaps
        // move only the slot pointers, so each member still gets its own copy back. Called-in
        // characters are not written back.
        for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot) {
            CSLGCharacter* const member = unit.GetChara(static_cast<UINT>(slot));
            if (member && m_chars[first + slot].Status())
                member->CopyFromBattle(m_copies[first + slot]);
        }
    }
    // The change is looked up through Built, because this side may be side A or side B by now.
    unit.AddIP(Built(built).ipChange);
}

void CTimingflow::WriteBack(CSLGUnit& unitA, CSLGUnit& unitB) const
{
    WriteBackSide(0, unitA);
    WriteBackSide(1, unitB);
}

void CTimingflow::SideARoles(CFlowChar* (&roles)[FLOW_ROLE_SLOTS]) const
{
    std::copy(m_sideA.slots->slots, m_sideA.slots->slots + FLOW_ROLE_SLOTS, roles);
}

void CTimingflow::SetSideARoles(CFlowChar* const (&roles)[FLOW_ROLE_SLOTS])
{
    std::copy(roles, roles + FLOW_ROLE_SLOTS, m_sideA.slots->slots);
}

HRESULT CTimingflow::RunRoleChangeAI(RoleChangeRoleCallback apply, void* context) const
{
    // Only the low 16 bits decide whether there is a routine: an id of 0x10000 counts as none and
    // succeeds without loading anything. Otherwise the files are loaded anew for every call, and
    // the full id is passed on.
    if ((m_sideA.roleAI & 0xFFFF) == 0)
        return S_OK;
    CRoleChangeAI ai;
    if (const HRESULT hr = ai.Load("type000.bin", "rcai.bin"); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - Load() の実行に失敗しました。", __func__);
    CRoleChangeRequest request;
    request.turnCounter = m_turn;
    request.turnLimit = m_turnLimit;
    request.routineId = m_sideA.roleAI;
    const auto fill = [](RoleChangeSide& out, const CFlowSide& side) {
        out.allRounder = side.allRounder ? 1 : 0;
        for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot)
            out.slots[slot] = side.slots[slot];
    };
    fill(request.sideA, *m_sideA.slots);
    fill(request.sideB, *m_sideB.slots);
    request.skillChoice = 0;
    request.roleCallback = apply;
    request.roleContext = context;
    return ai.Execute(&request);
}
