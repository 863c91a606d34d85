/*
 * Runs object commands from scripts and calls the functions behind them, checking which slots they
 * reach and what they leave in the objects. A type and a local id together name one slot, and
 * local id 0 stands for the whole type in the commands that allow it. Play sets a script and Frame
 * runs it up to its stop; Frame returns false when a command ends the script with an error, and
 * the tests then call ShowExitError before going on. Objects outlive a script, so a later script
 * in the same test works on what earlier ones created.
 */
#include "Common/AdvObject/AdvObjectScript.h"

#include <gtest/gtest.h>

#include "Common/AdvObject/AdvModuleFilter.h"
#include "Lib/app/GameResult.h"
#include "fixtures/Gaf004Writer.h"
#include "support/AdvObjectScriptTest.h"
#include "support/PictureLoadTest.h"

using namespace AdvObject;
using namespace ObjectCommand;

TEST_F(AdvObjectScriptTest, AddressingMapsTypesToSlotsAndRanges)
{
    // For types 1 to 4 the slot is first + local id - 1, so bust-up 3 is 11 + 3 - 1 = 13, while
    // type 0 uses the id as the slot itself. The end is exclusive: backgrounds fill slots 1 to 10
    // and end at 11.
    const struct {
        BYTE type;
        DWORD localId, slot, first, end;
        const char* name;
        DWORD priority;
    } cases[] = {
        {0, 7, 7, 1, 0xFFFFFFF1, "native", 0},     {1, 3, 3, 1, 11, "bg", 0},
        {2, 3, 13, 11, 111, "bustup", 0x04000000}, {3, 1, 111, 111, 121, "filter", 0x06000000},
        {4, 10, 130, 121, 131, "environment", 0xFE000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeObjectId(c.type, c.localId), c.slot);
        DWORD first = 0, end = 0;
        ASSERT_TRUE(GetObjectIdRange(c.type, &first, &end));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(end, c.end);
        EXPECT_STREQ(ObjectTypeName(c.type), c.name);
        EXPECT_EQ(GetObjectTypePriority(c.type, 1), c.priority);
    }
    EXPECT_EQ(MakeObjectId(5, 1), OBJECT_NO_SLOT);
    EXPECT_STREQ(ObjectTypeName(5), "unknown");
    DWORD first = 0, end = 0;
    EXPECT_FALSE(GetObjectIdRange(5, &first, &end));
    // For type 0 the layer given as second argument decides the priority: layer 3 yields the same
    // value as the filter type, layers 0 and 1 yield none.
    EXPECT_EQ(GetObjectTypePriority(0, 3), 0x06000000u);
    EXPECT_EQ(GetObjectTypePriority(0, 0), 0u);
    EXPECT_EQ(ObjectLayerBits(0, 2), 0x10u);
    EXPECT_EQ(ObjectLayerBits(4, 2), 0x30u);
    EXPECT_EQ(ObjectLayerBits(5, 2), 0u);
    // Without a manager the result is null, but an empty range gives EndObject. Callers that walk
    // a range must compare with EndObject, not with null.
    EXPECT_EQ(FindFirstObjectInRange(nullptr, 1, 2), nullptr);
    EXPECT_EQ(FindFirstObjectInRange(&g_AdvObjectManager, 1, 2), g_AdvObjectManager.EndObject());
}

TEST_F(AdvObjectScriptTest, CreateNamesTheSlotAndReusesItWithModulesAndPictureReset)
{
    Cd3Script script;
    // Slot 13 is reached here as type 0, id 13, and below as bust-up 3. The module and the picture
    // are added so that the second creation has something to clear.
    script.Command(Create(0, 13, 1, 4)).Command(Stop());
    Play(script);
    ASSERT_TRUE(Frame());
    CObject* const object = Object(13);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "native-13");
    ASSERT_NE(AttachObjectModule(&g_AdvObjectManager, object, 5, 'f', 3), nullptr);
    EXPECT_EQ(object->FindModule(5)->ApplyKey(), 3u);
    object->SetImageId(60000000, false);

    Cd3Script again;
    // Layer 3 and priority 9 combine to the draw priority 0x06000009. The y value 70000 does not
    // fit into 16 bits and wraps to 70000 - 65536 = 4464. The last value, 0, creates the object
    // hidden.
    again.Command(Ints(CREATE, {2, 3, 3, 9, -4, 70000, 40, 20, 1, 128, 0x123456, 0})).Command(Stop());
    Play(again);
    ASSERT_TRUE(Frame());
    // The same pointer shows that the object is reused and not replaced, so pointers kept from
    // before the second creation stay valid.
    ASSERT_EQ(Object(13), object);
    EXPECT_EQ(object->GetName(), "bustup-3");
    EXPECT_STREQ(object->Task()->Name(), "AdvObject-13[\"bustup-3\"]");
    EXPECT_EQ(object->Task()->DrPrio(), 0x06000009u);
    EXPECT_EQ(object->ModuleCount(), 0u);
    EXPECT_EQ(object->GetImageId(), OBJECT_NO_PICTURE);
    EXPECT_EQ(object->Properties().size.cx, 40);
    EXPECT_EQ(object->GetPosition().x, -4);
    EXPECT_EQ(object->GetPosition().y, 70000 - 65536);  // a signed 16-bit value
    EXPECT_EQ(object->GetOpacity(), 128);
    EXPECT_EQ(object->Properties().color, 0x123456u);
    EXPECT_FALSE(object->IsVisible());
}

TEST_F(AdvObjectScriptTest, CreateRefusesLocalIdZeroAndUnknownTypes)
{
    // Type 2 is tried with the forbidden local id 0, type 7 with a valid id but no such type.
    // Either one stops the script and must leave no object behind.
    for (const DWORD type : {2u, 7u}) {
        Cd3Script script;
        script.Command(Create(static_cast<BYTE>(type), type == 2 ? 0 : 1)).Command(Stop());
        Play(script);
        EXPECT_FALSE(Frame()) << type;
        ShowExitError(nullptr);
    }
    EXPECT_EQ(reports.Count("id=0 を指定してオブジェクトを作成することはできません。"), 1u);
    EXPECT_EQ(reports.Count("Type の指定が不正です。"), 1u);
    EXPECT_TRUE(Slots().empty());
}

TEST_F(AdvObjectScriptTest, TypeWideCommandsReachOnlyTheirRange)
{
    Cd3Script script;
    // Bust-ups 1 and 100 take slots 11 and 110, the first and last of their range. Background 2
    // and filter 1 in slot 111 lie outside it, so a range that is one too long would show up on
    // slot 111.
    script.Command(Create(1, 2)).Command(Create(2, 1)).Command(Create(2, 100)).Command(Create(3, 1));
    script.Command(Ints(POSITION, {2, 0, 1, 5, -6}));
    script.Command(Ints(POSITION, {3, 4, 0, 1, 1}));  // absent: logged
    script.Command(Ints(DELETE, {3, 4}));             // absent: silent
    script.Command(Stop());
    Play(script);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Object(11)->GetPosition().x, 5);
    EXPECT_EQ(Object(110)->GetPosition().y, -6);
    EXPECT_EQ(Object(2)->GetPosition().x, 0);
    EXPECT_EQ(Object(111)->GetPosition().x, 0);
    EXPECT_TRUE(Object(11)->StateFlags() & OBJECT_STATE_MOVED);
    EXPECT_EQ(reports.Count("AdvObject 114 ( type=filter, id=4 ) は存在していません。"), 1u);
    // The shorter text matches the message for any absent object. One match in total proves that
    // DELETE on the absent filter reported nothing.
    EXPECT_EQ(reports.Count("は存在していません。"), 1u);

    // Deleting a whole type while walking it; type 0 reaches everything.
    Cd3Script remove;
    // The walk removes the objects it passes over, so it must find the next one without relying on
    // the one just deleted.
    remove.Command(Ints(DELETE, {2, 0})).Command(Stop());
    Play(remove);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Slots(), (std::vector<DWORD>{2, 111}));
    Cd3Script all;
    all.Command(Ints(VISIBLE, {0, 0, 0})).Command(Stop());
    Play(all);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Object(2)->IsVisible());
    EXPECT_FALSE(Object(111)->Task()->IsVisible());
    Cd3Script bad;
    // An unknown type is an error even for DELETE, which ignores a missing object of a known type.
    bad.Command(Ints(DELETE, {9, 0})).Command(Stop());
    Play(bad);
    EXPECT_FALSE(Frame());
    ShowExitError(nullptr);
}

TEST_F(AdvObjectScriptTest, PropertyCommandsSetOrAddTheirValues)
{
    Cd3Script script;
    script.Command(Create(2, 1));
    // Rotation is in tenths of a degree and wraps at 3600: 3500 + 200 = 3700 becomes 100. The sign
    // is kept, so -3700 further down becomes -100, not 3500.
    script.Command(Ints(ROTATE, {2, 1, 0, 3500})).Command(Ints(ROTATE, {2, 1, 1, 200}));
    script.Command(Ints(OFFSET, {2, 1, 0, 3, 4})).Command(Ints(OFFSET, {2, 1, 1, 3, 4}));
    script.Command(Ints(SCALE, {2, 1, 0, 50, 150}));
    // Horizontal 1 gives bit 0x1 and vertical 2 gives bit 0x8, together 0x9.
    script.Command(Ints(ALIGN, {2, 1, 1, 2}));
    script.Command(Ints(COLOR, {2, 1, 0x00FF00}));
    script.Command(Ints(DRAW_MODE, {2, 1, 20}));
    // The tag keeps only its low byte, so 0x1FF is read back as 0xFF.
    script.Command(Ints(TAG, {2, 1, 0x1FF}));
    script.Command(Stop());
    Play(script);
    ASSERT_TRUE(Frame());
    CObject* const object = Object(11);
    EXPECT_EQ(object->GetRotation(), 100);
    EXPECT_EQ(object->GetOffset().x, 6);
    EXPECT_EQ(object->GetOffset().y, 8);
    EXPECT_EQ(object->GetScale().y, 150);
    EXPECT_EQ(object->GetAttributes() & OBJECT_ALIGN_MASK, 0x9u);
    EXPECT_EQ(object->Properties().color, 0x00FF00u);
    EXPECT_EQ(object->Properties().drawMode, 20);
    EXPECT_EQ(object->Properties().tag, 0xFFu);

    Cd3Script negative;
    negative.Command(Ints(ROTATE, {2, 1, 0, -3700})).Command(Stop());
    Play(negative);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(object->GetRotation(), -100);

    // Alignment values stop at 2 in each direction and draw modes at 20. The second command
    // addresses all bust-ups, which must not get round the check.
    for (const Cd3Command& refused : {Ints(ALIGN, {2, 1, 3, 0}), Ints(ALIGN, {2, 0, 0, 3}), Ints(DRAW_MODE, {2, 1, 21})}) {
        Cd3Script script2;
        script2.Command(refused).Command(Stop());
        Play(script2);
        EXPECT_FALSE(Frame()) << refused.id;
        ShowExitError(nullptr);
    }
}

TEST_F(AdvObjectScriptTest, OpacityIsCheckedAndClamped)
{
    // Mode 0 sets and reports a value outside 0 to 255 before clamping it. Mode 1 adds and clamps
    // silently: 100 - 300 ends at 0. Mode 2 is unknown, so it is reported and the opacity stays at
    // 100.
    const struct {
        LONG start, mode, value, expected;
        size_t messages;
    } cases[] = {
        {100, 0, 300, 255, 1}, {100, 0, -5, 0, 1}, {100, 1, -300, 0, 0}, {100, 1, 100, 200, 0}, {100, 2, 7, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.value);
        // Reports pile up over the cases, so each one is judged by the difference. Summing the two
        // messages lets a single column cover both kinds of error.
        const size_t before = reports.Count("不透明度の指定が不正です。") + reports.Count("値の指定方法が不正です。");
        Cd3Script script;
        script.Command(Create(3, 1)).Command(Ints(OPACITY, {3, 1, 0, c.start}));
        script.Command(Ints(OPACITY, {3, 1, c.mode, c.value})).Command(Stop());
        Play(script);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Object(111)->GetOpacity(), c.expected);
        EXPECT_EQ(reports.Count("不透明度の指定が不正です。") + reports.Count("値の指定方法が不正です。"),
                  before + c.messages);
    }
}

TEST_F(AdvObjectScriptTest, ImageCountsBackgroundAndBustupPicturesFromOne)
{
    GafContainer container;
    container.pictures = {PngPicture(MakeTestPng(6, 8, 8, 4, 51))};
    folder.WriteBytes("bu0000.4ag", WriteGafContainer(container, "bu0000.4ag").bytes);
    Cd3Script script;
    // Bank 2 with index 1 is stored as 20000000, since scripts count these pictures from one and
    // ids from zero.
    script.Command(Create(2, 1)).Command(Ints(IMAGE, {2, 1, 2, 1, 3})).Command(Stop());
    Play(script);
    ASSERT_TRUE(Frame());
    CObject* const object = Object(11);
    EXPECT_EQ(object->GetImageId(), 20000000);
    EXPECT_EQ(object->Properties().tag, 3u);
    ASSERT_NE(object->PendingJob(), OBJECT_NO_JOB);

    Cd3Script zero;
    // Index 0 is refused for bank 2 with a report, and the script goes on. Bank 0 has no such
    // shift: its index 5 becomes image id 5, set here on all bust-ups at once.
    zero.Command(Ints(IMAGE, {2, 1, 2, 0, 0})).Command(Ints(IMAGE, {2, 0, 0, 5, 0})).Command(Stop());
    Play(zero);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(reports.Count("画像バンク「bg」と「bustup」は画像インデックスに 0 を指定することはできません。"), 1u);
    EXPECT_EQ(object->GetImageId(), 5);
}

TEST_F(AdvObjectScriptTest, BackgroundObjectsComeAsPicturesPlatesOrEmptyAreas)
{
    // After the slot come the priority 3, the layer 0, the kind 1 for a plate and the colour. The
    // colour goes into a filter module under id 0 and not into the plate picture; its low byte is
    // red, so 0x0000FF reads as R=255.
    ASSERT_EQ(CreateBgObject(&g_AdvObjectManager, 1, 3, 0, 1, 0x0000FF), S_OK);
    CObject* const plate = Object(1);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->GetName(), "bg-1");
    EXPECT_EQ(plate->GetImageId(), 60000000);
    EXPECT_EQ(plate->Properties().size.cx, 800);
    EXPECT_EQ(plate->PictureSurface().GetHeight(), 600u);
    ASSERT_EQ(plate->ModuleCount(), 1u);
    auto* const filter = plate->FindModule(0);
    ASSERT_EQ(filter->GetKindLetter(), 'f');
    char text[80];
    filter->Describe(text, sizeof text);
    EXPECT_STREQ(text, "Opacity=255, Blend=Normal, R=255, G=0, B=0");
    EXPECT_EQ(plate->Task()->DrPrio(), 3u);

    // Kind 2 is an empty area whose last value packs the size, width in the low word and height in
    // the high word. Layer 2 appears as layer bits 0x10.
    ASSERT_EQ(CreateBgObject(&g_AdvObjectManager, 2, 0, 2, 2, 800 | 480 << 16), S_OK);
    EXPECT_EQ(Object(2)->Properties().size.cx, 800);
    EXPECT_EQ(Object(2)->Properties().size.cy, 480);
    EXPECT_EQ(Object(2)->GetImageId(), 0);
    EXPECT_EQ(Object(2)->GetAttributes() & OBJECT_LAYER_MASK, 0x10u);

    // Slot 11 already belongs to the bust-ups, and kind 3 does not exist.
    EXPECT_EQ(CreateBgObject(&g_AdvObjectManager, 11, 0, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(CreateBgObject(&g_AdvObjectManager, 3, 0, 0, 3, 0), E_INVALIDARG);
    EXPECT_TRUE(DeleteBgObject(&g_AdvObjectManager, 2));
    EXPECT_FALSE(DeleteBgObject(&g_AdvObjectManager, 2));
    EXPECT_FALSE(DeleteBgObject(&g_AdvObjectManager, 0));
    EXPECT_TRUE(DeleteAllBgObjects(&g_AdvObjectManager));
    EXPECT_TRUE(Slots().empty());

    // The only module: others go, one of the kind is kept.
    ASSERT_EQ(CreateBgObject(&g_AdvObjectManager, 1, 0, 0, 2, 10 | 10 << 16), S_OK);
    CObject* const object = Object(1);
    ASSERT_NE(AttachObjectModule(&g_AdvObjectManager, object, 4, 'i', 0), nullptr);
    CModule* const kept = AttachObjectModule(&g_AdvObjectManager, object, 7, 'f', 0);
    // Id and kind both match, so module 7 is kept and only its apply key changes from 0 to 9,
    // while module 4 is removed.
    ASSERT_EQ(SetObjectOnlyModule(&g_AdvObjectManager, object, 7, 'f', 9), kept);
    EXPECT_EQ(object->ModuleCount(), 1u);
    EXPECT_EQ(kept->ApplyKey(), 9u);
    // No creator exists for 'z', character code 122. The call fails, but the object has lost its
    // old modules by then, so a caller cannot count on them after a null result.
    EXPECT_EQ(SetObjectOnlyModule(&g_AdvObjectManager, object, 7, 'z', 0), nullptr);
    EXPECT_EQ(reports.Count("module creater is not found. : type=122"), 1u);
    EXPECT_EQ(object->ModuleCount(), 0u);
}
