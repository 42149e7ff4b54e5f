// The component-object basics the system uses: per-thread initialisation counting, object
// creation through classes the platform layers register, IUnknown, and BSTR texts.
#pragma once

#include "pal/types.h"

typedef WCHAR OLECHAR;
typedef const OLECHAR* LPCOLESTR;
typedef DWORD LCID;

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL 0x17
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define NORM_IGNORECASE 0x00000001

#define VARCMP_LT 0
#define VARCMP_EQ 1
#define VARCMP_GT 2
#define VARCMP_NULL 3

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Objects go through Release; implementations may `delete this` without further ado.
  virtual ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

// The first call on a thread returns S_OK, later ones S_FALSE; each needs its CoUninitialize.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();

// Fails with CO_E_NOTINITIALIZED on a thread that has not initialised, REGDB_E_CLASSNOTREG for
// a class nobody registered (the object pointer is then null).
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* object);

// Layers register the classes they implement (typically from a static initialiser).
void PalRegisterComClass(const CLSID& clsid, HRESULT (*create)(REFIID riid, void** object));

// BSTR: a length-prefixed, NUL-terminated UTF-16 text. Null stands for the empty text.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // text may be null: zero-filled
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Compares code unit by code unit (NORM_IGNORECASE folds ASCII and Latin-1 letters); null
// equals the empty text. Returns VARCMP_LT, VARCMP_EQ (1, not 0) or VARCMP_GT.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);
