// RFC 8288 Link header values: "<uri>; rel=\"next\"; title=x, <uri2>; rel=last".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::api {

struct LinkValue {
  std::string uri;
  // Parameter names lower-cased; quoted values unquoted.
  std::map<std::string, std::string> params;
  // The rel parameter split at blanks, lower-cased.
  std::vector<std::string> rels;
};

// Every well-formed link value; a malformed one ends the parse, keeping the
// values read before it.
std::vector<LinkValue> ParseLinkHeader(std::string_view header);

}  // namespace lumora::api
