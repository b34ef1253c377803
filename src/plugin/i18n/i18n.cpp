/*
 * Keeps one process-wide active locale and catalogue for the plugin's translate calls. Init
 * chooses the locale, loads its catalogue and replaces the shared state only when the load
 * succeeds. T and CurrentLocale read that state, and if either is called before a successful Init,
 * it loads en_US once on its own.
 */
#include "plugin/i18n/i18n.h"

#include "hostsdk/i18n/catalogue.h"
#include "hostsdk/i18n/embedded_resources.h"
#include "plugin/i18n/assets.h"
#include "plugin/i18n/detection/detector.h"
#include "plugin/i18n/locale_choice.h"

namespace lumora::i18n {
namespace {

using hostsdk::i18n::Catalogue;

struct State {
  Locale locale;
  Catalogue catalogue;
  bool loaded = false;
};

State& Current() {
  static State state;
  return state;
}

// Looks first among the catalogues stored already parsed, then falls back to inflating and parsing
// the stored JSON under the same resource name.
Expected<Catalogue> LoadCatalogue(const std::string& locale) {
  // Every start needs one catalogue: the build stored each one parsed, so
  // none is inflated or read here.
  const std::string name = CatalogueResourceName(locale);
  for (const auto& table : resources::PluginCatalogueTables()) {
    if (table.name != name) continue;
    return Catalogue::FromTable(table.text, table.entries, table.count, table.slots, table.slot_count);
  }
  auto bytes = Asset(name);
  if (!bytes) return bytes.error();
  return Catalogue::Parse(std::move(*bytes));
}

// Code that translates before Init (tests, mostly) gets English.
void EnsureLoaded() {
  State& s = Current();
  if (s.loaded) return;
  // Marked loaded before the load is tried, so a failed en_US load is never retried: the catalogue
  // stays empty and T returns each id as it is.
  s.loaded = true;
  s.locale.Active = "en_US";
  if (auto c = LoadCatalogue("en_US")) s.catalogue = std::move(*c);
}

}  // namespace

Status Init(const std::string& host_locale) {
  return InitWithDetected(host_locale, SystemLocaleDetector().DetectLocale());
}

Status InitWithDetected(const std::string& host_locale, const std::string& detected) {
  std::string active = ChooseLocale(host_locale, detected);
  auto catalogue = LoadCatalogue(active);
  // On failure the shared state is left exactly as it was, including any earlier locale.
  if (!catalogue) return catalogue.error();
  State& s = Current();
  s.locale = Locale{detected, active};
  s.catalogue = std::move(*catalogue);
  s.loaded = true;
  return std::nullopt;
}

const Locale& CurrentLocale() {
  EnsureLoaded();
  return Current().locale;
}

std::string T(std::string_view id, const Args& args) {
  EnsureLoaded();
  return hostsdk::i18n::Translate(Current().catalogue, id, args);
}

std::string T(std::string_view id, std::string_view name, std::string_view value) {
  EnsureLoaded();
  return hostsdk::i18n::Translate(Current().catalogue, id, name, value);
}

}  // namespace lumora::i18n
