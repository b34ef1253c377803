// Form encoding of query strings and form bodies.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/expected.h"

namespace lumora::hostsdk::http {

// Name to values, names kept sorted so the encoding is stable.
using Values = std::map<std::string, std::vector<std::string>>;

// Letters, digits and "-_.~" stay; a blank becomes "+"; the rest %XX.
std::string QueryEscape(std::string_view s);
// The reverse; fails on a malformed escape.
Expected<std::string> QueryUnescape(std::string_view s);
// A path segment: like QueryEscape, but a blank is %20.
std::string PathEscape(std::string_view s);

// "a=1&a=2&b=x": keys in sorted order, each key's values in the given order.
std::string EncodeValues(const Values& values);
// Splits at "&"; a part without "=" is a key with an empty value.
Expected<Values> ParseQuery(std::string_view query);

// Appends `extra` to the query of `url` and encodes the result again. Fails
// when the URL or its query cannot be parsed.
Expected<std::string> MergeQuery(const std::string& url, const Values& extra);

}  // namespace lumora::hostsdk::http
