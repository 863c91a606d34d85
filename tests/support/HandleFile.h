#pragma once
// Blocks written and read on a raw handle of a file in a test's folder.

#include <functional>
#include <string>
#include <vector>

#include "Lib/app/File.h"
#include "support/TempFolder.h"

// The bytes that `write` puts into a new file; its result goes to *result.
inline std::vector<BYTE> BytesWrittenThrough(const TempFolder& folder, const std::function<HRESULT(HANDLE)>& write,
                                             HRESULT* result = nullptr)
{
    {
        CRWFile file;
        const HRESULT opened = file.Open(folder.Game("written.bin").c_str(), false, true, true);
        const HRESULT hr = SUCCEEDED(opened) ? write(file.GetHandle()) : opened;
        if (result)
            *result = hr;
    }
    return folder.ReadBytes("written.bin");
}

// Hands `read` a handle on a file that holds exactly these bytes.
inline HRESULT ReadThrough(const TempFolder& folder, const std::vector<BYTE>& bytes,
                           const std::function<HRESULT(HANDLE)>& read)
{
    folder.WriteBytes("read.bin", bytes);
    CRWFile file;
    const HRESULT hr = file.Open(folder.Game("read.bin").c_str(), true, false, false);
    return SUCCEEDED(hr) ? read(file.GetHandle()) : hr;
}
