#include "ZorvRASConnect.h"

#include "pal/trace.h"

IMPLEMENT_DYNAMIC(ZorvRASConnect, CObject)

// The delivery server the program is built for.
#ifndef ZORV_DELIVERY_HOST
#define ZORV_DELIVERY_HOST "127.0.0.1"
#endif
#ifndef ZORV_DELIVERY_PORT
#define ZORV_DELIVERY_PORT 2010
#endif
#define ZORV_TEXT_OF(x) #x
#define ZORV_NUMBER_TEXT(x) ZORV_TEXT_OF(x)

namespace {

// Only selects the destination network; it is never contacted.
const WCHAR kProbingUrl[] =
    u"http://" ZORV_DELIVERY_HOST ":" ZORV_NUMBER_TEXT(ZORV_DELIVERY_PORT) "/dm/index";

}  // namespace

ZorvRASConnect::ZorvRASConnect() {}

ZorvRASConnect::~ZorvRASConnect() {}

BOOL ZorvRASConnect::Connect() {
  DebugTrace(u"[ZorvRASConnect] Connect() \r\n");
  return SUCCEEDED(m_connection.Establish(kProbingUrl, 0)) ? TRUE : FALSE;
}

BOOL ZorvRASConnect::IsConnected() { return m_connection.Test(kProbingUrl, 0) == 0 ? TRUE : FALSE; }

BOOL ZorvRASConnect::Disconnect() {
  DebugTrace(u"[ZorvRASConnect] Disconnect() \r\n");
  m_connection.Release();
  return TRUE;
}
