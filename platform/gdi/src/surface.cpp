// Surfaces, their locks, and PNG output of a surface.
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "gdi_internal.h"

namespace {

// n pixels set to one value, in blocks of eight so that the compiler writes them with vector
// instructions.
void FillPixelRun(uint32_t* __restrict to, size_t n, uint32_t argb) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t j = 0; j < 8; ++j) to[i + j] = argb;
  for (; i < n; ++i) to[i] = argb;
}

// The product is taken in 64 bits because a side within range could overflow int: 50,000 x 50,000
// is larger than 2^31.
bool SizeOk(int w, int h) {
  return w >= 1 && h >= 1 && w <= kPalMaxSurfaceSide && h <= kPalMaxSurfaceSide &&
         static_cast<int64_t>(w) * h <= kPalMaxSurfacePixels;
}

}  // namespace

// No pixel is written here. Every row is marked pending with fillArgb and gets that colour only
// when first touched.
PalSurface::PalSurface(int width, int height, uint32_t fillArgb)
    : width_(width), height_(height), data_(new uint32_t[static_cast<size_t>(width) * height]) {
  MarkPending(fillArgb);
  opaque_ = (fillArgb >> 24) == 0xFF;
}

// The copied pixels carry no pending rows. CreateSurfaceFrom follows this with NoteAlphaOfPixels
// to learn whether they carry alpha.
PalSurface::PalSurface(int width, int height, const uint32_t* pixels)
    : width_(width), height_(height), data_(new uint32_t[static_cast<size_t>(width) * height]) {
  std::copy(pixels, pixels + static_cast<size_t>(width) * height, data_.get());
}

// Reads go to the shared buffer. CopyShared later makes the surface's own copy.
PalSurface::PalSurface(int width, int height, std::shared_ptr<const uint32_t> shared)
    : width_(width), height_(height), shared_(std::move(shared)) {}

void PalSurface::CopyShared() {
  std::unique_ptr<uint32_t[]> own(new uint32_t[static_cast<size_t>(width_) * height_]);
  std::copy(shared_.get(), shared_.get() + static_cast<size_t>(width_) * height_, own.get());
  data_ = std::move(own);
  shared_.reset();
}

// Only a same-size, opaque, fully settled and unpinned source qualifies. Afterwards both surfaces
// point at one buffer with an array deleter, and this surface's pending rows are dropped.
bool PalSurface::ShareFrom(PalSurface& source) {
  if (&source == this || source.width_ != width_ || source.height_ != height_ || !source.opaque_ ||
      source.pendingRows_ != 0 || source.pinned_ || pinned_)
    return false;
  if (!source.shared_) {
    // The source's own pixels become shared: from now on a write to either copies first.
    source.shared_ = std::shared_ptr<const uint32_t>(source.data_.release(), std::default_delete<uint32_t[]>());
  }
  shared_ = source.shared_;
  data_.reset();
  DropPending();
  opaque_ = true;
  blendsOnBlit_ = false;
  return true;
}

void PalSurface::NoteAlphaOfPixels() {
  const uint32_t* p = static_cast<const PalSurface*>(this)->pixels();
  const size_t n = static_cast<size_t>(width_) * height_;
  uint32_t all = 0xFF000000u;
  // ANDing keeps alpha 0xFF only if every pixel has it. One pixel 0x80FFFFFF leaves 0x80, so the
  // surface counts as not opaque.
  for (size_t i = 0; i < n; ++i) all &= p[i];
  NoteAlphaOfPixels((all >> 24) == 0xFF);
}

void PalSurface::NoteAlphaOfPixels(bool allOpaque) {
  opaque_ = allOpaque;
  blendsOnBlit_ = !allOpaque;
}

void PalSurface::MarkPending(uint32_t fillArgb) {
  pendingFill_.assign(static_cast<size_t>(height_), fillArgb);
  pending_.assign(static_cast<size_t>(height_), 1);
  pendingRows_ = static_cast<size_t>(height_);
}

// Swapping with empty vectors frees their memory, which clear would keep. The members are changed
// from const methods, so they are mutable.
void PalSurface::DropPending() const {
  std::vector<uint32_t>().swap(pendingFill_);
  std::vector<uint8_t>().swap(pending_);
  pendingRows_ = 0;
}

void PalSurface::RowHoldsItsPixels(int y) const {
  pending_[static_cast<size_t>(y)] = 0;
  // Once every row holds its pixels the bookkeeping is not needed any more.
  if (--pendingRows_ == 0) DropPending();
}

void PalSurface::SettleRow(int y) const {
  uint32_t* r = data_.get() + static_cast<size_t>(y) * width_;
  FillPixelRun(r, static_cast<size_t>(width_), pendingFill_[static_cast<size_t>(y)]);
  RowHoldsItsPixels(y);
}

void PalSurface::SettleAll() const {
  // Stops as soon as no row is pending, without visiting the remaining rows.
  for (int y = 0; y < height_ && pendingRows_ != 0; ++y) Settle(y);
}

uint32_t* PalSurface::RowToOverwrite(int y, int left, int right) {
  Own();
  // For a pending row, a write covering every column just ends the pending state. A partial write
  // gets the fill first. With width 100, left 10 and right 50, columns 0–9 and 50–99 need the fill
  // colour.
  if (pendingRows_ != 0 && pending_[static_cast<size_t>(y)]) {
    if (left <= 0 && right >= width_) {
      RowHoldsItsPixels(y);
    } else {
      SettleRow(y);
    }
  }
  return data_.get() + static_cast<size_t>(y) * width_;
}

void PalSurface::FillRow(int y, int left, int right, uint32_t argb) {
  Own();
  if ((argb >> 24) != 0xFF) opaque_ = false;
  // A full-width fill of a row that is still pending only replaces its pending colour, so no pixel
  // is written.
  if (left <= 0 && right >= width_ && pendingRows_ != 0 && pending_[static_cast<size_t>(y)]) {
    pendingFill_[static_cast<size_t>(y)] = argb;
    return;
  }
  uint32_t* r = OpaqueRow(y);
  FillPixelRun(r + left, static_cast<size_t>(right - left), argb);
}

bool PalSurface::Resize(int width, int height, uint32_t fillArgb) {
  if (!SizeOk(width, height)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // Everything is allocated before any member changes. On bad_alloc the surface keeps its old size
  // and pixels.
  try {
    std::unique_ptr<uint32_t[]> data(new uint32_t[static_cast<size_t>(width) * height]);
    std::vector<uint32_t> fill(static_cast<size_t>(height), fillArgb);
    std::vector<uint8_t> pending(static_cast<size_t>(height), 1);
    data_ = std::move(data);
    shared_.reset();
    pendingFill_ = std::move(fill);
    pending_ = std::move(pending);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width_ = width;
  height_ = height;
  // Old contents are gone: every row becomes pending with fillArgb.
  pendingRows_ = static_cast<size_t>(height);
  opaque_ = (fillArgb >> 24) == 0xFF;
  blendsOnBlit_ = false;
  return true;
}

// Returns null for a size out of range or a failed allocation.
PalSurfaceRef PalCreateSurface(int width, int height, uint32_t fillArgb) {
  if (!SizeOk(width, height)) return nullptr;
  try {
    return std::make_shared<PalSurface>(width, height, fillArgb);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace pal::gdi {

PalSurfaceRef CreateSurfaceSharing(int width, int height, std::shared_ptr<const uint32_t> pixels, bool opaque) {
  if (!pixels || !SizeOk(width, height)) return nullptr;
  try {
    auto surface = std::make_shared<PalSurface>(width, height, std::move(pixels));
    // The alpha is taken from the caller's flag; the pixels are not scanned.
    surface->NoteAlphaOfPixels(opaque);
    return surface;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

PalSurfaceRef CreateSurfaceFrom(int width, int height, const uint32_t* pixels) {
  if (!pixels || !SizeOk(width, height)) return nullptr;
  try {
    auto surface = std::make_shared<PalSurface>(width, height, pixels);
    surface->NoteAlphaOfPixels();
    return surface;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace pal::gdi

bool PalSaveSurfacePng(const PalSurface& surface, const char* hostPath) {
  if (!hostPath) return false;
  std::vector<uint8_t> rgba;
  int w, h;
  {
    std::lock_guard<std::mutex> lock(surface.mutex());
    w = surface.width();
    h = surface.height();
    rgba.resize(static_cast<size_t>(w) * h * 4);
    const uint32_t* p = surface.pixels();
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
      rgba[i * 4 + 0] = static_cast<uint8_t>(p[i] >> 16);
      rgba[i * 4 + 1] = static_cast<uint8_t>(p[i] >> 8);
      rgba[i * 4 + 2] = static_cast<uint8_t>(p[i]);
      rgba[i * 4 + 3] = static_cast<uint8_t>(p[i] >> 24);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 lets libpng work it out from the width and format.
  int ok = png_image_write_to_file(&image, hostPath, 0, rgba.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

namespace pal::gdi {

// Locking in one total order, from std::less on the addresses, means two threads locking the same
// pair cannot deadlock. A lone b is moved into a.
SurfaceLock::SurfaceLock(PalSurface* a, PalSurface* b) {
  if (a == b) b = nullptr;
  if (a && b && std::less<PalSurface*>()(b, a)) std::swap(a, b);
  if (!a) std::swap(a, b);
  if (a) {
    first_ = &a->mutex();
    first_->lock();
  }
  if (b) {
    second_ = &b->mutex();
    second_->lock();
  }
}

SurfaceLock::~SurfaceLock() {
  if (second_) second_->unlock();
  if (first_) first_->unlock();
}

bool Intersect(RECT* out, const RECT& a, const RECT& b) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  // Rectangles that only touch, such as left == right, count as empty. out becomes all zeros and
  // the result is false.
  if (out->left >= out->right || out->top >= out->bottom) {
    *out = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

void FillPixels(PalSurface& s, const RECT& r, uint32_t argb) {
  // Goes through FillRow, so a full-width fill of a pending row stays pending.
  for (LONG y = r.top; y < r.bottom; ++y) s.FillRow(y, r.left, r.right, argb);
}

}  // namespace pal::gdi
