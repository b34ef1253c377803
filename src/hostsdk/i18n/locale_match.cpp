/*
 * Maps the host's locale setting to a supported catalogue locale. MatchSdkLocale normalises the
 * setting with ParseTag and maps regional Chinese tags to their script. It then tries the tag and
 * its parents, longest first, against each supported locale in TagOf's form, and returns the first
 * locale whose tag begins with a candidate.
 */
#include "hostsdk/i18n/locale_match.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace lumora::hostsdk::i18n {

// For a bare language candidate the earlier entry wins, so "zh" yields "zh_Hans".
const char* const kSupportedLocales[10] = {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT",
                                           "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

namespace {

// Lower-cased, hyphen-joined subtags; empty when the text is no language
// tag (subtags of 1 to 8 letters or digits, a first one of 2 to 8 letters).
std::string ParseTag(const std::string& text) {
  std::string tag;
  size_t start = 0;
  // Looping up to and including size() checks the last part too, so "fr_" fails on its empty tail.
  while (start <= text.size()) {
    size_t end = text.find_first_of("-_", start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    bool first = start == 0;
    if (part.empty() || part.size() > 8 || (first && part.size() < 2)) return "";
    for (char& c : part) {
      unsigned char u = static_cast<unsigned char>(c);
      if (!std::isalnum(u) || (first && !std::isalpha(u))) return "";
      c = static_cast<char>(std::tolower(u));
    }
    tag += (first ? "" : "-") + part;
    start = end + 1;
  }
  return tag;
}

std::string TagOf(const char* locale) {
  std::string tag = locale;
  for (char& c : tag) {
    c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return tag;
}

}  // namespace

std::string MatchSdkLocale(const std::string& host_locale) {
  if (host_locale.empty() || host_locale == "en_US") return "";
  std::string tag = ParseTag(host_locale);
  if (tag.empty()) return "";
  if (tag == "zh-cn" || tag == "zh-sg") tag = "zh-hans";
  if (tag == "zh-tw" || tag == "zh-hk") tag = "zh-hant";

  std::vector<std::string> candidates{tag};
  // The break keeps cut - 1 from wrapping when a separator sits at position 0.
  for (size_t cut = tag.rfind('-'); cut != std::string::npos; cut = tag.rfind('-', cut - 1)) {
    candidates.push_back(tag.substr(0, cut));
    if (cut == 0) break;
  }
  // Every candidate is a prefix of the tag, so sorting orders them by length, and reading
  // backwards tries "fr-ca" before "fr".
  std::sort(candidates.begin(), candidates.end());
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    for (const char* locale : kSupportedLocales) {
      if (TagOf(locale).starts_with(*it)) return locale;
    }
  }
  return "";
}

}  // namespace lumora::hostsdk::i18n
