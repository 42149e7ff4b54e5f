// The fixture site the test delivery server answers from.
//
// A site is a folder with one sub-folder per page under pages/. Each page folder holds page.conf
// and the files it names. page.conf is made of `key = value` lines (blank lines and lines starting
// with '#' are ignored):
//
//   query = aid=A_ME_001&cateid=03   the request query the page answers, exact match (repeatable)
//   match = aid                      also answer any query with the same 8-character page
//                                    identifier when no page matches the query exactly
//   messagetype = MEDALS_INFO        value of the "messagetype" response field (omitted: no field)
//   status = 200                     HTTP status (default 200)
//   document = page.xml              the XML part (default page.xml; "-" for none)
//   attach = <content-id> <file> <content-type>   one attachment part, in order (repeatable)
//   fault = <fault>                  a fault applied to every answer of this page (README.md)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace delivery {

struct Attachment {
  std::string contentId;
  std::string file;         // file name inside the page folder
  std::string contentType;  // for example image/png, image/jpeg, text/plain
  std::string bytes;
};

struct Page {
  std::string name;  // the page folder's name
  std::vector<std::string> queries;
  bool matchAid = false;
  bool hasMessageType = false;
  std::string messageType;
  int status = 200;
  bool hasDocument = true;
  std::string documentFile = "page.xml";
  std::string document;  // bytes of the XML part
  std::vector<Attachment> attachments;
  std::string fault;  // empty: none
};

class Site {
 public:
  // Reads every page of the site folder. Returns false and describes the first problem in
  // *error (a file that is missing, a line that does not parse) when the site is not usable.
  bool Load(const std::string& dir, std::string* error);

  // Adds one page built in memory (tests that need a page of their own).
  void Add(Page page);

  // The page that answers a request query: an exact query match first, then a page with
  // `match = aid` whose page identifier equals the query's. Null when none does.
  const Page* Find(const std::string& query) const;

  const std::vector<Page>& pages() const { return m_pages; }

  // The 8 characters after "aid=" ("" when the query does not start with "aid=").
  static std::string PageIdOf(const std::string& query);

 private:
  std::vector<Page> m_pages;
};

// Parses one page.conf text into *page (the files it names are not read). False with *error on a
// line that is not `key = value`, an unknown key or a bad value.
bool ParsePageConf(const std::string& text, Page* page, std::string* error);

// Builds the multipart body of a page: the XML part first (when the page has one), then the
// attachments in order, then the closing delimiter. *boundary receives the delimiter line without
// its CR LF (it starts with "------="); it never occurs inside any part's data.
std::string BuildMultipart(const Page& page, std::string* boundary);

}  // namespace delivery
