// Walks the entries of a folder that match a pattern: FindFile starts the search, FindNextFile
// steps to the next entry, and the questions answer about the entry FindNextFile stepped to. The
// data manager uses it to tell whether an attachment file still exists before deleting it.
#pragma once

#include <memory>
#include <string>

#include "pal/files.h"
#include "pal/types.h"

class CFileFindWnd {
 public:
  CFileFindWnd();
  CFileFindWnd(const CFileFindWnd&) = delete;
  CFileFindWnd& operator=(const CFileFindWnd&) = delete;
  virtual ~CFileFindWnd();

  // Starts a search for `pattern` (a device path, wildcards allowed in its last component); no
  // pattern searches "\*.*". TRUE when an entry was found; otherwise nothing stays open.
  virtual BOOL FindFile(LPCWSTR pattern = nullptr);
  // Steps to the next entry: TRUE while more entries follow the one stepped to.
  virtual BOOL FindNextFile();
  void Close();

  // About the current entry (empty, 0 or FALSE before the first FindNextFile).
  std::u16string GetFileName() const;
  std::u16string GetFilePath() const;
  std::u16string GetRoot() const { return m_root; }
  DWORD GetLength() const;
  virtual BOOL GetCreationTime(FILETIME* time) const;
  virtual BOOL GetLastAccessTime(FILETIME* time) const;
  virtual BOOL GetLastWriteTime(FILETIME* time) const;
  virtual BOOL MatchesMask(DWORD mask) const;
  virtual BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }

 private:
  std::unique_ptr<WIN32_FIND_DATA> m_pFoundInfo;  // current entry
  std::unique_ptr<WIN32_FIND_DATA> m_pNextInfo;   // entry the next step moves to
  std::u16string m_root;
  HANDLE m_hContext = nullptr;
  BOOL m_bHasNext = FALSE;
};
