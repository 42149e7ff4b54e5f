// The drop-down chooser at the top of the screens (a sport, a country, a day, a discipline, filled
// from a page's combo set). Closed, it shows the chosen entry's text, or a fixed default text,
// over its background picture, with an opener button at its right edge. Tapped, it opens its
// drop-down list below it (above it when there is no room below) with rows of 60 pixels, at most
// five visible. A tap on a row chooses it: the combo box then posts WM_ZT_COMBOSELECT (entry
// identifier, control identifier) to the window given at creation, also when the entry was
// already chosen. Any other way of leaving the list closes it without a choice.
//
// After the list closes, the pen is kept from reopening it at once: a pen-down on the combo box
// within 10 ms of the close, and the next click of the opener button, only end the close. This
// is what lets a tap on the opener button close an open list.
//
// The pictures handed to the setters become the combo box's; the row pictures are lent to each
// drop-down list it opens. A combo box without entries opens nothing.
#pragma once

#include <vector>

#include "CBackBuffer.h"
#include "CKWButton.h"
#include "pal/afxwin.h"

class CCMComboDropList;

class CCMComboBox : public CWnd {
  DECLARE_DYNAMIC(CCMComboBox)

 public:
  static constexpr UINT kOpenerId = 5007;
  static constexpr int kTextChars = 256;         // an entry's text, terminator included
  static constexpr int kDefaultTextChars = 100;  // the default text, terminator included

  CCMComboBox();
  ~CCMComboBox() override;

  BOOL Create(const RECT& rect, CWnd* notify, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
  void SetBackground(HBITMAP background);
  void SetListImages(HBITMAP normal, HBITMAP selected);
  // Places the opener button at the right edge, at the normal picture's size.
  void SetButtonImages(HBITMAP normal, HBITMAP pressed);

  // Longer texts are cut to 255 characters. Shown from the next paint on, which this does not ask for.
  void AddItem(int32_t id, LPCWSTR text);
  void RemoveAllItems();
  void SetCurSel(int32_t id);
  int32_t GetCurSel() const { return m_nSelected; }
  int GetCount() const { return m_nCount; }
  // Copies the text of the entry with this identifier (cut to fit); FALSE, and nothing copied,
  // when there is none.
  BOOL GetItemText(int32_t id, WCHAR* buffer, size_t cch) const;
  // Shown instead of the chosen entry from the next paint on (cut to 99 characters).
  void SetDefaultText(LPCWSTR text);
  void EnableCombo(BOOL enable);

  // The open drop-down list, or null.
  CCMComboDropList* GetDropList() const { return m_pDropList; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM how);
  afx_msg LRESULT OnDropListSelect(WPARAM chosen, LPARAM id);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  struct ComboItem {
    int32_t id;
    WCHAR text[kTextChars];
  };

  void Render();    // asks for a paint, which draws the face again
  void DrawFace();  // the band and the shown text into m_back
  void ToggleDropList();
  void CloseDropList();  // destroys and deletes the open list, telling no one
  const ComboItem* FindItem(int32_t id) const;
  void FreeBitmaps();

  CKWButton m_opener;
  CBackBuffer m_back;
  HBITMAP m_hBackground = nullptr;
  HBITMAP m_hListNormal = nullptr;
  HBITMAP m_hListSelected = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  CCMComboDropList* m_pDropList = nullptr;
  int m_nCount = 0;
  int32_t m_nSelected = -1;
  std::vector<ComboItem> m_items;
  CFont m_font;
  HWND m_hNotify = nullptr;
  UINT m_nId = 0;
  int32_t m_bEnabled = 1;
  WCHAR m_szDefaultText[kDefaultTextChars] = {};
  int32_t m_bCloseTimer = 0;
  int32_t m_bClosing = 0;
  int32_t m_bSwallowClick = 0;
  BOOL m_bFaceStale = TRUE;  // the face in m_back no longer shows the text and state
};
