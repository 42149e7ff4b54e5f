// The program's wrapper around one open registry key; every registry access of the program goes
// through it. Each call keeps the registry's result code and, for value calls, the type and size
// of the value read or written.
#pragma once

#include <string>

#include "pal/registry.h"
#include "pal/types.h"

class CCMRegKey {
 public:
  explicit CCMRegKey(HKEY root);
  CCMRegKey(const CCMRegKey&) = delete;
  CCMRegKey& operator=(const CCMRegKey&) = delete;
  virtual ~CCMRegKey();

  // Opens root\subKey (all access) in place of the key held so far.
  BOOL Open(HKEY root, LPCWSTR subKey);
  // Creates root\subKey (and the keys above it) or opens it when it exists.
  BOOL Create(HKEY root, LPCWSTR subKey);
  // Closes the key when one was opened or created; harmless otherwise.
  void Close();

  // Reads the value's bytes into the buffer; a buffer that is too small fails and stays as it was.
  BOOL GetString(LPCWSTR valueName, LPWSTR buffer, DWORD bufferBytes);
  // Writes exactly `bytes` bytes of text as REG_SZ (no NUL is added).
  BOOL SetString(LPCWSTR valueName, LPCWSTR text, DWORD bytes);
  BOOL GetDWORD(LPCWSTR valueName, DWORD* value);
  BOOL SetDWORD(LPCWSTR valueName, DWORD value);

  LONG GetLastResult() const { return m_lResult; }
  DWORD GetValueType() const { return m_dwType; }
  DWORD GetValueSize() const { return m_dwSize; }
  HKEY GetKey() const { return m_hKey; }
  LPCWSTR GetSubKey() const { return m_subKey.c_str(); }

 private:
  LONG m_lResult = 0;
  DWORD m_dwType = 0;
  DWORD m_dwSize = 0;
  HKEY m_hKey;
  std::u16string m_subKey;
  bool m_bOwned = false;  // m_hKey was opened or created here (a root key is never closed)
};

// Reads a REG_SZ value stored without a NUL into a buffer of `bufferBytes` bytes and terminates
// it. A value that is missing, not REG_SZ, or too long for the buffer with its NUL leaves the
// buffer empty; FALSE then.
BOOL ReadRegistryText(CCMRegKey& key, LPCWSTR valueName, LPWSTR buffer, DWORD bufferBytes);

// The remembered medal and weather pages, kept across runs under HKLM "SOFTWARE\Zorv\Tesra".
// Get: TRUE when the buffer (bufferBytes bytes) then holds a non-empty query; the first Get on a
// device creates the key. Set: TRUE when the value was written.
BOOL GetWeatherURL(LPWSTR buffer, DWORD bufferBytes);
BOOL SetWeatherURL(LPCWSTR query);
BOOL GetMedalURL(LPWSTR buffer, DWORD bufferBytes);
BOOL SetMedalURL(LPCWSTR query);
