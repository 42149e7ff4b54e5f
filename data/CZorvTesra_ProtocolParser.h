// Splits one response body into its page document and its attachment files. The data manager
// makes one parser per response: SetImageFolder, ParseMultipart, then the getters. An
// attachment whose name is free is written under its name; one whose name a file already has
// (it may belong to the page on display) waits under a temporary name beside it (a name no
// server name can take), and only CommitAttachments, once the page is stored, renames it into
// place. So an answer that ends with a message never replaces a file of the page on display.
// The parser keeps the document tree and the list of attachments until it is destroyed, and
// then removes the files it did not commit; committed files stay on disk (their removal is the
// data manager's).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pal/types.h"

class CZorvTesra_XmlResponse;
class PalFolderLookupBatch;

enum AttachmentKind {
  ATTACHMENT_NONE = 0,
  ATTACHMENT_TEXT = 1,     // content type "text/plain"
  ATTACHMENT_PICTURE = 2,  // content type containing "image"
};

// One saved part.
struct AttachmentInfo {
  int kind = ATTACHMENT_NONE;
  std::u16string contentId;  // "zorv-content-id:" value, lower case, without blanks
  std::u16string path;       // device path of the file once committed
  std::u16string tempPath;   // where it waits while a file of its name exists; else empty
  bool pending = false;      // written, not yet committed
};

class CZorvTesra_ProtocolParser {
 public:
  CZorvTesra_ProtocolParser();
  CZorvTesra_ProtocolParser(const CZorvTesra_ProtocolParser&) = delete;
  CZorvTesra_ProtocolParser& operator=(const CZorvTesra_ProtocolParser&) = delete;
  virtual ~CZorvTesra_ProtocolParser();

  void SetImageFolder(const WCHAR* folder);

  // `body` holds `length` bytes followed by one NUL. FALSE for an empty body, a boundary line
  // without CR LF, a part without an empty line after its headers, or a page document that does
  // not load; parts before a failing one stay saved. TRUE does not promise a document.
  BOOL ParseMultipart(const char* body, unsigned length);
  // One part, from the first byte of its boundary line up to the CR before the next boundary.
  BOOL ParsePart(const char* part, int length);
  // Reads the document model from the page document's text; an earlier one is replaced.
  BOOL loadXML(const WCHAR* text);

  const CZorvTesra_XmlResponse* GetResponse() const { return m_pResponse.get(); }
  int GetAttachmentCount() const { return static_cast<int>(m_attachments.size()); }
  const AttachmentInfo* GetAttachmentAt(int index) const;
  // Keeps every saved attachment, renaming those that wait into place (replacing the entry of
  // their name; a link is replaced itself). One that cannot be renamed is removed and leaves the
  // list.
  void CommitAttachments();

 private:
  BOOL LoadXmlPart(const char* bytes, size_t size);
  // Reads the page document from UTF-8 text as it stands, or (with `utf8` null) from wide text.
  BOOL LoadDocument(const char* utf8, size_t utf8Bytes, const WCHAR* wide, size_t wideChars);
  void SaveAttachment(std::unique_ptr<AttachmentInfo> info, const char* data, size_t size);

  std::unique_ptr<CZorvTesra_XmlResponse> m_pResponse;
  std::u16string m_imageFolder;
  std::unique_ptr<PalFolderLookupBatch> m_folderBatch;  // while the parser lives
  std::vector<std::unique_ptr<AttachmentInfo>> m_attachments;
};
