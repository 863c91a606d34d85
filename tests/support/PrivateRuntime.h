#pragma once
// Points XDG_RUNTIME_DIR at a folder of the test's own while it lives, so that
// named mutexes and window offers of the test meet no other process's.

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempFolder.h"

class PrivateRuntime {
public:
    PrivateRuntime()
    {
        if (const char* const previous = std::getenv("XDG_RUNTIME_DIR"))
            m_previous = previous;
        setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
    }
    ~PrivateRuntime()
    {
        if (m_previous)
            setenv("XDG_RUNTIME_DIR", m_previous->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntime(const PrivateRuntime&) = delete;
    PrivateRuntime& operator=(const PrivateRuntime&) = delete;

    const TempFolder& Folder() const { return m_folder; }
    // A name no other test process uses.
    static std::string UniqueName(const std::string& base)
    {
        return base + "-" + std::to_string(GetCurrentProcessId());
    }

private:
    TempFolder m_folder;
    std::optional<std::string> m_previous;
};
