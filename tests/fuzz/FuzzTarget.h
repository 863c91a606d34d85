#pragma once
// Fuzz targets: each feeds one input to a loader of file bytes, under the
// sanitizers; its seeds are made by the fixture writers. The same targets run
// under a coverage-guided fuzzer (one program per target, built by the
// HOSHIZUE_FUZZ option) and, in the normal test run, over their seeds and the
// crash inputs kept in tests/fuzz/crashes/<target>/.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Lib/app/OwnedHandle.h"
#include "Platform/Win32Types.h"

struct FuzzTarget {
    const char* name;
    void (*run)(const BYTE* data, size_t size);
    std::vector<std::vector<BYTE>> (*seeds)();
};

std::vector<FuzzTarget>& FuzzTargets();
const FuzzTarget* FindFuzzTarget(const std::string& name);

struct FuzzRegistration {
    explicit FuzzRegistration(const FuzzTarget& target) { FuzzTargets().push_back(target); }
};

#define HOSHIZUE_FUZZ_TARGET(name, run, seeds) \
    const FuzzRegistration kFuzzRegistration_##name{FuzzTarget{#name, run, seeds}}

// The input as a file of the given name in a folder of the process's own,
// opened for reading; a later one of the same name replaces it. The paths are
// in the game's form.
class CFuzzFile {
public:
    CFuzzFile(const BYTE* data, size_t size, const char* name = "input.bin");

    HANDLE Handle() const { return m_handle.Get(); }
    const std::string& GamePath() const { return m_gamePath; }
    // The folder, ending in a backslash.
    static std::string Folder();

private:
    std::string m_gamePath;
    COwnedHandle m_handle;
};

// True in a fuzzing program, whose one process takes input after input: a
// target may keep what is costly to make, such as a graphics device, for the
// next input. False in the test run, whose replay leaves the process as it
// found it after every input.
bool IsFuzzingProgram();
void MarkFuzzingProgram();

// What a writer of the game puts into a file: seeds from the game's own save code.
std::vector<BYTE> WrittenBytes(const std::function<HRESULT(HANDLE)>& write);
