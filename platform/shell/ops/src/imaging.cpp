/*
 * Registers, when the library loads, a COM-style factory that makes images either from a caller's
 * buffer, decoded afresh each time, or from a module resource, whose decoded picture comes from
 * the kept-picture store and may be shared with other loads. Both object types get reference
 * counting from one template: the count starts at 1 for the creator, and a successful query adds
 * one. An image reports its size and whether it has alpha, and draws only its whole picture.
 */
#include "pal/imaging.h"

#include <atomic>
#include <memory>
#include <new>
#include <utility>

#include "pal/keptpictures.h"
#include "pal/picture.h"

namespace {

// Reference counting shared by the two objects.
template <typename Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The decrement and the test use the same returned value, so exactly one caller sees zero and
    // deletes.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;
  HRESULT Query(REFIID iid, const IID& own, void** out) {
    if (!out) return E_POINTER;
    // IUnknown resolves to the same object pointer as the own interface.
    if (iid == own || iid == IID_IUnknown) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// The decoded pixels never change once the image exists, so images of the same kept resource
// picture share them.
class Image final : public RefCounted<IImage> {
 public:
  explicit Image(PalKeptPicture picture) : picture_(std::move(picture)) {}

  HRESULT QueryInterface(REFIID iid, void** out) override { return Query(iid, IID_IImage, out); }

  HRESULT GetImageInfo(ImageInfo* info) override {
    if (!info) return E_POINTER;
    info->Width = static_cast<UINT>(picture_->width);
    info->Height = static_cast<UINT>(picture_->height);
    // Whether any pixel is not opaque, as the decoder noted it.
    info->Flags = picture_->opaque ? 0 : IMAGE_INFO_HAS_ALPHA;
    return S_OK;
  }

  HRESULT Draw(HDC dc, const RECT* dst, const RECT* src) override {
    if (!dc || !dst) return E_INVALIDARG;
    // Any source rectangle is refused, even one covering the whole picture.
    if (src) return E_NOTIMPL;  // only whole pictures are drawn
    return PalDrawPicture(dc, *dst, *picture_) ? S_OK : E_FAIL;
  }

 private:
  PalKeptPicture picture_;
};

class Factory final : public RefCounted<IImagingFactory> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return Query(iid, IID_IImagingFactory, out);
  }

  HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag,
                                IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!buffer || size == 0) return E_INVALIDARG;
    std::shared_ptr<PalPicture> picture;
    try {
      picture = std::make_shared<PalPicture>();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    // A buffer's picture is not kept, so each call decodes again.
    if (!PalDecodePicture(buffer, size, picture.get())) return E_FAIL;
    return Make(std::move(picture), image);
  }

  HRESULT CreateImageFromResource(HMODULE module, UINT id, LPCWSTR type, IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!type) return E_INVALIDARG;
    PalKeptPicture picture = PalResourcePicture(module, id, type);
    if (!picture) return E_FAIL;
    return Make(std::move(picture), image);
  }

 private:
  static HRESULT Make(PalKeptPicture picture, IImage** image) {
    *image = new (std::nothrow) Image(std::move(picture));
    return *image ? S_OK : E_OUTOFMEMORY;
  }
};

HRESULT CreateFactory(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Factory* factory = new (std::nothrow) Factory();
  if (!factory) return E_OUTOFMEMORY;
  // The count goes from 1 to 2 on success. The Release below then leaves the caller the only
  // reference, or deletes the factory when the query failed.
  HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

// The factory is available as soon as the library is loaded.
const bool kRegistered = (PalRegisterComClass(CLSID_ImagingFactory, CreateFactory), true);

}  // namespace
