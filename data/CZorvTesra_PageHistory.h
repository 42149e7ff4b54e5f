// The pages the user has seen, kept by the data manager: the page on display, the one before it,
// the query one level up, and up to twenty earlier pages, so that the main window can go back,
// reload, go up and list the visited pages. It lives in memory only.
#pragma once

#include "pal/afxcore.h"
#include "pal/types.h"

// A visited page. Both texts are cut to their fields.
struct HistoryEntry {
  WCHAR title[128];  // the page's history title
  WCHAR query[255];  // the query that requested it
};

class CZorvTesra_PageHistory {
 public:
  static constexpr int kMaxEntries = 20;

  CZorvTesra_PageHistory();
  ~CZorvTesra_PageHistory();
  CZorvTesra_PageHistory(const CZorvTesra_PageHistory&) = delete;
  CZorvTesra_PageHistory& operator=(const CZorvTesra_PageHistory&) = delete;

  // A page was stored that was requested with `query` (page identifier `aid`). Unless it is a
  // reload of the page on display or an "UPDATE" answer, the page becomes the current one (when
  // the answer carried its page head, `hasMeta`) and its predecessor is added to the history,
  // unless SetNoHistory asked otherwise for this one page.
  void OnPageStored(LPCWSTR query, LPCWSTR aid, BOOL isUpdate, BOOL hasMeta, LPCWSTR historyTitle,
                    LPCWSTR uparam);

  // The current page moves to the previous one; the new current page is {title, query}; the parent
  // query is the top page for the pages directly below it, else `uparam`.
  void SaveHistoryData(LPCWSTR query, LPCWSTR aid, LPCWSTR historyTitle, LPCWSTR uparam);
  // Drops the entries gone back over, makes room (at most twenty), appends a copy of `entry`;
  // returns the new count, which is also the new position.
  int AddHistoryData(const HistoryEntry& entry);
  // Frees every entry whose index is >= position.
  void TruncateHistory(int position);

  LPCWSTR GetCurrentQuery() const { return m_current.query; }
  LPCWSTR GetParentQuery() const { return m_parent.query; }
  const HistoryEntry& GetCurrentPage() const { return m_current; }
  const HistoryEntry& GetPreviousPage() const { return m_previous; }
  // The entry at index, or null outside 0..count-1. Valid until an entry is added or removed.
  const HistoryEntry* GetHistoryItem(int index) const;
  int GetHistoryCount() const { return static_cast<int>(m_history.GetCount()); }
  void SetNoHistory() { m_bAddHistory = FALSE; }
  BOOL GetAddHistory() const { return m_bAddHistory; }
  BOOL IsFirstPage() const { return m_bFirstPage; }
  int GetHistoryPos() const { return m_nHistoryPos; }
  // Positions outside 0..count are clamped.
  void SetHistoryPos(int position);
  // Frees every entry and forgets the pages (back to the state of a new history).
  void Clear();

  // The query of the top page, which the pages directly below it have as their parent.
  static LPCWSTR TopPageQuery() { return u"aid=A_IN_001"; }

 private:
  HistoryEntry m_previous;
  HistoryEntry m_current;
  HistoryEntry m_parent;  // only its query is used
  CPtrList m_history;     // HistoryEntry*, oldest first, owned
  BOOL m_bAddHistory = TRUE;
  BOOL m_bFirstPage = TRUE;
  int m_nHistoryPos = 0;
};
