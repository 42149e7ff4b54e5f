// The process-wide table behind HANDLE values (internal to the platform core).
#pragma once

#include <memory>

#include "pal/types.h"

namespace pal {

class KernelObject {
 public:
  // What an object is, so that a handle is checked against the kind a call wants without a
  // run-time type search on every call.
  enum class Kind { File, Find, Mutex, Event };
  explicit KernelObject(Kind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  Kind kind() const { return kind_; }
  // Waitable objects override this; others fail the wait.
  virtual DWORD wait(DWORD milliseconds);

 private:
  const Kind kind_;
};

// Registers the object and returns its new handle (never null or INVALID_HANDLE_VALUE).
HANDLE HandleInsert(std::shared_ptr<KernelObject> object);
// The live object, or null for an unknown or closed handle.
std::shared_ptr<KernelObject> HandleGet(HANDLE h);
// Removes the handle; the object goes when its last user lets go of it.
std::shared_ptr<KernelObject> HandleRemove(HANDLE h);

// The live object when it is a T (T::kKind), else null.
template <typename T>
std::shared_ptr<T> HandleGetAs(HANDLE h) {
  std::shared_ptr<KernelObject> object = HandleGet(h);
  if (!object || object->kind() != T::kKind) return nullptr;
  return std::static_pointer_cast<T>(std::move(object));
}

}  // namespace pal
