// Rotation and launcher cooperation. The program is laid out for a portrait screen: while it is in
// front it switches automatic rotation off and turns the display to portrait; when it goes to the
// back or ends it switches automatic rotation on again, but only if it was on when the program
// started and no launcher of the family runs (the launcher and two sibling programs manage the
// setting themselves).
//
// The values live in the registry, where the launcher family reads them too:
//   HKCU "ControlPanel\MotionSensor"  "AutoOrientation" (1 = automatic rotation on),
//                                     "ForcedOrientation" (1 while this program switched it off)
//   HKLM "Software\Zorv\LAUNCHER\SET" "bMotionAutomatic" (1 = it was on before the family forced)
//   HKLM "SYSTEM\GDI\ROTATION"        "angle" 0, "LandscapeMode" 1, "LandscapeFixed" 0 after a
//                                     turn to portrait
// A key or value that cannot be opened or read counts as 0 and changes nothing.
#pragma once

#include "pal/types.h"

// 1 after SetForcedPortrait switched automatic rotation off, 0 after it switched it on again.
extern int32_t g_bPortraitForced;

// TRUE when a top-level window of the launcher or of a sibling program exists.
BOOL IsLauncherRunning();
// TRUE only when "bMotionAutomatic" can be read and is 1.
BOOL GetMotionSetting();
// Writes "bMotionAutomatic" = 1 when flag is non-zero, else 0.
void SetMotionSetting(BOOL flag);
// At start: remembers whether automatic rotation is on, unless a launcher runs.
void SaveMotionSetting();
// enter 1: the program comes to the front (rotation off, portrait); 0: it leaves (rotation back
// on when it was on at start and no launcher runs).
void SetForcedPortrait(BOOL enter);
// WM_ACTIVATE of a window that keeps the display in portrait: coming to the front, portrait is
// forced and the menu bar hidden again; going to the back, portrait stays forced only when another
// window of the program takes over (ownWindowNext). Nothing for a window without a handle.
void KeepPortraitOnActivate(HWND window, UINT state, BOOL ownWindowNext);
// Turns the display to portrait and records the portrait rotation values.
void ForcePortraitDisplay();
