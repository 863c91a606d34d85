/*
 * Maps resource ids to maker functions in one process-wide, mutex-guarded registry; a picture is
 * made anew on each load and none is kept here.
 */
#include "Platform/Dialog/BitmapResources.h"

#include <map>
#include <mutex>

#include "Platform/Window/Window.h"

namespace {

struct Registry {
    std::mutex lock;
    std::map<WORD, BitmapResourceMaker> makers;
};

Registry& Bitmaps()
{
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterBitmapResource(WORD id, BitmapResourceMaker make)
{
    Registry& registry = Bitmaps();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.makers[id] = make;
}

OwnerDrawnPicture LoadBitmapResource(LPCSTR name)
{
    if (name == nullptr || !IS_INTRESOURCE(name))
        return {};
    BitmapResourceMaker make = nullptr;
    {
        Registry& registry = Bitmaps();
        const std::lock_guard<std::mutex> guard(registry.lock);
        const auto found = registry.makers.find(ResourceIdOf(name));
        if (found != registry.makers.end())
            make = found->second;
    }
    // The maker runs after the lock is released, so it may itself register or load bitmaps without
    // deadlocking on the mutex.
    return make != nullptr ? make() : OwnerDrawnPicture{};
}
