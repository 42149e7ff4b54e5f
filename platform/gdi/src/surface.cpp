// Surfaces, their locks, and PNG output of a surface.
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "gdi_internal.h"

namespace {

bool SizeOk(int w, int h) {
  return w >= 1 && h >= 1 && w <= kPalMaxSurfaceSide && h <= kPalMaxSurfaceSide &&
         static_cast<int64_t>(w) * h <= kPalMaxSurfacePixels;
}

}  // namespace

PalSurface::PalSurface(int width, int height, uint32_t fillArgb)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fillArgb) {}

PalSurface::PalSurface(int width, int height, const uint32_t* pixels)
    : width_(width), height_(height), pixels_(pixels, pixels + static_cast<size_t>(width) * height) {}

bool PalSurface::Resize(int width, int height, uint32_t fillArgb) {
  if (!SizeOk(width, height)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    pixels_.assign(static_cast<size_t>(width) * height, fillArgb);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

PalSurfaceRef PalCreateSurface(int width, int height, uint32_t fillArgb) {
  if (!SizeOk(width, height)) return nullptr;
  try {
    return std::make_shared<PalSurface>(width, height, fillArgb);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace pal::gdi {

PalSurfaceRef CreateSurfaceFrom(int width, int height, const uint32_t* pixels) {
  if (!pixels || !SizeOk(width, height)) return nullptr;
  try {
    return std::make_shared<PalSurface>(width, height, pixels);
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
  int ok = png_image_write_to_file(&image, hostPath, 0, rgba.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

namespace pal::gdi {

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
  if (out->left >= out->right || out->top >= out->bottom) {
    *out = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

void FillPixels(PalSurface& s, const RECT& r, uint32_t argb) {
  for (LONG y = r.top; y < r.bottom; ++y) std::fill(s.row(y) + r.left, s.row(y) + r.right, argb);
}

}  // namespace pal::gdi
