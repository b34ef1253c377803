// The host's locale setting for choosing the message catalogue at start,
// before any host context exists.
#pragma once

#include <string>

namespace lumora::hostsdk {

// Reads Locale from the host configuration with an error handler that
// ignores everything: an unreadable file simply means no setting.
std::string ReadHostLocaleIgnoringErrors();

}  // namespace lumora::hostsdk
