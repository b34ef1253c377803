// HTTP header map with canonical names ("content-type" -> "Content-Type").
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::hostsdk::http {

// First letter and every letter after a hyphen upper case, the rest lower
// case. A name holding a character that cannot appear in a header name is
// returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

class Header {
 public:
  using Map = std::map<std::string, std::vector<std::string>>;

  void Add(std::string_view name, std::string value);
  void Set(std::string_view name, std::string value);
  void Del(std::string_view name);
  bool Has(std::string_view name) const;
  // The first value, or empty.
  std::string Get(std::string_view name) const;
  const std::vector<std::string>& Values(std::string_view name) const;

  const Map& All() const { return values_; }  // sorted by canonical name
  bool empty() const { return values_.empty(); }

 private:
  Map values_;
};

}  // namespace lumora::hostsdk::http
