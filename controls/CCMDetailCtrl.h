// A page's detail as one scrolling column of word-wrapped text blocks and pictures: a news
// article, a help text, a person's or a country's page. Items are laid out as they are added; the
// part of the column in view (and a little beyond) is drawn as it is shown, so a column of any
// height takes a buffer of about the view's size. The column scrolls by dragging and flicking.
// Taps do nothing and nothing is reported to the parent.
//
// Add every item before Create: the column's height is taken then. Texts are cut to 20479
// characters and paths to 255.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CCMScrollingView.h"

struct DetailItem {
  static constexpr int kTextChars = 20480;
  static constexpr int kPathChars = 256;
  enum Kind : uint32_t { kText = 0, kPicture = 1 };
  uint32_t kind = kText;
  uint32_t index = 0;        // items before it
  std::u16string text;       // a text block's text
  UINT picture = 0;          // library picture, used when the path is empty
  WCHAR path[kPathChars] = {};
  RECT rect{};               // content coordinates; a picture's right holds its width
};

class CCMDetailCtrl : public CCMScrollingWnd {
  DECLARE_DYNAMIC(CCMDetailCtrl)

 public:
  CCMDetailCtrl() : CCMScrollingWnd({.penPathFailTrace = u"[Tesra][CCMDetailCtrl]Mouse Move Fail !!\n"}) {}
  ~CCMDetailCtrl() override = default;

  void ResetLayout();
  // The width texts are laid out in (the screens pass 413).
  void SetContentWidth(int width);
  // A picture from the file at path, or, when the path is empty, the library picture. It lies
  // 10 pixels below the item before it; one that cannot be loaded takes only that gap.
  DetailItem* AddImageItem(uint32_t kind, int x, UINT picture, LPCWSTR path);
  // A text block word-wrapped between x and the content width less x.
  DetailItem* AddTextItem(uint32_t kind, int x, LPCWSTR text);
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

  int ContentHeight() const { return m_nContentHeight; }
  const DetailItem* Item(size_t i) const { return i < m_items.size() ? m_items[i].get() : nullptr; }

 private:
  void CreateView() override;
  void DestroyView() override;

  DetailItem* Append(std::unique_ptr<DetailItem> item, int height);
  void Render();
  void DrawPiece(HDC dc, int top, int bottom, int dy) override;

  std::vector<std::unique_ptr<DetailItem>> m_items;
  int m_nContentWidth = 0;
  int m_nContentHeight = 0;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  COLORREF m_textColor = RGB(255, 255, 255);
};
