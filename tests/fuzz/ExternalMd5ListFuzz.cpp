// The list of external files with their digests, and the check of the
// cursor files against it that decides whether they are loaded.
#include <cctype>
#include <string>
#include <vector>

#include "Common/CursorLoader.h"
#include "Lib/app/MD5.h"
#include "Platform/Window/Cursor.h"
#include "fixtures/AniCursorWriter.h"
#include "fixtures/DefFileCompiler.h"
#include "fuzz/FuzzTarget.h"
#include "support/DataFolder.h"

namespace {

constexpr int kCursorFiles = 3;

std::string CursorName(int n)
{
    return "cur0" + std::to_string(n) + ".ani";
}

// Made once, on the first call, so the digests in the seeds and the files written for each input
// come from the same bytes. Numbers start at 1: CursorFile(3) is files[2], and n must stay within
// 1 to kCursorFiles.
const std::vector<BYTE>& CursorFile(int n)
{
    static const std::vector<std::vector<BYTE>> files = [] {
        std::vector<std::vector<BYTE>> made;
        for (int i = 1; i <= kCursorFiles; ++i)
            made.push_back(EncodeAniCursor({AniCursorImage{2, 1, 0, 0, 32, {0xFF112233, 0}}}, {}, i));
        return made;
    }();
    return files[n - 1];
}

template <bool Compiled>
void RunMd5List(const BYTE* data, size_t size)
{
    const DataFolder folder;
    for (int n = 1; n <= kCursorFiles; ++n)
        folder.WriteFile("cur/" + CursorName(n), std::string(CursorFile(n).begin(), CursorFile(n).end()));
    // The input stands in for the list alone, as text or compiled; the cursor files beside it stay
    // the same for every input.
    folder.WriteFile(Compiled ? "cur/cur.bin" : "cur/cur.def", std::string(reinterpret_cast<const char*>(data), size));
    // Zeroed, so a slot that LoadCursors leaves alone reaches DestroyCursor as null and not as a
    // stray value.
    HCURSOR table[CURSOR_TABLE_SIZE] = {};
    LoadCursors(nullptr, table);
    for (const HCURSOR cursor : table)
        DestroyCursor(cursor);
}

// The three cursors listed with their digests, one of them in capitals, and a file the loader never asks for.
std::string ListText()
{
    std::string text;
    for (int n = 1; n <= kCursorFiles; ++n) {
        CMD5 md5;
        md5.Init();
        md5.Update(CursorFile(n).data(), static_cast<DWORD>(CursorFile(n).size()));
        std::string digest = md5.GetHexDigest();
        if (n == 2)
            for (char& c : digest)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The third entry names CUR03.ANI while the file is written as cur03.ani, so the seed also
        // holds a name that differs in case.
        text += "file \"" + (n == 3 ? std::string("CUR03.ANI") : CursorName(n)) + "\" \"" + digest + "\";\n";
    }
    return text + "file \"other.ani\" \"0123456789abcdef0123456789abcdef\";\n";
}

std::vector<std::vector<BYTE>> TextSeeds()
{
    const std::string text = ListText();
    return {std::vector<BYTE>(text.begin(), text.end())};
}

std::vector<std::vector<BYTE>> CompiledSeeds()
{
    // Compiled from the same text, so both targets start from one list.
    return {CompileDefinitionText(ListText())};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(ExternalMd5ListText, RunMd5List<false>, TextSeeds);
HOSHIZUE_FUZZ_TARGET(ExternalMd5ListCompiled, RunMd5List<true>, CompiledSeeds);
