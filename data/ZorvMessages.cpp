/*
 * Frees a WM_ZT_SHOWMESSAGE text; an lParam of 0 becomes null, which delete[] ignores.
 */
#include "ZorvMessages.h"

void ZtFreeMessageText(LPARAM text) { delete[] reinterpret_cast<WCHAR*>(text); }
