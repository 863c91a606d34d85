/*
 * Keeps a bloom pass running as a task: the maker stores the pass settings and the two bloom
 * textures in the work, and the draw function hands them to SLGDrawBloom. The work also owns a
 * reference to the device's render target, given up on device loss, taken again on reset and
 * dropped by the destructor.
 */
#include "Game/slgpart/SLGBloomTest.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGUtils.h"

namespace {

CWork_BloomTest* BloomWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_BloomTest*>(task->Work()) : nullptr;
}

bool ReleaseTargetOnLoss(CTaskInfo* const task)
{
    // Direct3D 9 cannot reset a device while such a reference is held, so it has to go before the
    // reset.
    if (CWork_BloomTest* const work = BloomWork(task))
        work->ReleaseDefaultTarget();
    return true;
}

bool TakeTargetOnReset(CTaskInfo* const task)
{
    if (CWork_BloomTest* const work = BloomWork(task))
        work->TakeDefaultTarget();
    return true;
}

int* DrawBloom(int* const result, CTaskInfo* const task)
{
    const CWork_BloomTest* const work = BloomWork(task);
    if (!work || !work->copyTexture || !work->blurTexture)
        return TaskAnswer(result, TaskContinue);
    const HRESULT hr = SLGDrawBloom(g_Graphics.GetDevice(), work->copyTexture, work->blurTexture, work->passCount,
                                    work->firstAlpha, work->secondAlpha);
    // Only 1 counts as success here; even S_OK, which is 0, ends as E_FAIL.
    if (hr != 1) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "BloomTest() に失敗。");
        return TaskFail(result, SRC_LOC, FAILED(hr) ? hr : E_FAIL);
    }
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

CWork_BloomTest::~CWork_BloomTest()
{
    ReleaseDefaultTarget();
}

void CWork_BloomTest::ReleaseDefaultTarget()
{
    if (defaultTarget)
        defaultTarget->Release();
    defaultTarget = nullptr;
}

HRESULT CWork_BloomTest::TakeDefaultTarget()
{
    // Drops the old reference first, so repeated calls, as when the maker finds an existing task,
    // do not pile up references.
    ReleaseDefaultTarget();
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    // GetRenderTarget adds a reference, which ReleaseDefaultTarget must balance.
    if (!device || FAILED(device->GetRenderTarget(0, &defaultTarget))) {
        defaultTarget = nullptr;
        ReportMessage(SRC_LOC, REPORT_ERROR, "GetRenderTarget() Error.");
        return E_FAIL;
    }
    device->GetViewport(&viewport);
    return S_OK;
}

HRESULT TMakeBloomTest(CTaskInfo* const parent, CTaskInfo** const slot, const DWORD priority, const INT passCount,
                       const INT firstAlpha, const INT secondAlpha)
{
    TaskPlan plan = SlgTaskPlan(TMvSlgMain_Wait, DrawBloom, priority, true);
    const TaskWorkSetupOf<CWork_BloomTest> setup = [&](CWork_BloomTest& work, CTaskInfo* const task) {
        // Replaces the hide and show pair that MakeSlgTask installs; that pair acts only on
        // CWork_SlgCommon works, which this is not.
        task->SetDeviceLostFunc(ReleaseTargetOnLoss);
        task->SetDeviceResetFunc(TakeTargetOnReset);
        // Looked up only while both are null. If either is still null at draw time, DrawBloom
        // skips the pass without an error.
        if (!work.copyTexture && !work.blurTexture) {
            work.copyTexture = GetBloomTexture(0);
            work.blurTexture = GetBloomTexture(1);
        }
        work.passCount = passCount;
        work.firstAlpha = firstAlpha;
        work.secondAlpha = secondAlpha;
        if (FAILED(work.TakeDefaultTarget())) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "GetDefaultTarget() に失敗。");
            return E_FAIL;
        }
        return S_OK;
    };
    return MakeSlgTask<CWork_BloomTest>(SRC_LOC, slot, parent, "CWork_BloomTest", plan, setup);
}
