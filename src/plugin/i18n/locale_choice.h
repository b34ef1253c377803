// Which plugin catalogue serves a run.
#pragma once

#include <string>

namespace lumora::i18n {

// The host's setting wins verbatim when a catalogue is stored under exactly
// that name; otherwise (no setting, or one without a catalogue) the detected
// operating-system locale is matched against the supported locales, with
// the Chinese region aliases and a bare two-letter language as fallbacks,
// and en_US when nothing fits.
std::string ChooseLocale(const std::string& host_locale, const std::string& detected);

// Whether a plugin catalogue is stored for `locale` as written.
bool HasCatalogue(const std::string& locale);

// The resource name of the plugin catalogue for `locale`.
std::string CatalogueResourceName(const std::string& locale);

}  // namespace lumora::i18n
