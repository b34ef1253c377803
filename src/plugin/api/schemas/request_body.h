// Shared by the service clients: a request body is encoded before anything
// is sent, so an unencodable record fails the Result without a request.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "plugin/api/common/result.h"
#include "plugin/lmlog/lmlog.h"
#include "plugin/models/wire_codec.h"

namespace lumora::api::detail {

template <class T>
std::optional<std::string> EncodeBody(const T& value, Result& result) {
  try {
    return models::EncodeText(value);
  } catch (const std::exception& e) {
    result.Err = MakeError(e.what());
    lmlog::Errorf("Error : %s", std::string(e.what()));
    return std::nullopt;
  }
}

}  // namespace lumora::api::detail
