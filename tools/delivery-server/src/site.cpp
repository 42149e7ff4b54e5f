/*
 * Loads a folder of page definitions, finds the page that answers a request query, and packs a
 * page's document and attachments into one delimited body. Load walks the subfolders of pages/ in
 * sorted order, parses each page.conf with ParsePageConf, then reads the document and attachment
 * files named there into the Page. Site's stored pages change only when every folder loads, and
 * Add appends after that. Find matches exact queries first, then falls back to an 8-character aid
 * on pages that ask for it.
 */
#include "delivery/site.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "delivery/server.h"

namespace delivery {
namespace {

// Only spaces, tabs and carriage returns are stripped, so lines from files with CRLF endings
// compare cleanly.
std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Binary mode keeps the bytes unchanged; false only when the file cannot be opened.
bool ReadWholeFile(const std::filesystem::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

bool ParseInt(const std::string& s, int* out) {
  // Plain digits only, with no sign, so "200" gives 200 and "-1" or "2e2" fail; at most 9 digits
  // keeps the value below 1,000,000,000, inside int.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

}  // namespace

std::string Site::PageIdOf(const std::string& query) {
  // The id is up to 8 characters after "aid=": "aid=ABCD1234&x=1" gives "ABCD1234", while "aid=AB"
  // gives "AB", which Find rejects by length.
  if (query.compare(0, 4, "aid=") != 0) return "";
  return query.substr(4, 8);
}

// Blank lines and lines starting with '#' are skipped; query and attach accumulate, other keys
// overwrite earlier lines, and errors carry the 1-based line number.
bool ParsePageConf(const std::string& text, Page* page, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return fail("expected `key = value`");
    std::string key = Trim(t.substr(0, eq));
    std::string value = Trim(t.substr(eq + 1));
    if (key == "query") {
      if (value.empty()) return fail("empty query");
      page->queries.push_back(value);
    } else if (key == "match") {
      if (value != "aid") return fail("match must be `aid`");
      page->matchAid = true;
    } else if (key == "messagetype") {
      page->hasMessageType = true;
      page->messageType = value;
    } else if (key == "status") {
      if (!ParseInt(value, &page->status) || page->status < 100 || page->status > 999) {
        return fail("bad status");
      }
    } else if (key == "document") {
      // "-" clears a document set by an earlier line.
      if (value == "-") {
        page->hasDocument = false;
        page->documentFile.clear();
      } else {
        if (value.empty()) return fail("empty document");
        page->hasDocument = true;
        page->documentFile = value;
      }
    } else if (key == "attach") {
      std::istringstream parts(value);
      Attachment a;
      // Id and file are single words; the trimmed rest of the line is the content type, so "img1
      // logo.png image/png; name=x" keeps the parameter.
      parts >> a.contentId >> a.file;
      std::string rest;
      std::getline(parts, rest);
      a.contentType = Trim(rest);
      if (a.contentId.empty() || a.file.empty() || a.contentType.empty()) {
        return fail("attach needs <content-id> <file> <content-type>");
      }
      page->attachments.push_back(a);
    } else if (key == "fault") {
      Fault f;
      // The text is only checked here; the raw value is what the page stores.
      if (!Fault::Parse(value, &f)) return fail("unknown fault `" + value + "`");
      page->fault = value;
    } else {
      return fail("unknown key `" + key + "`");
    }
  }
  return true;
}

bool Site::Load(const std::string& dir, std::string* error) {
  namespace fs = std::filesystem;
  std::vector<Page> pages;
  fs::path root = fs::path(dir) / "pages";
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    if (error) *error = root.string() + ": not a folder";
    return false;
  }
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  // Sorting fixes page order, and with it which page Find returns when queries overlap.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    std::string conf;
    // A folder without a readable page.conf is skipped rather than failing the load.
    if (!ReadWholeFile(folder / "page.conf", &conf)) continue;  // not a page folder
    Page page;
    page.name = folder.filename().string();
    std::string why;
    if (!ParsePageConf(conf, &page, &why)) {
      if (error) *error = (folder / "page.conf").string() + ": " + why;
      return false;
    }
    // Document and attachment names are relative to the page's own folder.
    if (page.hasDocument && !ReadWholeFile(folder / page.documentFile, &page.document)) {
      if (error) *error = (folder / page.documentFile).string() + ": cannot read";
      return false;
    }
    for (Attachment& a : page.attachments) {
      if (!ReadWholeFile(folder / a.file, &a.bytes)) {
        if (error) *error = (folder / a.file).string() + ": cannot read";
        return false;
      }
    }
    pages.push_back(std::move(page));
  }
  m_pages = std::move(pages);
  return true;
}

void Site::Add(Page page) { m_pages.push_back(std::move(page)); }

// An exact query on any page wins over an aid match on an earlier page.
const Page* Site::Find(const std::string& query) const {
  for (const Page& p : m_pages) {
    if (std::find(p.queries.begin(), p.queries.end(), query) != p.queries.end()) return &p;
  }
  std::string aid = PageIdOf(query);
  if (aid.size() != 8) return nullptr;
  for (const Page& p : m_pages) {
    if (!p.matchAid) continue;
    for (const std::string& q : p.queries) {
      if (PageIdOf(q) == aid) return &p;
    }
  }
  return nullptr;
}

// Each part is the delimiter, CRLF, its headers, a blank line, its bytes and CRLF; the delimiter
// plus "--" closes the body, and a page with no parts gives an empty string.
std::string BuildMultipart(const Page& page, std::string* boundary) {
  struct Part {
    std::string header;
    const std::string* data;
  };
  std::vector<Part> parts;
  if (page.hasDocument) {
    parts.push_back({"Content-Type: text/xml; charset=UTF-8\r\n", &page.document});
  }
  for (const Attachment& a : page.attachments) {
    parts.push_back({"Content-Type: " + a.contentType + "\r\n" + "zorv-content-id: " + a.contentId +
                         "\r\n" + "Content-Disposition: attachment; filename=" + a.contentId + "\r\n",
                     &a.bytes});
  }
  // A delimiter that occurs in no part: the client splits on the first occurrence of the
  // delimiter text and would cut a part that contained it.
  std::string b;
  // Each try moves the hex suffix by a fixed stride and stops at the first delimiter found in no
  // part's data or headers.
  for (unsigned n = 0;; ++n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "------=_ZT_%08x", 0x7f3a5c21u + n * 0x9e3779b9u);
    b = buf;
    bool clash = false;
    for (const Part& p : parts) {
      if (p.data->find(b) != std::string::npos || p.header.find(b) != std::string::npos) {
        clash = true;
        break;
      }
    }
    if (!clash) break;
  }
  // boundary may be null when the caller only wants the body.
  if (boundary) *boundary = b;
  std::string body;
  for (const Part& p : parts) {
    body += b;
    body += "\r\n";
    body += p.header;
    body += "\r\n";
    body += *p.data;
    body += "\r\n";
  }
  if (!parts.empty()) {
    body += b;
    body += "--\r\n";
  }
  return body;
}

}  // namespace delivery
