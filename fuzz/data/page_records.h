// Fills and empties every page record from a parsed document, as the data manager does for the
// answer's message type (here: every type, so each record's reader sees every document).
#pragma once

class CZorvTesra_ProtocolParser;

namespace fuzzutil {
void StoreInEveryRecord(const CZorvTesra_ProtocolParser& parser);
}
