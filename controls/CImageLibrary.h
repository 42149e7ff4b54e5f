// The holder of the picture library ZorvTesraImage.dll. It keeps the library loaded and turns a
// picture identifier into something that can be drawn: a decoded image (size, scaled drawing
// with alpha) or a bitmap (for blits). The platform keeps each picture decoded after its first
// use, so later calls only copy or share its pixels; the caller still frees what it receives.
#pragma once

#include "pal/gdi.h"
#include "pal/imaging.h"
#include "pal/types.h"

class CImageLibrary {
 public:
  // Loads "ZorvTesraImage.dll" from the program's folder. When that fails every picture is
  // missing, and nothing else goes wrong.
  CImageLibrary();
  virtual ~CImageLibrary();
  CImageLibrary(const CImageLibrary&) = delete;
  CImageLibrary& operator=(const CImageLibrary&) = delete;

  // The decoded picture, which the caller releases; FALSE and *image null when the picture is
  // missing, cannot be decoded or the imaging factory is unavailable.
  BOOL LoadImage(UINT id, LPCWSTR type, IImage** image);
  // The picture's size in pixels; 0 when it is missing.
  int GetImageWidth(UINT id, LPCWSTR type);
  int GetImageHeight(UINT id, LPCWSTR type);
  // The whole picture scaled into the rectangle, its transparency honoured; nothing when missing.
  void DrawImage(HDC dc, const RECT* rect, UINT id, LPCWSTR type);
  // The picture as a bitmap the caller owns and deletes, or null.
  HBITMAP LoadBitmap(UINT id);

  HMODULE GetModule() const { return m_hModule; }

 private:
  HMODULE m_hModule;
};
