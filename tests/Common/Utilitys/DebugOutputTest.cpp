/*
 * Checks the debug text output and the message box functions through hooks, so no real box
 * appears. DebugMessageBox only reports its text and answers IDOK. MainWindowMessageBox also
 * reports, then either shows the box itself when g_MainWindow is null or has the main window's
 * thread answer WM_APP_MESSAGE_BOX. The last test needs a real window, a worker thread and a main
 * thread that serves sent messages while it waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Common/MainWindow.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/main.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Window/MessageBox.h"
#include "support/ReportRecorder.h"

namespace {

std::string g_debugOutput;

void CollectDebugOutput(LPCSTR text)
{
    g_debugOutput += text;
}

TEST(DebugPrintSystemErrorTest, WritesTheSystemTextAndALineFeed)
{
    SetDebugOutputHook(&CollectDebugOutput);
    // The system texts already end in CR LF, and the function adds one more line feed. A code
    // without a system text still gives a line that holds the code in hex.
    const struct {
        DWORD code;
        const char* expected;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n\n"},
        {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process.\r\n\n"},
        {0xDEAD, "Unknown error (0xDEAD).\r\n\n"},
    };
    for (const auto& c : cases) {
        g_debugOutput.clear();
        DebugPrintSystemError(c.code);
        EXPECT_EQ(g_debugOutput, c.expected);
    }
    SetDebugOutputHook(nullptr);
}

class MainWindowMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // IDRETRY differs from the IDOK of DebugMessageBox, so an answer shows whether the box
        // hook was reached.
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            ++shown;
            lastBox = request;
            return IDRETRY;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        // Clearing g_MainWindow keeps a later test from sending to a window that no longer exists.
        SetMessageBoxHook(nullptr);
        g_MainWindow = nullptr;
    }

    ReportRecorder reports;
    std::atomic<int> shown{0};
    MessageBoxRequest lastBox{};
};

TEST_F(MainWindowMessageBoxTest, DebugMessageBoxOnlyLogs)
{
    EXPECT_EQ(DebugMessageBox(SRC_LOC, nullptr, MB_YESNO, "caption", "value=%d", 42), IDOK);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(reports.Count("value=42"), 1u);
}

TEST_F(MainWindowMessageBoxTest, LongMessagesAreCutTo1024Characters)
{
    const std::string text(2000, 'x');
    DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr, "%s", text.c_str());
    // Both counts are needed: 1024 characters are present, and no report holds a run of 1025.
    EXPECT_EQ(reports.Count(std::string(1024, 'x')), 1u);
    EXPECT_EQ(reports.Count(std::string(1025, 'x')), 0u);
}

TEST_F(MainWindowMessageBoxTest, WithoutAMainWindowTheCallerShowsTheBox)
{
    EXPECT_EQ(MainWindowMessageBox(SRC_LOC, nullptr, MB_RETRYCANCEL | MB_ICONHAND, "ignored", "lost %s", "file"),
              IDRETRY);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lastBox.text, "lost file");
    // The caption passed in is dropped, and the box gets an empty one.
    EXPECT_EQ(lastBox.caption, "");
    EXPECT_EQ(lastBox.type, MB_RETRYCANCEL | MB_ICONHAND);
    EXPECT_EQ(reports.Count("lost file"), 1u);
}

struct WorkerCall {
    HWND window;
    int answer = 0;
};

// Runs on the worker thread and leaves the answer in the WorkerCall, which the test reads only
// after waiting for the thread.
DWORD CallFromWorker(LPVOID parameter)
{
    WorkerCall* const call = static_cast<WorkerCall*>(parameter);
    call->answer = MainWindowMessageBox(SRC_LOC, call->window, MB_YESNO, "caption", "from %s", "worker");
    return 0;
}

// Answers the box message as the main window would, noting what it was given.
struct ServedBox {
    DWORD thread = 0;
    MainWindowMessageBoxRecord record{};
    std::string text;
};
ServedBox g_served;

LRESULT CALLBACK ServingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_APP_MESSAGE_BOX)
        return DefWindowProcA(window, message, wParam, lParam);
    // The thread id shows who served the box. The record and its text are copied during the send,
    // because the test looks at them after the worker has finished.
    g_served.thread = GetCurrentThreadId();
    g_served.record = *reinterpret_cast<const MainWindowMessageBoxRecord*>(lParam);
    g_served.text = g_served.record.text;
    return IDNO;
}

TEST_F(MainWindowMessageBoxTest, AnyThreadsBoxIsShownByTheMainWindowsThread)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = WNDCLASSEXA_SIZE;
    windowClass.lpfnWndProc = ServingProcedure;
    windowClass.lpszClassName = "ServingBoxes";
    RegisterClassExA(&windowClass);
    // The window belongs to the thread that creates it, so messages sent by the worker run
    // ServingProcedure on this thread.
    g_MainWindow = CreateWindowExA(0, "ServingBoxes", "", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                   nullptr);
    ASSERT_NE(g_MainWindow, nullptr);

    WorkerCall call{nullptr};
    const HANDLE worker = CreateThread(nullptr, 0, CallFromWorker, &call, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    // The main thread serves the sent message while it waits, as its message loop would.
    EXPECT_EQ(WaitServingThreadRequests(1, &worker, FALSE, INFINITE), WAIT_OBJECT_0);
    CloseHandle(worker);
    DestroyWindow(g_MainWindow);
    UnregisterClassA("ServingBoxes", nullptr);

    // IDNO can only come from ServingProcedure, since the box hook would have answered IDRETRY.
    EXPECT_EQ(call.answer, IDNO);
    EXPECT_EQ(g_served.thread, GetCurrentThreadId());
    EXPECT_EQ(g_served.text, "from worker");
    EXPECT_EQ(g_served.record.style, MB_YESNO);
    EXPECT_EQ(g_served.record.caption, nullptr);
    EXPECT_NE(std::string(g_served.record.file).find("DebugOutputTest"), std::string::npos);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(reports.Count("from worker"), 1u);
}

}  // namespace
