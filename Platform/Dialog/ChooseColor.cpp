/*
 * Checks the caller's record, turns it into a request and lets the hook, or else the display's
 * chooser, answer it. With neither, the answer stays empty and counts as a cancel. The caller's
 * record is written only after a colour was chosen.
 */
#include <optional>

#include "Platform/Dialog/CommonDialogError.h"
#include "Platform/Dialog/CommonDialogs.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Window/HookSlot.h"
#include "Platform/Dialog/ModalOwner.h"

namespace {

HookSlot<ColorChooserHook>& Hook()
{
    static HookSlot<ColorChooserHook> slot;
    return slot;
}

}  // namespace

void SetColorChooserHook(ColorChooserHook hook)
{
    Hook().Set(std::move(hook));
}

BOOL ChooseColorA(CHOOSECOLORA* choose)
{
    if (choose == nullptr) {
        SetCommDlgExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    // Compared with the stated 32-bit figure, because sizeof this record does not give 36.
    if (choose->lStructSize != CHOOSECOLORA_SIZE) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    ColorChooserRequest request{choose->hwndOwner, (choose->Flags & CC_RGBINIT) != 0 ? choose->rgbResult : 0,
                                choose->Flags, {}};
    if (choose->lpCustColors != nullptr) {
        for (int i = 0; i < kCustomColorCount; ++i)
            request.customColors[static_cast<size_t>(i)] = choose->lpCustColors[i];
    }
    // Cleared before the chooser runs, so that a cancel leaves 0 and not an earlier call's error.
    SetCommDlgExtendedError(0);
    std::optional<COLORREF> chosen;
    if (const ColorChooserHook hook = Hook().Get()) {
        chosen = hook(request);
    } else if (ActiveDialogView() != nullptr) {
        const ModalOwner owner(choose->hwndOwner);
        chosen = ShowColorChooserOnDisplay(request);
    }
    if (!chosen)
        return FALSE;
    // Keeps the three colour bytes: 0xFF102030 comes back as 0x00102030.
    choose->rgbResult = *chosen & 0x00FFFFFFu;
    if (choose->lpCustColors != nullptr) {
        for (int i = 0; i < kCustomColorCount; ++i)
            choose->lpCustColors[i] = request.customColors[static_cast<size_t>(i)];
    }
    return TRUE;
}
