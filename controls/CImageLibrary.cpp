/*
 * Keeps the picture library module loaded for the object's life and serves its resources as
 * decoded images through the imaging factory, or as bitmaps through the shell; when the module is
 * missing, each call returns nothing.
 */
#include "CImageLibrary.h"

#include "pal/com.h"
#include "pal/module.h"
#include "pal/shellops.h"

CImageLibrary::CImageLibrary() : m_hModule(LoadLibrary(u"ZorvTesraImage.dll")) {}

CImageLibrary::~CImageLibrary() {
  if (m_hModule) FreeLibrary(m_hModule);
}

BOOL CImageLibrary::LoadImage(UINT id, LPCWSTR type, IImage** image) {
  if (!image) return FALSE;
  *image = nullptr;
  // *image is nulled before the other checks, so a caller sees null on every failure.
  if (!m_hModule || !type) return FALSE;
  IImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IImagingFactory, reinterpret_cast<void**>(&factory))) ||
      !factory)
    return FALSE;
  // Library pictures are constant while the library is loaded: the factory keeps them decoded.
  factory->CreateImageFromResource(m_hModule, id, type, image);
  factory->Release();
  // Success is judged by the returned pointer alone.
  return *image != nullptr;
}

int CImageLibrary::GetImageWidth(UINT id, LPCWSTR type) {
  IImage* image = nullptr;
  if (!LoadImage(id, type, &image)) return 0;
  ImageInfo info = {};
  // A picture whose info cannot be read counts as 0 wide, the same as a missing one.
  int width = SUCCEEDED(image->GetImageInfo(&info)) ? static_cast<int>(info.Width) : 0;
  image->Release();
  return width;
}

int CImageLibrary::GetImageHeight(UINT id, LPCWSTR type) {
  IImage* image = nullptr;
  if (!LoadImage(id, type, &image)) return 0;
  ImageInfo info = {};
  int height = SUCCEEDED(image->GetImageInfo(&info)) ? static_cast<int>(info.Height) : 0;
  image->Release();
  return height;
}

void CImageLibrary::DrawImage(HDC dc, const RECT* rect, UINT id, LPCWSTR type) {
  if (!dc || !rect) return;
  IImage* image = nullptr;
  if (!LoadImage(id, type, &image)) return;
  image->Draw(dc, rect, nullptr);
  image->Release();
}

HBITMAP CImageLibrary::LoadBitmap(UINT id) {
  if (!m_hModule) return nullptr;
  return Shell_LoadImageResource(m_hModule, id);
}
