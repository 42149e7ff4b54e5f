/*
 * Keeps two find-data records. FindFirstFile and each FindNextFile fill the one ahead, and
 * FindNextFile first swaps it into the current slot. The entry FindFile found therefore becomes
 * current only after the first FindNextFile. The pattern's folder part is kept to build full
 * paths.
 */
#include "CFileFindWnd.h"

namespace {

// A null handle means never opened, and INVALID_HANDLE_VALUE means a failed open; both count as
// closed.
bool IsOpen(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

}  // namespace

CFileFindWnd::CFileFindWnd() = default;

CFileFindWnd::~CFileFindWnd() { Close(); }

void CFileFindWnd::Close() {
  m_pFoundInfo.reset();
  m_pNextInfo.reset();
  if (IsOpen(m_hContext)) ::FindClose(m_hContext);
  m_hContext = nullptr;
  m_bHasNext = FALSE;
}

BOOL CFileFindWnd::FindFile(LPCWSTR pattern) {
  Close();
  std::u16string search;
  if (pattern && pattern[0]) {
    search = pattern;
    // "\Folder\*.jpg" keeps root "\Folder", "\x.jpg" keeps "\", and "x.jpg" keeps none.
    size_t slash = search.find_last_of(u"\\/");
    if (slash == std::u16string::npos)
      m_root.clear();
    else if (slash == 0)
      m_root = u"\\";
    else
      m_root = search.substr(0, slash);
  } else {
    search = u"\\*.*";
    m_root = u"\\";
  }
  m_pNextInfo = std::make_unique<WIN32_FIND_DATA>();
  m_hContext = ::FindFirstFile(search.c_str(), m_pNextInfo.get());
  if (!IsOpen(m_hContext)) {
    Close();
    return FALSE;
  }
  m_bHasNext = TRUE;
  return TRUE;
}

BOOL CFileFindWnd::FindNextFile() {
  if (!IsOpen(m_hContext) || !m_bHasNext) return FALSE;
  if (!m_pFoundInfo) m_pFoundInfo = std::make_unique<WIN32_FIND_DATA>();
  std::swap(m_pFoundInfo, m_pNextInfo);
  // The entry just stepped to is current either way, so the last entry comes with a FALSE return,
  // and later calls return FALSE.
  m_bHasNext = ::FindNextFile(m_hContext, m_pNextInfo.get());
  return m_bHasNext;
}

std::u16string CFileFindWnd::GetFileName() const {
  return m_pFoundInfo ? std::u16string(m_pFoundInfo->cFileName) : std::u16string();
}

std::u16string CFileFindWnd::GetFilePath() const {
  if (!m_pFoundInfo) return {};
  std::u16string path = m_root;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + m_pFoundInfo->cFileName;
}

// Only the low 32 bits of the size are returned.
DWORD CFileFindWnd::GetLength() const { return m_pFoundInfo ? m_pFoundInfo->nFileSizeLow : 0; }

BOOL CFileFindWnd::GetCreationTime(FILETIME* time) const {
  if (!m_pFoundInfo || !time) return FALSE;
  *time = m_pFoundInfo->ftCreationTime;
  return TRUE;
}

BOOL CFileFindWnd::GetLastAccessTime(FILETIME* time) const {
  if (!m_pFoundInfo || !time) return FALSE;
  *time = m_pFoundInfo->ftLastAccessTime;
  return TRUE;
}

BOOL CFileFindWnd::GetLastWriteTime(FILETIME* time) const {
  if (!m_pFoundInfo || !time) return FALSE;
  *time = m_pFoundInfo->ftLastWriteTime;
  return TRUE;
}

BOOL CFileFindWnd::MatchesMask(DWORD mask) const {
  return m_pFoundInfo && (m_pFoundInfo->dwFileAttributes & mask) != 0;
}

BOOL CFileFindWnd::IsDots() const {
  if (!m_pFoundInfo || !IsDirectory()) return FALSE;
  const WCHAR* n = m_pFoundInfo->cFileName;
  return n[0] == u'.' && (n[1] == 0 || (n[1] == u'.' && n[2] == 0));
}
