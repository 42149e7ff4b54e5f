// The list of visited pages behind the fifth navigation button: a framed panel over the current
// screen listing the pages, numbered from 1, with a close button. Choosing a row hands the entry's
// place in the history to the owner's choice handler, which asks for that page; the close button
// only ends the dialog.
//
// The rows are the dialog's own copies, gone when the dialog is.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "CBackBuffer.h"
#include "CCMBaseDlg.h"
#include "CKWButton.h"

class CCMListCtrl;

struct HistoryRow {
  UINT index;         // the entry's position in the history
  WCHAR title[128];
  WCHAR query[255];
};

class CZorvTesra_HistoryDlg : public CCMBaseDlg {
 public:
  // End codes of the modal run.
  enum EndCode { kEndChosen = 1, kEndClosed = 8 };
  static constexpr UINT kCloseButton = 90001;

  explicit CZorvTesra_HistoryDlg(CWnd* parent = nullptr);
  ~CZorvTesra_HistoryDlg() override;

  // Called with a chosen row's place in the history; true when the page was asked for, which ends
  // the dialog. Without one, a choice does nothing.
  using ChoiceHandler = std::function<bool(UINT index)>;
  void SetChoiceHandler(ChoiceHandler onChosen) { m_onChosen = std::move(onChosen); }
  // Appends a row with copies of the texts (cut to their fields).
  void AddEntry(UINT index, LPCWSTR title, LPCWSTR query);
  // The row at position (from 0), or null past the end.
  const HistoryRow* GetEntry(int position) const;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawPanel();
  void CreateList();

  CBackBuffer m_back;
  CKWButton m_closeButton;
  std::vector<HistoryRow> m_rows;
  std::unique_ptr<CCMListCtrl> m_pList;
  ChoiceHandler m_onChosen;
};
