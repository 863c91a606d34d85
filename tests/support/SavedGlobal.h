#pragma once
// A process-wide value as a test found it, given back when the test ends, so
// that what one test changes never reaches the next one in the process.

template <class T>
class SavedGlobal {
public:
    explicit SavedGlobal(T& global) : m_global(global), m_saved(global) {}
    ~SavedGlobal() { m_global = m_saved; }
    SavedGlobal(const SavedGlobal&) = delete;
    SavedGlobal& operator=(const SavedGlobal&) = delete;

private:
    T& m_global;
    const T m_saved;
};
