// The test harness: runs a window tree, or the whole program, in-process on the headless display
// with the virtual clock, and lets a test drive it as a person would.
//
// Two threads take turns, never running at once: the UI thread runs the windows (the body given
// to Start, then the message loop, or the program's own loops), and the test's thread drives.
// Each call below is one turn of the UI thread: the test says what the turn is for (the loop
// idle at the current time, the clock moved on to a time, a state reached) and waits; the UI
// thread's idle moments work towards that themselves (moving the clock to each timer on the way,
// waiting for a server's answer) and hand control back once, when it is reached. Virtual time
// moves only through Advance (or a Sleep on the UI thread), so a test sees every timer fire at
// its exact due time, and a run costs no wall time.
//
// Everything that touches windows runs on the UI thread (OnUi); the dump and find calls do so
// themselves. One harness exists at a time per process.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pal/types.h"

class PalHeadlessBackend;
enum class PalInputKind : uint8_t;

// The display and clock a UI test runs on, for as long as it lives: installs a headless display of
// width x height (the display size follows), forgets earlier input and switches the process to the
// virtual clock reading startMs. On destruction: no display, the display size from before, no
// input, the real clock. Windows are the test's own to destroy before it ends. The harness runs on
// one; a test that drives the loop itself (on its own thread) makes one directly.
class PalHeadlessSession {
 public:
  PalHeadlessSession(int width, int height, uint64_t startMs);
  ~PalHeadlessSession();
  PalHeadlessSession(const PalHeadlessSession&) = delete;
  PalHeadlessSession& operator=(const PalHeadlessSession&) = delete;

  // False when the display could not be opened; nothing was changed then.
  bool ok() const { return display_ != nullptr; }
  PalHeadlessBackend* display() const { return display_; }
  // Queues one pen or key event on the display, as the person would (screen coordinates).
  void Inject(PalInputKind kind, int x, int y, uint32_t vk = 0) const;

 private:
  PalHeadlessBackend* display_ = nullptr;
  int previousWidth_ = 0;
  int previousHeight_ = 0;
};

struct PalHarnessOptions {
  int width = 480;
  int height = 800;
  uint64_t startMs = 1000000;  // the virtual clock's reading at start
  // How long a tap holds the pen down. Long enough for the 10 ms timers some controls start at
  // pen-down to fire before the pen comes up, as they would under a finger.
  uint32_t tapHoldMs = 50;
  // The date the local time reports while the harness runs, as YYYYMMDD (0: the host's date).
  uint32_t localDate = 0;
};

// One window as the dump shows it.
struct PalWindowInfo {
  HWND hwnd = nullptr;
  HWND parent = nullptr;
  std::u16string className;
  std::u16string name;
  RECT rect{};  // screen coordinates
  bool visible = false;
  bool enabled = false;
  int depth = 0;   // 0 for top-level windows
  int zIndex = 0;  // among its siblings, 0 for the topmost
};

class PalHarness {
 public:
  explicit PalHarness(const PalHarnessOptions& options = PalHarnessOptions());
  // Destroys the windows left on the UI thread (loops still running there, such as a modal
  // dialog's or the program's, end as their windows go and a quit arrives), stops the thread and
  // restores the real clock.
  ~PalHarness();
  PalHarness(const PalHarness&) = delete;
  PalHarness& operator=(const PalHarness&) = delete;

  // Starts the UI thread: installs the headless display and the virtual clock, runs body there
  // (a test builds its window tree; for the whole program, body runs its entry) and returns once
  // the UI thread is first idle. False if already started.
  bool Start(std::function<void()> body);
  // True once body has returned (for the program: once it ended).
  bool BodyFinished() const;

  // ---- time ----
  // Lets the UI thread handle everything that is due now, paints included.
  void RunUntilIdle();
  // Moves the virtual clock forward by ms, stopping at each timer due on the way so that it fires
  // at its own time, and runs until idle. While the long-press decision waits on the UI thread
  // (it delivers no timers) the clock stops at the decision's own time instead; timers that fell
  // due meanwhile fire once it is over.
  void Advance(uint64_t ms);
  uint64_t Now() const;

  // Runs until done() holds at an idle moment of the UI thread (it is called there, so it may
  // look at windows). Until then the UI thread waits for what other threads and descriptors
  // bring (a server's answer), at most realLimit of real time; the virtual clock stays where it
  // is. True when done() held; false at the limit, or when the UI thread is in a wait that takes
  // nothing in (the long-press decision).
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds realLimit = std::chrono::seconds(10));

  // Runs fn on the UI thread, then runs until idle.
  void OnUi(const std::function<void()>& fn);

  // ---- input, in screen coordinates (the program's windows start at y 52) ----
  // Down, then runs until idle; with holdMs, holds the pen still that long (Advance) in the
  // same turn.
  void PenDown(int x, int y, uint32_t holdMs = 0);
  void PenMove(int x, int y);
  // Up, then runs until idle; with `until`, runs until it holds (RunUntil) in the same turn and
  // returns what RunUntil does.
  bool PenUp(int x, int y, const std::function<bool()>& until = nullptr,
             std::chrono::milliseconds realLimit = std::chrono::seconds(10));
  // Down, hold for holdMs (options().tapHoldMs when 0), up at the same point; `until` as for
  // PenUp.
  bool Tap(int x, int y, uint32_t holdMs = 0, const std::function<bool()>& until = nullptr,
           std::chrono::milliseconds realLimit = std::chrono::seconds(10));
  // Down at the first point, then each further point at equal steps over totalMs, up at the last.
  void Drag(const std::vector<POINT>& path, uint32_t totalMs);
  // Down, held still for holdMs, up.
  void LongPress(int x, int y, uint32_t holdMs = 1000);
  void KeyDown(uint32_t vk);
  void KeyUp(uint32_t vk);
  void Key(uint32_t vk);  // down, then up
  // The person closes the display window (what the window manager makes of it: the program's
  // minimise path).
  void CloseDisplay();

  // ---- screen ----
  // The last presented screen, ScreenWidth() x ScreenHeight() pixels 0xFFRRGGBB (the options'
  // size, unless a display-mode change gave the display another).
  const uint32_t* Screen() const;
  int ScreenWidth() const;
  int ScreenHeight() const;
  // One pixel as 0xRRGGBB (what RGB(r, g, b) gives as 0x00BBGGRR is turned around: compare
  // with PalRgb).
  uint32_t Pixel(int x, int y) const;
  // Writes the screen as a PNG file. False on a write error.
  bool SavePng(const std::string& path) const;
  // Compares the screen with a reference PNG. Channels may differ by `tolerance`; at most
  // `maxBadPixels` pixels may differ by more. On a mismatch the screen is written beside the
  // reference as <name>.actual.png and *report says where and how much. With the environment
  // variable ZORV_UPDATE_REFERENCES=1 the reference is (re)written instead and the result is true.
  bool MatchesReference(const std::string& referencePath, int tolerance, int maxBadPixels,
                        std::string* report) const;

  // ---- windows ----
  std::vector<PalWindowInfo> Windows();
  // One line per window, children indented under their parent, siblings topmost first:
  //   "<class>" "<name>" (l,t)-(r,b) visible|hidden enabled|disabled z<index>
  std::string DumpWindows();
  // The first window (depth first, topmost first) with this name; null when none.
  HWND Find(const std::u16string& name);

  // ---- trace ----
  std::vector<std::u16string> TraceLines() const;
  bool TraceContains(std::u16string_view text) const;
  void ClearTrace();

  const PalHarnessOptions& options() const { return options_; }

  struct State;

 private:
  PalHarnessOptions options_;
  std::unique_ptr<State> state_;
};

// 0xRRGGBB of r, g, b: what Pixel returns.
constexpr uint32_t PalRgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// PNG files as 0xFFRRGGBB pixels (tests and reference images).
bool PalWritePng(const std::string& path, const uint32_t* argb, int width, int height);
bool PalReadPng(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height);
