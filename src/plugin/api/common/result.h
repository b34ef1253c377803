// A request holder for the newer service operations: send, log what came
// back (secrets masked), and fill the caller's destination by content type.
#pragma once

#include <optional>
#include <string>

#include "hostsdk/common/rest/destination.h"
#include "hostsdk/common/rest/request.h"
#include "hostsdk/http/header.h"
#include "plugin/api/common/api_error.h"
#include "util/expected.h"

namespace lumora::api {

class APIClient;

struct Result {
  // The raw success body when it was JSON.
  std::string JSON;
  // The caller's destination. A byte buffer receives the body as it is; a
  // text destination gets the JSON text; any other is decoded from JSON.
  hostsdk::rest::ByteBuffer* Buffer = nullptr;
  std::string* Text = nullptr;
  hostsdk::rest::Destination Value;
  std::string ValueType;  // named in the log line "Type : %v"
  // A plain-text or binary answer lands here, with its headers.
  std::optional<std::string> Bytes;
  APIError APIErr;
  hostsdk::http::Header Header;
  Status Err;

  bool HasValue() const { return Buffer != nullptr || Text != nullptr || !Value.empty(); }
  void DoRequest(const APIClient& client, const hostsdk::rest::Request& request);
};

// The masking applied to bodies before they reach the diagnostic log.
std::string MaskForLog(std::string_view text);

}  // namespace lumora::api
