// The headless backend: a screen in memory, input from the test harness.
#include "backend_internal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// A row of the screen with every pixel made opaque. Done in blocks of eight so that the compiler
// turns it into vector instructions (as fast as a plain memory copy).
void CopyOpaque(uint32_t* __restrict dst, const uint32_t* __restrict src, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t j = 0; j < 8; ++j) dst[i + j] = src[i + j] | 0xFF000000u;
  for (; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
}

class HeadlessBackend final : public PalHeadlessBackend {
 public:
  ~HeadlessBackend() override { Close(); }

  const char* Name() const override { return "headless"; }

  bool Open(int width, int height) override {
    if (open_) {
      std::fprintf(stderr, "headless backend: already open\n");
      return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
      std::fprintf(stderr, "headless backend: invalid screen size %d x %d\n", width, height);
      return false;
    }
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) {
      std::perror("headless backend: eventfd");
      return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    eventFd_ = fd;
    width_ = width;
    height_ = height;
    screen_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    presents_ = 0;
    generation_ = PalNewScreenGeneration();
    lastPresent_ = {};
    shown_ = nullptr;
    queue_.clear();
    woken_ = false;
    sizeReported_ = false;
    open_ = true;
    return true;
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    open_ = false;
    close(eventFd_);
    eventFd_ = -1;
    queue_.clear();
    cond_.notify_all();
  }

  bool IsOpen() const override { return open_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const uint32_t* pixels, int width, int height, int stridePixels) override {
    if (!Fits(pixels, width, height, stridePixels)) return;
    Copy(pixels, stridePixels, 0, height);
  }

  void PresentRows(const uint32_t* pixels, int width, int height, int stridePixels, int top,
                   int bottom) override {
    if (!Fits(pixels, width, height, stridePixels)) return;
    if (pixels == screen_.data() && stridePixels == width_) {
      // Composed in place: already on display.
      Shown(pixels, stridePixels);
      return;
    }
    if (pixels != shown_ || stridePixels != shownStride_) {
      top = 0;  // another image: all of it is new here
      bottom = height;
    }
    Copy(pixels, stridePixels, std::clamp(top, 0, height), std::clamp(bottom, 0, height));
  }

  bool PollInput(PalInputEvent* event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    if (queue_.empty()) {
      // Cleared under the lock that Inject signals under, so no signal is lost in between.
      uint64_t counter;
      while (read(eventFd_, &counter, sizeof counter) == sizeof counter) {
      }
      return false;
    }
    *event = queue_.front();
    queue_.pop_front();
    return true;
  }

  bool WaitInput(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [this] { return !open_ || woken_ || !queue_.empty(); };
    if (timeoutMs < 0) {
      cond_.wait(lock, ready);
    } else {
      cond_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    woken_ = false;
    return open_ && !queue_.empty();
  }

  void Wake() override {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    cond_.notify_all();
  }

  int InputFd() const override { return open_ ? eventFd_ : -1; }

  // The screen itself: what is composed there is what Screen() shows once presented.
  uint32_t* ScreenMemory(uint64_t* generation) override {
    if (!open_) return nullptr;
    *generation = generation_;
    return screen_.data();
  }

  void Inject(const PalInputEvent& event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    queue_.push_back(event);
    uint64_t one = 1;
    ssize_t n = write(eventFd_, &one, sizeof one);
    (void)n;  // a full counter still reads as readable
    cond_.notify_all();
  }

  const uint32_t* Screen() const override { return screen_.empty() ? nullptr : screen_.data(); }
  uint64_t PresentCount() const override { return presents_; }
  std::chrono::steady_clock::time_point LastPresentTime() const override { return lastPresent_; }
  size_t PendingInput() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }

 private:
  static constexpr int kMaxSide = 8192;

  bool Fits(const uint32_t* pixels, int width, int height, int stridePixels) {
    if (!open_ || pixels == nullptr) return false;
    if (width != width_ || height != height_ || stridePixels < width) {
      if (!sizeReported_) {
        std::fprintf(stderr, "headless backend: screen of %d x %d (stride %d) does not fit %d x %d\n",
                     width, height, stridePixels, width_, height_);
        sizeReported_ = true;
      }
      return false;
    }
    return true;
  }

  // Rows [top, bottom) of a screen that fits. The screen memory no longer holds what was last
  // composed into it.
  void Copy(const uint32_t* pixels, int stridePixels, int top, int bottom) {
    if (pixels == screen_.data()) {
      // The screen memory presented through Present: its rows only need to be made opaque.
      for (int y = top; y < bottom; ++y) {
        uint32_t* row = screen_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int x = 0; x < width_; ++x) row[x] |= 0xFF000000u;
      }
    } else {
      for (int y = top; y < bottom; ++y) {
        const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stridePixels);
        uint32_t* dst = screen_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        CopyOpaque(dst, src, static_cast<size_t>(width_));
      }
      generation_ = PalNewScreenGeneration();
    }
    Shown(pixels, stridePixels);
  }

  void Shown(const uint32_t* pixels, int stridePixels) {
    shown_ = pixels;
    shownStride_ = stridePixels;
    ++presents_;
    lastPresent_ = std::chrono::steady_clock::now();
  }

  mutable std::mutex mutex_;
  std::condition_variable cond_;
  std::deque<PalInputEvent> queue_;
  std::vector<uint32_t> screen_;
  int eventFd_ = -1;
  int width_ = 0;
  int height_ = 0;
  uint64_t presents_ = 0;
  uint64_t generation_ = 0;  // names what screen_ holds (see ScreenMemory)
  std::chrono::steady_clock::time_point lastPresent_{};
  const uint32_t* shown_ = nullptr;  // the image last presented (its address only)
  int shownStride_ = 0;
  bool open_ = false;
  bool woken_ = false;
  bool sizeReported_ = false;
};

}  // namespace

std::unique_ptr<PalBackend> PalMakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
