/*
 * Holds helpers the admin operations share: page numbers read from the Link header of a listing
 * answer, request records built from option maps, and the URLs of broker and entity configuration
 * endpoints. The record builders walk std::map inputs, so their output comes in key order. Both
 * page helpers go through LinkedPage, which parses the header with ParseLinkHeader.
 */
#include "plugin/api/client_helpers.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "hostsdk/http/urlenc.h"
#include "plugin/api/client.h"
#include "plugin/api/common/link_header.h"
#include "plugin/api/exchange.h"

namespace lumora::api {

namespace {

// The "page" query parameter of the first link whose rel holds `rel`:
// nullopt without such a link or page, 0 when the page is no number.
std::optional<int64_t> LinkedPage(const hostsdk::http::Response& response, std::string_view rel) {
  // Only the first link whose rels include the wanted one is examined, because every path after
  // the rel test returns; a later link with the same rel is never reached.
  for (const auto& link : ParseLinkHeader(response.header.Get("Link"))) {
    if (std::find(link.rels.begin(), link.rels.end(), rel) == link.rels.end()) continue;
    if (link.uri.empty()) return std::nullopt;
    const size_t q = link.uri.find('?');
    if (q == std::string::npos) return std::nullopt;
    // For "/x?page=3#top", q is the '?' and fragment is the '#', so the query parsed is "page=3"
    // without the fragment. With no '#', the count is npos and the rest of the URI is taken.
    const size_t fragment = link.uri.find('#', q);
    auto query = hostsdk::http::ParseQuery(
        std::string_view(link.uri).substr(q + 1, fragment == std::string::npos ? fragment : fragment - q - 1));
    if (!query) return std::nullopt;
    const auto it = query->find("page");
    // A repeated page parameter counts by its first value only.
    if (it == query->end() || it->second.empty()) return std::nullopt;
    const std::string& page = it->second.front();
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(page.data(), page.data() + page.size(), n, 10);
    // A value that is not wholly digits, such as "3a" or " 3", gives 0 rather than nullopt, so
    // TotalPagesCount returns 0 for it, not 1. A value such as "-2" parses as -2.
    return ec == std::errc() && end == page.data() + page.size() ? n : 0;
  }
  return std::nullopt;
}

}  // namespace

int64_t TotalPagesCount(const hostsdk::http::Response* response) {
  if (response == nullptr) return 1;
  return LinkedPage(*response, "last").value_or(1);
}

int64_t NextPageNumber(const hostsdk::http::Response& response) {
  // A negative page such as -2 is clamped to 0, the same result as having no next link.
  return std::max<int64_t>(0, LinkedPage(response, "next").value_or(0));
}

std::vector<models::ConfigDetail> SortedConfigDetails(const std::map<std::string, std::string>& configs) {
  std::vector<models::ConfigDetail> out;
  for (const auto& [name, value] : configs) {
    models::ConfigDetail detail;
    detail.Name = name;
    detail.Value = value;
    out.push_back(std::move(detail));
  }
  return out;
}

std::vector<models::ConfigUpdateDetail> SortedConfigUpdateDetails(
    const std::map<std::string, std::string>& configs, bool reset) {
  std::vector<models::ConfigUpdateDetail> out;
  for (const auto& [name, value] : configs) {
    // With reset set, every name is sent with an empty value and the reset flag, so the values
    // given in the map are ignored.
    out.push_back(models::ConfigUpdateDetail{name, reset ? "" : value, reset});
  }
  return out;
}

std::vector<models::ReplicaAssignment> ReplicaAssignments(
    const std::map<int64_t, std::vector<int64_t>>& assignments) {
  std::vector<models::ReplicaAssignment> out;
  for (const auto& [partition, brokers] : assignments) {
    models::ReplicaAssignment assignment;
    assignment.PartitionId = partition;
    // A partition with an empty broker list keeps the default Brokers. For {5: [1, 2, 3]} the
    // record is partition 5, leader 1, replicas [2, 3].
    if (!brokers.empty()) {
      assignment.Brokers.Leader = brokers.front();
      assignment.Brokers.Replicas = std::vector<int64_t>(brokers.begin() + 1, brokers.end());
    }
    out.push_back(std::move(assignment));
  }
  return out;
}

std::vector<models::DeleteRecord> SortedPartitionOffsets(const std::map<int64_t, int64_t>& offsets) {
  std::vector<models::DeleteRecord> out;
  for (const auto& [partition, offset] : offsets) out.push_back(models::DeleteRecord{partition, offset});
  return out;
}

std::string BrokerConfigEndpoint(const APIClient& client, int64_t broker_id, bool verbose) {
  return client.GetEndpoint() + "/admin/brokers/" + std::to_string(broker_id) + "/configs" +
         (verbose ? "?verbose=true" : "");
}

std::string EntityConfigEndpoint(const APIClient& client,
                                    const std::vector<std::vector<std::string>>& entity_path) {
  std::string path;
  for (const auto& group : entity_path) {
    for (const auto& text : group) {
      // Appended: GCC 12 falsely warns (-Wrestrict, -Wstringop-overflow) on literal + temporary.
      // One segment each, "." and ".." included, like every other id.
      path.append(path.empty() ? "" : "/").append(PathSegment(text));
    }
  }
  return client.GetEndpoint() + "/admin/entities/" + path + "/configs";
}

std::string PatchEntityConfigEndpoint(const APIClient& client,
                                      const std::vector<std::vector<std::string>>& entity_path) {
  // The PATCH goes to the same URL as the GET.
  return EntityConfigEndpoint(client, entity_path);
}

}  // namespace lumora::api
