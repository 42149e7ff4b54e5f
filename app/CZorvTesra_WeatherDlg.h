// The weather of one place (a picture of the sky, temperature, wind speed and humidity) and one
// combo box per region listing its places. Choosing a place remembers its query, so the weather
// tile of the main menu asks for it next time, and asks for its page.
#pragma once

#include "CCMComboBox.h"
#include "ScreenFrame.h"

class CZorvTesra_WeatherDlg : public CFramedScreen {
 public:
  static constexpr int kRegions = 4;
  static constexpr int kCities = 4;

  CZorvTesra_WeatherDlg() : CFramedScreen({u"CZorvTesra_WeatherDlg", u"ZorvTesra_WeatherDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnComboSelect(WPARAM city, LPARAM control);
  DECLARE_MESSAGE_MAP()

 private:
  struct WeatherCity {
    WCHAR text[34];   // empty: no such place
    WCHAR query[256];
  };
  struct WeatherRegion {
    WCHAR name[34];   // empty: no such region
    WeatherCity cities[kCities];
  };

  void LoadData();
  void DrawScreen();
  void DrawValues(HDC dc);
  void CreateCombos();

  CCMComboBox m_combos[kRegions];
  WeatherRegion m_regions[kRegions] = {};
  int m_nWeatherIndex = 0;
  WCHAR m_szTemperature[8] = {};
  WCHAR m_szWindSpeed[8] = {};
  WCHAR m_szHumidity[8] = {};
  WCHAR m_szPlaceTitle[128] = {};
  WCHAR m_szChosenCity[128] = {};
};
