// The GDI handle table and the stock objects.
//
// A handle is (generation << 32) | (kind << 24) | slot. Freed slots are reused with a higher
// generation, so an old handle that outlived its object (a worker thread that ran past its
// join) finds nothing and the call fails softly.
#include <string>
#include <vector>

#include "gdi_internal.h"
#include "pal/checks.h"

namespace pal::gdi {
namespace {

// Slot numbers use the low 24 bits of a handle, so at most 16,777,216 slots exist; past that
// Insert returns null.
constexpr uint32_t kMaxSlots = 1u << 24;

// Generations start at 1. A handle with generation 0 is one that Decode rejects, so no live object
// ever gets one.
struct Slot {
  ObjectRef object;
  uint32_t generation = 1;
};

struct Table {
  std::mutex mutex;
  std::vector<Slot> slots;
  // Freed slot numbers, reused last-in first-out by Insert.
  std::vector<uint32_t> freeSlots;
  // Counts stock objects that were inserted, so PalGdiObjectCount can leave them out.
  size_t stockCount = 0;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be used during process exit
  return *t;
}

// For example, slot 5, generation 2 and Kind::Brush (2) give 0x0000000202000005.
void* Encode(uint32_t slot, uint32_t generation, Kind kind) {
  uint64_t v = (static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(kind) << 24) | slot;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}

bool Decode(const void* handle, uint32_t* slot, uint32_t* generation, Kind* kind) {
  uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  *slot = static_cast<uint32_t>(v & 0xFFFFFF);
  *kind = static_cast<Kind>((v >> 24) & 0xFF);
  *generation = static_cast<uint32_t>(v >> 32);
  return *generation != 0;
}

}  // namespace

// Takes the most recently freed slot if there is one. A reused slot keeps the generation that
// Remove raised, so handles to its earlier object no longer match.
HGDIOBJ Insert(ObjectRef object) {
  if (!object) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  uint32_t slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) return nullptr;
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[slot];
  s.object = std::move(object);
  if (s.object->stock) ++t.stockCount;
#ifdef ZORV_CHECKS
  s.object->maker = PalCheckHandlerWindow();
  s.object->thread = std::this_thread::get_id();
#endif
  return Encode(slot, s.generation, s.object->kind);
}

ObjectRef Lookup(const void* handle) {
  uint32_t slot, generation;
  Kind kind;
  if (!handle || !Decode(handle, &slot, &generation, &kind)) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  // The kind byte must agree with the stored object as well as the generation. A handle whose kind
  // bits were changed finds nothing.
  if (s.generation != generation || !s.object || s.object->kind != kind) return nullptr;
  return s.object;
}

ObjectRef Lookup(const void* handle, Kind kind) {
  ObjectRef o = Lookup(handle);
  if (!o || o->kind != kind) return nullptr;
  return o;
}

// A stock handle reports true but stays in the table with the same generation, so it keeps working
// after any number of deletes.
bool Remove(const void* handle) {
  uint32_t slot, generation;
  Kind kind;
  if (!handle || !Decode(handle, &slot, &generation, &kind)) return false;
  // The object's destructor runs after the block ends, without the table mutex held. That mutex is
  // not recursive, so a destructor that reached the table would otherwise deadlock.
  ObjectRef doomed;  // released outside the table lock
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (slot >= t.slots.size()) return false;
    Slot& s = t.slots[slot];
    if (s.generation != generation || !s.object || s.object->kind != kind) return false;
    if (s.object->stock) return true;
    doomed = std::move(s.object);
    s.object.reset();
    // Wrapping skips 0, which Decode would reject. After 2^32 - 1 reuses of one slot, a generation
    // value comes round again.
    if (++s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(slot);
  }
  return true;
}

namespace {

struct Stock {
  // Indexed by the stock-object constants up to DEFAULT_GUI_FONT. A constant given no object here
  // stays null.
  HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
  HGDIOBJ bitmap = nullptr;
};

HGDIOBJ MakeStockBrush(COLORREF c, bool hollow) {
  auto b = std::make_shared<Brush>();
  b->stock = true;
  b->color = c;
  b->hollow = hollow;
  return Insert(b);
}

HGDIOBJ MakeStockPen(COLORREF c, int style) {
  auto p = std::make_shared<Pen>();
  p->stock = true;
  p->color = c;
  p->style = style;
  return Insert(p);
}

const Stock& stock() {
  // Built once by the static initializer, even under concurrent first calls. SYSTEM_FONT and
  // DEFAULT_GUI_FONT share one handle.
  static const Stock* s = [] {
    auto* st = new Stock;
    st->objects[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255), false);
    st->objects[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192), false);
    st->objects[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128), false);
    st->objects[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64), false);
    st->objects[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0), false);
    st->objects[NULL_BRUSH] = MakeStockBrush(0, true);
    st->objects[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
    st->objects[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
    st->objects[NULL_PEN] = MakeStockPen(0, PS_NULL);
    auto font = SystemFont();
    st->objects[SYSTEM_FONT] = Insert(font);
    st->objects[DEFAULT_GUI_FONT] = st->objects[SYSTEM_FONT];
    auto bmp = std::make_shared<Bitmap>();
    bmp->stock = true;
    bmp->surface = PalCreateSurface(1, 1, 0xFF000000u);
    st->bitmap = Insert(bmp);
    return st;
  }();
  return *s;
}

}  // namespace

HGDIOBJ StockHandle(int which) {
  if (which < 0 || which > DEFAULT_GUI_FONT) return nullptr;
  return stock().objects[which];
}

HGDIOBJ StockBitmapHandle() { return stock().bitmap; }

}  // namespace pal::gdi

size_t PalGdiObjectCount() {
  pal::gdi::StockHandle(WHITE_BRUSH);  // the stock objects exist before anything is counted
  auto& t = pal::gdi::table();
  std::lock_guard<std::mutex> lock(t.mutex);
  // For example, 20 slots with 4 free and 11 stock objects gives 5 live objects made by callers.
  return t.slots.size() - t.freeSlots.size() - t.stockCount;
}

size_t PalGdiObjectsMadeBy(HWND window, std::string* kinds) {
  static const char* const kNames[] = {"", "bitmap", "brush", "pen", "font", "device context"};
  if (kinds) kinds->clear();
  // The maker is recorded only when ZORV_CHECKS is defined. A null window never matches, because
  // this returns early.
  if (window == nullptr) return 0;
  auto& t = pal::gdi::table();
  std::lock_guard<std::mutex> lock(t.mutex);
  size_t made = 0;
  for (const auto& s : t.slots) {
    const pal::gdi::Object* o = s.object.get();
    if (!o || o->stock || o->maker != window) continue;
    ++made;
    if (kinds) {
      if (!kinds->empty()) *kinds += ' ';
      *kinds += kNames[static_cast<int>(o->kind)];
    }
  }
  return made;
}
