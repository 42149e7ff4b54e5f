/*
 * Implements the core of the class library: runtime class checks for CObject, the CString text
 * class and the CPtrList list of untyped pointers. CString keeps its text in a std::u16string; its
 * methods clamp indexes into range and read a null text as empty instead of failing, and
 * formatting goes through VFormatWStr. CPtrList is a doubly linked list whose nodes come from a
 * free list carved out of blocks of blockSize nodes. A POSITION is a node's address and stays
 * usable until that node is removed or the list is emptied; when the last node goes, every block
 * is given back.
 */
#include "pal/afxcore.h"

#include <cstdlib>
#include <new>

#include "pal/format.h"
#include "pal/wstr.h"

// ---- CObject ----------------------------------------------------------------------------------

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// Walks the base-class chain from this class upward, comparing addresses, so only that very
// CRuntimeClass object matches; a null base is never met and gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

// ---- CString ----------------------------------------------------------------------------------

namespace {
// Pins an index into [0, size]: clampIndex(-3, 5) is 0 and clampIndex(9, 5) is 5.
size_t clampIndex(int i, size_t size) {
  if (i < 0) return 0;
  return static_cast<size_t>(i) > size ? size : static_cast<size_t>(i);
}
bool isBlank(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
}  // namespace

CString::CString(const WCHAR* text) : s_(text ? text : u"") {}
// Exactly length code units are copied, embedded NULs included, so text must hold that many; a
// null text or a length of 0 or less leaves the string empty.
CString::CString(const WCHAR* text, int length) {
  if (text && length > 0) s_.assign(text, static_cast<size_t>(length));
}
CString::CString(WCHAR ch, int repeat) {
  if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}
CString& CString::operator=(const WCHAR* text) {
  s_ = text ? text : u"";
  return *this;
}
CString& CString::operator=(WCHAR ch) {
  s_.assign(1, ch);
  return *this;
}

// Out of range gives 0 rather than failing; SetAt below ignores such an index.
WCHAR CString::GetAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < s_.size() ? s_[static_cast<size_t>(index)] : 0;
}
void CString::SetAt(int index, WCHAR ch) {
  if (index >= 0 && static_cast<size_t>(index) < s_.size()) s_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
  s_ += text.s_;
  return *this;
}
CString& CString::operator+=(const WCHAR* text) {
  if (text) s_ += text;
  return *this;
}
CString& CString::operator+=(WCHAR ch) {
  s_ += ch;
  return *this;
}
CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, const WCHAR* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const WCHAR* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, WCHAR b) {
  CString r(a);
  r += b;
  return r;
}

int CString::Compare(const WCHAR* text) const { return WStrCmp(s_.c_str(), text); }
int CString::CompareNoCase(const WCHAR* text) const { return WStrICmp(s_.c_str(), text); }

int CString::Find(WCHAR ch, int start) const {
  if (start < 0 || static_cast<size_t>(start) >= s_.size()) return -1;
  const size_t p = s_.find(ch, static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}
// Unlike the character form, start may equal the length, so an empty sub is found at the end:
// "abc".Find(u"", 3) is 3. A null sub gives -1.
int CString::Find(const WCHAR* sub, int start) const {
  if (!sub || start < 0 || static_cast<size_t>(start) > s_.size()) return -1;
  const size_t p = s_.find(sub, static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}
int CString::ReverseFind(WCHAR ch) const {
  const size_t p = s_.rfind(ch);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}
int CString::FindOneOf(const WCHAR* set) const {
  if (!set) return -1;
  const size_t p = s_.find_first_of(set);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }
// first is clamped and a negative count gives an empty result, while substr caps a long count:
// "hello".Mid(3, 10) is "lo" and Mid(-2, 2) is "he".
CString CString::Mid(int first, int count) const {
  const size_t f = clampIndex(first, s_.size());
  const size_t n = count < 0 ? 0 : static_cast<size_t>(count);
  CString r;
  r.s_ = s_.substr(f, n);
  return r;
}
CString CString::Left(int count) const { return Mid(0, count); }
CString CString::Right(int count) const {
  const size_t n = clampIndex(count, s_.size());
  CString r;
  r.s_ = s_.substr(s_.size() - n);
  return r;
}

int CString::Remove(WCHAR ch) {
  const size_t before = s_.size();
  std::u16string out;
  out.reserve(before);
  for (WCHAR c : s_)
    if (c != ch) out += c;
  s_.swap(out);
  return static_cast<int>(before - s_.size());
}
int CString::Replace(WCHAR oldCh, WCHAR newCh) {
  int n = 0;
  for (WCHAR& c : s_)
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  return n;
}
// Matches are replaced left to right without overlap and the search resumes after each one, so
// inserted text is never searched again: "aaa" with "aa" to "b" gives "ba" and returns 1. An empty
// or null oldText changes nothing; a null newText deletes the matches.
int CString::Replace(const WCHAR* oldText, const WCHAR* newText) {
  const size_t oldLen = WStrLen(oldText);
  if (oldLen == 0) return 0;
  const std::u16string repl(newText ? newText : u"");
  std::u16string out;
  int n = 0;
  size_t pos = 0;
  for (size_t hit; (hit = s_.find(oldText, pos, oldLen)) != std::u16string::npos; pos = hit + oldLen) {
    out.append(s_, pos, hit - pos);
    out += repl;
    ++n;
  }
  out.append(s_, pos, std::u16string::npos);
  s_.swap(out);
  return n;
}
// An index past the end appends; the new length is returned.
int CString::Insert(int index, WCHAR ch) {
  s_.insert(clampIndex(index, s_.size()), 1, ch);
  return GetLength();
}
int CString::Insert(int index, const WCHAR* text) {
  if (text) s_.insert(clampIndex(index, s_.size()), text);
  return GetLength();
}
int CString::Delete(int index, int count) {
  const size_t i = clampIndex(index, s_.size());
  if (count > 0) s_.erase(i, static_cast<size_t>(count));
  return GetLength();
}
CString& CString::MakeLower() {
  for (WCHAR& c : s_) c = WCharLower(c);
  return *this;
}
CString& CString::MakeUpper() {
  for (WCHAR& c : s_) c = WCharUpper(c);
  return *this;
}
CString& CString::MakeReverse() {
  s_.assign(s_.rbegin(), s_.rend());
  return *this;
}
CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && isBlank(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}
CString& CString::TrimRight() {
  while (!s_.empty() && isBlank(s_.back())) s_.pop_back();
  return *this;
}
CString& CString::TrimLeft(WCHAR ch) {
  size_t i = 0;
  while (i < s_.size() && s_[i] == ch) ++i;
  s_.erase(0, i);
  return *this;
}
CString& CString::TrimRight(WCHAR ch) {
  while (!s_.empty() && s_.back() == ch) s_.pop_back();
  return *this;
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }

void CString::FormatV(const WCHAR* fmt, va_list args) { s_ = VFormatWStr(fmt, args); }
void CString::Format(const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatV(fmt, ap);
  va_end(ap);
}
void CString::AppendFormat(const WCHAR* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  s_ += VFormatWStr(fmt, ap);
  va_end(ap);
}

// Grows the text with NULs up to minLength but never shrinks it; the pointer is valid until the
// string next changes, and ReleaseBuffer then sets the real length.
WCHAR* CString::GetBuffer(int minLength) {
  if (minLength > 0 && static_cast<size_t>(minLength) > s_.size()) s_.resize(static_cast<size_t>(minLength), u'\0');
  return s_.data();
}
// With a negative length the text is cut at its first NUL: after GetBuffer(10) and writing "abc"
// plus a NUL, ReleaseBuffer(-1) leaves length 3. A length above the current size is ignored.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    s_.resize(WStrLen(s_.c_str()));  // the std::u16string always keeps its own NUL after size()
  } else if (static_cast<size_t>(newLength) <= s_.size()) {
    s_.resize(static_cast<size_t>(newLength));
  }
}

// ---- CPtrList ---------------------------------------------------------------------------------

struct CPtrList::Node {
  Node* prev;
  Node* next;
  void* item;
};

// Nodes are allocated blockSize at a time, as the class library does.
struct CPtrList::Block {
  Block* next;
};

CPtrList::CPtrList(INT_PTR blockSize) : blockSize_(blockSize > 0 ? blockSize : 10) {}

CPtrList::~CPtrList() { RemoveAll(); }

// When the free list is empty, one block of blockSize nodes is allocated and threaded onto it back
// to front, so nodes[0] is handed out first; with block size 10, the first add allocates a block
// and the eleventh, with none removed, allocates the next.
CPtrList::Node* CPtrList::newNode(Node* prev, Node* next, void* item) {
  if (!free_) {
    const size_t n = static_cast<size_t>(blockSize_);
    // The header is one pointer and a Node is three pointer-sized fields, so nodes placed right
    // after the header keep their alignment.
    auto* raw = static_cast<char*>(::operator new(sizeof(Block) + n * sizeof(Node), std::align_val_t{alignof(Node)}));
    auto* block = reinterpret_cast<Block*>(raw);
    block->next = blocks_;
    blocks_ = block;
    auto* nodes = reinterpret_cast<Node*>(raw + sizeof(Block));
    for (size_t i = n; i-- > 0;) {
      nodes[i].next = free_;
      free_ = &nodes[i];
    }
  }
  Node* node = free_;
  free_ = free_->next;
  node->prev = prev;
  node->next = next;
  node->item = item;
  ++count_;
  return node;
}

// The node goes back to the free list; when the count reaches 0, RemoveAll frees every block, the
// free list with them.
void CPtrList::freeNode(Node* node) {
  node->next = free_;
  free_ = node;
  if (--count_ == 0) RemoveAll();  // the class library gives its blocks back when emptied
}

void* CPtrList::GetHead() const { return head_ ? head_->item : nullptr; }
void* CPtrList::GetTail() const { return tail_ ? tail_->item : nullptr; }

POSITION CPtrList::AddHead(void* item) {
  Node* n = newNode(nullptr, head_, item);
  if (head_) head_->prev = n;
  else tail_ = n;
  head_ = n;
  return reinterpret_cast<POSITION>(n);
}

POSITION CPtrList::AddTail(void* item) {
  Node* n = newNode(tail_, nullptr, item);
  if (tail_) tail_->next = n;
  else head_ = n;
  tail_ = n;
  return reinterpret_cast<POSITION>(n);
}

void* CPtrList::RemoveHead() {
  if (!head_) return nullptr;
  void* item = head_->item;
  RemoveAt(reinterpret_cast<POSITION>(head_));
  return item;
}

void* CPtrList::RemoveTail() {
  if (!tail_) return nullptr;
  void* item = tail_->item;
  RemoveAt(reinterpret_cast<POSITION>(tail_));
  return item;
}

// Frees the node blocks only: the items the list pointed to are not touched, and every POSITION
// handed out becomes invalid.
void CPtrList::RemoveAll() {
  for (Block* b = blocks_; b;) {
    Block* next = b->next;
    ::operator delete(b, std::align_val_t{alignof(Node)});
    b = next;
  }
  blocks_ = nullptr;
  free_ = head_ = tail_ = nullptr;
  count_ = 0;
}

POSITION CPtrList::GetHeadPosition() const { return reinterpret_cast<POSITION>(head_); }
POSITION CPtrList::GetTailPosition() const { return reinterpret_cast<POSITION>(tail_); }

// Returns the item at pos and moves pos on, to null after the tail, which ends the usual loop
// while (pos) item = GetNext(pos); GetPrev mirrors it backward.
void* CPtrList::GetNext(POSITION& pos) const {
  Node* n = reinterpret_cast<Node*>(pos);
  if (!n) return nullptr;
  pos = reinterpret_cast<POSITION>(n->next);
  return n->item;
}

void* CPtrList::GetPrev(POSITION& pos) const {
  Node* n = reinterpret_cast<Node*>(pos);
  if (!n) return nullptr;
  pos = reinterpret_cast<POSITION>(n->prev);
  return n->item;
}

void* CPtrList::GetAt(POSITION pos) const {
  Node* n = reinterpret_cast<Node*>(pos);
  return n ? n->item : nullptr;
}

void CPtrList::SetAt(POSITION pos, void* item) {
  if (Node* n = reinterpret_cast<Node*>(pos)) n->item = item;
}

// A null position is ignored. Removing the last node frees all blocks through freeNode.
void CPtrList::RemoveAt(POSITION pos) {
  Node* n = reinterpret_cast<Node*>(pos);
  if (!n) return;
  if (n->prev) n->prev->next = n->next;
  else head_ = n->next;
  if (n->next) n->next->prev = n->prev;
  else tail_ = n->prev;
  freeNode(n);
}

POSITION CPtrList::InsertBefore(POSITION pos, void* item) {
  Node* at = reinterpret_cast<Node*>(pos);
  if (!at) return AddHead(item);
  Node* n = newNode(at->prev, at, item);
  if (at->prev) at->prev->next = n;
  else head_ = n;
  at->prev = n;
  return reinterpret_cast<POSITION>(n);
}

POSITION CPtrList::InsertAfter(POSITION pos, void* item) {
  Node* at = reinterpret_cast<Node*>(pos);
  if (!at) return AddTail(item);
  Node* n = newNode(at, at->next, item);
  if (at->next) at->next->prev = n;
  else tail_ = n;
  at->next = n;
  return reinterpret_cast<POSITION>(n);
}

// Walks from the head, so the cost grows with index; an index outside [0, count) gives null.
POSITION CPtrList::FindIndex(INT_PTR index) const {
  if (index < 0 || index >= count_) return nullptr;
  Node* n = head_;
  while (index-- > 0) n = n->next;
  return reinterpret_cast<POSITION>(n);
}

// Items compare as pointer values; with startAfter the search begins at the node after it,
// otherwise at the head.
POSITION CPtrList::Find(void* item, POSITION startAfter) const {
  Node* n = startAfter ? reinterpret_cast<Node*>(startAfter)->next : head_;
  for (; n; n = n->next)
    if (n->item == item) return reinterpret_cast<POSITION>(n);
  return nullptr;
}
