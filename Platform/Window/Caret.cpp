/*
 * Keeps one caret for the whole process: a rectangle, its window and a flag saying that it exists,
 * all under one lock. CreateCaret has to come first; the other calls fail before it and again
 * after DestroyCaret. Creating and moving also hand the rectangle to SDL.
 */
#include "Platform/Window/Caret.h"

#include <SDL.h>

#include <mutex>

namespace {

struct CaretState {
    std::mutex lock;
    HWND window = nullptr;
    bool exists = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

CaretState& Caret()
{
    static CaretState state;
    return state;
}

// The input method places its candidate window at this rectangle.
void MoveTextInputRect(const CaretState& caret)
{
    // Runs under the caller's lock, so SDL gets the rectangles in the order in which the state
    // changed.
    SDL_Rect rect{caret.x, caret.y, caret.width, caret.height};
    SDL_SetTextInputRect(&rect);
}

}  // namespace

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height)
{
    // Refused before the state is touched, so an existing caret survives a failed call.
    if (bitmap || width < 0 || height < 0)
        return FALSE;
    CaretState& caret = Caret();
    const std::lock_guard guard(caret.lock);
    caret.window = window;
    caret.exists = true;
    caret.x = 0;
    caret.y = 0;
    caret.width = width;
    caret.height = height;
    MoveTextInputRect(caret);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    CaretState& caret = Caret();
    const std::lock_guard guard(caret.lock);
    if (!caret.exists)
        return FALSE;
    caret.x = x;
    caret.y = y;
    MoveTextInputRect(caret);
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    CaretState& caret = Caret();
    const std::lock_guard guard(caret.lock);
    if (!point || !caret.exists)
        return FALSE;
    point->x = caret.x;
    point->y = caret.y;
    return TRUE;
}

BOOL ShowCaret(HWND window)
{
    CaretState& caret = Caret();
    const std::lock_guard guard(caret.lock);
    // A null window matches the caret whichever window it belongs to.
    if (!caret.exists || (window && window != caret.window))
        return FALSE;
    return TRUE;
}

BOOL DestroyCaret()
{
    CaretState& caret = Caret();
    const std::lock_guard guard(caret.lock);
    if (!caret.exists)
        return FALSE;
    caret.window = nullptr;
    caret.exists = false;
    return TRUE;
}
