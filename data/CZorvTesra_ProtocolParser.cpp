#include "CZorvTesra_ProtocolParser.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "AttachmentFile.h"
#include "CZorvTesra_TextConverter.h"
#include "CZorvTesra_XmlElements.h"
#include "ServerFileName.h"
#include "pal/com.h"
#include "pal/files.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

constexpr std::string_view kBoundaryStart = "------=";
// No page carries more than a few pictures and texts; an answer beyond this is not a page.
constexpr int kMaxParts = 1000;
// The page document's size in bytes stays below what its wide text's byte count can hold.
constexpr size_t kMaxDocumentBytes = 0x3FFFFFFF;
constexpr std::u16string_view kContentType = u"content-type:";
constexpr std::u16string_view kContentId = u"zorv-content-id:";
constexpr std::u16string_view kDisposition = u"content-disposition:attachment;filename=";

// Offset of `needle` in the first `limit` bytes of `s`, or npos; the text searches of the body stop
// at its first NUL as well as at its end. The needle is looked for first and the NUL only before
// it, so a long part is not read twice.
size_t FindText(const char* s, size_t limit, std::string_view needle) {
  const size_t at = std::string_view(s, limit).find(needle);
  if (at == std::string_view::npos || std::memchr(s, 0, at) != nullptr) return std::string_view::npos;
  return at;
}

// One header line (ANSI text: one character per byte) without blanks and CR, in lower case, as
// wide text into `out`; tabs and the LF that began it stay.
void NormaliseHeaderLine(std::string_view line, std::u16string& out) {
  // Written in place: the line never grows.
  out.resize(line.size());
  char16_t* const begin = out.data();
  char16_t* p = begin;
  for (const char byte : line) {
    const char16_t c = static_cast<unsigned char>(byte);
    if (c == u' ' || c == u'\r') continue;
    // Header text is nearly always ASCII, lowered here without a call.
    *p++ = c < 0x80 ? (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c) : WCharLower(c);
  }
  out.resize(static_cast<size_t>(p - begin));
}

bool Contains(std::u16string_view hay, std::u16string_view needle) {
  return hay.find(needle) != std::u16string_view::npos;
}

std::u16string RestAfter(std::u16string_view line, std::u16string_view name) {
  return std::u16string(line.substr(line.find(name) + name.size()));
}

// Text whose every character is ASCII or a well-formed two- or three-byte sequence (no overlong
// form, no surrogate) and which holds no NUL.
bool IsPlainUtf8(const char* text, size_t size) {
  if (std::memchr(text, 0, size) != nullptr) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < size) {
    i += PalAsciiPrefix(s + i, size - i);
    if (i >= size) break;
    const unsigned b = s[i];
    if (b < 0x80) {
      ++i;
    } else if (b >= 0xC2 && b <= 0xDF) {
      if (size - i < 2 || (s[i + 1] & 0xC0) != 0x80) return false;
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      if (size - i < 3 || (s[i + 1] & 0xC0) != 0x80 || (s[i + 2] & 0xC0) != 0x80) return false;
      if (b == 0xE0 && s[i + 1] < 0xA0) return false;   // overlong
      if (b == 0xED && s[i + 1] >= 0xA0) return false;  // surrogate
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Finds the occurrences of one boundary text left to right, without overlapping, in one pass over
// the body: a mismatch falls back along the boundary's own prefixes instead of starting over.
class BoundaryScanner {
 public:
  BoundaryScanner(const char* boundary, size_t length) : m_boundary(boundary), m_length(length) {}
  BoundaryScanner(const BoundaryScanner&) = delete;
  BoundaryScanner& operator=(const BoundaryScanner&) = delete;

  size_t Length() const { return m_length; }

  // Builds the fall-back table; false when a very long boundary's table cannot be had.
  bool Prepare() {
    if (m_length > kFewPrefixes) {
      try {
        m_many.assign(m_length, 0);
      } catch (const std::bad_alloc&) {
        return false;
      }
      m_fallback = m_many.data();
    }
    m_fallback[0] = 0;
    for (size_t k = 1, matched = 0; k < m_length; ++k) {
      while (matched > 0 && m_boundary[k] != m_boundary[matched]) matched = m_fallback[matched - 1];
      if (m_boundary[k] == m_boundary[matched]) ++matched;
      m_fallback[k] = matched;
    }
    return true;
  }

  // Offset of the first occurrence that begins at or after `from`, or npos.
  size_t Next(const char* body, size_t length, size_t from) const {
    size_t matched = 0;
    for (size_t i = from; i < length; ++i) {
      if (matched == 0) {
        // Outside a partial match only the boundary's first character can start one, and only
        // where the boundary's fixed beginning follows: a '-' inside a picture or a text is
        // passed over without stepping through the match.
        const void* next = std::memchr(body + i, m_boundary[0], length - i);
        if (next == nullptr) break;
        i = static_cast<size_t>(static_cast<const char*>(next) - body);
        if (length - i < kBoundaryStart.size() ||
            std::memcmp(body + i, kBoundaryStart.data(), kBoundaryStart.size()) != 0)
          continue;
      }
      while (matched > 0 && body[i] != m_boundary[matched]) matched = m_fallback[matched - 1];
      if (body[i] == m_boundary[matched]) ++matched;
      if (matched == m_length) return i + 1 - m_length;
    }
    return std::string_view::npos;
  }

 private:
  static constexpr size_t kFewPrefixes = 64;
  const char* m_boundary;
  size_t m_length;
  size_t m_few[kFewPrefixes];
  std::vector<size_t> m_many;
  size_t* m_fallback = m_few;
};

}  // namespace

CZorvTesra_ProtocolParser::CZorvTesra_ProtocolParser() { m_attachments.reserve(10); }

CZorvTesra_ProtocolParser::~CZorvTesra_ProtocolParser() {
  for (const auto& info : m_attachments) {
    if (!info->pending) continue;
    // A file saved under its own name was created under exactly that name (a name taken in any
    // case sends it to the temporary name); one waiting under the temporary name may have taken
    // the spelling of a file it replaced.
    if (info->tempPath.empty()) {
      PalDeleteFileAsSpelled(info->path.c_str());
    } else {
      DeleteFile(info->tempPath.c_str());
    }
  }
}

void CZorvTesra_ProtocolParser::CommitAttachments() {
  // One whose bytes cannot be put in place under its name (a folder stands there) is no saved
  // attachment: it leaves the list, so nothing counts it as this page's file.
  std::vector<std::unique_ptr<AttachmentInfo>> kept;
  kept.reserve(m_attachments.size());
  for (auto& info : m_attachments) {
    const bool wasPending = info->pending;
    info->pending = false;
    if (wasPending && !info->tempPath.empty()) {
      const bool moved = MoveFileEx(info->tempPath.c_str(), info->path.c_str(), MOVEFILE_REPLACE_EXISTING);
      if (!moved) DeleteFile(info->tempPath.c_str());
      info->tempPath.clear();
      if (!moved) continue;
    }
    kept.push_back(std::move(info));
  }
  m_attachments = std::move(kept);
}

void CZorvTesra_ProtocolParser::SetImageFolder(const WCHAR* folder) {
  m_folderBatch.reset();
  m_imageFolder = folder ? folder : u"";
  // The picture folder is read once for the whole answer: the attachments saved, the files of the
  // page it replaces removed, its own files committed or removed again. The removals this thread
  // makes meanwhile are kept in step, so a file of the answer removed already is not removed twice.
  m_folderBatch = std::make_unique<PalFolderLookupBatch>(m_imageFolder.c_str());
}

const AttachmentInfo* CZorvTesra_ProtocolParser::GetAttachmentAt(int index) const {
  if (index < 0 || index >= GetAttachmentCount()) return nullptr;
  return m_attachments[index].get();
}

BOOL CZorvTesra_ProtocolParser::ParseMultipart(const char* body, unsigned length) {
  if (body == nullptr || length == 0) return FALSE;
  const size_t start = FindText(body, length, kBoundaryStart);
  if (start == std::string_view::npos) return TRUE;  // nothing to parse
  const size_t crlf = FindText(body + start + 1, length - start - 1, "\r\n");
  if (crlf == std::string_view::npos) return FALSE;
  BoundaryScanner scanner(body + start, crlf + 1);
  if (!scanner.Prepare()) return FALSE;

  // Every occurrence of the boundary closes the part that began at the previous one; what
  // follows the last occurrence (the closing delimiter's "--" and any epilogue) is never read.
  bool havePart = false;
  size_t partStart = 0;
  int parts = 0;
  for (size_t from = 0;;) {
    const size_t at = scanner.Next(body, length, from);
    if (at == std::string_view::npos) break;
    if (havePart) {
      // Far more parts than any page carries: the answer is refused as a whole.
      if (++parts > kMaxParts) return FALSE;
      if (!ParsePart(body + partStart, static_cast<int>(at - partStart - 1))) return FALSE;
    }
    havePart = true;
    partStart = at;
    from = at + scanner.Length() + 1;  // the byte after the boundary text is skipped
  }
  return TRUE;
}

BOOL CZorvTesra_ProtocolParser::ParsePart(const char* part, int length) {
  if (part == nullptr || length < 1) return FALSE;
  const size_t size = static_cast<size_t>(length);
  // The empty line is looked for inside this part only.
  const size_t h = FindText(part, size, "\r\n\r\n");
  if (h == std::string_view::npos) return FALSE;

  // Header lines: the first h + 3 bytes (through CR LF CR), split at every CR. They hold no NUL
  // (the empty line was found before any), and each byte is one ANSI character.
  const std::string_view headerView(part, h + 3);

  std::unique_ptr<AttachmentInfo> info;
  auto record = [&info]() -> AttachmentInfo& {
    if (!info) info = std::make_unique<AttachmentInfo>();
    return *info;
  };
  std::u16string line;  // reused for every line of the header
  line.reserve(headerView.size());
  size_t pos = 0;
  while (pos <= headerView.size()) {
    size_t cr = headerView.find('\r', pos);
    if (cr == std::string_view::npos) cr = headerView.size();
    NormaliseHeaderLine(headerView.substr(pos, cr - pos), line);
    pos = cr + 1;
    if (Contains(line, kContentType)) {
      if (Contains(line, u"text/xml")) {
        // The page document; whatever earlier lines described is dropped.
        const size_t bodyStart = h + 4;
        return LoadXmlPart(part + bodyStart, size - bodyStart);
      }
      if (Contains(line, u"image")) {
        record().kind = ATTACHMENT_PICTURE;
      } else if (Contains(line, u"text/plain")) {
        record().kind = ATTACHMENT_TEXT;
      }
    } else if (Contains(line, kContentId)) {
      record().contentId = RestAfter(line, kContentId);
    } else if (Contains(line, kDisposition)) {
      record().path = RestAfter(line, kDisposition);
    }
  }

  if (info && (info->kind == ATTACHMENT_TEXT || info->kind == ATTACHMENT_PICTURE)) {
    // The saved bytes run from after the empty line up to, not including, the part's last byte
    // (the CR before the next boundary line).
    const size_t bodyStart = h + 4;
    const size_t bodySize = size - 1 > bodyStart ? size - 1 - bodyStart : 0;
    SaveAttachment(std::move(info), part + bodyStart, bodySize);
  }
  return TRUE;  // a part that is not saved is no failure
}

void CZorvTesra_ProtocolParser::SaveAttachment(std::unique_ptr<AttachmentInfo> info, const char* data,
                                               size_t size) {
  // A name that could leave the picture folder or is no plain file name is a file that cannot be
  // opened: the part is not saved.
  if (!IsSafeServerFileName(info->contentId)) return;
  info->path = m_imageFolder + u"\\" + info->contentId;
  if (!WriteAttachmentFile(info->path, data, size, true)) {
    if (GetLastError() != ERROR_FILE_EXISTS) return;
    // The name is taken: the file waits beside it. A leading '.' keeps the temporary name apart
    // from every name the server can give.
    info->tempPath = m_imageFolder + u"\\.~" + info->contentId;
    if (!WriteAttachmentFile(info->tempPath, data, size)) return;
  }
  info->pending = true;
  m_attachments.push_back(std::move(info));
}

BOOL CZorvTesra_ProtocolParser::LoadXmlPart(const char* bytes, size_t size) {
  if (size >= kMaxDocumentBytes) return FALSE;
  // Plain UTF-8 comes back unchanged from the decoding below and the reader's encoding of it
  // again: it is read as it stands.
  if (IsPlainUtf8(bytes, size)) return LoadDocument(bytes, size, nullptr, 0);
  // Otherwise the document text is decoded to wide text, one character per byte at most, plus
  // the terminator. A sequence that decodes to NUL ends the text there, as for any wide string.
  std::u16string wide(size, u'\0');
  CZorvTesra_TextConverter().Utf8ToUnicode(bytes, size, wide.data(), static_cast<unsigned>((size + 1) * 2));
  return LoadDocument(nullptr, 0, wide.c_str(), WStrLen(wide.c_str()));
}

BOOL CZorvTesra_ProtocolParser::loadXML(const WCHAR* text) {
  return LoadDocument(nullptr, 0, text ? text : u"", text ? WStrLen(text) : 0);
}

BOOL CZorvTesra_ProtocolParser::LoadDocument(const char* utf8, size_t utf8Bytes, const WCHAR* wide,
                                             size_t wideChars) {
  auto response = std::make_unique<CZorvTesra_XmlResponse>();
  BOOL read = FALSE;
  bool tooLarge = false;
  try {
    CZorvTesra_XmlElement::DocumentBudget budget;
    read = utf8 ? CZorvTesra_XmlElement::ReadDocument(*response, utf8, utf8Bytes)
                : CZorvTesra_XmlElement::ReadDocument(*response, wide, wideChars);
  } catch (const CZorvTesra_XmlElement::TooLarge&) {
    tooLarge = true;
  }
  DebugTrace(u"[CZorvTesra_ProtocolParser] loadXML() \r\n");
  if (tooLarge) {
    DebugTrace(u"[CZorvTesra_ProtocolParser] loadXML(): too many elements \r\n");
    return FALSE;
  }
  if (!read) return FALSE;
  m_pResponse = std::move(response);
  return TRUE;
}
