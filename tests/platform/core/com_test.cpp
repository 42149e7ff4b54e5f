/*
 * Checks the COM layer: per-thread initialisation counting and how it gates CoCreateInstance,
 * class registration and interface queries through a counted test object, BSTR allocation and
 * comparison, and memory and clock figures. Thing adds to g_live when built and subtracts when
 * destroyed, and it deletes itself when its reference count reaches zero. A g_live of 0 after each
 * call therefore shows that no object was left alive. createThing is the factory registered for
 * kClass.
 */
#include <gtest/gtest.h>

#include <thread>

#include "pal/com.h"
#include "pal/sysinfo.h"

namespace {

// These are two distinct class ids. Only kClass is registered, so kOther covers the unregistered
// case.
const CLSID kClass = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const CLSID kOther = {0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

int g_live = 0;

class Thing final : public IUnknown {
 public:
  Thing() { ++g_live; }
  ~Thing() override { --g_live; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = this;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

 private:
  ULONG refs_ = 0;
};

// The factory holds its own reference around QueryInterface. A failed query drops the count from 1
// to 0 and deletes the object. A successful query goes 1, 2, 1, leaving only the caller's
// reference.
HRESULT createThing(REFIID riid, void** object) {
  Thing* t = new Thing;
  t->AddRef();
  const HRESULT hr = t->QueryInterface(riid, object);
  t->Release();
  return hr;
}

TEST(Com, InitialisationCountsPerThreadAndGatesCreation) {
  PalRegisterComClass(kClass, createThing);
  // A non-null starting value shows that a failing call clears the output pointer.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &obj), CO_E_NOTINITIALIZED);
  EXPECT_EQ(obj, nullptr);

  EXPECT_EQ(CoInitializeEx(nullptr, 0), S_OK);
  // The second call on the same thread is counted and answers S_FALSE. It needs its own
  // CoUninitialize, which is why the test ends with two calls.
  EXPECT_EQ(CoInitializeEx(nullptr, 0), S_FALSE);
  HRESULT other = E_FAIL;
  std::thread([&] { other = CoInitializeEx(nullptr, 0); CoUninitialize(); }).join();
  EXPECT_EQ(other, S_OK);  // a new thread starts uninitialised

  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &obj), S_OK);
  EXPECT_EQ(g_live, 1);
  static_cast<IUnknown*>(obj)->Release();
  EXPECT_EQ(g_live, 0);
  EXPECT_EQ(CoCreateInstance(kOther, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &obj), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(obj, nullptr);
  const IID unknownIid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Thing does not support this interface, so the factory's Release deletes the object again and
  // g_live stays 0.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, unknownIid, &obj), E_NOINTERFACE);
  EXPECT_EQ(g_live, 0);

  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &obj), CO_E_NOTINITIALIZED);
}

TEST(Com, BstrAndComparison) {
  BSTR a = SysAllocString(u"meta");
  // Lengths come from the given count, not from a terminator, so the NUL inside "me\0ta" is kept.
  // A null source with a count gives a zeroed string of that length.
  BSTR withNul = SysAllocStringLen(u"me\0ta", 5);
  BSTR zeroed = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(SysStringLen(a), 4u);
  EXPECT_EQ(SysStringByteLen(a), 8u);
  EXPECT_EQ(a[4], u'\0');
  EXPECT_EQ(SysStringLen(withNul), 5u);
  EXPECT_EQ(SysStringLen(zeroed), 3u);
  EXPECT_EQ(zeroed[0], u'\0');
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);

  BSTR meta = SysAllocString(u"meta"), data = SysAllocString(u"data"), empty = SysAllocString(u""),
       upper = SysAllocString(u"META"), metas = SysAllocString(u"metas");
  struct Case {
    BSTR l, r;
    ULONG flags;
    HRESULT want;
  };
  const Case cases[] = {
      {a, meta, 0, VARCMP_EQ},          // equal is 1, not 0
      {data, meta, 0, VARCMP_LT},       {meta, data, 0, VARCMP_GT},
      {meta, metas, 0, VARCMP_LT},      {meta, upper, 0, VARCMP_GT},
      {meta, upper, NORM_IGNORECASE, VARCMP_EQ},
      {nullptr, empty, 0, VARCMP_EQ},   // null is the empty text
      {nullptr, meta, 0, VARCMP_LT},    {withNul, meta, 0, VARCMP_LT},
  };
  // VarBstrCmp returns the VARCMP codes, not a signed difference. withNul sorts below meta because
  // its third character is NUL against 't'.
  for (const Case& c : cases) EXPECT_EQ(VarBstrCmp(c.l, c.r, LOCALE_USER_DEFAULT, c.flags), c.want);
  for (BSTR b : {a, withNul, zeroed, meta, data, empty, upper, metas}) SysFreeString(b);
  SysFreeString(nullptr);
}

TEST(SysInfo, MemoryFiguresFitTheirFieldsAndAddUp) {
  EXPECT_EQ(PalClampMemoryFigure(25274568704ull), 0x7FFFFFFFu);  // a 24 GB host
  EXPECT_EQ(PalClampMemoryFigure(1234), 1234u);
  MEMORYSTATUS ms{};
  GlobalMemoryStatus(&ms);
  EXPECT_EQ(ms.dwLength, sizeof ms);
  EXPECT_GT(ms.dwTotalPhys, 0u);
  // Each 32-bit field is clamped to 0x7FFFFFFF, like the figure for the large host above.
  for (DWORD v : {ms.dwTotalPhys, ms.dwAvailPhys, ms.dwTotalVirtual, ms.dwAvailVirtual}) EXPECT_LE(v, 0x7FFFFFFFu);
  EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
  EXPECT_LE(ms.dwAvailVirtual, ms.dwTotalVirtual);
  EXPECT_LE(ms.dwMemoryLoad, 100u);

  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_GE(t.wYear, 2024);
  EXPECT_TRUE(t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 && t.wMinute < 60);
}

}  // namespace
