#include <dlfcn.h>
#include <link.h>

#include "Platform/Window/SdlWindow.h"

namespace {

int Keep(dl_phdr_info* library, size_t, void*)
{
    // Opening a loaded library again with RTLD_NODELETE pins it; the handle is never closed.
    if (library->dlpi_name && library->dlpi_name[0] != '\0')
        dlopen(library->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

void KeepLoadedLibraries()
{
    dl_iterate_phdr(Keep, nullptr);
}
