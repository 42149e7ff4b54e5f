// Basic types, handles and records of the handheld platform's API, with the widths the device had.
// Every layer of the platform and all system code include this first.
#pragma once

#include <cstddef>
#include <cstdint>

// WCHAR is char16_t, so every wide string, every literal made by TEXT and every length counted in
// code units assumes two-byte units; the build stops here if that ever differs.
static_assert(sizeof(char16_t) == 2, "wide characters are UTF-16 code units");

// ---- scalar types ---------------------------------------------------------------------------
typedef int BOOL;
#define TRUE 1
#define FALSE 0

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
// LONG and ULONG are fixed at 32 bits whatever width the host's long has, so records such as RECT
// and POINT keep the device's layout and sizes.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int32_t HRESULT;
typedef float FLOAT;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef void* LPVOID;
typedef const void* LPCVOID;

// Pointer-sized message parameters: pointers travel in them.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;

// ---- characters and strings -------------------------------------------------------------------
typedef char CHAR;
typedef char16_t WCHAR;
typedef WCHAR TCHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPTSTR;
typedef const WCHAR* LPCTSTR;
typedef WCHAR* BSTR;

// Two steps so that TEXT expands a macro argument before u is pasted on: TEXT(NAME), with NAME
// defined as "abc", gives u"abc" rather than the token uNAME.
#define PAL_WIDEN2(x) u##x
#define TEXT(x) PAL_WIDEN2(x)
#define _T(x) PAL_WIDEN2(x)

// ---- handles: distinct types so that one kind cannot be passed for another -------------------
#define PAL_DECLARE_HANDLE(name) \
  struct name##__ {              \
    int unused;                  \
  };                             \
  typedef struct name##__* name

// HANDLE stays a plain void*, so any pointer converts to it without a cast; only the
// PAL_DECLARE_HANDLE types below are kept apart by the compiler.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// Each line makes a pointer to a struct of its own, so passing an HDC where an HWND is wanted
// fails to compile; the int member is never read.
PAL_DECLARE_HANDLE(HWND);
PAL_DECLARE_HANDLE(HINSTANCE);
PAL_DECLARE_HANDLE(HKEY);
PAL_DECLARE_HANDLE(HDC);
PAL_DECLARE_HANDLE(HRSRC);
PAL_DECLARE_HANDLE(HICON);
PAL_DECLARE_HANDLE(HMENU);
PAL_DECLARE_HANDLE(HBITMAP);
PAL_DECLARE_HANDLE(HFONT);
PAL_DECLARE_HANDLE(HBRUSH);
PAL_DECLARE_HANDLE(HPEN);
PAL_DECLARE_HANDLE(HRGN);
PAL_DECLARE_HANDLE(HCURSOR);
typedef HINSTANCE HMODULE;
// HGDIOBJ and HGLOBAL are void*, so HBITMAP, HFONT and the other drawing handles convert to
// HGDIOBJ implicitly, while going back needs a cast.
typedef void* HGDIOBJ;
typedef void* HGLOBAL;

// All bits set: it differs from a null HANDLE, so a check against NULL alone does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// ---- records ----------------------------------------------------------------------------------
typedef DWORD COLORREF;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// LowPart comes first, so LowPart and HighPart match QuadPart only on a little-endian host: there
// QuadPart 0x100000002 reads as LowPart 2, HighPart 1.
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};
typedef ULARGE_INTEGER* PULARGE_INTEGER;

// ---- calling conventions (none on this platform) ----------------------------------------------
#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE

// ---- small helpers ----------------------------------------------------------------------------
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// The value is taken pointer-wide, then the upper half of its low 32 bits is kept:
// HIWORD(0x12345678) is 0x1234, while LOWORD gives 0x5678.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
// a is the low byte and b the high one: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// a fills the low word and b the high one, so MAKELONG(1, 2) is 0x00020001; the signed LONG result
// is negative once b is 0x8000 or more.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// Pen coordinates in lParam are signed 16-bit values.
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
// Going through SHORT keeps the sign: a word of 0xFFFE reads as -2 where LOWORD alone gives 65534,
// so points above or left of the origin stay negative.
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))

// COLORREF is 0x00BBGGRR.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// An integer id becomes a pointer value below 0x10000, which IS_INTRESOURCE tells apart from a
// string pointer by its zero upper bits: MAKEINTRESOURCE(101) is the pointer value 101.
#define MAKEINTRESOURCE(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

#define MAX_PATH 260

// ---- result codes -----------------------------------------------------------------------------
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_TIMEOUT 1460L

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
// Any HRESULT that is non-negative as a signed 32-bit value succeeds, S_FALSE (1) included; the E_
// codes have the top bit set, so they read as negative and fail.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// ---- per-thread last error --------------------------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD code);
