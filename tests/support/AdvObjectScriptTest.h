/*
 * Plays scripts against g_AdvObjectManager and lets a test inspect the objects that result.
 * Commands built with Ints or Create go into a Cd3Script for Play, and Object and Slots then read
 * the manager. The manager, worker and settings are globals, so SetUp prepares them again for each
 * test.
 */
#pragma once
// Scripts driving the program's live display-object manager, with a device,
// an image buffer, the worker and the data folder for picture containers.

#include <string>
#include <vector>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObject.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/ThreadWorker.h"
#include "support/GraphicsTestDevice.h"
#include "support/ScriptCommandTest.h"

namespace ObjectCommand {
constexpr WORD CREATE = 132, DELETE = 133, VISIBLE = 134, ALIGN = 135, OFFSET = 136, POSITION = 137, SCALE = 138,
               ROTATE = 139, OPACITY = 140, COLOR = 141, DRAW_MODE = 142, IMAGE = 143, TAG = 144,
               IMAGE_LOAD_WAIT = 145, MOVE = 148, FADE = 149, MOVE_WAIT = 150;
}  // namespace ObjectCommand

class AdvObjectScriptTest : public ScriptCommandTest {
protected:
    void SetUp() override
    {
        ScriptCommandTest::SetUp();
        ASSERT_EQ(device.Create(), S_OK);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        ASSERT_EQ(g_AdvObjectManager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10), S_OK);
        ASSERT_EQ(buffer.Create(&g_Graphics, 512, 2, 6), S_OK);
        ASSERT_TRUE(g_AdvObjectManager.SetImageBuffer(&buffer));
        // Settings left by an earlier test would carry over, so they return to defaults first.
        g_SystemInf = CSystemInf{};
        g_SystemInf.SetScreenEffectEnabled(true);
    }
    void TearDown() override
    {
        // The manager was given the address of buffer, so it is released while the buffer still
        // exists.
        g_AdvObjectManager.Release();
        buffer.Release();
        g_ThreadWorker.Stop();
        ScriptCommandTest::TearDown();
    }

    // Ends the scenario task of an earlier script, then runs this one.
    void Play(const Cd3Script& script)
    {
        // The controller runs once after the old task is ended, before the new script starts.
        if (scenario) {
            EndTaskNow(scenario);
            Controller().Run();
        }
        Run(script);
    }
    static Cd3Command Ints(WORD id, std::vector<LONG> values)
    {
        Cd3Command command;
        command.id = id;
        for (const LONG value : values)
            command.arguments.push_back(Cd3Argument::Int(value));
        return command;
    }
    // 132 with a shown 10 x 10 object at (0, 0), opacity 255, white, mode 0.
    static Cd3Command Create(BYTE type, DWORD localId, BYTE layer = 0, DWORD priority = 0)
    {
        // Create(2, 7) gives 2, 7, 0, 0, 0, 0, 10, 10, 0, 255, 0xFFFFFF, 1. A braced list refuses
        // DWORD to LONG as narrowing, hence the casts.
        return Ints(ObjectCommand::CREATE, {type, static_cast<LONG>(localId), layer, static_cast<LONG>(priority), 0, 0,
                                            10, 10, 0, 255, 0xFFFFFF, 1});
    }
    AdvObject::CObject* Object(DWORD slot) { return g_AdvObjectManager.FindObject(slot); }
    std::vector<DWORD> Slots()
    {
        std::vector<DWORD> slots;
        // The walk stops at the manager's end node, not at null; with no objects the result is
        // empty.
        for (auto* node = g_AdvObjectManager.FirstObject(); node != g_AdvObjectManager.EndObject(); node = node->Next())
            slots.push_back(node->Value()->GetId());
        return slots;
    }

    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    AdvObject::CImageBuffer buffer;
};
