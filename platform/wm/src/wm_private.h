// State of the window manager shared by its parts. Guarded by the window lock (pal::WindowLock);
// never held while a window procedure runs.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "pal/backend.h"
#include "pal/gdi.h"
#include "pal/internal/winsys.h"
#include "pal/wm.h"

namespace wm {

using pal::WindowRecord;

struct WinState : pal::WmWindowState {
  PalSurfaceRef surface;
  RECT update{};  // client coordinates; empty when nothing to paint
  RECT painting{};  // client coordinates: handed out by BeginPaint, shown on the screen at EndPaint
  bool erase = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
};

struct Global {
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  int screenWidth = 480;
  int screenHeight = 800;
  // Screen coordinates, within the screen: what changed since the last composition (empty: the
  // screen shows the windows as they are).
  RECT dirty{0, 0, 480, 800};
  RECT composed{};  // composed since the screen was last presented
  // The screen image. While the display offers its own memory, the screen is composed there
  // instead (dirty and composed then refer to it), and this one is composed whole on demand.
  PalSurfaceRef screen;
  uint64_t displayGeneration = 0;  // what the display memory holds; 0: not composed there
  PalDisplayModeCalls modeCalls{0, 0};
  // Input
  std::deque<PalInputEvent> raw;  // taken from the backend, not yet turned into messages
  std::deque<MSG> cooked;         // turned into messages, not yet retrieved
  bool penDown = false;
  POINT penDownAt{};  // screen
  POINT cursor{};     // screen
  std::vector<POINT> path;  // screen x4
};

Global& G();  // lock held
std::mutex& Lock();

// With the lock held.
WindowRecord* Rec(HWND hwnd);
WinState& State(WindowRecord& r);
bool IsVisibleLocked(WindowRecord* r);
bool IsTopLevel(const WindowRecord* r);
WindowRecord* RootLocked(WindowRecord* r);  // the top-level window of r
RECT ScreenRectLocked(WindowRecord* r);
// Whether the thread owns a top-level window: input and presenting the screen belong to it.
bool OwnsTopLevelLocked(DWORD tid);
void InvalidateLocked(WindowRecord* r, const RECT* rect, bool erase);
void InvalidateTreeLocked(WindowRecord* r);
// The screen needs composing again there: a rectangle of the screen, the area of a window with
// everything inside it, or the whole screen.
void MarkDirtyLocked(const RECT& screenRect);
void MarkWindowDirtyLocked(WindowRecord* r);
void MarkScreenDirtyLocked();
bool ScreenDirtyLocked();
// Keeps the surface the size of the window; returns it (never null for a real window).
PalSurfaceRef SurfaceLocked(WindowRecord* r);

// Without the lock.
void Activate(HWND newActive, UINT state);
void ComposeAndPresent();

// Hook entry points.
int PeekInput(MSG* msg, HWND filter, UINT msgMin, UINT msgMax, BOOL remove);
BOOL PeekPaint(MSG* msg, HWND filter, BOOL remove);
int BeforeWait(HWND filter, UINT msgMin, UINT msgMax);
int WaitFd();
BOOL DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
void OnCreated(HWND hwnd);
void OnDestroying(HWND hwnd);
void OnDestroyed(WindowRecord* record);

}  // namespace wm
