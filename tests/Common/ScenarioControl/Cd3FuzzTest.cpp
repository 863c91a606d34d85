/*
 * Feeds randomly damaged bytes to a script reader and a saved-frame reader, and checks that each
 * one either refuses them or yields something that can be used. Each round damages a copy of a
 * known good script image, loads it and walks what loaded; the same accessor then reads a damaged
 * copy of a saved frame body. Both copies start from the undamaged originals, so damage does not
 * pile up. One generator drives the choices, so adding or removing a draw shifts the rounds after
 * it.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Common/ScenarioControl/CdReader3.h"
#include "Common/ScenarioControl/ParamAccess3.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"
#include "fixtures/Cd3Writer.h"
#include "Platform/Kernel/Kernel.h"
#include "support/OpenDescriptors.h"
#include "support/ScenarioTaskTest.h"
#include "support/TempFolder.h"

// Damaged compiled scripts and "SnrO" bodies from a fixed seed: every call
// ends with a code, and what loads is walked whole under the sanitizers.

namespace {

using A = Cd3Argument;

// Puts an entry in each of the three tables and uses nine argument forms, so that damage can land
// on any of them. Each command and each argument takes one record: 5 + 5 + 3 = 13.
Cd3Script SeedScript()
{
    Cd3Script script;
    script.Label("a").Command(7, {A::Int(1), A::Str("text"), A::NextStr("more"), A::Var(0x8001)});
    script.Label("あいう").Function("f").Command(12, {A::Param(0), A::CopyParam(0), A::Stored(3), A::Data(2)});
    script.ReturnPoint("r").Label("zz").Command(9, {A::Record(1), A::Var(3)}, 2);
    return script;
}

void Mutate(std::mt19937& random, std::vector<BYTE>& bytes)
{
    static constexpr DWORD kValues[] = {0, 1, 2, 7, 8, 9, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    const size_t changes = 1 + random() % 3;
    // A change can cut the array to nothing, and the next position would then be a remainder by
    // zero; the empty test ends the loop first.
    for (size_t i = 0; i < changes && !bytes.empty(); ++i) {
        const size_t at = random() % bytes.size();
        switch (random() % 4) {
        case 0:
            bytes[at] ^= static_cast<BYTE>(1u << (random() % 8));
            break;
        case 1:
            bytes[at] = static_cast<BYTE>(random());
            break;
        case 2:
            for (size_t b = 0; b < 4 && at + b < bytes.size(); ++b)
                bytes[at + b] = static_cast<BYTE>(kValues[random() % std::size(kValues)] >> (8 * b));
            break;
        default:
            // Either cuts at a position below the size, so at least one byte goes, or appends 0 to
            // 15 copies of one byte.
            bytes.resize(random() % 2 ? at : bytes.size() + random() % 16, static_cast<BYTE>(random()));
            break;
        }
    }
}

// Everything a loaded file offers: the label searches, every record as a
// command with its stored count of arguments, every string read.
void Walk(const CCdReader3Factor& file, CParamAccess3& access)
{
    for (const CdLabelTable table : {CD_LABELS, CD_FUNCTIONS, CD_RETURN_POINTS})
        for (DWORD i = 0; i < file.EntryCount(table); ++i) {
            const BYTE* const entry = file.Entries(table)[i];
            const std::string name(reinterpret_cast<const char*>(LabelEntryName(entry)), LabelEntryNameLength(entry));
            FindLabelIndex(file.Entries(table), file.EntryCount(table), name.c_str());
            access.Seek(LabelEntryOffset(entry));
        }
    access.Reader().Bind(&file);
    // Argument records are read as commands too, so the count can be an arbitrary word; the
    // remainder keeps each request at 63 arguments or fewer.
    for (DWORD at = 0; at < file.CodeSize(); at += Cd3Format::kRecordSize) {
        access.Seek(at);
        SParamStackFactor stack;
        if (SUCCEEDED(access.ParamSetup(&stack, access.Reader().Current().ArgumentCount() % 64))) {
            LONG value = 0;
            const char* text = nullptr;
            for (DWORD i = 0; i < stack.Count(); ++i) {
                access.GetInt(i, &stack, &value);
                access.GetString(i, &stack, &text);
            }
        }
    }
}

TEST(Cd3FuzzTest, DamagedFilesAndSavedFramesEndWithACode)
{
    InitLog();  // reports go nowhere: no log file is open
    TempFolder folder;
    std::mt19937 random(0x5EED);
    LONG globals[20] = {};
    LONG locals[150] = {};
    const Cd3Image seed = SeedScript().Build();

    CCdReader3Factor good;
    ASSERT_EQ(ReadCd3Image(folder, seed, &good), S_OK);
    CParamAccess3 source;
    source.Init(globals, 20, 0x8000, locals, 150);
    source.Reader().Bind(&good);
    ASSERT_EQ(source.PushFrame(), S_OK);
    folder.WriteBytes("frames.bin", {});
    {
        CRWFile out;
        ASSERT_EQ(out.Open(folder.Game("frames.bin").c_str(), true, true, true), S_OK);
        ASSERT_EQ(source.SaveState(out.GetHandle()), S_OK);
    }
    const std::vector<BYTE> frames = folder.ReadBytes("frames.bin");

    size_t loaded = 0;
    const size_t descriptors = OpenDescriptorCount();
    for (int round = 0; round < 3000; ++round) {
        Cd3Image image = seed;
        Mutate(random, image.bytes);
        // Stale checksums would stop damage before the deeper checks, so about half the rounds
        // reseal. Only same-size damage qualifies, because the image's block positions no longer
        // fit bytes that were cut or extended.
        if (random() % 2 && image.bytes.size() == seed.bytes.size())
            image.Reseal();
        CCdReader3Factor file;
        CParamAccess3 access;
        access.Init(globals, 20, 0x8000, locals, 150);
        const HRESULT hr = ReadCd3Image(folder, image, &file);
        EXPECT_EQ(SUCCEEDED(hr), file.IsLoaded());
        if (SUCCEEDED(hr)) {
            ++loaded;
            ASSERT_EQ(access.PushFrame(), E_FAIL);  // not bound yet
            Walk(file, access);
        }

        std::vector<BYTE> body = frames;
        Mutate(random, body);
        folder.WriteBytes("damaged.bin", body);
        CRWFile in;
        ASSERT_EQ(in.Open(folder.Game("damaged.bin").c_str(), true, false, false), S_OK);
        const HRESULT read = access.ReadSavedata(in.GetHandle());
        // The accessor holds no frames before the read, so a refused body must leave it with none.
        EXPECT_TRUE(SUCCEEDED(read) || access.FrameCount() == 0);
        if (SUCCEEDED(read) && access.FrameCount() > 0) {
            LONG value = 0;
            for (DWORD i = 0; i < access.NewestFrame()->Count(); ++i)
                access.GetInt(i, access.NewestFrame(), &value);
        }
    }
    // Guards against a run that proves nothing: if nearly all images were refused, the walk would
    // hardly be exercised.
    EXPECT_GT(loaded, 20u);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

}  // namespace
