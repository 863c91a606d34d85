#pragma once
// Tests of what the dialog view shows on a display: the checks run in a child
// process on an Xvfb server of its own, so that GTK and the display it opened
// end with the child, whose exit code tells whether every check held.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Dialog/DialogView.h"
#include "support/VirtualDisplay.h"

namespace display_view_test {

inline int& Failures()
{
    static int failures = 0;
    return failures;
}

// A check that fails is written to standard error and counted.
inline void Check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what.c_str());
        ++Failures();
    }
}

// Where the control model put a control, in its dialog's client coordinates.
inline RECT ModelRect(HWND dialog, int id)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline bool Near(LONG a, LONG b, LONG slack)
{
    return a >= b - slack && a <= b + slack;
}

// Every pixel of the rectangle the same.
inline bool Uniform(const DialogViewCapture& capture, const RECT& rect)
{
    const DWORD first = capture.pixels[static_cast<size_t>(rect.top) * static_cast<size_t>(capture.width) +
                                       static_cast<size_t>(rect.left)];
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            if (capture.pixels[static_cast<size_t>(y) * static_cast<size_t>(capture.width) + static_cast<size_t>(x)] != first)
                return false;
        }
    }
    return true;
}

// Ends the child: 0 when every check held.
[[noreturn]] inline void ExitWithChecks()
{
    std::exit(Failures() == 0 ? 0 : 1);
}

// Runs child(display name) in a process of its own; skips where Xvfb is not installed.
template <class Child>
void RunOnVirtualDisplay(const char* subject, Child child)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed (tools/debian-packages.txt lists it); not tested: " << subject;
    const VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(child(display.Name()), ::testing::ExitedWithCode(0), "");
}

}  // namespace display_view_test
