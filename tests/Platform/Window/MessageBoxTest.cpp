/*
 * Checks the message box call without a person to answer it. A hook, when set, receives the
 * request and its return value becomes the answer. In the headless run no hook is set, so the text
 * goes to standard error and the default button is the answer, worked out from the type flags.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Window/MessageBox.h"

namespace {

class MessageBoxTest : public testing::Test {
protected:
    // The hook outlives a test unless removed, and one that captured a local by reference would
    // then point at a dead object.
    void TearDown() override { SetMessageBoxHook({}); }
};

TEST_F(MessageBoxTest, HookSeesTheBoxAndAnswers)
{
    std::vector<MessageBoxRequest> seen;
    SetMessageBoxHook([&seen](const MessageBoxRequest& request) {
        seen.push_back(request);
        return IDRETRY;
    });
    const auto owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(MessageBoxA(owner, "本文", "情報", MB_RETRYCANCEL | MB_ICONINFORMATION), IDRETRY);
    // Null text and caption reach the hook as empty strings. The hook's answer is passed on
    // unchecked, since a box of type MB_OK has no Retry button.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDRETRY);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].owner, owner);
    EXPECT_EQ(seen[0].text, "本文");  // as the game gave it, CP932
    EXPECT_EQ(seen[0].caption, "情報");
    EXPECT_EQ(seen[0].type, MB_RETRYCANCEL | MB_ICONINFORMATION);
    EXPECT_EQ(seen[1].text, "");
    EXPECT_EQ(seen[1].caption, "");
}

TEST_F(MessageBoxTest, DefaultButtonFollowsTheType)
{
    struct Case {
        UINT type;
        int answer;
    };
    // The default flag picks a button by position within the type: the second of Abort, Retry and
    // Ignore is Retry. Icon and foreground flags must not affect the choice.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONHAND, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
        {MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_SETFOREGROUND, IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultMessageBoxButton(c.type), c.answer) << std::hex << c.type;
}

TEST_F(MessageBoxTest, WithoutDisplayTheTextGoesToStandardErrorAsUtf8)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The null test comes first because a std::string cannot be built from a null pointer.
    if (driver == nullptr || std::string(driver) != "offscreen")
        GTEST_SKIP() << "needs the headless video driver CTest sets";
    testing::internal::CaptureStderr();
    // The second of Yes and No is the default, so the answer is IDNO.
    const int answer = MessageBoxA(nullptr, "音の再生を行いません。", "情報", MB_YESNO | MB_DEFBUTTON2);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(written, reinterpret_cast<const char*>(u8"情報: 音の再生を行いません。\n"));
}

}  // namespace
