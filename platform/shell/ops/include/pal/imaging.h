// The imaging factory: decodes a PNG, JPEG or GIF held in memory or in a module's resources into
// an image object that knows its size and draws itself scaled into a rectangle with its
// transparency. Reached through COM
// (CoCreateInstance of CLSID_ImagingFactory); the class is registered when this library loads.
#pragma once

#include "pal/com.h"
#include "pal/types.h"

// {327ABDA8-072B-11D3-9D7B-0000F81EF32E}
inline constexpr CLSID CLSID_ImagingFactory = {
    0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {327ABDA7-072B-11D3-9D7B-0000F81EF32E}
inline constexpr IID IID_IImagingFactory = {
    0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// The image interface's own identifier on this platform.
inline constexpr IID IID_IImage = {
    0x5A0E4B71, 0x7C3D, 0x4E59, {0x9A, 0x61, 0x2B, 0x4D, 0x70, 0x1C, 0x0E, 0x33}};

struct ImageInfo {
  UINT Width;
  UINT Height;
  DWORD Flags;  // IMAGE_INFO_HAS_ALPHA when the picture carries transparency
};
#define IMAGE_INFO_HAS_ALPHA 0x0002

// What the image does with the caller's buffer. The image decodes at once and keeps no pointer
// into it, so the buffer stays the caller's whatever is asked.
enum BufferDisposalFlag {
  BufferDisposalFlagNone = 0,
  BufferDisposalFlagGlobalFree = 1,
  BufferDisposalFlagCoTaskMemFree = 2,
  BufferDisposalFlagUnmapView = 3,
};

class IImage : public IUnknown {
 public:
  virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
  // The whole picture (src must be null) scaled into dst and blended source-over onto the DC.
  virtual HRESULT Draw(HDC dc, const RECT* dst, const RECT* src) = 0;
};

class IImagingFactory : public IUnknown {
 public:
  // E_INVALIDARG for no data, E_FAIL for data that is not a picture or is damaged or too large.
  virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size,
                                        BufferDisposalFlag disposal, IImage** image) = 0;
  // The picture resource `id` of type `type` of a loaded module (null: the executable). Its
  // decoded pixels are kept for later images of the same resource (pal/keptpictures.h).
  // E_INVALIDARG for no type, E_FAIL for a missing resource or one that is not a picture.
  virtual HRESULT CreateImageFromResource(HMODULE module, UINT id, LPCWSTR type, IImage** image) = 0;
};
