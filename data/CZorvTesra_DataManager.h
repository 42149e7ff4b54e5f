// The single object through which the program obtains pages. It binds the communication library
// by name, answers the six local pages from files, describes every other request to the library,
// turns each answer or failure into a stored page record or a message code, keeps the page
// history and removes the attachment files of pages no longer on display.
//
// It talks to its owner window only through messages (ZorvMessages.h): WM_ZT_NETBEGIN and
// WM_ZT_NETEND are sent around each network exchange, WM_ZT_DATAREADY and WM_ZT_SHOWMESSAGE are
// posted with the outcome. Local pages take the same answer road without the two busy messages.
// One network exchange is outstanding at a time: a request made while one is open is refused.
#pragma once

#include <string>
#include <vector>

#include "CBHttpEvent.h"
#include "CZorvTesra_PageHistory.h"
#include "ZorvComManagerSA.h"
#include "pal/types.h"

class CZorvTesra_ProtocolParser;

// What the no-data check finds missing in an answer of a message type: the first part the type
// needs that is not there, or NODATA_NONE. The number goes to the trace line "nodata:N".
enum NoDataCode {
  NODATA_NONE = 0,
  NODATA_NO_RESPONSE = 1,  // no document element
  NODATA_NO_DATA = 2,      // no "data"
  NODATA_NO_META = 3,      // no "meta"
  NODATA_LINK_LIST_LINKSET = 7,
  NODATA_MEDALS_DDSET = 8,
  NODATA_EVENT_LIST_LISTSET = 10,
  NODATA_RESULT_DETAIL = 11,
  NODATA_NOC_LIST_LISTSET = 12,
  NODATA_DISCIPLINE_LIST_LISTSET = 13,
  NODATA_UNIT_LIST_LISTSET = 14,
  NODATA_CALENDAR_LISTSET = 15,
  NODATA_SPORTS_DDSET = 17,
  NODATA_SPORTS_SUMMARY_DETAIL = 18,  // a "summary" sports page without its detail
  NODATA_SPORTS_TABLE = 19,           // any other sports page without its table
  NODATA_NEWS_LIST_LISTSET = 20,
  NODATA_NEWS_LIST_PAGEINFO = 21,
  NODATA_NEWS_LIST_PREVNAVI = 22,
  NODATA_NEWS_LIST_PREVNAVI_PAGE = 23,  // a prevnavi without page
  NODATA_NEWS_LIST_PAGESET = 24,
  NODATA_NEWS_LIST_PAGESET_PAGE = 25,
  NODATA_NEWS_LIST_NEXTNAVI = 26,
  NODATA_NEWS_LIST_NEXTNAVI_PAGE = 27,
  NODATA_NEWS_DETAIL_DETAIL = 28,
  NODATA_VENUE_LIST_LISTSET = 29,
  NODATA_WEATHER_DETAIL = 30,
  NODATA_WEATHER_DDSET = 31,
  NODATA_MYZORV_LINKSET = 32,
  NODATA_MYZORV_LISTSET = 33,
  NODATA_MYZORV_TABLE = 34,
  NODATA_SETTING_LISTSET = 35,
  NODATA_HELP_DETAIL = 36,
};

class CZorvTesra_DataManager : public CBHttpEvent {
 public:
  // The delivery address the program is built with (scheme, host, port and path).
  static LPCWSTR BuiltInDeliveryAddress();
  static constexpr int kQueryChars = 255;     // a query: 254 characters and the NUL
  static constexpr int kMsgTypeBytes = 16;    // a message type: 15 characters and the NUL

  // `deliveryAddress` null: the built-in one.
  explicit CZorvTesra_DataManager(HWND owner, LPCWSTR deliveryAddress = nullptr);
  CZorvTesra_DataManager(const CZorvTesra_DataManager&) = delete;
  CZorvTesra_DataManager& operator=(const CZorvTesra_DataManager&) = delete;
  virtual ~CZorvTesra_DataManager();

  // ---- the library's call-backs ----
  void OnError(int code) override;
  void OnClosed() override;
  void OnProgress(int total, int received) override;
  void OnResponse(const char* body, int length, int status) override;

  // ---- requests ----
  // TRUE when a local page was handed on or a network request was sent.
  BOOL RequestToServer(LPCWSTR query);
  // Describes the request for `query` to the library; FALSE when the library refused a part.
  BOOL MakeReqHttpHeader(LPCWSTR query);
  BOOL SendRequest();
  // 1: the top page "aid=A_IN_001".
  int GetTopParentAid();
  static BOOL IsLocalPdu(LPCWSTR aid);
  // Reads a local page file: header block, CR LF CR LF, body. Both come back as heap copies
  // (delete[]) followed by a NUL.
  BOOL GetLocalPdu(LPCWSTR path, char** header, char** body, DWORD* bodyLength);
  // The value of header line `name` ("name" + three separator characters + value + CR LF) into
  // `out` (kMsgTypeBytes). A missing name or a value too long for `out` leaves it empty.
  static void GetHeaderValue(const char* header, const char* name, char* out);
  // Reads the device's model name into `buffer` (32 characters); TRUE when "Ident" opened.
  static BOOL GetModelName(LPWSTR buffer);

  // ---- history (see CZorvTesra_PageHistory) ----
  LPCWSTR GetCurrentQuery() const { return m_history.GetCurrentQuery(); }
  LPCWSTR GetParentQuery() const { return m_history.GetParentQuery(); }
  const HistoryEntry* GetHistoryItem(int index) const { return m_history.GetHistoryItem(index); }
  int GetHistoryCount() const { return m_history.GetHistoryCount(); }
  void SetNoHistory() { m_history.SetNoHistory(); }
  int GetHistoryPos() const { return m_history.GetHistoryPos(); }
  void SetHistoryPos(int position) { m_history.SetHistoryPos(position); }
  const CZorvTesra_PageHistory& GetHistory() const { return m_history; }

  // ---- state ----
  LPCWSTR GetCurrentAid() const { return m_szCurrentAid; }
  LPCWSTR GetStoredAid() const { return m_szStoredAid; }
  LPCWSTR GetRequestQuery() const { return m_szRequestQuery; }
  LPCWSTR GetModelNameText() const { return m_szModelName; }
  LPCWSTR GetDeliveryAddress() const { return m_deliveryAddress.c_str(); }
  const char* GetMessageType() const { return m_szMsgType; }
  int GetMsgTypeIndex() const { return m_nMsgTypeIndex; }
  BOOL IsLibraryBound() const { return m_bLibraryBound; }
  BOOL IsExchangeOpen() const { return m_bExchangeOpen; }
  // Device paths of the attachment files of the page on display.
  const std::vector<std::u16string>& GetTemporaryFiles() const { return m_tempFiles; }

  // The message-type names, index 0..17 (the page record indices).
  static int GetMsgTypeIndex(const char* messageType);

 protected:
  BOOL LoadComLibrary();

 private:
  void Init();
  // Answers the local page of the current aid from its file. One that cannot be read or holds no
  // page gives the data-error message, except the opening page: the program's own copy of it
  // answers instead, so the main menu always comes. TRUE when the file was read and handed on.
  BOOL AnswerLocalPage();
  // Runs an answer body through Answer (below) and returns its message code (0: stored); with
  // `tell` the message is also posted to the owner.
  int StoreAnswer(const char* body, int length, int status, bool tell);
  // Stores the answer's page, or tells which message ends it: 0 when the page was stored, else
  // the message code, with `text` set to the server's text where the message carries one (it
  // lives as long as the parser).
  int Answer(CZorvTesra_ProtocolParser& parser, const char* body, int length, int status, LPCWSTR& text);
  BOOL ParseRecvData(CZorvTesra_ProtocolParser& parser, const char* body, int length);
  static int GetResultCode(const CZorvTesra_ProtocolParser& parser);
  static int ResultCodeToMsg(int resultCode);
  static int HttpError(int status);
  static NoDataCode CheckNoData(int index, const CZorvTesra_ProtocolParser& parser);
  BOOL SetDataByMsgType(int index, CZorvTesra_ProtocolParser& parser);
  void DeleteTemporaryFile();
  void PostShowMessage(int code, LPCWSTR text);
  // Ends the open exchange: the owner leaves the busy state.
  void EndExchange();
  // A send that failed without a call-back from the library ends like a failed connect.
  void FailExchange();
  bool HasEntryPoints() const;
  // "<delivery address>?<query>" into `url`; FALSE when it does not fit or holds a control
  // character.
  BOOL BuildRequestUrl(LPCWSTR query, WCHAR (&url)[kQueryChars]) const;

  HWND m_hOwner;
  WCHAR m_szModelName[32];
  WCHAR m_szCurrentAid[9];
  WCHAR m_szStoredAid[9];  // aid of the page stored last; WM_ZT_DATAREADY points here
  CZorvTesra_PageHistory m_history;
  char m_szMsgType[kMsgTypeBytes];
  int m_nMsgTypeIndex = 0;
  std::vector<std::u16string> m_tempFiles;
  WCHAR m_szRequestQuery[kQueryChars];
  BOOL m_bQueryTooLong = FALSE;  // the last query did not fit its field
  std::u16string m_deliveryAddress;

  BOOL m_bExchangeOpen = FALSE;  // a network request was sent and its outcome is still due
  BOOL m_bLocalAnswer = FALSE;   // a local page is on the answer road
  BOOL m_bLibraryBound = FALSE;

  HMODULE m_hComLibrary = nullptr;
  void* m_pInstance = nullptr;
  PFN_CreateInstance m_pfnCreateInstance = nullptr;
  PFN_ReleaseInstance m_pfnReleaseInstance = nullptr;
  PFN_SetProtocolType m_pfnSetProtocolType = nullptr;
  PFN_SetCBHttpEvent m_pfnSetCBHttpEvent = nullptr;
  PFN_HTTP_SetUrl m_pfnHttpSetUrl = nullptr;
  PFN_HTTP_SetMethod m_pfnHttpSetMethod = nullptr;
  PFN_HTTP_Send m_pfnHttpSend = nullptr;
  PFN_HTTP_SetSendHdrField m_pfnHttpSetSendHdrField = nullptr;
  PFN_HTTP_GetRecvHdrField m_pfnHttpGetRecvHdrField = nullptr;
  PFN_HTTP_ReleaseData m_pfnHttpReleaseData = nullptr;
  PFN_HTTP_GetRecvBody m_pfnHttpGetRecvBody = nullptr;
  PFN_HTTP_Close m_pfnHttpClose = nullptr;
};
