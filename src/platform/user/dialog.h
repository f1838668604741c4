#pragma once
// The dialog manager: dialogs made from templates, their controls, focus and
// the keyboard interface (Tab, arrows, Enter, Esc, Alt+mnemonic), modal loops.
#include <functional>
#include <string>

#include "platform/user/resource.h"
#include "platform/user/user.h"

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;

// Button styles and messages.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT BM_GETSTATE = WM_USER + 2;
constexpr UINT BM_SETSTATE = WM_USER + 3;
constexpr UINT BM_SETSTYLE = WM_USER + 4;
// Presses the button as a click would (a mnemonic does this).
constexpr UINT BM_CLICK = WM_USER + 5;
constexpr WORD BN_CLICKED = 0;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_PUSHED = 4;
constexpr int BST_FOCUS = 8;

// Static styles.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_NOPREFIX = 0x80;  // "&" is shown, not a mnemonic
constexpr DWORD SS_TYPEMASK = 0xF;

// Edit styles and messages.
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr UINT EM_GETSEL = WM_USER + 0;
constexpr UINT EM_SETSEL = WM_USER + 1;
constexpr UINT EM_LIMITTEXT = WM_USER + 21;
// The most an edit field holds unless EM_LIMITTEXT says otherwise.
constexpr int EditDefaultLimit = 255;

// Dialog messages (to the dialog window).
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// The window class of dialogs whose template names none.
constexpr const char* DialogClassName = "#32770";

// Answers TRUE when it handled the message; FALSE leaves it to the dialog
// manager's default handling. WM_INITDIALOG answers TRUE to have the focus
// put on the first control with a tab stop.
using DLGPROC = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;

struct DialogPlacement {
  // The dialog is the client area of a desktop window: the window manager
  // draws its frame and caption, so it is made without them, at (0, 0).
  bool desktopClientArea = false;
};

// A modeless dialog from a resource (recorded as opened) or a template.
// Popups are placed relative to the owner's client area, or to the screen
// without one, and kept on the screen. nullptr when it cannot be made.
HWND CreateDialogParam(const std::string& resource, HWND owner, DLGPROC proc, LPARAM param = 0,
                       DialogPlacement placement = {});
HWND CreateDialogIndirectParam(const DialogTemplate& dialog, HWND owner, DLGPROC proc,
                               LPARAM param = 0, DialogPlacement placement = {});
// A modal dialog: the owner is disabled, a message loop runs until EndDialog,
// then the dialog is destroyed and the owner enabled again. Answers the
// EndDialog result, IDCANCEL (2) when the dialog went away without one (its
// owner destroyed, the run quit), or -1 when it cannot be made.
int DialogBoxParam(const std::string& resource, HWND owner, DLGPROC proc, LPARAM param = 0);
int DialogBoxIndirectParam(const DialogTemplate& dialog, HWND owner, DLGPROC proc,
                           LPARAM param = 0);
BOOL EndDialog(HWND dialog, int result);
// True for a window the dialog manager made as a dialog.
bool IsDialog(HWND window);

// The window procedure of dialog classes: the dialog's own procedure first,
// then the dialog manager's default handling.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling alone, for dialog procedures that pass a message on.
LRESULT DefDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The keyboard interface for a message meant for the dialog or one of its
// controls; true when it was used up there.
BOOL IsDialogMessage(HWND dialog, MSG& msg);
// Every message loop passes messages meant for a dialog through IsDialogMessage
// first (the message filter): once at start-up.
void UseDialogKeyboardInterface();

HWND GetDlgItem(HWND dialog, int id);
// lParam carries a pointer where the message wants one (WM_GETTEXT: char*).
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
// The next (or previous) control with a tab stop, wrapping around.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of the control's group, wrapping within it.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Base units of a font: its average character width and its height. A
// dialog unit is a quarter of the width across and an eighth of the height down.
void DialogBaseUnits(HFONT font, int& baseX, int& baseY);
// The font a template asks for (the stock system font for "System").
HFONT DialogFont(const DialogTemplate& dialog);
// Dialog units to pixels for that font, rounded as MulDiv rounds.
int DialogUnitsToPixelsX(int units, int baseX);
int DialogUnitsToPixelsY(int units, int baseY);
// The client-area size in pixels the template gives; false without the resource.
bool DialogClientSize(const std::string& resource, int& width, int& height);
