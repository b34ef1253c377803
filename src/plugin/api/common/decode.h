// Reading a record out of an answer, and the rule for an answer that holds
// nothing. It goes by the service that answered, and is said here and in
// DecodeAnswer (service_call.h), never at a call site:
//
// - the admin API answers with the record asked for: an answer of nothing
//   but white space has no body (AdminBody) and fails "empty response
//   body" (DecodeBody). Its health check alone takes an empty answer, whose
//   status code speaks for it (GetStatus).
// - the other services (schema registry, Kafka users, IAM, certificates)
//   may answer with nothing: an answer that carried no JSON document
//   (empty, plain text or binary) is the empty record.
//
// A body that is there is decoded as it stands.
#pragma once

#include <optional>
#include <string_view>

#include "plugin/models/wire_codec.h"
#include "util/expected.h"

namespace lumora::api {

template <class T>
Expected<T> DecodeBody(std::optional<std::string_view> body) {
  if (!body) return MakeError("empty response body");
  return models::DecodeText<T>(*body);
}

// An admin answer's body; none when it holds nothing but white space.
inline std::optional<std::string_view> AdminBody(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  return body;
}

}  // namespace lumora::api
