#include "CZorvTesra_MainWnd.h"

#include "CZorvNetworkAni.h"
#include "CZorvTesra_DataManager.h"
#include "CZorvTesra_HistoryDlg.h"
#include "CZorvTesra_MessageDlg.h"
#include "ControlMessages.h"
#include "MemoryStatus.h"
#include "ProcessState.h"
#include "ScreenTable.h"
#include "ServerFileName.h"
#include "StringTable.h"
#include "ZorvMessages.h"
#include "pal/files.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

const WCHAR kOpeningQuery[] = u"aid=A_IN_001";

// The navigation bar under the screens (its top row overlaps their last one) and the busy
// animation in the middle of the window.
constexpr RECT kNavBarRect = {0, 652, 481, 749};
constexpr RECT kBusyRect = {192, 326, 192 + 97, 326 + 97};

enum NavButton { kHome = 1, kBack = 2, kReload = 3, kParent = 4, kHistory = 5 };

// Message dialog types.
constexpr int kConfirm = 1;
constexpr int kNotice = 4;

std::u16string& DeliveryAddress() {
  static std::u16string address;
  return address;
}

// A failure text handed over with WM_ZT_SHOWMESSAGE, freed when the handler is done with it.
class OwnedMessageText {
 public:
  explicit OwnedMessageText(LPARAM text) : m_text(text) {}
  ~OwnedMessageText() { ZtFreeMessageText(m_text); }
  OwnedMessageText(const OwnedMessageText&) = delete;
  OwnedMessageText& operator=(const OwnedMessageText&) = delete;
  LPCWSTR get() const { return reinterpret_cast<LPCWSTR>(m_text); }

 private:
  LPARAM m_text;
};

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_MainWnd, CWnd)

BEGIN_MESSAGE_MAP(CZorvTesra_MainWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZT_NAVIGATE, &CZorvTesra_MainWnd::OnNavigate)
  ON_MESSAGE(WM_ZT_REQUEST, &CZorvTesra_MainWnd::OnSendRequest)
  ON_MESSAGE(WM_ZT_DATAREADY, &CZorvTesra_MainWnd::OnResponseFromServer)
  ON_MESSAGE(WM_ZT_SHOWMESSAGE, &CZorvTesra_MainWnd::OnShowMessageBox)
  ON_MESSAGE(WM_ZT_NETBEGIN, &CZorvTesra_MainWnd::OnCreateNetworkAni)
  ON_MESSAGE(WM_ZT_NETEND, &CZorvTesra_MainWnd::OnDestroyNetworkAni)
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CZorvTesra_MainWnd::CZorvTesra_MainWnd() = default;

CZorvTesra_MainWnd::~CZorvTesra_MainWnd() { DebugTrace(u"[CZorvTesra_MainWnd] ~CZorvTesra_MainWnd() \r\n"); }

void CZorvTesra_MainWnd::UseDeliveryAddress(LPCWSTR address) { DeliveryAddress() = address ? address : u""; }

BOOL CZorvTesra_MainWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  // No background brush: the screens and the bar cover the whole window.
  return CWnd::Create(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), u"ZorvTesra_MainWnd", style, rect, parent, id);
}

int CZorvTesra_MainWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pMainMenuDlg.reset();
  m_pScreen.reset();
  // The folder the attachments of a page are saved in; it usually exists already.
  CreateDirectory(kPictureFolder, nullptr);
  const std::u16string& address = DeliveryAddress();
  m_pDataManager = std::make_unique<CZorvTesra_DataManager>(m_hWnd, address.empty() ? nullptr : address.c_str());
  m_pNetworkAni.reset();
  // The opening page is asked for from the loop, once creation has finished.
  PostRequest(kOpeningQuery);
  return 0;
}

BOOL CZorvTesra_MainWnd::PreTranslateMessage(MSG*) { return FALSE; }

// ---- requests and answered pages -----------------------------------------------------------------

void CZorvTesra_MainWnd::PostRequest(LPCWSTR query) {
  PostMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query), 0);
}

LRESULT CZorvTesra_MainWnd::OnSendRequest(WPARAM query, LPARAM) {
  if (query == 0) return 0;
  // The data manager copies the query at once; the poster's text is not kept.
  if (m_pDataManager) m_pDataManager->RequestToServer(reinterpret_cast<LPCWSTR>(query));
  return 1;
}

LRESULT CZorvTesra_MainWnd::OnResponseFromServer(WPARAM aidParam, LPARAM) {
  PrintMemoryStatus(u"[CZorvTesra_MainWnd] Response");
  const LPCWSTR aid = aidParam ? reinterpret_cast<LPCWSTR>(aidParam) : u"";
  WStrCpyN(g_szCurrentAid, aid);
  DebugTrace(u"[CZorvTesra_MainWnd] OnResponseFromServer(aid:%s)  __________  START\r\n", g_szCurrentAid);
  const ScreenRow* row = FindScreenRow(g_szCurrentAid);
  if (row == nullptr || row->make == nullptr) TellPageKept(m_hWnd);
  if (row != nullptr) {
    if (row->make != nullptr) {
      DestroyAllDlg();
      if (!row->kept) {
        m_pScreen.reset(row->make(this));
      } else if (!m_pMainMenuDlg) {
        m_pMainMenuDlg.reset(row->make(this));
      } else {
        m_pMainMenuDlg->ShowWindow(SW_SHOW);
      }
    } else if (row->notice != nullptr) {
      ShowMessage(kConfirm, row->notice);
      // The program may have been ended while the message was up.
      if (!::IsWindow(m_hWnd)) return 1;
    }
  }
  ShowNavBar();
  DebugTrace(u"[CZorvTesra_MainWnd] OnResponseFromServer(aid:%s)  __________  END\r\n", g_szCurrentAid);
  return 1;
}

// The page has no screen of its own, so the one on display stays: every window under this one
// hears it (a list drops the chosen look of the row whose tap asked for the page).
void CZorvTesra_MainWnd::TellPageKept(HWND parent) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessage(child, WM_ZT_PAGEKEPT, 0, 0);
    TellPageKept(child);
  }
}

void CZorvTesra_MainWnd::DestroyAllDlg() {
  DebugTrace(u"[CZorvTesra_MainWnd] DestroyAllDlg() \r\n");
  if (m_pMainMenuDlg) m_pMainMenuDlg->ShowWindow(SW_HIDE);
  if (m_pScreen) {
    m_pScreen->DestroyWindow();
    m_pScreen.reset();
  }
}

void CZorvTesra_MainWnd::ShowNavBar() {
  UpdateNavButtons();
  if (m_NavBar.GetSafeHwnd() == nullptr) {
    m_NavBar.Create(kNavBarRect, this, 0, WS_CHILD | WS_VISIBLE);
  } else {
    m_NavBar.Render(0);
  }
}

void CZorvTesra_MainWnd::UpdateNavButtons() {
  for (int32_t& enabled : m_NavBar.m_bEnabled) enabled = 1;
  if (WStrCmp(g_szCurrentAid, u"A_IN_001") == 0 || WStrCmp(g_szCurrentAid, u"A_MY_001") == 0) {
    m_NavBar.m_bEnabled[kHome - 1] = 0;
    m_NavBar.m_bEnabled[kParent - 1] = 0;
  }
  if (!m_pDataManager || m_pDataManager->GetHistoryCount() < 1) {
    m_NavBar.m_bEnabled[kBack - 1] = 0;
    m_NavBar.m_bEnabled[kHistory - 1] = 0;
  }
}

// ---- navigation ----------------------------------------------------------------------------------

// Every request goes to this window through the queue, the road a screen's request takes.
LRESULT CZorvTesra_MainWnd::OnNavigate(WPARAM button, LPARAM) {
  if (!m_pDataManager) return 1;
  switch (button) {
    case kHome:
      if (m_pDataManager->GetTopParentAid() == 1) PostRequest(kOpeningQuery);
      break;
    case kBack: {
      const int i = m_pDataManager->GetHistoryPos() - 1;
      if (i < 0) break;
      const HistoryEntry* entry = m_pDataManager->GetHistoryItem(i);
      if (entry == nullptr) break;
      m_pDataManager->SetHistoryPos(i);
      // The page that answers is not added to the history again.
      m_pDataManager->SetNoHistory();
      PostRequest(entry->query);
      break;
    }
    case kReload:
      PostRequest(m_pDataManager->GetCurrentQuery());
      break;
    case kParent:
      PostRequest(m_pDataManager->GetParentQuery());
      break;
    case kHistory:
      ShowHistoryList();
      break;
    default:
      break;
  }
  return 1;
}

void CZorvTesra_MainWnd::ShowHistoryList() {
  if (!m_pDataManager || m_pDataManager->GetHistoryCount() < 1) return;
  CZorvTesra_HistoryDlg dialog(nullptr);
  for (int i = 0; i < m_pDataManager->GetHistoryCount(); ++i) {
    if (const HistoryEntry* entry = m_pDataManager->GetHistoryItem(i)) dialog.AddEntry(i, entry->title, entry->query);
  }
  // The request names the data manager's own entry, which lives until the next page is stored:
  // the dialog's row copies are gone before the request is read.
  dialog.SetChoiceHandler([this](UINT index) {
    const HistoryEntry* entry = m_pDataManager ? m_pDataManager->GetHistoryItem(static_cast<int>(index)) : nullptr;
    if (entry == nullptr) return false;
    PostMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(entry->query), 0);
    return true;
  });
  dialog.DoModal();
}

// ---- messages ------------------------------------------------------------------------------------

bool CZorvTesra_MainWnd::MessageForCode(int code, LPCWSTR serverText, std::u16string* text, int* type) {
  *type = kConfirm;
  UINT id = 0;
  if (code >= ZT_MSG_HTTP_FIRST && code <= ZT_MSG_HTTP_LAST) {
    id = IDS_CONNECTION_FAILURE;
  } else {
    switch (code) {
      case ZT_MSG_UNKNOWN: id = IDS_UNKNOWN_ERROR; break;
      case ZT_MSG_CONNECT: id = IDS_CONNECTION_FAILURE; break;
      case ZT_MSG_NO_RESPONSE: id = IDS_NO_RESPONSE; break;
      case ZT_MSG_NETWORK: id = IDS_NETWORK_FAILURE; break;
      case ZT_MSG_WRITE: id = IDS_CANNOT_WRITE; break;
      case ZT_MSG_READ: id = IDS_CANNOT_READ; break;
      case ZT_MSG_MEMORY: id = IDS_MEMORY_ERROR; break;
      case ZT_MSG_NO_SPACE: id = IDS_NO_SPACE; break;
      case ZT_MSG_NOT_IN_SERVICE: id = IDS_NOT_IN_SERVICE; break;
      case ZT_MSG_AUTHORIZATION: id = IDS_AUTHORIZATION; break;
      case ZT_MSG_DATA_ERROR: id = IDS_DATA_ERROR; break;
      case ZT_MSG_NO_DATA: id = IDS_NO_DATA; break;
      case ZT_MSG_BAD_TYPE: id = IDS_DATA_ERROR; break;
      case ZT_MSG_RESULT_4000:
      case ZT_MSG_RESULT_4001:
      case ZT_MSG_RESULT_4002:
      case ZT_MSG_RESULT_4003:
      case ZT_MSG_NODATA_TIME:
        // The server's own words, shown as they are: never a format, whatever their length.
        *text = serverText ? serverText : u"";
        if (code == ZT_MSG_NODATA_TIME) *type = kNotice;
        return true;
      default:
        return false;
    }
  }
  *text = ProgramString(id);
  return true;
}

LRESULT CZorvTesra_MainWnd::OnShowMessageBox(WPARAM code, LPARAM textParam) {
  // The text is this window's from here on, whether it is shown or not.
  OwnedMessageText serverText(textParam);
  DebugTrace(u"[CZorvTesra_MainWnd] _________ OnShowMessageBox() \r\n");
  std::u16string text;
  int type = kConfirm;
  if (code > static_cast<WPARAM>(ZT_MSG_NODATA_TIME) ||
      !MessageForCode(static_cast<int>(code), serverText.get(), &text, &type))
    return 1;
  ShowMessage(type, text.c_str());
  return 1;
}

void CZorvTesra_MainWnd::ShowMessage(int type, LPCWSTR text) {
  CZorvTesra_MessageDlg dialog(nullptr);
  dialog.SetMessage(type, text);
  dialog.DoModal();
}

void CZorvTesra_MainWnd::DropQueuedMessages() {
  MSG msg;
  while (PeekMessage(&msg, m_hWnd, WM_ZT_SHOWMESSAGE, WM_ZT_SHOWMESSAGE, PM_REMOVE)) ZtFreeMessageText(msg.lParam);
}

// ---- busy state ----------------------------------------------------------------------------------

LRESULT CZorvTesra_MainWnd::OnCreateNetworkAni(WPARAM, LPARAM) {
  DebugTrace(u"[CZorvTesra_MainWnd] OnCreateNetworkAni() \r\n");
  g_bBusy = 1;
  if (!m_pNetworkAni) {
    m_pNetworkAni = std::make_unique<CZorvNetworkAni>();
    m_pNetworkAni->Create(kBusyRect, this, 0, WS_CHILD | WS_VISIBLE);
    m_pNetworkAni->UpdateWindow();
  }
  return 1;
}

LRESULT CZorvTesra_MainWnd::OnDestroyNetworkAni(WPARAM, LPARAM) {
  DebugTrace(u"[CZorvTesra_MainWnd] OnDestroyNetworkAni() \r\n");
  if (m_pNetworkAni) {
    m_pNetworkAni->DestroyWindow();
    m_pNetworkAni.reset();
  }
  g_bBusy = 0;
  return 1;
}

// ---- teardown ------------------------------------------------------------------------------------

void CZorvTesra_MainWnd::OnDestroy() {
  DebugTrace(u"[CZorvTesra_MainWnd] OnDestroy() \r\n");
  CWnd::OnDestroy();
  if (m_pNetworkAni) {
    m_pNetworkAni->DestroyWindow();
    m_pNetworkAni.reset();
    g_bBusy = 0;
    ReleaseCapture();
  }
  if (m_pMainMenuDlg) {
    m_pMainMenuDlg->DestroyWindow();
    m_pMainMenuDlg.reset();
  }
  DestroyAllDlg();
  m_pDataManager.reset();
  DropQueuedMessages();
  DebugTrace(u"[CZorvTesra_MainWnd] OnDestroy()_Complete \r\n");
}
