#include "pal/keptpictures.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

// The read-only segment of a loaded library that holds [first, last], if any.
struct Segment {
  uintptr_t first = 0, last = 0;
  uintptr_t from = 0, to = 0;  // the segment's whole pages
};

int FindReadOnlySegment(dl_phdr_info* info, size_t, void* context) {
  auto* seg = static_cast<Segment*>(context);
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == 0) return 0;  // the program itself
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type != PT_LOAD || seg->first < start || seg->last >= start + ph.p_memsz) continue;
    if (ph.p_flags & PF_W) return 1;
    seg->from = (start + page - 1) & ~(page - 1);
    seg->to = (start + ph.p_memsz) & ~(page - 1);
    return 1;
  }
  return 0;
}

// A picture library's pictures are read only to be decoded, and decoded pictures are kept: once
// one is decoded, the pages of the read-only segment that holds it go back to the system, to be
// read from the library's file again when a picture on them is decoded again. Nothing writes such
// a segment, so reading it again gives the same bytes. The whole segment goes, not only the
// picture's own pages: reading one page maps its neighbours too.
void ReleaseReadPages(const void* data, size_t size) {
  Segment seg;
  seg.first = reinterpret_cast<uintptr_t>(data);
  seg.last = seg.first + size - 1;
  if (size > 0 && dl_iterate_phdr(&FindReadOnlySegment, &seg) != 0 && seg.to > seg.from)
    madvise(reinterpret_cast<void*>(seg.from), seg.to - seg.from, MADV_DONTNEED);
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
  const bool decoded = PalDecodePicture(data, size, picture.get());
  ReleaseReadPages(data, size);
  if (!decoded) return nullptr;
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
