// Free functions that put bitmaps and library pictures onto a device context, as a rule the back
// buffer of a control or screen. Each hides the memory device context a blit needs. Library
// pictures come through g_pImageLibrary and are decoded, drawn and deleted at once.
//
// A width or height of 0 means the bitmap's own; blits copy the source unchanged (SRCCOPY).
#pragma once

#include "pal/gdi.h"
#include "pal/types.h"

// The program's dark navy background: behind scrolled content, and the panels screens fill.
constexpr COLORREF kNavyBackground = RGB(6, 25, 45);

// The bitmap's width and height; false, and nothing written, for a null or unknown bitmap.
bool BitmapSize(HBITMAP bitmap, int* width, int* height);

// The rectangle filled with a solid colour.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);

// A library picture as a bitmap the caller owns and deletes; null when it is missing or no
// picture library is loaded.
HBITMAP LibraryBitmap(UINT id);

// The bitmap's top-left part of the given size at (x, y). Returns the height drawn; 0 (and
// nothing drawn) for a null bitmap.
int DrawBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);

// The whole bitmap stretched into the rectangle. Returns the bitmap's width; 0 for a null bitmap.
int StretchBitmap(HDC dc, int left, int top, int right, int bottom, HBITMAP bitmap);

// The picture file (device path; PNG, JPEG or GIF) stretched to the given size at (x, y).
// Returns MAKELONG(picture width, picture height); 0 when the file cannot be loaded.
DWORD StretchFileBitmap(HDC dc, LPCWSTR path, int x, int y, int width, int height);

// The library picture's top-left part of the given size at (x, y). Returns MAKELONG(picture
// width, picture height); 0 when the picture is missing.
DWORD DrawImageById(HDC dc, int x, int y, int width, int height, UINT id);

// The library picture at its own size, centred in the rectangle; a picture larger than the
// rectangle sticks out by half the excess on each side. Nothing for a missing picture.
void DrawGifCentered(HDC dc, int left, int top, int right, int bottom, UINT id);

// Deletes each distinct bitmap of the array once (several slots may share one, such as the
// states of a button that has no picture of its own for some of them) and empties every slot.
void DeleteBitmapsOnce(HBITMAP* bitmaps, size_t count);

// No wrapped line of a control holds more characters than this, however narrow they are.
constexpr size_t kMaxLineChars = 511;

// The smallest cell height a text is shrunk to when it is wider than its cell.
constexpr int kSmallestFittedText = 14;

// One line of text inside the rectangle (DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM): in the
// selected font when it fits, otherwise in the next smaller sizes of the same face down to
// kSmallestFittedText, and cut with an ellipsis when even that is too wide. Never drawn outside
// the rectangle.
// A positive `cellHeight` below the font's own draws it at most that tall (one size for a set).
void DrawFittedText(HDC dc, LPCWSTR text, const RECT& rect, UINT format, int cellHeight = 0);
// The cell height DrawFittedText draws the text in inside the rectangle.
int FittedTextHeight(HDC dc, LPCWSTR text, const RECT& rect);

// Texts that stand together as one set (the values of one panel, the headings of one table) are
// drawn in one size: the largest at which every one of them fits its rectangle.
struct FittedText {
  LPCWSTR text;
  RECT rect;
};
int SetTextHeight(HDC dc, const FittedText* texts, size_t count);
void DrawFittedTextSet(HDC dc, const FittedText* texts, size_t count, UINT format);
// One line of text inside the rectangle: as DrawText draws it with `format` while it is no wider
// than the rectangle, else as DrawFittedText draws it.
void DrawLineWithin(HDC dc, LPCWSTR text, const RECT& rect, UINT format);
