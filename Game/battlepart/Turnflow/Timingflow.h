#pragma once
// The battle's rule engine: both sides of a battle and everything that
// happens at one timing of a turn, handed on as resolved-action records.
// The flow task runs no logic of its own; the battle task calls the steps.

#include "Common/TaskSystem/TaskWork.h"
#include "Game/Ai/RoleChangeAIFrame.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/battlepart/Turnflow/FlowAction.h"
#include "Game/battlepart/Turnflow/FlowChar.h"

class CChargeMana;
class CSLGUnit;

constexpr int FLOW_TURN_NO_LIMIT = 100;
constexpr int FLOW_BUILT_SIDES = 2;
constexpr int FLOW_CHARACTERS = FLOW_BUILT_SIDES * FLOW_SIDE_SLOTS;
// Result bits: the first-built and the second-built side still stand.
constexpr DWORD FLOW_RESULT_FIRST = 0x1;
constexpr DWORD FLOW_RESULT_SECOND = 0x2;

// One side as the turn sees it; side A acts in the current turn.
struct CTimingflowSide {
    CFlowSide* slots = nullptr;
    // Summed from the pool IP effects of the skills.
    int ipChange = 0;
    int roleAI = 0;
};

// Which sides the reactions at one timing are looked for on.
enum class FlowReactionOrder { SideAOnly, SideBFirst, SideAFirst };

class CTimingflow : public ITaskWork {
public:
    CTimingflow();
    ~CTimingflow() override;
    CTimingflow(const CTimingflow&) = delete;
    CTimingflow& operator=(const CTimingflow&) = delete;

    // A new battle: unit A's side is built first and starts as side A; both
    // get the place's modifiers, unit B's side its combat deltas too.
    void Begin(const BattleParam& param, const CSLGUnit& unitA, const CSLGUnit& unitB);

    // The steps of a turn.
    void BattleStart();
    void BattleStart2();
    void TurnOpen();
    void FirstRole();
    void Interlude();
    void ThirdRole();
    void TurnClose();
    void TurnEnd();
    void TurnStart();
    // After `turn` completed turns: the later charges at 2, the acting side's mana from 2 on.
    void Recharge(int turn);
    void Closing();

    void ClearActions() { m_actionCount = 0; }
    // Slots from 0.
    void SwapRoles(bool firstBuilt, int i, int j, bool useNamedSide);
    void SetRoles(int i, int j, int k);
    void SelectColumn(int slot, int column);
    // Each side back into the unit it was built from, with its IP change.
    void WriteBack(CSLGUnit& unitA, CSLGUnit& unitB) const;
    // Side A's routine from "rcai.bin" of "type000.bin", when its id names one.
    HRESULT RunRoleChangeAI(RoleChangeRoleCallback apply, void* context) const;
    void SideARoles(CFlowChar* (&roles)[FLOW_ROLE_SLOTS]) const;
    // Puts the characters into side A's role slots; their roles are already theirs.
    void SetSideARoles(CFlowChar* const (&roles)[FLOW_ROLE_SLOTS]);

    // What skill execution works on.
    // Appends a record for the character (none for an end record); the
    // list holds its thirteen records and a further one is dropped.
    FlowAction& Append(BYTE kind, const CFlowChar* actor);
    CFlowSide& OwnSide(const CFlowChar& character) { return m_built[character.IsFirstSide() ? 0 : 1]; }
    CFlowSide& OtherSide(const CFlowChar& character) { return m_built[character.IsFirstSide() ? 1 : 0]; }
    CTimingflowSide& OwnRecord(const CFlowChar& character) { return Built(character.IsFirstSide() ? 0 : 1); }
    CTimingflowSide& OtherRecord(const CFlowChar& character) { return Built(character.IsFirstSide() ? 1 : 0); }
    // The reacting character for the trigger at the timing, armed; none when
    // nobody reacts. The slot 3 characters of the sides first, then slot 4.
    CFlowChar* FindReaction(int timing, const CFlowChar* trigger, CFlowSide* first, CFlowSide* second);
    // A setup skill's character called into its side's fourth slot.
    void CallIn(const CFlowChar& caller);
    void DecisionCheck();
    void RaiseDepth() { ++m_depth; }
    void LowerDepth() { --m_depth; }

    DWORD& ProtectCarry() { return m_protectCarry; }
    int& ReverseCarry() { return m_reverseCarry; }
    const FlowAction* Actions() const { return m_actions; }
    int ActionCount() const { return m_actionCount; }
    const CTimingflowSide& SideA() const { return m_sideA; }
    const CTimingflowSide& SideB() const { return m_sideB; }
    const CFlowSide& BuiltSide(int built) const { return m_built[built]; }
    CFlowChar& Character(int index) { return m_chars[index]; }
    CCharaInfo& Copy(int index) { return m_copies[index]; }
    bool IsSwapped() const { return (m_swapped & 1) != 0; }
    int TurnCounter() const { return m_turn; }
    int TurnLimit() const { return m_turnLimit; }
    bool IsTurnLimit() const { return m_turnLimit != FLOW_TURN_NO_LIMIT && m_turn >= m_turnLimit; }
    DWORD Result() const { return m_result; }
    bool IsDecided() const { return m_decided; }
    int Depth() const { return m_depth; }

private:
    void BuildSide(int built, const CSLGUnit& unit, int chargeRow);
    // A permanent modifier on every status record of the built side.
    void AddPermanentModifier(int built, const int (&deltas)[BATTLE_DELTA_COUNT]);
    void WriteBackSide(int built, CSLGUnit& unit) const;
    CTimingflowSide& Built(int built) { return m_sideA.slots == &m_built[built] ? m_sideA : m_sideB; }
    const CTimingflowSide& Built(int built) const { return m_sideA.slots == &m_built[built] ? m_sideA : m_sideB; }
    int IndexOf(const CFlowChar& character) const { return static_cast<int>(&character - m_chars); }
    void StartStep() { m_actionCount = 0; }
    void GrowMana();
    void ChangePlaces();
    bool AnyRefusesAttacks() const;
    void ChangePlacesUnlessRefused();
    void Reactions(int timing, FlowReactionOrder order);
    // A side's slot 1 or 3 character acting in its role at the timing.
    void RoleAction(int slot, int timing, int mode);
    void EndStep();
    void SetCharges(int built, int row);
    // Reported once per battle when the table lacks it.
    const CChargeMana* ChargeRow(int row);

    CCharaInfo m_copies[FLOW_CHARACTERS];
    CBattleStatus m_statuses[FLOW_CHARACTERS];
    CFlowChar m_chars[FLOW_CHARACTERS];
    CFlowSide m_built[FLOW_BUILT_SIDES];
    CTimingflowSide m_sideA;
    CTimingflowSide m_sideB;
    DWORD m_protectCarry = 0;
    int m_reverseCarry = 0;
    DWORD m_swapped = 0;
    int m_actionCount = 0;
    FlowAction m_actions[FLOW_ACTION_CAPACITY];
    // Where appends past the list go.
    FlowAction m_overflow;
    int m_turn = 0;
    int m_turnLimit = FLOW_TURN_NO_LIMIT;
    DWORD m_result = FLOW_RESULT_FIRST | FLOW_RESULT_SECOND;
    bool m_decided = false;
    int m_depth = 0;
    bool m_chargeReported = false;
};
