// The connection manager: maps an address to the destination network that reaches it, and makes,
// tests and releases data connections to such a network.
//
// This platform has no cellular link to manage: the connection manager here is a stand-in that
// answers every operation at once, as a network that is always connected would (mapping succeeds,
// connections are established with the status "connected", a requested connection's handle is
// signalled at once, releases succeed, providers answer E_NOTIMPL). Nothing blocks. Tests script
// other answers through pal/connmgr_control.h.
#pragma once

#include "pal/types.h"

// Parameter bits of CONNMGR_CONNECTIONINFO::dwParams.
#define CONNMGR_PARAM_GUIDDESTNET 0x1
#define CONNMGR_PARAM_MAXCOST 0x2
#define CONNMGR_PARAM_MINRCVBW 0x4
#define CONNMGR_PARAM_MAXCONNLATENCY 0x8

#define CONNMGR_FLAG_PROXY_HTTP 0x1
#define CONNMGR_PRIORITY_USERINTERACTIVE 0x8000

// Connection status values. A status with CONNMGR_STATUS_DISCONNECTED set is a failure, one with
// CONNMGR_STATUS_WAITINGCONNECTION set a waiting state.
#define CONNMGR_STATUS_UNKNOWN 0x00
#define CONNMGR_STATUS_CONNECTED 0x10
#define CONNMGR_STATUS_DISCONNECTED 0x20
#define CONNMGR_STATUS_CONNECTIONFAILED 0x21
#define CONNMGR_STATUS_CONNECTIONCANCELED 0x22
// Answer to a disabled (test) request: a path exists but is not connected.
#define CONNMGR_STATUS_CONNECTIONDISABLED 0x23
#define CONNMGR_STATUS_WAITINGCONNECTION 0x40

struct CONNMGR_CONNECTIONINFO {
  DWORD cbSize;
  DWORD dwParams;
  DWORD dwFlags;
  DWORD dwPriority;
  BOOL bExclusive;
  BOOL bDisabled;
  GUID guidDestNet;
  HWND hWnd;
  UINT uMsg;
  LPARAM lParam;
  ULONG ulMaxCost;
  ULONG ulMinRcvBw;
  ULONG ulMaxConnLatency;
};

HRESULT ConnMgrMapURL(LPCWSTR pwszURL, GUID* pguid, DWORD* pdwIndex);
// Establishes a connection and waits up to dwTimeout ms for it; *phConnection and *pdwStatus
// receive the connection and its status.
HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* pConnInfo, HANDLE* phConnection,
                                       DWORD dwTimeout, DWORD* pdwStatus);
// Requests a connection without waiting; *phConnection is signalled when its status changes.
HRESULT ConnMgrEstablishConnection(CONNMGR_CONNECTIONINFO* pConnInfo, HANDLE* phConnection);
HRESULT ConnMgrConnectionStatus(HANDLE hConnection, DWORD* pdwStatus);
HRESULT ConnMgrReleaseConnection(HANDLE hConnection, LONG lCache);
HRESULT ConnMgrProviderMessage(HANDLE hConnection, const GUID* pguidProvider, DWORD* pdwIndex,
                               DWORD dwMsg1, DWORD dwMsg2, BYTE* pParams, ULONG cbParamSize);
