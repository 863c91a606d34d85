// Every test starts from the program-wide state a fresh test process has: the
// suite also runs in one process (gtest's shuffle, a debugger), where a test's
// settings, reader modes, sound request or sampled input would reach the tests after it.

#include <gtest/gtest.h>

#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/InputPlus.h"

namespace {

class TestIsolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override { m_settings = g_SystemInf.GetRecord(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        g_SystemInf.SetRecord(m_settings);
        ResetSkipAutoMode();
        SetSkipRequested(false);
        SystemSoundRequest = -1;
        g_InputPlus.ClearAssignments();
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 0);
    }

private:
    SystemInfRecord m_settings{};
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestIsolation);
    return true;
}();

}  // namespace
