#include "plugin/i18n/locale_choice.h"

#include "plugin/i18n/assets.h"
#include "plugin/i18n/i18n.h"
#include "util/strings.h"

namespace lumora::i18n {

bool HasCatalogue(const std::string& locale) {
  const std::string name = CatalogueResourceName(locale);
  for (const std::string& stored : AssetNames()) {
    if (stored == name) return true;
  }
  return false;
}

std::string ChooseLocale(const std::string& host_locale, const std::string& detected) {
  // A setting we have no catalogue for (pl_PL, en-US) is a wish we cannot
  // serve, not a reason to refuse every run: the system's locale decides.
  if (!host_locale.empty() && HasCatalogue(host_locale)) return host_locale;

  std::string normalised = detected;
  if (auto hyphen = normalised.find('-'); hyphen != std::string::npos) normalised[hyphen] = '_';
  normalised = Lower(normalised);
  for (const char* locale : kSupportedLocales) {
    if (Lower(locale) == normalised) return locale;
  }
  if (normalised.size() == 5) {
    if (normalised == "zh_cn" || normalised == "zh_sg") return "zh_Hans";
    if (normalised == "zh_hk" || normalised == "zh_tw") return "zh_Hant";
  }
  // Only a bare language falls back to its first supported region: fr-CA
  // is a region we do not serve, not a request for French.
  std::string language = Lower(detected);
  if (language.size() == 2) {
    for (const char* locale : kSupportedLocales) {
      if (std::string(locale, 2) == language) return locale;
    }
  }
  return "en_US";
}

std::string CatalogueResourceName(const std::string& locale) {
  size_t first = locale.find_first_not_of('/');
  size_t last = locale.find_last_not_of('/');
  std::string trimmed = first == std::string::npos ? "" : locale.substr(first, last - first + 1);
  return "plugin/i18n/resources/" + trimmed + ".all.json";
}

}  // namespace lumora::i18n
