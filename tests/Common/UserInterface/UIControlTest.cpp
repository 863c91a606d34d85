/*
 * Checks that pushing and popping groups moves the current group up and down from 0, and that a
 * null input is refused.
 */
#include <gtest/gtest.h>

#include "Common/UserInterface/UIControl.h"
#include "Lib/app/InputPlus.h"
#include "support/ReportRecorder.h"

namespace {

TEST(UIControl, GroupsFollowModalLevelsAndInputIsChecked)
{
    ReportRecorder reports;
    GsUIF::CControl control;
    EXPECT_EQ(control.CurrentGroup(), 0);
    EXPECT_FALSE(control.PopGroup());
    EXPECT_TRUE(control.PushGroup());
    EXPECT_TRUE(control.PushGroup());
    EXPECT_EQ(control.CurrentGroup(), 2);
    EXPECT_TRUE(control.PopGroup());
    EXPECT_EQ(control.CurrentGroup(), 1);

    EXPECT_TRUE(control.Update(&g_InputPlus, 0, 33));
    EXPECT_FALSE(control.Update(nullptr, 1, 33));
    // One report comes from popping at group 0, the other from the null input.
    EXPECT_EQ(reports.Count("error"), 2u);
}

}  // namespace
