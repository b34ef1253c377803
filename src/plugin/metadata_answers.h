// Metadata answers computed when the plugin is built. The host starts the
// plugin for its metadata more often than for anything else, and the answer
// is a function of the active catalogue's locale and the CLI name alone; the
// build runs the same code as a live answer (MetadataFor, MetadataAnswer) for
// every supported locale and every CLI name, and the executable carries the
// bytes. The definitions are generated
// (lumora-metadata-gen) and linked into the lumora executable only.
#pragma once

#include <string_view>

namespace lumora {

// The answer computed ahead of time for this locale and CLI name, or an
// empty view when there is none (it is then made live).
std::string_view PrecomputedMetadataAnswer(std::string_view locale, std::string_view cli_name);

}  // namespace lumora
