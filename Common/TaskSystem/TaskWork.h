#pragma once
// Task works: the state object a task owns, and the stateless allocator of
// each work class through which a task makes and checks its work.

#include <new>

#include "Common/Utilitys/Utility.h"
#include "Lib/app/DebugHierarchy.h"
#include "Lib/app/Report.h"

class ITaskWork : public virtual CDebugHierarchy {
public:
    ~ITaskWork() override = default;
};

class ITaskWorkAlloc {
public:
    // Null when memory runs out.
    virtual ITaskWork* CreateWork() const = 0;
    // Whether an existing work is of the allocator's class; a null work or
    // another class is reported and answers false.
    virtual bool IsWorkOfType(ITaskWork* work) const = 0;

protected:
    ~ITaskWorkAlloc() = default;
};

template <class T>
class CTaskWorkAlloc final : public ITaskWorkAlloc {
public:
    T* CreateWork() const override { return new (std::nothrow) T; }

    bool IsWorkOfType(ITaskWork* work) const override
    {
        T* cast = nullptr;
        const HRESULT hr = work ? CheckedCast(work, &cast) : E_POINTER;
        if (hr != S_OK) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : hr=0x%08x", static_cast<DWORD>(hr));
            return false;
        }
        return true;
    }
};
