// Every test starts from the program-wide state a fresh test process has: the
// suite also runs in one process (gtest's shuffle, a debugger), where a test's
// settings, keys, global save, reader modes, sound request, frame timer or
// sampled input would reach the tests after it.

#include <gtest/gtest.h>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/Utilitys/Utility.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"

namespace {

class TestIsolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        m_settings = g_SystemInf;
        m_keys = g_KeyAssignInfo;
        m_frameTimer = g_FrameTimer;
        m_globalSave = GetGlobalSaveRecord();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        g_SystemInf = m_settings;
        g_KeyAssignInfo = m_keys;
        g_FrameTimer = m_frameTimer;
        RestoreGlobalSaveRecord(m_globalSave);
        ReleaseGlobalVariables();
        ResetSkipAutoMode();
        SetSkipRequested(false);
        SystemSoundRequest = -1;
        g_InputPlus.ClearAssignments();
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 0);
    }

private:
    CSystemInf m_settings;
    CKeyAssignInfo m_keys;
    FrameTimer m_frameTimer{};
    GlobalSaveRecord m_globalSave{};
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestIsolation);
    return true;
}();

}  // namespace
