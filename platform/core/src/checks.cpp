/*
 * Reports a broken invariant. The formatted message goes to the handler set with
 * PalSetCheckHandler when there is one, else to standard error, and then the process aborts unless
 * ZORV_CHECK_SURVEY is set.
 */
#include "pal/checks.h"

#include <execinfo.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "loop_private.h"

namespace {

std::atomic<PalCheckHandler> g_handler{nullptr};

}  // namespace

PalCheckHandler PalSetCheckHandler(PalCheckHandler handler) { return g_handler.exchange(handler); }

void PalCheckFailed(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  // The message is cut to 511 characters plus its NUL.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (PalCheckHandler handler = g_handler.load()) {
    handler(message);
    return;
  }
  std::fprintf(stderr, "invariant broken: %s\n", message);
  std::fflush(stderr);
  // With the survey variable set, the caller carries on after up to 16 backtrace frames are
  // written to descriptor 2.
  if (!std::getenv("ZORV_CHECK_SURVEY")) std::abort();
  void* frames[16];
  const int n = backtrace(frames, 16);
  backtrace_symbols_fd(frames, n, 2);
}

bool PalChecksEnabled() {
#ifdef ZORV_CHECKS
  return true;
#else
  return false;
#endif
}

HWND PalCheckHandlerWindow() { return pal::HandlerWindow(); }
