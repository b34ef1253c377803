// Reading a record out of an answer, and the one rule for an answer that
// holds nothing.
//
// A record needs a body: an answer without one fails "empty response body".
// Whether an answer has a body is said once, where it is read: an admin
// answer of nothing but white space has none (AdminBody); a service answer
// that carried no JSON document (empty, plain text or binary) has none
// (ServiceAnswer::json). A body that is there is decoded as it stands.
//
// A caller for whom an answer without a body is a valid, empty answer says
// so where it decodes, with EmptyBody::kEmptyRecord: it gets T{} then.
#pragma once

#include <optional>
#include <string_view>

#include "plugin/models/wire_codec.h"
#include "util/expected.h"

namespace lumora::api {

enum class EmptyBody {
  kFails,        // "empty response body": a record can't come from nothing
  kEmptyRecord,  // T{}: said at the call site that nothing is a valid answer
};

template <class T>
Expected<T> DecodeBody(std::optional<std::string_view> body, EmptyBody empty = EmptyBody::kFails) {
  if (!body) {
    if (empty == EmptyBody::kEmptyRecord) return T{};
    return MakeError("empty response body");
  }
  return models::DecodeText<T>(*body);
}

// An admin answer's body; none when it holds nothing but white space.
inline std::optional<std::string_view> AdminBody(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  return body;
}

}  // namespace lumora::api
