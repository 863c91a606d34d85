// Archives, record tables and definition files: the containers of the game's data.
#include "Lib/app/File.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/Zpak.h"
#include "Lib/user/DefFileFormA.h"
#include "fixtures/DefFileCompiler.h"
#include "fixtures/RecordTableWriter.h"
#include "fixtures/ZpakWriter.h"
#include "fuzz/FuzzTarget.h"
#include "Platform/Kernel/Kernel.h"

namespace {

void RunArchive(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size, "fuzz.zpak");
    // Two names the first seed archive contains and one it does not, so both outcomes of the
    // lookup are reached.
    for (const char* name : {"a.bin", "c\\d.png", "missing"}) {
        HANDLE content = INVALID_HANDLE_VALUE;
        // Only an open that succeeded gives a handle to close; damaged input usually ends in
        // another result.
        if (ZpakOpenByName(&content, file.GamePath().c_str(), name, nullptr, nullptr) == ZPAK_OK)
            CloseHandle(content);
    }
    // Numbers 0 to 2 cover the three entries of the first seed; for the empty archive all of them
    // are out of range.
    for (DWORD number = 0; number < 3; ++number) {
        HANDLE content = INVALID_HANDLE_VALUE;
        if (ZpakOpenByNumber(&content, file.GamePath().c_str(), number, nullptr, nullptr) == ZPAK_OK)
            CloseHandle(content);
    }
}

std::vector<std::vector<BYTE>> ArchiveSeeds()
{
    // The third entry has no content and the second archive no entries, so the zero sizes are
    // among the starting points.
    return {BuildZpak({{"a.bin", {1, 2, 3}}, {"c\\d.png", std::vector<BYTE>(40, 7)}, {"e", {}}}).main.bytes,
            BuildZpak({}).main.bytes};
}

// A record of a number and a string, as the data tables hold them.
class FuzzRecord : public ILsBinaryLoader {
public:
    DWORD GetRecordSize() const override { return 42; }
    void SetDataSize(DWORD) override {}
    LPCSTR GetArchiveName() const override { return "Info000.zpak"; }
    LPCSTR GetArchiveNameByNumber() const override { return "Info001.zpak"; }
    HRESULT ReadRecord(IRFile& file) override { return ReadFields(file); }
    HRESULT ReadSave(IRFile& file) override { return ReadFields(file); }
    // Only loading is exercised, so writing and copying are refused.
    HRESULT WriteSave(IRWFile&) override { return E_NOTIMPL; }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return E_NOTIMPL; }

private:
    // The checksum is reset first, then fed by the reads, and compared last; a changed order would
    // refuse good records. The readers throw an HRESULT on failure, which is turned into a return
    // value here so that it does not leave the method.
    HRESULT ReadFields(IRFile& file)
    {
        try {
            ResetRecordCrc();
            BYTE bytes[4];
            ReadWithCrc(file, bytes, sizeof bytes);
            char name[256];
            ReadString(file, name);
            return CheckRecordCrc(file) ? S_OK : E_DAMAGED_DATA;
        } catch (HRESULT hr) {
            return hr;
        }
    }
};

void RunRecordTable(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    // The seed holds two records, so index 2 asks for one past the end.
    for (DWORD index = 0; index < 3; ++index) {
        // Window and record are new for each index, so no state they hold carries over from a load
        // that failed halfway.
        CPartialFile window;
        if (FAILED(window.Open(file.Handle(), static_cast<LONG>(size))))
            return;
        FuzzRecord record;
        // The result is dropped on purpose: damaged data may be refused, as long as it is refused
        // in order.
        record.Load(window, index);
    }
}

std::vector<std::vector<BYTE>> RecordTableSeeds()
{
    return {RecordTableWriter("TBL0", 1).Dword(7).String("name").EndRecord().Dword(8).String("").EndRecord().Content()};
}

// Accepts whatever matched a row, so that the parser goes on to the next statement instead of
// stopping at the first.
HRESULT AcceptStatement(const DefStatement&, UINT, void*)
{
    return S_OK;
}

// A row gives the keyword, the pattern of its arguments, the handler and the table for a nested
// block. The row of nulls marks the end, so it has to stay last.
const DefFileStatementRow kInner[] = {{"value", "n", AcceptStatement, nullptr},
                                      {"$EndBlock", "*", AcceptStatement, nullptr},
                                      {nullptr, nullptr, nullptr, nullptr}};
// The only row with a nested table is "block": after it, statements are looked up in kInner until
// the block ends.
const DefFileStatementRow kRoot[] = {{"file", "ss", AcceptStatement, nullptr},
                                     {"block", "i", AcceptStatement, kInner},
                                     {"any", "*", AcceptStatement, nullptr},
                                     {nullptr, nullptr, nullptr, nullptr}};

// Swallows the parser's messages, which damaged input would otherwise produce in great number.
void Quiet(const SourceLocation&, const char*, void*) {}

template <bool compiled>
void RunDefinitionFile(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    LoadDefinitionFile(file.Handle(), static_cast<DWORD>(size), compiled, kRoot, Quiet, nullptr);
}

// Reaches each row of both tables, with a hexadecimal and a negative number, and an "any" that
// mixes kinds of arguments.
const char kDefinitionText[] = "file \"a.ani\" \"0123456789abcdef0123456789abcdef\";\n"
                               "block first {\n  value 0x10;\n  value -3;\n}\n"
                               "any 1 \"two\" three 0r01020304;\n";

std::vector<std::vector<BYTE>> DefinitionTextSeeds()
{
    // One less than the array's end, to leave out its closing zero.
    return {std::vector<BYTE>(std::begin(kDefinitionText), std::end(kDefinitionText) - 1)};
}

std::vector<std::vector<BYTE>> CompiledDefinitionSeeds()
{
    // The same statements in compiled form, so that the binary reader starts from a file it
    // accepts.
    return {CompileDefinitionText(kDefinitionText)};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(Archive, RunArchive, ArchiveSeeds);
HOSHIZUE_FUZZ_TARGET(RecordTable, RunRecordTable, RecordTableSeeds);
HOSHIZUE_FUZZ_TARGET(DefinitionText, RunDefinitionFile<false>, DefinitionTextSeeds);
HOSHIZUE_FUZZ_TARGET(CompiledDefinition, RunDefinitionFile<true>, CompiledDefinitionSeeds);
