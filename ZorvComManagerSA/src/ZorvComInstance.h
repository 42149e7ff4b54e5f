// ZorvComInstance: what an instance handle of the library stands for. It owns one HTTP
// connection, one raw socket and the cellular connection, makes sure a network path exists before
// connecting, and forwards every event to the caller's registered call-back objects, filtering
// the HTTP error codes on the way.
#pragma once

#include "CBHttpEvent.h"
#include "CBSocketEvent.h"
#include "pal/afxcore.h"

class ZorvHttpConnect;
class ZorvRASConnect;
class ZorvSocketConnect;

class ZorvComInstance : public CObject, public CBHttpEvent, public CBSocketEvent {
  DECLARE_DYNAMIC(ZorvComInstance)

 public:
  // The time-out of every HTTP exchange.
  static constexpr uint32_t kHttpTimeoutMs = 60000;

  ZorvComInstance();
  ~ZorvComInstance() override;

  int SetProtocolType(int type);
  int SetCBHttpEvent(CBHttpEvent* sink);
  int SetCBSocketEvent(CBSocketEvent* sink);

  int HTTP_SetUrl(const char* url);
  int HTTP_SetMethod(const char* method);
  int HTTP_SetProxy(const char* host, int port);
  int HTTP_SetSendHdrField(const char* name, const char* value);
  int HTTP_Send(const char* body, int length);
  int HTTP_GetRecvHdrField(const char* name, char* buffer, int size);
  int HTTP_GetSendDumpHeader(char* buffer, int size);
  int HTTP_GetRecvDumpHeader(char* buffer, int size);
  char* HTTP_GetRecvBody(int* length);
  void HTTP_ReleaseData();
  int HTTP_Close();

  int SOCKET_Create(int type, int id);
  int SOCKET_Connect(const char* host, unsigned short port);
  int SOCKET_Read(unsigned char* buffer, int size);
  int SOCKET_Write(unsigned char* data, unsigned int length);
  int SOCKET_SelectSocket(int mask);
  int SOCKET_Close();

  // The network choice: 0 go ahead, 1 no network.
  int ChooseNetwork();

  // CBHttpEvent: events of the HTTP connection.
  void OnError(int code) override;
  void OnClosed() override;
  void OnProgress(int total, int received) override;
  void OnResponse(const char* body, int length, int status) override;

  // CBSocketEvent: events of the raw socket.
  void OnConnect(int err, int id) override;
  void OnClose(int id) override;
  void OnClosed(int id) override;
  void OnReceive(int err, int id) override;
  void OnSend(int err, int id) override;

 private:
  int m_nProtocolType = 0;
  char m_szUrl[255] = "";
  char m_szMethod[5] = "";
  char m_szProxyHost[128] = "";
  int m_nProxyPort = 0;
  CBHttpEvent* m_pHttpSink = nullptr;
  CBSocketEvent* m_pSocketSink = nullptr;
  ZorvRASConnect* m_pRas = nullptr;
  ZorvSocketConnect* m_pSocket = nullptr;
  ZorvHttpConnect* m_pHttp = nullptr;
};
