/*
 * Keeps one process-wide catalogue that T translates from. SetLocale matches the host's locale to
 * an SDK locale, falling back to en_US when there is no match, and loads that embedded catalogue.
 * T loads en_US itself when nothing has been loaded yet.
 */
#include "hostsdk/i18n/i18n.h"

#include "hostsdk/i18n/assets.h"
#include "hostsdk/i18n/catalogue.h"
#include "hostsdk/i18n/locale_match.h"

namespace lumora::hostsdk::i18n {
namespace {

struct State {
  Catalogue catalogue;
  bool loaded = false;
};

State& Current() {
  static State state;
  return state;
}

Status Load(const std::string& locale) {
  std::string name = "i18n/resources/" + locale + ".all.json";
  auto bytes = Asset(name);
  if (!bytes) return Error{"Could not load asset '" + name + "': " + bytes.error().message};
  auto catalogue = Catalogue::Parse(std::move(*bytes));
  if (!catalogue) {
    return Error{"Could not load translations '" + name + "': " + catalogue.error().message};
  }
  // These are set only after a successful parse, so a failed load keeps the previous catalogue and
  // flag.
  Current().catalogue = std::move(*catalogue);
  Current().loaded = true;
  return std::nullopt;
}

}  // namespace

Status SetLocale(const std::string& host_locale) {
  std::string locale = MatchSdkLocale(host_locale);
  return Load(locale.empty() ? "en_US" : locale);
}

std::string T(std::string_view id, const Args& args) {
  // The SDK speaks English until the host's locale is applied.
  if (!Current().loaded) (void)Load("en_US");
  return Translate(Current().catalogue, id, args);
}

}  // namespace lumora::hostsdk::i18n
