/*
 * Saves and restores the strategy model as six blocks in a fixed order: control, places,
 * characters, units, event stack and tutorials. Reading is sequential, so a change to the order in
 * SGLSave needs the same change in SGLLoad. Loading has extra steps between and after the blocks,
 * because the control record comes first in the file but is applied near the end. The first step
 * that fails is reported and ends the whole operation.
 */
#include "Game/slgpart/slgctrl/SLGSave.h"

#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

namespace {

// A failed step is reported with its own text and the caller's name, then as an HRESULT.
HRESULT StepFailed(const HRESULT hr, const char* format, LPCSTR caller)
{
    ReportHResult(hr, SRC_LOC, REPORT_ERROR, format, caller);
    return ReportErrorHResult(SRC_LOC, hr);
}

}  // namespace

HRESULT SGLSave(IRWFile* const file)
{
    constexpr char kSave[] = "SGLSave";
    if (!file)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (const HRESULT hr = CSLGCtrlSave::Write(file); FAILED(hr))
        return StepFailed(hr, "%s - CSLGCtrlSave::Write() の実行に失敗しました。", kSave);
    if (const HRESULT hr = CSLGPlaseCtrlSave::Write(file); FAILED(hr))
        return StepFailed(hr, "%s - CSLGPlaseCtrlSave::Write() の実行に失敗しました。", kSave);
    if (const HRESULT hr = CSLGCharacterSave::Write(file); FAILED(hr))
        return StepFailed(hr, "%s - CSLGCharacterSave::Write() の実行に失敗しました。", kSave);
    if (const HRESULT hr = CSLGUnitSave::Write(file); FAILED(hr))
        return StepFailed(hr, "%s - CSLGUnitSave::Write() の実行に失敗しました。", kSave);
    if (const HRESULT hr = CSLGEventStackSave::Write(file, g_SLGEventStack); FAILED(hr))
        return StepFailed(hr, "%s - eventSave::Write() の実行に失敗しました。", kSave);
    if (const HRESULT hr = CSLGTutorialSave::Write(file, g_SLGTutorialList); FAILED(hr))
        return StepFailed(hr, "%s - turotialSave::Write() の実行に失敗しました。", kSave);
    return S_OK;
}

// A failure partway returns at once and undoes neither the reset nor the blocks already read, so
// the model is complete only after S_OK.
HRESULT SGLLoad(IRFile* const file)
{
    constexpr char kLoad[] = "SGLLoad";
    if (!file)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Comes after the null check, so a call without a file leaves the current model as it was.
    SLGResetModel();
    // Kept in memory until Apply, but the active scene's name is taken from it earlier, as soon as
    // the places are read. An empty name skips opening a scene.
    std::vector<BYTE> control;
    if (const HRESULT hr = CSLGCtrlSave::Read(file, &control); FAILED(hr))
        return StepFailed(hr, "%s - CSLGCtrlSave::Read() の実行に失敗しました。", kLoad);
    if (const HRESULT hr = CSLGPlaseCtrlSave::Read(file); FAILED(hr))
        return StepFailed(hr, "%s - CSLGPlaseCtrlSave::Read() の実行に失敗しました。", kLoad);
    // The active map's places get their place data and keep the state just loaded.
    if (const std::string scene = CSLGSaveRecord(control).Text(CSLGCtrlSave::kActiveSceneAt, SLG_CTRL_NAME_SIZE);
        !scene.empty())
        if (const HRESULT hr = mcrSLGOpenActiveScene(scene.c_str()); FAILED(hr))
            return StepFailed(hr, "%s - mcrSLGOpenActiveScene() の実行に失敗しました。", kLoad);
    if (const HRESULT hr = CSLGCharacterSave::Read(file); FAILED(hr))
        return StepFailed(hr, "%s - CSLGCharacterSave::Read() の実行に失敗しました。", kLoad);
    if (const HRESULT hr = CSLGUnitSave::Read(file); FAILED(hr))
        return StepFailed(hr, "%s - CSLGUnitSave::Read() の実行に失敗しました。", kLoad);
    if (const HRESULT hr = CSLGEventStackSave::Read(file, g_SLGEventStack); FAILED(hr))
        return StepFailed(hr, "%s - CSLGEventStackSave::Read() の実行に失敗しました。", kLoad);
    // Read empties the list itself before adding, so entries from before the load do not survive.
    if (const HRESULT hr = CSLGTutorialSave::Read(file, g_SLGTutorialList); FAILED(hr))
        return StepFailed(hr, "%s - turotialSave::Read() の実行に失敗しました。", kLoad);
    if (const HRESULT hr = CSLGCtrlSave::Apply(control); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Joins characters, units and places of the open map, so it has to follow their reads and the
    // opening of the scene.
    if (const HRESULT hr = SetupUnitOfLoadData(); FAILED(hr))
        return StepFailed(hr, "%s - SetupUnitOfLoadData() の実行に失敗しました。", kLoad);
    return S_OK;
}
