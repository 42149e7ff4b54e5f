// The imaging factory through CoCreateInstance: size, scaled drawing with alpha, failures.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "gdi_test_util.h"
#include "pal/imaging.h"

using gdi_test::Canvas;

namespace {

// Asks libpng for the encoded size first, sizes the buffer to it, writes the PNG, then trims the
// buffer to the bytes actually written.
std::vector<uint8_t> Png(int w, int h, const std::vector<uint32_t>& argb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  png_image_write_get_memory_size(image, size, 0, argb.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Each test gets COM initialised and its own factory; TearDown releases the factory before
// CoUninitialize so no interface outlives COM.
class GdiImaging : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, 0)));
    ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IImagingFactory, reinterpret_cast<void**>(&factory_)),
              S_OK);
    ASSERT_NE(factory_, nullptr);
  }
  void TearDown() override {
    if (factory_) factory_->Release();
    CoUninitialize();
  }
  IImagingFactory* factory_ = nullptr;
};

TEST_F(GdiImaging, ImageReportsItsSizeAndDrawsScaledWithAlpha) {
  // 2 x 1: opaque red, then fully transparent.
  std::vector<uint8_t> png = Png(2, 1, {0xFFFF0000u, 0x00000000u});
  IImage* image = nullptr;
  ASSERT_EQ(factory_->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()),
                                            BufferDisposalFlagNone, &image),
            S_OK);
  ASSERT_NE(image, nullptr);
  png.assign(png.size(), 0);  // the image does not depend on the buffer afterwards
  ImageInfo info{};
  ASSERT_EQ(image->GetImageInfo(&info), S_OK);
  EXPECT_EQ(info.Width, 2u);
  EXPECT_EQ(info.Height, 1u);

  Canvas c(4, 2, RGB(0, 0, 255));
  RECT r{0, 0, 4, 2};
  // The 2 x 1 image is stretched to 4 x 2, so each source pixel covers two columns; the null third
  // argument draws the whole image.
  EXPECT_EQ(image->Draw(c.dc, &r, nullptr), S_OK);
  // Left quarter: solid red; right quarter: the blue background shows through.
  EXPECT_EQ(c.Raw(0, 0), 0xFFFF0000u);
  EXPECT_EQ(c.Raw(3, 1), 0xFF0000FFu);
  // In between, red fades into what lies below.
  EXPECT_EQ(c.Raw(1, 0), 0xFFBF0040u);
  // A non-null source rectangle is refused with E_NOTIMPL.
  EXPECT_EQ(image->Draw(c.dc, &r, &r), E_NOTIMPL);

  IUnknown* unknown = nullptr;
  EXPECT_EQ(image->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // Preset to non-null so the test can see that a failed QueryInterface clears the out pointer.
  void* nothing = reinterpret_cast<void*>(1);
  EXPECT_EQ(image->QueryInterface(IID_IImagingFactory, &nothing), E_NOINTERFACE);
  EXPECT_EQ(nothing, nullptr);
  // Both pointers share one count: two references after QueryInterface, so the first Release
  // returns 1 and the last returns 0.
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(image->Release(), 0u);
}

TEST_F(GdiImaging, DamagedOrEmptyBuffersGiveNoImage) {
  std::vector<uint8_t> png = Png(3, 3, std::vector<uint32_t>(9, 0xFF00FF00u));
  // Only the first half of a valid PNG, so decoding must fail partway.
  std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // Preset to non-null to check that each failure writes nullptr back.
  IImage* image = reinterpret_cast<IImage*>(1);
  EXPECT_EQ(factory_->CreateImageFromBuffer(cut.data(), static_cast<UINT>(cut.size()),
                                            BufferDisposalFlagNone, &image),
            E_FAIL);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(factory_->CreateImageFromBuffer(png.data(), 0, BufferDisposalFlagNone, &image),
            E_INVALIDARG);
  EXPECT_EQ(factory_->CreateImageFromBuffer(nullptr, 10, BufferDisposalFlagNone, &image), E_POINTER);
  EXPECT_EQ(factory_->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()),
                                            BufferDisposalFlagGlobalFree, &image),
            E_NOTIMPL);
  EXPECT_EQ(image, nullptr);

  // Drawing on a dead DC fails softly.
  ASSERT_EQ(factory_->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()),
                                            BufferDisposalFlagNone, &image),
            S_OK);
  // The DC is deleted straight away, leaving a stale handle for Draw.
  HDC dc = CreateCompatibleDC(nullptr);
  DeleteDC(dc);
  RECT r{0, 0, 3, 3};
  EXPECT_EQ(image->Draw(dc, &r, nullptr), E_FAIL);
  image->Release();
}

}  // namespace
