/*
 * Checks how the sound manager saves its objects to an image, wraps that image in an "AdvM" block
 * and loads it back, with and without a filter. GlobalSoundManager holds live objects, while a
 * separately made CSndManager can hold a stored image, and TransferState moves the state between
 * the two. Many tests patch bytes at fixed offsets and then remake the CRC, so that the check
 * behind the CRC is the one that answers. Refused data must leave the live objects as they were.
 */
#include "Common/SoundControl/SoundManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "fixtures/CrcBytes.h"
#include "support/SoundSceneTest.h"

namespace {

using namespace AdvSound;

// Serves as an open function for the bank registry, where the tests need one that is not null. It
// leaves the player and the description untouched.
HRESULT OpenNothing(DWORD, COV*, char*)
{
    return S_OK;
}

class SoundManagerTest : public SoundSceneTest {
protected:
    // Writes the manager's "AdvM" block into a file of the folder and answers its bytes.
    std::vector<BYTE> BlockOf(CSndManager& manager)
    {
        CRWFile file;
        EXPECT_EQ(file.Open(data.Game("block.bin").c_str(), true, true, true), S_OK);
        EXPECT_EQ(manager.WriteAdvmBlock(&file), S_OK);
        // The file is closed before its bytes are read back through the folder.
        file.Close();
        return data.ReadBytes("block.bin");
    }
    HRESULT ReadBlock(const std::vector<BYTE>& bytes, CSndManager& manager, RestoreFilter filter = nullptr,
                      void* user = nullptr)
    {
        data.WriteBytes("block.bin", bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(data.Game("block.bin").c_str(), true, false, false), S_OK);
        return manager.ReadAdvmBlock(&file, filter, user);
    }
    // A looping BGM object with a label, stopped (its file is never opened).
    CSndObject* Object(int number, const char* label = "track")
    {
        CSndObject* const object = GlobalSoundManager.CreateObject(MakeSoundId(SOUND_KIND_BGM, number), label);
        object->SetLoop(true);
        object->SetFileId(MakeSoundId(SOUND_KIND_BGM, number));
        // The volume depends on the number, 102 for BGM 2, so a test can tell a restored object
        // from one that was changed. The manager keeps the object, and DeleteAllObjects ends the
        // pointer's use.
        object->SetVolume(100 + number);
        return object;
    }
    std::vector<BYTE> Image()
    {
        std::vector<BYTE> image;
        EXPECT_EQ(GlobalSoundManager.SaveImage(&image), S_OK);
        return image;
    }
};

TEST_F(SoundManagerTest, TheImageOfAnEmptyManagerIsItsTwoHeaders)
{
    // Each header is a four-letter tag, four zero bytes and a CRC with its high byte first, 10
    // bytes in all. The second CRC starts at the second header, not at the start of the image.
    std::vector<BYTE> expected = {'A', 'd', 'P', 'r', 0, 0, 0, 0};
    AppendCrcHighFirst(expected, 0);
    const size_t objects = expected.size();
    expected.insert(expected.end(), {'A', 'd', 'v', 'O', 0, 0, 0, 0});
    AppendCrcHighFirst(expected, objects);
    EXPECT_EQ(Image(), expected);
    CSndManager stored;
    ASSERT_EQ(stored.ClearSavedState(), S_OK);
    EXPECT_EQ(stored.StoredImage(), expected);
}

TEST_F(SoundManagerTest, RecordsKeepTheFirst32BytesOfALabelAndTheFadesStateExactly)
{
    const std::string label(40, 'L');
    CSndObject* const object = Object(2, label.c_str());
    ASSERT_EQ(FadeSoundTo(&GlobalSoundManager, object, 700, 200, false), S_OK);
    const std::vector<BYTE> image = Image();
    // The object counts 66 bytes for its record and 37 for the fade attached to it.
    EXPECT_EQ(object->GetStateSize(), 66u + 37u);
    // Headers, the record, then exactly the fade's 7 + 14 + 16 bytes.
    ASSERT_EQ(image.size(), 20u + 66u + 37u);
    // Two headers of 10 bytes come first, and the label fills bytes 28 to 59 of the record,
    // without room for a terminator when it is 32 long.
    EXPECT_EQ(std::string(image.begin() + 10 + 10 + 28, image.begin() + 10 + 10 + 60), std::string(32, 'L'));

    GlobalSoundManager.DeleteAllObjects();
    ASSERT_EQ(GlobalSoundManager.LoadImage(image, nullptr, nullptr), S_OK);
    CSndObject* const loaded = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 2));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetLabel(), std::string(32, 'L'));
    EXPECT_EQ(loaded->GetVolume(), 102);
    const auto* const fade = dynamic_cast<const CSndModule_FX_Fade*>(loaded->FindModule(SOUND_FADE_KEY));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->begin, 102);
    EXPECT_EQ(fade->end, 200);
    EXPECT_EQ(fade->time, 700u);
    EXPECT_TRUE(loaded->Task()->IsPaused());
    // The label was already cut when it was first saved, so saving the loaded object gives the
    // same bytes again.
    EXPECT_EQ(Image(), image);
}

TEST_F(SoundManagerTest, AnObjectWhoseFadeStopsItIsNotSaved)
{
    CSndObject* const object = Object(1);
    // The last argument makes the fade stop the sound at its end. Such an object is left out, and
    // the image has the size of an empty one.
    ASSERT_EQ(FadeSoundTo(&GlobalSoundManager, object, 500, 0, true), S_OK);
    EXPECT_FALSE(object->IsSaveable());
    EXPECT_EQ(Image().size(), SOUND_EMPTY_IMAGE_SIZE);
}

TEST_F(SoundManagerTest, RegistriesRefuseBadKindsFunctionsNamesAndRepeats)
{
    CSndManager manager;
    // Kinds end at 255, and a name of 16 characters is already too long. The refused attempts
    // leave kind 7 free, so the registration without a name succeeds and gets the name "Bank7".
    EXPECT_FALSE(manager.RegisterBank(256, nullptr, OpenNothing));
    EXPECT_FALSE(manager.RegisterBank(7, nullptr, nullptr));
    EXPECT_FALSE(manager.RegisterBank(7, "sixteen-chars-16", OpenNothing));
    EXPECT_TRUE(manager.RegisterBank(7, nullptr, OpenNothing));
    EXPECT_FALSE(manager.RegisterBank(7, "again", OpenNothing));
    EXPECT_STREQ(manager.GetBankName(7), "Bank7");
    EXPECT_STREQ(manager.GetTypeName(7), "not registered");
    EXPECT_FALSE(manager.RegisterModuleCreator(5, nullptr));
    EXPECT_FALSE(manager.IsKindSilenced(7));
    EXPECT_EQ(manager.GetKindVolume(7, 0), 0);
    EXPECT_EQ(manager.OpenByBank(0x09000000, nullptr, false, nullptr), E_INVALIDARG);
    COV player;
    char description[SOUND_DESCRIPTION_SIZE];
    EXPECT_EQ(manager.OpenByBank(0x09000000, &player, false, description), E_NOT_FOUND);
    // The description is filled in even though no bank was found for the id.
    EXPECT_STREQ(description, "???");
}

TEST_F(SoundManagerTest, TheBlockCrcCoversItsTag)
{
    Object(1);
    std::vector<BYTE> block = BlockOf(GlobalSoundManager);
    ASSERT_EQ(std::string(block.begin(), block.begin() + 4), "AdvM");
    GlobalSoundManager.DeleteAllObjects();
    ASSERT_EQ(ReadBlock(block, GlobalSoundManager), S_OK);
    EXPECT_NE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1)), nullptr);

    // The same block with its body CRC made over the image alone.
    PutCrcHighFirst(block, 10, block.size() - 2);
    EXPECT_EQ(ReadBlock(block, GlobalSoundManager), E_DAMAGED_DATA);
    EXPECT_NE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1)), nullptr);
}

TEST_F(SoundManagerTest, DamagedBlocksAreRefusedAndLeaveTheLiveObjects)
{
    Object(1);
    Object(2);
    const std::vector<BYTE> image = Image();
    // A block around an image, sealed so that only the image's own checks can refuse it.
    const auto seal = [](std::vector<BYTE> body) {
        std::vector<BYTE> block = {'A', 'd', 'v', 'M', 0, 0, 0, 0};
        const DWORD length = static_cast<DWORD>(body.size());
        std::memcpy(block.data() + 4, &length, 4);
        AppendCrcHighFirst(block, 0);
        block.insert(block.end(), body.begin(), body.end());
        // The sum starts with the tag and runs on over the body, because Crc16 continues from the
        // value it is given.
        WORD crc = 0;
        Crc16("AdvM", 4, &crc);
        Crc16(body.data(), body.size(), &crc);
        block.push_back(static_cast<BYTE>(crc >> 8));
        block.push_back(static_cast<BYTE>(crc));
        return block;
    };
    std::vector<BYTE> duplicate = image;
    // The first record starts at 20 and the second at 86. Copying the four id bytes at offset 4
    // makes both records BGM 1, and the CRC over the record's first 64 bytes is remade to match.
    const size_t second = 20 + 66;
    std::memcpy(duplicate.data() + second + 4, duplicate.data() + 20 + 4, 4);
    PutCrcHighFirst(duplicate, second, second + 64);
    std::vector<BYTE> letter = image;
    // Only 40 of the first record's 66 bytes remain behind the headers.
    std::vector<BYTE> shortRecord(image.begin(), image.begin() + 20 + 40);
    std::vector<BYTE> tag = seal(image);
    tag[0] = 'X';
    std::vector<BYTE> header = seal(image);
    // Byte 5 belongs to the length, which the header's CRC covers.
    header[5] ^= 1;

    CSndObject* const withFade = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 2));
    ASSERT_EQ(FadeSoundTo(&GlobalSoundManager, withFade, 500, 10, false), S_OK);
    letter = Image();
    // Two headers and two records put the fade's data at 152. Its 7-byte head holds the letter at
    // offset 4, byte 156, followed by the CRC. With 101 stored and the CRC remade, only the limit
    // of 100 can refuse it.
    const size_t kind = 20 + 66 + 66 + 4;
    letter[kind] = 101;
    PutCrcHighFirst(letter, kind - 4, kind + 1);

    const struct {
        const char* name;
        std::vector<BYTE> block;
        HRESULT hr;
    } cases[] = {
        {"tag", tag, E_DAMAGED_DATA},
        {"header crc", header, E_DAMAGED_DATA},
        {"duplicate ids", seal(duplicate), E_INVALID_DATA},
        {"short record", seal(shortRecord), E_INVALID_DATA},
        {"letter above 100", seal(letter), E_DAMAGED_DATA},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadBlock(c.block, GlobalSoundManager), c.hr) << c.name;
        EXPECT_EQ(GlobalSoundManager.ObjectCount(), 2u) << c.name;
        // The pointer itself is compared, so an object that was deleted and made again would not
        // pass as left alone.
        EXPECT_EQ(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 2)), withFade) << c.name;
    }
}

// Keeps BGM 1 live, takes the stored BGM 2, drops BGM 3 and every live object offered alone.
CSndObject* TestFilter(CSndManager*, int section, CSndObject* live, CSndObject* stored, void* user)
{
    // The user pointer must lead to an int, which counts the calls. Either object may be null when
    // the other side has no twin, so the id is taken from the one that is there.
    ++*static_cast<int*>(user);
    if (section != 1)
        return nullptr;
    const DWORD id = (live ? live : stored)->GetId();
    if (id == MakeSoundId(SOUND_KIND_BGM, 1))
        return live;
    if (id == MakeSoundId(SOUND_KIND_BGM, 2))
        return stored;
    return nullptr;
}

TEST_F(SoundManagerTest, AFilteredLoadKeepsReplacesOrDropsAndPausesUntilResumed)
{
    Object(1);
    Object(2);
    Object(3);
    const std::vector<BYTE> image = Image();
    GlobalSoundManager.DeleteAllObjects();
    CSndObject* const live1 = Object(1);
    // The live twin of BGM 2 sounds otherwise than the stored one that replaces it.
    Object(2)->SetVolume(7);
    Object(4);
    int calls = 0;
    ASSERT_EQ(GlobalSoundManager.LoadImage(image, TestFilter, &calls), S_OK);
    // BGM 1 and 2 are offered as pairs, 3 only as stored and 4 only as live, which makes one call
    // for each id.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1)), live1);
    CSndObject* const restored = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 2));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetVolume(), 102);
    EXPECT_EQ(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 3)), nullptr);
    EXPECT_EQ(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 4)), nullptr);
    // A load pauses the kept live object too, not only the restored one, until ResumeAll.
    EXPECT_TRUE(live1->Task()->IsPaused());
    EXPECT_TRUE(restored->Task()->IsPaused());
    EXPECT_EQ(GlobalSoundManager.ResumeAll(), S_OK);
    EXPECT_FALSE(live1->Task()->IsPaused());
    EXPECT_FALSE(restored->Task()->IsPaused());
}

TEST_F(SoundManagerTest, TransfersGoBetweenALiveAndAStoredManagerOnly)
{
    Object(1);
    CSndManager stored;
    // This manager holds a stored image and no live objects. TransferState is called on the
    // destination and takes the source as its argument.
    ASSERT_EQ(stored.Initialize(nullptr, false), S_OK);
    EXPECT_EQ(stored.TransferState(&stored, nullptr, nullptr), E_INVALIDARG);
    // A filter is refused in this direction; the same transfer without one succeeds.
    EXPECT_EQ(stored.TransferState(&GlobalSoundManager, TestFilter, nullptr), E_FAIL);
    ASSERT_EQ(stored.TransferState(&GlobalSoundManager, nullptr, nullptr), S_OK);
    EXPECT_EQ(stored.StoredImage(), Image());
    // Clearing a saved state is for a stored manager, so the live one refuses it.
    EXPECT_EQ(GlobalSoundManager.ClearSavedState(), E_OBJECT_MISSING);
    GlobalSoundManager.DeleteAllObjects();
    ASSERT_EQ(GlobalSoundManager.TransferState(&stored, nullptr, nullptr), S_OK);
    EXPECT_NE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1)), nullptr);
    EXPECT_EQ(BlockOf(stored), BlockOf(GlobalSoundManager));
}

TEST_F(SoundManagerTest, MutatedBlocksEndWithACodeAndLeakNothing)
{
    Object(1, "first");
    CSndObject* const second = Object(2, "second");
    ASSERT_EQ(FadeSoundTo(&GlobalSoundManager, second, 800, 30, false), S_OK);
    const std::vector<BYTE> block = BlockOf(GlobalSoundManager);
    // The fixed seed gives the same mutations in every run, so a failing round number can be
    // repeated.
    std::mt19937 random(20261227);
    for (int round = 0; round < 300; ++round) {
        std::vector<BYTE> mutated = block;
        const int flips = 1 + static_cast<int>(random() % 4);
        // The XOR value lies between 1 and 255 and is never 0, so a single hit always changes its
        // byte.
        for (int i = 0; i < flips; ++i)
            mutated[random() % mutated.size()] ^= static_cast<BYTE>(1 + random() % 255);
        // Every third round also cuts the block to a shorter length, which may be 0.
        if (round % 3 == 0)
            mutated.resize(random() % mutated.size());
        CSndManager stored;
        stored.Initialize(nullptr, false);
        const HRESULT live = ReadBlock(mutated, GlobalSoundManager);
        const HRESULT kept = ReadBlock(mutated, stored);
        // Success codes other than S_OK are not accepted. The live manager is carried from round
        // to round, while the stored one is new each time.
        EXPECT_TRUE(live == S_OK || FAILED(live)) << round;
        EXPECT_TRUE(kept == S_OK || FAILED(kept)) << round;
    }
}

}  // namespace
