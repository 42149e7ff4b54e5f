// A page of the fixture site stored in its page record as the data manager stores it: the
// server's answer for the page folder, split by the answer parser, filled in by the record's Set
// function. Screen tests show the screen on top of it, so they meet the page exactly as the
// program would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CZorvTesra_DataManager.h"
#include "CZorvTesra_ProtocolParser.h"
#include "PageRecords.h"
#include "delivery/server.h"
#include "delivery/site.h"
#include "test_env.h"

// Empties every page record, then stores the page folder `name` (e.g. "sc-004-day-events") in its
// record. The page must have no attachments: nothing is saved.
inline ::testing::AssertionResult StoreSitePage(const std::string& name) {
  static delivery::Site site;
  static bool loaded = false;
  std::string error;
  if (!loaded && !(loaded = site.Load(SourcePath("tests/fixtures/site"), &error)))
    return ::testing::AssertionFailure() << "the fixture site does not load: " << error;
  const delivery::Page* page = nullptr;
  for (const delivery::Page& p : site.pages())
    if (p.name == name) page = &p;
  if (page == nullptr) return ::testing::AssertionFailure() << "no page folder " << name;
  const int index = CZorvTesra_DataManager::GetMsgTypeIndex(page->messageType.c_str());
  if (index < 0) return ::testing::AssertionFailure() << name << ": unknown message type";
  const std::string response = delivery::BuildDeliveryResponse(page, {});
  std::vector<char> body(response.begin() + long(response.find("\r\n\r\n") + 4), response.end());
  const unsigned length = unsigned(body.size());
  body.push_back('\0');
  CZorvTesra_ProtocolParser parser;
  parser.SetImageFolder(u"\\Application Data\\Zorv\\Image");
  if (!parser.ParseMultipart(body.data(), length)) return ::testing::AssertionFailure() << name << ": no parse";
  for (PageDeleteFunc empty : g_pfnDeletePageData) empty();
  if (!g_pfnSetPageData[index](&parser)) return ::testing::AssertionFailure() << name << ": not stored";
  return ::testing::AssertionSuccess();
}
