/*
 * Implements the registry key wrapper and, on top of it, the remembered medal and weather queries.
 * Open and Create close the held key first, record the registry's result, and mark a new handle as
 * owned so that Close releases it. The value calls work through that handle and record the type
 * and size. ReadRegistryText turns a NUL-less REG_SZ value into terminated text. The stored-query
 * helpers open or create one fixed HKLM key per call, read or write one value, and close the key
 * again.
 */
#include "CCMRegKey.h"

#include "pal/wstr.h"

// The root handle is held but not owned, so neither Close nor the destructor closes it.
CCMRegKey::CCMRegKey(HKEY root) : m_hKey(root) {}

CCMRegKey::~CCMRegKey() { Close(); }

BOOL CCMRegKey::Open(HKEY root, LPCWSTR subKey) {
  Close();
  // The requested path is recorded even when opening fails.
  m_subKey = subKey ? subKey : u"";
  HKEY opened = nullptr;
  m_lResult = RegOpenKeyEx(root, subKey, 0, KEY_ALL_ACCESS, &opened);
  m_dwType = 0;
  m_dwSize = 0;
  if (m_lResult != ERROR_SUCCESS) {
    m_hKey = nullptr;
    return FALSE;
  }
  m_hKey = opened;
  m_bOwned = true;
  return TRUE;
}

BOOL CCMRegKey::Create(HKEY root, LPCWSTR subKey) {
  Close();
  HKEY created = nullptr;
  DWORD disposition = 0;
  m_lResult = RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &created, &disposition);
  m_dwType = 0;
  m_dwSize = 0;
  if (m_lResult != ERROR_SUCCESS) {
    m_hKey = nullptr;
    return FALSE;
  }
  m_hKey = created;
  m_bOwned = true;
  return TRUE;
}

void CCMRegKey::Close() {
  if (m_hKey && m_bOwned) m_lResult = RegCloseKey(m_hKey);
  // Only an owned handle is cleared; a root handed to the constructor stays in m_hKey after Close.
  if (m_bOwned) m_hKey = nullptr;
  m_bOwned = false;
}

BOOL CCMRegKey::GetString(LPCWSTR valueName, LPWSTR buffer, DWORD bufferBytes) {
  DWORD type = 0;
  DWORD size = bufferBytes;
  m_lResult = RegQueryValueEx(m_hKey, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer),
                              &size);
  m_dwType = type;
  m_dwSize = size;
  return m_lResult == ERROR_SUCCESS;
}

BOOL CCMRegKey::SetString(LPCWSTR valueName, LPCWSTR text, DWORD bytes) {
  m_lResult = RegSetValueEx(m_hKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  m_dwType = REG_SZ;
  m_dwSize = bytes;
  return m_lResult == ERROR_SUCCESS;
}

BOOL CCMRegKey::GetDWORD(LPCWSTR valueName, DWORD* value) {
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  m_lResult = RegQueryValueEx(m_hKey, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&data),
                              &size);
  m_dwType = type;
  m_dwSize = size;
  if (m_lResult != ERROR_SUCCESS) return FALSE;
  if (value) *value = data;
  return TRUE;
}

BOOL CCMRegKey::SetDWORD(LPCWSTR valueName, DWORD value) {
  m_lResult = RegSetValueEx(m_hKey, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof(value));
  m_dwType = REG_DWORD;
  m_dwSize = sizeof(value);
  return m_lResult == ERROR_SUCCESS;
}

BOOL ReadRegistryText(CCMRegKey& key, LPCWSTR valueName, LPWSTR buffer, DWORD bufferBytes) {
  if (!buffer || bufferBytes < sizeof(WCHAR)) return FALSE;
  const DWORD chars = bufferBytes / sizeof(WCHAR);
  // The value is stored without a NUL: leave room for one.
  const DWORD readable = (chars - 1) * sizeof(WCHAR);
  // GetString gets readable, not bufferBytes, so a 32-character value fails instead of filling the
  // NUL's slot.
  BOOL ok = readable > 0 && key.GetString(valueName, buffer, readable) &&
            key.GetValueType() == REG_SZ && key.GetValueSize() <= readable;
  if (!ok) {
    buffer[0] = 0;
    return FALSE;
  }
  // The size is in bytes: a 10-byte value puts the NUL at index 5.
  buffer[key.GetValueSize() / sizeof(WCHAR)] = 0;
  return TRUE;
}

namespace {

const WCHAR kStoreKey[] = u"SOFTWARE\\Zorv\\Tesra";

BOOL OpenStore(CCMRegKey& key) {
  // Open is tried first; Create then makes the key on a device that has none yet.
  return key.Open(HKEY_LOCAL_MACHINE, kStoreKey) || key.Create(HKEY_LOCAL_MACHINE, kStoreKey);
}

BOOL GetStoredQuery(LPCWSTR valueName, LPWSTR buffer, DWORD bufferBytes) {
  if (!buffer || bufferBytes < sizeof(WCHAR)) return FALSE;
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  if (!OpenStore(key)) {
    buffer[0] = 0;
    return FALSE;
  }
  // The read's result is not checked, because a failed read leaves the buffer empty and the
  // non-empty test below decides.
  ReadRegistryText(key, valueName, buffer, bufferBytes);
  key.Close();
  return buffer[0] != 0;
}

BOOL SetStoredQuery(LPCWSTR valueName, LPCWSTR query) {
  if (!query) return FALSE;
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  if (!OpenStore(key)) return FALSE;
  BOOL written =
      key.SetString(valueName, query, static_cast<DWORD>(WStrLen(query) * sizeof(WCHAR)));
  key.Close();
  return written;
}

}  // namespace

BOOL GetWeatherURL(LPWSTR buffer, DWORD bufferBytes) {
  return GetStoredQuery(u"WeatherURL", buffer, bufferBytes);
}
BOOL SetWeatherURL(LPCWSTR query) { return SetStoredQuery(u"WeatherURL", query); }
BOOL GetMedalURL(LPWSTR buffer, DWORD bufferBytes) {
  return GetStoredQuery(u"MedalURL", buffer, bufferBytes);
}
BOOL SetMedalURL(LPCWSTR query) { return SetStoredQuery(u"MedalURL", query); }
