// The headless display and virtual clock a UI test runs on (see pal/testkit.h).
#include "pal/backend.h"
#include "pal/clock.h"
#include "pal/testkit.h"
#include "pal/wm.h"

// If the headless backend can't be created or opened, display_ stays null and this returns before
// changing the display size, input or clock; the destructor and Inject then do nothing.
PalHeadlessSession::PalHeadlessSession(int width, int height, uint64_t startMs) {
  std::unique_ptr<PalBackend> backend = PalCreateBackend("headless");
  if (!backend || !backend->Open(width, height)) return;
  display_ = static_cast<PalHeadlessBackend*>(backend.get());
  PalInstallBackend(std::move(backend));
  // The screen size is read before PalSetDisplaySize so that the destructor can restore it.
  previousWidth_ = GetSystemMetrics(SM_CXSCREEN);
  previousHeight_ = GetSystemMetrics(SM_CYSCREEN);
  PalSetDisplaySize(width, height);
  PalResetInput();
  PalUseVirtualClock(startMs);
}

PalHeadlessSession::~PalHeadlessSession() {
  if (display_ == nullptr) return;
  // The backend is uninstalled before input, the display size and the real clock are restored.
  PalInstallBackend(nullptr);
  PalResetInput();
  PalSetDisplaySize(previousWidth_, previousHeight_);
  PalUseRealClock();
}

void PalHeadlessSession::Inject(PalInputKind kind, int x, int y, uint32_t vk) const {
  if (display_ == nullptr) return;
  PalInputEvent ev;
  ev.kind = kind;
  ev.x = x;
  ev.y = y;
  ev.vk = vk;
  display_->Inject(ev);
}
