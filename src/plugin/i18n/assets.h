// The plugin's catalogues stored in the executable, gzip-compressed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/expected.h"

namespace lumora::i18n {

// The uncompressed bytes of the resource `name` ("plugin/i18n/resources/
// en_US.all.json"); backslashes in the name count as slashes.
Expected<std::string> Asset(std::string_view name);

// The names of all stored plugin resources.
std::vector<std::string> AssetNames();

}  // namespace lumora::i18n
