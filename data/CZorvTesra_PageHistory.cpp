/*
 * Keeps the visited pages as a list of heap entries owned here, beside the current, previous and
 * parent pages. OnPageStored drives it: when the answer carries its page head, SaveHistoryData
 * moves the current page to previous, then the previous page is appended unless it is the first
 * page or SetNoHistory was called. AddHistoryData first drops entries at or past the position, so
 * a new page after going back discards the later entries.
 */
#include "CZorvTesra_PageHistory.h"

#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

void EmptyEntry(HistoryEntry& e) {
  e.title[0] = 0;
  e.query[0] = 0;
}

void CopyText(WCHAR* field, size_t width, LPCWSTR text) { WStrCpyN(field, width, text ? text : u""); }

// The pages directly below the top page, whatever their answer names as the page above.
bool ParentIsTopPage(LPCWSTR aid) {
  static const WCHAR* const kAids[] = {u"A_NE_010", u"A_AB_001", u"A_SE_001"};
  if (!aid) return false;
  for (const WCHAR* a : kAids)
    if (WStrCmp(aid, a) == 0) return true;
  return false;
}

}  // namespace

CZorvTesra_PageHistory::CZorvTesra_PageHistory() : m_history(10) {
  EmptyEntry(m_previous);
  EmptyEntry(m_current);
  EmptyEntry(m_parent);
}

CZorvTesra_PageHistory::~CZorvTesra_PageHistory() { TruncateHistory(0); }

void CZorvTesra_PageHistory::Clear() {
  TruncateHistory(0);
  EmptyEntry(m_previous);
  EmptyEntry(m_current);
  EmptyEntry(m_parent);
  m_bAddHistory = TRUE;
  m_bFirstPage = TRUE;
  m_nHistoryPos = 0;
}

void CZorvTesra_PageHistory::OnPageStored(LPCWSTR query, LPCWSTR aid, BOOL isUpdate, BOOL hasMeta,
                                          LPCWSTR historyTitle, LPCWSTR uparam) {
  if (!query) query = u"";
  // A reload of the page on display (compared as stored, so a query longer than the field counts
  // as the same page) or an UPDATE answer leaves everything as it was.
  HistoryEntry probe;
  CopyText(probe.query, 255, query);
  if (isUpdate || WStrCmp(m_current.query, probe.query) == 0) return;
  if (hasMeta) SaveHistoryData(query, aid, historyTitle, uparam);
  if (m_bAddHistory) {
    // The first stored page has no predecessor, so nothing is appended for it.
    if (m_bFirstPage)
      m_bFirstPage = FALSE;
    else
      AddHistoryData(m_previous);
  }
  // An early return above skips this reset, so a SetNoHistory request stays in force until the
  // next new page.
  m_bAddHistory = TRUE;
}

void CZorvTesra_PageHistory::SaveHistoryData(LPCWSTR query, LPCWSTR aid, LPCWSTR historyTitle,
                                             LPCWSTR uparam) {
  DebugTrace(u"[CZorvTesra_DataManager] SaveHistoryData() \r\n");
  m_previous = m_current;
  EmptyEntry(m_current);
  CopyText(m_current.title, 128, historyTitle);
  CopyText(m_current.query, 255, query);
  EmptyEntry(m_parent);
  CopyText(m_parent.query, 255, ParentIsTopPage(aid) ? TopPageQuery() : uparam);
}

int CZorvTesra_PageHistory::AddHistoryData(const HistoryEntry& entry) {
  DebugTrace(u"[CZorvTesra_DataManager] AddHistoryData() \r\n");
  // Example: position 3 with 5 entries leaves entries 0..2, the append makes 4, and the position
  // becomes 4.
  TruncateHistory(m_nHistoryPos);
  while (m_history.GetCount() >= kMaxEntries) delete static_cast<HistoryEntry*>(m_history.RemoveHead());
  HistoryEntry* copy = new HistoryEntry;
  CopyText(copy->title, 128, entry.title);
  CopyText(copy->query, 255, entry.query);
  m_history.AddTail(copy);
  m_nHistoryPos = GetHistoryCount();
  return m_nHistoryPos;
}

void CZorvTesra_PageHistory::TruncateHistory(int position) {
  if (position < 0) position = 0;
  while (m_history.GetCount() > position) delete static_cast<HistoryEntry*>(m_history.RemoveTail());
  // Keeps the position within 0..count after a cut.
  if (m_nHistoryPos > GetHistoryCount()) m_nHistoryPos = GetHistoryCount();
}

const HistoryEntry* CZorvTesra_PageHistory::GetHistoryItem(int index) const {
  if (index < 0 || index >= GetHistoryCount()) return nullptr;
  POSITION pos = m_history.FindIndex(index);
  return pos ? static_cast<const HistoryEntry*>(m_history.GetAt(pos)) : nullptr;
}

void CZorvTesra_PageHistory::SetHistoryPos(int position) {
  if (position < 0) position = 0;
  if (position > GetHistoryCount()) position = GetHistoryCount();
  m_nHistoryPos = position;
}
