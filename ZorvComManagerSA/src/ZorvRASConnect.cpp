#include "ZorvRASConnect.h"

#include "pal/trace.h"

IMPLEMENT_DYNAMIC(ZorvRASConnect, CObject)

namespace {

// Only selects the destination network; it is never contacted.
const WCHAR kProbingUrl[] = u"http://127.0.0.1:2010/dm/index";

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
