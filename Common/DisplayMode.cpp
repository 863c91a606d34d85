/*
 * Decides whether the desktop can show the game in a window and computes where that window goes.
 * The desktop's size and colour depth are read from a screen-compatible device context and passed
 * to a check that can also be run with given values. When a window is impossible, the user may be
 * asked to accept full screen, and a refusal ends the check with an error code.
 */
#include "Common/DisplayMode.h"

#include "Common/Initial.h"
#include "Lib/app/GameResult.h"
#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr LONG kClientWidth = 800;
constexpr LONG kClientHeight = 600;

bool AskFullScreen(const char* question)
{
    return MessageBoxFormat(nullptr, MB_YESNO | MB_ICONQUESTION, nullptr, "%s", question) == IDYES;
}

// The upper bound is exclusive: 1920 in the range 0 to 1920 gives 1919.
LONG ClampInto(LONG value, LONG low, LONG high)
{
    if (value < low)
        return low;
    if (value >= high)
        return high - 1;
    return value;
}

}  // namespace

HRESULT CheckDisplayMode(bool windowed, bool* forcedFullScreen)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CreateCompatibleDC failed.");
        MessageBoxFormat(nullptr, MB_ICONERROR, nullptr, "モニタの情報を取得できませんでした。\n終了します");
        return E_FAIL;
    }
    const int width = GetDeviceCaps(dc, HORZRES);
    const int height = GetDeviceCaps(dc, VERTRES);
    const int bits = GetDeviceCaps(dc, BITSPIXEL);
    DeleteDC(dc);
    return CheckDisplayModeOf(static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(bits), windowed,
                              forcedFullScreen);
}

// Writes true to *forcedFullScreen when a window is impossible and otherwise leaves it untouched,
// so the caller must initialise it.
HRESULT CheckDisplayModeOf(UINT width, UINT height, UINT bitsPerPixel, bool windowed, bool* forcedFullScreen)
{
    ReportMessage(SRC_LOC, REPORT_INFO, "desktop resolution : %ux%u pixel %u bit colors", width, height,
                  bitsPerPixel);
    bool accepted = true;
    if (bitsPerPixel < 16) {
        *forcedFullScreen = true;
        accepted = AskFullScreen("現在のカラーモードがハイカラー（16 bit）以上ではない為、ウィンドウモードが使用できません。\n"
                                 "フルスクリーンのみでゲームを実行しますか？");
    } else {
        RECT frame{0, 0, kClientWidth, kClientHeight};
        // Grows the client rectangle by border and caption, which moves left and top below zero;
        // the size is therefore taken as a difference. An 800x600 desktop fails because the frame
        // needs room too.
        AdjustWindowRectEx(&frame, MAIN_WINDOWED_STYLE, FALSE, 0);
        const bool fits = frame.right - frame.left <= static_cast<LONG>(width) &&
                          frame.bottom - frame.top <= static_cast<LONG>(height);
        if (!fits) {
            *forcedFullScreen = true;
            // A player who starts in full screen loses nothing and is not asked.
            if (windowed)
                accepted = AskFullScreen("現在の画面解像度がウインドウモードで起動できるサイズを満たしていないため、\n"
                                         "ウィンドウモードが使用できません。\nフルスクリーンのみでゲームを実行しますか？");
        }
    }
    if (!accepted) {
        ReportMessage(SRC_LOC, REPORT_INFO, "ユーザーはフルスクリーン起動をキャンセルしました。");
        return E_USER_CANCELLED;
    }
    return S_OK;
}

POINT PlaceMainWindow(bool centre, POINT stored, const RECT& workArea)
{
    if (centre) {
        const LONG frameX = GetSystemMetrics(SM_CXDLGFRAME);
        const LONG frameY = GetSystemMetrics(SM_CYDLGFRAME);
        const LONG caption = GetSystemMetrics(SM_CYCAPTION);
        // Centres the window with its frame. For a work area of 1920x1040 at the origin, a frame
        // of 3 and a caption of 22, x is (1920 - 6 - 800) / 2 = 557 and y is (1040 - 22 - 6 - 600)
        // / 2 = 206.
        return POINT{(workArea.right - 2 * frameX - kClientWidth) >> 1,
                     (workArea.bottom - caption - 2 * frameY - kClientHeight) >> 1};
    }
    // Just the top left corner is held inside; the window may still reach past the right or bottom
    // edge.
    return POINT{ClampInto(stored.x, workArea.left, workArea.right), ClampInto(stored.y, workArea.top, workArea.bottom)};
}
