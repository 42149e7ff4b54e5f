// The test harness: a UI thread and the test's thread taking turns (see pal/testkit.h).
#include <errno.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include "pal/afxapp.h"
#include "pal/backend.h"
#include "pal/clock.h"
#include "pal/sysinfo.h"
#include "pal/testkit.h"
#include "pal/trace.h"
#include "pal/wm.h"
#include "pal/wstr.h"

namespace {

// The turn, handed between the two threads: each sleeps on a semaphore of its own, and the other
// posts it to hand the turn over. A post makes a system call only when its thread sleeps, and a
// wait only when the turn has not come yet: a turn costs each thread one wake-up at most.
class Baton {
 public:
  Baton() {
    sem_init(&ui_, 0, 0);
    sem_init(&test_, 0, 0);
  }
  ~Baton() {
    sem_destroy(&ui_);
    sem_destroy(&test_);
  }
  Baton(const Baton&) = delete;
  Baton& operator=(const Baton&) = delete;

  void ToUi() { sem_post(&ui_); }
  void ToTest() { sem_post(&test_); }
  void UiWaits() {
    while (sem_wait(&ui_) != 0 && errno == EINTR) {
    }
  }
  // False when the turn did not come back within `limit`.
  bool TestWaits(std::chrono::steady_clock::duration limit) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count() + until.tv_nsec;
    until.tv_sec += static_cast<time_t>(ns / 1000000000);
    until.tv_nsec = static_cast<long>(ns % 1000000000);
    while (sem_clockwait(&test_, CLOCK_MONOTONIC, &until) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

 private:
  sem_t ui_;
  sem_t test_;
};

}  // namespace

struct PalHarness::State {
  std::mutex mutex;
  Baton baton;
  bool started = false;
  std::atomic<bool> exited{false};  // the UI thread has ended
  bool bodyDone = false;
  std::atomic<bool> stop{false};  // the harness is going: the UI thread ends its loops
  std::function<void()> pending;  // to run on the UI thread
  HWND runner = nullptr;          // message-only window that runs `pending` as a posted message

  // What the current turn runs for, set by the test before it hands the turn over and read by
  // the UI thread while it has it: the virtual time to reach (Advance), then a state (RunUntil).
  static constexpr uint64_t kNoTime = UINT64_MAX;
  uint64_t target = kNoTime;
  const std::function<bool()>* until = nullptr;
  std::chrono::steady_clock::time_point untilLimit{};
  bool untilHeld = false;
  // A wake-up seen due at this time after an earlier idle moment too (Advance's spin guard).
  uint64_t lastDue = UINT64_MAX;
  uint64_t lastNow = UINT64_MAX;

  std::thread ui;
  std::unique_ptr<PalHeadlessSession> session;
  PalHeadlessBackend* backend = nullptr;  // the session's display
  std::unique_ptr<PalTraceCapture> trace;
};

namespace {

using SteadyClock = std::chrono::steady_clock;

// A UI thread that does not come back within this much real time is stuck (a loop that waits
// outside the class library's loops, or a handler that never returns): fail loudly, not hang.
constexpr auto kStuckAfter = std::chrono::seconds(60);

void DestroyThreadWindows();

// At an idle moment of the UI thread, while it has the turn: false when the turn goes on (the
// clock was moved to the next wake-up on the way, or something arrived that the state waited
// for); true when it is over. Everything here runs on the UI thread, so a turn that advances
// the clock through many timers, or waits for a server, costs the test no wake-up of its own.
bool TurnOver(PalHarness::State* s) {
  const uint64_t now = PalNowMs();
  if (s->target != PalHarness::State::kNoTime) {
    const uint64_t due = PalNextWakeMs();
    if (due != UINT64_MAX && due <= s->target) {
      if (due > now) {
        PalAdvanceClock(due - now);
        return false;
      }
      // Already due, and the loop did not act on it: it cannot now (a wait inside a handler that
      // delivers no timers). Once seen so twice at the same time, the clock moves on instead of
      // spinning on it.
      if (due != s->lastDue || now != s->lastNow) {
        s->lastDue = due;
        s->lastNow = now;
        return false;
      }
    }
    if (s->target > now) {
      PalAdvanceClock(s->target - now);
      return false;
    }
    s->target = PalHarness::State::kNoTime;
  }
  if (s->until != nullptr) {
    if ((*s->until)()) {
      s->untilHeld = true;
      return true;
    }
    const auto left = s->untilLimit - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return true;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return !PalWaitForActivity(static_cast<DWORD>(std::min<long long>(ms, 0x7FFFFFFF)));
  }
  return true;
}

void IdleHandler(void* ctx) {
  auto* s = static_cast<PalHarness::State*>(ctx);
  if (!s->stop && !TurnOver(s)) return;
  if (!s->stop) {
    s->baton.ToTest();
    s->baton.UiWaits();
  }
  if (s->stop) {
    // The test is over while loops of the windows may still run (a modal dialog, the program's
    // own loop): their windows go, and a quit ends whatever loop is left.
    DestroyThreadWindows();
    PostQuitMessage(0);
  }
}

void DestroyThreadWindows() {
  // Top-level windows of this thread, and so all their children. Message-only windows are not
  // on the desktop; their owners destroy them.
  for (;;) {
    HWND victim = nullptr;
    DWORD self = GetCurrentThreadId();
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      if (GetWindowThreadProcessId(w, nullptr) == self) {
        victim = w;
        break;
      }
    }
    if (victim == nullptr || !DestroyWindow(victim)) return;
  }
}

constexpr UINT kRunPending = WM_APP + 0x3F0;

// Calls from the test run as a posted message of their own, like any work of the program: every
// loop then looks at its end conditions after them, as it does after any handler.
LRESULT CALLBACK RunnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kRunPending) return DefWindowProc(hwnd, msg, wParam, lParam);
  auto* s = reinterpret_cast<PalHarness::State*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  std::function<void()> fn;
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    fn = std::move(s->pending);
    s->pending = nullptr;
  }
  if (fn) fn();
  return 0;
}

HWND MakeRunner(PalHarness::State* s) {
  static const WCHAR kClass[] = u"PalHarnessRunner";
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, kClass, &wc)) {
    wc.lpfnWndProc = &RunnerProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
  }
  HWND hwnd = CreateWindowEx(0, kClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (hwnd != nullptr) SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  return hwnd;
}

void UiMain(PalHarness::State* s, std::function<void()> body) {
  PalSetIdleHandler(&IdleHandler, s);
  s->runner = MakeRunner(s);
  body();
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->bodyDone = true;
  }
  while (!s->stop.load()) {
    MSG msg;
    // A quit here is either the program's, for a loop that no longer runs, or the harness's own
    // at the end: both only make the loop look at the stop flag again.
    if (GetMessage(&msg, nullptr, 0, 0) <= 0) continue;
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  DestroyThreadWindows();
  if (s->runner != nullptr) DestroyWindow(s->runner);
  PalSetIdleHandler(nullptr, nullptr);
  s->exited = true;
  s->baton.ToTest();
}

// Hands the turn to the UI thread for what the state's goal says and waits until it is over.
// `limit` is how long the goal itself may take in real time (a wait for a server), on top of the
// time after which the UI thread counts as stuck. False when the harness has no UI thread.
bool Turn(PalHarness::State* s, SteadyClock::duration limit, const char* what) {
  if (!s->started || s->exited) return false;
  s->lastDue = s->lastNow = UINT64_MAX;
  s->baton.ToUi();
  if (!s->baton.TestWaits(limit + kStuckAfter)) {
    std::fprintf(stderr, "test harness: the UI thread did not %s\n", what);
    std::abort();
  }
  return true;
}

std::string Utf8(const std::u16string& s) { return WStrToUtf8(s); }

}  // namespace

PalHarness::PalHarness(const PalHarnessOptions& options) : options_(options), state_(std::make_unique<State>()) {}

PalHarness::~PalHarness() {
  State* s = state_.get();
  if (s->started) {
    s->stop = true;
    s->baton.ToUi();
    s->ui.join();
    s->session.reset();
    PalPinLocalDate(0, 0, 0);
  }
}

bool PalHarness::Start(std::function<void()> body) {
  State* s = state_.get();
  if (s->started) return false;
  s->session = std::make_unique<PalHeadlessSession>(options_.width, options_.height, options_.startMs);
  if (!s->session->ok()) {
    s->session.reset();
    return false;
  }
  s->backend = s->session->display();
  if (options_.localDate != 0) {
    PalPinLocalDate(static_cast<WORD>(options_.localDate / 10000), static_cast<WORD>(options_.localDate / 100 % 100),
                    static_cast<WORD>(options_.localDate % 100));
  }
  s->trace = std::make_unique<PalTraceCapture>();
  s->started = true;
  // The first turn: the body, up to the first idle moment.
  s->ui = std::thread(&UiMain, s, std::move(body));
  if (!s->baton.TestWaits(kStuckAfter)) {
    std::fprintf(stderr, "test harness: the UI thread did not become idle after start\n");
    std::abort();
  }
  return true;
}

bool PalHarness::BodyFinished() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->bodyDone;
}

void PalHarness::RunUntilIdle() { Turn(state_.get(), SteadyClock::duration::zero(), "become idle"); }

bool PalHarness::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds realLimit) {
  State* s = state_.get();
  s->until = &done;
  s->untilLimit = SteadyClock::now() + realLimit;
  s->untilHeld = false;
  const bool ran = Turn(s, realLimit, "come back from a wait");
  s->until = nullptr;
  return ran && s->untilHeld;
}

void PalHarness::OnUi(const std::function<void()>& fn) {
  State* s = state_.get();
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (!s->started || s->exited || s->runner == nullptr) return;
    s->pending = fn;
  }
  // Queued before the UI thread gets the turn, so that it finds the call when it looks; the turn
  // ends at the first idle moment after it ran.
  PostMessage(s->runner, kRunPending, 0, 0);
  if (!Turn(s, SteadyClock::duration::zero(), "come back from a call")) return;
  std::lock_guard<std::mutex> lock(s->mutex);
  if (s->pending) {
    // Idle without having run it: the thread waits where posted messages are not taken (the
    // long-press decision), and the call would run at some later turn, out of the test's order.
    std::fprintf(stderr, "test harness: the UI thread cannot run a call while it waits where it is\n");
    std::abort();
  }
}

uint64_t PalHarness::Now() const { return PalNowMs(); }

void PalHarness::Advance(uint64_t ms) {
  State* s = state_.get();
  s->target = PalNowMs() + ms;
  Turn(s, SteadyClock::duration::zero(), "become idle");
  s->target = State::kNoTime;
}

// ---- input ---------------------------------------------------------------------------------------

namespace {

void Inject(PalHarness::State* s, PalInputKind kind, int x, int y, uint32_t vk) {
  if (s->session) s->session->Inject(kind, x, y, vk);
}

}  // namespace

// Input is queued on the display and taken by the UI thread in its next turn, at the clock's
// time then; what follows an input (a hold, a wait) is part of that same turn.
void PalHarness::PenDown(int x, int y, uint32_t holdMs) {
  Inject(state_.get(), PalInputKind::PenDown, x, y, 0);
  if (holdMs > 0) {
    Advance(holdMs);
  } else {
    RunUntilIdle();
  }
}

void PalHarness::PenMove(int x, int y) {
  Inject(state_.get(), PalInputKind::PenMove, x, y, 0);
  RunUntilIdle();
}

bool PalHarness::PenUp(int x, int y, const std::function<bool()>& until, std::chrono::milliseconds realLimit) {
  Inject(state_.get(), PalInputKind::PenUp, x, y, 0);
  if (until) return RunUntil(until, realLimit);
  RunUntilIdle();
  return true;
}

bool PalHarness::Tap(int x, int y, uint32_t holdMs, const std::function<bool()>& until,
                     std::chrono::milliseconds realLimit) {
  PenDown(x, y, holdMs ? holdMs : options_.tapHoldMs);
  return PenUp(x, y, until, realLimit);
}

void PalHarness::Drag(const std::vector<POINT>& path, uint32_t totalMs) {
  if (path.empty()) return;
  State* s = state_.get();
  Inject(s, PalInputKind::PenDown, path.front().x, path.front().y, 0);
  const size_t steps = path.size() - 1;
  uint64_t spent = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    uint64_t until = static_cast<uint64_t>(totalMs) * i / steps;
    Advance(until - spent);  // the input before it is taken first, at its own time
    spent = until;
    Inject(s, PalInputKind::PenMove, path[i].x, path[i].y, 0);
  }
  RunUntilIdle();
  PenUp(path.back().x, path.back().y);
}

void PalHarness::LongPress(int x, int y, uint32_t holdMs) {
  PenDown(x, y, holdMs);
  PenUp(x, y);
}

void PalHarness::KeyDown(uint32_t vk) {
  Inject(state_.get(), PalInputKind::KeyDown, 0, 0, vk);
  RunUntilIdle();
}

void PalHarness::KeyUp(uint32_t vk) {
  Inject(state_.get(), PalInputKind::KeyUp, 0, 0, vk);
  RunUntilIdle();
}

void PalHarness::Key(uint32_t vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void PalHarness::CloseDisplay() {
  Inject(state_.get(), PalInputKind::Quit, 0, 0, 0);
  RunUntilIdle();
}

// ---- screen --------------------------------------------------------------------------------------

const uint32_t* PalHarness::Screen() const { return state_->backend ? state_->backend->Screen() : nullptr; }

// The display may have changed its size since the start (a display-mode change).
int PalHarness::ScreenWidth() const { return state_->backend ? state_->backend->Width() : 0; }
int PalHarness::ScreenHeight() const { return state_->backend ? state_->backend->Height() : 0; }

uint32_t PalHarness::Pixel(int x, int y) const {
  const uint32_t* screen = Screen();
  const int w = ScreenWidth(), h = ScreenHeight();
  if (screen == nullptr || x < 0 || y < 0 || x >= w || y >= h) return 0;
  return screen[static_cast<size_t>(y) * w + x] & 0xFFFFFFu;
}

bool PalHarness::SavePng(const std::string& path) const {
  return PalWritePng(path, Screen(), ScreenWidth(), ScreenHeight());
}

namespace {

// The pixels of two images whose colour channels differ by more than `tolerance`, and the first.
struct PixelDifferences {
  int bad = 0;
  int firstX = -1, firstY = -1;
  uint32_t firstGot = 0, firstWant = 0;
};

PixelDifferences CountDifferences(const uint32_t* screen, const uint32_t* ref, int w, int h, int tolerance) {
  PixelDifferences diff;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t a = screen[static_cast<size_t>(y) * w + x];
      uint32_t b = ref[static_cast<size_t>(y) * w + x];
      int worst = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < 0) d = -d;
        if (d > worst) worst = d;
      }
      if (worst <= tolerance) continue;
      if (diff.bad == 0) {
        diff.firstX = x;
        diff.firstY = y;
        diff.firstGot = a & 0xFFFFFF;
        diff.firstWant = b & 0xFFFFFF;
      }
      ++diff.bad;
    }
  }
  return diff;
}

}  // namespace

bool PalHarness::MatchesReference(const std::string& referencePath, int tolerance, int maxBadPixels,
                                  std::string* report) const {
  const char* update = std::getenv("ZORV_UPDATE_REFERENCES");
  if (update != nullptr && std::string(update) == "1") {
    bool ok = SavePng(referencePath);
    if (report) *report = ok ? "reference written: " + referencePath : "cannot write " + referencePath;
    return ok;
  }
  std::vector<uint32_t> ref;
  int w = 0, h = 0;
  std::ostringstream out;
  std::string actualPath = referencePath;
  size_t dot = actualPath.rfind(".png");
  actualPath = (dot == std::string::npos ? actualPath : actualPath.substr(0, dot)) + ".actual.png";
  if (!PalReadPng(referencePath, &ref, &w, &h)) {
    SavePng(actualPath);
    out << "no readable reference " << referencePath << " (screen written to " << actualPath
        << "; ZORV_UPDATE_REFERENCES=1 writes references)";
    if (report) *report = out.str();
    return false;
  }
  if (w != ScreenWidth() || h != ScreenHeight()) {
    out << "reference is " << w << " x " << h << ", screen " << ScreenWidth() << " x " << ScreenHeight();
    if (report) *report = out.str();
    return false;
  }
  const PixelDifferences diff = CountDifferences(Screen(), ref.data(), w, h, tolerance);
  const int bad = diff.bad;
  if (bad <= maxBadPixels) {
    if (report) report->clear();
    return true;
  }
  SavePng(actualPath);
  char first[96];
  std::snprintf(first, sizeof first, "first at (%d, %d): %06X, reference %06X", diff.firstX, diff.firstY,
                diff.firstGot, diff.firstWant);
  out << bad << " pixels differ by more than " << tolerance << " (" << first << "); screen written to "
      << actualPath;
  if (report) *report = out.str();
  return false;
}

// ---- windows -------------------------------------------------------------------------------------

namespace {

void Collect(HWND first, HWND parent, int depth, std::vector<PalWindowInfo>* out) {
  int z = 0;
  for (HWND w = first; w != nullptr; w = GetWindow(w, GW_HWNDNEXT), ++z) {
    PalWindowInfo info;
    info.hwnd = w;
    info.parent = parent;
    WCHAR buf[256];
    int n = GetClassName(w, buf, 256);
    info.className.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    n = GetWindowText(w, buf, 256);
    info.name.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    GetWindowRect(w, &info.rect);
    info.visible = IsWindowVisible(w) != FALSE;
    info.enabled = IsWindowEnabled(w) != FALSE;
    info.depth = depth;
    info.zIndex = z;
    out->push_back(info);
    Collect(GetWindow(w, GW_CHILD), w, depth + 1, out);
  }
}

}  // namespace

std::vector<PalWindowInfo> PalHarness::Windows() {
  std::vector<PalWindowInfo> all;
  OnUi([&] { Collect(GetWindow(GetDesktopWindow(), GW_CHILD), nullptr, 0, &all); });
  return all;
}

std::string PalHarness::DumpWindows() {
  std::ostringstream out;
  for (const PalWindowInfo& w : Windows()) {
    out << std::string(static_cast<size_t>(w.depth) * 2, ' ') << '"' << Utf8(w.className) << "\" \"" << Utf8(w.name)
        << "\" (" << w.rect.left << ',' << w.rect.top << ")-(" << w.rect.right << ',' << w.rect.bottom << ") "
        << (w.visible ? "visible" : "hidden") << ' ' << (w.enabled ? "enabled" : "disabled") << " z" << w.zIndex
        << '\n';
  }
  return out.str();
}

HWND PalHarness::Find(const std::u16string& name) {
  for (const PalWindowInfo& w : Windows()) {
    if (w.name == name) return w.hwnd;
  }
  return nullptr;
}

// ---- trace ---------------------------------------------------------------------------------------

std::vector<std::u16string> PalHarness::TraceLines() const {
  return state_->trace ? state_->trace->lines() : std::vector<std::u16string>{};
}

bool PalHarness::TraceContains(std::u16string_view text) const {
  return state_->trace && state_->trace->contains(text);
}

void PalHarness::ClearTrace() {
  if (state_->trace) state_->trace->clear();
}
