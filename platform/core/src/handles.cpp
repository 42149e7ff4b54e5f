#include "handles.h"

#include <mutex>
#include <unordered_map>

#include "pal/handle.h"

namespace pal {
namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 1;
};

Table& table() {
  static Table* t = new Table;  // lives until exit: handles may be closed from static destructors
  return *t;
}

// Values stay small, even and far from -1, so they cannot be mistaken for pointers or for
// INVALID_HANDLE_VALUE.
uintptr_t encode(uintptr_t id) { return 0x10000 + id * 4; }

}  // namespace

DWORD KernelObject::wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE HandleInsert(std::shared_ptr<KernelObject> object) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const uintptr_t key = encode(t.next++);
  t.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> HandleGet(HANDLE h) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> HandleRemove(HANDLE h) {
  Table& t = table();
  std::shared_ptr<KernelObject> object;
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.objects.end()) return nullptr;
  object = std::move(it->second);
  t.objects.erase(it);
  return object;
}

}  // namespace pal

BOOL CloseHandle(HANDLE h) {
  // Destroy the object outside the table's lock.
  std::shared_ptr<pal::KernelObject> object = pal::HandleRemove(h);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object.reset();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
  std::shared_ptr<pal::KernelObject> object = pal::HandleGet(h);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->wait(milliseconds);
}
