// Code-page conversions. The ANSI code page is Latin-1: byte b is character U+00bb, and a
// character above U+00FF becomes '?' (or the given default character). Code page 65001 is
// UTF-8; invalid sequences become U+FFFD.
#pragma once

#include "pal/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_LATIN1 28591
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

// What GetACP() reports for the ANSI code page.
UINT GetACP();

// Source length -1 means "up to and including the terminating NUL". With cchWideChar 0 (and any
// destination), returns the number of characters the conversion needs. Otherwise converts and
// returns the number written. When the destination is too small the call fails (returns 0,
// last error ERROR_INSUFFICIENT_BUFFER) and the destination holds a terminated prefix.
// When there is room, a NUL is also stored after the converted characters (not counted), so a
// conversion of a counted source is terminated as well.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst,
                        int cchDst);

// Same rules in the other direction. For CP_ACP, defaultChar (when given) replaces '?' and
// *usedDefault reports whether any character had to be replaced. For CP_UTF8 both must be null.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                        LPCSTR defaultChar, BOOL* usedDefault);
