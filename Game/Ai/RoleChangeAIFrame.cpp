/*
 * Runs a routine by trying its entries in order until one is applied. Run hands each entry to
 * Evaluate, which starts a fresh CRoleChangeWork and passes it through the practice, the
 * requirements and the apply procedure, in that sequence. The work record carries the choices from
 * one procedure to the next, and its Assign method refuses to give one member two roles. SetProc
 * has to install an apply procedure before Run can succeed.
 */
#include "Game/Ai/RoleChangeAIFrame.h"

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

HRESULT ReportCallFailure(const SourceLocation& where, HRESULT hr, LPCSTR caller, LPCSTR callee)
{
    return ReportHResult(hr, where, REPORT_ERROR, "%s - %s の実行に失敗しました。", caller, callee);
}

}  // namespace

int CRoleChangeWork::CountUnassigned() const
{
    int count = 0;
    for (const int member : newMembers)
        count += member == -1 ? 1 : 0;
    return count;
}

bool CRoleChangeWork::IsMemberFree(int member) const
{
    // An open role also holds -1, so the search below would take -1 for a chosen member; it is
    // reported as a caller's mistake instead.
    if (member == -1)
        return ReportError(SRC_LOC, false);
    for (const int chosen : newMembers)
        if (chosen == member)
            return false;
    return true;
}

int CRoleChangeWork::OrderIndex(int role) const
{
    for (int i = 0; i < ROLE_CHANGE_ROLES; ++i)
        if (roleOrder[i] == role)
            return i;
    return -1;
}

int CRoleChangeWork::NextRole(int role) const
{
    const int index = OrderIndex(role);
    if (index < 0)
        return ReportError(SRC_LOC, -1);
    // With the order 2, 0, 1, role 0 gives 1 and role 1 wraps round to 2.
    return roleOrder[(index + 1) % ROLE_CHANGE_ROLES];
}

int CRoleChangeWork::NextFreeMember(int role) const
{
    if (!IsRoleChangeRole(role))
        return ReportError(SRC_LOC, E_INVALIDARG);
    const int index = OrderIndex(role);
    if (index < 0)
        return -1;
    // Step 0 is the role itself, so its present holder is preferred. With the order 2, 0, 1 and
    // role 0, the holders of roles 0, 1 and 2 are tried in turn.
    for (int step = 0; step < ROLE_CHANGE_ROLES; ++step) {
        const int held = roleOrder[(index + step) % ROLE_CHANGE_ROLES];
        const int member = IsRoleChangeRole(held) ? currentMembers[held] : -1;
        if (member != -1 && IsMemberFree(member))
            return member;
    }
    return -1;
}

HRESULT CRoleChangeWork::Assign(int role, int member, int column)
{
    if (!IsRoleChangeRole(role))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A member must hold a role now; -1 never counts as held, so it ends in E_NOT_FOUND before
    // IsMemberFree could report it.
    bool current = false;
    for (const int held : currentMembers)
        current = current || (member != -1 && held == member);
    if (!current)
        return ReportError(SRC_LOC, E_NOT_FOUND);
    if (!IsMemberFree(member) || newMembers[role] != -1)
        return ReportError(SRC_LOC, E_OBJECT_EXISTS);
    newMembers[role] = member;
    skillColumns[role] = column;
    return S_OK;
}

bool CoversEveryRole(const CRoleChangeAIEntry& entry)
{
    // One bit per role: roles 2, 0, 1 give 7 and pass, while 0, 0, 2 give 5 and fail. With three
    // records for three roles, a full mask also rules out duplicates.
    int seen = 0;
    for (const RoleChangeRequirement& requirement : entry.requirements)
        if (IsRoleChangeRole(requirement.role))
            seen |= 1 << requirement.role;
    return seen == (1 << ROLE_CHANGE_ROLES) - 1;
}

HRESULT CRoleChangeAIFrame::SetProc(const RoleChangePracticeProc* practices, DWORD practiceCount,
                                    const RoleChangeRequirementProc* requirements, DWORD requirementCount,
                                    RoleChangeApplyProc apply)
{
    if (practiceCount > 0 && !practices)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The tables are kept by pointer, not copied, so they must outlive their use by this frame.
    m_practices = practices;
    m_practiceCount = practices ? practiceCount : 0;
    m_requirements = requirements;
    m_requirementCount = requirements ? requirementCount : 0;
    m_apply = apply;
    return S_OK;
}

HRESULT CRoleChangeAIFrame::Run(int routineId, CRoleChangeRequest* request)
{
    if (!m_apply)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const WORD id = static_cast<WORD>(routineId);
    const CRoleChangeAIRoutine* const routine = HasRoutine(id);
    if (!routine)
        return ReportError(SRC_LOC, E_NOT_FOUND);
    RoleChangeAIContext context{GetArchiveName(), GetContentName(), id, 0, nullptr};
    for (const CRoleChangeAIEntry& entry : routine->Entries()) {
        context.entry = &entry;
        const HRESULT hr = Evaluate(entry, request, context);
        // An error ends the whole routine; only S_FALSE lets the next entry be tried.
        if (FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error");
        if (hr != S_FALSE)
            return S_OK;
        ++context.entryIndex;
    }
    // No practice held: the apply procedure is still called, with neither a work record nor an
    // entry.
    context.entry = nullptr;
    const HRESULT hr = m_apply(nullptr, request, &context);
    if (FAILED(hr))
        return ReportCallFailure(SRC_LOC, hr, "CRoleChangeAIFrame::Run", "RoleChangeAIApplyProc()");
    return hr;
}

HRESULT CRoleChangeAIFrame::Evaluate(const CRoleChangeAIEntry& entry, CRoleChangeRequest* request,
                                     const RoleChangeAIContext& context) const
{
    CRoleChangeWork work;
    if (entry.practice >= m_practiceCount || !m_practices[entry.practice])
        return ReportError(SRC_LOC, E_FAIL);
    HRESULT hr = m_practices[entry.practice](&work, entry.practiceParameter, request, 0, &context);
    if (FAILED(hr))
        return ReportCallFailure(SRC_LOC, hr, "CRoleChangeAIFrame::Evaluate", "RoleChangePracticeProc()");
    if (hr == S_FALSE)
        return S_FALSE;

    // The requirements may ask for the next role or free member, so the order must be set before
    // they run.
    for (int i = 0; i < ROLE_CHANGE_ROLES; ++i)
        work.roleOrder[i] = entry.requirements[i].role;
    // Two roles with the same current member would leave too few members to fill three roles, so
    // this is an error of the practice.
    for (int i = 0; i < ROLE_CHANGE_ROLES; ++i)
        for (int j = i + 1; j < ROLE_CHANGE_ROLES; ++j)
            if (work.currentMembers[i] != -1 && work.currentMembers[i] == work.currentMembers[j])
                return ReportError(SRC_LOC, E_FAIL);

    for (const RoleChangeRequirement& requirement : entry.requirements) {
        if (requirement.procedure >= m_requirementCount || !m_requirements[requirement.procedure])
            return ReportError(SRC_LOC, E_FAIL);
        hr = m_requirements[requirement.procedure](&work, requirement.role, requirement.parameter, request, 0,
                                                   &context);
        if (FAILED(hr))
            return ReportCallFailure(SRC_LOC, hr, "CRoleChangeAIFrame::Evaluate", "RoleChangeRequirementProc()");
    }
    hr = m_apply(&work, request, &context);
    if (FAILED(hr))
        return ReportCallFailure(SRC_LOC, hr, "CRoleChangeAIFrame::Evaluate", "RoleChangeAIApplyProc()");
    return S_OK;
}
