// Admin API operations on topics. Names are escaped as one path segment, so
// a "/", "?", "#" or ".." in a name cannot reach another resource.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugin/api/client.h"
#include "plugin/api/exchange.h"
#include "plugin/models/topics.h"
#include "util/expected.h"

namespace lumora::api {

// One page of a listing: the names (empty in raw-JSON mode), the page count
// (1 in raw-JSON mode), the raw body (raw-JSON mode only) and the next page
// the Link header names (0: none).
struct TopicsPage {
  models::Topics topics;
  int64_t pages = 1;
  std::string text;
  int64_t next = 0;
};

// GET /admin/topics, always in the command-line mode; `page` <= 0 lets the
// service choose; in raw-JSON mode a page asks for up to 1000 names.
Expected<TopicsPage> Topics(const APIClient& client, bool json, bool include_internal,
                            const std::string& filter, int64_t page);
// The request Topics sends, and the page its answer (as ExchangeAll gives
// it) holds, for pages read together.
hostsdk::rest::Request TopicsRequest(const APIClient& client, bool json, bool include_internal,
                                     const std::string& filter, int64_t page);
Expected<TopicsPage> TopicsPageOf(Expected<hostsdk::http::Response> answer, bool json);
// The command-line view on a public cloud, the console view otherwise.
Expected<Raw<models::TopicDetail>> GetTopic(const APIClient& client, const std::string& name, bool json);
// The request GetTopic sends, for reads sent together (ExchangeAll).
hostsdk::rest::Request GetTopicRequest(const APIClient& client, const std::string& name);
// Zero counts and an empty map are left out, so the service's defaults apply.
Status CreateTopic(const APIClient& client, const std::string& name, int64_t partitions,
                   int64_t replication_factor, const std::map<std::string, std::string>& configs);
Status UpdateTopic(const APIClient& client, const std::string& name,
                   const std::map<std::string, std::string>& configs, bool reset);
Status SetTopicPartitions(const APIClient& client, const std::string& name, int64_t partitions,
                          const std::map<int64_t, std::vector<int64_t>>& assignments);
Status DeleteRecordsTopic(const APIClient& client, const std::string& name,
                          const std::map<int64_t, int64_t>& offsets);
Status DeleteTopic(const APIClient& client, const std::string& name);

}  // namespace lumora::api
