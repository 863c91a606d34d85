#pragma once
// A test hook that any thread may install while the boxes and dialogs read it.

#include <mutex>
#include <utility>

template <typename Hook>
class HookSlot {
public:
    void Set(Hook hook)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_hook = std::move(hook);
    }
    Hook Get() const
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_hook;
    }

private:
    mutable std::mutex m_lock;
    Hook m_hook;
};
