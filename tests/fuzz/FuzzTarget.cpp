/*
 * Holds the list of fuzz targets and one temporary folder shared by all inputs, each made on first
 * use so that it exists whichever static initialiser asks first.
 */
#include "fuzz/FuzzTarget.h"

#include "Platform/Kernel/Kernel.h"
#include "support/TempFolder.h"

std::vector<FuzzTarget>& FuzzTargets()
{
    static std::vector<FuzzTarget> targets;
    return targets;
}

// The pointer leads into the list itself, so a target added later may leave it dangling; an
// unknown name gives null.
const FuzzTarget* FindFuzzTarget(const std::string& name)
{
    for (const FuzzTarget& target : FuzzTargets())
        if (name == target.name)
            return &target;
    return nullptr;
}

namespace {

bool g_fuzzingProgram = false;

const TempFolder& FuzzFolder()
{
    static const TempFolder folder;
    return folder;
}

}  // namespace

CFuzzFile::CFuzzFile(const BYTE* data, size_t size, const char* name)
{
    FuzzFolder().WriteBytes(name, std::vector<BYTE>(data, data + size));
    m_gamePath = FuzzFolder().Game(name);
    m_handle.Reset(CreateFileA(m_gamePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string CFuzzFile::Folder()
{
    return FuzzFolder().Game("");
}

bool IsFuzzingProgram()
{
    return g_fuzzingProgram;
}

void MarkFuzzingProgram()
{
    g_fuzzingProgram = true;
}

std::vector<BYTE> WrittenBytes(const std::function<HRESULT(HANDLE)>& write)
{
    const std::string path = FuzzFolder().Game("written.bin");
    {
        // The block closes the handle before the file is read back, as share mode 0 bars a second
        // open while it lives. A failed create or write gives empty bytes.
        const COwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsValid() || FAILED(write(file.Get())))
            return {};
    }
    return FuzzFolder().ReadBytes("written.bin");
}
