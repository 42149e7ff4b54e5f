/*
 * Keeps copies of the previous, page and next entries, places up to three page squares on the bar
 * picture, and turns pen positions and button ids into queries. PenDown records the point and the
 * highlight, Draw reads that highlight, and PenUpQuery reuses the recorded point, so a pen-up must
 * follow its pen-down. A returned query points into the copied entries and stays valid only until
 * the next Load replaces them.
 */
#include "PagingBar.h"

#include "DrawHelpers.h"
#include "ScreenFrame.h"

namespace {

constexpr UINT kBarPicture = 23106;  // 452 x 80
constexpr RECT kBar{14, 562, 466, 642};
constexpr int kButtonTop = 568, kButtonSize = 70;
constexpr UINT kPageOther = 24105, kPageShown = 24104;
constexpr COLORREF kLabelOther = PageColors::kWhite, kLabelShown = RGB(0x45, 0x45, 0x45);

struct NavButton {
  RECT rect;
  UINT id, normal, pressed;
};
constexpr NavButton kPreviousButton{{20, 568, 90, 638}, CPagingBar::kPreviousId, 24106, 24107};
constexpr NavButton kNextButton{{390, 568, 460, 638}, CPagingBar::kNextId, 24108, 24109};

void CreateNavButton(CKWButton& button, CWnd& screen, const NavButton& shape) {
  if (button.Create(shape.rect, &screen, shape.id)) button.SetImageIds(nullptr, shape.normal, shape.pressed);
}

// The last entry of a set, or none.
const LinkItem* Last(const std::vector<LinkItem>& records) { return records.empty() ? nullptr : &records.back(); }

// An empty query reads as null, which PostRequest ignores, so the page on display asks for
// nothing.
LPCWSTR QueryOf(const LinkItem* record) { return record != nullptr && record->param[0] != 0 ? record->param : nullptr; }

}  // namespace

void CPagingBar::Load(const ItemSet& previous, const ItemSet& pages, const ItemSet& next) {
  m_previous = CopyItems<LinkItem>(previous.items);
  m_pages = CopyItems<LinkItem>(pages.items);
  m_next = CopyItems<LinkItem>(next.items);
}

void CPagingBar::CreateButtons(CWnd& screen) {
  CreateNavButton(m_previousButton, screen, kPreviousButton);
  CreateNavButton(m_nextButton, screen, kNextButton);
}

// Two or three buttons are spread over the middle of the bar; one, or more than three, stand on
// the middle square.
int CPagingBar::ButtonLeft(int button) const {
  const int count = PageCount();
  // Squares are 70 wide and 84 apart: three pages sit at 122, 206 and 290, two pages at 140 and
  // 224, and every other count stacks all squares at 206.
  if (count == 3) return 122 + 84 * (button - 1);
  if (count == 2) return 140 + 84 * (button - 1);
  return 206;
}

void CPagingBar::Draw(HDC dc, HFONT font) const {
  if (dc == nullptr) return;
  if (HBITMAP bar = LibraryBitmap(kBarPicture)) {
    StretchBitmap(dc, kBar.left, kBar.top, kBar.right, kBar.bottom, bar);
    DeleteObject(bar);
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 1; i <= PageCount(); ++i) {
    const LinkItem& page = m_pages[static_cast<size_t>(i - 1)];
    // The page on display is highlighted until another button is pressed; a pressed button is
    // highlighted in its place.
    const bool shown = page.param[0] != 0 ? i == m_nPressedPage : (m_nPressedPage == 0 || i == m_nPressedPage);
    const int left = ButtonLeft(i);
    RECT square{left, kButtonTop, left + kButtonSize, kButtonTop + kButtonSize};
    // Each picture is loaded for its square and deleted right after stretching, so no bitmap
    // outlives the call.
    if (HBITMAP picture = LibraryBitmap(shown ? kPageShown : kPageOther)) {
      StretchBitmap(dc, square.left, square.top, square.right, square.bottom, picture);
      DeleteObject(picture);
    }
    SetTextColor(dc, shown ? kLabelShown : kLabelOther);
    DrawText(dc, page.text, -1, &square, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
}

// Only the inside of a square counts: its edges belong to no button.
int CPagingBar::ButtonAt(POINT point) const {
  // With no pages, or four and more, nothing is hit, so PenDown leaves the highlight alone and
  // PenUpQuery gives null.
  if (!HasZones()) return 0;
  for (int i = 1; i <= PageCount(); ++i) {
    const int left = ButtonLeft(i);
    if (point.x > left && point.x < left + kButtonSize && point.y > kButtonTop && point.y < kButtonTop + kButtonSize)
      return i;
  }
  return 0;
}

RECT CPagingBar::PageButtonRect(int button) const {
  if (!HasZones() || button < 1 || button > PageCount()) return RECT{};
  const int left = ButtonLeft(button);
  return RECT{left, kButtonTop, left + kButtonSize, kButtonTop + kButtonSize};
}

void CPagingBar::PenDown(POINT point) {
  m_penDown = point;
  // A miss keeps the earlier highlight rather than clearing it.
  if (const int button = ButtonAt(point)) m_nPressedPage = button;
}

LPCWSTR CPagingBar::PenUpQuery() const {
  const int button = ButtonAt(m_penDown);
  return button != 0 ? PageQuery(static_cast<WPARAM>(button - 1)) : nullptr;
}

LPCWSTR CPagingBar::PageQuery(WPARAM button) const {
  switch (button) {
    case 0:
    case 1:
    // Page buttons are 0-based here, one less than ButtonAt's numbers, and a fourth page cannot be
    // reached through this switch.
    case 2: return QueryOf(RecordAt(m_pages, static_cast<long long>(button)));
    // Previous and next use the last entry of their sets, whatever entries come before it.
    case kPreviousId: return QueryOf(Last(m_previous));
    case kNextId: return QueryOf(Last(m_next));
    default: return nullptr;
  }
}
