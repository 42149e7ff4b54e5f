/*
 * Every call hands the connection manager the same probing address, so that Connect, IsConnected
 * and Disconnect act on one connection to the delivery network. Connect reports only whether the
 * establish call succeeded. IsConnected is TRUE only when the test returns 0, and Disconnect
 * always returns TRUE after the release.
 */
#include "ZorvRASConnect.h"

#include "ZorvDeliveryAddress.h"
#include "pal/trace.h"

IMPLEMENT_DYNAMIC(ZorvRASConnect, CObject)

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
