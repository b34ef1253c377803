// The host SDK's catalogues stored in the executable, uncompressed.
#pragma once

#include <string>
#include <string_view>

#include "util/expected.h"

namespace lumora::hostsdk::i18n {

// The bytes of the resource `name` ("i18n/resources/en_US.all.json");
// backslashes in the name count as slashes.
Expected<std::string> Asset(std::string_view name);

}  // namespace lumora::hostsdk::i18n
