// ConnMgrConnection: one data connection of the platform's connection manager, made for the
// destination network of an address, tested, and released.
#pragma once

#include "pal/connmgr.h"
#include "pal/types.h"

class ConnMgrConnection {
 public:
  ConnMgrConnection();
  virtual ~ConnMgrConnection();  // releases the connection and frees the URL copy

  // Maps the URL to its destination network (keeping a copy of the URL).
  HRESULT MapURL(const WCHAR* url);
  // Maps the URL and establishes a connection to its network; the result is the mapping's.
  HRESULT Establish(const WCHAR* url, int proxy);
  // 0 when a connection to the URL's network is up, non-zero otherwise.
  HRESULT Test(const WCHAR* url, int proxy);
  void Release();

  bool HasConnection() const { return m_hConnection != nullptr; }

 protected:
  virtual void OnStatusChange(DWORD status);
  virtual void OnEstablished() {}
  virtual HRESULT ReportError();
  virtual void OnConnected();
  virtual HRESULT OnDisconnected() { return E_FAIL; }
  virtual void OnWaiting() {}
  virtual void OnRelease() {}

 private:
  void FillRequest(CONNMGR_CONNECTIONINFO* info, DWORD params, BOOL disabled, ULONG latency) const;
  void QueryProvider(HANDLE connection);

  WCHAR* m_pszUrl = nullptr;
  int m_nProxy = 0;
  HANDLE m_hConnection = nullptr;
  int m_nReleaseCache = 0;
  GUID m_guidDestNet{};
  DWORD m_dwLastStatus = 0;
  int m_nProvider = 0;
  BYTE m_providerBlock[1288]{};
};
