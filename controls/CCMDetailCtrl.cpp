#include "CCMDetailCtrl.h"

#include <new>

#include "ControlKit.h"
#include "DrawHelpers.h"
#include "ScrollPane.h"
#include "pal/shellops.h"
#include "pal/wstr.h"

namespace {

constexpr int kItemGap = 10;

// The picture of an item as a bitmap the caller deletes: from its file, or from the library.
HBITMAP ItemBitmap(const DetailItem& item) {
  return item.path[0] != 0 ? Shell_LoadImageFile(item.path) : LibraryBitmap(item.picture);
}

}  // namespace

IMPLEMENT_DYNAMIC(CCMDetailCtrl, CWnd)

// ---- items ---------------------------------------------------------------------------------------

void CCMDetailCtrl::ResetLayout() {
  m_band.Free();
  m_nContentHeight = 0;
}

void CCMDetailCtrl::SetContentWidth(int width) { m_nContentWidth = width; }

// Content that reached the extent limit takes no more: the item is kept, with an empty rectangle.
DetailItem* CCMDetailCtrl::Append(std::unique_ptr<DetailItem> item, int height) {
  item->index = static_cast<uint32_t>(m_items.size());
  if (height >= 0) {
    const int top = ClampScrollExtent(static_cast<long long>(m_nContentHeight) + kItemGap);
    item->rect.top = top;
    item->rect.bottom = ClampScrollExtent(static_cast<long long>(top) + height);
    m_nContentHeight = item->rect.bottom;
  } else {
    item->rect = RECT{};
  }
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

DetailItem* CCMDetailCtrl::AddTextItem(uint32_t kind, int x, LPCWSTR text) {
  std::unique_ptr<DetailItem> item(new (std::nothrow) DetailItem());
  if (!item) return nullptr;
  item->kind = kind;
  if (text != nullptr) item->text.assign(text, WStrLen(text) < DetailItem::kTextChars - 1 ? WStrLen(text)
                                                                                           : DetailItem::kTextChars - 1);
  if (m_nContentHeight >= kScrollExtentLimit) return Append(std::move(item), -1);
  RECT measured{x, 0, m_nContentWidth - x, 0};
  // Measured in a memory DC: it has the font the view draws with, and unlike a screen DC it
  // leaves the screen as it is.
  HDC measure = CreateCompatibleDC(nullptr);
  const int height = measure != nullptr && !item->text.empty()
                         ? DrawText(measure, item->text.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK)
                         : 0;
  if (measure != nullptr) DeleteDC(measure);
  item->rect.left = measured.left;
  item->rect.right = measured.right;
  return Append(std::move(item), height > 0 ? measured.bottom - measured.top : 0);
}

DetailItem* CCMDetailCtrl::AddImageItem(uint32_t kind, int x, UINT picture, LPCWSTR path) {
  std::unique_ptr<DetailItem> item(new (std::nothrow) DetailItem());
  if (!item) return nullptr;
  item->kind = kind;
  item->picture = picture;
  if (path != nullptr) WStrCpyN(item->path, DetailItem::kPathChars, path);
  if (m_nContentHeight >= kScrollExtentLimit) return Append(std::move(item), -1);
  int width = 0, height = 0;
  if (HBITMAP bitmap = ItemBitmap(*item)) {
    BitmapSize(bitmap, &width, &height);
    DeleteObject(bitmap);
  }
  item->rect.left = x;
  item->rect.right = width;
  return Append(std::move(item), height);
}

// ---- creation ------------------------------------------------------------------------------------

BOOL CCMDetailCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  m_nClientWidth = rect.right - rect.left;
  m_nClientHeight = rect.bottom - rect.top;
  return CWnd::Create(ControlWindowClass(), u"CMDetailCtrl", style, rect, parent, id);
}

void CCMDetailCtrl::CreateView() {
  Render();
  // A column that could not be drawn does not scroll either.
  ReadyScrolling(m_nClientWidth, m_band.IsReady() ? m_nContentHeight : 0, m_nClientHeight);
}

// ---- drawing -------------------------------------------------------------------------------------

// Readies the ring of the column's picture; what comes into view is drawn by the paint.
void CCMDetailCtrl::Render() {
  if (m_nContentHeight < m_nClientHeight) m_nContentHeight = m_nClientHeight;
  if (!m_band.IsReady() &&
      !m_band.Create(m_hWnd, m_nClientWidth, m_nClientHeight, m_nContentHeight, BandStep(0, m_nClientHeight)))
    return;
  m_band.Forget();
  Invalidate(FALSE);
}

// The items that reach into the content rows [top, bottom), dy below their place.
void CCMDetailCtrl::DrawPiece(HDC dc, int top, int bottom, int dy) {
  SetTextColor(dc, m_textColor);
  for (const auto& item : m_items) {
    if (item->rect.bottom == 0) continue;  // beyond the extent, or nothing to show
    if (item->rect.bottom <= top || item->rect.top >= bottom) continue;
    RECT at = item->rect;
    at.top += dy;
    at.bottom += dy;
    if (item->kind == DetailItem::kText) {
      DrawText(dc, item->text.c_str(), -1, &at, DT_WORDBREAK);
      continue;
    }
    const int x = item->rect.left;
    const int width = item->rect.right;
    const int height = item->rect.bottom - item->rect.top;
    if (item->path[0] != 0 && width > m_nClientWidth) {
      // Wider than the view: squeezed to the view less the margins, at its own height.
      StretchFileBitmap(dc, item->path, x, at.top, m_nClientWidth - 2 * x, height);
    } else if (HBITMAP bitmap = ItemBitmap(*item)) {
      DrawBitmap(dc, x + (m_nClientWidth - width) / 2, at.top, width, height, bitmap);
      DeleteObject(bitmap);
    }
  }
}

// ---- teardown ------------------------------------------------------------------------------------

void CCMDetailCtrl::DestroyView() { m_items.clear(); }
