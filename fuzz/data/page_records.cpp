#include "page_records.h"

#include "CZorvTesra_ProtocolParser.h"
#include "PageRecords.h"

namespace fuzzutil {

void StoreInEveryRecord(const CZorvTesra_ProtocolParser& parser) {
  for (int type = 0; type < PAGE_MESSAGE_TYPE_COUNT; ++type) {
    g_pfnDeletePageData[type]();
    g_pfnSetPageData[type](&parser);
    // Twice: a record is filled over what an earlier answer left when its Set fails half-way.
    g_pfnSetPageData[type](&parser);
    g_pfnDeletePageData[type]();
  }
}

}  // namespace fuzzutil
