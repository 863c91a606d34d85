/*
 * Checks the rules CSystemInf applies to values in memory: which setters clamp, which refuse, and
 * what the getters return for an index out of range. Most tests work on the fixture's own record,
 * but some queries and the confirmation box act on the live g_SystemInf, so SetUp resets both to
 * defaults. The configuration mode and the multi-user switch lie outside either record, so the
 * tests that change them have to put them back.
 */
#include <gtest/gtest.h>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveControl/SystemInfFields.h"

namespace {

class SystemInfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The live record outlasts each test, so a switch turned off in one would otherwise change
        // the answers in the next.
        SetDefaultSystemSettings(&settings);
        SetDefaultSystemSettings(&g_SystemInf);
    }

    CSystemInf settings;
};

TEST_F(SystemInfTest, ClampsOfTheSetters)
{
    // 300 stops at 255 and -4 at 0. The index written and the index read are 5 apart in both
    // pairs, 7 and 2, then 0 and 5.
    settings.SetVolume(7, 300);
    EXPECT_EQ(settings.GetVolume(2), 255);
    settings.SetVolume(0, -4);
    EXPECT_EQ(settings.GetVolume(5), 0);

    settings.SetWindowOpacity(256);
    EXPECT_EQ(settings.GetWindowOpacity(), 255u);
    // The fade time is held within 500 to 5000 and the wheel sensitivity within 1 to 10; values
    // beyond are moved to the nearer limit and not refused.
    settings.SetBgmFadeTime(100);
    EXPECT_EQ(settings.GetBgmFadeTime(), 500);
    settings.SetBgmFadeTime(9000);
    EXPECT_EQ(settings.GetBgmFadeTime(), 5000);
    settings.SetWheelSensitivity(0);
    EXPECT_EQ(settings.GetWheelSensitivity(), 1u);
    settings.SetWheelSensitivity(11);
    EXPECT_EQ(settings.GetWheelSensitivity(), 10u);
}

TEST_F(SystemInfTest, CursorHideDelayKeepsTheAutoHideBit)
{
    // 500 is raised to the minimum of 1000. While auto-hide is off, the getter answers 0xFFFFFFFF
    // unless true is passed, which yields the stored delay.
    settings.SetCursorHideDelay(500);
    EXPECT_FALSE(settings.IsCursorAutoHide());
    EXPECT_EQ(settings.GetCursorHideDelay(false), 0xFFFFFFFFu);
    EXPECT_EQ(settings.GetCursorHideDelay(true), 1000u);
    // Set before the delay, to prove that storing a new delay, here cut from 20000 to 10000,
    // leaves the switch on.
    settings.SetCursorAutoHide(true);
    settings.SetCursorHideDelay(20000);
    EXPECT_TRUE(settings.IsCursorAutoHide());
    EXPECT_EQ(settings.GetCursorHideDelay(false), 10000u);
}

TEST_F(SystemInfTest, RefusalsLeaveTheFieldUnchanged)
{
    // Shape 4 is accepted and 5 is not; unlike the clamping setters this one returns false and
    // keeps the old value.
    EXPECT_TRUE(settings.SetCursorShape(4));
    EXPECT_FALSE(settings.SetCursorShape(5));
    EXPECT_EQ(settings.GetCursorShape(), 4u);
    EXPECT_FALSE(settings.SetMiscChoice(4));
    EXPECT_TRUE(settings.SetMiscChoice(3));
    EXPECT_EQ(settings.GetMiscChoice(), 3u);

    // Characters run from 0 to 18. Volumes of 256 and -1 are refused here, where SetVolume would
    // clamp them.
    EXPECT_FALSE(settings.SetCharacterVolume(19, 10));
    EXPECT_FALSE(settings.SetCharacterVolume(3, 256));
    EXPECT_FALSE(settings.SetCharacterVolume(3, -1));
    EXPECT_EQ(settings.GetCharacterVolume(3), 255);
    EXPECT_TRUE(settings.SetCharacterVolume(3, 0));
    EXPECT_EQ(settings.GetCharacterVolume(3), 0);
    // Reading beyond the last character gives 0 and not the default of 255.
    EXPECT_EQ(settings.GetCharacterVolume(19), 0);

    EXPECT_FALSE(settings.SetBootSetting(nullptr));
    // The record's own block is not accepted as a source, so a change is made on a copy and then
    // handed back.
    EXPECT_FALSE(settings.SetBootSetting(&settings.GetBootSetting()));
    SystemBootSetting boot = settings.GetBootSetting();
    boot.textureFilter = 4;
    boot.screenFormat = 22;
    EXPECT_TRUE(settings.SetBootSetting(&boot));
    EXPECT_EQ(settings.GetBootSetting().textureFilter, 4u);
    EXPECT_EQ(settings.GetBootSetting().screenFormat, 22u);
}

TEST_F(SystemInfTest, ConfirmationTypes)
{
    // Type 15 is not a valid setting: it reads as off and cannot be set. Types 16 and 18 also read
    // as off by default, while 14 and 17 are on.
    EXPECT_FALSE(settings.IsConfirmEnabled(15));
    EXPECT_FALSE(settings.IsConfirmEnabled(16));
    EXPECT_TRUE(settings.IsConfirmEnabled(17));
    EXPECT_FALSE(settings.IsConfirmEnabled(18));
    EXPECT_TRUE(settings.IsConfirmEnabled(14));
    EXPECT_FALSE(settings.SetConfirmEnabled(15, false));
    // Each type is switched on its own, so its neighbour 8 stays on.
    EXPECT_TRUE(settings.SetConfirmEnabled(9, false));
    EXPECT_FALSE(settings.IsConfirmEnabled(9));
    EXPECT_TRUE(settings.IsConfirmEnabled(8));

    // The do-not-ask-again box acts on the live settings.
    EXPECT_TRUE(SuppressConfirmation(8, false));
    EXPECT_TRUE(g_SystemInf.IsConfirmEnabled(8));
    EXPECT_TRUE(SuppressConfirmation(8, true));
    EXPECT_FALSE(g_SystemInf.IsConfirmEnabled(8));
    // For 16 and 17 the call is accepted but 17 stays on, so a result of true does not mean that
    // the question is gone. Type 15 is refused outright.
    EXPECT_TRUE(SuppressConfirmation(16, true));
    EXPECT_TRUE(SuppressConfirmation(17, true));
    EXPECT_TRUE(g_SystemInf.IsConfirmEnabled(17));
    EXPECT_FALSE(SuppressConfirmation(15, true));
}

TEST_F(SystemInfTest, AnimationSwitchesFollowTheLiveScreenEffects)
{
    EXPECT_TRUE(settings.IsAnimationEnabled(2, false));
    // The switch is turned off in the live record, yet it changes the answer of the separate
    // settings object. Passing true leaves the screen effects out of account.
    g_SystemInf.SetScreenEffectEnabled(false);
    EXPECT_FALSE(settings.IsAnimationEnabled(2, false));
    EXPECT_TRUE(settings.IsAnimationEnabled(2, true));
    // Index 4 is out of range, so it reads as off even when the screen effects are ignored, and it
    // cannot be set.
    EXPECT_FALSE(settings.IsAnimationEnabled(4, true));
    EXPECT_FALSE(settings.SetAnimationEnabled(4, false));

    EXPECT_EQ(g_SystemInf.IsScreenEffectEnabled(false), 0u);
    EXPECT_EQ(g_SystemInf.IsScreenEffectEnabled(true), 0u);
    // This query uses the object's own flag, which the change to the live record did not touch.
    EXPECT_EQ(settings.IsScreenEffectEnabled(false), 1u);

    settings.SetInterfaceAnimation(false);
    EXPECT_FALSE(settings.IsInterfaceAnimationEnabled());
    EXPECT_TRUE(settings.IsAnimationEnabled(3, true));
    // Turning on animation 1 brings the interface animation back, so both calls reach the same
    // switch; animation 3 was not affected by it.
    EXPECT_TRUE(settings.SetAnimationEnabled(1, true));
    EXPECT_TRUE(settings.IsInterfaceAnimationEnabled());
}

TEST_F(SystemInfTest, CharacterColours)
{
    // With false, a character without a colour of its own gives 0xFFFFFFFF; with true, the stored
    // colour is returned in any case.
    EXPECT_EQ(settings.GetCharacterColor(0, false), 0xFFFFFFFFu);
    EXPECT_EQ(settings.GetCharacterColor(0, true), 0xF0F0FFu);
    EXPECT_FALSE(settings.IsCharacterColorSet(0));
    EXPECT_EQ(settings.GetCharacterColor(3, false), GetCastColour(3));
    EXPECT_TRUE(settings.IsCharacterColorSet(3));
    EXPECT_EQ(settings.GetCharacterColor(19, true), 0xFFFFFFFFu);

    // The top byte is dropped, so 0xAB123456 is stored as 0x123456. Storing a colour does not mark
    // it as the character's own; that takes the separate call below.
    EXPECT_TRUE(settings.SetCharacterColor(0, 0xAB123456));
    EXPECT_EQ(settings.GetCharacterColor(0, true), 0x123456u);
    EXPECT_EQ(settings.GetCharacterColor(0, false), 0xFFFFFFFFu);
    EXPECT_TRUE(settings.SetCharacterColorOwn(0, true));
    EXPECT_EQ(settings.GetCharacterColor(0, false), 0x123456u);
    EXPECT_FALSE(settings.SetCharacterColor(19, 0));
    EXPECT_FALSE(settings.SetCharacterColorOwn(19, true));
    EXPECT_FALSE(settings.IsCharacterColorSet(19));
}

TEST_F(SystemInfTest, FlagsBitsAndBytes)
{
    settings.SetWindowed(false);
    EXPECT_FALSE(settings.IsWindowed());
    // Only flag 1 is cleared, so background music and its fade must still be on.
    settings.SetSoundFlag(1, false);
    EXPECT_FALSE(settings.IsSeEnabled());
    EXPECT_TRUE(settings.IsBgmEnabled());
    EXPECT_TRUE(settings.IsBgmFadeOnVoice());
    EXPECT_FALSE(settings.IsSoundFlagSet(5));
    // 18 is the last character; its neighbour shows that only one voice was switched.
    settings.SetCharacterVoiceEnabled(18, false);
    EXPECT_FALSE(settings.IsCharacterVoiceEnabled(18));
    EXPECT_TRUE(settings.IsCharacterVoiceEnabled(17));

    // The flags are added to those already set: 0x1 with 0x6 gives 0x7, and clearing 0x3 then
    // leaves 0x4.
    settings.SetFaceEffectFlags(0x6, true);
    EXPECT_EQ(settings.GetFaceEffectFlags(), 0x7);
    settings.SetFaceEffectFlags(0x3, false);
    EXPECT_EQ(settings.GetFaceEffectFlags(), 0x4);

    // The value is kept as a whole byte and not reduced to 0 or 1, so 2 comes back as 2. The enemy
    // wait below keeps its 5 in the same way.
    settings.SetVoiceKeptOnPageAdvance(2);
    EXPECT_EQ(settings.IsVoiceKeptOnPageAdvance(), 2);
    settings.SetFastEnemyWait(5);
    EXPECT_EQ(settings.GetRecord().fastEnemyWait, 5);
    EXPECT_EQ(CSystemInf::GetAntialiasLevel(), 6u);
    EXPECT_EQ(CSystemInf::GetFrameInterval(), 33u);
    EXPECT_EQ(GetArchiveAccessMode(), 2u);
    EXPECT_TRUE(SetMultiUserInstall(true));
    EXPECT_TRUE(IsMultiUserInstall());
    // Puts the process-wide switch back for the tests that follow.
    SetMultiUserInstall(false);
}

TEST_F(SystemInfTest, ConfigurationMode)
{
    EXPECT_FALSE(IsConfigModeOpen());
    BeginConfigMode();
    EXPECT_TRUE(IsConfigModeOpen());
    // The mode must not stay open, because settings cannot be saved during it.
    EndConfigMode();
    EXPECT_FALSE(IsConfigModeOpen());
}

}  // namespace
