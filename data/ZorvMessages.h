// The data manager's window messages, and the message codes it reports with WM_ZT_SHOWMESSAGE.
// The controls' notifications live with the controls (ControlMessages.h).
#pragma once

#include "pal/types.h"

// ---- between the data manager and its owner window -------------------------------------------
#define WM_ZT_REQUEST 0x07EA     // wParam: query (const WCHAR*) to request
#define WM_ZT_DATAREADY 0x07EB   // wParam: aid of the page just stored (const WCHAR*, see below)
#define WM_ZT_SHOWMESSAGE 0x07ED // wParam: message code (ZT_MSG_*); lParam: text or 0, see below
#define WM_ZT_NETBEGIN 0x07EE    // sent: a network exchange starts (enter the busy state)
#define WM_ZT_NETEND 0x07EF      // sent: the network exchange ended (leave the busy state)

// WM_ZT_DATAREADY: wParam points at the data manager's copy of the stored page's aid. It stays
// valid until the next page is stored, which posts its own WM_ZT_DATAREADY.
//
// WM_ZT_SHOWMESSAGE: lParam is 0 or a text that the data manager allocated for this one message
// (codes ZT_MSG_UNKNOWN, ZT_MSG_RESULT_4000..ZT_MSG_RESULT_4003 and ZT_MSG_NODATA_TIME carry the
// server's text). The receiver owns it and releases it with ZtFreeMessageText once the message is
// handled, whatever the code; ZtFreeMessageText(0) does nothing.
void ZtFreeMessageText(LPARAM text);

// ---- message codes (wParam of WM_ZT_SHOWMESSAGE) -------------------------------------------------
enum ZtMessageCode {
  ZT_MSG_UNKNOWN = 1,         // unknown error; also an unknown result code (with its text)
  ZT_MSG_CONNECT = 2,         // connection failure
  ZT_MSG_NO_RESPONSE = 3,     // no response (time-out)
  ZT_MSG_NETWORK = 4,         // the peer closed early
  ZT_MSG_WRITE = 5,           // the request could not be sent
  ZT_MSG_READ = 6,            // a receive failed or the response header did not parse
  ZT_MSG_MEMORY = 7,          // the body could not be allocated
  ZT_MSG_NO_SPACE = 8,        // the body does not fit the free storage
  ZT_MSG_NOT_IN_SERVICE = 9,  // error -9
  ZT_MSG_AUTHORIZATION = 10,  // error -10
  ZT_MSG_HTTP_FIRST = 11,     // 11..27: the HTTP statuses 300..503 of the status table
  ZT_MSG_HTTP_LAST = 27,
  ZT_MSG_DATA_ERROR = 28,     // the body does not parse
  ZT_MSG_RESULT_4000 = 29,    // result codes 4000..4003, with the server's text
  ZT_MSG_RESULT_4001 = 30,
  ZT_MSG_RESULT_4002 = 31,
  ZT_MSG_RESULT_4003 = 32,
  ZT_MSG_NO_DATA = 33,        // the answer lacks the data of its type
  ZT_MSG_BAD_TYPE = 37,       // unknown message type, or its record could not be filled
  ZT_MSG_NODATA_TIME = 38,    // no data, with the notice named "time" (its text)
};
