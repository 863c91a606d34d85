// The saved state of the display objects: blobs, "AdvM" blocks and their damage.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Common/AdvObject/AdvModuleFilter.h"
#include "Common/AdvObject/AdvModuleKeyFrame.h"
#include "Common/AdvObject/AdvModuleShake.h"
#include "Common/AdvObject/AdvPresetModule.h"
#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "support/AdvObjectTest.h"
#include "support/HandleFile.h"

using namespace AdvObject;

namespace {

// Length of one object record, 137 bytes by the sizes checked below: the smallest blob of 157 less
// its two 10-byte headers.
constexpr DWORD kObjcSize = CObject::kObjcRecordSize;

// Fills a manager with known objects and moves its state about in two forms. A blob is the bare
// state; a block is the same blob framed with the "AdvM" tag and checksums, and passes through a
// real file.
class AdvObjectStateTest : public AdvObjectTest {
protected:
    // A plate of bank 6 with a filter and a shake, a moving bust-up and a preset set with a filter.
    void Populate()
    {
        // Created before object 13 but saved after it, because the manager keeps its objects in id
        // order. The offsets in the damage test rely on this.
        CObject* const plate = manager.CreateObject(111, 5, 0x20, "filter-plate");
        ASSERT_NE(plate, nullptr);
        plate->SetSizeXY(64, 32);
        // Image 60000001 belongs to bank 6, whose plates are saved; a bank-0 plate would be left
        // out of the blob.
        plate->SetImageId(60000001, false);
        const BYTE blue[8] = {255, 0, 0, 0, 0, 0, 255, 0};
        AddModule(plate, 'f', 3, blue, 8, 7);
        SShakeParams shake;
        shake.time = 200;
        shake.rangeX = 4;
        // Endless, so the shake cannot run out and remove itself before the state is captured.
        shake.cycle = CModule_TempMotion_Shake::kEndless;
        AddModule(plate, 'i', 4, &shake, 32, 0);
        ASSERT_EQ(plate->Update(0), S_FALSE);

        CObject* const bustup = manager.CreateObject(13, 2, 0x10, "bustup-3");
        ASSERT_NE(bustup, nullptr);
        bustup->SetPosition(320, 200);
        bustup->SetOpacity(128);
        bustup->SetRotation(-450);
        bustup->SetTag(9);
        // Key 0 stays zeroed. The restore test later reads x = 320 from it, the object's own
        // position, so the motion takes its starting point from the object.
        SKeyFrameMotionKey keys[2] = {};
        keys[1].time = 1000;
        keys[1].position = POINT{400, 200};
        keys[1].positionMode = MOTION_LINEAR;
        SKeyFrameMotionParams motion;
        motion.keyCount = 2;
        motion.options = MOTION_POSITION;
        motion.keys = keys;
        // Started after it is attached, so that the captured state contains a motion under way.
        AddModule(bustup, 'g', 11, &motion, 44, 0)->Start();

        // Presets are kept apart from the objects and come first in the blob, ahead of the object
        // header.
        auto* const preset = new CPresetModuleSet;
        preset->SetId(40);
        preset->SetName("preset");
        auto* const inner = manager.CreateModule('f');
        ASSERT_TRUE(inner->SetParameters(blue, 8));
        ASSERT_NE(preset->AddModule(1, inner), nullptr);
        ASSERT_EQ(manager.AddPreset(preset), S_OK);
    }
    // Gives the module its parameters and apply key, then attaches it without starting it; a
    // caller that wants it running calls Start on the result.
    CModule* AddModule(CObject* object, BYTE kind, DWORD id, const void* params, UINT size, DWORD applyKey)
    {
        CModule* const module = manager.CreateModule(kind);
        EXPECT_NE(module, nullptr);
        EXPECT_TRUE(module->SetParameters(params, size));
        module->SetApplyKey(applyKey);
        EXPECT_NE(object->AddModule(id, module), nullptr);
        return module;
    }
    std::vector<BYTE> Capture(CManager& from)
    {
        std::vector<BYTE> blob;
        EXPECT_EQ(from.CaptureState(&blob), S_OK);
        return blob;
    }
    // Longer than the blob by 12 bytes: a 10-byte header of tag, size and CRC in front, and a
    // 2-byte CRC behind.
    std::vector<BYTE> Block(CManager& from)
    {
        // Begins as a failure, so a write that never reports a result cannot pass.
        HRESULT hr = E_FAIL;
        const std::vector<BYTE> bytes = BytesWrittenThrough(data, [&](HANDLE file) { return from.WriteAdvmBlock(file); }, &hr);
        EXPECT_EQ(hr, S_OK);
        return bytes;
    }
    // Returns the result unchecked because the damage tests expect failures. A holder just keeps
    // the blob it reads, while a live manager replaces its objects with those of the block.
    HRESULT Read(CManager& into, const std::vector<BYTE>& bytes)
    {
        return ReadThrough(data, bytes, [&](HANDLE file) { return into.ReadAdvmBlock(file); });
    }
    // Lists ids in the manager's own order, so comparing two lists checks the order as well as the
    // contents.
    std::vector<DWORD> ObjectIds(CManager& of)
    {
        std::vector<DWORD> ids;
        for (auto* node = of.FirstObject(); node != of.EndObject(); node = node->Next())
            ids.push_back(node->Value()->GetId());
        return ids;
    }
};

// Rewrites the CRC that closes the OBJC record at the offset.
void ResealObjc(std::vector<BYTE>& blob, size_t offset)
{
    // The CRC covers the record without its last two bytes and is stored there high byte first.
    // With this order, a CRC over the whole record comes out as 0, which is how an intact record
    // can be recognised.
    const WORD crc = Crc16(blob.data() + offset, kObjcSize - 2, nullptr);
    blob[offset + kObjcSize - 2] = static_cast<BYTE>(crc >> 8);
    blob[offset + kObjcSize - 1] = static_cast<BYTE>(crc);
}

}  // namespace

TEST_F(AdvObjectStateTest, OneObjectWithoutModulesMakesTheSmallestBlock)
{
    // Initialised without size, task controller or graphics, a manager becomes a holder: it keeps
    // a saved blob and has no live objects.
    CManager holder;
    ASSERT_EQ(holder.Initialize(0, 0, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(holder.ClearSavedState(), S_OK);
    // The empty state is two headers of 10 bytes, for presets and for objects, each with a count
    // of 0.
    EXPECT_EQ(holder.SavedState().size(), 20u);
    // A live manager has no saved blob to clear and says so.
    EXPECT_EQ(manager.ClearSavedState(), E_OBJECT_MISSING);
    EXPECT_EQ(Capture(manager).size(), 20u);

    CObject* const object = manager.CreateObject(1, 0, 0, "bg");
    ASSERT_NE(object, nullptr);
    const std::vector<BYTE> blob = Capture(manager);
    // 20 bytes of headers and one record of 137.
    ASSERT_EQ(blob.size(), 157u);
    // The preset header fills bytes 0 to 9, so the object header starts at 10, with its tag first
    // and the little-endian count at 14.
    EXPECT_EQ(std::string(blob.begin() + 10, blob.begin() + 14), "AdvO");
    EXPECT_EQ(LoadLe32(blob.data() + 14), 1u);
    EXPECT_EQ(std::string(blob.begin() + 20, blob.begin() + 24), "OBJC");
    EXPECT_EQ(Crc16(blob.data() + 20, kObjcSize, nullptr), 0);
    const std::vector<BYTE> block = Block(manager);
    // 10 bytes of block header, 157 of blob and 2 of closing CRC.
    ASSERT_EQ(block.size(), 169u);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "AdvM");
    EXPECT_EQ(LoadLe32(block.data() + 4), 157u);

    // Plates of bank 0 and transient objects stay out; a bank-6 plate goes in.
    manager.CreateObject(2, 0, 0, "plate")->SetImageId(5, false);
    manager.CreateObject(3, 0, OBJECT_TRANSIENT, "transient");
    manager.CreateObject(4, 0, 0, "saved plate")->SetImageId(60000000, false);
    const std::vector<BYTE> more = Capture(manager);
    // Of the three objects added, one is saved, so the blob grows by a single record and the count
    // goes from 1 to 2.
    EXPECT_EQ(more.size(), 157u + kObjcSize);
    EXPECT_EQ(LoadLe32(more.data() + 14), 2u);
}

TEST_F(AdvObjectStateTest, ALiveManagerTakesTheStateOfAnotherAndRebuildsIt)
{
    Populate();
    // Exactly 32 characters, the full width of the name field, which leaves no room for a
    // terminator.
    CObject* const longName = manager.CreateObject(5, 0, 0, "0123456789abcdef0123456789ABCDEF");
    ASSERT_NE(longName, nullptr);
    const std::vector<BYTE> block = Block(manager);

    // Slot load: the block goes into a holder; resuming moves it into a live manager.
    CManager holder;
    ASSERT_EQ(holder.Initialize(0, 0, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(Read(holder, block), S_OK);
    // The receiving manager needs an image buffer of its own, since its plate must get a picture
    // there again.
    CImageBuffer otherBuffer;
    ASSERT_EQ(otherBuffer.Create(&g_Graphics, 512, 2, 2), S_OK);
    CManager other;
    ASSERT_EQ(other.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10), S_OK);
    ASSERT_TRUE(other.SetImageBuffer(&otherBuffer));
    // Transfer comes before rebuild: the first brings the records over, the second works on the
    // objects they describe. The picture and motion checks below hold after both.
    ASSERT_EQ(other.TransferState(&holder), S_OK);
    ASSERT_EQ(other.RebuildAllObjects(), S_OK);

    EXPECT_EQ(ObjectIds(other), ObjectIds(manager));
    for (auto* node = manager.FirstObject(); node != manager.EndObject(); node = node->Next()) {
        const CObject& original = *node->Value();
        const CObject* const copy = other.FindObject(original.GetId());
        ASSERT_NE(copy, nullptr);
        // Adds the object's name to each failure message inside the loop.
        SCOPED_TRACE(original.GetName());
        EXPECT_EQ(copy->GetName(), original.GetName());
        const SObjectProperties& a = original.Properties();
        const SObjectProperties& b = copy->Properties();
        EXPECT_EQ(b.attributes, a.attributes);
        EXPECT_EQ(b.position.x, a.position.x);
        EXPECT_EQ(b.priority, a.priority);
        EXPECT_EQ(b.imageId, a.imageId);
        EXPECT_EQ(b.tag, a.tag);
        EXPECT_EQ(b.rotation, a.rotation);
        EXPECT_EQ(b.opacity, a.opacity);
        EXPECT_EQ(b.size.cx, a.size.cx);
        EXPECT_EQ(b.cellPosition.image, a.cellPosition.image);
        EXPECT_EQ(b.cellPosition.column, a.cellPosition.column);
        EXPECT_EQ(copy->ModuleCount(), original.ModuleCount());
        // The draw priority belongs to the task and not to the properties, so this shows that the
        // new task was set up from the restored layer and priority.
        EXPECT_EQ(copy->Task()->DrPrio(), original.Task()->DrPrio());
    }
    const CObject* const plate = other.FindObject(111);
    ASSERT_NE(plate->FindModule(3), nullptr);
    EXPECT_EQ(plate->FindModule(3)->GetKindLetter(), 'f');
    EXPECT_EQ(plate->FindModule(3)->ApplyKey(), 7u);
    EXPECT_EQ(plate->FindModule(4)->GetKindLetter(), 'i');
    // A width other than 0 means the plate has a drawn surface again, not just its restored
    // properties.
    EXPECT_NE(plate->PictureSurface().GetWidth(), 0u);
    EXPECT_EQ(other.FindPreset(40)->ModuleCount(), 1u);
    // The motion starts again from its restored keys.
    auto* const motion = static_cast<CModule_Animation_KeyFrameMotion*>(other.FindObject(13)->FindModule(11));
    ASSERT_NE(motion, nullptr);
    EXPECT_TRUE(motion->IsRunning());
    EXPECT_EQ(motion->Keys()[1].position.x, 400);
    EXPECT_EQ(motion->Keys()[0].position.x, 320);

    // A holder hands its blob back to a live one, and takes a live one's.
    EXPECT_EQ(other.TransferState(&manager), E_FAIL);
    EXPECT_EQ(other.TransferState(&other), E_INVALIDARG);
    ASSERT_EQ(holder.TransferState(&other), S_OK);
    // Equal sizes after the trip through block, holder, live manager and back show that no record
    // or module was dropped.
    EXPECT_EQ(holder.SavedState().size(), Capture(manager).size());
    other.Release();
}

TEST_F(AdvObjectStateTest, DamagedRecordsAreRefusedAndTheLiveObjectsStay)
{
    Populate();
    const std::vector<BYTE> blob = Capture(manager);
    CImageBuffer otherBuffer;
    ASSERT_EQ(otherBuffer.Create(&g_Graphics, 512, 2, 2), S_OK);
    CManager other;
    ASSERT_EQ(other.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10), S_OK);
    ASSERT_TRUE(other.SetImageBuffer(&otherBuffer));
    // The witness: after each refused restore, this same object, by pointer, must be the only one
    // in the manager. A restore therefore has to check the whole blob before it touches the live
    // objects.
    CObject* const live = other.CreateObject(99, 0, 0, "live");
    ASSERT_NE(live, nullptr);

    // The first object record starts after the preset header, the preset's record and the object header.
    const size_t presetRecord = kObjcSize + CObject::kModulePartHead + 18 + CModule_Filter_Color::kStateSize;
    const size_t firstObject = 10 + presetRecord + 10;
    // The value is XORed into the byte at the offset, with 0 standing for 0xFF so that the byte
    // really changes. The module kind is the exception and is written as it is. A resealed case
    // ignores offset and value.
    const struct {
        const char* name;
        size_t offset;
        BYTE value;
        bool reseal;
        HRESULT expected;
    } cases[] = {
        {"byte in an object record", firstObject + 20, 0x5A, false, E_DAMAGED_DATA},
        {"preset tag", 0, 'X', false, E_DAMAGED_DATA},
        {"object header tag", 10 + presetRecord, 'X', false, E_FAIL},
        {"object header CRC", 10 + presetRecord + 9, 0x00, false, E_DAMAGED_DATA},
        // The bust-up's module part names kind 'j'.
        {"module kind", firstObject + kObjcSize + 4, 'j', false, E_DAMAGED_DATA},
        // A second object with the first one's id.
        {"duplicate id", 0, 0, true, E_DAMAGED_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> damaged = blob;
        if (c.reseal) {
            // Object 111 follows object 13 with its modules: give it id 13.
            const size_t second = firstObject + manager.FindObject(13)->GetSaveSize();
            // The id follows the 4-byte "OBJC" tag. The record is sealed again afterwards, or its
            // CRC would be refused before the duplicate id is noticed.
            StoreLe32(damaged.data() + second + 4, 13);
            ResealObjc(damaged, second);
        } else {
            damaged[c.offset] = static_cast<BYTE>(damaged[c.offset] ^ (c.value ? c.value : 0xFF));
            // Writes the kind over the XORed byte, so that the part names exactly 'j'.
            if (c.offset == firstObject + kObjcSize + 4)
                damaged[c.offset] = c.value;
        }
        EXPECT_EQ(other.RestoreState(&damaged), c.expected);
        EXPECT_EQ(ObjectIds(other), (std::vector<DWORD>{99}));
        EXPECT_EQ(other.FindObject(99), live);
    }
    EXPECT_EQ(other.RestoreState(nullptr), E_INVALIDARG);
    // One byte less than a single header.
    const std::vector<BYTE> tiny(9, 0);
    EXPECT_EQ(other.RestoreState(&tiny), E_DAMAGED_DATA);

    // Blocks: a wrong tag, a broken blob CRC, a size beyond the file.
    std::vector<BYTE> block = Block(manager);
    std::vector<BYTE> tag = block;
    tag[0] = 'X';
    EXPECT_EQ(Read(other, tag), E_DAMAGED_DATA);
    std::vector<BYTE> body = block;
    body[40] ^= 1;
    EXPECT_EQ(Read(other, body), E_DAMAGED_DATA);
    std::vector<BYTE> huge = block;
    StoreLe32(huge.data() + 4, 0x7FFFFFFF);
    // The header CRC covers the tag and the size, 8 bytes. It is renewed here so that the size
    // itself is what gets refused.
    const WORD crc = Crc16(huge.data(), 8, nullptr);
    huge[8] = static_cast<BYTE>(crc >> 8);
    huge[9] = static_cast<BYTE>(crc);
    EXPECT_EQ(Read(other, huge), E_DAMAGED_DATA);
    EXPECT_EQ(ObjectIds(other), (std::vector<DWORD>{99}));
    // After the refusals the same manager still accepts the intact block, and object 99 gives way
    // to the saved ones.
    ASSERT_EQ(Read(other, block), S_OK);
    EXPECT_EQ(ObjectIds(other), (std::vector<DWORD>{13, 111}));
    other.Release();
}

TEST_F(AdvObjectStateTest, RecordsOfALongNameAndShortRoom)
{
    CObject* const object = manager.CreateObject(7, 0, 0, "0123456789abcdef0123456789ABCDEF-tail");
    ASSERT_NE(object, nullptr);
    std::vector<BYTE> record(kObjcSize);
    BYTE* out = record.data();
    // One byte short for the record. The call must fail without moving the output pointer, as the
    // next check shows.
    DWORD room = kObjcSize - 1;
    EXPECT_EQ(object->WriteObjcRecord(&out, &room), E_DAMAGED_DATA);
    EXPECT_EQ(out, record.data());
    // Three bytes cannot hold even the 4-byte tag, and this gives a different error from a record
    // that is cut later.
    room = 3;
    EXPECT_EQ(object->WriteObjcRecord(&out, &room), E_FAIL);
    room = kObjcSize;
    ASSERT_EQ(object->WriteObjcRecord(&out, &room), S_OK);
    EXPECT_EQ(room, 0u);
    // The name field starts at byte 99, so its 32nd character is at 130. The "-tail" part is cut
    // off.
    EXPECT_EQ(record[99 + 31], 'F');  // 32 characters, no terminator

    CObject copy;
    const BYTE* in = record.data();
    DWORD left = kObjcSize;
    // Starts at a wrong value, so the 0 checked below must have been written by the read.
    DWORD modules = 5;
    ASSERT_EQ(copy.ReadObjcRecord(&in, &left, &modules), S_OK);
    EXPECT_EQ(copy.GetName(), "0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ(modules, 0u);
    EXPECT_EQ(copy.GetId(), 7u);
    EXPECT_EQ(copy.GetOpacity(), 255);
    EXPECT_EQ(copy.GetScale().x, 100);
    in = record.data();
    // The successful read moved the pointer and used up the room, so both are set again before the
    // short read.
    left = kObjcSize - 1;
    EXPECT_EQ(copy.ReadObjcRecord(&in, &left, &modules), E_DAMAGED_DATA);
}

TEST_F(AdvObjectStateTest, MutatedBlocksNeverHurtTheReader)
{
    Populate();
    const std::vector<BYTE> block = Block(manager);
    CImageBuffer otherBuffer;
    ASSERT_EQ(otherBuffer.Create(&g_Graphics, 512, 2, 2), S_OK);
    CManager other;
    ASSERT_EQ(other.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10), S_OK);
    ASSERT_TRUE(other.SetImageBuffer(&otherBuffer));
    // A fixed seed gives the same mutations in each run, so a failing round can be repeated.
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        std::vector<BYTE> mutated = block;
        // One to four bytes are XORed with 1 to 255, never 0, and about one block in four is also
        // cut to a shorter length.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            mutated[random() % mutated.size()] ^= static_cast<BYTE>(1 + random() % 255);
        if (random() % 4 == 0)
            mutated.resize(random() % mutated.size());
        // Blobs are also handed over with their CRCs sealed, to reach the record checks.
        std::vector<BYTE> blob(mutated.begin() + std::min<size_t>(10, mutated.size()),
                               mutated.end() - std::min<size_t>(2, mutated.size() > 10 ? mutated.size() - 10 : 0));
        // The results are ignored on purpose: a mutated block may be refused or accepted. What
        // counts is that reading returns, that the manager can go on to the next round with
        // whatever it now holds, and that it can be released at the end.
        Read(other, mutated);
        other.RestoreState(&blob);
    }
    other.Release();
}
