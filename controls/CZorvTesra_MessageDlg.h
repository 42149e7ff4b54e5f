// The program's only message box: a modal, drawn pop-up of 452 x 318 pixels with a title picture,
// a word-wrapped white text and, by type, no button (it closes itself after two seconds), one
// button or two. The caller constructs it, calls SetMessage, runs DoModal and reads the end code.
//
//   type  title     buttons                  ends with
//   0     Alert     none                     2 after 2000 ms
//   1     Confirm   OK                       1
//   2     Question  YES, CANCEL              6, 7
//   3     Warning   none                     2 after 2000 ms
//   4     Notice    none                     2 after 2000 ms
//
// Other end codes: the hang-up key (F4) ends type 1 with 1 and the others with 8; cancel (Escape)
// ends type 1 with 1, type 2 with 7 and types 0, 3, 4 with 8. Enter does nothing.
#pragma once

#include <string>

#include "CBackBuffer.h"
#include "CCMBaseDlg.h"

class CZorvTesra_MessageDlg : public CCMBaseDlg {
 public:
  enum EndCode { kEndOk = 1, kEndTimer = 2, kEndYes = 6, kEndNo = 7, kEndHangUp = 8 };

  explicit CZorvTesra_MessageDlg(CWnd* parent = nullptr);
  ~CZorvTesra_MessageDlg() override;

  // The text has no length limit; lines are separated by the character 10.
  void SetMessage(int type, LPCWSTR text);
  int GetType() const { return m_nType; }
  const std::u16string& GetText() const { return m_text; }

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnSettingChange(UINT flags, LPCTSTR section);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  enum Button { kOne, kFirst, kSecond, kButtonCount };

  void Place();
  void Render();
  void DrawBody(HDC dc);
  void DrawButton(HDC dc, Button button, int x, int y);
  void PressOnly(int button);  // -1 releases all
  void LoadPictures();
  void FreePictures();
  bool Hits(Button button, CPoint point) const { return PtInRect(&m_rcButton[button], point); }

  CBackBuffer m_back;
  int32_t m_bTimerRunning = 0;
  int m_nType = 0;
  RECT m_rcButton[kButtonCount] = {};
  std::u16string m_text;
  CFont m_font;
  int32_t m_nButtonState[kButtonCount] = {};  // 0 normal, 1 pressed
  HBITMAP m_hFrame = nullptr;
  HBITMAP m_hTitle[5] = {};
  HBITMAP m_hButton[kButtonCount][2] = {};  // normal, pressed
};
