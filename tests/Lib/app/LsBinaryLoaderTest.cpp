/*
 * Writes record tables into archives on disk and loads them back through ILsBinaryLoader, whole
 * and damaged. NamedRecord supplies the record size, the archive names and the field layout; the
 * loader finds the content, judges the header, reports the data size and hands over a file for
 * ReadRecord. RecordTableWriter produces the expected bytes independently, so loading and saving
 * are both compared with it. Most cases alter or cut those bytes and check which error code
 * results and which fields stay untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/LsBinaryFormat.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/Report.h"
#include "fixtures/RecordTableWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"

namespace {

// A record as the game's named tables have them: a number, a name, the CRC.
class NamedRecord : public ILsBinaryLoader {
public:
    // Four bytes of number, four of string length, the 32-byte buffer and two of CRC: 4 + 4 + 32 +
    // 2 = 42. Tests with another string size pass their own record size.
    static constexpr DWORD kSize = 42;  // the name stored in a 32-byte buffer
    explicit NamedRecord(DWORD recordSize = kSize) : m_recordSize(recordSize) {}

    DWORD GetRecordSize() const override { return m_recordSize; }
    void SetDataSize(DWORD bytes) override { dataSize = bytes; }
    LPCSTR GetArchiveName() const override { return "Info000.zpak"; }
    // Used when the content is chosen by number. A different archive from the one above lets a
    // test tell which of the two was opened.
    LPCSTR GetArchiveNameByNumber() const override { return "Info001.zpak"; }
    HRESULT ReadRecord(IRFile& file) override { return ReadFields(file); }
    HRESULT ReadSave(IRFile& file) override { return ReadFields(file); }
    HRESULT WriteSave(IRWFile& file) override
    {
        try {
            // The CRC runs over one record, so it starts afresh here. The number and the string
            // feed it in stored order, and it is written last.
            ResetRecordCrc();
            BYTE bytes[4];
            StoreLe32(bytes, number);
            WriteWithCrc(file, bytes, sizeof bytes);
            WriteString(file, name);
            WriteRecordCrc(file);
            return S_OK;
        } catch (HRESULT hr) {
            // The helpers fail by throwing an HRESULT; it is caught here because the caller
            // expects a return value.
            return hr;
        }
    }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    DWORD number = 0;
    char name[256] = {};
    // Starts at a value that no test expects, so a reported size of 0 can be told from no report.
    DWORD dataSize = 0xFFFFFFFF;

private:
    HRESULT ReadFields(IRFile& file)
    {
        try {
            // Must mirror WriteSave step by step: reset, number, string, then the CRC check. A
            // field read in another order would give a different CRC. End of file is thrown and
            // keeps its own code, while a wrong CRC becomes E_DAMAGED_DATA.
            ResetRecordCrc();
            BYTE bytes[4];
            ReadWithCrc(file, bytes, sizeof bytes);
            number = LoadLe32(bytes);
            ReadString(file, name);
            return CheckRecordCrc(file) ? S_OK : E_DAMAGED_DATA;
        } catch (HRESULT hr) {
            return hr;
        }
    }

    DWORD m_recordSize;
};

// A class that checks its tag, as the trainer rows do.
class TrainerRecord : public NamedRecord {
public:
    // The four letters are read as a little-endian number, just as the tag is.
    bool CheckTag(DWORD tag) const override { return tag == LoadLe32(reinterpret_cast<const BYTE*>("TINF")); }
};

// Copies the bytes from start up to, but not including, end.
std::vector<BYTE> Slice(const std::vector<BYTE>& bytes, size_t start, size_t end)
{
    return std::vector<BYTE>(bytes.begin() + static_cast<ptrdiff_t>(start),
                             bytes.begin() + static_cast<ptrdiff_t>(end));
}

class LsBinaryLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog(); }
    void TearDown() override { EndLog(); }

    static RecordTableWriter NamedTable(const std::vector<std::string>& names)
    {
        RecordTableWriter table("NAME", 1);
        // Rows are numbered from 1, while LoadFromArchive counts them from 0.
        DWORD number = 1;
        for (const std::string& name : names)
            table.Dword(number++).FixedString(name, 32).EndRecord();
        return table;
    }

    void WriteTables(const std::vector<ZpakContent>& contents, const char* archive = "Info000.zpak")
    {
        BuildZpak(contents).Write(data.Host(archive));
    }
    void WriteTable(const std::vector<BYTE>& content) { WriteTables({{"Table.bin", content, 0, 0, {}}}); }

    DataFolder data;
};

TEST_F(LsBinaryLoaderTest, LoadsEachRecordOfTheTableAndNoneBeyond)
{
    // 0x5C is also the backslash, and here it is the second half of a two-byte character, so it
    // has to come back unchanged.
    const std::string so = "\x83\x5C";  // ends in the byte 0x5C
    WriteTable(NamedTable({"alpha", "beta", so}).Content());
    const std::string names[] = {"alpha", "beta", so};
    for (DWORD i = 0; i < 3; ++i) {
        NamedRecord record;
        ASSERT_EQ(record.LoadFromArchive("Table.bin", i), S_OK) << i;
        EXPECT_EQ(record.number, i + 1);
        EXPECT_EQ(std::string(record.name), names[i]);
        EXPECT_EQ(record.dataSize, 3 * NamedRecord::kSize);
    }
    NamedRecord record;
    EXPECT_EQ(record.LoadFromArchive("Table.bin", 3), E_INVALIDARG);
    // Multiplied by 42 in 32 bits, this index wraps to 0xFFFFFFD6, so a range check on the product
    // alone could be misled.
    EXPECT_EQ(record.LoadFromArchive("Table.bin", 0xFFFFFFFF), E_INVALIDARG);
}

TEST_F(LsBinaryLoaderTest, LoadsByContentNumberFromItsOwnArchive)
{
    WriteTables({{"Skill000.bin", NamedTable({"first"}).Content(), 0, 0, {}},
                 {"Skill001.bin", NamedTable({"second", "third"}).Content(), 0, 0, {}}},
                "Info001.zpak");
    NamedRecord record;
    // Content number 1 is Skill001.bin, and its record 1 is the second row, "third".
    ASSERT_EQ(record.LoadFromArchiveByIndex(1, 1), S_OK);
    EXPECT_STREQ(record.name, "third");
    EXPECT_EQ(record.LoadFromArchiveByIndex(2, 0), E_FAIL);
    EXPECT_EQ(record.LoadFromArchive("Skill000.bin", 0), E_FILE_NOT_FOUND);  // by name it asks Info000.zpak
}

TEST_F(LsBinaryLoaderTest, AHeaderOnlyTableHasNoRecordZero)
{
    WriteTable(NamedTable({}).Content());
    NamedRecord record;
    EXPECT_EQ(record.LoadFromArchive("Table.bin", 0), E_INVALIDARG);
    // The size is reported even though the load fails.
    EXPECT_EQ(record.dataSize, 0u);
}

TEST_F(LsBinaryLoaderTest, DamageToACrcNumberOrStringByteFailsThatRecord)
{
    const RecordTableWriter table = NamedTable({"alpha", "beta", "gamma"});
    const size_t second = table.RecordStart(1);
    // The last CRC byte, the first number byte, the first character and the last byte of the
    // string buffer. The last one lies behind the terminator of "beta", so the CRC covers the
    // padding too.
    for (const size_t offset : {second + NamedRecord::kSize - 1, second, second + 8, second + 8 + 31}) {
        std::vector<BYTE> content = table.Content();
        content[offset] ^= 0x10;
        WriteTable(content);
        NamedRecord record;
        EXPECT_EQ(record.LoadFromArchive("Table.bin", 1), E_DAMAGED_DATA) << offset - second;
        // The damage stays within its record; the row after it still loads.
        EXPECT_EQ(record.LoadFromArchive("Table.bin", 2), S_OK);
        EXPECT_STREQ(record.name, "gamma");
    }
}

TEST_F(LsBinaryLoaderTest, AnEmptyStringIsItsLengthAndOneZeroByte)
{
    RecordTableWriter table("NAME", 1);
    table.Dword(7).String("").EndRecord();
    table.Dword(8).String("A").EndRecord();
    // Skips the four number bytes and takes the length and the single terminator.
    const std::vector<BYTE> stored = Slice(table.Content(), table.RecordStart(0) + 4, table.RecordStart(0) + 9);
    EXPECT_EQ(stored, (std::vector<BYTE>{0, 0, 0, 0, 0}));
    // The program's one rotation: left on the way out.
    EXPECT_EQ(table.Content()[table.RecordStart(1) + 8], 0x82);
    // 'A' is 0x41, and rotated left by one bit it is 0x82. Zero stays zero, so the terminator
    // looks the same in stored form.
    EXPECT_EQ(table.Content()[table.RecordStart(1) + 9], 0x00);

    WriteTable(table.Content());
    // 4 + 4 + 1 + 2 = 11 bytes, the size of the row with the empty string. The old name must be
    // overwritten, not left standing.
    NamedRecord record(11);
    std::strcpy(record.name, "previous");
    ASSERT_EQ(record.LoadFromArchive("Table.bin", 0), S_OK);
    EXPECT_EQ(record.number, 7u);
    EXPECT_STREQ(record.name, "");
}

TEST_F(LsBinaryLoaderTest, ARecordStraddlingTheEndOfItsContentIsNeverRead)
{
    // The third record is cut at the end of the content; the next content holds its rest.
    const RecordTableWriter table = NamedTable({"alpha", "beta", "gamma"});
    const std::vector<BYTE>& whole = table.Content();
    const size_t cut = table.RecordStart(2) + 20;
    WriteTables({{"Table.bin", Slice(whole, 0, cut), 0, 0, {}},
                 {"Table2.bin", Slice(whole, cut, whole.size()), 0, 0, {}}});
    NamedRecord record;
    EXPECT_EQ(record.LoadFromArchive("Table.bin", 2), E_INVALIDARG);
    // 2 * 42 + 20 = 104 bytes hold only two whole records, so index 2 is out of range before a
    // field is read.
    EXPECT_EQ(record.dataSize, 2 * NamedRecord::kSize + 20);
    ASSERT_EQ(record.LoadFromArchive("Table.bin", 1), S_OK);
    EXPECT_STREQ(record.name, "beta");

    // A record class whose fields outrun its record size still reads only its own content.
    RecordTableWriter longer("NAME", 1);
    longer.Dword(1).String("abc").EndRecord();  // 14 bytes
    const std::vector<BYTE>& bytes = longer.Content();
    WriteTables({{"Table.bin", Slice(bytes, 0, bytes.size() - 2), 0, 0, {}},
                 {"Table2.bin", Slice(bytes, bytes.size() - 2, bytes.size()), 0, 0, {}}});
    // The content has 12 bytes left, enough for one record of 11, so the load starts. The fields
    // need 14, and the CRC read must stop at the content's end although the next content holds the
    // missing two bytes.
    NamedRecord small(11);
    EXPECT_EQ(small.LoadFromArchive("Table.bin", 0), E_END_OF_FILE);
}

TEST_F(LsBinaryLoaderTest, AStringThatDoesNotFitItsFieldIsDamage)
{
    // 256 characters leave no room for the terminator in name[256]. At 0xFFFFFFFF, adding one for
    // the terminator would wrap to 0.
    for (const DWORD length : {256u, 1000u, 0xFFFFFFFFu}) {
        RecordTableWriter table("NAME", 1);
        table.Dword(1).Dword(length);
        std::vector<BYTE> content = table.Content();
        // Enough characters follow to satisfy a length of 256, so that case fails for its length
        // and not for lack of data.
        content.resize(content.size() + 300, LsBinaryFormat::StoreStringByte('x'));
        WriteTable(content);
        NamedRecord record(8);
        std::strcpy(record.name, "kept");
        EXPECT_EQ(record.LoadFromArchive("Table.bin", 0), E_DAMAGED_DATA) << length;
        // The length has to be checked before the first character is stored.
        EXPECT_STREQ(record.name, "kept");
    }
    // The longest that fits: 255 characters and the terminator.
    RecordTableWriter table("NAME", 1);
    table.Dword(1).String(std::string(255, 'y')).EndRecord();
    WriteTable(table.Content());
    NamedRecord record(4 + 4 + 256 + 2);
    ASSERT_EQ(record.LoadFromArchive("Table.bin", 0), S_OK);
    EXPECT_EQ(std::string(record.name), std::string(255, 'y'));
}

TEST_F(LsBinaryLoaderTest, AStringWithoutItsTerminatorIsDamage)
{
    RecordTableWriter table("NAME", 1);
    table.Dword(1).String("abc").EndRecord();
    std::vector<BYTE> content = table.Content();
    // Number, length and three characters take 4 + 4 + 3 = 11 bytes, so this is the terminator.
    content[table.RecordStart(0) + 8 + 3] = LsBinaryFormat::StoreStringByte('d');
    WriteTable(content);
    NamedRecord record(14);
    EXPECT_EQ(record.LoadFromArchive("Table.bin", 0), E_DAMAGED_DATA);
}

TEST_F(LsBinaryLoaderTest, TheRecordClassJudgesTheHeader)
{
    RecordTableWriter trainer("TINF", 3);
    trainer.Dword(1).FixedString("row", 32).EndRecord();
    RecordTableWriter other("TINX", 3);
    other.Dword(1).FixedString("row", 32).EndRecord();
    WriteTables({{"Trainer.bin", trainer.Content(), 0, 0, {}},
                 {"Other.bin", other.Content(), 0, 0, {}},
                 {"Short.bin", Slice(trainer.Content(), 0, 12), 0, 0, {}}});
    TrainerRecord record;
    EXPECT_EQ(record.LoadFromArchive("Trainer.bin", 0), S_OK);
    EXPECT_EQ(record.LoadFromArchive("Other.bin", 0), E_DAMAGED_DATA);
    NamedRecord any;
    EXPECT_EQ(any.LoadFromArchive("Other.bin", 0), S_OK);
    // A cut header counts as damage, unlike a whole header without rows, which gives E_INVALIDARG.
    EXPECT_EQ(any.LoadFromArchive("Short.bin", 0), E_DAMAGED_DATA);
}

TEST_F(LsBinaryLoaderTest, TheSaveFormIsTheTableRecordAndReadsBack)
{
    NamedRecord saved;
    // Four different bytes, so a wrong byte order would show.
    saved.number = 0x01020304;
    const std::string longName(200, 'n');  // written in pieces
    std::strcpy(saved.name, longName.c_str());
    CRWFile file;
    ASSERT_EQ(file.Open(data.Game("save.bin").c_str(), true, true, true), S_OK);
    ASSERT_EQ(saved.WriteSave(file), S_OK);
    // Closed before the bytes are read back through the data folder.
    file.Close();

    RecordTableWriter expected("NAME", 1);
    expected.Dword(0x01020304).String(longName).EndRecord();
    const std::vector<BYTE>& content = expected.Content();
    // A save holds the bare record without the table header, so the comparison starts at the first
    // record.
    EXPECT_EQ(data.ReadBytes("save.bin"), Slice(content, expected.RecordStart(0), content.size()));

    ASSERT_EQ(file.Open(data.Game("save.bin").c_str(), true, false, false), S_OK);
    NamedRecord read;
    ASSERT_EQ(read.ReadSave(file), S_OK);
    EXPECT_EQ(read.number, saved.number);
    EXPECT_EQ(std::string(read.name), longName);
    // The first read used up the whole record, so a second one finds the file at its end.
    EXPECT_EQ(read.ReadSave(file), E_END_OF_FILE);
}

}  // namespace
