/*
 * Runs the ticker: the speed table, the control's setup and its draw loop. StartThread arms the
 * ticker and Resume starts m_steps, whose ticks call Step. Step calls RenderStep, which draws one
 * frame into the back buffer through DrawFrame, invalidates the window and gives the next position
 * to store; OnPaint only copies the buffer. m_bWorker marks an armed ticker, m_bRunning a ticking
 * one and m_bFreshWorker one not yet stepped.
 */
#include "CWEFlowText.h"

#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "pal/wstr.h"

namespace {

constexpr DWORD kSwissFamily = 0x20;
constexpr int kDefaultHeight = 12;
constexpr int kDefaultWeight = 400;
const WCHAR kDefaultFace[] = u"돋움";
constexpr UINT kSpeedPeriodMs[10] = {60, 51, 43, 36, 30, 25, 21, 18, 12, 7};

HFONT MakeFont(const WCHAR* face, size_t faceChars, int height, int weight) {
  WCHAR name[LF_FACESIZE] = {};
  // Copies at most faceChars characters and at most LF_FACESIZE - 1, so the name stays terminated:
  // a 31-character face with no zero fills name[0] to name[30] and name[31] stays 0.
  for (size_t i = 0; i < faceChars && i + 1 < LF_FACESIZE && face[i] != 0; ++i) name[i] = face[i];
  return CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, kSwissFamily, name);
}

}  // namespace

UINT FlowStepPeriod(int speed) {
  // For example speed 5 gives kSpeedPeriodMs[4], 30 ms; -3 counts as 1 (60 ms) and 15 as 10 (7
  // ms).
  if (speed == 0) return kFlowDefaultPeriodMs;
  if (speed < 1) speed = 1;
  if (speed > 10) speed = 10;
  return kSpeedPeriodMs[speed - 1];
}

BEGIN_MESSAGE_MAP(CWEFlowText, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CWEFlowText::~CWEFlowText() {
  StopWorker();
  FreeObjects();
}

BOOL CWEFlowText::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  // Id, parent window and placement are kept before creation because the pen handlers and ToParent
  // use them; the rect is in the parent's coordinates.
  m_nId = id;
  m_hNotify = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  m_placement = rect;
  // Transparent: where its background picture is transparent or ends before the window does,
  // the band the text runs over shows.
  return CWnd::CreateEx(WS_EX_TRANSPARENT, ControlWindowClass(), u"WE_FLOW_TEXT", style, rect, parent, id);
}

int CWEFlowText::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Releases what an earlier creation left; both fonts start as the same default, and the start
  // position goes back to 0, so SetStyle has to come after Create.
  FreeObjects();
  m_nPeriodMs = kFlowDefaultPeriodMs;
  m_nPosition = kFlowAtStart;
  for (HFONT& font : m_hFont) font = MakeFont(kDefaultFace, LF_FACESIZE, kDefaultHeight, kDefaultWeight);
  m_crColor[0] = RGB(255, 255, 255);
  m_crColor[1] = 0x7BFF;
  m_hBrush = CreateSolidBrush(RGB(0, 0, 0));
  m_nStartPos = 0;
  return 0;
}

// ---- setters -------------------------------------------------------------------------------------

void CWEFlowText::SetStyle(const FlowTextStyle& style) {
  const WCHAR* faces[2] = {style.szFace1, style.szFace2};
  const int32_t heights[2] = {style.nHeight1, style.nHeight2};
  const int32_t weights[2] = {style.nWeight1, style.nWeight2};
  const COLORREF colors[2] = {style.crColor1, style.crColor2};
  for (int i = 0; i < 2; ++i) {
    if (heights[i] <= 1 || weights[i] < 100 || faces[i][0] == 0) continue;
    // The face is read only within the style's 31-character array; the new font is made before the
    // old one is deleted, so a failure keeps the old font and colour.
    HFONT font = MakeFont(faces[i], sizeof style.szFace1 / sizeof(WCHAR), heights[i], weights[i]);
    if (font == nullptr) continue;
    if (m_hFont[i] != nullptr) DeleteObject(m_hFont[i]);
    m_hFont[i] = font;
    m_crColor[i] = colors[i];
  }
  if (style.nStartPos > 0) m_nStartPos = style.nStartPos;
}

void CWEFlowText::SetText(LPCWSTR text) {
  m_szText[0] = 0;
  m_nTextLength = 0;
  if (text == nullptr) return;
  size_t n = 0;
  while (n < kFlowTextChars && text[n] != 0) {
    m_szText[n] = text[n];
    ++n;
  }
  // The buffer holds kFlowTextChars + 1 characters, so the terminator of a text cut at 2048 still
  // fits.
  m_szText[n] = 0;
  m_nTextLength = static_cast<uint32_t>(n);
}

void CWEFlowText::SetSpeed(int speed) {
  m_nPeriodMs = FlowStepPeriod(speed);
  // Start replaces the running step, so the new period applies at once; while paused the period
  // waits for the next Resume.
  if (m_bRunning) m_steps.Start(m_nPeriodMs, [this] { Step(); });
}

void CWEFlowText::SetBackgroundId(UINT id) {
  if (m_hBackground != nullptr) DeleteObject(m_hBackground);
  m_hBackground = LibraryBitmap(id);
  // RenderStep's next position is dropped here, so the text is redrawn over the new picture
  // without moving.
  if (m_hWnd != nullptr) RenderStep();
}

void CWEFlowText::SetBackgroundColor(COLORREF color) {
  if (m_hBrush != nullptr) DeleteObject(m_hBrush);
  // Not redrawn here: the colour shows from the next frame, and only while there is no background
  // picture.
  m_hBrush = CreateSolidBrush(color);
}

// ---- running -------------------------------------------------------------------------------------

void CWEFlowText::StartThread() {
  // No thread is made: the ticker is only armed, paused and marked fresh. Without a window it
  // stays unarmed, so Resume does nothing.
  StopWorker();
  if (m_hWnd == nullptr) return;
  m_bWorker = TRUE;
  m_bRunning = FALSE;
  m_bFreshWorker = TRUE;
}

void CWEFlowText::Resume() {
  if (!m_bWorker || m_bRunning) return;
  m_bRunning = TRUE;
  // A new ticker shows its first step at once; a paused one goes on after a period.
  if (m_bFreshWorker) {
    m_bFreshWorker = FALSE;
    Step();
  }
  // Step can find the window gone and stop the worker, clearing m_bRunning; the check keeps the
  // timer from starting then, and a failed start leaves the ticker paused.
  if (m_bRunning && !m_steps.Start(m_nPeriodMs, [this] { Step(); })) m_bRunning = FALSE;
}

void CWEFlowText::Pause(BOOL reset) {
  if (!m_bWorker) return;
  if (m_bRunning) {
    m_steps.Stop();
    m_bRunning = FALSE;
  }
  if (reset) {
    // The rendered next position is not stored, so m_nPosition stays kFlowAtStart and the next
    // step draws at the start position again before moving on.
    m_nPosition = kFlowAtStart;
    if (m_hWnd != nullptr) RenderStep();
  }
}

void CWEFlowText::StopWorker() {
  m_steps.Stop();
  m_bWorker = FALSE;
  m_bRunning = FALSE;
  m_bFreshWorker = FALSE;
}

void CWEFlowText::Step() {
  if (m_hWnd == nullptr) {
    StopWorker();
    return;
  }
  m_nPosition = RenderStep();
}

// ---- drawing -------------------------------------------------------------------------------------

int CWEFlowText::RenderStep() {
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // The buffer is made at the client size on the first step; if that fails the position comes back
  // unchanged and the text does not move.
  if (!m_back.IsReady() && !m_back.Create(m_hWnd, width, height)) return m_nPosition;
  const int x = FlowDrawX(m_nPosition, m_nStartPos);
  const int textWidth = DrawFrame(x);
  Invalidate(FALSE);
  // With start 0, text 100 wide and client 200: frames at 0, -1 and on to -100; after -100 the
  // right end has passed the left edge, so the next frame is at 200.
  return NextFlowPosition(x, textWidth, width);
}

int CWEFlowText::DrawFrame(int x) {
  m_nDrawnX = x;
  RECT client{0, 0, m_back.Width(), m_back.Height()};
  const int height = client.bottom;
  HDC dc = m_back.GetDC();
  if (m_hBackground != nullptr) {
    // Centred across the window: a band picture wider than the window (the screen's own band
    // under a ticker inset in it) then lies where the band beneath does, and one narrower
    // leaves the band beneath showing at both ends.
    int width = 0, height = 0;
    BitmapSize(m_hBackground, &width, &height);
    m_back.FillWithBackground(m_hWnd);
    // For example a 480-wide picture in a 240-wide window is drawn at x -120.
    DrawBitmap(dc, (client.right - width) / 2, 0, 0, 0, m_hBackground);
  } else if (m_hBrush != nullptr) {
    FillRect(dc, &client, m_hBrush);
  }
  SetBkMode(dc, TRANSPARENT);
  const int which = m_bHighlight ? 1 : 0;
  HGDIOBJ oldFont = m_hFont[which] != nullptr ? SelectObject(dc, m_hFont[which]) : nullptr;
  SetTextColor(dc, m_crColor[which]);
  SIZE extent{};
  GetTextExtentPoint32(dc, m_szText, static_cast<int>(m_nTextLength), &extent);
  if (m_nTextLength > 0) {
    RECT at{x, 0, x + extent.cx, height};
    DrawText(dc, m_szText, static_cast<int>(m_nTextLength), &at, DT_SINGLELINE | DT_VCENTER);
  }
  // The previous font is put back so that the fonts held here are not left selected into the
  // buffer's DC when SetStyle or FreeObjects deletes them.
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  return extent.cx;
}

void CWEFlowText::OnPaint() {
  CPaintDC dc(this);
  // The first frame may have been drawn before the band beneath it was: drawn again now, once
  // the windows beneath have painted.
  if (!m_bPainted && m_back.IsReady()) DrawFrame(m_nDrawnX);
  m_bPainted = TRUE;
  RECT client{};
  GetClientRect(&client);
  m_back.PaintTo(dc, 0, 0, client.right, client.bottom);
}

// ---- pen and keys --------------------------------------------------------------------------------

LPARAM CWEFlowText::ToParent(CPoint point) const {
  // For example placement left 10, top 300 and point (5, 7) give (15, 307).
  return MAKELPARAM(point.x + m_placement.left, point.y + m_placement.top);
}

void CWEFlowText::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_bForwardPen || m_hNotify == nullptr) return;
  // The parent may destroy this ticker while it handles the pen: nothing of it is touched after.
  ::SendMessage(m_hNotify, WM_LBUTTONDOWN, flags, ToParent(point));
}

void CWEFlowText::OnLButtonUp(UINT flags, CPoint point) {
  if (m_hNotify == nullptr) return;
  // Parent, point and flag are copied first, since handling the send may destroy this ticker; the
  // click is posted even when pen forwarding is off, with 2 for the highlight font, else 1.
  const HWND parent = m_hNotify;
  const LPARAM at = ToParent(point);
  const BOOL forward = m_bForwardPen;
  ::PostMessage(parent, WM_ZT_FLOWTEXTCLICK, m_bHighlight ? 2 : 1, m_nId);
  if (forward) ::SendMessage(parent, WM_LBUTTONUP, flags, at);
}

void CWEFlowText::OnKeyDown(UINT key, UINT, UINT) {
  if (m_hNotify != nullptr) ::SendMessage(m_hNotify, WM_KEYDOWN, key, 0);
}

void CWEFlowText::OnKeyUp(UINT key, UINT, UINT) {
  if (m_hNotify != nullptr) ::SendMessage(m_hNotify, WM_KEYUP, key, 0);
}

// ---- teardown ------------------------------------------------------------------------------------

void CWEFlowText::OnDestroy() {
  // Steps stop before the buffer and GDI objects are freed, so no step draws with them afterwards.
  StopWorker();
  FreeObjects();
  CWnd::OnDestroy();
}

void CWEFlowText::FreeObjects() {
  // Each handle is deleted and set to null, so the destructor's call after OnDestroy deletes
  // nothing again.
  if (m_hBrush != nullptr) DeleteObject(m_hBrush);
  for (HFONT& font : m_hFont) {
    if (font != nullptr) DeleteObject(font);
    font = nullptr;
  }
  if (m_hBackground != nullptr) DeleteObject(m_hBackground);
  m_hBrush = nullptr;
  m_hBackground = nullptr;
  m_back.Free();
}
