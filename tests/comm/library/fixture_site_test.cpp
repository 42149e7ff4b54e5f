// Every page of the fixture site comes through the library whole, as the server built it.
#include <filesystem>

#include "com_library_fixture.h"
#include "delivery/site.h"

namespace commtest {
namespace {

// Each plain page of the fixture site is fetched through the library. Its event outline, body and
// messagetype lookup are compared with what the server builds for it. The whole run is skipped
// when the site has no pages folder.
TEST_F(ComLibraryTest, EveryFixturePageArrivesWhole) {
  const std::string dir = SourcePath("tests/fixtures/site");
  if (!std::filesystem::exists(dir + "/pages")) GTEST_SKIP() << "no fixture site";
  delivery::Site site;
  std::string error;
  ASSERT_TRUE(site.Load(dir, &error)) << error;
  server.SetSite(site);
  int fetched = 0;
  for (const delivery::Page& page : site.pages()) {
    if (!page.fault.empty() || page.queries.empty()) continue;  // the failure pages have tests of their own
    recorder.Clear();
    api.HTTP_ReleaseData(instance);
    // Each page is requested by its first query.
    ASSERT_EQ(Exchange(DeliveryUrl(page.queries[0])), 1) << page.name;
    const std::string response = delivery::BuildDeliveryResponse(&page, {});
    const std::string body = response.substr(response.find("\r\n\r\n") + 4);
    ASSERT_EQ(recorder.Outline(),
              (std::vector<std::string>{"closed", "response:" + std::to_string(body.size()) + ":" +
                                                      std::to_string(page.status)}))
        << page.name;
    EXPECT_EQ(recorder.body, body) << page.name;
    char type[16] = "";
    // The lookup must succeed exactly when the page has a messagetype shorter than 16 characters.
    // The 16-byte buffer must also hold the NUL.
    EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "messagetype", type, sizeof type) == 1,
              page.hasMessageType && page.messageType.size() < 16)
        << page.name;
    ++fetched;
  }
  // This keeps the run from passing after every page was skipped and nothing was checked.
  EXPECT_GT(fetched, 0);
}

}  // namespace
}  // namespace commtest
