// The class library's non-window classes: CObject with its runtime class, the wide string class
// CString, and the pointer list CPtrList. None of them touches a window or the display, and none
// depends on other globals, so they are safe in static initialisers.
#pragma once

#include <cstdarg>
#include <string>

#include "pal/types.h"

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  const CRuntimeClass* m_pBaseClass;

  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)
#define DECLARE_DYNAMIC(name)                                 \
 public:                                                      \
  static const CRuntimeClass class##name;                     \
  const CRuntimeClass* GetRuntimeClass() const override;
#define IMPLEMENT_DYNAMIC(name, base)                                                  \
  const CRuntimeClass name::class##name = {#name, sizeof(name), RUNTIME_CLASS(base)};  \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

// ---- CString ----------------------------------------------------------------------------------

class CString {
 public:
  CString() = default;
  CString(const WCHAR* text);  // null: empty
  CString(const WCHAR* text, int length);
  CString(WCHAR ch, int repeat = 1);
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const WCHAR* text);
  CString& operator=(WCHAR ch);

  int GetLength() const { return static_cast<int>(s_.size()); }
  BOOL IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  const WCHAR* GetString() const { return s_.c_str(); }
  operator const WCHAR*() const { return s_.c_str(); }
  // Index outside the text gives 0 instead of reading past it.
  WCHAR GetAt(int index) const;
  WCHAR operator[](int index) const { return GetAt(index); }
  void SetAt(int index, WCHAR ch);

  CString& operator+=(const CString& text);
  CString& operator+=(const WCHAR* text);
  CString& operator+=(WCHAR ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const WCHAR* b);
  friend CString operator+(const WCHAR* a, const CString& b);
  friend CString operator+(const CString& a, WCHAR b);

  int Compare(const WCHAR* text) const;
  int CompareNoCase(const WCHAR* text) const;
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const WCHAR* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.s_ != b.s_; }
  friend bool operator!=(const CString& a, const WCHAR* b) { return a.Compare(b) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

  // -1 when not found; a start outside the text finds nothing.
  int Find(WCHAR ch, int start = 0) const;
  int Find(const WCHAR* sub, int start = 0) const;
  int ReverseFind(WCHAR ch) const;
  int FindOneOf(const WCHAR* set) const;

  // Counts are clamped to the text.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  int Remove(WCHAR ch);                                 // returns the number removed
  int Replace(WCHAR oldCh, WCHAR newCh);                // returns the number replaced
  int Replace(const WCHAR* oldText, const WCHAR* newText);
  int Insert(int index, WCHAR ch);
  int Insert(int index, const WCHAR* text);
  int Delete(int index, int count = 1);
  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& TrimLeft(WCHAR ch);
  CString& TrimRight(WCHAR ch);

  // FormatW rules (pass CString arguments as GetString() or (LPCWSTR)).
  void Format(const WCHAR* fmt, ...);
  void FormatV(const WCHAR* fmt, va_list args);
  void AppendFormat(const WCHAR* fmt, ...);

  // Raw access: GetBuffer(n) makes room for n characters (plus the NUL) and returns it;
  // ReleaseBuffer(-1) takes the text up to the first NUL (within the buffer), or n characters.
  WCHAR* GetBuffer(int minLength = 0);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::u16string s_;
};

// ---- CPtrList ---------------------------------------------------------------------------------

struct PalListPosition;  // opaque: a position is a node of the list
typedef PalListPosition* POSITION;

class CPtrList : public CObject {
 public:
  explicit CPtrList(INT_PTR blockSize = 10);
  ~CPtrList() override;
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  INT_PTR GetCount() const { return count_; }
  INT_PTR GetSize() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  // On an empty list these give null.
  void* GetHead() const;
  void* GetTail() const;
  void* RemoveHead();
  void* RemoveTail();

  POSITION AddHead(void* item);
  POSITION AddTail(void* item);
  void RemoveAll();

  POSITION GetHeadPosition() const;
  POSITION GetTailPosition() const;
  // Returns the item at pos and moves pos on (null after the last).
  void* GetNext(POSITION& pos) const;
  void* GetPrev(POSITION& pos) const;
  void* GetAt(POSITION pos) const;
  void SetAt(POSITION pos, void* item);
  void RemoveAt(POSITION pos);
  POSITION InsertBefore(POSITION pos, void* item);
  POSITION InsertAfter(POSITION pos, void* item);

  // Null for a negative index or one at or beyond the count.
  POSITION FindIndex(INT_PTR index) const;
  POSITION Find(void* item, POSITION startAfter = nullptr) const;

 private:
  struct Node;
  struct Block;
  Node* newNode(Node* prev, Node* next, void* item);
  void freeNode(Node* node);

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  Node* free_ = nullptr;
  Block* blocks_ = nullptr;
  INT_PTR count_ = 0;
  INT_PTR blockSize_;
};
