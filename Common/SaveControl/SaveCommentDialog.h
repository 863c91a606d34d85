#pragma once
// The dialog in which the player gives the slot being saved a comment of at
// most 64 bytes (32 double-byte characters).

#include "Platform/Win32Types.h"

constexpr WORD IDD_SAVE_COMMENT = 163;
constexpr int IDC_SAVE_COMMENT = 1025;
constexpr size_t SAVE_COMMENT_BUFFER_SIZE = 65536;

struct SaveCommentParam {
    UINT slot;
    char* comment;  // the old comment in, the typed one out; at least 65 bytes
};

// Modal over the parent: 0 on OK, 0x800704C7 on cancel, E_FAIL on any other end.
HRESULT ShowSaveCommentDialog(HWND parent, SaveCommentParam* param);
INT_PTR SaveCommentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
