// The test harness: a UI thread and the test's thread taking turns (see pal/testkit.h).
#include <atomic>
#include <chrono>
#include <condition_variable>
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

struct PalHarness::State {
  std::mutex mutex;
  std::condition_variable cond;
  bool started = false;
  bool uiIdle = false;   // the UI thread is parked, waiting for the test
  bool go = false;       // the test lets the UI thread run until it is idle again
  bool exited = false;   // the UI thread has ended
  bool bodyDone = false;
  std::function<void()> pending;  // to run on the UI thread
  HWND runner = nullptr;          // message-only window that runs `pending` as a posted message
  std::atomic<bool> stop{false};
  uint64_t nextDue = UINT64_MAX;  // the UI thread's next wake-up, as of its last idle moment
  std::thread ui;
  std::unique_ptr<PalHeadlessSession> session;
  PalHeadlessBackend* backend = nullptr;  // the session's display
  std::unique_ptr<PalTraceCapture> trace;
};

namespace {

// A UI thread that does not come back within this much real time is stuck (a loop that waits
// outside the class library's loops, or a handler that never returns): fail loudly, not hang.
constexpr auto kStuckAfter = std::chrono::seconds(60);

void DestroyThreadWindows();

void IdleHandler(void* ctx) {
  auto* s = static_cast<PalHarness::State*>(ctx);
  uint64_t due = PalNextWakeMs();
  std::unique_lock<std::mutex> lock(s->mutex);
  s->nextDue = due;
  s->uiIdle = true;
  s->go = false;
  s->cond.notify_all();
  s->cond.wait(lock, [s] { return s->go || s->stop.load(); });
  s->uiIdle = false;
  if (s->stop.load()) {
    // The test is over while loops of the windows may still run (a modal dialog, the program's
    // own loop): their windows go, and a quit ends whatever loop is left.
    lock.unlock();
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
  std::lock_guard<std::mutex> lock(s->mutex);
  s->exited = true;
  s->uiIdle = true;
  s->cond.notify_all();
}

std::string Utf8(const std::u16string& s) { return WStrToUtf8(s); }

}  // namespace

PalHarness::PalHarness(const PalHarnessOptions& options) : options_(options), state_(std::make_unique<State>()) {}

PalHarness::~PalHarness() {
  State* s = state_.get();
  if (s->started) {
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->stop = true;
      s->cond.notify_all();
    }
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
  s->go = true;
  s->ui = std::thread(&UiMain, s, std::move(body));
  std::unique_lock<std::mutex> lock(s->mutex);
  if (!s->cond.wait_for(lock, kStuckAfter, [s] { return (s->uiIdle && !s->go) || s->exited; })) {
    std::fprintf(stderr, "test harness: the UI thread did not become idle after start\n");
    std::abort();
  }
  return true;
}

bool PalHarness::BodyFinished() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->bodyDone;
}

void PalHarness::RunUntilIdle() {
  State* s = state_.get();
  std::unique_lock<std::mutex> lock(s->mutex);
  if (!s->started || s->exited) return;
  s->go = true;
  s->uiIdle = false;
  s->cond.notify_all();
  if (!s->cond.wait_for(lock, kStuckAfter, [s] { return (s->uiIdle && !s->go) || s->exited; })) {
    std::fprintf(stderr, "test harness: the UI thread did not become idle\n");
    std::abort();
  }
}

void PalHarness::OnUi(const std::function<void()>& fn) {
  State* s = state_.get();
  std::unique_lock<std::mutex> lock(s->mutex);
  if (!s->started || s->exited || s->runner == nullptr) return;
  s->pending = fn;
  // Queued before the UI thread is let go, so that it finds the call when it looks.
  PostMessage(s->runner, kRunPending, 0, 0);
  s->go = true;
  s->uiIdle = false;
  s->cond.notify_all();
  if (!s->cond.wait_for(lock, kStuckAfter, [s] { return (s->uiIdle && !s->pending && !s->go) || s->exited; })) {
    std::fprintf(stderr, "test harness: the UI thread did not come back from a call\n");
    std::abort();
  }
}

uint64_t PalHarness::Now() const { return PalNowMs(); }

void PalHarness::Advance(uint64_t ms) {
  State* s = state_.get();
  const uint64_t target = PalNowMs() + ms;
  RunUntilIdle();
  uint64_t lastDue = UINT64_MAX, lastNow = UINT64_MAX;
  for (;;) {
    uint64_t due;
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      due = s->nextDue;
    }
    uint64_t now = PalNowMs();
    if (due > target || due == UINT64_MAX) break;
    // A wake-up that is already due and was so after the last turn too, at the same time: the UI
    // thread cannot act on it now (a wait inside a handler that delivers no timers). Waiting for
    // it would spin; the clock moves on instead.
    if (due <= now && due == lastDue && now == lastNow) break;
    lastDue = due;
    lastNow = now;
    if (due > now) PalAdvanceClock(due - now);
    RunUntilIdle();
  }
  uint64_t now = PalNowMs();
  if (target > now) PalAdvanceClock(target - now);
  RunUntilIdle();
}

// ---- input ---------------------------------------------------------------------------------------

namespace {

void Inject(PalHarness::State* s, PalInputKind kind, int x, int y, uint32_t vk) {
  if (s->session) s->session->Inject(kind, x, y, vk);
}

}  // namespace

void PalHarness::PenDown(int x, int y) {
  Inject(state_.get(), PalInputKind::PenDown, x, y, 0);
  RunUntilIdle();
}

void PalHarness::PenMove(int x, int y) {
  Inject(state_.get(), PalInputKind::PenMove, x, y, 0);
  RunUntilIdle();
}

void PalHarness::PenUp(int x, int y) {
  Inject(state_.get(), PalInputKind::PenUp, x, y, 0);
  RunUntilIdle();
}

void PalHarness::Tap(int x, int y, uint32_t holdMs) {
  PenDown(x, y);
  Advance(holdMs ? holdMs : options_.tapHoldMs);
  PenUp(x, y);
}

void PalHarness::Drag(const std::vector<POINT>& path, uint32_t totalMs) {
  if (path.empty()) return;
  PenDown(path.front().x, path.front().y);
  const size_t steps = path.size() - 1;
  uint64_t spent = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    uint64_t until = static_cast<uint64_t>(totalMs) * i / steps;
    Advance(until - spent);
    spent = until;
    PenMove(path[i].x, path[i].y);
  }
  PenUp(path.back().x, path.back().y);
}

void PalHarness::LongPress(int x, int y, uint32_t holdMs) {
  PenDown(x, y);
  Advance(holdMs);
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
