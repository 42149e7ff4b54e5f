// The SDL backend: the screen in a desktop window, the mouse as the pen.
//
// The window shows the screen at its own size and may be resized (the picture is scaled and the
// mouse points are scaled back), so a display lower than the screen still shows all of it.
//
// Input readiness for a poll()-based loop: SDL has no descriptor of its own, and Xlib may read
// events off the X connection into its private queue during any call, leaving the connection
// quiet while events wait. InputFd() is therefore an epoll descriptor over the X connection and
// a private eventfd; the backend raises the eventfd whenever SDL holds events nobody took yet.
// On a display without an X connection (Wayland) a 10 ms periodic timer stands in for it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "backend_internal.h"

namespace {

class SdlBackend final : public PalBackend {
 public:
  ~SdlBackend() override { Close(); }

  const char* Name() const override { return "sdl"; }

  bool Open(int width, int height) override {
    if (window_ != nullptr) {
      std::fprintf(stderr, "sdl backend: already open\n");
      return false;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
      std::fprintf(stderr, "sdl backend: invalid screen size %d x %d\n", width, height);
      return false;
    }
    // The program handles its own signals; SDL must not turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // On the device every touch counts, also the one that brings the window to the front.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A 480 x 800 picture needs no graphics driver; the plain software path works on every X
    // server, Xvfb included. SDL_RENDER_DRIVER in the environment still overrides this.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "sdl backend: cannot start video: %s\n", SDL_GetError());
      return false;
    }
    videoStarted_ = true;
    window_ = SDL_CreateWindow("ZorvTesra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return Fail("cannot create the window");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return Fail("cannot create a renderer");
    if (SDL_RenderSetLogicalSize(renderer_, width, height) != 0) return Fail("cannot set the logical size");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) return Fail("cannot create the screen texture");
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    ClearTexture();
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<Uint32>(-1)) return Fail("no user event left for wake-ups");
    if (!OpenReadiness()) return Fail("cannot set up input readiness");
    width_ = width;
    height_ = height;
    penDown_ = false;
    quitReported_ = false;
    sizeReported_ = false;
    Show();
    return true;
  }

  void Close() override {
    if (epollFd_ >= 0) close(epollFd_);
    if (pendingFd_ >= 0) close(pendingFd_);
    if (tickFd_ >= 0) close(tickFd_);
    epollFd_ = pendingFd_ = tickFd_ = -1;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      // The last user of SDL lets it release its session-bus connection as well.
      if (SDL_WasInit(0) == 0) SDL_Quit();
    }
    videoStarted_ = false;
    width_ = height_ = 0;
  }

  bool IsOpen() const override { return window_ != nullptr; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const uint32_t* pixels, int width, int height, int stridePixels) override {
    if (window_ == nullptr || pixels == nullptr) return;
    if (width != width_ || height != height_ || stridePixels < width) {
      if (!sizeReported_) {
        std::fprintf(stderr, "sdl backend: screen of %d x %d (stride %d) does not fit %d x %d\n", width,
                     height, stridePixels, width_, height_);
        sizeReported_ = true;
      }
      return;
    }
    SDL_UpdateTexture(texture_, nullptr, pixels, stridePixels * static_cast<int>(sizeof(uint32_t)));
    Show();
  }

  bool PollInput(PalInputEvent* out) override {
    if (window_ == nullptr) return false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev) == 1) {
      if (Translate(ev, out)) return true;
    }
    // Nothing left: lower the private flag. SDL_PollEvent pumped the X connection dry, so a
    // level-triggered poll on it stays quiet until new bytes arrive.
    uint64_t counter;
    while (read(pendingFd_, &counter, sizeof counter) == sizeof counter) {
    }
    drainTick();
    return false;
  }

  bool WaitInput(int timeoutMs) override {
    if (window_ == nullptr) return false;
    int r = timeoutMs < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, timeoutMs);
    return r == 1;
  }

  void Wake() override {
    if (wakeEvent_ == 0 || wakeEvent_ == static_cast<Uint32>(-1)) return;
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = wakeEvent_;
    SDL_PushEvent(&ev);
    if (pendingFd_ >= 0) {
      uint64_t one = 1;
      ssize_t n = write(pendingFd_, &one, sizeof one);
      (void)n;
    }
  }

  int InputFd() const override { return epollFd_; }

 private:
  bool Fail(const char* what) {
    std::fprintf(stderr, "sdl backend: %s: %s\n", what, SDL_GetError());
    Close();
    return false;
  }

  // Black until the first screen arrives, so that an early expose shows no stale memory.
  void ClearTexture() {
    int rows = 0;
    SDL_QueryTexture(texture_, nullptr, nullptr, nullptr, &rows);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(rows));
    SDL_UnlockTexture(texture_);
  }

  void Show() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    // Presenting may have read events off the connection; make sure the loop looks at them.
    RaiseIfPending();
  }

  void RaiseIfPending() {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
      uint64_t one = 1;
      ssize_t n = write(pendingFd_, &one, sizeof one);
      (void)n;
    }
  }

  void drainTick() {
    if (tickFd_ < 0) return;
    uint64_t expirations;
    while (read(tickFd_, &expirations, sizeof expirations) == sizeof expirations) {
    }
  }

  bool OpenReadiness() {
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    pendingFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epollFd_ < 0 || pendingFd_ < 0) return false;
    if (!Watch(pendingFd_)) return false;
    int connection = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      connection = ConnectionNumber(info.info.x11.display);
    }
    if (connection >= 0) return Watch(connection);
    tickFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (tickFd_ < 0) return false;
    itimerspec period{};
    period.it_interval.tv_nsec = 10 * 1000 * 1000;
    period.it_value.tv_nsec = 10 * 1000 * 1000;
    if (timerfd_settime(tickFd_, 0, &period, nullptr) != 0) return false;
    return Watch(tickFd_);
  }

  bool Watch(int fd) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    return epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) == 0;
  }

  // One SDL event into at most one input event. False for events that carry no input.
  bool Translate(const SDL_Event& ev, PalInputEvent* out) {
    switch (ev.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button != SDL_BUTTON_LEFT) return false;
        penDown_ = true;
        return Pen(PalInputKind::PenDown, ev.button.x, ev.button.y, out);
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button != SDL_BUTTON_LEFT || !penDown_) return false;
        penDown_ = false;
        return Pen(PalInputKind::PenUp, ev.button.x, ev.button.y, out);
      case SDL_MOUSEMOTION:
        if (!penDown_ || (ev.motion.state & SDL_BUTTON_LMASK) == 0) return false;
        return Pen(PalInputKind::PenMove, ev.motion.x, ev.motion.y, out);
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        uint32_t vk = KeyCode(ev.key.keysym.sym);
        if (vk == 0) return false;
        out->kind = ev.type == SDL_KEYDOWN ? PalInputKind::KeyDown : PalInputKind::KeyUp;
        out->x = out->y = 0;
        out->vk = vk;
        return true;
      }
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Show();
          return false;
        }
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) return ReportQuit(out);
        return false;
      case SDL_QUIT:
        return ReportQuit(out);
      default:
        return false;
    }
  }

  bool Pen(PalInputKind kind, int x, int y, PalInputEvent* out) {
    out->kind = kind;
    out->x = x;
    out->y = y;
    out->vk = 0;
    return true;
  }

  bool ReportQuit(PalInputEvent* out) {
    // Closing the only window brings both a window-close and a quit event; report it once.
    if (quitReported_) return false;
    quitReported_ = true;
    out->kind = PalInputKind::Quit;
    out->x = out->y = 0;
    out->vk = 0;
    return true;
  }

  static uint32_t KeyCode(SDL_Keycode sym) {
    switch (sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return kPalVkReturn;
      case SDLK_ESCAPE:
        return kPalVkEscape;
      case SDLK_F4:
        return kPalVkF4;
      default:
        return 0;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Uint32 wakeEvent_ = 0;
  int epollFd_ = -1;
  int pendingFd_ = -1;
  int tickFd_ = -1;
  int width_ = 0;
  int height_ = 0;
  bool videoStarted_ = false;
  bool penDown_ = false;
  bool quitReported_ = false;
  bool sizeReported_ = false;
};

}  // namespace

std::unique_ptr<PalBackend> PalMakeSdlBackend() { return std::make_unique<SdlBackend>(); }
