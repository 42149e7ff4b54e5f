/*
 * Builds the participants entry page and turns its button clicks into requests. CreateParts copies
 * the link records, makes six image buttons from kButtonTable and paints three sections into the
 * frame's page, each a band, a panel and a centred label. Each button is created with its table
 * index as its id, and a click uses that id to pick the link record at the same position and post
 * its query through the frame. Activation goes to the frame to keep portrait before default
 * handling.
 */
#include "CZorvTesra_ParticipantsDlg.h"

#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "PageRecords.h"
#include "StringTable.h"

namespace {

constexpr UINT kParticipantsTitle = 23023;
constexpr UINT kPanelPicture = 23085;  // 452 x 80
constexpr COLORREF kLabelColor = PageColors::kWhite;

struct Section {
  RECT band, panel, label;
  UINT text;
};
// Each section stacks a 60-pixel band over an 80-pixel panel, for example band 96–156 and panel
// 156–236, both 452 wide to match the panel picture; the label rect lies inside the band.
const Section kSections[] = {
    {{14, 96, 466, 156}, {14, 156, 466, 236}, {20, 114, 461, 143}, IDS_ATHLETES},
    {{14, 246, 466, 306}, {14, 306, 466, 386}, {20, 264, 461, 293}, IDS_COACH},
    {{14, 396, 466, 456}, {14, 456, 466, 536}, {20, 414, 461, 443}, IDS_JUDGES},
};

// Button i asks for link i: by country on the left, by sport on the right of each section.
struct Button {
  RECT rect;
  UINT normal, pressed;
};
// Each row of buttons sits 18 pixels below its panel's top (174, 324, 474) and stays inside the
// panel.
const Button kButtonTable[CZorvTesra_ParticipantsDlg::kButtons] = {
    {{34, 174, 230, 218}, 23125, 23128}, {{250, 174, 446, 218}, 23127, 23126},
    {{34, 324, 230, 368}, 23125, 23128}, {{250, 324, 446, 368}, 23127, 23126},
    {{34, 474, 230, 518}, 23125, 23128}, {{250, 474, 446, 518}, 23127, 23126},
};

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_ParticipantsDlg, CFramedScreen)

BEGIN_MESSAGE_MAP(CZorvTesra_ParticipantsDlg, CFramedScreen)
  ON_WM_ACTIVATE()
  ON_MESSAGE(WM_ZT_BUTTONCLICK, &CZorvTesra_ParticipantsDlg::OnButtonClick)
END_MESSAGE_MAP()

void CZorvTesra_ParticipantsDlg::CreateParts() {
  m_links = CopyItems<LinkItem>(LinkListData.links.items);
  CreateButtons();
  DrawScreen();
}

void CZorvTesra_ParticipantsDlg::CreateButtons() {
  for (int i = 0; i < kButtons; ++i) {
    // Image ids are set only on a button whose Create succeeded; a failed one is left without
    // pictures.
    if (m_buttons[i].Create(kButtonTable[i].rect, this, static_cast<UINT>(i)))
      m_buttons[i].SetImageIds(nullptr, kButtonTable[i].normal, kButtonTable[i].pressed);
  }
}

void CZorvTesra_ParticipantsDlg::DrawScreen() {
  // With no drawing context nothing is drawn, including the labels.
  HDC dc = m_frame.BeginPage(kParticipantsTitle, CScreenFrame::kTallTitleBandBottom);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, m_frame.Font());
  SetTextColor(dc, kLabelColor);
  for (const Section& section : kSections) {
    m_frame.DrawPicture(CScreenFrame::kSubTitleBandPicture, section.band);
    m_frame.DrawPicture(kPanelPicture, section.panel);
    // Labels longer than 99 characters are cut to 99 before drawing.
    const std::u16string label = ProgramString(section.text).substr(0, 99);
    DrawLineWithin(dc, label.c_str(), section.label, DT_CENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

void CZorvTesra_ParticipantsDlg::OnActivate(UINT state, CWnd* other, BOOL) {
  m_frame.KeepPortrait(state, other);
  Default();
}

// With fewer links than buttons, the buttons beyond them ask for the last link.
LRESULT CZorvTesra_ParticipantsDlg::OnButtonClick(WPARAM id, LPARAM) {
  // Ids of 6 or more match no button and are ignored; the handler returns 1 either way.
  if (id >= static_cast<WPARAM>(kButtons)) return 1;
  if (const LinkItem* link = RecordAt(m_links, static_cast<long long>(id))) m_frame.PostRequest(link->param);
  return 1;
}
