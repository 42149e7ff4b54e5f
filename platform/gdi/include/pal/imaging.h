// The imaging factory: decoded pictures as COM objects with their size and scaled drawing.
//
//   CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &f)
//   f->CreateImageFromBuffer(bytes, size, BufferDisposalFlagNone, &image)
//   image->GetImageInfo(&info); image->Draw(dc, &rect, nullptr); image->Release()
//
// The picture is decoded when the image is created (PNG, JPEG, GIF; the limits and damage rules
// of pal/picture.h), so the buffer need not outlive the call and a damaged buffer yields no image.
#pragma once

#include "pal/com.h"
#include "pal/gdi.h"

// {327ABDA8-072B-11D3-9D7B-0000F81EF32E}
inline constexpr CLSID CLSID_ImagingFactory = {
    0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {327ABDA7-072B-11D3-9D7B-0000F81EF32E}
inline constexpr IID IID_IImagingFactory = {
    0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {5A0F3C21-7E44-4B8D-9C1A-2F6E8D40B7A3} (this platform's own)
inline constexpr IID IID_IImage = {
    0x5A0F3C21, 0x7E44, 0x4B8D, {0x9C, 0x1A, 0x2F, 0x6E, 0x8D, 0x40, 0xB7, 0xA3}};

// Who frees the buffer handed to CreateImageFromBuffer. Only "nobody" is supported: the
// caller's memory (a module's resource) stays the caller's.
enum BufferDisposalFlag {
  BufferDisposalFlagNone = 0,
  BufferDisposalFlagGlobalFree = 1,
  BufferDisposalFlagCoTaskMemFree = 2,
  BufferDisposalFlagUnmapView = 3,
};

struct ImageInfo {
  GUID RawDataFormat;  // zero: the format is not reported
  UINT PixelFormat;    // 0: premultiplied 32-bit
  UINT Width;
  UINT Height;
  UINT TileWidth;
  UINT TileHeight;
  double Xdpi;
  double Ydpi;
  UINT Flags;
};

struct IImage : IUnknown {
  virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
  // Draws the whole picture scaled into `dst`, blending its alpha (see PalDrawPicture). A source
  // rectangle is not supported (E_NOTIMPL); pass null.
  virtual HRESULT Draw(HDC dc, const RECT* dst, const RECT* src) = 0;

 protected:
  ~IImage() = default;
};

struct IImagingFactory : IUnknown {
  // S_OK and a new image (reference count 1), or a failure and a null image: E_POINTER,
  // E_INVALIDARG (empty buffer), E_NOTIMPL (a disposal other than None), E_FAIL (not a
  // picture, damaged, or larger than the limit).
  virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                        IImage** image) = 0;

 protected:
  ~IImagingFactory() = default;
};

// Registers the factory class with CoCreateInstance. Loading this library already does so;
// calling it again is harmless.
void PalRegisterImagingFactory();
