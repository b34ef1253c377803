// The host SDK's own small catalogue ("OK", "FAILED", prompt complaints,
// trace headers). Each identifier is its own English text.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace lumora::hostsdk::i18n {

// Placeholder values, already in text form (numbers in decimal, errors by
// their message). A placeholder without a value becomes "<no value>".
using Args = std::map<std::string, std::string>;

// Switches the SDK catalogue to the host's locale setting; empty or "en_US"
// keeps English. Fails when a matching catalogue cannot be loaded.
Status SetLocale(const std::string& host_locale);

std::string T(std::string_view id, const Args& args = {});

}  // namespace lumora::hostsdk::i18n
