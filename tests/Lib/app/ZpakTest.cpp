/*
 * Builds small archives with known contents, in one file or split into volumes, writes them to a
 * temporary folder and checks what the reader makes of them. Contents of good archives are opened
 * by number and by name in the opposite letter case, and the handle's position, the info and the
 * bytes are compared with what the writer recorded. A damage case first opens the archive
 * unharmed, then alters it, writes it again and expects one exact error number. The fixture's
 * OpenFails does the opening there and also checks that no descriptor is left open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "Lib/app/Report.h"
#include "Lib/app/Zpak.h"
#include "Lib/app/ZpakFormat.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelFaults.h"
#include "Platform/Text/Text.h"
#include "fixtures/LogReader.h"
#include "fixtures/ZpakWriter.h"
#include "support/OpenDescriptors.h"
#include "support/TempFolder.h"

namespace {

std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// Letters swapped to the other case; bytes of double-byte characters stay as they are.
std::string OtherCase(const std::string& name)
{
    std::string swapped = name;
    for (size_t i = 0; i < swapped.size(); ++i) {
        char& c = swapped[i];
        // The extra step passes over the trail byte. In "アイ" (83 41 83 43) the 41 and 43 look like
        // the letters A and C, and swapping them would ask for a different name.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)))
            ++i;
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return swapped;
}

// Moves by zero bytes from the current position to learn it. If the call fails, the -1 remains and
// turns into the largest unsigned value, which matches no offset.
ULONGLONG HandlePosition(HANDLE handle)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    position.QuadPart = -1;
    SetFilePointerEx(handle, zero, &position, FILE_CURRENT);
    return static_cast<ULONGLONG>(position.QuadPart);
}

// Asks for one byte more than expected, so that a file longer than it should be gives a longer
// result and fails the comparison. A failed read gives an empty vector.
std::vector<BYTE> ReadBytes(HANDLE handle, DWORD count)
{
    std::vector<BYTE> bytes(count + 1);
    DWORD read = 0;
    ReadFile(handle, bytes.data(), count + 1, &read, nullptr);
    bytes.resize(read);
    return bytes;
}

// Names chosen to catch a name index ordered other than the search compares:
// '_' lies between the upper and lower case letters, "表" has the trail byte
// 0x5C and "アイ" trail bytes that are letters.
std::vector<ZpakContent> SampleContents()
{
    std::vector<ZpakContent> contents = {
        {"Title.png", Bytes("title picture"), 0, 0, {}},
        {"bgm\\Opening.ogg", Bytes("opening music, a little longer"), 0, 0, {}},
        {"_first", Bytes("underscore"), 0, 0, {}},
        {"alpha", Bytes("a"), 0, 0, {}},
        {"ALPHA2", Bytes("A2"), 0, 0, {}},
        {"empty.bin", {}, 0, 0, {}},
        {"表示.dat", Bytes("double-byte name"), 0, 0, {}},
        {"アイ.dat", Bytes("katakana"), 0, 0, {}},
        {"zz", Bytes("last"), 0, 0, {}},
    };
    contents[1].attributes = 0x12345678;
    // The eight fields all differ, so one stored or read in the wrong place shows up when the
    // structure is compared.
    contents[1].time = SYSTEMTIME{2004, 12, 5, 24, 23, 59, 58, 999};
    // Volumes go 1, 2, 3 and round again: content 4 lies in volume 4 % 3 + 1 = 2.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i].volume = static_cast<WORD>(i % 3 + 1);
    return contents;
}

class ZpakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
    }
    void TearDown() override
    {
        // Drops a fault that a test set but did not use up, which could otherwise hit an open in a
        // later test.
        KernelClearFaults();
        EndLog();
    }

    // Writes through the host's path but returns the game's path for the same file, which is the
    // form the reader takes.
    std::string Write(const ZpakArchive& archive, const std::string& name = "data.zpak")
    {
        archive.Write(folder.Host(name));
        return folder.Game(name);
    }
    LogContents Log() const { return ReadLogFile(folder.Host("test.log")); }

    // Opens by name (or by number when name is null) and checks that a failure
    // hands back no handle and leaves no descriptor open.
    int OpenFails(const std::string& path, const char* name, DWORD number = 0)
    {
        const size_t descriptors = OpenDescriptorCount();
        // Starts as null and not as INVALID_HANDLE_VALUE, so that a failing call has to set the
        // invalid value itself to pass.
        HANDLE handle = nullptr;
        const int xr = name ? ZpakOpenByName(&handle, path.c_str(), name, nullptr, nullptr)
                            : ZpakOpenByNumber(&handle, path.c_str(), number, nullptr, nullptr);
        // Cases that expect ZPAK_OK come through here too, so the handle is closed before the
        // descriptors are counted.
        if (xr == ZPAK_OK)
            CloseHandle(handle);
        else
            EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        return xr;
    }

    void ExpectOpens(const std::string& path, const ZpakArchive& archive, const std::vector<ZpakContent>& contents,
                     size_t n, bool byName)
    {
        SCOPED_TRACE(contents[n].name);
        HANDLE handle = INVALID_HANDLE_VALUE;
        DWORD count = 0;
        ZpakContentInfo info{};
        const int xr = byName ? ZpakOpenByName(&handle, path.c_str(), OtherCase(contents[n].name).c_str(), &count,
                                               &info)
                              : ZpakOpenByNumber(&handle, path.c_str(), static_cast<DWORD>(n), &count, &info);
        ASSERT_EQ(xr, ZPAK_OK);
        EXPECT_EQ(count, contents.size());
        EXPECT_EQ(info.number, n);
        EXPECT_STREQ(info.name, contents[n].name.c_str());
        EXPECT_EQ(info.size, contents[n].bytes.size());
        EXPECT_EQ(info.attributes, contents[n].attributes);
        EXPECT_EQ(std::memcmp(&info.time, &contents[n].time, sizeof info.time), 0);
        EXPECT_EQ(info.offset, archive.places[n].data);
        EXPECT_EQ(HandlePosition(handle), info.offset);
        const bool split = !archive.volumes.empty();
        // In a split archive the offset counts from the start of the volume that holds the
        // content, not of the main file.
        const std::vector<BYTE>& file =
            split ? archive.volumes.at(contents[n].volume).bytes : archive.main.bytes;
        // The handle is not limited to the content: reading runs on to the end of the file, so a
        // caller needs the size from the info to know where to stop.
        const std::vector<BYTE> rest(file.begin() + static_cast<std::ptrdiff_t>(info.offset), file.end());
        const std::vector<BYTE> read = ReadBytes(handle, static_cast<DWORD>(rest.size()));
        EXPECT_EQ(read, rest);
        EXPECT_TRUE(std::equal(contents[n].bytes.begin(), contents[n].bytes.end(), read.begin()));
        CloseHandle(handle);
    }

    TempFolder folder;
};

TEST_F(ZpakTest, FindsContentsByNameIgnoringCaseAndByNumber)
{
    const std::vector<ZpakContent> contents = SampleContents();
    const ZpakArchive single = BuildZpak(contents);
    const ZpakArchive split = BuildSplitZpak(contents, "vol", "dat", 3);
    // Three digits, padded with zeros, between the base name and the extension.
    EXPECT_EQ(split.VolumeFileName(2), "vol002.dat");
    const std::string singlePath = Write(single, "single.zpak");
    const std::string splitPath = Write(split, "split.arc");
    const size_t descriptors = OpenDescriptorCount();

    for (const auto& [path, archive] : {std::pair{singlePath, &single}, std::pair{splitPath, &split}}) {
        SCOPED_TRACE(path);
        for (size_t n = 0; n < contents.size(); ++n) {
            ExpectOpens(path, *archive, contents, n, true);
            ExpectOpens(path, *archive, contents, n, false);
            EXPECT_EQ(ZpakContains(path.c_str(), OtherCase(contents[n].name).c_str()), ZPAK_OK);
        }
        // With nine contents the last number is 8, so 9 is the first one refused.
        EXPECT_EQ(OpenFails(path, nullptr, static_cast<DWORD>(contents.size())), ZPAK_E_NUMBER);
        EXPECT_EQ(OpenFails(path, "missing"), ZPAK_E_NOT_FOUND);
        // Trail bytes are not letters: "アイ" with its trail bytes in lower case is another name.
        EXPECT_EQ(OpenFails(path, "\x83\x61\x83\x63.dat"), ZPAK_E_NOT_FOUND);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(ZpakTest, SingleContentAndNameLengthLimit)
{
    const std::string longest(260, 'n');
    const std::string path = Write(BuildZpak({{longest, Bytes("x"), 0, 0, {}}}));
    HANDLE handle = INVALID_HANDLE_VALUE;
    ZpakContentInfo info{};
    ASSERT_EQ(ZpakOpenByName(&handle, path.c_str(), longest.c_str(), nullptr, &info), ZPAK_OK);
    CloseHandle(handle);
    EXPECT_EQ(std::string(info.name), longest);

    // At 261 bytes the name is refused even when the content is asked for by number, so the limit
    // holds for what the archive stores and not just for the name searched.
    const std::string tooLong = Write(BuildZpak({{longest + "n", Bytes("x"), 0, 0, {}}}), "long.zpak");
    EXPECT_EQ(OpenFails(tooLong, nullptr, 0), ZPAK_E_MALFORMED);
}

TEST_F(ZpakTest, ContainsReportsOnlyRealFailures)
{
    const std::string path = Write(BuildZpak(SampleContents()));
    EXPECT_EQ(ZpakContains(path.c_str(), "MISSING"), ZPAK_E_NOT_FOUND);
    EXPECT_EQ(ZpakContains(path.c_str(), "ZZ"), ZPAK_OK);
    EXPECT_TRUE(Log().records.empty());

    EXPECT_EQ(ZpakContains(folder.Game("none.zpak").c_str(), "zz"), ZPAK_E_FILE_NOT_FOUND);
    const LogContents log = Log();
    ASSERT_FALSE(log.records.empty());
    // 0x80070002 is the Win32 error 2, file not found, in HRESULT form.
    EXPECT_EQ(log.records[0].text, "error : hr=0x80070002, file=\"" + folder.Game("none.zpak") + "\"");

    // The same missing name that ZpakContains passes over in silence is reported when it is to be
    // opened.
    EXPECT_EQ(OpenFails(path, "missing"), ZPAK_E_NOT_FOUND);
    EXPECT_GT(Log().records.size(), log.records.size());
}

TEST_F(ZpakTest, MissingArgumentsAndOpenFailures)
{
    const std::string path = Write(BuildZpak(SampleContents()));
    HANDLE handle = INVALID_HANDLE_VALUE;
    EXPECT_EQ(ZpakOpenByName(nullptr, path.c_str(), "zz", nullptr, nullptr), ZPAK_E_ARGUMENT);
    EXPECT_EQ(ZpakOpenByName(&handle, path.c_str(), nullptr, nullptr, nullptr), ZPAK_E_ARGUMENT);
    EXPECT_EQ(ZpakOpenByNumber(nullptr, path.c_str(), 0, nullptr, nullptr), ZPAK_E_ARGUMENT);
    EXPECT_EQ(ZpakContains(nullptr, "zz"), ZPAK_E_ARGUMENT);
    EXPECT_EQ(ZpakContains(path.c_str(), nullptr), ZPAK_E_ARGUMENT);

    EXPECT_EQ(OpenFails(folder.Game("none.zpak"), "zz"), ZPAK_E_FILE_NOT_FOUND);
    // Here the folder itself is missing, which has its own number, apart from that of a missing
    // file.
    EXPECT_EQ(OpenFails(folder.Game("no") + "\\such.zpak", "zz"), ZPAK_E_PATH_NOT_FOUND);
    const struct {
        DWORD error;
        int xr;
    } faults[] = {
        {ERROR_ACCESS_DENIED, ZPAK_E_ACCESS_DENIED},
        {ERROR_SHARING_VIOLATION, ZPAK_E_SHARING},
        {ERROR_TOO_MANY_OPEN_FILES, ZPAK_E_OPEN},
    };
    for (const auto& fault : faults) {
        // The file is present and sound, so the number returned can come just from the error set
        // for this open. The last row shows an error without a number of its own ending as
        // ZPAK_E_OPEN.
        KernelFailNextOpen(path.c_str(), fault.error);
        EXPECT_EQ(OpenFails(path, "zz"), fault.xr) << fault.error;
    }
}

// Flips the first CRC byte of the block that starts at `start`.
void FlipCrc(ZpakImage& image, size_t start)
{
    for (const ZpakBlockSpan& block : image.blocks) {
        if (block.start == start) {
            // Changes the stored CRC and leaves the data alone, so that no other check has a
            // reason to fail.
            image.bytes[block.Crc()] ^= 0x01;
            return;
        }
    }
    // Without this, a wrong offset would leave the archive whole and the case would fail for a
    // reason hard to see.
    ADD_FAILURE() << "no block at " << start;
}

// One way to harm an archive and the number it must lead to. The text in what also becomes the
// test's name, so it has to be unique and made of letters and digits. With byName false the
// content is reached through the number index instead of the name index.
struct Damage {
    const char* what;
    bool split;
    bool byName;  // else by number
    std::function<void(ZpakArchive&)> apply;
    int xr;
};

// GoogleTest calls this to print a parameter; without it, it would show the raw bytes of the
// structure.
void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.what;
}

class ZpakDamageTest : public ZpakTest, public ::testing::WithParamInterface<Damage> {};

constexpr size_t kTarget = 4;  // the content every case opens
// The 32-bit mode lies 2 bytes into the block, so the 32-bit count behind it lies at 2 + 4 = 6.
constexpr size_t kCountField = ZpakFormat::kModeBlockOffset + 6;
constexpr size_t kModeField = ZpakFormat::kModeBlockOffset + 2;
// What lies here depends on the kind of archive. In a single file it is a 64-bit table offset; in
// a split one it is the 16-bit length of the base name, with the 16-bit number of digits 4 bytes
// further on.
constexpr size_t kNamingField = ZpakFormat::kNamingBlockOffset + 4;

ZpakImage& TargetVolume(ZpakArchive& archive)
{
    // Content 4 lies in volume 2, so damage to the other volumes would not be met by the open
    // under test.
    return archive.volumes.at(SampleContents()[kTarget].volume);
}

TEST_P(ZpakDamageTest, DamagedArchiveFailsWithItsNumber)
{
    const Damage& damage = GetParam();
    const std::vector<ZpakContent> contents = SampleContents();
    ZpakArchive archive = damage.split ? BuildSplitZpak(contents, "vol", "dat", 3) : BuildZpak(contents);
    const std::string path = Write(archive, "good.zpak");
    // Opens the archive before it is harmed, so that a later refusal is the work of the damage.
    ASSERT_EQ(OpenFails(path, damage.byName ? contents[kTarget].name.c_str() : nullptr, kTarget), ZPAK_OK);

    damage.apply(archive);
    const std::string damaged = Write(archive, "damaged.zpak");
    EXPECT_EQ(OpenFails(damaged, damage.byName ? contents[kTarget].name.c_str() : nullptr, kTarget), damage.xr);
}

// Changes a field and seals the block again, so that the value itself is judged.
std::function<void(ZpakArchive&)> Sealed(std::function<void(ZpakArchive&)> change)
{
    // Copies the change into the returned function, which is kept in the parameter list and runs
    // long after this call has ended.
    return [change](ZpakArchive& archive) {
        change(archive);
        // Seals the main file and the volumes alike, so a change needs no word on which image it
        // touched.
        archive.main.Reseal();
        for (auto& [volume, image] : archive.volumes)
            image.Reseal();
    };
}

const ZpakContentPlace& Place(const ZpakArchive& archive)
{
    return archive.places[kTarget];
}

// A changed magic or tag needs no Sealed: it is judged before the CRC, so it gives ZPAK_E_KIND or
// ZPAK_E_MALFORMED and not ZPAK_E_CRC. Other changed values need it to get past the CRC. Some
// cases stand on the allowed side of a limit. Ten digits are accepted, and the open then fails
// because no volume has such a long number in its name. A mode of 0xABCD0000 still opens, since
// its upper half is not judged and its lower half is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZpakDamageTest,
    ::testing::Values(
        Damage{"WrongMagic", false, true, [](ZpakArchive& a) { a.main.bytes[1] = 'Q'; }, ZPAK_E_KIND},
        Damage{"Version1", false, true, Sealed([](ZpakArchive& a) { a.main.Put32(4, 1); }), ZPAK_E_VERSION},
        Damage{"Version3", false, true, Sealed([](ZpakArchive& a) { a.main.Put32(4, 3); }), ZPAK_E_VERSION},
        Damage{"HeaderCrc", false, true, [](ZpakArchive& a) { FlipCrc(a.main, 0); }, ZPAK_E_CRC},
        Damage{"ModeCrc", false, true, [](ZpakArchive& a) { FlipCrc(a.main, ZpakFormat::kModeBlockOffset); },
               ZPAK_E_CRC},
        Damage{"NamingCrc", false, true, [](ZpakArchive& a) { FlipCrc(a.main, ZpakFormat::kNamingBlockOffset); },
               ZPAK_E_CRC},
        Damage{"SplitNamingCrc", true, true,
               [](ZpakArchive& a) { FlipCrc(a.main, ZpakFormat::kNamingBlockOffset); }, ZPAK_E_CRC},
        Damage{"SplitNamesCrc", true, true,
               [](ZpakArchive& a) { FlipCrc(a.main, a.main.Block(ZpakBlock::NamingNames).start); }, ZPAK_E_CRC},
        Damage{"NameRowCrc", false, true, [](ZpakArchive& a) { FlipCrc(a.main, Place(a).nameRow); }, ZPAK_E_CRC},
        Damage{"NumberRowCrc", false, false, [](ZpakArchive& a) { FlipCrc(a.main, Place(a).numberRow); },
               ZPAK_E_CRC},
        Damage{"EntryHeadCrc", false, true, [](ZpakArchive& a) { FlipCrc(a.main, Place(a).nameRecord); },
               ZPAK_E_CRC},
        Damage{"EntryNameCrc", false, false,
               [](ZpakArchive& a) { FlipCrc(a.main, Place(a).nameRecord + ZpakFormat::kEntryHeadSize + 2); },
               ZPAK_E_CRC},
        Damage{"AddressRowCrc", false, true, [](ZpakArchive& a) { FlipCrc(a.main, Place(a).addressRow); },
               ZPAK_E_CRC},
        Damage{"DataCrc", false, true, [](ZpakArchive& a) { FlipCrc(a.main, Place(a).dataBlock); }, ZPAK_E_CRC},
        Damage{"VolumeHeaderCrc", true, false, [](ZpakArchive& a) { FlipCrc(TargetVolume(a), 0); }, ZPAK_E_CRC},
        Damage{"VolumeModeCrc", true, false,
               [](ZpakArchive& a) { FlipCrc(TargetVolume(a), ZpakFormat::kModeBlockOffset); }, ZPAK_E_CRC},
        Damage{"VolumeDataCrc", true, false, [](ZpakArchive& a) { FlipCrc(TargetVolume(a), Place(a).dataBlock); },
               ZPAK_E_CRC},
        Damage{"CountZero", false, true, Sealed([](ZpakArchive& a) { a.main.Put32(kCountField, 0); }),
               ZPAK_E_MALFORMED},
        Damage{"UnknownMode", false, true, Sealed([](ZpakArchive& a) { a.main.Put32(kModeField, 3); }),
               ZPAK_E_MALFORMED},
        Damage{"ModeHighBitsCarried", false, true,
               Sealed([](ZpakArchive& a) { a.main.Put32(kModeField, 0xABCD0000); }), ZPAK_OK},
        Damage{"VolumeAsArchive", false, true,
               [](ZpakArchive& a) { a.main = BuildSplitZpak(SampleContents(), "v", "d", 1).volumes.at(1); },
               ZPAK_E_KIND},
        Damage{"ArchiveAsVolume", true, false,
               [](ZpakArchive& a) { TargetVolume(a) = BuildZpak(SampleContents()).main; }, ZPAK_E_KIND},
        Damage{"VolumeVersion", true, false, Sealed([](ZpakArchive& a) { TargetVolume(a).Put32(4, 1); }),
               ZPAK_E_VERSION},
        Damage{"VolumeUnknownMode", true, false,
               Sealed([](ZpakArchive& a) { TargetVolume(a).Put32(kModeField, 4); }), ZPAK_E_MALFORMED},
        Damage{"NegativeTableOffset", false, true,
               Sealed([](ZpakArchive& a) { a.main.Put64(kNamingField, 0x8000000000000000ull); }),
               ZPAK_E_MALFORMED},
        Damage{"NegativeDataOffset", false, true,
               Sealed([](ZpakArchive& a) { a.main.Put64(Place(a).addressRow + 2, ~0ull); }), ZPAK_E_MALFORMED},
        Damage{"VolumeOffsetOverflow", true, true,
               Sealed([](ZpakArchive& a) { a.main.Put64(Place(a).addressRow + 2, 0x7FFFFFFFFFFFFFF0ull); }),
               ZPAK_E_MALFORMED},
        Damage{"AddressRowOutOfTable", false, false,
               Sealed([](ZpakArchive& a) { a.main.Put16(Place(a).nameRecord + 4, 9); }), ZPAK_E_MALFORMED},
        Damage{"WrongMarker", false, true, Sealed([](ZpakArchive& a) { a.main.Put16(Place(a).addressRow, 0x1002); }),
               ZPAK_E_MALFORMED},
        Damage{"WrongNamingTag", false, true, [](ZpakArchive& a) { a.main.bytes[ZpakFormat::kNamingBlockOffset] = 'X'; },
               ZPAK_E_MALFORMED},
        Damage{"WrongNameIndexTag", false, true, [](ZpakArchive& a) { a.main.bytes[a.nameIndex] = 'X'; },
               ZPAK_E_MALFORMED},
        Damage{"WrongNumberIndexTag", false, false, [](ZpakArchive& a) { a.main.bytes[a.numberIndex] = 'X'; },
               ZPAK_E_MALFORMED},
        Damage{"WrongAddressTableTag", true, true, [](ZpakArchive& a) { a.main.bytes[a.addressTable] = 'X'; },
               ZPAK_E_MALFORMED},
        Damage{"WrongDataTag", false, true, [](ZpakArchive& a) { a.main.bytes[Place(a).dataBlock] = 'X'; },
               ZPAK_E_MALFORMED},
        Damage{"Truncated", false, true, [](ZpakArchive& a) { a.main.bytes.resize(a.nameIndex + 10); },
               ZPAK_E_TRUNCATED},
        Damage{"TruncatedInTheContent", false, true,
               [](ZpakArchive& a) { a.main.bytes.resize(Place(a).dataBlock + ZpakFormat::kContentOffsetInBlock + 1); },
               ZPAK_E_TRUNCATED},
        Damage{"VolumeTruncatedInTheContent", true, false,
               [](ZpakArchive& a) {
                   // Content 4 is the two bytes "A2", so the cut keeps the start of its block
                   // whole and takes one byte of the content away.
                   TargetVolume(a).bytes.resize(Place(a).dataBlock + ZpakFormat::kContentOffsetInBlock + 1);
               },
               ZPAK_E_TRUNCATED},
        // Within the limit, the size is then judged against the bytes the file holds.
        Damage{"SizeAtLimit", false, true,
               Sealed([](ZpakArchive& a) { a.main.Put32(Place(a).dataBlock + 24, 0x7FFFFFFF); }), ZPAK_E_TRUNCATED},
        Damage{"SizeOverLimit", false, true,
               Sealed([](ZpakArchive& a) { a.main.Put32(Place(a).dataBlock + 24, 0x80000000); }), ZPAK_E_MALFORMED},
        Damage{"SizeFarOverLimit", true, true,
               Sealed([](ZpakArchive& a) { TargetVolume(a).Put32(Place(a).dataBlock + 24, 0x80000001); }),
               ZPAK_E_MALFORMED},
        Damage{"DigitsAtLimit", true, true, Sealed([](ZpakArchive& a) { a.main.Put16(kNamingField + 4, 10); }),
               ZPAK_E_FILE_NOT_FOUND},
        Damage{"DigitsOverLimit", true, true, Sealed([](ZpakArchive& a) { a.main.Put16(kNamingField + 4, 11); }),
               ZPAK_E_MALFORMED},
        Damage{"BaseNameOverLimit", true, true, Sealed([](ZpakArchive& a) { a.main.Put16(kNamingField, 261); }),
               ZPAK_E_MALFORMED}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

TEST_F(ZpakTest, VolumeNamesStayInTheArchiveFolder)
{
    const std::vector<ZpakContent> contents = SampleContents();
    // The second byte of "表" is 0x5C, the same as a backslash, and must not be taken for a folder
    // separator. The empty extension also drops the dot, which leaves the base name and ten
    // digits.
    const ZpakArchive archive = BuildSplitZpak(contents, "表", "", 10);
    const std::string path = Write(archive, "sub.arc");
    EXPECT_TRUE(std::filesystem::exists(folder.Host(Cp932ToUtf8("表0000000001"))));
    ExpectOpens(path, archive, contents, 0, true);

    const struct {
        const char* base;
        const char* extension;
    } unsafe[] = {{"..", "dat"}, {"a\\b", "dat"}, {"a/b", "dat"}, {"c:", "dat"},
                  {"vol", "d\\t"}, {"vol", "..x"}, {"vol", "a:b"}};
    for (const auto& names : unsafe) {
        SCOPED_TRACE(names.base + std::string(" ") + names.extension);
        // No volume is written: the name is refused before anything is opened.
        ZpakArchive bad = BuildSplitZpak(contents, names.base, names.extension, 3);
        // If such a name got past the check, the open would look for a file that is not there and
        // end with a not-found number instead of ZPAK_E_MALFORMED.
        bad.volumes.clear();
        const std::string unsafePath = Write(bad, "bad.arc");
        EXPECT_EQ(OpenFails(unsafePath, "zz"), ZPAK_E_MALFORMED);
    }

    // Folder, base name, ten digits, dot and extension: 260 characters fit, 261 do not.
    const std::string fitsPath = folder.Game("fits.arc");
    // The 14 are ten digits, the dot and "ext". With a folder part of 20 characters, its separator
    // included, the base gets 260 - 20 - 14 = 226, and 20 + 226 + 14 is 260 again.
    const size_t baseLength = 260 - (fitsPath.find_last_of("\\/") + 1) - 14;
    const ZpakArchive fits = BuildSplitZpak(contents, std::string(baseLength, 'b'), "ext", 10);
    EXPECT_EQ(OpenFails(Write(fits, "fits.arc"), "zz"), ZPAK_OK);
    // One more character in the base name makes the whole path 261; the archive's own path is not
    // what grows.
    const ZpakArchive tooLong = BuildSplitZpak(contents, std::string(baseLength + 1, 'b'), "ext", 10);
    EXPECT_EQ(OpenFails(Write(tooLong, "long.arc"), "zz"), ZPAK_E_MALFORMED);
}

}  // namespace
