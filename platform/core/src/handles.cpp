#include "handles.h"

#include <mutex>
#include <vector>

#include "pal/handle.h"

namespace pal {
namespace {

// Values stay small, even and far from -1, so they cannot be mistaken for pointers or for
// INVALID_HANDLE_VALUE.
uintptr_t encode(uintptr_t id) { return 0x10000 + id * 4; }

// Live handles in an open-addressed table (linear probing). Handles are numbered in sequence,
// so the live ones mostly sit in neighbouring slots: an insert, a look-up and a removal each
// touch a slot or two and allocate nothing.
struct Table {
  struct Slot {
    uintptr_t key = 0;  // the handle's value; 0 for a free slot
    std::shared_ptr<KernelObject> object;
  };
  std::mutex mutex;
  std::vector<Slot> slots = std::vector<Slot>(64);  // a power of two, never more than half full
  size_t used = 0;
  uintptr_t next = 1;

  size_t home(uintptr_t key) const { return (key >> 2) & (slots.size() - 1); }

  size_t find(uintptr_t key) const {
    if (key == 0) return slots.size();
    const size_t mask = slots.size() - 1;
    for (size_t i = home(key);; i = (i + 1) & mask) {
      if (slots[i].key == key) return i;
      if (slots[i].key == 0) return slots.size();
    }
  }

  void place(uintptr_t key, std::shared_ptr<KernelObject> object) {
    const size_t mask = slots.size() - 1;
    size_t i = home(key);
    while (slots[i].key != 0) i = (i + 1) & mask;
    slots[i].key = key;
    slots[i].object = std::move(object);
  }

  void insert(uintptr_t key, std::shared_ptr<KernelObject> object) {
    if (2 * (used + 1) > slots.size()) {
      std::vector<Slot> old(slots.size() * 2);
      old.swap(slots);
      for (Slot& s : old) {
        if (s.key != 0) place(s.key, std::move(s.object));
      }
    }
    place(key, std::move(object));
    ++used;
  }

  // Frees slot i and moves back the entries after it that would no longer be reached.
  void erase(size_t i) {
    const size_t mask = slots.size() - 1;
    for (size_t j = (i + 1) & mask; slots[j].key != 0; j = (j + 1) & mask) {
      const size_t h = home(slots[j].key);
      // The entry at j stays when its home lies cyclically in (i, j].
      const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots[i].key = slots[j].key;
      slots[i].object = std::move(slots[j].object);
      i = j;
    }
    slots[i].key = 0;
    slots[i].object.reset();
    --used;
  }
};

Table& table() {
  static Table* t = new Table;  // lives until exit: handles may be closed from static destructors
  return *t;
}

}  // namespace

DWORD KernelObject::wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE HandleInsert(std::shared_ptr<KernelObject> object) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const uintptr_t key = encode(t.next++);
  t.insert(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> HandleGet(HANDLE h) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const size_t i = t.find(reinterpret_cast<uintptr_t>(h));
  return i == t.slots.size() ? nullptr : t.slots[i].object;
}

std::shared_ptr<KernelObject> HandleRemove(HANDLE h) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const size_t i = t.find(reinterpret_cast<uintptr_t>(h));
  if (i == t.slots.size()) return nullptr;
  std::shared_ptr<KernelObject> object = std::move(t.slots[i].object);
  t.erase(i);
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
