// /admin/consumergroups: listing, details with lag, offset resets, deletion.
#include <algorithm>
#include <ctime>

#include "sandbox/sandbox.h"
#include "sandbox/wire.h"
#include "util/rfc3339.h"

namespace lumora::sandbox {
namespace {

using Access = Router::Access;

// Shared 404 for every handler that looks up the {group} path variable; the requested id is quoted
// back in the message.
Reply NotFound(Sandbox& sb, const std::string& id) {
  return sb.Error(404, codes::kGroupNotFound, "Consumer group '" + id + "' not found.");
}

// Collects matching group ids in the map's key order, so pages stay stable between calls. A bad
// filter or a bad paging parameter gives 400 before any body is built.
Reply List(Sandbox& sb, const Request& req) {
  std::string error;
  auto filter = NameFilter::Make(req.Param("group_filter"), &error);
  if (!filter) return sb.Error(400, codes::kInvalidRequest, error);
  std::vector<std::string> ids;
  for (const auto& [id, g] : sb.State().groups) {
    if (filter->Matches(id)) ids.push_back(id);
  }
  // Paginate yields a half-open window [begin, end) into ids. A page past the last gives begin ==
  // end and an empty array, still with a Link header.
  auto w = Paginate(req, ids.size(), sb.Config().default_per_page, sb.Config().max_per_page, &error);
  if (!w) return sb.Error(400, codes::kInvalidRequest, error);
  OJson body = OJson::array();
  for (size_t i = w->begin; i < w->end; ++i) body.push_back(ids[i]);
  Reply r;
  r.body = body.dump();
  r.headers.emplace_back("Link", LinkHeader(req, *w));
  return r;
}

// Reports each member with its assigned partitions and, for each committed offset, the partition's
// end offset. A client can then take lag as end_offset minus current_offset.
Reply Show(Sandbox& sb, const Request& req) {
  auto it = sb.State().groups.find(req.Var("group"));
  if (it == sb.State().groups.end()) return NotFound(sb, req.Var("group"));
  const Group& g = it->second;
  OJson j;
  j["group_id"] = g.id;
  j["state"] = g.state;
  OJson members = OJson::array();
  for (const auto& m : g.members) {
    OJson mj;
    mj["consumer_id"] = m.consumer_id;
    mj["client_id"] = m.client_id;
    mj["host"] = m.host;
    OJson as = OJson::array();
    for (const auto& [topic, part] : m.assignments) {
      OJson a;
      a["topic"] = topic;
      a["partition"] = part;
      as.push_back(a);
    }
    mj["assignments"] = as;
    members.push_back(mj);
  }
  j["members"] = members;
  OJson offsets = OJson::array();
  for (const auto& [key, offset] : g.committed) {
    OJson o;
    o["topic"] = key.first;
    o["partition"] = key.second;
    o["current_offset"] = offset;
    // Falls back to the committed offset itself when the topic or partition is gone, so lag reads
    // as zero instead of failing the request.
    long long end = offset;
    auto t = sb.State().topics.find(key.first);
    if (t != sb.State().topics.end() && key.second < static_cast<int>(t->second.partitions.size())) {
      end = t->second.partitions[static_cast<size_t>(key.second)].end_offset;
    }
    o["end_offset"] = end;
    offsets.push_back(o);
  }
  j["offsets"] = offsets;
  Reply r;
  r.body = j.dump();
  return r;
}

// RFC 3339 date-time to milliseconds since the epoch, read leniently: either
// case of T and Z, any day up to 31 (a day past the month's end runs into
// the next), a leap second.
bool ParseDateTime(const std::string& text, long long* ms) {
  const std::optional<DateTime> t = ReadRfc3339(text, Rfc3339::kLenient);
  if (!t) return false;
  std::tm tm{};
  tm.tm_year = t->year - 1900;
  tm.tm_mon = t->month - 1;
  tm.tm_mday = t->day;
  tm.tm_hour = t->hour;
  tm.tm_min = t->minute;
  tm.tm_sec = t->second;
  // timegm reads the fields as UTC and normalises out-of-range ones, which is how a day past the
  // month's end rolls over. Subtracting the zone offset then gives UTC seconds. Example:
  // "2024-01-01T02:00:00+02:00" is 02:00 read as UTC minus 7200 s, which is midnight UTC.
  const long long secs = timegm(&tm) - t->OffsetSeconds();
  long long frac = 0;
  // Only the first three fraction digits count, truncated: ".1239" gives 0.1239 * 1000 = 123 ms.
  if (!t->fraction.empty()) frac = static_cast<long long>(std::stod("0." + t->fraction) * 1000);
  *ms = secs * 1000 + frac;
  return true;
}

// Interpolates linearly between the partition's first and last timestamps. Example: offsets
// 100..200 and timestamps 1000..2000 ms, so 1500 ms gives f = 0.5 and offset 150. Times at or
// before the first give start_offset; times at or after the last, or a partition whose timestamps
// span no range, give end_offset.
long long OffsetAt(const Partition& p, long long ms) {
  if (ms <= p.first_timestamp_ms) return p.start_offset;
  if (ms >= p.last_timestamp_ms || p.last_timestamp_ms <= p.first_timestamp_ms) return p.end_offset;
  long double f = static_cast<long double>(ms - p.first_timestamp_ms) /
                  static_cast<long double>(p.last_timestamp_ms - p.first_timestamp_ms);
  // Records are spread evenly between the first retained offset and the end.
  long long o = p.start_offset +
                static_cast<long long>(static_cast<long double>(p.end_offset - p.start_offset) * f);
  // The clamp keeps long double rounding from leaving [start_offset, end_offset].
  return std::clamp(o, p.start_offset, p.end_offset);
}

// Mode and value are checked before any partition lookup, so a bad mode is reported even for an
// unknown topic. Without "execute" this is a dry run that only reports the offsets it would set;
// with it, each computed offset is written into the group's committed map.
Reply Reset(Sandbox& sb, const Request& req) {
  auto it = sb.State().groups.find(req.Var("group"));
  if (it == sb.State().groups.end()) return NotFound(sb, req.Var("group"));
  Group& g = it->second;
  // An empty body is read as "{}". Parsing with exceptions off turns malformed text into a
  // discarded value, which fails the is_object check below.
  auto body = nlohmann::json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  if (!body.is_object()) return sb.Error(400, codes::kInvalidRequest, "The request body is not a JSON object.");
  std::string topic = body.value("topic", "");
  std::string mode = body.value("mode", "");
  std::string value = body.value("value", "");
  bool execute = body.value("execute", false);
  long long at_ms = 0;
  if (mode == "datetime") {
    if (!ParseDateTime(value, &at_ms)) {
      return sb.Error(400, codes::kInvalidRequest, "Value '" + value + "' is not an RFC 3339 date-time.");
    }
  } else if (mode != "earliest" && mode != "latest") {
    return sb.Error(400, codes::kInvalidRequest,
                    "Mode '" + mode + "' is not one of earliest, latest or datetime.");
  }
  // Which partitions: every partition of the named topic, or every
  // partition the group has committed offsets for.
  std::vector<std::pair<std::string, int>> keys;
  // With a topic named, partitions the group never committed to are included too, and executing
  // creates committed entries for them.
  if (!topic.empty()) {
    auto t = sb.State().topics.find(topic);
    if (t == sb.State().topics.end()) return sb.Error(404, codes::kTopicNotFound, "Topic '" + topic + "' not found.");
    for (const auto& p : t->second.partitions) keys.emplace_back(topic, p.id);
  } else {
    for (const auto& [key, off] : g.committed) keys.push_back(key);
  }
  // The member check comes after the topic lookup, so an unknown topic gives 404 before any 409.
  // Dry runs are allowed while members are present.
  if (execute && !g.members.empty()) {
    return sb.Error(409, codes::kGroupNotEmpty,
                    "Consumer group '" + g.id + "' has active members; stop them before resetting offsets.");
  }
  OJson results = OJson::array();
  for (const auto& key : keys) {
    auto t = sb.State().topics.find(key.first);
    // Partitions whose topic has gone or shrunk are skipped without error, so results can be
    // shorter than keys.
    if (t == sb.State().topics.end() || key.second >= static_cast<int>(t->second.partitions.size())) continue;
    const Partition& p = t->second.partitions[static_cast<size_t>(key.second)];
    // at_ms is only set in datetime mode; earliest and latest ignore it.
    long long off = mode == "earliest" ? p.start_offset : mode == "latest" ? p.end_offset : OffsetAt(p, at_ms);
    if (execute) g.committed[key] = off;
    OJson r;
    r["topic"] = key.first;
    r["partition"] = key.second;
    r["offset"] = off;
    results.push_back(r);
  }
  Reply r;
  r.body = results.dump();
  return r;
}

// Only a group with no members may be deleted; success is a 202 with no body.
Reply Delete(Sandbox& sb, const Request& req) {
  auto it = sb.State().groups.find(req.Var("group"));
  if (it == sb.State().groups.end()) return NotFound(sb, req.Var("group"));
  if (!it->second.members.empty()) {
    return sb.Error(409, codes::kGroupNotEmpty, "Consumer group '" + it->first + "' is not empty.");
  }
  sb.State().groups.erase(it);
  return Empty(202);
}

}  // namespace

// Every route needs a token. The handlers capture sb by reference, so the Sandbox must outlive its
// router.
void AddGroupRoutes(Sandbox& sb) {
  auto& r = sb.Routes();
  r.Add("GET", "/admin/consumergroups", Access::kToken, [&sb](const Request& q) { return List(sb, q); });
  r.Add("GET", "/admin/consumergroups/{group}", Access::kToken, [&sb](const Request& q) { return Show(sb, q); });
  r.Add("PATCH", "/admin/consumergroups/{group}", Access::kToken, [&sb](const Request& q) { return Reset(sb, q); });
  r.Add("DELETE", "/admin/consumergroups/{group}", Access::kToken,
        [&sb](const Request& q) { return Delete(sb, q); });
}

}  // namespace lumora::sandbox
