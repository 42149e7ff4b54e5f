// Display backends: the lowest layer of the user interface. A backend shows a finished screen
// image and hands pen and key input upwards; it knows nothing of windows, messages or drawing.
//
// Two exist: "sdl" shows the screen in a desktop window and turns the mouse into the pen, and
// "headless" keeps the screen in memory and takes input only from the test harness. Everything
// above this interface behaves the same on both.
//
// How the window manager drives a backend (all on the UI thread, except Wake and
// PalHeadlessBackend::Inject, which any thread may call):
//   1. At start: PalEnsureBackend(width, height) (or the harness installs its own headless one).
//   2. The loop watches InputFd() among its other descriptors. When it reports readable, the loop
//      calls PollInput() until it returns false and routes each event; PollInput also clears the
//      readiness, so a level-triggered poll() does not spin.
//   3. After each batch of paints, the composed screen goes to PresentRows() with the rows that
//      changed since it was shown last; the backend reads no pixels after it returns (it may
//      remember their address, to know the image again). A backend that offers ScreenMemory()
//      has the screen composed there instead, and presenting it copies nothing.
// A loop without other descriptors may use WaitInput(timeout) instead of polling InputFd().
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

// What arrives from the person in front of the screen.
enum class PalInputKind : uint8_t {
  PenDown,  // the pen touches the screen at (x, y)
  PenMove,  // the pen moves while it touches the screen
  PenUp,    // the pen leaves the screen at (x, y)
  KeyDown,  // a hardware key goes down (vk); held keys repeat as further KeyDown events
  KeyUp,    // a hardware key comes up (vk)
  Quit,     // the person closed the display window
};

struct PalInputEvent {
  PalInputKind kind = PalInputKind::PenMove;
  // Pen events: screen pixels. While the pen is held the point may lie outside the screen.
  int32_t x = 0;
  int32_t y = 0;
  // Key events: the platform's virtual-key code (13 Enter, 27 Escape, 115 F4).
  uint32_t vk = 0;
};

// Virtual-key codes of the keys a backend delivers.
inline constexpr uint32_t kPalVkReturn = 13;
inline constexpr uint32_t kPalVkEscape = 27;
inline constexpr uint32_t kPalVkF4 = 115;

class PalBackend {
 public:
  virtual ~PalBackend() = default;
  PalBackend(const PalBackend&) = delete;
  PalBackend& operator=(const PalBackend&) = delete;

  // The name it was chosen by ("sdl", "headless").
  virtual const char* Name() const = 0;

  // Opens the display with a screen of width x height pixels. False when the display cannot be
  // opened (no X server for "sdl"); the reason goes to standard error. Opening twice fails.
  virtual bool Open(int width, int height) = 0;
  // Closes the display. Safe to call when not open; the destructor closes too.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Shows a finished screen: `height` rows of `width` pixels 0xAARRGGBB (alpha ignored, every
  // pixel is shown opaque), rows `stridePixels` apart. A size other than the opened one is
  // ignored (nothing is shown) and reported once to standard error.
  virtual void Present(const uint32_t* pixels, int width, int height, int stridePixels) = 0;
  // Shows the screen image last given to Present or PresentRows again, of which only the rows
  // [top, bottom) changed since. When this backend last showed another image (or none since
  // Open), it shows the whole screen as Present does; so does a backend that cannot tell.
  virtual void PresentRows(const uint32_t* pixels, int width, int height, int stridePixels, int top, int bottom);

  // Memory the window manager may compose the screen into in place, so that presenting it copies
  // nothing: Width() x Height() pixels, rows packed; null when the backend offers none (the
  // default). Present and PresentRows given these pixels show them as they are. *generation
  // names what the memory holds: it changes (to a number no backend of the process used before)
  // whenever the memory stops holding the image last composed into it, as on Open or when other
  // pixels were presented, so the caller then composes the whole screen again.
  virtual uint32_t* ScreenMemory(uint64_t* generation);

  // Takes the next pending input event without waiting. False when none is pending; it then
  // also clears the readiness of InputFd().
  virtual bool PollInput(PalInputEvent* event) = 0;

  // Waits until input may be pending, Wake() was called, or timeoutMs passed (-1: no limit,
  // 0: just look). True when input may be pending (a following PollInput may still find none).
  virtual bool WaitInput(int timeoutMs) = 0;

  // Ends a WaitInput in progress, or makes the next one return at once. Any thread.
  virtual void Wake() = 0;

  // A descriptor that poll() reports readable while input may be pending, for loops that wait
  // on several descriptors at once; -1 when the backend is not open. Owned by the backend.
  virtual int InputFd() const = 0;

 protected:
  PalBackend() = default;
};

// The headless backend: the screen lives in memory and input comes from Inject().
class PalHeadlessBackend : public PalBackend {
 public:
  // Queues an input event and makes InputFd() readable. Any thread.
  virtual void Inject(const PalInputEvent& event) = 0;
  // The last presented screen (opaque 0xFFRRGGBB, Width() x Height(), rows packed). Before the
  // first Present it is all black.
  virtual const uint32_t* Screen() const = 0;
  // How many screens were presented since Open (composed in place or copied).
  virtual uint64_t PresentCount() const = 0;
  // When the last of them was presented (on the real monotonic clock, not the loop's): a
  // benchmark times the program up to the moment its screen is on display.
  virtual std::chrono::steady_clock::time_point LastPresentTime() const = 0;
  // Input events injected but not yet taken by PollInput.
  virtual size_t PendingInput() const = 0;
};

// Makes a backend by name: "sdl" or "headless". Null for an unknown name, after writing the valid
// names to standard error. The backend is not open yet.
std::unique_ptr<PalBackend> PalCreateBackend(const char* name);

// The name chosen when nobody asks for one: the environment variable ZORV_BACKEND when set,
// else "sdl" when a display is announced (DISPLAY or WAYLAND_DISPLAY), else "headless".
const char* PalDefaultBackendName();

// The process's current backend, or null before one is installed. UI thread.
PalBackend* PalCurrentBackend();
// Makes `backend` the current one (the previous one is closed and destroyed). Null uninstalls.
void PalInstallBackend(std::unique_ptr<PalBackend> backend);
// Returns the current backend, opening and installing the default one of size width x height
// when there is none. When the display of an automatically chosen "sdl" cannot be opened the
// headless backend stands in (with a note on standard error); when a backend named in
// ZORV_BACKEND cannot be opened, or the name is unknown, the result is null.
PalBackend* PalEnsureBackend(int width, int height);
