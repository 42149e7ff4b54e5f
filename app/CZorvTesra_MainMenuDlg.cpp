/*
 * Draws the menu background and makes the tile buttons from kTileTable, button i from row i. A
 * click is matched back to its table row by id. The medals and weather tiles first ask for a
 * remembered address in m_szQuery and fall back to the table's query. The other tiles always post
 * their table query.
 */
#include "CZorvTesra_MainMenuDlg.h"

#include "CCMRegKey.h"
#include "ControlMessages.h"

namespace {

constexpr UINT kMenuBackground = 23220;  // 480 x 748

// The two tiles whose address may be remembered.
constexpr UINT kMedals = 1001;
constexpr UINT kWeather = 1006;

struct Tile {
  RECT rect;
  UINT id;
  UINT normal, pressed;
  const WCHAR* query;  // for medals and weather: when nothing is remembered
};
const Tile kTileTable[CZorvTesra_MainMenuDlg::kTiles] = {
    {{12, 121, 145, 279}, kMedals, 23144, 23145, u"aid=A_ME_001"},
    {{173, 121, 306, 279}, 1002, 23168, 23169, u"aid=A_TO_001&cateid=03"},
    {{330, 121, 463, 279}, 1003, 23163, 23164, u"aid=A_SC_001"},
    {{12, 295, 145, 453}, 1004, 23147, 23148, u"aid=A_NE_010&cateid=05"},
    {{161, 295, 318, 453}, 1005, 23140, 23141, u"aid=A_AB_001&cateid=06"},
    {{330, 295, 463, 453}, kWeather, 23170, 23171, u"aid=A_WE_001&cateid=07"},
    {{12, 468, 145, 626}, 1009, 23142, 23143, u"aid=A_HE_002&cateid=10"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_MainMenuDlg, CFramedScreen)
  ON_WM_ACTIVATE()
  ON_MESSAGE(WM_ZT_BUTTONCLICK, &CZorvTesra_MainMenuDlg::OnButtonClick)
END_MESSAGE_MAP()

void CZorvTesra_MainMenuDlg::CreateParts() {
  DrawScreen();
  CreateTiles();
}

// No title band and no text: the background alone, the tiles carry the labels.
void CZorvTesra_MainMenuDlg::DrawScreen() {
  if (m_frame.BeginDraw() != nullptr) m_frame.DrawBackground(kMenuBackground);
}

void CZorvTesra_MainMenuDlg::CreateTiles() {
  // Every button gets the table row of the same index, so table order is button order.
  for (int i = 0; i < kTiles; ++i) {
    const Tile& tile = kTileTable[i];
    m_tiles[i].Create(tile.rect, this, tile.id);
    m_tiles[i].SetImageIds(nullptr, tile.normal, tile.pressed);
  }
}

LRESULT CZorvTesra_MainMenuDlg::OnButtonClick(WPARAM id, LPARAM) {
  // The table's ids are all different, so at most one row matches; an unknown id posts nothing.
  for (const Tile& tile : kTileTable) {
    if (tile.id != id) continue;
    if (id == kMedals || id == kWeather) {
      // Clearing first leaves no tail of an earlier, longer address behind a shorter one.
      for (WCHAR& c : m_szQuery) c = 0;
      const BOOL remembered = id == kMedals ? GetMedalURL(m_szQuery, sizeof m_szQuery)
                                            : GetWeatherURL(m_szQuery, sizeof m_szQuery);
      // A FALSE result falls back to the table's query.
      m_frame.PostRequest(remembered ? m_szQuery : tile.query);
    } else {
      m_frame.PostRequest(tile.query);
    }
  }
  // The result is 0 whether or not a tile matched.
  return 0;
}

void CZorvTesra_MainMenuDlg::OnActivate(UINT state, CWnd* other, BOOL) {
  // The portrait check comes before the default handling.
  m_frame.KeepPortrait(state, other);
  Default();
}
