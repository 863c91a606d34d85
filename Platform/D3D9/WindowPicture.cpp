/*
 * Keeps one process-wide list of live devices in the order they were added, and passes a picture
 * to the latest one added for a window. One lock covers adding, removing and presenting.
 */
#include "Platform/D3D9/WindowPicture.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Platform/D3D9/Device.h"

namespace {

struct WindowDevices {
    std::mutex lock;
    std::vector<Device*> devices;
};

// Built on first use, so it is ready however early the first device is added.
WindowDevices& Devices()
{
    static WindowDevices devices;
    return devices;
}

}  // namespace

// Stores only the address, so the device must be removed before it is destroyed.
void AddWindowDevice(Device& device)
{
    WindowDevices& devices = Devices();
    const std::lock_guard guard(devices.lock);
    devices.devices.push_back(&device);
}

void RemoveWindowDevice(Device& device)
{
    WindowDevices& devices = Devices();
    const std::lock_guard guard(devices.lock);
    std::erase(devices.devices, &device);
}

// PresentPicture runs under the lock, which is not recursive: it must not add or remove a device
// on the same thread.
HRESULT PresentWindowPicture(HWND window, const DWORD* pixels, UINT width, UINT height, const RECT& where)
{
    WindowDevices& devices = Devices();
    // Held while presenting, so that the device cannot go meanwhile.
    const std::lock_guard guard(devices.lock);
    // The newest device of the window presents to it.
    const auto found = std::find_if(devices.devices.rbegin(), devices.devices.rend(),
                                    [window](const Device* device) { return device->Window() == window; });
    if (found == devices.devices.rend())
        return S_FALSE;
    return (*found)->PresentPicture(pixels, width, height, where);
}
