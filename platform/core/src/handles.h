// The process-wide table behind HANDLE values (internal to the platform core).
#pragma once

#include <memory>

#include "pal/types.h"

namespace pal {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waitable objects override this; others fail the wait.
  virtual DWORD wait(DWORD milliseconds);
};

// Registers the object and returns its new handle (never null or INVALID_HANDLE_VALUE).
HANDLE HandleInsert(std::shared_ptr<KernelObject> object);
// The live object, or null for an unknown or closed handle.
std::shared_ptr<KernelObject> HandleGet(HANDLE h);
// Removes the handle; the object goes when its last user lets go of it.
std::shared_ptr<KernelObject> HandleRemove(HANDLE h);

template <typename T>
std::shared_ptr<T> HandleGetAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(HandleGet(h));
}

}  // namespace pal
