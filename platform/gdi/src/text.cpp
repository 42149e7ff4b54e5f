// Fonts and text (FreeType). Placeholder until the text engine lands.
#include "gdi_internal.h"

namespace pal::gdi {
class SizedFace {};
std::shared_ptr<SizedFace> FaceForLogFont(const LOGFONT&) { return nullptr; }
std::shared_ptr<Font> SystemFont() {
  auto f = std::make_shared<Font>();
  f->stock = true;
  f->logfont.lfHeight = kPalSystemFontHeight;
  f->logfont.lfWeight = FW_NORMAL;
  return f;
}
}  // namespace pal::gdi

using namespace pal::gdi;

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<Font>();
  f->logfont = *lf;
  f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Insert(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirect(&lf);
}

BOOL GetTextExtentPoint32(HDC, LPCWSTR, int, LPSIZE size) {
  if (size) *size = SIZE{0, 0};
  return FALSE;
}
BOOL GetCharWidth32(HDC, UINT, UINT, LPINT) { return FALSE; }
BOOL GetTextMetrics(HDC, LPTEXTMETRIC) { return FALSE; }
int DrawText(HDC, LPCWSTR, int, LPRECT, UINT) { return 0; }
BOOL ExtTextOut(HDC, int, int, UINT, const RECT*, LPCWSTR, UINT, const INT*) { return FALSE; }
BOOL TextOut(HDC, int, int, LPCWSTR, int) { return FALSE; }
void PalSetFontFiles(const char*, const char*) {}
