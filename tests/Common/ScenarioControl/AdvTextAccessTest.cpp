#include "Common/ScenarioControl/AdvTextAccess.h"

#include <gtest/gtest.h>

#include "support/ReportRecorder.h"

namespace {

TEST(ClearAdvText, OnlyWindowZeroOrAllWindowsExist)
{
    for (const int window : {-1, 0, 1, 2}) {
        const ReportRecorder reports;
        ClearAdvText(window);
        EXPECT_EQ(reports.Count("error"), window > 0 ? 1u : 0u) << window;
    }
}

}  // namespace
