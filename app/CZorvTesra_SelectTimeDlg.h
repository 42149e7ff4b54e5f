// The three-hour time slots of a day on a clock dial: an AM/PM toggle and four quadrants of three
// hours. A tap in the dial asks for the page of the matching slot. Dial and toggle are pictures in
// the screen's back buffer; the screen hit-tests them itself.
#pragma once

#include <vector>

#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_SelectTimeDlg : public CFramedScreen {
 public:
  // The quadrants, counted from the start of the half day; kNoQuadrant while none is pressed.
  enum Quadrant { kQuadrant0to3 = 100, kQuadrant3to6 = 101, kQuadrant6to9 = 102, kQuadrant9to12 = 103,
                  kNoQuadrant = 104 };
  static constexpr int kAm = 1, kPm = 0;

  CZorvTesra_SelectTimeDlg() : CFramedScreen({u"CZorvTesra_SelectTimeDlg", u"ZorvTesra_SelectTime"}) {}

  int Quadrant() const { return m_nQuadrant; }
  int HalfDay() const { return m_nHalfDay; }
  LPCWSTR SlotLabel() const { return m_szLabel; }

 protected:
  void CreateParts() override;
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnTimeSlot(WPARAM halfDay, LPARAM quadrant);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void DrawScreen();

  std::vector<PageListItem> m_slots;
  UINT m_nHeaderPicture = 0;
  WCHAR m_szSubTitle[128] = {};
  WCHAR m_szLabel[16] = {};
  CPoint m_penDown{0, 0};
  int m_nQuadrant = 0;
  int m_nHalfDay = 0;
  int m_nHalfDayAtPenDown = 0;
};

// The start hour `listSelected` names (its leading digits; none, or more than fit an hour, give 0).
int SlotStartHour(LPCWSTR listSelected);
// The quadrant a slot text's first two characters name ("00" or "12" 100 ... "09" or "21" 103), or 0.
int SlotQuadrant(LPCWSTR slotText);
