// Mirroring topic selection.
#pragma once

#include <string>

#include "plugin/models/wire_codec.h"

namespace lumora::models {

// The includes list is written even when empty.
struct MirroringTopicSelection {
  List<std::string> Includes;
  bool operator==(const MirroringTopicSelection&) const = default;
};
LM_WIRE_RECORD(MirroringTopicSelection, Field("includes", &R::Includes));

// The active topics come back as bare names under "active_topics".
struct MirroringActiveTopics {
  List<std::string> ActiveTopics;
  bool operator==(const MirroringActiveTopics&) const = default;
};
LM_WIRE_RECORD(MirroringActiveTopics, Field("active_topics", &R::ActiveTopics));

}  // namespace lumora::models
