// The external characters: the definition of the private fonts and their
// characters, the check of each font file against its digest, and the text's
// mapping of user-defined codes to the fonts.
#include <string>
#include <vector>

#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "fixtures/DefFileCompiler.h"
#include "fixtures/EudcFontFiles.h"
#include "fuzz/FuzzTarget.h"
#include "support/DataFolder.h"

namespace {

// The two private rows of the built-in table and its end.
const SFontTableEntry kPrivateRows[] = {g_BuiltInFontTable[4], g_BuiltInFontTable[5], g_BuiltInFontTable[6]};

const std::vector<EudcFontFile>& Fonts()
{
    static const std::vector<EudcFontFile> fonts = GamePrivateFonts();
    return fonts;
}

// The first lead byte's codes, where the fonts' characters lie.
void MapCodes()
{
    for (UINT code = 0xF040; code <= 0xF0FC; ++code) {
        UINT mapped = code;
        DWORD face = 0;
        if (IsEudcCode(code))
            MapEudcChar(&mapped, &face);
    }
}

template <bool Compiled>
void RunExternalCharacters(const BYTE* data, size_t size)
{
    const DataFolder folder;
    for (const EudcFontFile& font : Fonts())
        folder.WriteBytes(font.fileName, font.bytes);
    folder.WriteFile(Compiled ? "eudd.bin" : "eudd.def", std::string(reinterpret_cast<const char*>(data), size));
    const std::string dataFolder = folder.Game("");
    if (SUCCEEDED(LoadEudcDefinitions(dataFolder.c_str()))) {
        MapCodes();
        RegisterFontRows(dataFolder.c_str(), kPrivateRows);
        ReleaseFonts();
    }
    ReleaseEudc();
}

std::string DefinitionText()
{
    return EudcDefinitionText(Fonts()) + "ExternalSingleByteFont 7 \"0123456789abcdef0123456789ABCDEF\" {\n"
                                         "  char \"\xF0\x80\" 0xF080 66;\n  char \"long placeholder\" 1 2;\n}\n";
}

std::vector<std::vector<BYTE>> TextSeeds()
{
    const std::string text = DefinitionText();
    return {std::vector<BYTE>(text.begin(), text.end())};
}

std::vector<std::vector<BYTE>> CompiledSeeds()
{
    return {CompileDefinitionText(DefinitionText())};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(ExternalCharactersText, RunExternalCharacters<false>, TextSeeds);
HOSHIZUE_FUZZ_TARGET(ExternalCharactersCompiled, RunExternalCharacters<true>, CompiledSeeds);
