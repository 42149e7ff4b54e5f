/*
 * Keeps the display in portrait while the program is in front by switching automatic rotation off
 * in the registry and recording the change so it can be undone. SaveMotionSetting runs first: it
 * copies the user's AutoOrientation into bMotionAutomatic, which SetForcedPortrait(FALSE) later
 * reads to decide whether rotation goes back on. ForcedOrientation marks the forced-off state in
 * the registry, and g_bPortraitForced mirrors it in memory. Each step returns quietly when a key
 * cannot be opened.
 */
#include "Rotation.h"

#include "CCMRegKey.h"
#include "pal/shellops.h"
#include "pal/wm.h"

int32_t g_bPortraitForced = 0;

namespace {

const WCHAR kMotionSensorKey[] = u"ControlPanel\\MotionSensor";
const WCHAR kLauncherKey[] = u"Software\\Zorv\\LAUNCHER\\SET";
const WCHAR kRotationKey[] = u"SYSTEM\\GDI\\ROTATION";

// The launcher first, then the sibling programs.
const WCHAR* const kFamilyClasses[] = {u"ZORV_LAUNCHER_CLASS", u"Ulmak_CLASS", u"Feddo_CLASS"};

// A value that cannot be read counts as 0.
DWORD ReadDword(CCMRegKey& key, LPCWSTR name) {
  DWORD value = 0;
  return key.GetDWORD(name, &value) ? value : 0;
}

}  // namespace

BOOL IsLauncherRunning() {
  for (const WCHAR* cls : kFamilyClasses) {
    // Finding a window of any one of the three classes is enough; the order only decides how early
    // the search stops.
    if (FindWindow(cls, nullptr) != nullptr) return TRUE;
  }
  return FALSE;
}

BOOL GetMotionSetting() {
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  DWORD value = 0;
  return key.Open(HKEY_LOCAL_MACHINE, kLauncherKey) && key.GetDWORD(u"bMotionAutomatic", &value) && value == 1;
}

void SetMotionSetting(BOOL flag) {
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  if (key.Open(HKEY_LOCAL_MACHINE, kLauncherKey)) key.SetDWORD(u"bMotionAutomatic", flag ? 1 : 0);
}

void SaveMotionSetting() {
  if (IsLauncherRunning()) return;
  CCMRegKey key(HKEY_CURRENT_USER);
  if (!key.Open(HKEY_CURRENT_USER, kMotionSensorKey)) return;
  // A run that never got to give rotation back (a crash, the power gone) left it forced off; the
  // value saved before that run is still the user's, so it is kept.
  if (ReadDword(key, u"ForcedOrientation") == 1) return;
  SetMotionSetting(ReadDword(key, u"AutoOrientation") == 1);
}

void SetForcedPortrait(BOOL enter) {
  CCMRegKey key(HKEY_CURRENT_USER);
  if (!key.Open(HKEY_CURRENT_USER, kMotionSensorKey)) return;
  if (enter) {
    // Only a user who has rotation on is switched. When it is already off, nothing is written and
    // g_bPortraitForced keeps its value.
    if (ReadDword(key, u"AutoOrientation") != 1) return;
    key.SetDWORD(u"AutoOrientation", 0);
    key.SetDWORD(u"ForcedOrientation", 1);
    key.Close();
    g_bPortraitForced = 1;
    ForcePortraitDisplay();
    return;
  }
  // Rotation goes back on only when it was on at start and no program of the family runs to manage
  // it.
  if (!GetMotionSetting() || IsLauncherRunning()) return;
  key.SetDWORD(u"AutoOrientation", 1);
  key.SetDWORD(u"ForcedOrientation", 0);
  key.Close();
  g_bPortraitForced = 0;
}

void KeepPortraitOnActivate(HWND window, UINT state, BOOL ownWindowNext) {
  if (window == nullptr) return;
  if (state == WA_INACTIVE) {
    SetForcedPortrait(ownWindowNext);
    return;
  }
  SetForcedPortrait(TRUE);
  if (HWND menuBar = Shell_FindMenuBar(window)) ::ShowWindow(menuBar, SW_HIDE);
}

void ForcePortraitDisplay() {
  DEVMODE mode{};
  mode.dmSize = 192;
  mode.dmFields = DM_ORIENTATION | DM_DISPLAYORIENTATION;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmDisplayOrientation = DMDO_DEFAULT;
  // The rotation values are recorded only after the display change succeeds.
  if (ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr) != DISP_CHANGE_SUCCESSFUL) return;
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  if (!key.Open(HKEY_LOCAL_MACHINE, kRotationKey)) return;
  key.SetDWORD(u"angle", 0);
  key.SetDWORD(u"LandscapeMode", 1);
  key.SetDWORD(u"LandscapeFixed", 0);
}
