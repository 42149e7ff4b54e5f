/*
 * Routes formatted trace lines to every live PalTraceCapture, and to standard error when
 * ZORV_DEBUG is exactly "1". Captures add themselves to a shared list under sinkMutex when built
 * and remove themselves when destroyed. g_captureCount mirrors the list size, so DebugTrace can
 * return before formatting anything. PalNotice always reaches standard error exactly once, and
 * ConsoleWrite writes to standard output under its own lock. Each capture keeps its lines in a
 * State guarded by that capture's own mutex.
 */
#include "pal/trace.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "pal/format.h"
#include "pal/wstr.h"

struct PalTraceCapture::State {
  mutable std::mutex mutex;
  std::vector<std::u16string> lines;
};

namespace {

// Function-local statics so tracing works from static constructors of any module.
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
std::vector<PalTraceCapture*>& captures() {
  static std::vector<PalTraceCapture*> v;
  return v;
}

// How many captures exist, read without the lock: a silent trace with nobody capturing is not
// even formatted.
std::atomic<int> g_captureCount{0};

bool debugEnabled() {
  // The variable is read once, on the first call, so later changes to the environment have no
  // effect.
  static const bool on = [] {
    const char* v = std::getenv("ZORV_DEBUG");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

void writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write cut short by a signal is retried. Any other error, or a zero-byte write, drops the
    // rest of the bytes without a report.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void PalTraceDeliver(const std::u16string& line) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  for (PalTraceCapture* c : captures()) c->add(line);
  if (debugEnabled()) writeAll(STDERR_FILENO, WStrToUtf8(line));
}

void DebugTrace(const WCHAR* fmt, ...) {
  // With no capture and debugging off, the line is never formatted.
  if (g_captureCount.load(std::memory_order_relaxed) == 0 && !debugEnabled()) return;
  va_list ap;
  va_start(ap, fmt);
  std::u16string line = VFormatWStr(fmt, ap);
  va_end(ap);
  PalTraceDeliver(line);
}

void PalNotice(const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::u16string line = VFormatWStr(fmt, ap);
  va_end(ap);
  // Traced as usual (which writes it to standard error when tracing is on); else written there
  // on its own.
  PalTraceDeliver(line);
  // With debugging on, PalTraceDeliver has already written the line to standard error, so writing
  // it here would print it twice.
  if (!debugEnabled()) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    writeAll(STDERR_FILENO, WStrToUtf8(line));
  }
}

void ConsoleWrite(const WCHAR* text) {
  static std::mutex consoleMutex;
  std::lock_guard<std::mutex> lock(consoleMutex);
  std::fflush(stdout);  // keep the order with anything printed through stdio
  writeAll(STDOUT_FILENO, WStrToUtf8(std::u16string_view(text ? text : u"", WStrLen(text))));
}

PalTraceCapture::PalTraceCapture() : state_(new State) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  captures().push_back(this);
  g_captureCount.fetch_add(1);
}

PalTraceCapture::~PalTraceCapture() {
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    auto& v = captures();
    // Removing the pointer under sinkMutex means PalTraceDeliver cannot reach this capture once
    // its state is deleted below.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    g_captureCount.fetch_sub(1);
  }
  delete state_;
}

void PalTraceCapture::add(const std::u16string& line) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->lines.push_back(line);
}

std::vector<std::u16string> PalTraceCapture::lines() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Returns a copy, so the caller reads it without holding the lock while new lines keep arriving.
  return state_->lines;
}

bool PalTraceCapture::contains(std::u16string_view text) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const auto& l : state_->lines)
    if (l.find(text) != std::u16string::npos) return true;
  return false;
}

void PalTraceCapture::clear() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->lines.clear();
}
