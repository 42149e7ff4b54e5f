// The 22 exported functions. Each takes the instance handle first (CreateInstance aside), checks
// it for null and forwards to the instance.
#include <new>
#include <type_traits>

#include "ZorvComInstance.h"
#include "ZorvComManagerSA.h"
#include "pal/trace.h"

// extern "C" keeps the names unmangled so callers can bind them by name, and default visibility
// exports them even under hidden-by-default builds.
#define ZORV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A non-null handle is taken to be one CreateInstance returned and not yet released; it is cast
// without any check.
ZorvComInstance* From(void* instance) { return static_cast<ZorvComInstance*>(instance); }

}  // namespace

ZORV_EXPORT void* CreateInstance() {
  DebugTrace(u"[ZorvComInstance] CreateInstance() \r\n");
  // nothrow new gives a null handle on allocation failure instead of throwing across the C
  // boundary, and every other export rejects a null handle.
  return new (std::nothrow) ZorvComInstance;
}

ZORV_EXPORT int ReleaseInstance(void* instance) {
  DebugTrace(u"[ZorvComInstance] ReleaseInstance() \r\n");
  if (!instance) return 0;
  // After this the handle is gone; the caller must neither use nor release it again.
  delete From(instance);
  return 1;
}

ZORV_EXPORT int SetProtocolType(void* instance, int type) {
  // Exports returning int give 0 for a null handle, except the three socket calls that return byte
  // counts.
  if (!instance) return 0;
  return From(instance)->SetProtocolType(type);
}

// The sink is forwarded as given, null included; the instance decides what a null sink means.
ZORV_EXPORT int SetCBHttpEvent(void* instance, CBHttpEvent* sink) {
  DebugTrace(u"[ZorvComInstance] SetCBHttpEvent() \r\n");
  if (!instance) return 0;
  return From(instance)->SetCBHttpEvent(sink);
}

ZORV_EXPORT int SetCBSocketEvent(void* instance, CBSocketEvent* sink) {
  DebugTrace(u"[ZorvComInstance] SetCBSocketEvent() \r\n");
  if (!instance) return 0;
  return From(instance)->SetCBSocketEvent(sink);
}

ZORV_EXPORT int HTTP_SetUrl(void* instance, const char* url) {
  DebugTrace(u"[ZorvComInstance] HTTP_SetUrl() \r\n");
  if (!instance) return 0;
  return From(instance)->HTTP_SetUrl(url);
}

ZORV_EXPORT int HTTP_SetMethod(void* instance, const char* method) {
  DebugTrace(u"[ZorvComInstance] HTTP_SetMethod() \r\n");
  if (!instance) return 0;
  return From(instance)->HTTP_SetMethod(method);
}

ZORV_EXPORT int HTTP_SetProxy(void* instance, const char* host, int port) {
  DebugTrace(u"[ZorvComInstance] HTTP_SetProxy() \r\n");
  if (!instance) return 0;
  return From(instance)->HTTP_SetProxy(host, port);
}

ZORV_EXPORT int HTTP_SetSendHdrField(void* instance, const char* name, const char* value) {
  DebugTrace(u"[ZorvComInstance] HTTP_SetSendHdrField() \r\n");
  if (!instance) return 0;
  return From(instance)->HTTP_SetSendHdrField(name, value);
}

ZORV_EXPORT int HTTP_Send(void* instance, const char* body, int length) {
  if (!instance) return 0;
  return From(instance)->HTTP_Send(body, length);
}

ZORV_EXPORT int HTTP_GetRecvHdrField(void* instance, const char* name, char* buffer, int size) {
  DebugTrace(u"[ZorvComInstance] HTTP_GetRecvHdrField() \r\n");
  if (!instance) return 0;
  return From(instance)->HTTP_GetRecvHdrField(name, buffer, size);
}

ZORV_EXPORT int HTTP_GetSendDumpHeader(void* instance, char* buffer, int size) {
  DebugTrace(u"[ZorvComInstance] HTTP_GetSendDumpHeader() \r\n");
  if (!instance) return 0;
  return From(instance)->HTTP_GetSendDumpHeader(buffer, size);
}

ZORV_EXPORT int HTTP_GetRecvDumpHeader(void* instance, char* buffer, int size) {
  DebugTrace(u"[ZorvComInstance] HTTP_GetRecvDumpHeader() \r\n");
  if (!instance) return 0;
  return From(instance)->HTTP_GetRecvDumpHeader(buffer, size);
}

// For a null handle the result matches an empty body: null with length 0, written only when a
// length pointer is given.
ZORV_EXPORT char* HTTP_GetRecvBody(void* instance, int* length) {
  DebugTrace(u"[ZorvComInstance] HTTP_GetRecvBody() \r\n");
  if (!instance) {
    if (length) *length = 0;
    return nullptr;
  }
  return From(instance)->HTTP_GetRecvBody(length);
}

// Any non-null handle gives 1; nothing from the instance's release decides the result.
ZORV_EXPORT int HTTP_ReleaseData(void* instance) {
  if (!instance) return 0;
  From(instance)->HTTP_ReleaseData();
  return 1;
}

ZORV_EXPORT int HTTP_Close(void* instance) {
  if (!instance) return 0;
  return From(instance)->HTTP_Close();
}

// id is the identifier later passed back in each CBSocketEvent call.
ZORV_EXPORT int SOCKET_Create(void* instance, int type, int id) {
  if (!instance) return 0;
  return From(instance)->SOCKET_Create(type, id);
}

ZORV_EXPORT int SOCKET_Connect(void* instance, const char* host, unsigned short port) {
  // A socket result of 0 can be a byte count, so a null handle gives ZORV_SOCKET_ERROR (-1) here
  // and in the next two.
  if (!instance) return ZORV_SOCKET_ERROR;
  return From(instance)->SOCKET_Connect(host, port);
}

ZORV_EXPORT int SOCKET_Read(void* instance, unsigned char* buffer, int size) {
  if (!instance) return ZORV_SOCKET_ERROR;
  return From(instance)->SOCKET_Read(buffer, size);
}

ZORV_EXPORT int SOCKET_Write(void* instance, unsigned char* data, unsigned int length) {
  if (!instance) return ZORV_SOCKET_ERROR;
  return From(instance)->SOCKET_Write(data, length);
}

// mask combines ZORV_SOCKET_EVENT_* bits: 6 asks for read and write notifications.
ZORV_EXPORT int SOCKET_SelectSocket(void* instance, int mask) {
  if (!instance) return 0;
  return From(instance)->SOCKET_SelectSocket(mask);
}

ZORV_EXPORT int SOCKET_Close(void* instance) {
  if (!instance) return 0;
  return From(instance)->SOCKET_Close();
}

// The exports keep the types the callers bind them with.
#define ZORV_SAME_TYPE(name) static_assert(std::is_same_v<decltype(&name), PFN_##name>, #name)
// Each export's pointer type must equal its PFN_ typedef, so a signature changed on either side
// stops the build rather than letting GetProcAddress callers call through the wrong type.
ZORV_SAME_TYPE(CreateInstance);
ZORV_SAME_TYPE(ReleaseInstance);
ZORV_SAME_TYPE(SetProtocolType);
ZORV_SAME_TYPE(SetCBHttpEvent);
ZORV_SAME_TYPE(SetCBSocketEvent);
ZORV_SAME_TYPE(HTTP_SetUrl);
ZORV_SAME_TYPE(HTTP_SetMethod);
ZORV_SAME_TYPE(HTTP_SetProxy);
ZORV_SAME_TYPE(HTTP_SetSendHdrField);
ZORV_SAME_TYPE(HTTP_Send);
ZORV_SAME_TYPE(HTTP_GetRecvHdrField);
ZORV_SAME_TYPE(HTTP_GetSendDumpHeader);
ZORV_SAME_TYPE(HTTP_GetRecvDumpHeader);
ZORV_SAME_TYPE(HTTP_GetRecvBody);
ZORV_SAME_TYPE(HTTP_ReleaseData);
ZORV_SAME_TYPE(HTTP_Close);
ZORV_SAME_TYPE(SOCKET_Create);
ZORV_SAME_TYPE(SOCKET_Connect);
ZORV_SAME_TYPE(SOCKET_Read);
ZORV_SAME_TYPE(SOCKET_Write);
ZORV_SAME_TYPE(SOCKET_SelectSocket);
// All 22 exports are checked, down to the last.
ZORV_SAME_TYPE(SOCKET_Close);
