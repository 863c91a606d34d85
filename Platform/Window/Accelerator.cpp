/*
 * Keeps accelerator tables in one process-wide map keyed by resource id and matches key-down
 * messages against them. Registering fills a table, loading hands out a pointer to it, and
 * translating walks its entries and sends the command of the first match.
 */
#include "Platform/Window/Accelerator.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/KeyState.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"

// An accelerator handle is the table registered under its resource id.
struct HACCEL__ {
    std::vector<ACCEL> entries;
};

namespace {

struct Resources {
    std::mutex lock;
    std::map<WORD, std::unique_ptr<HACCEL__>> tables;
};

Resources& AcceleratorResources()
{
    static Resources resources;
    return resources;
}

}  // namespace

void RegisterAcceleratorResource(WORD id, std::span<const ACCEL> entries)
{
    Resources& resources = AcceleratorResources();
    const std::lock_guard guard(resources.lock);
    std::unique_ptr<HACCEL__>& table = resources.tables[id];
    // Registering an id again refills the same object, so handles loaded earlier stay valid and
    // see the new entries.
    if (!table)
        table = std::make_unique<HACCEL__>();
    table->entries.assign(entries.begin(), entries.end());
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name)
{
    Resources& resources = AcceleratorResources();
    const std::lock_guard guard(resources.lock);
    // Tables are keyed by number only, so a name given as a string goes straight to the not-found
    // answer.
    const auto found = IS_INTRESOURCE(name) ? resources.tables.find(ResourceIdOf(name)) : resources.tables.end();
    if (found == resources.tables.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return found->second.get();
}

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message)
{
    if (!table || !message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return 0;
    const BYTE modifiers = (IsKeyDown(VK_SHIFT) ? FSHIFT : 0) | (IsKeyDown(VK_CONTROL) ? FCONTROL : 0) |
                           ((message->lParam & KF_ALTDOWN) != 0 || IsKeyDown(VK_MENU) ? FALT : 0);
    for (const ACCEL& entry : table->entries) {
        // Modifiers have to match exactly: an entry with FCONTROL alone (0x08) does not fire on
        // Ctrl+Shift, which gives 0x0C.
        const BYTE wanted = entry.fVirt & (FSHIFT | FCONTROL | FALT);
        if ((entry.fVirt & FVIRTKEY) != 0 && entry.key == message->wParam && wanted == modifiers) {
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
