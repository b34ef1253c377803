// Completion candidates that come from the instance: topic names and
// geo-replication destination clusters.
#pragma once

#include <ostream>
#include <string>

#include "plugin/api/client.h"

namespace lumora::commands {

// Writes each topic whose name matches `word` followed by "*", each with a
// blank after it; writes nothing when the listing fails.
void AutocompleteTopicNames(const api::APIClient& client, const std::string& word, std::ostream& out);
// Every destination cluster, whatever the word; nothing when the listing
// fails.
void AutocompleteGeoClusterNames(const api::APIClient& client, const std::string& word, std::ostream& out);

}  // namespace lumora::commands
