/*
 * Defines the shared process-wide values, each starting zero, empty or null.
 */
#include "ProcessState.h"

int32_t g_bBusy = 0;
WCHAR g_szCurrentAid[kCurrentAidChars] = {};
HINSTANCE g_hInstance = nullptr;
CImageLibrary* g_pImageLibrary = nullptr;
