/*
 * Shows a fixed-size message box of one of five types, drawn from library pictures into a back
 * buffer, and ends it with a result code. SetMessage sets the type and text before the dialog
 * runs; OnInitDialog loads the pictures, places the window and calls Render, which draws the
 * frame, title and wrapped text, plus one OK button for type 1 or two buttons for type 2, and for
 * the other known types starts a timer that closes the dialog. The pen handlers keep at most one
 * button pressed through PressOnly, which redraws, and end the dialog on a release over a button;
 * F4, cancel and the timer end it with codes of their own.
 */
#include "CZorvTesra_MessageDlg.h"

#include <vector>

#include "ControlKit.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "Rotation.h"
#include "pal/shellops.h"

namespace {

// Window size used by Place.
constexpr int kWidth = 452;
constexpr int kHeight = 318;
// Timer id; the close comes kCloseAfterMs after Render starts it.
constexpr UINT_PTR kCloseTimer = 2000;
constexpr UINT kCloseAfterMs = 2000;

// Drawn stretched over the whole buffer.
constexpr UINT kFramePicture = 23172;
// The title picture of type t is kFirstTitlePicture + t.
constexpr UINT kFirstTitlePicture = 23173;  // one per type
// Normal and pressed pictures of the one-button look's OK and the two-button look's YES and CANCEL.
constexpr UINT kButtonPictures[3][2] = {{23118, 23119}, {23131, 23132}, {23178, 23179}};

// Per type: the x of the title picture at the top, and the rectangle the text is wrapped into.
struct Look {
  int titleX;
  RECT text;
};
// Indexed by the type, 0 to 4.
const Look kLooks[5] = {
    {184, {40, 102, 412, 260}},  // Alert
    {158, {40, 76, 412, 200}},   // Confirm
    {148, {40, 76, 412, 200}},   // Question
    {154, {40, 102, 412, 260}},  // Warning
    {172, {40, 102, 412, 260}},  // Notice
};

// Half the height of the band each line is centred in.
constexpr int kLineHalfBand = 14;

// An unknown type draws only the frame: no title, text, buttons or timer.
bool Known(int type) { return type >= 0 && type <= 4; }

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_MessageDlg, CCMBaseDlg)
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_ACTIVATE()
  ON_WM_MOUSEMOVE()
  ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CZorvTesra_MessageDlg::CZorvTesra_MessageDlg(CWnd* parent) : CCMBaseDlg(IDD_MESSAGE, parent) {}

CZorvTesra_MessageDlg::~CZorvTesra_MessageDlg() { FreePictures(); }

void CZorvTesra_MessageDlg::SetMessage(int type, LPCWSTR text) {
  m_nType = type;
  // A null text is kept as empty.
  m_text = text ? text : u"";
}

void CZorvTesra_MessageDlg::DoDataExchange(CDataExchange* dx) { CCMBaseDlg::DoDataExchange(dx); }

BOOL CZorvTesra_MessageDlg::OnInitDialog() {
  CCMBaseDlg::OnInitDialog();
  m_back.Free();
  m_bTimerRunning = 0;
  for (int32_t& state : m_nButtonState) state = 0;
  CreateTahomaFont(m_font, 28, FW_NORMAL);
  // Pictures must be loaded before Render draws them.
  LoadPictures();
  Place();
  Render();
  if (HWND menuBar = Shell_FindMenuBar(m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  ModifyStyle(0, WS_MAXIMIZEBOX);
  Shell_WindowState(m_hWnd, 2);
  return TRUE;
}

void CZorvTesra_MessageDlg::LoadPictures() {
  FreePictures();
  m_hFrame = LibraryBitmap(kFramePicture);
  // All five titles are loaded whatever the type.
  for (int i = 0; i < 5; ++i) m_hTitle[i] = LibraryBitmap(kFirstTitlePicture + i);
  for (int b = 0; b < kButtonCount; ++b)
    for (int look = 0; look < 2; ++look) m_hButton[b][look] = LibraryBitmap(kButtonPictures[b][look]);
}

void CZorvTesra_MessageDlg::FreePictures() {
  // Nulling each handle lets the destructor call this again after OnDestroy without deleting
  // anything twice.
  auto free = [](HBITMAP& bitmap) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    bitmap = nullptr;
  };
  free(m_hFrame);
  for (HBITMAP& title : m_hTitle) free(title);
  for (auto& pair : m_hButton)
    for (HBITMAP& look : pair) free(look);
}

// Centred on a wide screen, else at the program's place for it.
void CZorvTesra_MessageDlg::Place() {
  // A screen wider than 480 places the 452 x 318 box at (174, 82), any other at (14, 180).
  const bool wide = GetSystemMetrics(SM_CXSCREEN) > 480;
  SetWindowPos(&wndTop, wide ? 174 : 14, wide ? 82 : 180, kWidth, kHeight, SWP_SHOWWINDOW);
}

// ---- drawing -------------------------------------------------------------------------------------

void CZorvTesra_MessageDlg::Render() {
  // Nothing is drawn if the buffer cannot be had.
  if (!m_back.CreateForClient(m_hWnd)) return;
  HDC dc = m_back.GetDC();
  DrawBitmap(dc, 0, 0, m_back.Width(), m_back.Height(), m_hFrame);
  SetBkMode(dc, TRANSPARENT);
  if (Known(m_nType)) DrawBitmap(dc, kLooks[m_nType].titleX, 0, 0, 0, m_hTitle[m_nType]);
  DrawBody(dc);
  if (m_nType == 1) {
    DrawButton(dc, kOne, 146, 212);
  } else if (m_nType == 2) {
    DrawButton(dc, kFirst, 58, 202);
    DrawButton(dc, kSecond, 234, 202);
  } else if (Known(m_nType)) {
    // Types 0, 3 and 4 have no button, so besides F4 and cancel this timer is their way out.
    SetTimer(kCloseTimer, kCloseAfterMs);
    m_bTimerRunning = 1;
  }
  Invalidate(FALSE);
}

void CZorvTesra_MessageDlg::DrawBody(HDC dc) {
  if (!Known(m_nType)) return;
  HGDIOBJ oldFont = SelectObject(dc, m_font.GetSafeHandle());
  SetTextColor(dc, RGB(255, 255, 255));
  const RECT& area = kLooks[m_nType].text;
  std::vector<PalTextLine> lines;
  if (PalWrapTextInDC(dc, m_text.c_str(), -1, area.right - area.left, kMaxLineChars, &lines)) {
    // Lines are spread evenly: the Confirm area is 124 high, so 3 lines give 124 / 4 = 31 and
    // middles at 107, 138 and 169, each in a band 14 above and below.
    const int lineHeight = (area.bottom - area.top) / static_cast<int>(lines.size() + 1);
    for (size_t k = 1; k <= lines.size(); ++k) {
      const int middle = area.top + static_cast<int>(k) * lineHeight;
      RECT band{area.left, middle - kLineHalfBand, area.right, middle + kLineHalfBand};
      const PalTextLine& line = lines[k - 1];
      // Only the line's slice of m_text, by start and length, is drawn.
      DrawText(dc, m_text.c_str() + line.start, static_cast<int>(line.length), &band, DT_CENTER | DT_SINGLELINE);
    }
  }
  SelectObject(dc, oldFont);
}

// The hit area comes from the normal picture, so a missing pressed picture cannot make the button
// untappable.
void CZorvTesra_MessageDlg::DrawButton(HDC dc, Button button, int x, int y) {
  // A missing pressed picture falls back to the normal one.
  HBITMAP look = m_hButton[button][m_nButtonState[button] ? 1 : 0];
  DrawBitmap(dc, x, y, 0, 0, look != nullptr ? look : m_hButton[button][0]);
  int width = 0, height = 0;
  BitmapSize(m_hButton[button][0], &width, &height);
  // The hit rectangle is recorded each time the button is drawn.
  SetRect(&m_rcButton[button], x, y, x + width, y + height);
}

void CZorvTesra_MessageDlg::OnPaint() {
  CPaintDC dc(this);
  m_back.PaintTo(dc);
}

// ---- pen -------------------------------------------------------------------------------------------

void CZorvTesra_MessageDlg::PressOnly(int button) {
  // Any value that names no button, such as -1, clears every pressed state.
  for (int b = 0; b < kButtonCount; ++b) m_nButtonState[b] = b == button ? 1 : 0;
  Render();
}

void CZorvTesra_MessageDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (m_nType == 1 && Hits(kOne, point)) {
    PressOnly(kOne);
  } else if (m_nType == 2 && (Hits(kFirst, point) || Hits(kSecond, point))) {
    PressOnly(Hits(kFirst, point) ? kFirst : kSecond);
  }
  Default();
}

void CZorvTesra_MessageDlg::OnMouseMove(UINT flags, CPoint point) {
  // Moving off every button drops the pressed look; moving back onto one does not press it again.
  if (m_nType == 1 && !Hits(kOne, point)) {
    PressOnly(-1);
  } else if (m_nType == 2 && !Hits(kFirst, point) && !Hits(kSecond, point)) {
    PressOnly(-1);
  }
  Default();
}

void CZorvTesra_MessageDlg::OnLButtonUp(UINT flags, CPoint point) {
  if (m_nType == 1) {
    if (Hits(kOne, point)) {
      PressOnly(-1);
      // A release over OK ends the dialog even if the press began elsewhere.
      EndDialog(kEndOk);
    } else if (m_nButtonState[kOne]) {
      PressOnly(-1);
    }
  } else if (m_nType == 2) {
    const bool anyPressed = m_nButtonState[kFirst] || m_nButtonState[kSecond];
    if (Hits(kFirst, point) || Hits(kSecond, point)) {
      // The first button answers yes, the second no.
      const int code = Hits(kFirst, point) ? kEndYes : kEndNo;
      if (anyPressed) PressOnly(-1);
      EndDialog(code);
    } else if (anyPressed) {
      PressOnly(-1);
    }
  }
  Default();
}

// ---- keys, timer, activation -----------------------------------------------------------------------

BOOL CZorvTesra_MessageDlg::PreTranslateMessage(MSG* msg) {
  // F4 on release: OK for type 1, hang-up for every other known type; an unknown type stays open.
  if (msg->message == WM_KEYUP && msg->wParam == VK_F4) {
    if (m_nType == 1) {
      EndDialog(kEndOk);
    } else if (Known(m_nType)) {
      EndDialog(kEndHangUp);
    }
    // Returning FALSE here skips CCMBaseDlg's PreTranslateMessage for this key.
    return FALSE;
  }
  // Enter key-downs also never reach the base dialog's handling.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return FALSE;
  return CCMBaseDlg::PreTranslateMessage(msg);
}

void CZorvTesra_MessageDlg::OnCancel() {
  // Cancel maps to OK for type 1, no for type 2 and hang-up for the others; an unknown type stays
  // open, and the base OnCancel is not called.
  if (m_nType == 1) {
    EndDialog(kEndOk);
  } else if (m_nType == 2) {
    EndDialog(kEndNo);
  } else if (Known(m_nType)) {
    EndDialog(kEndHangUp);
  }
}

void CZorvTesra_MessageDlg::OnTimer(UINT_PTR id) {
  if (id == kCloseTimer) {
    // Killed first so the timer ends the dialog only once.
    KillTimer(kCloseTimer);
    m_bTimerRunning = 0;
    EndDialog(kEndTimer);
  }
  Default();
}

void CZorvTesra_MessageDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  KeepPortraitOnActivate(m_hWnd, state, other != nullptr);
  CCMBaseDlg::OnActivate(state, other, minimized);
}

void CZorvTesra_MessageDlg::OnSettingChange(UINT flags, LPCTSTR section) {
  // Re-places the box, since the screen width may have changed.
  Place();
  CCMBaseDlg::OnSettingChange(flags, section);
}

// ---- teardown --------------------------------------------------------------------------------------

void CZorvTesra_MessageDlg::OnDestroy() {
  CCMBaseDlg::OnDestroy();
  m_back.Free();
  m_font.DeleteObject();
  FreePictures();
  // The timer is killed only if Render started it and it has not yet fired.
  if (m_bTimerRunning) KillTimer(kCloseTimer);
  m_bTimerRunning = 0;
}
