// Choosing, installing and opening the process's display backend.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend_internal.h"

namespace {

struct NamedBackend {
  const char* name;
  std::unique_ptr<PalBackend> (*make)();
};

constexpr NamedBackend kBackends[] = {
    {"sdl", &PalMakeSdlBackend},
    {"headless", &PalMakeHeadlessBackend},
};

// A function-local static, so it is built on first use whatever the order of static
// initialisation; it owns the installed backend.
std::unique_ptr<PalBackend>& Current() {
  static std::unique_ptr<PalBackend> current;
  return current;
}

// Null and empty both count as unset, so an empty ZORV_BACKEND falls back to the automatic choice.
bool HasText(const char* s) { return s != nullptr && s[0] != '\0'; }

}  // namespace

// By default the row range is ignored and the whole screen is presented.
void PalBackend::PresentRows(const uint32_t* pixels, int width, int height, int stridePixels, int, int) {
  Present(pixels, width, height, stridePixels);
}

// Null means the backend has no screen memory to compose into; the generation is left unwritten.
uint32_t* PalBackend::ScreenMemory(uint64_t*) { return nullptr; }

uint64_t PalNewScreenGeneration() {
  // Starts at 1, so 0 never names a screen; relaxed order suffices because only uniqueness
  // matters.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<PalBackend> PalCreateBackend(const char* name) {
  if (name != nullptr) {
    for (const NamedBackend& b : kBackends) {
      if (std::strcmp(name, b.name) == 0) return b.make();
    }
  }
  std::fprintf(stderr, "unknown display backend \"%s\"; valid names:", name ? name : "(null)");
  for (const NamedBackend& b : kBackends) std::fprintf(stderr, " %s", b.name);
  std::fprintf(stderr, "\n");
  return nullptr;
}

const char* PalDefaultBackendName() {
  const char* chosen = std::getenv("ZORV_BACKEND");
  if (HasText(chosen)) return chosen;
  if (HasText(std::getenv("DISPLAY")) || HasText(std::getenv("WAYLAND_DISPLAY"))) return "sdl";
  return "headless";
}

PalBackend* PalCurrentBackend() { return Current().get(); }

// The new backend is current before the old one is closed; the old one is destroyed on return.
void PalInstallBackend(std::unique_ptr<PalBackend> backend) {
  std::unique_ptr<PalBackend> old = std::move(Current());
  Current() = std::move(backend);
  if (old) old->Close();
}

PalBackend* PalEnsureBackend(int width, int height) {
  if (Current()) return Current().get();
  const bool named = HasText(std::getenv("ZORV_BACKEND"));
  const char* name = PalDefaultBackendName();
  std::unique_ptr<PalBackend> backend = PalCreateBackend(name);
  if (!backend) return nullptr;
  // Fallback only for an automatic choice: with DISPLAY set and no ZORV_BACKEND, a failed SDL open
  // runs headless, while a named or headless backend that fails gives null.
  if (!backend->Open(width, height)) {
    if (named || std::strcmp(name, "headless") == 0) return nullptr;
    std::fprintf(stderr, "display backend \"%s\" could not be opened; running headless\n", name);
    backend = PalMakeHeadlessBackend();
    if (!backend->Open(width, height)) return nullptr;
  }
  PalInstallBackend(std::move(backend));
  return Current().get();
}
