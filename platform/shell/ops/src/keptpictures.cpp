#include "pal/keptpictures.h"

#include <list>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "pal/module.h"

namespace {

// A resource handle points at the module's own directory entry, which stays where it is while
// the module is loaded (and, as modules stay mapped, afterwards too): with the module, the
// resource's bytes and its size it names one picture.
struct Entry {
  HMODULE module;
  HRSRC resource;
  const void* data;
  DWORD size;
  PalKeptPicture picture;
  size_t bytes;
};

struct Kept {
  std::mutex mutex;
  std::list<Entry> entries;  // most recently used first
  std::unordered_map<HRSRC, std::list<Entry>::iterator> byResource;
  size_t bytes = 0;
  size_t limit = kPalKeptPictureBytes;

  // Lock held.
  void Drop(std::list<Entry>::iterator it) {
    bytes -= it->bytes;
    byResource.erase(it->resource);
    entries.erase(it);
  }
  void Trim() {
    while (bytes > limit && !entries.empty()) Drop(std::prev(entries.end()));
  }
};

Kept& kept() {
  static Kept* k = new Kept;  // pictures handed out stay valid for static destructors
  return *k;
}

size_t PixelBytes(const PalPicture& picture) { return picture.pixels.size() * sizeof(uint32_t); }

}  // namespace

PalKeptPicture PalResourcePicture(HMODULE module, UINT id, LPCWSTR type) {
  HRSRC resource = FindResource(module, MAKEINTRESOURCE(id), type);
  if (!resource) return nullptr;
  HGLOBAL memory = LoadResource(module, resource);
  const void* data = memory ? LockResource(memory) : nullptr;
  const DWORD size = SizeofResource(module, resource);
  if (!data || size == 0) return nullptr;

  Kept& k = kept();
  {
    std::lock_guard<std::mutex> lock(k.mutex);
    auto found = k.byResource.find(resource);
    if (found != k.byResource.end()) {
      auto it = found->second;
      if (it->module == module && it->data == data && it->size == size) {
        k.entries.splice(k.entries.begin(), k.entries, it);
        return it->picture;
      }
      k.Drop(it);  // the handle names other bytes now: decoded afresh below
    }
  }

  // Decoded outside the lock: a large picture does not hold up other loads.
  std::shared_ptr<PalPicture> picture;
  try {
    picture = std::make_shared<PalPicture>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!PalDecodePicture(data, size, picture.get())) return nullptr;
  const size_t bytes = PixelBytes(*picture);

  std::lock_guard<std::mutex> lock(k.mutex);
  if (bytes > k.limit || k.byResource.count(resource) != 0) return picture;
  try {
    k.entries.push_front(Entry{module, resource, data, size, picture, bytes});
    k.byResource.emplace(resource, k.entries.begin());
  } catch (const std::bad_alloc&) {
    if (!k.entries.empty() && k.entries.front().resource == resource) k.entries.pop_front();
    return picture;
  }
  k.bytes += bytes;
  k.Trim();
  return picture;
}

void PalSetKeptPictureLimit(size_t bytes) {
  Kept& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  k.limit = bytes;
  k.Trim();
}

size_t PalKeptPictureCount() {
  Kept& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  return k.entries.size();
}

size_t PalKeptPictureBytes() {
  Kept& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  return k.bytes;
}
