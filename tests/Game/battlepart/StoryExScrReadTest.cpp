/*
 * Builds control files and the effects they name, loads them with LoadEsoCtrlFile and steps the
 * player's timeline to see what they do. A control file is a list of typed records; loading turns
 * them into effect entries and control records, which AdvanceTimeline then carries out frame by
 * frame. Effects are kept in Info010 and control files in Info020. The first step handles frame 0,
 * so after n steps the last frame handled is n - 1, and the frame numbers in the tests depend on
 * this.
 */
#include "Game/battlepart/StoryExScrRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fixtures/EsoCtrlWriter.h"
#include "support/EsoPlayerTest.h"

namespace {

using namespace EsoCommands;

class EsoControlFileTest : public EsoPlayerTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the lines below already use what it provides.
        EsoPlayerTest::SetUp();
        std::filesystem::create_directories(data.Host("Info020"));
        // Three frames at 30 per second; object 0 made in the first.
        StoreEffect("a.eso", {EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), Visibility(0, 0, 0, true)},
                                             0.1f)});
        StoreEffect("b.eso", {EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), Visibility(0, 0, 0, true)},
                                             0.1f)});
    }
    void StoreEffect(const std::string& name, const std::vector<EsoSourceComposition>& compositions) const
    {
        EsoSourceFile file;
        file.compositions = compositions;
        data.WriteFile("Info010/" + name, std::string());
        data.WriteBytes("Info010/" + name, BuildEso(file));
    }
    int Load(const std::vector<EsoCtrlSourceRecord>& records)
    {
        data.WriteBytes("Info020/c.cd", BuildEsoCtrl(records).bytes);
        // The file lies directly in Info020, so the folder in the given name has to be ignored for
        // the load to succeed.
        return LoadEsoCtrlFile("dir\\c.cd", player.get());
    }
    // One type 4 record of the two effects, starting at frames 0 and `second`.
    static EsoCtrlSourceRecord TwoEffects(DWORD second = 0)
    {
        // The payload starts with the number of items. The first effect has position 10, 20, 30,
        // is mirrored and replaces "A" by "B"; the second has zeros there and searches for "C".
        EsoCtrlPayload items;
        items.Word(2);
        AppendEsoCtrlEffect(items, "a.eso", "main", 0, 10, 20, 30, 1, "A", "B");
        AppendEsoCtrlEffect(items, "b.eso", "main", second, 0, 0, 0, 0, "C", "");
        return EsoCtrlRecord(4, items);
    }
    static EsoCtrlSourceRecord Items(WORD type, DWORD count, std::vector<DWORD> words)
    {
        // The count is written as given and not derived from the words, so a test can announce
        // more than it supplies.
        EsoCtrlPayload payload;
        payload.Word(count);
        for (const DWORD word : words)
            payload.Word(word);
        return EsoCtrlRecord(type, payload);
    }
    void StepFrames(int count) const
    {
        for (int i = 0; i < count; ++i)
            player->AdvanceTimeline();
    }
    DWORD OverlayColour(int overlay) const
    {
        const BYTE* const c = player->GetOverlay(overlay).GetColour();
        // The overlay keeps its bytes as red, green, blue, alpha, while the macro wants alpha
        // first.
        return D3DCOLOR_ARGB(c[3], c[0], c[1], c[2]);
    }
};

TEST_F(EsoControlFileTest, EffectItemsBecomeEntriesInOrder)
{
    // Only files from the archive keep their words (a loose file is read into a cleared record).
    std::filesystem::remove(data.Host("Info010/a.eso"));
    std::filesystem::remove(data.Host("Info010/b.eso"));
    EsoSourceFile effect;
    effect.compositions = {EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), Name(2, 0, 0, 0, "pictA")})};
    BuildZpak({{"a.eso", BuildEso(effect)}, {"b.eso", BuildEso(effect)}}).main.Write(data.Host("Info010.zpak"));
    // The two header records become control records as well, so those of the effects are found at
    // index 2 and 3. A header of type 2 sets control value 1 and one of type 3 sets value 2.
    ASSERT_EQ(Load({EsoCtrlHeader(2, 7), EsoCtrlHeader(3, 9), TwoEffects(4)}), 0);
    EXPECT_EQ(player->GetControlValue(1), 7);
    EXPECT_EQ(player->GetControlValue(2), 9);
    const std::vector<EsoFileData>& entries = player->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].name, "a.eso");
    EXPECT_STREQ(entries[1].name, "b.eso");
    EXPECT_STREQ(entries[0].searchWords, "A");
    EXPECT_STREQ(entries[0].replacementWords, "B");
    EXPECT_STREQ(entries[1].searchWords, "C");
    EXPECT_STREQ(entries[1].replacementWords, "");
    const auto pictureName = [&](size_t e) {
        // Index 1 is the Name command, the second one in the composition.
        return std::string(reinterpret_cast<const char*>(entries[e].Selected()->commands[1].parameters));
    };
    // Both effects contain "pictA". The first entry replaces "A" by "B", the second finds no "C"
    // and stays as it is, so the words of one entry do not reach the other.
    EXPECT_EQ(pictureName(0), "pictB");
    EXPECT_EQ(pictureName(1), "pictA");
    EXPECT_EQ(entries[0].position[0], 10.0f);
    EXPECT_EQ(entries[0].position[2], 30.0f);
    EXPECT_EQ(entries[0].scale[1], 1.0f);
    EXPECT_EQ(entries[0].mirror, 1u);
    EXPECT_EQ(entries[1].startFrame, 4u);
    EXPECT_EQ(entries[1].sectionLength, 4u);
    const std::vector<EsoControlRecord>& records = player->ControlRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].entry, 0);
    EXPECT_EQ(records[3].entry, 1);
    EXPECT_EQ(records[3].start, 4);
    EXPECT_EQ(records[3].length, 4);
}

TEST_F(EsoControlFileTest, FailuresGiveTheirCodes)
{
    EXPECT_EQ(LoadEsoCtrlFile("absent.cd", player.get()), -2);

    CdDataImage damaged = BuildEsoCtrl({TwoEffects()});
    // One flipped bit in the data block, without resealing the image, makes the whole file count
    // as damaged. This gives -1, while an absent file gives -2.
    damaged.bytes[damaged.Block(CdDataBlock::Data).start] ^= 1;
    data.WriteBytes("Info020/c.cd", damaged.bytes);
    EXPECT_EQ(LoadEsoCtrlFile("c.cd", player.get()), -1);

    // A name that does not fit its field, and an item cut short.
    EsoCtrlPayload longName;
    AppendEsoCtrlEffect(longName.Word(1), std::string(256, 'x'), "main", 0, 0, 0, 0, 0);
    EXPECT_EQ(Load({EsoCtrlRecord(4, longName)}), -1);
    // An item of type 8 has seven words and only three are here, so the reader has to stop at the
    // end of the payload.
    EXPECT_EQ(Load({Items(8, 1, {0, 0, 255})}), -1);
}

TEST_F(EsoControlFileTest, MissingEffectAsksAndKeepsTheEntriesLoaded)
{
    EsoCtrlPayload items;
    AppendEsoCtrlEffect(items.Word(2), "a.eso", "main", 0, 0, 0, 0, 0);
    AppendEsoCtrlEffect(items, "gone.eso", "main", 0, 0, 0, 0, 0);
    EXPECT_EQ(Load({EsoCtrlRecord(4, items)}), -1);
    EXPECT_EQ(reports.Count("有効な .ESO が存在しません。\n\nESO: \"gone.eso\"\nComp: \"main\""), 1u);
    // The failed entry stays in the list without a selected composition. Code that goes through
    // the entries after a failed load must expect Selected() to be null.
    ASSERT_EQ(player->Entries().size(), 2u);
    EXPECT_NE(player->Entries()[0].Selected(), nullptr);
    EXPECT_EQ(player->Entries()[1].Selected(), nullptr);
}

TEST_F(EsoControlFileTest, EffectNameLeavingItsFolderCountsAsAFileThatDoesNotOpen)
{
    // The file really exists one folder up, so the open error can only come from the name that
    // leaves Info010.
    StoreEffect("../out.eso", {EsoComposition("main", {})});
    EsoCtrlPayload items;
    AppendEsoCtrlEffect(items.Word(1), "..\\out.eso", "main", 0, 0, 0, 0, 0);
    EXPECT_EQ(Load({EsoCtrlRecord(4, items)}), -1);
    EXPECT_EQ(reports.Count("ErrorCode: -1(ESO_READERR_OPEN)"), 1u);
}

TEST_F(EsoControlFileTest, EmptyNameEndsTheItemsOfItsRecord)
{
    EsoCtrlPayload items;
    AppendEsoCtrlEffect(items.Word(3), "a.eso", "main", 0, 0, 0, 0, 0);
    // The count says three, but the empty name in second place ends the record without an error.
    // The marker record behind it is still read, which makes two control records: one effect and
    // one marker.
    items.Text("");
    ASSERT_EQ(Load({EsoCtrlRecord(4, items), Items(14, 1, {50})}), 0);
    EXPECT_EQ(player->Entries().size(), 1u);
    EXPECT_EQ(player->ControlRecords().size(), 2u);
}

TEST_F(EsoControlFileTest, OverlayFadesFromItsColourAtTheStart)
{
    // Length 0 at frame 2; then from there over 10 frames from frame 4.
    ASSERT_EQ(Load({TwoEffects(), Items(8, 2, {2, 1, 100, 50, 300, 255, 0, 4, 1, 0, 250, 0, 55, 10})}), 0);
    StepFrames(2);
    // Frames 0 and 1 have run, so the item at frame 2 has not acted yet and the overlay is still
    // opaque white.
    EXPECT_EQ(OverlayColour(1), 0xFFFFFFFFu);
    StepFrames(1);
    EXPECT_EQ(OverlayColour(1), D3DCOLOR_ARGB(255, 100, 50, 255));
    StepFrames(7);  // frame 9: half way, each channel truncated
    // Five of ten frames: red goes from 100 to 50, green from 50 to 150, alpha from 255 to 155,
    // and blue from 255 to 127.5, cut to 127. An unlimited 300 would have given 150.
    EXPECT_EQ(OverlayColour(1), D3DCOLOR_ARGB(155, 50, 150, 127));
    // The fade start stays fixed while the fade runs. Each frame is computed from it and not from
    // the previous colour, so rounding does not add up.
    const BYTE* const from = player->GetOverlayFadeStart(1);
    EXPECT_EQ(D3DCOLOR_ARGB(from[3], from[0], from[1], from[2]), D3DCOLOR_ARGB(255, 100, 50, 255));
    // The last step is frame 18, past the end at 14, and the target colour must hold. Overlay 0
    // was never addressed and is still white.
    StepFrames(9);
    EXPECT_EQ(OverlayColour(1), D3DCOLOR_ARGB(55, 0, 250, 0));
    EXPECT_EQ(OverlayColour(0), 0xFFFFFFFFu);
}

TEST_F(EsoControlFileTest, ShakeOfLengthTenLastsElevenFrames)
{
    // The words are frame 3, horizontal offset 5, depth offset 7, interval 2 and length 10. Each
    // range is twice its offset, and four steps are needed to reach frame 3.
    ASSERT_EQ(Load({TwoEffects(), Items(9, 1, {3, 5, 7, 2, 10})}), 0);
    StepFrames(4);
    const EsoCameraShake& shake = g_EsoCamera.shake;
    EXPECT_EQ(shake.interval, 2);
    EXPECT_EQ(shake.horizontalOffset, 5);
    EXPECT_EQ(shake.horizontalRange, 10);
    EXPECT_EQ(shake.depthOffset, 7);
    EXPECT_EQ(shake.depthRange, 14);
    EXPECT_EQ(shake.duration, 11);
}

TEST_F(EsoControlFileTest, MarkerEndsItsSectionOneFrameEarly)
{
    ASSERT_EQ(Load({TwoEffects(), Items(14, 2, {100, 200})}), 0);
    // These steps handle frames 0 to 98. The marker at 100 acts on frame 99, so the new section is
    // already current when frame 100 begins.
    StepFrames(99);
    EXPECT_EQ(player->GetSection(), 0);
    StepFrames(1);  // frame 99
    EXPECT_EQ(player->GetSection(), 1);
    StepFrames(100);
    EXPECT_EQ(player->GetSection(), 2);

    const struct {
        int marker;
        DWORD frame;
    } jumps[] = {{0, 0}, {1, 100}, {2, 200}, {5, 200}};
    for (const auto& j : jumps) {
        player->JumpToMarker(j.marker);
        EXPECT_EQ(player->GetFrame(), j.frame) << j.marker;
        EXPECT_EQ(player->GetSection(), j.marker);
    }
}

TEST_F(EsoControlFileTest, EntriesOfTheCurrentSectionStepFromTheirStart)
{
    // Entry 0 in section 0, entry 1 from frame 3 in section 1 (its marker at frame 2).
    EsoCtrlPayload first;
    AppendEsoCtrlEffect(first.Word(1), "a.eso", "main", 0, 0, 0, 0, 0);
    EsoCtrlPayload second;
    AppendEsoCtrlEffect(second.Word(1), "b.eso", "main", 3, 0, 0, 0, 0);
    // The order of the records decides the section: an effect listed after a marker belongs to the
    // section which that marker opens.
    ASSERT_EQ(Load({EsoCtrlRecord(4, first), Items(14, 1, {2}), EsoCtrlRecord(4, second)}), 0);
    player->AdvanceTimeline();
    const int a = player->GetMappedObject(0, 0, 0);
    ASSERT_GE(a, 0);
    EXPECT_TRUE(g_EsoShared.objects[a].IsVisible());
    // A negative number means that the entry has not made its object yet.
    EXPECT_LT(player->GetMappedObject(1, 0, 0), 0);
    StepFrames(2);  // frame 2: the marker ran at frame 1, the first entry has stopped
    EXPECT_TRUE(player->GetEntryFlags(0).stop);
    EXPECT_TRUE(player->GetEntryFlags(0).hidden);
    EXPECT_FALSE(g_EsoShared.objects[a].IsVisible());
    EXPECT_LT(player->GetMappedObject(1, 0, 0), 0);
    player->AdvanceTimeline();  // frame 3
    EXPECT_GE(player->GetMappedObject(1, 0, 0), 0);
    EXPECT_FALSE(player->IsAllDone());
    StepFrames(4);
    EXPECT_TRUE(player->IsAllDone());
}

TEST_F(EsoControlFileTest, HoldAndKeepShownKeepEndedEntries)
{
    // The item of type 10 names entry 0 and the one of type 11 names entry 1. Both compositions
    // are three frames long, so after five steps they have ended, and the objects must still be
    // visible.
    ASSERT_EQ(Load({TwoEffects(), Items(10, 1, {0}), Items(11, 1, {1})}), 0);
    StepFrames(5);
    EXPECT_TRUE(player->GetEntryFlags(0).finished);
    EXPECT_TRUE(player->GetEntryFlags(1).stop);
    EXPECT_FALSE(player->GetEntryFlags(1).hidden);
    for (int entry : {0, 1}) {
        const int object = player->GetMappedObject(entry, 0, 0);
        ASSERT_GE(object, 0);
        EXPECT_TRUE(g_EsoShared.objects[object].IsVisible()) << entry;
    }
}

TEST_F(EsoControlFileTest, TotalTimeHalvesEachEntrysMarkers)
{
    ASSERT_EQ(Load({TwoEffects()}), 0);
    // Odd counts show where the division happens. Variant 1 uses markerCountA: 3 / 2 + 5 / 2 is 1
    // + 2 = 3, while halving the sum would give 4. Variant 2 uses markerCountB: 9 / 2 + 1 / 2 is 4
    // + 0 = 4, not 5.
    player->Entries()[0].markerCountA = 3;
    player->Entries()[1].markerCountA = 5;
    player->Entries()[0].markerCountB = 9;
    player->Entries()[1].markerCountB = 1;
    player->SetVariant(1);
    EXPECT_EQ(GetEsoCtrlTotalTime(player.get()), 3);
    player->SetVariant(2);
    EXPECT_EQ(GetEsoCtrlTotalTime(player.get()), 4);
}

TEST_F(EsoControlFileTest, DamagedFilesEndWithACode)
{
    EsoCtrlPayload sounds;
    sounds.Word(1).Word(0).Text("se").Word(3);
    EsoCtrlPayload texts;
    texts.Word(1).Text("x").Text("y").Text("z");
    // Mixes several record types, with texts and counts among them, so that the random changes
    // reach different parts of the reader.
    const CdDataImage seed = BuildEsoCtrl({EsoCtrlHeader(2, 1), TwoEffects(2), EsoCtrlRecord(5, sounds),
                                           Items(8, 1, {0, 0, 1, 2, 3, 4, 5}), Items(9, 1, {0, 1, 2, 0, 3}),
                                           Items(12, 1, {1, 2}), Items(14, 1, {4}), EsoCtrlRecord(15, texts)});
    // The fixed seed makes each run use the same changes, so a failing round can be repeated by
    // its number.
    std::mt19937 random(0x62);
    for (int round = 0; round < 300; ++round) {
        CdDataImage image = seed;
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
            image.bytes[random() % image.bytes.size()] = static_cast<BYTE>(random());
        // About half of the images are resealed after the change. The others stop at the integrity
        // check, while these get through to the checks on counts, lengths and texts.
        if (random() % 2)
            image.Reseal();
        data.WriteBytes("Info020/c.cd", image.bytes);
        const int result = LoadEsoCtrlFile("c.cd", player.get());
        // The file is there in each round, so -2 is not a valid answer. Success is possible,
        // because a changed byte may be harmless or get its old value.
        EXPECT_TRUE(result == 0 || result == -1) << round;
        // What was accepted must also play, since a bad number may do harm only when its frame is
        // handled.
        if (result == 0)
            StepFrames(6);
    }
}

}  // namespace
