/*
 * Lets tests drive display objects and their modules directly, without scripts. The fixture wires
 * its own manager to the graphics object, the task controller and the image buffer, and MakePlate
 * gives an object a RecordingModule that paints it in one colour. When the module is called, it
 * logs starts, applies and updates as strings in order, so a test can compare the whole sequence.
 * Its public fields choose what it answers.
 */
#pragma once
// A live display-object manager on the program's graphics object with a
// device, a task controller that draws with it, an image buffer of 512-pixel
// cells, a data folder for picture containers and the running worker; and a
// module that records its calls and fills its cells with one colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObject.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/Gaf004Writer.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"

class RecordingModule : public AdvObject::CModule {
public:
    UINT GetStateSize() const override { return 0; }
    HRESULT LoadState(const BYTE**, DWORD*, WORD*) override { return S_OK; }
    HRESULT SaveState(BYTE**, DWORD*, WORD*) const override { return S_OK; }
    HRESULT Start() override
    {
        calls.push_back("start");
        return S_OK;
    }
    void Describe(char*, size_t) const override {}
    BYTE GetKindLetter() const override { return 'r'; }
    const char* GetName() const override { return "Recording"; }
    DWORD GetEffectFlags() const override { return effectFlags; }
    // The rectangle is written whatever the answer is, so a test sets affected and affectedAnswer
    // separately.
    UINT GetAffectedRect(RECT* rect) const override
    {
        *rect = affected;
        return affectedAnswer;
    }
    bool SetParameters(const void*, UINT) override { return true; }
    bool GetParameters(void*, UINT) const override { return true; }
    bool Apply(CVTexture* cells, void*, const RECT* rect, const AdvObject::SDirtyRects* rects) override
    {
        // A null list of dirty rectangles is logged as "apply all", a list of two as "apply 2".
        calls.push_back(rects ? "apply " + std::to_string(rects->count) : "apply all");
        // The fill covers rect as a whole and ignores the dirty rectangles, which only show up in
        // the log.
        if (fill)
            GsFillTextureRect(cells->GetSourceTexture(), fillColor, fillAlpha, rect);
        return true;
    }
    bool Update(DWORD elapsed) override
    {
        calls.push_back("update " + std::to_string(elapsed));
        // The finished bit is added to the present state so that the other bits survive. The
        // finishing update itself is already in the log.
        if (finishAfterUpdate)
            SetState(State() | AdvObject::MODULE_STATE_FINISHED);
        return true;
    }

    std::vector<std::string> calls;
    DWORD effectFlags = AdvObject::MODULE_EFFECT_PAINT_ONLY;
    UINT affectedAnswer = AdvObject::MODULE_AFFECTS_NOTHING;
    RECT affected{};
    bool finishAfterUpdate = false;
    bool fill = false;
    COLORREF fillColor = 0;
    DWORD fillAlpha = 255;
};

class AdvObjectTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        // The device is created first because the controller, the manager and the buffer are all
        // set up with g_Graphics, which it serves.
        ASSERT_EQ(device.Create(), S_OK);
        g_TaskController = std::make_unique<CTaskController>();
        ASSERT_TRUE(g_TaskController->Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        ASSERT_EQ(manager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10), S_OK);
        ASSERT_EQ(buffer.Create(&g_Graphics, 512, 2, 2), S_OK);
        ASSERT_TRUE(manager.SetImageBuffer(&buffer));
    }
    void TearDown() override
    {
        // The manager holds neither resource itself: it was given the address of buffer and the
        // controller's raw pointer, so both must outlast its release.
        manager.Release();
        buffer.Release();
        g_ThreadWorker.Stop();
        g_TaskController.reset();
        TaskTreeTest::TearDown();
    }

    // A plate of the size with a module filling it with the colour.
    AdvObject::CObject* MakePlate(DWORD id, LONG width, LONG height, COLORREF color, DWORD alpha = 255)
    {
        AdvObject::CObject* const object = manager.CreateObject(id, id, 0, "plate");
        // ASSERT_NE works only in functions returning void, so the failure is recorded here and
        // null returned by hand; callers must be ready for it.
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->SetSizeXY(width, height);
        auto* const painter = new RecordingModule;
        painter->SetCreator(AdvObject::CreateModuleOf<RecordingModule>);
        painter->fill = true;
        painter->fillColor = color;
        painter->fillAlpha = alpha;
        EXPECT_NE(object->AddModule(1, painter), nullptr);
        object->SetImageId(60000000, false);
        // The plate has had its first update when the caller gets it, and that update must answer
        // S_FALSE, not S_OK.
        EXPECT_EQ(object->Update(0), S_FALSE);
        return object;
    }
    void StoreContainer(const std::string& name, const GafContainer& container) const
    {
        // The name serves twice, as the file's name in the data folder and as the name given to
        // the container writer.
        data.WriteBytes(name, WriteGafContainer(container, name.c_str()).bytes);
    }

    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    DataFolder data;
    AdvObject::CImageBuffer buffer;
    AdvObject::CManager manager;
};
