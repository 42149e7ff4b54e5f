// The shell-extension operations the windows rely on: long-press recognition, full-screen
// windows without menu bar or input panel, and bitmaps made from picture resources and files.
// On the device these were reached by ordinal only; each has a role name here, with its ordinal
// noted beside it.
#pragma once

#include "pal/types.h"

// Ordinal 9: start-up registration. Takes the result of registering the program's window class;
// nothing depends on it.
BOOL Shell_RegisterStartup(BOOL classRegistered);

// Ordinal 40: the tap-and-hold test, asked on pen-down.
struct SHELL_TAPHOLD_INFO {
  DWORD cbSize;  // sizeof(SHELL_TAPHOLD_INFO), or SHELL_TAPHOLD_INFO_SIZE32
  HWND hwnd;     // the window the pen went down in
  POINT pt;      // pen position, client coordinates
  DWORD flags;   // SHELL_TAPHOLD_RETURN | SHELL_TAPHOLD_QUIET as the callers pass them
};
#define SHELL_TAPHOLD_RETURN 0x01
#define SHELL_TAPHOLD_QUIET 0x10
// The record's size on the 32-bit handheld (4-byte handle), which callers written for it state.
// Only the size differs: the fields are read where this platform's record has them.
#define SHELL_TAPHOLD_INFO_SIZE32 20
// Non-zero when the pen stays down long enough to make a long press, zero when it is lifted or
// moves more than a few pixels first. Returns only once that is decided; the pen events it
// looked at stay queued for the window. A record stating neither size answers zero.
DWORD Shell_RecognizeTapHold(const SHELL_TAPHOLD_INFO* info);

// Ordinal 56: dialog initialisation.
struct SHELL_INITDIALOG_INFO {
  DWORD mask;
  HWND hwnd;
  DWORD flags;
};
BOOL Shell_InitDialog(const SHELL_INITDIALOG_INFO* info);

// Ordinal 64: a picture resource (type "GIF") of a module as a 32-bit bitmap. The caller owns
// the bitmap and deletes it. Null for a null module, a missing identifier or a picture that
// cannot be decoded.
HBITMAP Shell_LoadImageResource(HINSTANCE module, UINT id);

// Ordinal 65: full-screen state (flags: hide the input-panel button and the like).
#define SHELL_FS_HIDESIPBUTTON 0x0008
BOOL Shell_FullScreen(HWND hwnd, DWORD flags);

// Ordinal 69: window state after ordinal 65 (4 for screens and dialogs, 2 for drop-down lists).
BOOL Shell_WindowState(HWND hwnd, DWORD state);

// Ordinal 75: a picture file (PNG, JPEG or GIF; device path) as a 32-bit bitmap the caller owns
// and deletes, or null when the file is missing, too large or damaged.
HBITMAP Shell_LoadImageFile(LPCWSTR path);

// Ordinal 188: the menu bar of a window. This platform has none: always null, so the callers'
// "hide the menu bar" step finds nothing to hide.
HWND Shell_FindMenuBar(HWND hwnd);
