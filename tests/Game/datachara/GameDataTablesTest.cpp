/*
 * Writes binary tables from readable rows, packs them into archives in a data folder and checks
 * what the record classes read back. For the array classes, a TableCase joins three closures over
 * one shared array: write makes the table, load refills the array from the archive, and rowMatches
 * compares a record it now holds, so load has to run before rowMatches. Further tests cover
 * clamped and damaged entries, loaders that find their files by number, and a trainer record
 * loaded singly by its row number. The save helpers compare records through the bytes they write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/datachara/GameDataTable.h"
#include "Game/datachara/Training.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/GameDataWriter.h"
#include "support/DataFolder.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

// One record class: its table of n rows written from readable rows, read
// back through its array, and whether row i holds what was written.
struct TableCase {
    std::string name;
    // Bytes one record takes in the table. The test derives the expected file size from it, and
    // the longest remainder that is still no record.
    DWORD recordSize;
    std::function<RecordTableWriter(size_t rows)> write;
    // Sets count after a failed read as well, so a test can see how many records were kept before
    // the damage.
    std::function<HRESULT(DWORD* count)> load;
    // Speaks of the most recent load, and is false when the array holds no record i.
    std::function<bool(size_t i)> rowMatches;
};

// Builds the case from two functions: row makes the readable row for an index, and same compares
// such a row with the record read. Array and Row are named by the caller, which lets plain lambdas
// convert to the std::function parameters.
template <class Array, class Row>
TableCase MakeCase(const std::string& name, std::function<Row(size_t i)> row,
                   std::function<bool(const Row&, const typename Array::Record&)> same)
{
    // Owned jointly by the load and rowMatches closures, so the array lives as long as the case
    // does and both work on the same records.
    auto array = std::make_shared<Array>();
    TableCase c;
    c.name = name;
    c.recordSize = array->GetRecordSize();
    c.write = [row](size_t rows) {
        std::vector<Row> list;
        for (size_t i = 0; i < rows; ++i)
            list.push_back(row(i));
        return TableOf(list);
    };
    // The array is replaced by an empty one before the read. Without that, rows left from an
    // earlier load could pass for rows of this one.
    c.load = [array](DWORD* count) {
        *array = Array();
        const HRESULT hr = array->LoadFromArchive("Table.bin", 0);
        *count = array->GetCount();
        return hr;
    };
    // The expected row is built again from i and not kept from write, so row has to give the same
    // result each time it is called with the same index.
    c.rowMatches = [array, row, same](size_t i) {
        const auto* const record = array->GetRecord(static_cast<DWORD>(i));
        return record && same(row(i), *record);
    };
    return c;
}

// Both arrays must have the same length N, or the call does not compile. Elements are widened to
// long long before the comparison, so a sign error shows: -1 and 0xFFFFFFFF would be equal as
// 32-bit unsigned values but differ here.
template <class T, class U, size_t N>
bool SameValues(const T (&a)[N], const U (&b)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (static_cast<long long>(a[i]) != static_cast<long long>(b[i]))
            return false;
    return true;
}

// Gives field k of row i a value of its own, as long as k stays below 100: row 3 with k = 12 gives
// 312. A value read from the wrong row or the wrong field therefore does not match.
int V(size_t i, int k)
{
    return static_cast<int>(i * 100) + k;
}

std::vector<TableCase> Cases()
{
    std::vector<TableCase> cases;
    cases.push_back(MakeCase<CArchitectlBinany, ArchitectRow>(
        "CArchitect",
        [](size_t i) {
            ArchitectRow r;
            for (int k = 0; k < 6; ++k)
                r.values[k] = static_cast<DWORD>(V(i, k));
            return r;
        },
        [](const ArchitectRow& r, const CArchitect& a) { return SameValues(r.values, a.values); }));
    cases.push_back(MakeCase<CBuildinglBinany, BuildingRow>(
        "CBuilding",
        [](size_t i) {
            // The k numbers do not overlap: 1 to 9 for the single values, then blocks from 10, 20,
            // 30 and 40 for the lists. Two fields read in swapped order would thus be noticed.
            // manaRateBonus is negative, -204 in row 2, to show that its sign is kept.
            BuildingRow r;
            r.number = static_cast<DWORD>(V(i, 1));
            r.name = "House" + std::to_string(i);
            r.firstValue = V(i, 2);
            r.secondValue = V(i, 3);
            r.manaRateBonus = -V(i, 4);
            for (int k = 0; k < 4; ++k) {
                r.bonusValues[k] = V(i, 10 + k);
                r.firstList[k] = V(i, 30 + k);
                r.secondList[k] = V(i, 40 + k);
            }
            r.moveCostReduction = V(i, 5);
            r.recoveryTimeReduction = V(i, 6);
            r.energyJumpValue = V(i, 7);
            for (int k = 0; k < 5; ++k)
                r.colourValues[k] = V(i, 20 + k);
            r.thirdValue = V(i, 8);
            r.fourthValue = V(i, 9);
            return r;
        },
        [](const BuildingRow& r, const CBuilding& b) {
            return r.number == b.number && r.name == b.name && r.firstValue == b.firstValue &&
                   r.secondValue == b.secondValue && r.manaRateBonus == b.manaRateBonus &&
                   SameValues(r.bonusValues, b.bonusValues) && r.moveCostReduction == b.moveCostReduction &&
                   r.recoveryTimeReduction == b.recoveryTimeReduction && r.energyJumpValue == b.energyJumpValue &&
                   SameValues(r.colourValues, b.colourValues) && r.thirdValue == b.thirdValue &&
                   r.fourthValue == b.fourthValue && SameValues(r.firstList, b.firstList) &&
                   SameValues(r.secondList, b.secondList);
        }));
    cases.push_back(MakeCase<CChargeManaArray, ChargeManaRow>(
        "CChargeMana",
        [](size_t i) {
            // With the five rows used, the values run from 0 to 24. They stay within 0 to 99, so
            // the clamping of charge bytes does not change them; it has its own test below.
            return ChargeManaRow{{static_cast<signed char>(i), static_cast<signed char>(10 + i),
                                  static_cast<signed char>(20 + i)}};
        },
        [](const ChargeManaRow& r, const CChargeMana& c) { return SameValues(r.charge, c.charge); }));
    cases.push_back(MakeCase<CFilterIndexArray, FilterIndexRow>(
        "CFilterIndex",
        [](size_t i) { return FilterIndexRow{static_cast<WORD>(V(i, 1)), static_cast<WORD>(0xF000 + i)}; },
        [](const FilterIndexRow& r, const CFilterIndex& f) { return r.first == f.first && r.second == f.second; }));
    cases.push_back(MakeCase<COrihalconNameBinany, OrihalconNameRow>(
        "COrihalconName",
        [](size_t i) {
            // Taking 50 off gives both signs: row 0 holds -50 to -43 and row 1 holds 50 to 57.
            OrihalconNameRow r{static_cast<DWORD>(i + 1), "Sword" + std::to_string(i), {}};
            for (int k = 0; k < 8; ++k)
                r.values[k] = V(i, k) - 50;
            return r;
        },
        [](const OrihalconNameRow& r, const COrihalconName& o) {
            return r.number == o.number && r.name == o.name && SameValues(r.values, o.values);
        }));
    cases.push_back(MakeCase<CPartyArray, PartyInfoRow>(
        "CPartyInfo",
        [](size_t i) {
            // The last value alternates between 0 and 1 over the rows, and the fourth is negative,
            // so a constant flag or a lost sign would be noticed.
            PartyInfoRow r{"K" + std::to_string(i), static_cast<DWORD>(V(i, 1)), static_cast<DWORD>(V(i, 2)), -V(i, 3),
                           {}, static_cast<DWORD>(i % 2)};
            for (int k = 0; k < 9; ++k)
                r.skillRows[k] = static_cast<DWORD>(V(i, 10 + k));
            return r;
        },
        [](const PartyInfoRow& r, const CPartyInfo& p) {
            return r.key == p.key && r.characterRow == p.characterRow && r.godBeastNumber == p.godBeastNumber &&
                   r.value9 == p.value9 && SameValues(r.skillRows, p.skillRows) && r.allRounder == p.allRounder;
        }));
    cases.push_back(MakeCase<CPermanentWillBinany, PermanentWillRow>(
        "CPermanentWill", [](size_t i) { return PermanentWillRow{static_cast<DWORD>(V(i, 7)), "Will" + std::to_string(i)}; },
        [](const PermanentWillRow& r, const CPermanentWill& w) { return r.number == w.number && r.name == w.name; }));
    // The plain array is used here and not CSkillPermanentWillList. That list replaces a damaged
    // entry with an empty one and succeeds, while the shared test expects the read to stop with
    // E_DAMAGED_DATA.
    cases.push_back(MakeCase<ILsBinaryLoaderArray<CSkillPermanentWill>, SkillPermanentWillRow>(
        "CSkillPermanentWill",
        [](size_t i) { return SkillPermanentWillRow{static_cast<DWORD>(V(i, 1)), static_cast<DWORD>(i + 1)}; },
        [](const SkillPermanentWillRow& r, const CSkillPermanentWill& w) {
            return r.value == w.value && r.skill == w.skill;
        }));
    cases.push_back(MakeCase<ILsBinaryLoaderArray<CGrowthInfo>, GrowthRow>(
        "CGrowthInfo",
        [](size_t i) {
            // The stats take k = 3 to 6, between maxHP at 2 and growthValue at 9, so a list read
            // one place too early or too late gives wrong numbers.
            GrowthRow r{static_cast<DWORD>(V(i, 1)), static_cast<DWORD>(V(i, 2)), {}, static_cast<DWORD>(V(i, 9))};
            for (int k = 0; k < 4; ++k)
                r.stats[k] = static_cast<DWORD>(V(i, 3 + k));
            return r;
        },
        [](const GrowthRow& r, const CGrowthInfo& g) {
            return r.value == g.value && r.maxHP == g.maxHP && SameValues(r.stats, g.stats) &&
                   r.growthValue == g.growthValue;
        }));
    return cases;
}

// Googletest builds a new fixture, and with it a new data member, for each test. The missing-table
// test relies on starting without an archive.
class GameDataTablesTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog(); }
    void TearDown() override { EndLog(); }

    // The content in both archives, for the classes of either.
    void WriteTable(const std::vector<BYTE>& content, const std::string& name = "Table.bin")
    {
        // A later call replaces what an earlier one wrote, which is how one test can go from a
        // sound table to a damaged one. Each archive then holds this one content and nothing else.
        for (const char* archive : {"Info000.zpak", "Info001.zpak"})
            BuildZpak({{name, content}}).Write(data.Host(archive));
    }

    DataFolder data;
};

// Runs the same four tables through each class: five sound records, the same with a remainder, the
// same with one bit changed, and a header alone. The order matters for rowMatches, which looks at
// whatever the latest load left in the array.
TEST_F(GameDataTablesTest, EveryClassReadsItsTableFieldByField)
{
    for (const TableCase& c : Cases()) {
        // Adds the class name to failure messages, which would otherwise point to the same lines
        // for every case.
        SCOPED_TRACE(c.name);
        const RecordTableWriter table = c.write(5);
        // The header takes 16 bytes and the records follow without gaps. A writer and a class that
        // disagree on the record size are stopped here, before the reads give less clear failures.
        ASSERT_EQ(table.Content().size(), 16 + 5 * c.recordSize);
        DWORD count = 0;

        WriteTable(table.Content());
        ASSERT_EQ(c.load(&count), S_OK);
        EXPECT_EQ(count, 5u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_TRUE(c.rowMatches(i)) << i;

        // A remainder shorter than a record is no record.
        std::vector<BYTE> longer = table.Content();
        // One byte less than a full record, so this is the longest remainder that must be ignored.
        // One more byte would make it a sixth record.
        longer.resize(longer.size() + c.recordSize - 1, 0x5A);
        WriteTable(longer);
        ASSERT_EQ(c.load(&count), S_OK);
        EXPECT_EQ(count, 5u);

        // Damage in record 3 ends the read there; the three before it stay.
        std::vector<BYTE> damaged = table.Content();
        // Changes a single bit inside the fourth record, counted from 0 as record 3. Records 0 to
        // 2 were already read by then, so the count is 3 and row 2 is the last that can be
        // compared.
        damaged[table.RecordStart(3) + 1] ^= 0x04;
        WriteTable(damaged);
        EXPECT_EQ(c.load(&count), E_DAMAGED_DATA);
        ASSERT_EQ(count, 3u);
        EXPECT_TRUE(c.rowMatches(2));

        // A header and no record.
        WriteTable(c.write(0).Content());
        // An empty table is an error and not a successful load of no records.
        EXPECT_EQ(c.load(&count), E_INVALIDARG);
    }
}

// Tells two failures apart: no archive at all gives E_FILE_NOT_FOUND, while an archive that lacks
// the named content gives E_DAMAGED_DATA. The first check must come before WriteTable creates the
// archives.
TEST_F(GameDataTablesTest, AMissingTableIsTheArchiveReadersAnswer)
{
    CArchitectlBinany table;
    EXPECT_EQ(table.LoadFromArchive("Table.bin", 0), E_FILE_NOT_FOUND);
    WriteTable(TableOf<ArchitectRow>({{}}).Content(), "Other.bin");
    EXPECT_EQ(table.LoadFromArchive("Table.bin", 0), E_DAMAGED_DATA);  // the archive has no such content
}

TEST_F(GameDataTablesTest, ChargeBytesAreSignedAndHeldWithin0To99)
{
    // The bytes lie on both sides of the limits: -16 and -128 become 0, 120 and 100 become 99, and
    // 99 stays. Read as unsigned, -16 would be 240 and end up as 99, so the expected 0 also proves
    // the sign.
    WriteTable(TableOf<ChargeManaRow>({{{-16, 120, 99}}, {{-128, 100, 0}}}).Content());
    CChargeManaArray table;
    ASSERT_EQ(table.LoadFromArchive("Table.bin", 0), S_OK);
    const CChargeMana& first = *table.GetRecord(0);
    const CChargeMana& second = *table.GetRecord(1);
    EXPECT_EQ(first.charge[0], 0);
    EXPECT_EQ(first.charge[1], 99);
    EXPECT_EQ(first.charge[2], 99);
    EXPECT_EQ(second.charge[0], 0);
    EXPECT_EQ(second.charge[1], 99);
}

// A damaged will grants nothing, and the list keeps its length.
TEST_F(GameDataTablesTest, ADamagedPermanentWillEntryIsReadAsEmpty)
{
    const RecordTableWriter table = TableOf<SkillPermanentWillRow>({{1, 4}, {2, 5}, {3, 6}});
    std::vector<BYTE> bytes = table.Content();
    // Changes one bit of the middle entry, {2, 5}. Both its fields then read as 0, while the entry
    // after it keeps index 2 and its skill 6; dropping the damaged one would shift those that
    // follow.
    bytes[table.RecordStart(1) + 4] ^= 0x01;
    WriteTable(bytes);
    // Has to exist before the load, since the message counted at the end is reported during it.
    ReportRecorder reports;
    CSkillPermanentWillList list;
    ASSERT_EQ(list.LoadFromArchive("Table.bin", 0), S_OK);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetRecord(1)->value, 0u);
    EXPECT_EQ(list.GetRecord(1)->skill, 0u);
    EXPECT_EQ(list.GetRecord(2)->skill, 6u);
    EXPECT_EQ(reports.Count("error : damaged permanent will 1"), 1u);
}

TEST_F(GameDataTablesTest, NumberedLoadersReadTheirFilesByNumber)
{
    std::vector<ZpakContent> tables;
    // The first value of each table is ten times its file number, so 40 in table 4 proves that the
    // number passed to the getter leads to the file of the same number.
    for (UINT n = 1; n <= 4; ++n)
        tables.push_back({n == 1 ? "Architect001.bin" : "Architect00" + std::to_string(n) + ".bin",
                          TableOf<ArchitectRow>({{{n * 10, 0, 0, 0, 0, 0}}}).Content()});
    // The order of the list matters further down. The four Architect tables take indexes 0 to 3
    // and the buildings 4 to 15, so erasing index 4 + 11 removes the twelfth building. The file
    // numbers have three digits, hence the shorter prefix from 10 on.
    for (UINT n = 1; n <= 12; ++n) {
        BuildingRow building;
        building.number = n;
        tables.push_back({(n < 10 ? "building_00" : "building_0") + std::to_string(n) + ".bin",
                          TableOf<BuildingRow>({building, building}).Content()});
    }
    tables.push_back({"PermanentWill.bin", TableOf<PermanentWillRow>({{1, "a"}, {2, "b"}}).Content()});
    BuildInfo000(tables).Write(data.Host("Info000.zpak"));

    ASSERT_EQ(LoadArchitectTables(), S_OK);
    ASSERT_EQ(LoadBuildingTables(), S_OK);
    ASSERT_EQ(LoadPermanentWillTable(), S_OK);
    EXPECT_EQ(GetArchitectTable(1).GetRecord(0)->values[0], 10u);
    EXPECT_EQ(GetArchitectTable(4).GetRecord(0)->values[0], 40u);
    EXPECT_EQ(GetBuildingTable(12).GetCount(), 2u);
    EXPECT_EQ(GetBuildingTable(12).GetRecord(1)->number, 12u);
    EXPECT_STREQ(GetPermanentWillTable().GetRecord(1)->name, "b");

    // Without "building_012.bin" the building tables fail.
    tables.erase(tables.begin() + 4 + 11);
    BuildInfo000(tables).Write(data.Host("Info000.zpak"));
    // One missing file out of twelve is enough to fail the whole call.
    EXPECT_EQ(LoadBuildingTables(), E_DAMAGED_DATA);
}

// Trainer rows are read one at a time by CTrainerInfoLoader, which is given the archive, the
// content name and the row number with each call.
class TrainerTest : public GameDataTablesTest {
protected:
    void WriteTrainers(const RecordTableWriter& table) { BuildZpak({{"Trainer.bin", table.Content()}}).Write(data.Host("Train.zpak")); }
    // Row n carries its own number, counted from 1, and the values n * 10 to n * 10 + 5, so row 3
    // holds 30 to 35. The loader compares the stored number with the one asked for.
    static std::vector<TrainerRow> Rows(DWORD count)
    {
        std::vector<TrainerRow> rows;
        for (DWORD n = 1; n <= count; ++n)
            rows.push_back({n, {n * 10, n * 10 + 1, n * 10 + 2, n * 10 + 3, n * 10 + 4, n * 10 + 5}});
        return rows;
    }
};

// Row numbers start at 1. Number 0 is refused as an argument, while 4 in a table of three is
// reported as damaged data.
TEST_F(TrainerTest, RowsOneToTheCountLoadAndNoOthers)
{
    WriteTrainers(TableOf(Rows(3), "TINF"));
    CTrainerInfoLoader loader;
    for (DWORD n = 1; n <= 3; ++n) {
        ASSERT_EQ(loader.LoadRecord("Train.zpak", "Trainer.bin", n), S_OK) << n;
        EXPECT_EQ(loader.rowNumber, n);
        EXPECT_EQ(loader.values[5], n * 10 + 5);
    }
    // The loader names no archive of its own; the caller has to pass one, and a null archive or
    // content name is refused.
    EXPECT_EQ(loader.GetArchiveName(), nullptr);
    EXPECT_EQ(loader.LoadRecord("Train.zpak", "Trainer.bin", 4), E_DAMAGED_DATA);
    EXPECT_EQ(loader.LoadRecord("Train.zpak", "Trainer.bin", 0), E_INVALIDARG);
    EXPECT_EQ(loader.LoadRecord(nullptr, "Trainer.bin", 1), E_INVALIDARG);
    EXPECT_EQ(loader.LoadRecord("Train.zpak", nullptr, 1), E_INVALIDARG);
}

TEST_F(TrainerTest, AWrongNumberTagOrRemainderIsRefused)
{
    std::vector<TrainerRow> rows = Rows(3);
    // The second row now claims number 7, so asking for row 2 finds a row that does not match. Row
    // 3 still loads, which shows that the fault of one row does not spoil the others.
    rows[1].rowNumber = 7;
    WriteTrainers(TableOf(rows, "TINF"));
    CTrainerInfoLoader loader;
    EXPECT_EQ(loader.LoadRecord("Train.zpak", "Trainer.bin", 2), E_DAMAGED_DATA);
    EXPECT_EQ(loader.LoadRecord("Train.zpak", "Trainer.bin", 3), S_OK);

    // The rows are sound here and the tag alone differs from the \"TINF\" the loader accepts.
    WriteTrainers(TableOf(Rows(3), "TBL0"));
    EXPECT_EQ(loader.LoadRecord("Train.zpak", "Trainer.bin", 1), E_DAMAGED_DATA);

    RecordTableWriter uneven = TableOf(Rows(2), "TINF");
    // Four extra bytes after the last row make even row 1 fail. This is stricter than the array
    // classes, which ignore a remainder.
    uneven.Dword(0);
    WriteTrainers(uneven);
    EXPECT_EQ(loader.LoadRecord("Train.zpak", "Trainer.bin", 1), E_FAIL);

    TempFolder folder;
    CRWFile file;
    ASSERT_EQ(file.Open(folder.Game("save.bin").c_str(), true, true, true), S_OK);
    EXPECT_EQ(loader.WriteSave(file), E_NOTIMPL);
    EXPECT_EQ(loader.ReadSave(file), E_NOTIMPL);
    EXPECT_EQ(loader.CopyFrom(loader), E_NOTIMPL);
}

// Bytes written by a record's save form.
std::vector<BYTE> SavedBytes(ILsBinaryLoader& record, const TempFolder& folder)
{
    CRWFile file;
    // EXPECT and not ASSERT, because the ASSERT macros of googletest return without a value and do
    // not compile in a function that returns one.
    EXPECT_EQ(file.Open(folder.Game("save.bin").c_str(), true, true, true), S_OK);
    EXPECT_EQ(record.WriteSave(file), S_OK);
    // Closed first, so that the bytes are complete on disk when the folder reads them.
    file.Close();
    return folder.ReadBytes("save.bin");
}

// Puts the given bytes in place of save.bin and reads the record from them. The result is returned
// unchecked, since callers also pass damaged bytes and expect a failure.
HRESULT ReadSaved(ILsBinaryLoader& record, const TempFolder& folder, const std::vector<BYTE>& bytes)
{
    folder.WriteBytes("save.bin", bytes);
    CRWFile file;
    EXPECT_EQ(file.Open(folder.Game("save.bin").c_str(), true, false, false), S_OK);
    return record.ReadSave(file);
}

// Compares records by their saved bytes, which needs no comparison operator: what is read or
// copied must save to the same bytes again. The bytes are kept in memory because the helpers reuse
// one save.bin. A changed bit in the last byte must be refused. The ASSERTs leave this helper
// alone, and the calling test goes on.
template <class Record>
void ExpectSaveRoundTrip(Record& written, const TempFolder& folder)
{
    const std::vector<BYTE> saved = SavedBytes(written, folder);
    Record read;
    ASSERT_EQ(ReadSaved(read, folder, saved), S_OK);
    EXPECT_EQ(SavedBytes(read, folder), saved);
    Record copy;
    ASSERT_EQ(copy.CopyFrom(read), S_OK);
    EXPECT_EQ(SavedBytes(copy, folder), saved);

    std::vector<BYTE> damaged = saved;
    damaged.back() ^= 0x01;
    EXPECT_EQ(ReadSaved(read, folder, damaged), E_DAMAGED_DATA);
}

TEST_F(GameDataTablesTest, TheFourSavedClassesRoundTripAndCopy)
{
    TempFolder folder;
    CArchitect architect;
    // The records get values other than their defaults. A field that is written but not read back
    // would otherwise keep its default and still save to the same bytes.
    architect.values[5] = 0xDEADBEEF;
    ExpectSaveRoundTrip(architect, folder);
    CBuilding building;
    building.number = 4;
    std::strcpy(building.name, "Tower");
    building.secondList[3] = -9;
    ExpectSaveRoundTrip(building, folder);
    CPermanentWill will;
    will.number = 12;
    std::strcpy(will.name, "Resolve");
    ExpectSaveRoundTrip(will, folder);
    CSkillPermanentWill skillWill;
    skillWill.skill = 3;
    ExpectSaveRoundTrip(skillWill, folder);

    // A record of another class is not copied.
    EXPECT_EQ(will.CopyFrom(architect), E_INVALIDARG);
}

TEST_F(GameDataTablesTest, TheOtherClassesHaveNoSaveFormAndGrowthRowsRaiseOnCopy)
{
    TempFolder folder;
    COrihalconName orihalcon;
    CFilterIndex filter;
    CChargeMana charge;
    CPartyInfo party;
    CGrowthInfo growth;
    CFilterIndexArray array;
    // The objects are handled through their common base, so one loop can ask six different
    // classes, one of them an array, for a save form.
    for (ILsBinaryLoader* record : std::initializer_list<ILsBinaryLoader*>{&orihalcon, &filter, &charge, &party, &growth, &array}) {
        CRWFile file;
        ASSERT_EQ(file.Open(folder.Game("save.bin").c_str(), true, true, true), S_OK);
        EXPECT_EQ(record->WriteSave(file), E_NOTIMPL);
        EXPECT_EQ(record->ReadSave(file), E_NOTIMPL);
    }
    // Copying gives E_NOTIMPL even for orihalcon from itself, so the refusal does not depend on a
    // mismatch of classes. CGrowthInfo is left out because its CopyFrom throws an HRESULT and
    // returns nothing, which the line after the loop checks.
    for (ILsBinaryLoader* record : std::initializer_list<ILsBinaryLoader*>{&orihalcon, &filter, &charge, &party})
        EXPECT_EQ(record->CopyFrom(orihalcon), E_NOTIMPL);
    EXPECT_THROW(growth.CopyFrom(growth), HRESULT);
}

}  // namespace
