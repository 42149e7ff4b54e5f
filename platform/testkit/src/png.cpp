// PNG files for screen captures and reference images, through the drawing layer's own PNG
// writer and picture decoder, so a reference is read exactly as the program reads pictures.
#include <cstring>
#include <fstream>
#include <iterator>

#include "pal/gdi.h"
#include "pal/picture.h"
#include "pal/testkit.h"

bool PalWritePng(const std::string& path, const uint32_t* argb, int width, int height) {
  if (argb == nullptr || width <= 0 || height <= 0) return false;
  PalSurfaceRef surface = PalCreateSurface(width, height, 0);
  if (!surface) return false;
  std::memcpy(surface->pixels(), argb, static_cast<size_t>(width) * height * sizeof(uint32_t));
  return PalSaveSurfacePng(*surface, path.c_str());
}

bool PalReadPng(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (PalSniffPicture(bytes.data(), bytes.size()) != PalPictureFormat::Png) return false;
  PalPicture picture;
  if (!PalDecodePicture(bytes.data(), bytes.size(), &picture)) return false;
  *width = picture.width;
  *height = picture.height;
  *argb = std::move(picture.pixels);
  return true;
}
