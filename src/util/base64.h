// Base64 with the standard alphabet (RFC 4648 section 4), padding required.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora {

std::string EncodeBase64Std(std::string_view bytes);

// Nothing when `text` is not exactly a padded standard Base64 text.
std::optional<std::string> DecodeBase64Std(std::string_view text);

}  // namespace lumora
