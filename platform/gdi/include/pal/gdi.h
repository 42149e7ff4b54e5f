// Drawing: 32-bit surfaces, device contexts, bitmaps, brushes, pens, fonts and text.
//
// Every pixel is a uint32_t 0xAARRGGBB. COLORREF values (0x00BBGGRR) are turned into surface
// pixels by PalColorToArgb only. Drawing calls write opaque pixels (A = 0xFF); only AlphaBlend,
// PalDrawPicture (behind the imaging object's Draw, pal/picture.h) and blits from a picture with
// transparent parts (PalCreateBitmapFromPixels) blend. GDI objects live in one thread-safe handle
// table: a stale or wrong-kind handle makes a call fail (return 0 / FALSE / NULL), never crash.
//
// This layer knows nothing of windows. The window manager gives each window a PalSurface and
// draws into it through PalCreateSurfaceDC.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

typedef int* LPINT;

// ---- surfaces ---------------------------------------------------------------------------------

// A 32-bit pixel surface, rows top-down, stride == width. A surface is shared by the bitmap or
// window that owns it and by every DC drawing into it; each drawing call holds mutex() for its
// own duration only, so a pixel is never torn while two threads draw into one back buffer.
// Code reading or writing pixels() or a row() directly while DCs may draw holds mutex() as well.
//
// A new (or resized) surface holds its fill colour without writing it: each row is filled when
// it is first read or written, and a row that is overwritten whole (RowToOverwrite, FillRow over
// the full width) is never filled at all. A back buffer drawn over from edge to edge, or the
// margins of a scrolled picture that nobody scrolls to, so cost nothing. A surface made over
// shared pixels (a picture kept for later loads) reads them in place and takes a copy of its own
// when it is first written; so does a surface copied whole from an opaque surface of its size
// (ShareFrom: a window painted from its back buffer shows the buffer's pixels without a copy).
// Every accessor returns rows that hold their pixels; callers never see the difference, but
// reading through a const surface never copies.
class PalSurface {
 public:
  PalSurface(int width, int height, uint32_t fillArgb);
  // A copy of width x height pixels, rows top-down.
  PalSurface(int width, int height, const uint32_t* pixels);
  // Reads width x height pixels (rows top-down) in place until the first write; they must not
  // change while shared.
  PalSurface(int width, int height, std::shared_ptr<const uint32_t> shared);
  PalSurface(const PalSurface&) = delete;
  PalSurface& operator=(const PalSurface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // All rows, each holding its pixels.
  // All rows for writing. The memory stays this surface's own from then on (a DIB section's bits
  // are kept by its owner): it is never shared.
  uint32_t* pixels() {
    Own();
    SettleAll();
    opaque_ = false;  // the caller may write any alpha
    pinned_ = true;
    return data_.get();
  }
  const uint32_t* pixels() const {
    if (shared_) return shared_.get();
    SettleAll();
    return data_.get();
  }
  uint32_t* row(int y) {
    opaque_ = false;  // the caller may write any alpha
    return OpaqueRow(y);
  }
  const uint32_t* row(int y) const {
    if (shared_) return shared_.get() + static_cast<size_t>(y) * width_;
    Settle(y);
    return data_.get() + static_cast<size_t>(y) * width_;
  }
  // Row y for a drawing call that writes only opaque pixels (or leaves pixels as they are).
  uint32_t* OpaqueRow(int y) {
    Own();
    Settle(y);
    return data_.get() + static_cast<size_t>(y) * width_;
  }
  // Row y for a caller that writes every pixel of [left, right), opaque, before anything reads
  // the row: when that span is the whole row, the row's earlier contents are not produced first.
  uint32_t* RowToOverwrite(int y, int left, int right);
  // Fills [left, right) of row y with argb. Over the whole row of a row not yet touched, only
  // the colour is recorded.
  void FillRow(int y, int left, int right, uint32_t argb);
  std::mutex& mutex() const { return mutex_; }
  // Whether every pixel is known to be opaque (drawing calls keep it so).
  bool opaque() const { return opaque_; }
  // Whether blits lay this surface over their destination by its alpha instead of copying it: a
  // picture with transparent parts (premultiplied colour), as PalCreateBitmapFromPixels makes.
  bool blendsOnBlit() const { return blendsOnBlit_; }
  // Looks at every pixel once: a surface made from pixels that are all opaque is known to be so;
  // one with any other alpha blends on blits from then on.
  void NoteAlphaOfPixels();
  // The same, told by a caller that has already looked at the pixels.
  void NoteAlphaOfPixels(bool allOpaque);
  // Becomes a copy of `source` without copying: both read the same pixels until either is
  // written. Only for an opaque source of the same size whose rows all hold their pixels, and
  // neither surface's memory handed out by pixels(); false (and no change) otherwise. The caller
  // holds both surfaces' mutexes.
  bool ShareFrom(PalSurface& source);

  // Gives the surface a new size and fills it (caller must not hold mutex()). DCs on the
  // surface keep drawing into it at the new size. False (and no change) for a size out of range.
  bool Resize(int width, int height, uint32_t fillArgb);

 private:
  void Own() {
    if (shared_) CopyShared();
  }
  void CopyShared();
  void Settle(int y) const {
    if (pendingRows_ != 0 && pending_[static_cast<size_t>(y)]) SettleRow(y);
  }
  void SettleAll() const;
  void SettleRow(int y) const;
  // Row y's memory holds its pixels from now on (filled, or about to be written whole).
  void RowHoldsItsPixels(int y) const;
  void DropPending() const;
  void MarkPending(uint32_t fillArgb);

  int width_;
  int height_;
  std::unique_ptr<uint32_t[]> data_;
  std::shared_ptr<const uint32_t> shared_;  // the pixels read in place until the first write
  // Rows not yet written hold pendingFill_ (their colour) and are marked in pending_.
  mutable std::vector<uint32_t> pendingFill_;
  mutable std::vector<uint8_t> pending_;
  mutable size_t pendingRows_ = 0;
  bool opaque_ = false;
  bool blendsOnBlit_ = false;
  bool pinned_ = false;  // pixels() handed the memory out
  mutable std::mutex mutex_;
};
using PalSurfaceRef = std::shared_ptr<PalSurface>;

// Largest side and area a surface or bitmap may have; larger requests fail.
constexpr int kPalMaxSurfaceSide = 32767;
constexpr int64_t kPalMaxSurfacePixels = 64LL * 1024 * 1024;

// A new surface, or null when the size is out of range (width or height < 1 or too large).
PalSurfaceRef PalCreateSurface(int width, int height, uint32_t fillArgb);

// A DC drawing onto an existing surface (a window DC). It starts with the default DC state and
// clips to the surface; free it with DeleteDC. Null for a null surface.
HDC PalCreateSurfaceDC(PalSurfaceRef surface);

// The surface behind a bitmap, or the surface a DC currently draws into (its selected bitmap's,
// or the surface it was made on). Null for a stale handle.
PalSurfaceRef PalGetBitmapSurface(HBITMAP bitmap);
PalSurfaceRef PalGetDCSurface(HDC dc);

// A bitmap over a copy of the given 0xAARRGGBB pixels (rows top-down, stride == width), colour
// premultiplied by alpha. Where they are not all opaque, blits (BitBlt, StretchBlt,
// TransparentImage) lay them over the destination by their alpha, so a picture's transparent
// parts leave what is below them as it was.
HBITMAP PalCreateBitmapFromPixels(int width, int height, const uint32_t* argb);
// The same over pixels that stay shared until the bitmap is first drawn into (it then takes a
// copy of its own). The pixels must not change while anything shares them. `opaque` says whether
// every pixel has alpha 255, as whoever made the pixels found (PalPicture::opaque): they are not
// looked at again, so a picture kept for many loads is judged once.
HBITMAP PalCreateBitmapSharingPixels(int width, int height, std::shared_ptr<const uint32_t> argb, bool opaque);

// The one place where COLORREF (0x00BBGGRR) becomes a surface pixel, opaque.
constexpr uint32_t PalColorToArgb(COLORREF c) {
  return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
constexpr COLORREF PalArgbToColor(uint32_t argb) {
  return (argb >> 16 & 0xFFu) | (argb & 0xFF00u) | (argb & 0xFFu) << 16;
}

// Writes a surface as an RGBA PNG file (host path). For screenshots and contact sheets.
bool PalSaveSurfacePng(const PalSurface& surface, const char* hostPath);

// ---- constants --------------------------------------------------------------------------------

#define SRCCOPY 0x00CC0020u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define TRANSPARENT 1
#define OPAQUE 2

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_DASH 1
#define PS_NULL 5

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR ((HGDIOBJ)(intptr_t)-1)

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2

#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// DrawText flags.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Font weights and other LOGFONT values (stored, only the weight matters).
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define DEFAULT_CHARSET 1
#define LF_FACESIZE 32

// ---- records ----------------------------------------------------------------------------------

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0 bottom-up, < 0 top-down (recorded only: pixels are always top-down)
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

struct LOGFONT {
  LONG lfHeight;  // > 0 cell height, < 0 character (em) height, 0 default size
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

// ---- device contexts and objects --------------------------------------------------------------

// A memory DC: holds a 1 x 1 bitmap, the system font, a black pen, a white brush, black text,
// opaque background mode and a white background colour. The argument is not needed (every
// surface has one format) and may be null or any DC.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Selects a bitmap, brush, pen or font and returns the previous one of that kind (null on
// failure). A bitmap may be selected into several DCs at once.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deleting an object that is still selected somewhere frees it once the last DC lets go; its
// handle is dead at once. Stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int which);
// Live bitmaps, brushes, pens, fonts and DCs, stock objects not counted. For leak and
// double-delete tests of the code that owns them.
size_t PalGdiObjectCount();
// For the checks of builds with ZORV_CHECKS (pal/checks.h); without them nothing is recorded
// and both answer 0. The DCs on a window or the screen (not memory DCs, which a control may keep
// as its back buffer) this thread made and has not deleted; the objects (DCs included) made while
// `window`'s procedure ran innermost and not yet deleted, with their kinds in `kinds`
// ("brush pen ...").
size_t PalGdiSurfaceDCsOpen();
size_t PalGdiObjectsMadeBy(HWND window, std::string* kinds);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
DWORD GetObjectType(HGDIOBJ object);
// Bitmaps fill a BITMAP (32 bits per pixel), fonts a LOGFONT; returns the bytes written.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);

// Both make 32-bit bitmaps filled with opaque black. A DIB section records the requested depth
// and orientation but keeps 32-bit top-down pixels; *bits (if asked) points at them.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

HBRUSH CreateSolidBrush(COLORREF color);
// Lines are one pixel wide whatever the width asked; PS_NULL draws nothing.
HPEN CreatePen(int style, int width, COLORREF color);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// Clip rectangle: every DC clips to its surface and to at most one rectangle.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT rect);
// Sets (or with null removes) the DC's clip rectangle; used by the window manager for paints.
BOOL PalSetClipRect(HDC dc, const RECT* rect);

// ---- pixels, fills, lines -----------------------------------------------------------------------

COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws with the selected pen from the current position up to, not including, (x, y).
BOOL LineTo(HDC dc, int x, int y);

// ---- blits ---------------------------------------------------------------------------------------
// The source rectangle is clipped to the source surface and the destination to the DC's surface
// and clip rectangle; destination pixels whose source lies outside stay unchanged. Stretching is
// nearest neighbour: source = ((2 d + 1) * srcSize) / (2 * dstSize). Only SRCCOPY (and
// BLACKNESS/WHITENESS for BitBlt) are supported; others fail.

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, DWORD rop);
// source: a DC or a bitmap. Pixels whose RGB equals the key leave the destination unchanged.
BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HANDLE source, int sx, int sy,
                      int sw, int sh, COLORREF key);
// Source-over with a constant alpha and, with AC_SRC_ALPHA, the source's premultiplied alpha.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, BLENDFUNCTION blend);

// ---- fonts and text ---------------------------------------------------------------------------
// Every face name resolves to the configured sans face (bold file for weight >= 600). Advances
// are whole pixels with no kerning, so a text's extent is the sum of its characters' widths and
// drawing places each glyph exactly where measuring said it would be.

HFONT CreateFontIndirect(const LOGFONT* logfont);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);

BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);

// Supports DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM, DT_SINGLELINE, DT_WORDBREAK,
// DT_CALCRECT, DT_END_ELLIPSIS; DT_NOCLIP and DT_NOPREFIX are accepted ('&' is always drawn as
// it stands). Vertical centring applies to the whole block of lines. Word-wrapped text is drawn
// in the size PalSmallestWrappedCell describes and breaks as PalWrapText does; with
// DT_END_ELLIPSIS too it keeps only the lines that fit the rectangle's height (at least one), and
// the last of them ends with an ellipsis when text was left out. A line holding glyphs of a
// fallback face that reach beyond the font's ascent or descent (Thai) is made that much taller.
// Returns the text height.
int DrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                const INT* dx);
BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count);

// One line of text as DrawText, ExtTextOut or TextOut lays it on a DC, for a test that checks
// where texts land (every rectangle in the DC's surface coordinates).
struct PalDrawnText {
  HDC dc = nullptr;
  bool drawText = false;      // DrawText; else ExtTextOut or TextOut
  std::u16string_view given;  // the caller's whole text
  std::u16string_view line;   // this line as drawn: a line cut to fit ends in "..."
  bool hasRect = false;       // DrawText's rectangle, or ExtTextOut's
  RECT rect{};
  bool clipped = false;       // nothing outside rect is drawn (DrawText without DT_NOCLIP, ETO_CLIPPED)
  RECT cell{};                // the line's own box: from its pen start to its end, one cell high
  RECT ink{};                 // the pixels its glyphs cover at least half, before any clipping;
                              // empty when none
  RECT drawable{};            // what the DC can draw on: its surface within its clip rectangle
  RECT surface{};             // the whole surface (a window's, or a bitmap's)
  // DrawText: the part of `given` this line shows, without the ellipsis of a line cut to fit
  // (`start` is SIZE_MAX for other calls).
  size_t start = SIZE_MAX;
  size_t length = 0;
  bool wrapped = false;       // DrawText with DT_WORDBREAK
  int fontCell = 0;           // the cell height of the font selected into the DC
};
using PalTextObserver = void (*)(const PalDrawnText& line, void* context);
// Sets the one observer told of every line of text drawn (null: none), on the drawing thread,
// before the line is drawn. For tests; drawing is the same with or without it.
void PalSetTextObserver(PalTextObserver observer, void* context);

// One line of a wrapped text: `length` UTF-16 units from `start`. The line-break characters and
// the spaces at a break belong to no line.
struct PalTextLine {
  size_t start;
  size_t length;
};

// Breaks `count` units of text into lines no wider than `width`, given the advance of every unit
// (the second unit of a surrogate pair advancing by 0). Lines end at line feeds (LF, CR, CR LF)
// and at the last line-break opportunity of the Unicode line-breaking rules that still fits:
// after spaces and hyphens, and between the characters of Han, Kana and Hangul text. A run with
// no opportunity that is wider than the line is broken at the edge; a single character wider
// than the line stands alone. No line holds more than `maxLineUnits` units (0: no limit). Text
// ending in a line feed ends with an empty line; empty text is one empty line.
void PalWrapText(const WCHAR* text, size_t count, const int* advances, int width,
                 size_t maxLineUnits, std::vector<PalTextLine>* lines);
// The same with the advances of the font selected into the DC. FALSE for a bad DC.
BOOL PalWrapTextInDC(HDC dc, LPCWSTR text, int count, int width, size_t maxLineUnits,
                     std::vector<PalTextLine>* lines);

// Where a line of the text may start, by the Unicode line-breaking rules: `starts` gets count + 1
// entries, entry p non-zero when a line may start at unit p (after a space or hyphen, between Han
// characters, after a line feed ...). Entry 0 is 0 and entry count is 1.
void PalLineStarts(const WCHAR* text, size_t count, std::vector<char>* starts);

// A word-wrapped text (DrawText with DT_WORDBREAK) is drawn in the largest cell height, from its
// font's own down to this one, at which its words fit the width; a word that does not fit even at
// this height is broken at the edge, and makes the text no smaller.
constexpr int PalSmallestWrappedCell(int cell) { return (2 * cell + 2) / 3; }
// The cell height DrawText uses for the text word-wrapped at `width` in the DC's font (0 for a
// bad DC).
int PalWrappedCellHeight(HDC dc, LPCWSTR text, int count, int width);
// The width of the text in the face of the DC's font at the given cell height (0 for a bad DC).
int PalTextWidthAtCell(HDC dc, LPCWSTR text, int count, int cellHeight);

// Draws one line of text inside `rect` (DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM; other
// flags are ignored): at the selected font's size when it fits, otherwise in the next smaller
// sizes of the same face down to a cell height of `minCellHeight` (at least 6), and when even
// that is too wide, at that size cut with an ellipsis. Nothing is drawn outside `rect`. Returns
// the cell height used (0 for a bad DC).
// A positive `maxCellHeight` below the font's own starts the search there instead (texts that
// stand together as one set are drawn in one size).
int PalDrawFittedText(HDC dc, LPCWSTR text, int count, const RECT* rect, UINT format,
                      int minCellHeight, int maxCellHeight = 0);
// The cell height PalDrawFittedText would draw the text in (0 for a bad DC).
int PalFittedCellHeight(HDC dc, LPCWSTR text, int count, const RECT* rect, int minCellHeight,
                        int maxCellHeight = 0);

// Font files. Defaults: DejaVu Sans (regular and bold) from fonts-dejavu-core, or the files named
// by ZORV_FONT_FILE / ZORV_FONT_BOLD_FILE. Tests pin them here. A null bold file means the
// regular face emboldened. Fonts resolve their face when they draw or measure, so the setting
// applies to fonts made earlier too (the system font included).
void PalSetFontFiles(const char* regularFile, const char* boldFile);
// The CJK face (Hangul, Han, Kana): it draws the characters the sans face lacks, and it is the
// face of every East Asian face name. Default: WenQuanYi Micro Hei from fonts-wqy-microhei, or
// ZORV_FONT_CJK_FILE, or else the face fontconfig offers for Korean. Tests pin it here; a null
// file means none (such characters then draw as the sans face's missing-glyph box).
void PalSetCjkFontFile(const char* file);

// A face of a font file: `index` picks it among the faces of a collection.
struct PalTextFace {
  std::string file;
  int index = 0;
};
// The faces the text engine takes a character of the system font from, in the order it asks
// them: the sans face, the CJK face (when one is set), then the installed faces it turns to for
// what neither has (the pinned fallback faces, then the others in fontconfig's order for
// sans-serif text, scalable and not colour). The installed faces are listed here if no character
// has needed them yet.
std::vector<PalTextFace> PalTextFaceFiles();
// The place in PalTextFaceFiles() of the face the system font draws `cp` from; -1 when it draws
// nothing (a control character) or the sans face's missing-glyph box (no face has it).
int PalTextFaceFor(uint32_t cp);
// The cell height of the system font (the default font of every DC).
constexpr int kPalSystemFontHeight = 28;
