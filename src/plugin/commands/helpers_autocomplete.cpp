/*
 * Writes shell completion candidates fetched from the instance, each followed by a blank and
 * flushed at the end; a failed API call writes nothing.
 */
#include "plugin/api/geo_ops.h"
#include "plugin/api/topics_ops.h"
#include "plugin/commands/helpers_completion.h"

namespace lumora::commands {

void AutocompleteTopicNames(const api::APIClient& client, const std::string& word, std::ostream& out) {
  // The word plus a trailing "*" is passed as the name filter, with page 0.
  auto page = api::Topics(client, false, false, word + "*", 0);
  if (!page) return;
  for (const std::string& name : models::Items(page->topics)) out << name << ' ';
  out.flush();
}

void AutocompleteGeoClusterNames(const api::APIClient& client, const std::string& /*word*/, std::ostream& out) {
  // The word is ignored, and every destination cluster is listed.
  auto clusters = api::GeoClusters(client, false);
  if (!clusters) return;
  for (const std::string& name : models::Items(clusters->value)) out << name << ' ';
  out.flush();
}

}  // namespace lumora::commands
