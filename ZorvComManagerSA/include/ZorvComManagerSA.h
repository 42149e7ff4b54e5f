// The communication library ZorvComManagerSA.dll as its callers see it: error codes, socket
// results, notification masks, and the types of the exported functions for binding them by name
// with GetProcAddress.
#pragma once

#include "CBHttpEvent.h"
#include "CBSocketEvent.h"

// Codes passed to CBHttpEvent::OnError.
#define ZORV_HTTP_ERROR_NONE 0
#define ZORV_HTTP_ERROR_CONNECT (-1)     // no network, no socket, or the connect failed
#define ZORV_HTTP_ERROR_TIMEOUT (-2)     // no step of the exchange for the time-out period
#define ZORV_HTTP_ERROR_CLOSED (-3)      // the peer closed before the exchange was complete
#define ZORV_HTTP_ERROR_SEND (-4)        // the request could not be built or sent
#define ZORV_HTTP_ERROR_RECEIVE (-5)     // a receive failed or the response header did not parse
#define ZORV_HTTP_ERROR_NO_MEMORY (-6)   // the response body could not be allocated
#define ZORV_HTTP_ERROR_NO_STORAGE (-7)  // the body announced is larger than the free storage
#define ZORV_HTTP_ERROR_OTHER (-8)       // any other code

// Results of SOCKET_Read, SOCKET_Write and SOCKET_Connect besides a byte count (or 0).
#define ZORV_SOCKET_ERROR (-1)
#define ZORV_SOCKET_WOULDBLOCK (-2)

// Notification mask bits for SOCKET_SelectSocket.
#define ZORV_SOCKET_EVENT_CONNECT 1
#define ZORV_SOCKET_EVENT_READ 2
#define ZORV_SOCKET_EVENT_WRITE 4
#define ZORV_SOCKET_EVENT_CLOSE 8

// Protocol types for SetProtocolType.
#define ZORV_PROTOCOL_HTTP 1
#define ZORV_PROTOCOL_SOCKET 2

// The library's file name inside the device folder it is loaded from.
#define ZORV_COM_LIBRARY_PATH u"\\Application Data\\Zorv\\ZorvComManagerSA.dll"

extern "C" {
typedef void* (*PFN_CreateInstance)();
typedef int (*PFN_ReleaseInstance)(void* instance);
typedef int (*PFN_SetProtocolType)(void* instance, int type);
typedef int (*PFN_SetCBHttpEvent)(void* instance, CBHttpEvent* sink);
typedef int (*PFN_SetCBSocketEvent)(void* instance, CBSocketEvent* sink);
typedef int (*PFN_HTTP_SetUrl)(void* instance, const char* url);
typedef int (*PFN_HTTP_SetMethod)(void* instance, const char* method);
typedef int (*PFN_HTTP_SetProxy)(void* instance, const char* host, int port);
typedef int (*PFN_HTTP_SetSendHdrField)(void* instance, const char* name, const char* value);
typedef int (*PFN_HTTP_Send)(void* instance, const char* body, int length);
typedef int (*PFN_HTTP_GetRecvHdrField)(void* instance, const char* name, char* buffer, int size);
typedef int (*PFN_HTTP_GetSendDumpHeader)(void* instance, char* buffer, int size);
typedef int (*PFN_HTTP_GetRecvDumpHeader)(void* instance, char* buffer, int size);
typedef char* (*PFN_HTTP_GetRecvBody)(void* instance, int* length);
typedef int (*PFN_HTTP_ReleaseData)(void* instance);
typedef int (*PFN_HTTP_Close)(void* instance);
typedef int (*PFN_SOCKET_Create)(void* instance, int type, int id);
typedef int (*PFN_SOCKET_Connect)(void* instance, const char* host, unsigned short port);
typedef int (*PFN_SOCKET_Read)(void* instance, unsigned char* buffer, int size);
typedef int (*PFN_SOCKET_Write)(void* instance, unsigned char* data, unsigned int length);
typedef int (*PFN_SOCKET_SelectSocket)(void* instance, int mask);
typedef int (*PFN_SOCKET_Close)(void* instance);
}
