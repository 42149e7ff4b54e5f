// Rotation and launcher cooperation, and the base dialog that keeps the display in portrait.
#include <string>
#include <vector>

#include "CCMBaseDlg.h"
#include "CCMRegKey.h"
#include "Rotation.h"
#include "temp_root.h"
#include "ui_test.h"

namespace {

// A missing key and a missing value both give 99, so "forced 99" in the state strings means
// ForcedOrientation was deleted.
DWORD Read(HKEY root, const char16_t* key, const char16_t* name) {
  CCMRegKey k(root);
  DWORD v = 99;
  if (!k.Open(root, key) || !k.GetDWORD(name, &v)) return 99;  // 99: not there
  return v;
}
// The key is created if it is missing. A failed ASSERT_TRUE only returns from Write, so the caller
// goes on afterwards.
void Write(HKEY root, const char16_t* key, const char16_t* name, DWORD value) {
  CCMRegKey k(root);
  ASSERT_TRUE(k.Create(root, key));
  ASSERT_TRUE(k.SetDWORD(name, value));
}

// The sensor values are read and written under HKEY_CURRENT_USER, while the launcher and rotation
// values live under HKEY_LOCAL_MACHINE.
const char16_t kSensor[] = u"ControlPanel\\MotionSensor";
const char16_t kLauncher[] = u"Software\\Zorv\\LAUNCHER\\SET";
const char16_t kRotation[] = u"SYSTEM\\GDI\\ROTATION";

class RotationTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([] {});
  }
  // A window of the launcher's class, as the launcher would have.
  void StartLauncher() {
    // When the class is already registered from an earlier row, RegisterClass fails, but
    // CreateWindowEx still finds the existing class.
    h().OnUi([this] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &DefWindowProc;
      wc.lpszClassName = u"ZORV_LAUNCHER_CLASS";
      RegisterClass(&wc);
      launcher_ = CreateWindowEx(0, u"ZORV_LAUNCHER_CLASS", u"Launcher", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    });
  }
  // AutoOrientation, ForcedOrientation, bMotionAutomatic, the display-mode calls made, forced flag.
  std::string State(int calls) {
    // The registry values are read on the UI thread. The display figure is not read from anywhere;
    // it is the count that Step passes in.
    std::string s;
    h().OnUi([&] {
      s = "auto " + std::to_string(Read(HKEY_CURRENT_USER, kSensor, u"AutoOrientation")) + ", forced " +
          std::to_string(Read(HKEY_CURRENT_USER, kSensor, u"ForcedOrientation")) + ", saved " +
          std::to_string(Read(HKEY_LOCAL_MACHINE, kLauncher, u"bMotionAutomatic")) + ", display " +
          std::to_string(calls) + ", flag " + std::to_string(g_bPortraitForced);
    });
    return s;
  }
  // Runs one step and tells the state after it.
  std::string Step(const std::function<void()>& calls) {
    int before = 0, after = 0;
    // The display-mode calls are counted before and after within one UI task, so only calls made
    // by the step itself are counted. The state is then read after the step.
    h().OnUi([&] {
      before = PalGetDisplayModeCalls().calls;
      calls();
      after = PalGetDisplayModeCalls().calls;
    });
    return State(after - before);
  }

  TempDeviceRoot root_;
  HWND launcher_ = nullptr;
};

// What the main dialog does: at start the setting is saved and portrait forced; another program
// in front and the end both leave.
TEST_F(RotationTest, StartStatesThroughStartAnotherProgramAndExit) {
  struct Row {
    DWORD autoOrientation;
    bool launcher;
    // With AutoOrientation 1 and no launcher, start saves 1, turns auto off, forces portrait with
    // one display call and sets the flag. The first FALSE gives auto back and clears the flag, and
    // the second FALSE changes nothing. With auto 0, nothing is forced and ForcedOrientation stays
    // absent.
    std::vector<std::string> states;  // after start, after another program in front, after exit
  } rows[] = {
      {1, false,
       {"auto 0, forced 1, saved 1, display 1, flag 1", "auto 1, forced 0, saved 1, display 0, flag 0",
        "auto 1, forced 0, saved 1, display 0, flag 0"}},
      {0, false,
       {"auto 0, forced 99, saved 0, display 0, flag 0", "auto 0, forced 99, saved 0, display 0, flag 0",
        "auto 0, forced 99, saved 0, display 0, flag 0"}},
      // A launcher keeps its own saved value (here 1) and gives rotation back itself.
      {1, true,
       {"auto 0, forced 1, saved 1, display 1, flag 1", "auto 0, forced 1, saved 1, display 0, flag 1",
        "auto 0, forced 1, saved 1, display 0, flag 1"}},
      {0, true,
       {"auto 0, forced 99, saved 1, display 0, flag 0", "auto 0, forced 99, saved 1, display 0, flag 0",
        "auto 0, forced 99, saved 1, display 0, flag 0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "AutoOrientation " << row.autoOrientation << ", launcher " << row.launcher);
    // Each row starts from the same state: ForcedOrientation deleted, the flag cleared, and any
    // launcher window from the previous row destroyed. This way only rows marked launcher have a
    // launcher window.
    h().OnUi([&] {
      CCMRegKey sensor(HKEY_CURRENT_USER);
      sensor.Create(HKEY_CURRENT_USER, kSensor);
      RegDeleteValue(sensor.GetKey(), u"ForcedOrientation");
      Write(HKEY_CURRENT_USER, kSensor, u"AutoOrientation", row.autoOrientation);
      Write(HKEY_LOCAL_MACHINE, kLauncher, u"bMotionAutomatic", row.launcher ? 1 : 0);
      Write(HKEY_LOCAL_MACHINE, kRotation, u"angle", 0);
      g_bPortraitForced = 0;
      if (launcher_ != nullptr) DestroyWindow(launcher_);
      launcher_ = nullptr;
    });
    // The launcher window must exist before the start step, because the start step is where its
    // presence changes what gets saved and given back.
    if (row.launcher) StartLauncher();
    EXPECT_EQ(Step([] {
                SaveMotionSetting();
                SetForcedPortrait(TRUE);
              }),
              row.states[0])
        << "start";
    EXPECT_EQ(Step([] { SetForcedPortrait(FALSE); }), row.states[1]) << "another program in front";
    EXPECT_EQ(Step([] { SetForcedPortrait(FALSE); }), row.states[2]) << "exit";
  }
}

// The second TRUE makes no display call, because the flag is already set.
TEST_F(RotationTest, EnteringTwiceTurnsTheDisplayOnce) {
  h().OnUi([] {
    Write(HKEY_CURRENT_USER, kSensor, u"AutoOrientation", 1);
    Write(HKEY_LOCAL_MACHINE, kLauncher, u"bMotionAutomatic", 0);
    Write(HKEY_LOCAL_MACHINE, kRotation, u"LandscapeMode", 0);
  });
  EXPECT_EQ(Step([] { SetForcedPortrait(TRUE); }), "auto 0, forced 1, saved 0, display 1, flag 1");
  EXPECT_EQ(Step([] { SetForcedPortrait(TRUE); }), "auto 0, forced 1, saved 0, display 0, flag 1");
  DWORD landscapeMode = 0;
  h().OnUi([&] { landscapeMode = Read(HKEY_LOCAL_MACHINE, kRotation, u"LandscapeMode"); });
  // LandscapeMode was written as 0 beforehand, so reading 1 shows that forcing portrait set it.
  EXPECT_EQ(landscapeMode, 1u) << "written after the turn to portrait";
}

// A run that ended without giving rotation back left it forced off: the next start keeps the
// value saved before, so the user's setting comes back at the end.
TEST_F(RotationTest, ARunThatNeverGaveRotationBackDoesNotLoseTheSetting) {
  // AutoOrientation 0 with ForcedOrientation 1 and a saved 1 is the state a forced run leaves
  // behind. The start keeps the saved 1 instead of storing the current 0, so FALSE restores auto
  // 1.
  h().OnUi([] {
    Write(HKEY_CURRENT_USER, kSensor, u"AutoOrientation", 0);
    Write(HKEY_CURRENT_USER, kSensor, u"ForcedOrientation", 1);
    Write(HKEY_LOCAL_MACHINE, kLauncher, u"bMotionAutomatic", 1);
  });
  Step([] {
    SaveMotionSetting();
    SetForcedPortrait(TRUE);
  });
  EXPECT_EQ(Step([] { SetForcedPortrait(FALSE); }), "auto 1, forced 0, saved 1, display 0, flag 0");
}

// A window that keeps portrait while it is in front: forced when it comes to the front, still
// forced when another window of the program takes over, given back when another program does.
TEST_F(RotationTest, ActivationKeepsPortraitWhileTheProgramIsInFront) {
  HWND window = nullptr;
  h().OnUi([&] {
    Write(HKEY_CURRENT_USER, kSensor, u"AutoOrientation", 1);
    Write(HKEY_LOCAL_MACHINE, kLauncher, u"bMotionAutomatic", 0);
    SaveMotionSetting();
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = u"PORTRAIT_PROBE";
    RegisterClass(&wc);
    window =
        CreateWindowEx(0, u"PORTRAIT_PROBE", u"Screen", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  });
  ASSERT_NE(window, nullptr);
  // Deactivation with ownWindowNext TRUE keeps portrait, and only WA_INACTIVE with FALSE gives it
  // back. Reactivation while the flag is set makes no new display call, and a null window changes
  // nothing.
  const struct {
    const char* what;
    HWND window;
    UINT state;
    BOOL ownWindowNext;
    const char* after;
  } rows[] = {
      {"to the front", window, WA_ACTIVE, FALSE, "auto 0, forced 1, saved 1, display 1, flag 1"},
      {"another window of the program in front", window, WA_INACTIVE, TRUE,
       "auto 0, forced 1, saved 1, display 0, flag 1"},
      {"back to the front", window, WA_CLICKACTIVE, FALSE, "auto 0, forced 1, saved 1, display 0, flag 1"},
      {"another program in front", window, WA_INACTIVE, FALSE, "auto 1, forced 0, saved 1, display 0, flag 0"},
      {"a window without a handle", nullptr, WA_ACTIVE, FALSE, "auto 1, forced 0, saved 1, display 0, flag 0"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Step([&] { KeepPortraitOnActivate(row.window, row.state, row.ownWindowNext); }), row.after) << row.what;
  }
  h().OnUi([&] { DestroyWindow(window); });
}

// ---- the base dialog ---------------------------------------------------------------------------

// Counts what reaches the default processing.
class CProbeDlg : public CCMBaseDlg {
 public:
  // The dialog is created from the IDD_HISTORY template.
  CProbeDlg() : CCMBaseDlg(IDD_HISTORY, nullptr) {}
  int defaults = 0;

 protected:
  // Only WM_ACTIVATE and WM_SETTINGCHANGE are counted, so defaults shows whether the base dialog
  // passed those two on to default processing or kept them.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ACTIVATE || message == WM_SETTINGCHANGE) ++defaults;
    return CCMBaseDlg::DefWindowProc(message, wParam, lParam);
  }
};

TEST_F(RotationTest, BaseDialogByScreenWidthMessageAndForcedFlag) {
  enum Event { kActivate, kSettingChange, kInputPanelChange };
  struct Row {
    int width;
    Event event;
    int forced;
    int displayCalls;
    int defaults;
  } rows[] = {
      {240, kActivate, 0, 0, 1},        {240, kActivate, 1, 0, 1},        {241, kActivate, 0, 1, 0},
      {241, kActivate, 1, 1, 0},        {480, kActivate, 0, 1, 0},        {480, kActivate, 1, 1, 0},
      {240, kSettingChange, 0, 0, 1},   {240, kSettingChange, 1, 0, 1},   {241, kSettingChange, 0, 0, 0},
      {241, kSettingChange, 1, 1, 0},   {480, kSettingChange, 0, 0, 0},   {480, kSettingChange, 1, 1, 0},
      {240, kInputPanelChange, 1, 0, 1}, {480, kInputPanelChange, 1, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "width " << row.width << ", event " << row.event << ", forced " << row.forced);
    CProbeDlg dlg;
    int calls = 0;
    h().OnUi([&] {
      PalSetDisplaySize(row.width, 800);
      g_bPortraitForced = row.forced;
      ASSERT_TRUE(dlg.Create(IDD_HISTORY));
      // This first activation makes the dialog active before anything is counted. The defaults and
      // the display count are both reset after it, so it is not included in the row's figures.
      dlg.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);  // active: a setting change may force portrait
      dlg.defaults = 0;
      const int before = PalGetDisplayModeCalls().calls;
      switch (row.event) {
        case kActivate: dlg.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0); break;
        case kSettingChange: dlg.SendMessage(WM_SETTINGCHANGE, 0, 0); break;
        case kInputPanelChange: dlg.SendMessage(WM_SETTINGCHANGE, 224, 0); break;
      }
      calls = PalGetDisplayModeCalls().calls - before;
      dlg.DestroyWindow();
      // The display size and flag are restored so the next row, and the other tests, start at 480
      // wide and unforced.
      PalSetDisplaySize(480, 800);
      g_bPortraitForced = 0;
    });
    EXPECT_EQ(calls, row.displayCalls);
    EXPECT_EQ(dlg.defaults, row.defaults);
  }
}

}  // namespace
