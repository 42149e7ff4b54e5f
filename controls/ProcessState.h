// Values shared by windows that do not know one another. Plain process-wide variables without an
// owning object; they are read and written on the user-interface thread only.
#pragma once

#include "pal/types.h"

class CImageLibrary;

// 1 while a network request is under way (from WM_ZT_NETBEGIN to WM_ZT_NETEND); controls and
// screens ignore the pen while it is set.
extern int32_t g_bBusy;

// The busy filter that every pen handler of a control or screen starts with:
//   if (PenIgnored()) { Default(); return; }
inline bool PenIgnored() { return g_bBusy != 0; }

// The identifier of the page on display ("A_ME_001"); empty before the first page is answered.
constexpr int kCurrentAidChars = 10;
extern WCHAR g_szCurrentAid[kCurrentAidChars];

// The program's instance handle, for its string table.
extern HINSTANCE g_hInstance;

// The one picture-library holder, owned here from the main dialog's initialisation to its
// destruction; null outside that span.
extern CImageLibrary* g_pImageLibrary;
