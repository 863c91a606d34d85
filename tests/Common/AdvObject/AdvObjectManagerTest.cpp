/*
 * Checks how a manager creates, finds, orders and deletes display objects, and how it makes their
 * modules. Each object in a live manager owns a controller task, so its name, layer and priority
 * must agree on both sides, and ending the task removes the object in a later frame. Modules come
 * from creators registered by kind. A preset module holds just an id and looks its set up in the
 * manager, so the set may appear, change or vanish while the module stays attached.
 */
#include "Common/AdvObject/AdvObjectManager.h"

#include <gtest/gtest.h>

#include "Common/AdvObject/AdvPresetModule.h"
#include "Lib/app/GameResult.h"
#include "support/AdvObjectTest.h"

using namespace AdvObject;

TEST_F(AdvObjectTest, CreateObjectReusesAnIdOnlyWithItsFlagUnderTheNewName)
{
    // The priority 0x1000007 is stored as 7, its high part dropped. The task's draw priority joins
    // the layer to it: layer 0x10 gives 0x04000007 here, and layer 0x20 with priority 9 gives
    // 0x06000009 below.
    CObject* const object = manager.CreateObject(13, 0x1000007, 0x10 | OBJECT_TRANSIENT | 0x1, "bustup-3");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetAttributes(), 0x10 | OBJECT_TRANSIENT | OBJECT_VISIBLE);
    EXPECT_EQ(object->Properties().priority, 7u);
    ASSERT_NE(object->Task(), nullptr);
    EXPECT_STREQ(object->Task()->Name(), "AdvObject-13[\"bustup-3\"]");
    EXPECT_EQ(object->Task()->DrPrio(), 0x04000007u);
    EXPECT_EQ(object->Task()->MvPrio(), OBJECT_MOVE_PRIORITY);
    EXPECT_TRUE(object->Task()->IsVisible());
    auto* const module = new RecordingModule;
    // CreateModule records the creator by itself; a module made with new must be given one by
    // hand.
    module->SetCreator(CreateModuleOf<RecordingModule>);
    ASSERT_NE(object->AddModule(1, module), nullptr);
    object->SetImageId(60000000, false);

    // Without the reuse flag, an id in use is refused and the existing object keeps its priority
    // and task.
    EXPECT_EQ(manager.CreateObject(13, 9, 0x20, "other"), nullptr);
    EXPECT_EQ(object->Properties().priority, 7u);
    EXPECT_EQ(object->Task()->DrPrio(), 0x04000007u);

    // With the flag the same object comes back with new layer, priority and name, while its module
    // and image stay.
    EXPECT_EQ(manager.CreateObject(13, 9, CREATE_OBJECT_REUSE | 0x20, "other"), object);
    EXPECT_EQ(object->GetAttributes() & OBJECT_LAYER_MASK, 0x20u);
    EXPECT_EQ(object->Properties().priority, 9u);
    EXPECT_EQ(object->Task()->DrPrio(), 0x06000009u);
    EXPECT_EQ(object->FindModule(1), module);
    EXPECT_EQ(object->GetImageId(), 60000000);
    EXPECT_STREQ(object->Task()->Name(), "AdvObject-13[\"other\"]");
    EXPECT_EQ(object->GetName(), "other");

    // A null name is "unknown"; a holder creates nothing.
    EXPECT_EQ(manager.CreateObject(14, 0, 0, nullptr)->GetName(), "unknown");
    CManager holder;
    ASSERT_EQ(holder.Initialize(0, 0, nullptr, nullptr, 0), S_OK);
    EXPECT_FALSE(holder.IsLive());
    EXPECT_EQ(holder.CreateObject(1, 0, 0, "x"), nullptr);
    // A holder refuses an image buffer but accepts null, which asks for nothing.
    EXPECT_FALSE(holder.SetImageBuffer(&buffer));
    EXPECT_TRUE(holder.SetImageBuffer(nullptr));
}

TEST_F(AdvObjectTest, ObjectsAreKeptInIdOrderAndLeaveWithTheirTasks)
{
    // Created out of order on purpose, so that the sorted list below is the manager's doing.
    for (const DWORD id : {30u, 5u, 120u, 11u})
        ASSERT_NE(manager.CreateObject(id, 0, 0, "o"), nullptr);
    std::vector<DWORD> ids;
    for (auto* node = manager.FirstObject(); node != manager.EndObject(); node = node->Next())
        ids.push_back(node->Value()->GetId());
    EXPECT_EQ(ids, (std::vector<DWORD>{5, 11, 30, 120}));

    EXPECT_TRUE(manager.DeleteObjectById(11));
    EXPECT_FALSE(manager.DeleteObjectById(11));
    EXPECT_EQ(manager.FindObject(11), nullptr);

    // Ending an object's task removes the object once the controller releases it.
    CObject* const object = manager.FindObject(30);
    // Deactivating only asks for the end. The object goes when the controller releases the task,
    // so frames must run before the lookup.
    ASSERT_TRUE(object->DeactivateTask());
    RunFrames();
    EXPECT_EQ(manager.FindObject(30), nullptr);
    EXPECT_NE(manager.FindObject(120), nullptr);
    manager.DeleteAllObjects();
    EXPECT_EQ(manager.FirstObject(), manager.EndObject());
    // Lets the controller release the tasks of the deleted objects before checking that no exit
    // box appeared.
    RunFrames();
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(AdvObjectTest, ModulesComeFromTheRegisteredCreators)
{
    // Kind 0 is registered from the start. It takes any parameters and affects nothing.
    CModule* const null = manager.CreateModule(0);
    ASSERT_NE(null, nullptr);
    EXPECT_STREQ(null->GetName(), "null");
    EXPECT_TRUE(null->SetParameters("abc", 3));
    EXPECT_EQ(null->GetAffectedRect(nullptr), MODULE_AFFECTS_NOTHING);
    // The module was never attached to an object, so the test has to destroy it.
    null->Destroy();

    EXPECT_EQ(manager.CreateModule('z'), nullptr);
    EXPECT_EQ(reports.Count("指定されたモジュールは登録されていません。: Type=122"), 1u);
    // A kind that already has a creator cannot be given another, and a null creator is refused
    // even for a free kind.
    EXPECT_EQ(manager.RegisterModuleCreator(0, CreateModuleOf<CModule_Null>), E_FAIL);
    EXPECT_EQ(manager.RegisterModuleCreator('z', nullptr), E_INVALIDARG);
    ASSERT_EQ(manager.RegisterModuleCreator('z', CreateModuleOf<RecordingModule>), S_OK);
    CModule* const made = manager.CreateModule('z');
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Creator(), &CreateModuleOf<RecordingModule>);
    made->Destroy();
}

TEST_F(AdvObjectTest, PresetModulesPaintWithTheirSet)
{
    CObject* const object = MakePlate(1, 16, 16, RGB(0, 0, 0));
    ASSERT_NE(object, nullptr);
    auto* const preset = static_cast<CModule_Preset*>(manager.CreateModule(1));
    ASSERT_NE(preset, nullptr);
    // The record is the preset id, 7, in little-endian order and exactly 4 bytes long.
    const BYTE id[4] = {7, 0, 0, 0};
    EXPECT_FALSE(preset->SetParameters(id, 5));
    ASSERT_TRUE(preset->SetParameters(id, 4));
    EXPECT_EQ(preset->Start(), E_OBJECT_MISSING);  // not attached yet
    ASSERT_NE(object->AddModule(2, preset), nullptr);
    ASSERT_EQ(preset->Start(), S_OK);

    // Without its set: paints nothing, affects nothing.
    EXPECT_EQ(preset->GetEffectFlags(), MODULE_EFFECT_PAINT_ONLY);
    RECT rect{};
    EXPECT_EQ(preset->GetAffectedRect(&rect), MODULE_AFFECTS_NOTHING);
    // A missing set is not an error: Apply succeeds without using its null arguments.
    EXPECT_TRUE(preset->Apply(nullptr, nullptr, &rect, nullptr));
    char text[64];
    preset->Describe(text, sizeof text);
    EXPECT_STREQ(text, "Preset=7(not found)");

    // With a set, its first module paints and its flags pass on.
    auto* const set = new CPresetModuleSet;
    set->SetId(7);
    auto* const painter = new RecordingModule;
    painter->SetCreator(CreateModuleOf<RecordingModule>);
    // Differs from the paint-only flags reported without a set, so the check below can tell that
    // the value comes from this module.
    painter->effectFlags = MODULE_EFFECT_MOTION;
    ASSERT_NE(set->AddModule(1, painter), nullptr);
    ASSERT_EQ(manager.AddPreset(set), S_OK);
    EXPECT_EQ(manager.FindPreset(7), set);
    EXPECT_EQ(preset->GetEffectFlags(), MODULE_EFFECT_MOTION);
    EXPECT_EQ(preset->GetAffectedRect(&rect), MODULE_AFFECTS_ALL);
    object->ClearDirty();
    // The set does not know which objects use it. The preset module sees the mark during the
    // owner's Update and makes the owner dirty, which leads to the repaint below.
    set->SetStateFlags(OBJECT_STATE_CHANGED);
    EXPECT_EQ(object->Update(0), S_FALSE);
    EXPECT_TRUE(object->IsDirty());
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    EXPECT_EQ(object->Draw(&g_Graphics), S_OK);
    g_Graphics.EndScene();
    EXPECT_EQ(painter->calls.back(), "apply all");
    // By the end of the draw the mark is gone, so one change does not keep the owner dirty.
    EXPECT_FALSE(set->StateFlags() & OBJECT_STATE_CHANGED);
    preset->Describe(text, sizeof text);
    EXPECT_STREQ(text, "Preset=7(exist)");

    // The set vanishing marks the owner.
    object->ClearDirty();
    manager.DeleteAllPresets();
    EXPECT_EQ(object->Update(0), S_FALSE);
    EXPECT_TRUE(object->IsDirty());
}
