#pragma once
// The computer's rearrangement of one battle side between turns: routines
// read from "rcai.bin", each an ordered list of entries. An entry names a
// practice (a condition on the side) and three requirements, one per role,
// that propose a member; the first entry whose practice holds is applied and
// the roles it leaves open are filled from the current arrangement.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32Types.h"

class IBaseCharaInfo;

constexpr int ROLE_CHANGE_ROLES = 3;
constexpr DWORD ROLE_CHANGE_ROUTINE_LIMIT = 1000;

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

// One record of the routine file.
struct RoleChangeAIRecord {
    WORD routineId = 0;
    CRoleChangeAIEntry entry;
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

class CRoleChangeAIRoutine {
public:
    virtual ~CRoleChangeAIRoutine() = default;
    // E_FAIL past the limit.
    HRESULT Add(const CRoleChangeAIEntry& entry);
    const std::vector<CRoleChangeAIEntry>& Entries() const { return m_entries; }

private:
    std::vector<CRoleChangeAIEntry> m_entries;
};

class CRoleChangeAIFrame {
public:
    CRoleChangeAIFrame();
    virtual ~CRoleChangeAIFrame();
    CRoleChangeAIFrame(const CRoleChangeAIFrame&) = delete;
    CRoleChangeAIFrame& operator=(const CRoleChangeAIFrame&) = delete;

    HRESULT SetProc(const RoleChangePracticeProc* practices, DWORD practiceCount,
                    const RoleChangeRequirementProc* requirements, DWORD requirementCount, RoleChangeApplyProc apply);
    // Any failure leaves the frame empty and named "???".
    HRESULT Load(LPCSTR archiveName, LPCSTR contentName);
    void Clear();
    // The record joins its routine's entries; the loader adds each record it reads.
    HRESULT AddRecord(const RoleChangeAIRecord& record);
    const CRoleChangeAIRoutine* HasRoutine(DWORD routineId) const;
    HRESULT Run(int routineId, CRoleChangeRequest* request);

    const std::string& ArchiveName() const { return m_archiveName; }
    const std::string& ContentName() const { return m_contentName; }

private:
    // 0 applied, 1 the practice does not hold, negative an error.
    HRESULT Evaluate(const CRoleChangeAIEntry& entry, CRoleChangeRequest* request,
                     const RoleChangeAIContext& context) const;

    std::map<WORD, std::unique_ptr<CRoleChangeAIRoutine>> m_routines;
    std::string m_archiveName = "???";
    std::string m_contentName = "???";
    const RoleChangePracticeProc* m_practices = nullptr;
    DWORD m_practiceCount = 0;
    const RoleChangeRequirementProc* m_requirements = nullptr;
    DWORD m_requirementCount = 0;
    RoleChangeApplyProc m_apply = nullptr;
};
