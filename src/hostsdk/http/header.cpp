/*
 * Stores header fields in a map keyed by canonical name, so every add, set, delete and lookup
 * canonicalises the name first and "content-type" and "CONTENT-TYPE" reach one entry. Add appends
 * to a name's list of values, Set replaces that list with one value, and Get and Values read it.
 */
#include "hostsdk/http/header.h"

namespace lumora::hostsdk::http {
namespace {

bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // OR-ing 0x20 folds ASCII upper-case letters to lower case, so one range test covers both: 'Q'
  // (0x51) becomes 'q' (0x71).
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    if (!IsTokenChar(c)) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only the letter right after a hyphen goes upper: "x-request-id" becomes "X-Request-Id".
    upper = c == '-';
  }
  return out;
}

void Header::Add(std::string_view name, std::string value) {
  values_[CanonicalHeaderKey(name)].push_back(std::move(value));
}

void Header::Set(std::string_view name, std::string value) {
  values_[CanonicalHeaderKey(name)] = {std::move(value)};
}

void Header::Del(std::string_view name) { values_.erase(CanonicalHeaderKey(name)); }

bool Header::Has(std::string_view name) const { return values_.count(CanonicalHeaderKey(name)) > 0; }

std::string Header::Get(std::string_view name) const {
  const auto& v = Values(name);
  return v.empty() ? std::string() : v.front();
}

const std::vector<std::string>& Header::Values(std::string_view name) const {
  // A static empty list lets a missing name still be returned by reference.
  static const std::vector<std::string> kNone;
  auto it = values_.find(CanonicalHeaderKey(name));
  return it == values_.end() ? kNone : it->second;
}

}  // namespace lumora::hostsdk::http
