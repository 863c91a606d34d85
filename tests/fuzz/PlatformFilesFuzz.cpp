// The file formats the platform layer reads: animated cursors and the version
// block of a program file.
#include "Platform/Version/Version.h"
#include "Platform/Window/AniCursor.h"
#include "fixtures/AniCursorWriter.h"
#include "fixtures/VersionedElf.h"
#include "fuzz/FuzzTarget.h"
#include "support/TempFolder.h"

namespace {

// The reader takes memory directly, so no file is made. Its result is not looked at: the run only
// has to finish without a sanitizer report.
void RunCursor(const BYTE* data, size_t size)
{
    AniCursor cursor;
    ReadAniCursor(data, size, &cursor);
}

std::vector<std::vector<BYTE>> CursorSeeds()
{
    const AniCursorImage small{2, 2, 0, 1, 32, {0xFF112233, 0, 0x80FFFFFF, 0xFF000000}};
    const AniCursorImage paletted{3, 1, 1, 0, 8, {0xFF0000FF, 0xFF00FF00, 0}};
    return {EncodeAniCursor({small}), EncodeAniCursor({small, paletted}, {1, 0, 1})};
}

void RunVersionBlock(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size, "program");
    // The size query comes first because it decides the buffer for the next call; 0 means there is
    // no version block to read.
    const DWORD blockSize = GetFileVersionInfoSizeA(file.GamePath().c_str(), nullptr);
    if (blockSize == 0)
        return;
    std::vector<BYTE> block(blockSize);
    if (!GetFileVersionInfoA(file.GamePath().c_str(), 0, blockSize, block.data()))
        return;
    LPVOID value = nullptr;
    UINT length = 0;
    // The eight hex digits are a language and a code page: 0411 is Japanese and 03A4 is 932. On
    // success value points into block, so it is good only while block lives.
    VerQueryValueA(block.data(), "\\StringFileInfo\\041103A4\\FileVersion", &value, &length);
    VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length);
}

std::vector<std::vector<BYTE>> VersionBlockSeeds()
{
    const TempFolder folder;
    WriteVersionedElf(folder.Host("program"), VersionBlockBytes(OwnVersionEntries("1, 2, 3, 4")));
    WriteVersionedElf(folder.Host("bare"), {});
    // The bytes are read back here because the folder is local to this function. The bare program
    // was written with empty version data.
    return {folder.ReadBytes("program"), folder.ReadBytes("bare")};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(Cursor, RunCursor, CursorSeeds);
HOSHIZUE_FUZZ_TARGET(VersionBlock, RunVersionBlock, VersionBlockSeeds);
