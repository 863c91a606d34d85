/*
 * Registers the program's shortcut keys and its own cursor with the platform, so that start-up
 * must run it before LoadCursors and LoadAcceleratorsA look them up by id.
 */
#include "Common/AppResources.h"

#include "Common/CursorLoader.h"
#include "Platform/Window/Accelerator.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

constexpr WORD kSwitchScreenMode = 40001;
constexpr WORD kQuitAtOnce = 41485;

constexpr ACCEL kMainAccelerators[] = {
    {FVIRTKEY | FALT, VK_RETURN, kSwitchScreenMode},
    {FVIRTKEY | FCONTROL | FALT, VK_F4, kQuitAtOnce},
};

}  // namespace

void RegisterAppResources()
{
    RegisterAcceleratorResource(IDR_MAIN_ACCELERATORS, kMainAccelerators);
    // The program's pointing-hand cursor.
    RegisterCursorResource(IDC_PROGRAM_CURSOR, IDC_HAND);
}
