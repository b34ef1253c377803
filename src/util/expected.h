// Errors travel as values beside results; only a panic (below) unwinds.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace lumora {

// What went wrong, as one value for every layer. `message` is the text for
// the user. A failure that an HTTP answer brought also says which answer:
// `status` is its status code and `body` its body as it came, and `code`
// is the service's own error code read from that body, so a caller can
// tell "no such thing" from other refusals without reading the text.
struct Error {
  std::string message;
  int status = 0;        // the status code of a refusal (an answer outside 2xx); 0 when none came
  std::string code{};    // the service's error code from its error body; empty when it sent none
  std::string body{};    // the refusal's body as it came
};

// Success carries a value; failure carries an Error. Deliberately small:
// callers test ok(), then read value() or error().
template <class T>
class Expected {
 public:
  Expected(T value) : v_(std::move(value)) {}        // NOLINT: implicit by design
  Expected(Error error) : v_(std::move(error)) {}    // NOLINT: implicit by design

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const Error& error() const { return std::get<1>(v_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }

 private:
  std::variant<T, Error> v_;
};

// For operations with no result: empty on success.
using Status = std::optional<Error>;

inline Error MakeError(std::string message) { return Error{std::move(message)}; }

// The failure of an Expected without its value: for callers that only ask
// whether an operation went through.
template <class T>
Status ErrorOf(const Expected<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

// A panic carries a value out of the running command to the recovery
// handler of the plugin object, which turns it into the exit status (an
// integer value) or prints it and exits with 1.
struct Panic {
  std::string value;
};

}  // namespace lumora
