// The class library: everything a window, dialog or application class needs.
#pragma once

#include "pal/afxapp.h"
#include "pal/afxcore.h"
#include "pal/afxdlgs.h"
#include "pal/afxgdi.h"
#include "pal/afxmsgmap.h"
#include "pal/afxtypes.h"
#include "pal/afxwnd.h"
