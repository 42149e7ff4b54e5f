#include "CZorvTesra_WeatherDlg.h"

#include <iterator>
#include <string>

#include "CCMRegKey.h"
#include "CodeTables.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "PageRecords.h"
#include "pal/format.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kWeatherTitle = 23018;
// White, as every title on the light sub-title band: light blue would not stand out from it.
constexpr COLORREF kPlaceColor = PageColors::kWhite;
constexpr UINT kPanelPicture = 23084;
constexpr RECT kPanel{14, 156, 466, 336};
// The weather picture (150 x 138, or 75 x 69) stands centred in the panel's room left of the
// values, clear of their bullets.
constexpr RECT kWeatherPictureRoom{20, 156, 174, 336};
constexpr UINT kBullet = 23006;
constexpr int kBulletX = 186;
constexpr int kBulletY[] = {208, 244, 280};
constexpr COLORREF kValueColor = PageColors::kGreen;
constexpr RECT kTemperatureRect{196, 198, 466, 222};
constexpr RECT kWindSpeedRect{196, 236, 466, 258};
constexpr RECT kHumidityRect{196, 272, 466, 294};

constexpr UINT kFirstComboId = 1000;
constexpr int kComboTop = 356, kComboStep = 76, kComboHeight = 60;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_WeatherDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CZorvTesra_WeatherDlg::OnComboSelect)
END_MESSAGE_MAP()

void CZorvTesra_WeatherDlg::CreateParts() {
  LoadData();
}

// At most four regions of four places each; longer names and place texts are cut.
void CZorvTesra_WeatherDlg::LoadData() {
  m_nWeatherIndex = GetWeatherIndex(WeatherInfoData.weatherId);
  WStrCpyN(m_szTemperature, WeatherInfoData.temperature);
  WStrCpyN(m_szWindSpeed, WeatherInfoData.windSpeed);
  WStrCpyN(m_szHumidity, WeatherInfoData.humidity);
  int r = 0;
  for (POSITION pos = WeatherInfoData.regions.GetHeadPosition(); pos != nullptr && r < kRegions;) {
    const auto* set = static_cast<const ComboSet*>(WeatherInfoData.regions.GetNext(pos));
    if (set == nullptr) continue;
    WeatherRegion& region = m_regions[r++];
    WStrCpyN(region.name, set->name);
    int c = 0;
    for (POSITION item = set->items.GetHeadPosition(); item != nullptr && c < kCities;) {
      const auto* city = static_cast<const LinkItem*>(set->items.GetNext(item));
      if (city == nullptr) continue;
      WStrCpyN(region.cities[c].text, city->text);
      WStrCpyN(region.cities[c].query, city->param);
      ++c;
    }
  }
  WStrCpyN(m_szPlaceTitle, WeatherInfoData.subTitle);
  DrawScreen();
  CreateCombos();
}

void CZorvTesra_WeatherDlg::DrawScreen() {
  HDC dc = m_frame.BeginPage(kWeatherTitle, CScreenFrame::kTallTitleBandBottom);
  if (dc == nullptr) return;
  m_frame.DrawSubTitleBand();
  // The place title is "region|place", drawn "region - place"; a title without "|" is drawn as
  // it stands.
  if (m_szPlaceTitle[0] != 0) {
    const std::vector<std::u16string_view> parts = WStrSplit(m_szPlaceTitle, u'|', 2);
    std::u16string title(parts[0]);
    if (parts.size() == 2) title.append(u" - ").append(parts[1]);
    HGDIOBJ old = SelectObject(dc, m_frame.Font());
    SetTextColor(dc, kPlaceColor);
    DrawLineWithin(dc, title.c_str(), CScreenFrame::kSubTitleBand, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
  }
  m_frame.DrawPicture(kPanelPicture, kPanel);
  if (m_nWeatherIndex < kWeatherCodes)
    DrawGifCentered(dc, kWeatherPictureRoom.left, kWeatherPictureRoom.top, kWeatherPictureRoom.right,
                    kWeatherPictureRoom.bottom, kWeatherPicture + m_nWeatherIndex);
  for (int y : kBulletY) DrawImageById(dc, kBulletX, y, 0, 0, kBullet);
  DrawValues(dc);
  Invalidate(FALSE);
}

void CZorvTesra_WeatherDlg::DrawValues(HDC dc) {
  HGDIOBJ old = SelectObject(dc, m_frame.Font());
  SetTextColor(dc, kValueColor);
  const struct {
    const WCHAR* format;
    const WCHAR* value;
    RECT rect;
  } lines[] = {
      {u"Temperature : %s\u02DAC", m_szTemperature, kTemperatureRect},
      {u"Wind Speed : %sm/s", m_szWindSpeed, kWindSpeedRect},
      {u"Humidity : %s%%", m_szHumidity, kHumidityRect},
  };
  // The three values read as one panel: one size for all of them.
  std::u16string texts[std::size(lines)];
  FittedText set[std::size(lines)];
  for (size_t i = 0; i < std::size(lines); ++i) {
    texts[i] = FormatWStr(lines[i].format, lines[i].value);
    set[i] = FittedText{texts[i].c_str(), lines[i].rect};
  }
  DrawFittedTextSet(dc, set, std::size(set), DT_LEFT | DT_VCENTER);
  SelectObject(dc, old);
}

// A region's combo box shows the region's name until a place is chosen. A region whose places
// are all unnamed gets its combo box without entries, which opens nothing.
void CZorvTesra_WeatherDlg::CreateCombos() {
  for (int r = 0; r < kRegions; ++r) {
    const WeatherRegion& region = m_regions[r];
    if (region.name[0] == 0) continue;
    CCMComboBox& combo = m_combos[r];
    if (combo.GetSafeHwnd() == nullptr) {
      const int top = kComboTop + kComboStep * r;
      if (!m_frame.CreateCombo(combo, RECT{14, top, 466, top + kComboHeight}, kFirstComboId + r)) continue;
    }
    combo.SetDefaultText(region.name);
    for (int c = 0; c < kCities; ++c) {
      if (region.cities[c].text[0] != 0) combo.AddItem(c, region.cities[c].text);
    }
    combo.SetCurSel(0);
    combo.ShowWindow(SW_SHOW);
  }
}

LRESULT CZorvTesra_WeatherDlg::OnComboSelect(WPARAM city, LPARAM control) {
  if (control < static_cast<LPARAM>(kFirstComboId) || control >= static_cast<LPARAM>(kFirstComboId + kRegions))
    return -1;
  if (city >= static_cast<WPARAM>(kCities)) return 0;
  const WeatherRegion& region = m_regions[control - kFirstComboId];
  const WeatherCity& chosen = region.cities[city];
  WStrCpyN(m_szPlaceTitle, region.name);
  WStrCpyN(m_szChosenCity, chosen.text);
  SetWeatherURL(chosen.query);
  m_frame.PostRequest(chosen.query);
  return 0;
}
