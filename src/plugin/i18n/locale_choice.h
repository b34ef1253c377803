// Which plugin catalogue serves a run.
#pragma once

#include <string>

namespace lumora::i18n {

// The host's setting wins verbatim when it is set; otherwise the detected
// operating-system locale is matched against the supported locales, with
// the Chinese region aliases and a bare two-letter language as fallbacks,
// and en_US when nothing fits.
std::string ChooseLocale(const std::string& host_locale, const std::string& detected);

// The resource name of the plugin catalogue for `locale`.
std::string CatalogueResourceName(const std::string& locale);

}  // namespace lumora::i18n
