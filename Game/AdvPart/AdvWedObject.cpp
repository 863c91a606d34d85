#include "Game/AdvPart/AdvWedObject.h"

#include "Lib/app/Report.h"

namespace {

HRESULT WithoutObject(CTaskInfo* const task)
{
    return ReportError(SRC_LOC, task ? E_NOTIMPL : E_INVALIDARG);
}

}  // namespace

HRESULT TMakeAdvWedObject(CTaskInfo**, CTaskInfo*, const WedObjectCreateParam*)
{
    return ReportError(SRC_LOC, E_NOTIMPL);
}

HRESULT TCtrlWedObject_IsLoading(CTaskInfo* const task)
{
    return WithoutObject(task);
}

HRESULT TCtrlWedObject_SetVisible(CTaskInfo* const task, BOOL)
{
    return WithoutObject(task);
}

HRESULT TCtrlWedObject_ReleaseTextures(CTaskInfo* const task)
{
    return WithoutObject(task);
}

HRESULT TCtrlWedObject_RestoreTextures(CTaskInfo* const task)
{
    return WithoutObject(task);
}

HRESULT TCtrlWedObject_ClearSubAnimation(CTaskInfo* const task)
{
    return WithoutObject(task);
}
