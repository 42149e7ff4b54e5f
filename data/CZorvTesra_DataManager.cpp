#include "CZorvTesra_DataManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "CCMRegKey.h"
#include "CFileFindWnd.h"
#include "CZorvTesra_ProtocolParser.h"
#include "CZorvTesra_XmlElements.h"
#include "PageRecords.h"
#include "ServerFileName.h"
#include "ZorvMessages.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "ZorvDeliveryAddress.h"
#include "pal/format.h"
#include "pal/loop.h"
#include "pal/module.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

const WCHAR kLocalPduFolder[] = u"\\Application Data\\Zorv\\Local PDU\\";
const WCHAR kDeliveryPath[] = u"/info/DeliveryAction.do";

// A local page file larger than this is not a page.
constexpr DWORD kMaxLocalPduBytes = 16u * 1024u * 1024u;

// The "messagetype" header value of each message type.
constexpr PageTypeRow<const char*> kMsgTypeRows[] = {
    {PAGE_LINK_LIST, "LINK_LIST"},
    {PAGE_MEDALS_INFO, "MEDALS_INFO"},
    {PAGE_EVENT_LIST, "EVENT_LIST"},
    {PAGE_RESULT_INFO, "RESULT_INFO"},
    {PAGE_NOC_LIST, "NOC_LIST"},
    {PAGE_DISCIPLINE_LIST, "DISCIPLINE_LIST"},
    {PAGE_UNIT_LIST, "UNIT_LIST"},
    {PAGE_CALENDAR_INFO, "CALENDAR_INFO"},
    {PAGE_SPORTS_INFO, "SPORTS_INFO"},
    {PAGE_NEWS_LIST, "NEWS_LIST"},
    {PAGE_NEWS_DETAIL, "NEWS_DETAIL"},
    {PAGE_VENUE_LIST, "VENUE_LIST"},
    {PAGE_WEATHER_INFO, "WEATHER_INFO"},
    {PAGE_MYZORV_INFO, "MYZORV_INFO"},
    {PAGE_SETTING_INFO, "SETTING_INFO"},
    {PAGE_UPDATE, "UPDATE"},
    {PAGE_HELP_INFO, "HELP_INFO"},
    {PAGE_STATIC_INFO, "STATIC_INFO"},
};
static_assert(OneRowPerType(kMsgTypeRows), "kMsgTypeNames: one name per message type, in type order");
// Indexed by PageMessageType.
constexpr std::array<const char*, PAGE_MESSAGE_TYPE_COUNT> kMsgTypeNames = ValuesByType(kMsgTypeRows);

// What an answer of each message type needs besides its "meta", checked in that order: the first
// part missing, or NODATA_NONE.
using NoDataCheck = NoDataCode (*)(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta& meta);

template <NoDataCode kMissing>
NoDataCode NeedsLinkSet(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta&) {
  return data.GetLinkSetCount() > 0 ? NODATA_NONE : kMissing;
}
template <NoDataCode kMissing>
NoDataCode NeedsDdSet(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta&) {
  return data.GetDdSetCount() > 0 ? NODATA_NONE : kMissing;
}
template <NoDataCode kMissing>
NoDataCode NeedsListSet(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta&) {
  return data.GetListSetCount() > 0 ? NODATA_NONE : kMissing;
}
template <NoDataCode kMissing>
NoDataCode NeedsDetail(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta&) {
  return data.GetDetail() ? NODATA_NONE : kMissing;
}
NoDataCode NeedsNothing(const CZorvTesra_XmlData&, const CZorvTesra_XmlMeta&) { return NODATA_NONE; }

// A summary page shows its detail, any other sports page its table.
NoDataCode NeedsSportsParts(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta& meta) {
  if (data.GetDdSetCount() == 0) return NODATA_SPORTS_DDSET;
  if (meta.GetSportsType() == u"summary") return data.GetDetail() ? NODATA_NONE : NODATA_SPORTS_SUMMARY_DETAIL;
  return data.GetTable() ? NODATA_NONE : NODATA_SPORTS_TABLE;
}

// The headlines and all three parts of the paging, each with a page.
NoDataCode NeedsNewsListParts(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta&) {
  if (data.GetListSetCount() == 0) return NODATA_NEWS_LIST_LISTSET;
  const CZorvTesra_XmlPageInfo* info = data.GetPageInfo();
  if (!info) return NODATA_NEWS_LIST_PAGEINFO;
  if (!info->GetPrevNavi()) return NODATA_NEWS_LIST_PREVNAVI;
  if (info->GetPrevNavi()->GetPageCount() == 0) return NODATA_NEWS_LIST_PREVNAVI_PAGE;
  if (!info->GetPageSet()) return NODATA_NEWS_LIST_PAGESET;
  if (info->GetPageSet()->GetPageCount() == 0) return NODATA_NEWS_LIST_PAGESET_PAGE;
  if (!info->GetNextNavi()) return NODATA_NEWS_LIST_NEXTNAVI;
  if (info->GetNextNavi()->GetPageCount() == 0) return NODATA_NEWS_LIST_NEXTNAVI_PAGE;
  return NODATA_NONE;
}

NoDataCode NeedsWeatherParts(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta&) {
  if (!data.GetDetail()) return NODATA_WEATHER_DETAIL;
  return data.GetDdSetCount() > 0 ? NODATA_NONE : NODATA_WEATHER_DDSET;
}

NoDataCode NeedsMyZorvParts(const CZorvTesra_XmlData& data, const CZorvTesra_XmlMeta&) {
  if (data.GetLinkSetCount() == 0) return NODATA_MYZORV_LINKSET;
  if (data.GetListSetCount() == 0) return NODATA_MYZORV_LISTSET;
  return data.GetTable() ? NODATA_NONE : NODATA_MYZORV_TABLE;
}

constexpr PageTypeRow<NoDataCheck> kNoDataRows[] = {
    {PAGE_LINK_LIST, NeedsLinkSet<NODATA_LINK_LIST_LINKSET>},
    {PAGE_MEDALS_INFO, NeedsDdSet<NODATA_MEDALS_DDSET>},
    {PAGE_EVENT_LIST, NeedsListSet<NODATA_EVENT_LIST_LISTSET>},
    {PAGE_RESULT_INFO, NeedsDetail<NODATA_RESULT_DETAIL>},
    {PAGE_NOC_LIST, NeedsListSet<NODATA_NOC_LIST_LISTSET>},
    {PAGE_DISCIPLINE_LIST, NeedsListSet<NODATA_DISCIPLINE_LIST_LISTSET>},
    {PAGE_UNIT_LIST, NeedsListSet<NODATA_UNIT_LIST_LISTSET>},
    {PAGE_CALENDAR_INFO, NeedsListSet<NODATA_CALENDAR_LISTSET>},
    {PAGE_SPORTS_INFO, NeedsSportsParts},
    {PAGE_NEWS_LIST, NeedsNewsListParts},
    {PAGE_NEWS_DETAIL, NeedsDetail<NODATA_NEWS_DETAIL_DETAIL>},
    {PAGE_VENUE_LIST, NeedsListSet<NODATA_VENUE_LIST_LISTSET>},
    {PAGE_WEATHER_INFO, NeedsWeatherParts},
    {PAGE_MYZORV_INFO, NeedsMyZorvParts},
    {PAGE_SETTING_INFO, NeedsListSet<NODATA_SETTING_LISTSET>},
    {PAGE_UPDATE, NeedsNothing},  // not asked: an update answer is no page (see CheckNoData)
    {PAGE_HELP_INFO, NeedsDetail<NODATA_HELP_DETAIL>},
    {PAGE_STATIC_INFO, NeedsNothing},
};
static_assert(OneRowPerType(kNoDataRows), "CheckNoData: one check per message type, in type order");
constexpr std::array<NoDataCheck, PAGE_MESSAGE_TYPE_COUNT> kNoDataChecks = ValuesByType(kNoDataRows);

const WCHAR* const kLocalAids[] = {u"A_IN_001", u"A_AB_001", u"A_AB_006",
                                   u"A_AB_013", u"A_ME_010", u"A_SC_007"};

const WCHAR kOpeningAid[] = u"A_IN_001";

// The opening page as the program knows it, answered when its file cannot be read or does not
// hold a page: the main menu's tiles are the program's own, so they never depend on that file.
const char kOpeningPageType[] = "STATIC_INFO";
const char kOpeningPageBody[] =
    "------=_ZT_opening_page\r\n"
    "Content-Type: text/xml; charset=UTF-8\r\n"
    "\r\n"
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<response><resultcode>2000</resultcode><resultmsg>OK</resultmsg><data>"
    "<meta uparam=\"aid=A_IN_001\"><historytitle>Home</historytitle><title></title><subtitle></subtitle></meta>"
    "</data></response>\r\n"
    "------=_ZT_opening_page--\r\n";

// The picture folder holds only the attachments of the page on display, so whatever is found
// there when the program starts or ends is left over and goes: a picture a page names but does
// not carry is then missing, never an older picture of that name.
void EmptyPictureFolder() { PalEmptyFolder(kPictureFolder); }

// Attachment files are deleted only when the file finder still finds them.
void DeleteIfFound(const std::u16string& path) {
  CFileFindWnd finder;
  if (finder.FindFile(path.c_str())) DeleteFile(path.c_str());
}

template <class Fn>
bool Bind(HMODULE module, const char* name, Fn& target) {
  target = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return target != nullptr;
}

}  // namespace

LPCWSTR CZorvTesra_DataManager::BuiltInDeliveryAddress() {
  static const std::u16string address =
      FormatWStr(u"http://%hs:%d%s", ZORV_DELIVERY_HOST, ZORV_DELIVERY_PORT, kDeliveryPath);
  return address.c_str();
}

CZorvTesra_DataManager::CZorvTesra_DataManager(HWND owner, LPCWSTR deliveryAddress)
    : m_hOwner(owner),
      m_deliveryAddress(deliveryAddress ? deliveryAddress : BuiltInDeliveryAddress()) {
  Init();
  LoadComLibrary();
}

void CZorvTesra_DataManager::Init() {
  m_szModelName[0] = 0;
  m_szCurrentAid[0] = 0;
  m_szStoredAid[0] = 0;
  m_szRequestQuery[0] = 0;
  std::memset(m_szMsgType, 0, sizeof(m_szMsgType));
  m_history.Clear();
  m_nMsgTypeIndex = 0;
  m_hComLibrary = nullptr;
  m_pInstance = nullptr;
  GetModelName(m_szModelName);
  // Attachments are saved into the picture folder; make sure it exists.
  CreateDirectory(u"\\Application Data", nullptr);
  CreateDirectory(u"\\Application Data\\Zorv", nullptr);
  CreateDirectory(kPictureFolder, nullptr);
  EmptyPictureFolder();
}

BOOL CZorvTesra_DataManager::LoadComLibrary() {
  m_hComLibrary = LoadLibrary(ZORV_COM_LIBRARY_PATH);
  if (!m_hComLibrary) {
    DebugTrace(u"[CZorvTesra_DataManager] LoadComLibrary(): cannot load the library \r\n");
    return FALSE;
  }
  bool all = true;
  Bind(m_hComLibrary, "CreateInstance", m_pfnCreateInstance);
  all &= Bind(m_hComLibrary, "ReleaseInstance", m_pfnReleaseInstance);
  all &= Bind(m_hComLibrary, "SetProtocolType", m_pfnSetProtocolType);
  all &= Bind(m_hComLibrary, "SetCBHttpEvent", m_pfnSetCBHttpEvent);
  all &= Bind(m_hComLibrary, "HTTP_SetUrl", m_pfnHttpSetUrl);
  all &= Bind(m_hComLibrary, "HTTP_SetMethod", m_pfnHttpSetMethod);
  all &= Bind(m_hComLibrary, "HTTP_Send", m_pfnHttpSend);
  all &= Bind(m_hComLibrary, "HTTP_SetSendHdrField", m_pfnHttpSetSendHdrField);
  all &= Bind(m_hComLibrary, "HTTP_GetRecvHdrField", m_pfnHttpGetRecvHdrField);
  all &= Bind(m_hComLibrary, "HTTP_ReleaseData", m_pfnHttpReleaseData);
  all &= Bind(m_hComLibrary, "HTTP_GetRecvBody", m_pfnHttpGetRecvBody);
  all &= Bind(m_hComLibrary, "HTTP_Close", m_pfnHttpClose);
  if (!m_pfnCreateInstance) return FALSE;
  m_pInstance = m_pfnCreateInstance();
  if (m_pInstance && m_pfnSetCBHttpEvent) m_pfnSetCBHttpEvent(m_pInstance, this);
  m_bLibraryBound = all && m_pInstance != nullptr;
  return m_bLibraryBound;
}

CZorvTesra_DataManager::~CZorvTesra_DataManager() {
  if (m_pInstance) {
    if (m_pfnHttpReleaseData) m_pfnHttpReleaseData(m_pInstance);
    if (m_pfnReleaseInstance) m_pfnReleaseInstance(m_pInstance);
  }
  m_pInstance = nullptr;
  if (m_hComLibrary) FreeLibrary(m_hComLibrary);
  m_hComLibrary = nullptr;
  for (int i = 0; i < PAGE_MESSAGE_TYPE_COUNT; ++i) g_pfnDeletePageData[i]();
  m_history.Clear();
  DeleteTemporaryFile();
  EmptyPictureFolder();
  DebugTrace(u"[CZorvTesra_DataManager] OnDestroy()_Complete \r\n");
}

// ---- requests -----------------------------------------------------------------------------------

BOOL CZorvTesra_DataManager::IsLocalPdu(LPCWSTR aid) {
  if (!aid) return FALSE;
  for (const WCHAR* local : kLocalAids)
    if (WStrCmp(aid, local) == 0) return TRUE;
  return FALSE;
}

int CZorvTesra_DataManager::GetTopParentAid() {
  DebugTrace(u"[CZorvTesra_DataManager] GetTopParentAid() \r\n");
  return 1;
}

bool CZorvTesra_DataManager::HasEntryPoints() const { return m_bLibraryBound && m_pInstance; }

BOOL CZorvTesra_DataManager::RequestToServer(LPCWSTR query) {
  if (!query) query = u"";
  DebugTrace(u"[CZorvTesra_DataManager] RequestToServer(URL:%s) \r\n", query);
  if (m_bExchangeOpen || m_bLocalAnswer) {
    // The answer of the request in flight would be taken for this one's.
    DebugTrace(u"[CZorvTesra_DataManager] RequestToServer(): a request is in flight \r\n");
    return FALSE;
  }
  m_bQueryTooLong = WStrLen(query) >= static_cast<size_t>(kQueryChars);
  WStrCpyN(m_szRequestQuery, kQueryChars, query);
  // The aid is the 8 characters after "aid=", as far as the query has them.
  m_szCurrentAid[0] = 0;
  if (WStrLen(m_szRequestQuery) > 4) WStrCpyN(m_szCurrentAid, m_szRequestQuery + 4);

  if (IsLocalPdu(m_szCurrentAid)) return AnswerLocalPage();

  if (!HasEntryPoints()) {
    // Without the library nothing can be sent: report a connection failure at once, without
    // entering the busy state.
    DebugTrace(u"[CZorvTesra_DataManager] RequestToServer(): no communication library \r\n");
    PostShowMessage(ZT_MSG_CONNECT, nullptr);
    return FALSE;
  }
  WCHAR url[kQueryChars];
  if (m_bQueryTooLong || !BuildRequestUrl(m_szRequestQuery, url)) {
    // A cut query would ask for another page, and a line break would end the request line:
    // such a query is not sent at all.
    DebugTrace(u"[CZorvTesra_DataManager] RequestToServer(): query cannot be sent \r\n");
    PostShowMessage(ZT_MSG_UNKNOWN, nullptr);
    return FALSE;
  }
  SendMessage(m_hOwner, WM_ZT_NETBEGIN, 0, 0);
  m_bExchangeOpen = TRUE;
  if (!MakeReqHttpHeader(m_szRequestQuery)) {
    FailExchange();
    return FALSE;
  }
  if (!SendRequest()) {
    // The library reports most failures through OnError, possibly inside the send; one that it
    // did not report still has to end the busy state.
    if (m_bExchangeOpen) FailExchange();
    return FALSE;
  }
  return TRUE;
}

BOOL CZorvTesra_DataManager::AnswerLocalPage() {
  WCHAR path[MAX_PATH];
  FormatW(path, MAX_PATH, u"%s%s.pdu", kLocalPduFolder, m_szCurrentAid);
  const bool opening = WStrCmp(m_szCurrentAid, kOpeningAid) == 0;
  char* header = nullptr;
  char* body = nullptr;
  DWORD bodyLength = 0;
  int message = ZT_MSG_DATA_ERROR;
  m_bLocalAnswer = TRUE;
  const BOOL read = GetLocalPdu(path, &header, &body, &bodyLength);
  if (read) {
    GetHeaderValue(header, "messagetype", m_szMsgType);
    message = StoreAnswer(body, static_cast<int>(bodyLength), 200, !opening);
  } else if (!opening) {
    // A page file that cannot be read is as unusable as an answer that does not parse.
    PostShowMessage(ZT_MSG_DATA_ERROR, nullptr);
  }
  delete[] header;
  delete[] body;
  if (opening && message != 0) {
    DebugTrace(u"[CZorvTesra_DataManager] AnswerLocalPage(): the opening page file is unusable \r\n");
    std::memcpy(m_szMsgType, kOpeningPageType, sizeof kOpeningPageType);
    message = StoreAnswer(kOpeningPageBody, static_cast<int>(sizeof kOpeningPageBody - 1), 200, true);
  }
  m_bLocalAnswer = FALSE;
  return read;
}

BOOL CZorvTesra_DataManager::MakeReqHttpHeader(LPCWSTR query) {
  DebugTrace(u"[CZorvTesra_DataManager] MakeReqHttpHeader() \r\n");
  if (!HasEntryPoints() || !query) return FALSE;
  // Choosing the protocol reports nothing useful (it answers 0 either way).
  m_pfnSetProtocolType(m_pInstance, ZORV_PROTOCOL_HTTP);
  BOOL ok = TRUE;

  WCHAR url[kQueryChars];
  if (!BuildRequestUrl(query, url)) {
    DebugTrace(u"[CZorvTesra_DataManager] MakeReqHttpHeader(): URL cannot be sent \r\n");
    return FALSE;
  }
  char ansiUrl[kQueryChars];
  if (WideCharToMultiByte(CP_ACP, 0, url, -1, ansiUrl, sizeof(ansiUrl), nullptr, nullptr) <= 0)
    return FALSE;
  ansiUrl[sizeof(ansiUrl) - 1] = 0;
  ok = m_pfnHttpSetUrl(m_pInstance, ansiUrl) != 0 && ok;
  ok = m_pfnHttpSetMethod(m_pInstance, "GET") != 0 && ok;

  char model[kQueryChars] = {0};
  WideCharToMultiByte(CP_ACP, 0, m_szModelName, -1, model, sizeof(model), nullptr, nullptr);
  model[sizeof(model) - 1] = 0;
  const char* const fields[][2] = {{"Min", "5950"},  {"model", model},        {"lang", "eng"},
                                   {"tpaid", "1"},   {"Connection", "Close"}, {"Content-Length", "0"}};
  for (const auto& field : fields)
    ok = m_pfnHttpSetSendHdrField(m_pInstance, field[0], field[1]) != 0 && ok;
  return ok;
}

BOOL CZorvTesra_DataManager::BuildRequestUrl(LPCWSTR query, WCHAR (&url)[kQueryChars]) const {
  if (FormatW(url, kQueryChars, u"%s?%s", m_deliveryAddress.c_str(), query) < 0) return FALSE;
  // Queries come back from the server's page parameters; a control character (a CR LF above
  // all) would end the request line and start lines of the server's choosing.
  for (const WCHAR* c = url; *c; ++c)
    if (*c < 0x20 || *c == 0x7F) return FALSE;
  return TRUE;
}

BOOL CZorvTesra_DataManager::SendRequest() {
  DebugTrace(u"[CZorvTesra_DataManager] SendRequest() \r\n");
  if (!HasEntryPoints()) return FALSE;
  return m_pfnHttpSend(m_pInstance, nullptr, 0) != 0;
}

void CZorvTesra_DataManager::EndExchange() {
  if (!m_bExchangeOpen) return;
  m_bExchangeOpen = FALSE;
  SendMessage(m_hOwner, WM_ZT_NETEND, 0, 0);
}

void CZorvTesra_DataManager::FailExchange() {
  DebugTrace(u"[CZorvTesra_DataManager] SendRequest(): failed without a report \r\n");
  EndExchange();
  PostShowMessage(ZT_MSG_CONNECT, nullptr);
  if (m_pInstance && m_pfnHttpReleaseData) m_pfnHttpReleaseData(m_pInstance);
}

BOOL CZorvTesra_DataManager::GetLocalPdu(LPCWSTR path, char** header, char** body,
                                         DWORD* bodyLength) {
  DebugTrace(u"[CZorvTesra_DataManager] GetLocalPdu() \r\n");
  *header = nullptr;
  *body = nullptr;
  *bodyLength = 0;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) {
    DebugTrace(u"[CZorvTesra_DataManager] GetLocalPdu():cannot open file\r\n");
    return FALSE;
  }
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size == INVALID_FILE_SIZE || high != 0 || size > kMaxLocalPduBytes) {
    DebugTrace(u"[CZorvTesra_DataManager] GetLocalPdu():cannot read file\r\n");
    CloseHandle(file);
    return FALSE;
  }
  std::unique_ptr<char[]> data(new (std::nothrow) char[size + 1]);
  if (!data) {
    CloseHandle(file);
    return FALSE;
  }
  DWORD read = 0;
  if (!ReadFile(file, data.get(), size, &read, nullptr) || read != size) {
    DebugTrace(u"[CZorvTesra_DataManager] GetLocalPdu():cannot read file\r\n");
    CloseHandle(file);
    return FALSE;
  }
  CloseHandle(file);
  data[size] = 0;

  const char* end = nullptr;
  for (DWORD i = 0; i + 4 <= size; ++i) {
    if (std::memcmp(data.get() + i, "\r\n\r\n", 4) == 0) {
      end = data.get() + i;
      break;
    }
  }
  if (!end) return FALSE;
  const DWORD headerLength = static_cast<DWORD>(end - data.get());
  const DWORD length = size - headerLength - 4;
  *header = new (std::nothrow) char[headerLength + 1];
  *body = new (std::nothrow) char[length + 1];
  if (!*header || !*body) {
    delete[] *header;
    delete[] *body;
    *header = *body = nullptr;
    return FALSE;
  }
  std::memcpy(*header, data.get(), headerLength);
  (*header)[headerLength] = 0;
  std::memcpy(*body, end + 4, length);
  (*body)[length] = 0;
  *bodyLength = length;
  return TRUE;
}

void CZorvTesra_DataManager::GetHeaderValue(const char* header, const char* name, char* out) {
  std::memset(out, 0, kMsgTypeBytes);
  if (!header || !name) return;
  const char* found = std::strstr(header, name);
  if (!found) return;
  const char* value = found + std::strlen(name);
  // The separator (" : ") is three characters long; skip only what is there.
  for (int i = 0; i < 3 && *value; ++i) ++value;
  const char* stop = std::strstr(value, "\r\n");
  size_t length = stop ? static_cast<size_t>(stop - value) : std::strlen(value);
  // A value that does not fit is not cut: a cut name could be another valid type.
  if (length >= static_cast<size_t>(kMsgTypeBytes)) return;
  std::memcpy(out, value, length);
  out[length] = 0;
}

BOOL CZorvTesra_DataManager::GetModelName(LPWSTR buffer) {
  buffer[0] = 0;
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  if (!key.Open(HKEY_LOCAL_MACHINE, u"Ident")) {
    key.Close();
    return FALSE;
  }
  ReadRegistryText(key, u"OrigName", buffer, 32 * sizeof(WCHAR));
  key.Close();
  return TRUE;
}

// ---- the answer road ------------------------------------------------------------------------------

void CZorvTesra_DataManager::OnClosed() { DebugTrace(u"[CZorvTesra_DataManager] OnClosed() \r\n"); }

void CZorvTesra_DataManager::OnProgress(int total, int received) {}

void CZorvTesra_DataManager::OnError(int code) {
  DebugTrace(u"[CZorvTesra_DataManager] OnError(code:%d) \r\n", code);
  EndExchange();
  int message = ZT_MSG_UNKNOWN;
  switch (code) {
    case ZORV_HTTP_ERROR_CONNECT: message = ZT_MSG_CONNECT; break;
    case ZORV_HTTP_ERROR_TIMEOUT: message = ZT_MSG_NO_RESPONSE; break;
    case ZORV_HTTP_ERROR_CLOSED: message = ZT_MSG_NETWORK; break;
    case ZORV_HTTP_ERROR_SEND: message = ZT_MSG_WRITE; break;
    case ZORV_HTTP_ERROR_RECEIVE: message = ZT_MSG_READ; break;
    case ZORV_HTTP_ERROR_NO_MEMORY: message = ZT_MSG_MEMORY; break;
    case ZORV_HTTP_ERROR_NO_STORAGE: message = ZT_MSG_NO_SPACE; break;
    case -9: message = ZT_MSG_NOT_IN_SERVICE; break;
    case -10: message = ZT_MSG_AUTHORIZATION; break;
    default: break;
  }
  PostShowMessage(message, nullptr);
  if (m_pInstance && m_pfnHttpReleaseData) m_pfnHttpReleaseData(m_pInstance);
}

void CZorvTesra_DataManager::OnResponse(const char* body, int length, int status) {
  DebugTrace(u"[CZorvTesra_DataManager] OnResponse() ________ START \r\n");
  const bool network = !m_bLocalAnswer;
  if (network) {
    EndExchange();
    // An answer without the field keeps the type of the answer before.
    if (m_pInstance && m_pfnHttpGetRecvHdrField)
      m_pfnHttpGetRecvHdrField(m_pInstance, "messagetype", m_szMsgType, kMsgTypeBytes);
    m_szMsgType[kMsgTypeBytes - 1] = 0;
  }
  StoreAnswer(body, length, status, true);
  if (network && m_pInstance && m_pfnHttpReleaseData) m_pfnHttpReleaseData(m_pInstance);
}

int CZorvTesra_DataManager::StoreAnswer(const char* body, int length, int status, bool tell) {
  // The parser removes the attachments of an answer that ends with a message when it goes.
  CZorvTesra_ProtocolParser parser;
  int message = 0;
  try {
    LPCWSTR text = nullptr;
    message = Answer(parser, body, length, status, text);
    if (message != 0 && tell) PostShowMessage(message, text);
  } catch (const std::bad_alloc&) {
    // However large the answer, running out of memory on it is a data error, never the end of
    // the program.
    DebugTrace(u"[CZorvTesra_DataManager] OnResponse(). out of memory \r\n");
    message = ZT_MSG_DATA_ERROR;
    if (tell) PostShowMessage(message, nullptr);
  }
  return message;
}

int CZorvTesra_DataManager::Answer(CZorvTesra_ProtocolParser& parser, const char* body, int length,
                                   int status, LPCWSTR& text) {
  text = nullptr;
  if (status != 200 && status != 201) return HttpError(status);
  if (!ParseRecvData(parser, body, length)) {
    DebugTrace(u"[CZorvTesra_DataManager] OnResponse(). parse error \r\n");
    return ZT_MSG_DATA_ERROR;
  }
  const int resultCode = GetResultCode(parser);
  DebugTrace(u"[CZorvTesra_DataManager] OnResponse(resultcode:%d) \r\n", resultCode);
  const CZorvTesra_XmlResponse* response = parser.GetResponse();
  if (resultCode != 2000 && resultCode != 2001) {
    text = response ? response->GetResultMsg().c_str() : u"";
    return ResultCodeToMsg(resultCode);
  }
  const int index = GetMsgTypeIndex(m_szMsgType);
  if (index < 0) return ZT_MSG_BAD_TYPE;
  const int check = CheckNoData(index, parser);
  if (check != 0) {
    DebugTrace(u"[CZorvTesra_DataManager] OnResponse(nodata:%d) \r\n", check);
    const CZorvTesra_XmlData* data = response ? response->GetData() : nullptr;
    if (!data || data->GetNoDataCount() == 0) return ZT_MSG_NO_DATA;
    if (const CZorvTesra_XmlNoData* time = data->FindNoData(u"time")) {
      text = time->GetText().c_str();
      return ZT_MSG_NODATA_TIME;
    }
    // Other notices: the screen shows them with what there is.
  }
  if (!SetDataByMsgType(index, parser)) return ZT_MSG_BAD_TYPE;

  const CZorvTesra_XmlData* data = response ? response->GetData() : nullptr;
  const CZorvTesra_XmlMeta* meta = data ? data->GetMeta() : nullptr;
  m_history.OnPageStored(m_szRequestQuery, m_szCurrentAid, index == PAGE_UPDATE, meta != nullptr,
                         meta ? meta->GetHistoryTitle().c_str() : u"",
                         meta ? meta->GetUparam().c_str() : u"");

  WStrCpyN(m_szStoredAid, m_szCurrentAid);
  PostMessage(m_hOwner, WM_ZT_DATAREADY, reinterpret_cast<WPARAM>(m_szStoredAid), 0);
  DebugTrace(u"[CZorvTesra_DataManager] OnResponse() ________ END \r\n");
  return 0;
}

BOOL CZorvTesra_DataManager::ParseRecvData(CZorvTesra_ProtocolParser& parser, const char* body,
                                           int length) {
  if (length < 0 || (length > 0 && !body)) return FALSE;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
  if (!copy) return FALSE;
  if (length > 0) std::memcpy(copy.get(), body, static_cast<size_t>(length));
  copy[length] = 0;
  parser.SetImageFolder(kPictureFolder);
  if (!parser.ParseMultipart(copy.get(), static_cast<unsigned>(length))) return FALSE;
  // A body without a page document is as unusable as one that does not parse.
  return parser.GetResponse() != nullptr;
}

int CZorvTesra_DataManager::GetResultCode(const CZorvTesra_ProtocolParser& parser) {
  const CZorvTesra_XmlResponse* response = parser.GetResponse();
  if (!response) return 0;
  static const int kCodes[] = {2000, 2001, 4000, 4001, 4002, 4003};
  const XmlText& text = response->GetResultCode();
  for (int code : kCodes)
    if (text == FormatWStr(u"%d", code)) return code;
  return 0;
}

int CZorvTesra_DataManager::ResultCodeToMsg(int resultCode) {
  switch (resultCode) {
    case 4000: return ZT_MSG_RESULT_4000;
    case 4001: return ZT_MSG_RESULT_4001;
    case 4002: return ZT_MSG_RESULT_4002;
    case 4003: return ZT_MSG_RESULT_4003;
    default: return ZT_MSG_UNKNOWN;
  }
}

int CZorvTesra_DataManager::HttpError(int status) {
  DebugTrace(u"[CZorvTesra_DataManager] HttpError(errcode:%d) \r\n", status);
  static const int kStatuses[] = {300, 301, 302, 400, 401, 402, 403, 404, 405,
                                  406, 407, 408, 414, 500, 501, 502, 503};
  for (int i = 0; i < static_cast<int>(sizeof(kStatuses) / sizeof(kStatuses[0])); ++i)
    if (kStatuses[i] == status) return ZT_MSG_HTTP_FIRST + i;
  return ZT_MSG_UNKNOWN;
}

int CZorvTesra_DataManager::GetMsgTypeIndex(const char* messageType) {
  if (!messageType) return -1;
  for (int i = 0; i < PAGE_MESSAGE_TYPE_COUNT; ++i)
    if (std::strcmp(messageType, kMsgTypeNames[i]) == 0) return i;
  return -1;
}

// An update answer is no page: it needs none of a page's parts, not even the document's.
NoDataCode CZorvTesra_DataManager::CheckNoData(int index, const CZorvTesra_ProtocolParser& parser) {
  if (index == PAGE_UPDATE) return NODATA_NONE;
  const CZorvTesra_XmlResponse* response = parser.GetResponse();
  if (!response) return NODATA_NO_RESPONSE;
  const CZorvTesra_XmlData* data = response->GetData();
  if (!data) return NODATA_NO_DATA;
  const CZorvTesra_XmlMeta* meta = data->GetMeta();
  if (!meta) return NODATA_NO_META;
  if (index < 0 || index >= PAGE_MESSAGE_TYPE_COUNT) return NODATA_NONE;
  return kNoDataChecks[static_cast<size_t>(index)](*data, *meta);
}

BOOL CZorvTesra_DataManager::SetDataByMsgType(int index, CZorvTesra_ProtocolParser& parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetDataByMsgType() \r\n");
  g_pfnDeletePageData[m_nMsgTypeIndex]();
  m_nMsgTypeIndex = index;
  try {
    if (!g_pfnSetPageData[index](&parser)) return FALSE;
  } catch (const std::bad_alloc&) {
    g_pfnDeletePageData[index]();  // no half-filled record stays behind
    throw;
  }
  // Only now do the answer's files take the names the page uses, replacing those of the page on
  // display where the names are the same.
  parser.CommitAttachments();

  // The new page is stored: the files of the page it replaces go, except those the new page
  // brought again under the same name (a reload, or a picture two pages share).
  std::vector<std::u16string> fresh;
  for (int i = 0; i < parser.GetAttachmentCount(); ++i)
    if (const AttachmentInfo* info = parser.GetAttachmentAt(i)) fresh.push_back(info->path);
  std::vector<std::u16string> old;
  old.swap(m_tempFiles);
  for (const std::u16string& path : old)
    if (std::find(fresh.begin(), fresh.end(), path) == fresh.end()) m_tempFiles.push_back(path);
  DeleteTemporaryFile();
  m_tempFiles = std::move(fresh);
  return TRUE;
}

void CZorvTesra_DataManager::DeleteTemporaryFile() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteTemporaryFile() \r\n");
  for (const std::u16string& path : m_tempFiles) DeleteIfFound(path);
  m_tempFiles.clear();
}

void CZorvTesra_DataManager::PostShowMessage(int code, LPCWSTR text) {
  // The receiver frees the copy (ZtFreeMessageText) once it has handled the message.
  WCHAR* copy = text ? NewHeapText(text) : nullptr;
  if (!PostMessage(m_hOwner, WM_ZT_SHOWMESSAGE, static_cast<WPARAM>(code),
                   reinterpret_cast<LPARAM>(copy)))
    delete[] copy;
}

