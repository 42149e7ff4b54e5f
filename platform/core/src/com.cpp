/*
 * Provides the COM calls the program uses: a per-thread initialisation count, a table of class
 * factories keyed by CLSID, and BSTR strings. CoCreateInstance needs CoInitializeEx on the calling
 * thread and a class registered with PalRegisterComClass. A BSTR points just after a 4-byte
 * byte-length prefix in a malloc block. Freeing and the length functions step back to that prefix.
 */
#include "pal/com.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "pal/wstr.h"

namespace {

thread_local int t_comInit = 0;

struct ClassEntry {
  CLSID clsid;
  HRESULT (*create)(REFIID, void**);
};

// Function-local so registration from another module's static initialiser is safe.
std::mutex& classMutex() {
  static std::mutex m;
  return m;
}
std::vector<ClassEntry>& classes() {
  // The vector is never deleted, so it stays usable even while static objects are being destroyed.
  static std::vector<ClassEntry>* v = new std::vector<ClassEntry>;
  return *v;
}

// Largest text a BSTR may hold (its byte length must fit the 32-bit prefix).
constexpr UINT kMaxBstrChars = 0x7FFFFFF0u / 2;

}  // namespace

// Nested initialisations are counted on this thread: the first returns S_OK and later ones
// S_FALSE. The arguments are ignored.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) { return t_comInit++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (t_comInit > 0) --t_comInit;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (t_comInit == 0) return CO_E_NOTINITIALIZED;
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT (*create)(REFIID, void**) = nullptr;
  {
    std::lock_guard<std::mutex> lock(classMutex());
    // Registration replaces an existing CLSID, so at most one entry matches. The factory is called
    // after the lock is released.
    for (const ClassEntry& e : classes())
      if (e.clsid == clsid) create = e.create;
  }
  if (!create) return REGDB_E_CLASSNOTREG;
  const HRESULT hr = create(riid, object);
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

void PalRegisterComClass(const CLSID& clsid, HRESULT (*create)(REFIID riid, void** object)) {
  std::lock_guard<std::mutex> lock(classMutex());
  for (ClassEntry& e : classes()) {
    if (e.clsid == clsid) {
      e.create = create;
      return;
    }
  }
  classes().push_back(ClassEntry{clsid, create});
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxBstrChars) return nullptr;
  // 4-byte length prefix (in bytes), the characters, the NUL.
  auto* block = static_cast<uint8_t*>(std::malloc(4 + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  const uint32_t bytes = length * sizeof(OLECHAR);
  std::memcpy(block, &bytes, 4);
  auto* chars = reinterpret_cast<OLECHAR*>(block + 4);
  // A null text gives a zero-filled string of the requested length.
  if (text) std::memcpy(chars, text, bytes);
  else std::memset(chars, 0, bytes);
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  const size_t len = WStrLen(text);
  return len > kMaxBstrChars ? nullptr : SysAllocStringLen(text, static_cast<UINT>(len));
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<uint8_t*>(text) - 4);
}

UINT SysStringByteLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const uint8_t*>(text) - 4, 4);
  return bytes;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags) {
  const UINT ln = SysStringLen(left), rn = SysStringLen(right);
  const bool fold = flags & NORM_IGNORECASE;
  // With NORM_IGNORECASE, each character is compared through WCharLower. A string that is a prefix
  // of the other sorts first. A null BSTR compares as empty.
  for (UINT i = 0; i < ln && i < rn; ++i) {
    WCHAR a = left[i], b = right[i];
    if (fold) {
      a = WCharLower(a);
      b = WCharLower(b);
    }
    if (a != b) return a < b ? VARCMP_LT : VARCMP_GT;
  }
  if (ln == rn) return VARCMP_EQ;
  return ln < rn ? VARCMP_LT : VARCMP_GT;
}
