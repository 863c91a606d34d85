#pragma once
// Blocks written and read on a raw handle of a file in a test's folder.

#include <gtest/gtest.h>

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

// The block an object with Save(HANDLE) writes.
template <class T>
std::vector<BYTE> SavedBytes(const TempFolder& folder, const T& object)
{
    HRESULT hr = E_FAIL;
    const std::vector<BYTE> bytes = BytesWrittenThrough(folder, [&](HANDLE file) { return object.Save(file); }, &hr);
    EXPECT_EQ(hr, S_OK);
    return bytes;
}

// An object with Load(HANDLE) reading these bytes.
template <class T>
HRESULT LoadFromBytes(const TempFolder& folder, T& object, const std::vector<BYTE>& bytes)
{
    return ReadThrough(folder, bytes, [&](HANDLE file) { return object.Load(file); });
}

// One row of a table of files and what a reader answers for it.
struct ReadCase {
    const char* name;
    std::vector<BYTE> bytes;
    HRESULT expected;
};
