// The host SDK's own small catalogue ("OK", "FAILED", prompt complaints,
// trace headers). Each identifier is its own English text.
#pragma once

#include <string>
#include <string_view>

#include "plugin/i18n/i18n.h"

namespace lumora::hostsdk::i18n {

using Args = lumora::i18n::Args;

// Switches the SDK catalogue to the host's locale setting; empty or "en_US"
// keeps English. Fails when a matching catalogue cannot be loaded.
Status SetLocale(const std::string& host_locale);

std::string T(std::string_view id, const Args& args = {});

}  // namespace lumora::hostsdk::i18n
