// The battle messages: indexed record files of speech entries, read from a
// record position or picked at random from a group.
#include <algorithm>
#include <string>
#include <vector>

#include "Game/cdreader/BattleWordReader.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/BattleWordWriter.h"
#include "fuzz/FuzzTarget.h"
#include "support/DataFolder.h"

namespace {

using namespace BattleWordFormat;

// Records a message may start at; the rest are reached through redirects.
constexpr DWORD kStartRecords = 16;
constexpr DWORD kGroups = 4;

template <bool Resealed>
void RunBattleWords(const BYTE* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    if (Resealed) {
        CdDataImage image = CdDataLayoutOf(std::move(bytes), false);
        image.Reseal();
        bytes = std::move(image.bytes);
    }
    const DataFolder folder;
    folder.WriteFile("bw/bwfuzz.cd", std::string(bytes.begin(), bytes.end()));
    CCdReader1CRC file;
    CBattleWordReader words;
    words.LoadAt(&file, "bwfuzz.cd", 0);
    if (!file.IsLoaded())
        return;
    const DWORD records = std::min(file.RecordSize() / CdRecordFormat::kRecordSize, kStartRecords);
    for (DWORD record = 1; record <= records; ++record)
        words.LoadAt(&file, "bwfuzz.cd", record * CdRecordFormat::kRecordSize);
    // The pick is the same for every run of an input.
    CrtSrand(1);
    for (DWORD group = 0; group <= kGroups; ++group)
        words.LoadRandom(&file, "bwfuzz.cd", group);
}

std::vector<std::vector<BYTE>> BattleWordSeeds()
{
    BattleWordWriter writer(2);
    const WORD first = writer.Index(writer.Message({{1, {"一行目", "second"}}, {2, {"x", "", std::string(44, 'L')}}}));
    const DWORD target = writer.Record(kEntry, 0, writer.EntryData({3, {"", "y"}}));
    writer.Record(kEnd, 0, 0);
    const WORD hop = writer.Index(writer.Record(kRedirect, writer.Index(target), 0));
    writer.Record(kEnd, 0, 0);
    // An entry, one whose data follows it at the data cursor, and one reached through two redirects.
    const DWORD second = writer.Record(kEntry, 0, writer.EntryData({4, {"z"}}));
    writer.EntryData({5, {"w"}});
    writer.Record(kEntry, 0, kAtDataCursor);
    writer.Record(9, hop, 0);
    writer.Record(kEnd, 0, 0);
    writer.Group(0, {first, writer.Index(second)});
    writer.Group(1, {hop});
    BattleWordWriter single;
    single.Message({{5, {"only"}}});
    return {writer.Build().bytes, single.Build().bytes};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(BattleWords, RunBattleWords<false>, BattleWordSeeds);
HOSHIZUE_FUZZ_TARGET(BattleWordsResealed, RunBattleWords<true>, BattleWordSeeds);
