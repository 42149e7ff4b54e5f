// The platform's wide formatter. In a wide format:
//   %s %ls %ws  WCHAR* text          %S %hs  char* text (bytes taken as the ANSI code page, Latin-1)
//   %c %lc %wc  WCHAR                %C %hc  char
//   %d %i %u %x %X %o %p %% and %e %f %g (double)
// Flags "- + 0 space #", width and precision (also "*"). Length modifiers hh, h, l, ll, I64,
// I32, z. As on the device, "l" means 32 bits; 64-bit values need "ll", "I64" or "z".
// A null string argument prints "(null)". %n is not supported and prints nothing.
#pragma once

#include <cstdarg>
#include <string>

#include "pal/types.h"

// Writes at most cch - 1 characters and always terminates when cch > 0. Returns the number of
// characters written, or -1 when the output was cut to fit (or cch is 0).
int FormatW(WCHAR* buf, size_t cch, const WCHAR* fmt, ...);
int VFormatW(WCHAR* buf, size_t cch, const WCHAR* fmt, va_list args);

// Unbounded result.
std::u16string FormatWStr(const WCHAR* fmt, ...);
std::u16string VFormatWStr(const WCHAR* fmt, va_list args);
