// What a screen is shown on: a page of the fixture site (tests/fixtures/site) as the data manager
// leaves it (its answer parsed, its attachments saved in the picture folder of the current device
// root, its document stored in the page record its message type names), or page items put into a
// record one by one as the answer parser makes them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CZorvTesra_DataManager.h"
#include "CZorvTesra_ProtocolParser.h"
#include "PageItems.h"
#include "PageRecords.h"
#include "delivery/server.h"
#include "delivery/site.h"
#include "pal/files.h"
#include "test_env.h"

// The fixture site, read once.
inline const delivery::Site& FixtureSite() {
  static delivery::Site site;
  static const bool loaded = [] {
    std::string error;
    const bool ok = site.Load(SourcePath("tests/fixtures/site"), &error);
    if (!ok) ADD_FAILURE() << "fixture site: " << error;
    return ok;
  }();
  (void)loaded;
  return site;
}

// Empties every page record, as the data manager does before it stores another page.
inline void EmptyPageRecords() {
  for (PageDeleteFunc empty : g_pfnDeletePageData) empty();
}

// A local page ("local/A_AB_001") as a page without attachments; empty when there is none.
inline delivery::Page LocalFixturePage(const std::string& aid) {
  delivery::Page page;
  std::ifstream conf(SourcePath("tests/fixtures/local/local.conf"));
  for (std::string line; std::getline(conf, line);) {
    if (line.rfind(aid + " = ", 0) == 0) page.messageType = line.substr(aid.size() + 3);
  }
  std::ifstream xml(SourcePath("tests/fixtures/local/" + aid + ".xml"), std::ios::binary);
  page.document.assign(std::istreambuf_iterator<char>(xml), {});
  page.name = "local/" + aid;
  page.hasMessageType = !page.messageType.empty();
  return page;
}

// Stores the page of the named folder, or the local page "local/<aid>" (a device root must be
// set; call where the screen will be made, for the records are the process's).
inline ::testing::AssertionResult StoreFixturePage(const std::string& folder) {
  delivery::Page local;
  const delivery::Page* page = nullptr;
  if (folder.rfind("local/", 0) == 0) {
    local = LocalFixturePage(folder.substr(6));
    if (!local.document.empty()) page = &local;
  }
  for (const delivery::Page& p : FixtureSite().pages())
    if (p.name == folder) page = &p;
  if (page == nullptr) return ::testing::AssertionFailure() << "no page folder " << folder;
  const int index = CZorvTesra_DataManager::GetMsgTypeIndex(page->messageType.c_str());
  if (index < 0) return ::testing::AssertionFailure() << folder << ": no record for " << page->messageType;

  CreateDirectory(u"\\Application Data", nullptr);
  CreateDirectory(u"\\Application Data\\Zorv", nullptr);
  CreateDirectory(u"\\Application Data\\Zorv\\Image", nullptr);
  const std::string response = delivery::BuildDeliveryResponse(page, {});
  std::vector<char> body(response.begin() + static_cast<long>(response.find("\r\n\r\n") + 4), response.end());
  const unsigned length = static_cast<unsigned>(body.size());
  body.push_back('\0');
  CZorvTesra_ProtocolParser parser;
  parser.SetImageFolder(u"\\Application Data\\Zorv\\Image");
  if (!parser.ParseMultipart(body.data(), length)) return ::testing::AssertionFailure() << folder << " does not parse";
  EmptyPageRecords();
  if (!g_pfnSetPageData[index](&parser)) return ::testing::AssertionFailure() << folder << " is not stored";
  // As the data manager does once a page is stored: its pictures take their own names.
  parser.CommitAttachments();
  return ::testing::AssertionSuccess();
}

// ---- page items, as the answer parser makes them ----------------------------------------------
inline void AddLink(ComboSet& set, const std::u16string& param, const std::u16string& text) {
  auto* item = new LinkItem{};
  CopyField(item->param, param);
  CopyField(item->text, text);
  set.items.AddTail(item);
}

inline void AddListItem(ItemSet& set, const std::u16string& param, const std::u16string& text,
                        const std::u16string& medalKind = u"", const std::u16string& disciplineId = u"",
                        const std::u16string& nocId = u"") {
  auto* item = new PageListItem{};
  CopyField(item->param, param);
  CopyField(item->text, text);
  CopyField(item->medalKind, medalKind);
  CopyField(item->disciplineId, disciplineId);
  CopyField(item->nocId, nocId);
  set.items.AddTail(item);
}

struct MedalCounts {
  std::u16string nocId, rank, gold, silver, bronze, total, param;
};
inline MedalCountItem MedalRow(const MedalCounts& c) {
  MedalCountItem item{};
  CopyField(item.nocId, c.nocId);
  CopyField(item.rank, c.rank);
  CopyField(item.gold, c.gold);
  CopyField(item.silver, c.silver);
  CopyField(item.bronze, c.bronze);
  CopyField(item.total, c.total);
  CopyField(item.param, c.param);
  return item;
}
