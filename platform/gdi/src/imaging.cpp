// The imaging factory and its image objects over the picture decoders.
#include <atomic>
#include <new>

#include "gdi_internal.h"
#include "pal/imaging.h"
#include "pal/picture.h"

namespace {

// A reference-counted image over one decoded picture. It starts at count 1, held by whoever made
// it. The destructor is private, so only Release deletes it.
class Image final : public IImage {
 public:
  explicit Image(PalPicture picture) : picture_(std::move(picture)) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IImage) {
      AddRef();
      *object = static_cast<IImage*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // The whole image is one tile at 96 dpi. Every other field is left zero.
  HRESULT GetImageInfo(ImageInfo* info) override {
    if (!info) return E_POINTER;
    *info = ImageInfo{};
    info->Width = static_cast<UINT>(picture_.width);
    info->Height = static_cast<UINT>(picture_.height);
    info->TileWidth = info->Width;
    info->TileHeight = info->Height;
    info->Xdpi = 96;
    info->Ydpi = 96;
    return S_OK;
  }

  // Draws the whole picture scaled into dst. A source subrectangle is refused with E_NOTIMPL
  // rather than ignored.
  HRESULT Draw(HDC dc, const RECT* dst, const RECT* src) override {
    if (!dst) return E_POINTER;
    if (src) return E_NOTIMPL;
    return PalDrawPicture(dc, *dst, picture_) ? S_OK : E_FAIL;
  }

 private:
  ~Image() = default;
  std::atomic<ULONG> refs_{1};
  PalPicture picture_;
};

class Factory final : public IImagingFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IImagingFactory) {
      AddRef();
      *object = static_cast<IImagingFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!buffer) return E_POINTER;
    if (size == 0) return E_INVALIDARG;
    // Only BufferDisposalFlagNone is accepted: the buffer stays the caller's, and it is read only
    // while PalDecodePicture runs.
    if (disposal != BufferDisposalFlagNone) return E_NOTIMPL;
    PalPicture picture;
    if (!PalDecodePicture(buffer, size, &picture)) return E_FAIL;
    Image* made = new (std::nothrow) Image(std::move(picture));
    if (!made) return E_OUTOFMEMORY;
    *image = made;
    return S_OK;
  }

 private:
  ~Factory() = default;
  std::atomic<ULONG> refs_{1};
};

HRESULT CreateFactory(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  Factory* f = new (std::nothrow) Factory;
  if (!f) return E_OUTOFMEMORY;
  // QueryInterface adds a reference and Release drops the initial one. Success leaves count 1
  // owned by the caller; failure deletes the factory here.
  HRESULT hr = f->QueryInterface(riid, object);
  f->Release();
  return hr;
}

// Registers the factory during static initialization, before main runs.
[[maybe_unused]] const bool registered = (PalRegisterImagingFactory(), true);

}  // namespace

void PalRegisterImagingFactory() { PalRegisterComClass(CLSID_ImagingFactory, &CreateFactory); }
