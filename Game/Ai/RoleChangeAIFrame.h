#pragma once
// The computer's rearrangement of one battle side between turns: routines
// read from "rcai.bin", each an ordered list of entries. An entry names a
// practice (a condition on the side) and three requirements, one per role,
// that propose a member; the first entry whose practice holds is applied and
// the roles it leaves open are filled from the current arrangement.

#include "Game/Ai/AIRoutineFile.h"

class IBaseCharaInfo;

constexpr int ROLE_CHANGE_ROLES = 3;

constexpr bool IsRoleChangeRole(int role)
{
    return role >= 0 && role < ROLE_CHANGE_ROLES;
}

struct RoleChangeSide {
    // One character fills all three roles.
    BYTE allRounder = 0;
    // The characters in roles 0, 1, 2.
    IBaseCharaInfo* slots[ROLE_CHANGE_ROLES] = {};
};

// A member is named by the number of the role slot that it holds now, -1 none.
using RoleChangeRoleCallback = HRESULT (*)(int member0, int member1, int member2, void* context);
using RoleChangeSkillCallback = HRESULT (*)(int member, int column, void* context);

struct CRoleChangeRequest {
    int turnCounter = 0;
    // 100 is no limit.
    int turnLimit = 100;
    // Its low 16 bits.
    int routineId = 0;
    // Side A is rearranged; side B is only looked at.
    RoleChangeSide sideA;
    RoleChangeSide sideB;
    // Non-zero: the skill columns are chosen too.
    BYTE skillChoice = 0;
    RoleChangeRoleCallback roleCallback = nullptr;
    void* roleContext = nullptr;
    RoleChangeSkillCallback skillCallback = nullptr;
    void* skillContext = nullptr;
};

struct RoleChangeRequirement {
    WORD role = 0;
    WORD procedure = 0;
    DWORD parameter = 0;
};

struct CRoleChangeAIEntry {
    WORD practice = 0;
    DWORD practiceParameter = 0;
    // In the order they run, which is also the order open roles are filled in.
    RoleChangeRequirement requirements[ROLE_CHANGE_ROLES];
};

// Each record names the three roles once; the order is theirs.
bool CoversEveryRole(const CRoleChangeAIEntry& entry);

// One record of "rcai.bin": the routine id, then the entry's fields.
struct SRoleChangeAIRecord {
    static constexpr char kTag[5] = "RCAI";
    static constexpr DWORD kSize = 34;
    template <class Io>
    static void Fields(Io& io, CRoleChangeAIEntry& entry)
    {
        io(entry.practice);
        io(entry.practiceParameter);
        for (RoleChangeRequirement& requirement : entry.requirements) {
            io(requirement.role);
            io(requirement.procedure);
            io(requirement.parameter);
        }
        // A record that leaves a role out could never be filled: the file is damaged.
        if (!CoversEveryRole(entry))
            throw E_DAMAGED_DATA;
    }
};

// The choices of one entry evaluation; every value starts at -1.
class CRoleChangeWork {
public:
    int CountUnassigned() const;
    // False for -1 (reported) and for a member already chosen.
    bool IsMemberFree(int member) const;
    // The role after this one in the role order, going round; -1 for a role not in it.
    int NextRole(int role) const;
    // From the role's place in the role order round it, the first current
    // member that is free; -1 when none. E_INVALIDARG for a role outside 0..2.
    int NextFreeMember(int role) const;
    HRESULT Assign(int role, int member, int column);

    int roleOrder[ROLE_CHANGE_ROLES] = {-1, -1, -1};
    // The member holding each role now, filled by the practice that holds.
    int currentMembers[ROLE_CHANGE_ROLES] = {-1, -1, -1};
    int newMembers[ROLE_CHANGE_ROLES] = {-1, -1, -1};
    int skillColumns[ROLE_CHANGE_ROLES] = {-1, -1, -1};

private:
    int OrderIndex(int role) const;
};

// Where a procedure runs, for its error reports.
struct RoleChangeAIContext {
    LPCSTR archiveName = nullptr;
    LPCSTR contentName = nullptr;
    DWORD routineId = 0;
    DWORD entryIndex = 0;
    const CRoleChangeAIEntry* entry = nullptr;
};

// 0 holds (the current members are filled), 1 does not, negative an error.
using RoleChangePracticeProc = HRESULT (*)(CRoleChangeWork* work, DWORD parameter, CRoleChangeRequest* request,
                                           BYTE checkOnly, const RoleChangeAIContext* context);
// 0 whether or not a member was chosen, negative an error.
using RoleChangeRequirementProc = HRESULT (*)(CRoleChangeWork* work, int role, DWORD parameter,
                                              CRoleChangeRequest* request, BYTE checkOnly,
                                              const RoleChangeAIContext* context);
// Without a work record nothing changes.
using RoleChangeApplyProc = HRESULT (*)(CRoleChangeWork* work, CRoleChangeRequest* request,
                                        const RoleChangeAIContext* context);

class CRoleChangeAIRoutine : public TAIRoutine<CRoleChangeAIEntry> {};

class CRoleChangeAIFrame : public TAIRoutineSet<CRoleChangeAIRoutine> {
public:
    CRoleChangeAIFrame() { Clear(); }
    ~CRoleChangeAIFrame() override = default;
    CRoleChangeAIFrame(const CRoleChangeAIFrame&) = delete;
    CRoleChangeAIFrame& operator=(const CRoleChangeAIFrame&) = delete;

    HRESULT SetProc(const RoleChangePracticeProc* practices, DWORD practiceCount,
                    const RoleChangeRequirementProc* requirements, DWORD requirementCount, RoleChangeApplyProc apply);
    // Any failure leaves the frame empty and named "???".
    HRESULT Load(LPCSTR archiveName, LPCSTR contentName)
    {
        return TAIRoutineSet::Load<SRoleChangeAIRecord>(archiveName, contentName);
    }
    HRESULT Run(int routineId, CRoleChangeRequest* request);

private:
    // 0 applied, 1 the practice does not hold, negative an error.
    HRESULT Evaluate(const CRoleChangeAIEntry& entry, CRoleChangeRequest* request,
                     const RoleChangeAIContext& context) const;

    const RoleChangePracticeProc* m_practices = nullptr;
    DWORD m_practiceCount = 0;
    const RoleChangeRequirementProc* m_requirements = nullptr;
    DWORD m_requirementCount = 0;
    RoleChangeApplyProc m_apply = nullptr;
};

// Reads "rcai.bin" into a frame.
using CRoleChangeAILoader = TAIRoutineLoader<SRoleChangeAIRecord, TAIRoutineSet<CRoleChangeAIRoutine>>;
