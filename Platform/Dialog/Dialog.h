#pragma once
// Dialog boxes under their Windows names: templates defined in code and
// registered by id, modal and modeless dialogs, dialog procedures and the
// dialog item calls. Without a display a modal dialog is run by a driver
// (tests); with one it is shown through the dialog view.

#include <functional>
#include <span>

#include "Platform/Window/Window.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog window's extra bytes, pointer-sized as on 64-bit Windows.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));
constexpr int DWL_MSGRESULT = DWLP_MSGRESULT;
constexpr int DWL_USER = DWLP_USER;

constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// One control of a template; rectangles in dialog units.
struct DialogItemTemplate {
    LPCSTR className;
    LPCSTR text;
    int id;
    short x;
    short y;
    short cx;
    short cy;
    DWORD style;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    LPCSTR caption;
    DWORD style;
    DWORD exStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD pointSize;
    LPCSTR faceName;
    std::span<const DialogItemTemplate> items;
};

// Templates are looked up by id, as the game's resources are; a later
// registration of the same id replaces the earlier one.
void RegisterDialogTemplate(WORD id, const DialogTemplate* dialogTemplate);

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter);
BOOL EndDialog(HWND dialog, INT_PTR result);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
// Dialog units to pixels by the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// Runs modal dialogs when nobody can see them: called once with each modal
// dialog after its WM_INITDIALOG, unless that already ended it. A dialog the
// driver leaves open gets the close box, and is then ended with IDCANCEL.
// Without a driver its default button is pressed first, as MessageBoxA
// answers with its default button. Around each step the thread's queue is
// read and dispatched as a modal loop does, so posted messages and due timers
// reach the dialog.
using ModalDialogDriver = std::function<void(HWND dialog, WORD templateId)>;
void SetModalDialogDriver(ModalDialogDriver driver);

// The template id a dialog was made from.
WORD GetDialogTemplateId(HWND dialog);
// Whether EndDialog was called for the dialog.
BOOL IsDialogEnded(HWND dialog);
