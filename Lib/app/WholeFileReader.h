#pragma once
// A reader that takes a whole file into one block of its own: read from the
// handle's position and checked at once, never written back.

#include <vector>

#include "Platform/Win32Types.h"

class CWholeFileReader {
public:
    CWholeFileReader() = default;
    virtual ~CWholeFileReader() = default;
    CWholeFileReader(const CWholeFileReader&) = delete;
    CWholeFileReader& operator=(const CWholeFileReader&) = delete;

    // Reads and checks a whole file from the handle's position, then closes the
    // handle; every failure leaves the reader cleared.
    virtual HRESULT Read(HANDLE file);
    // Not supported: clears and answers E_NOTIMPL.
    virtual HRESULT Write(HANDLE file);
    virtual void Clear();

    bool IsLoaded() const { return !m_contents.empty(); }

protected:
    // The format's header and blocks, into Contents().
    virtual HRESULT ReadContents(HANDLE file) = 0;
    std::vector<BYTE>& Contents() { return m_contents; }
    const std::vector<BYTE>& Contents() const { return m_contents; }

private:
    std::vector<BYTE> m_contents;
};
