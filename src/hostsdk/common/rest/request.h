// A REST request under construction: method, URL, query, headers, body.
// Builders return the same request so calls chain:
//   auto r = PostRequest(url).Query("mode", "cli").Body(record);
#pragma once

#include <concepts>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsdk/http/header.h"
#include "hostsdk/http/http.h"
#include "hostsdk/http/urlenc.h"
#include "util/expected.h"

namespace lumora::hostsdk::rest {

using Bytes = std::vector<std::uint8_t>;

// One file of a multipart body. Content is read when the request is built;
// an std::ifstream is closed after that.
struct File {
  std::string Name;
  std::shared_ptr<std::istream> Content;
  std::string Type;  // empty: application/octet-stream
};

class Request {
 public:
  Request(std::string method, std::string raw_url)
      : method_(std::move(method)), raw_url_(std::move(raw_url)) {}

  Request& Method(std::string method);
  Request& Add(std::string_view name, std::string value);  // appends a header value
  Request& Set(std::string_view name, std::string value);  // replaces the header's values
  Request& Query(const std::string& name, std::string value);
  Request& Field(const std::string& name, std::string value);
  Request& File(const std::string& field, std::string file_name, std::shared_ptr<std::istream> content,
                std::string content_type = "");

  // Bodies: text and bytes are sent as they are, a stream is streamed, and
  // any other value is sent as its JSON encoding.
  Request& Body(std::string text);
  Request& Body(const char* text) { return Body(std::string(text)); }
  Request& Body(Bytes bytes);
  Request& Body(std::shared_ptr<std::istream> stream);
  Request& Body(nlohmann::json value);
  template <class T>
    requires(!std::convertible_to<T, std::string> && !std::same_as<T, Bytes> &&
             !std::convertible_to<T, std::shared_ptr<std::istream>> &&
             !std::same_as<T, nlohmann::json>)
  Request& Body(const T& value) {
    try {
      return Body(nlohmann::json(value));
    } catch (const std::exception& e) {
      body_ = std::monostate{};
      body_error_ = e.what();
      return *this;
    }
  }

  // The HTTP request: query merged into the URL (keys sorted), the body
  // encoded, the headers copied.
  Expected<http::Request> Build() const;

  const std::string& Method() const { return method_; }
  const std::string& RawURL() const { return raw_url_; }
  const http::Header& Header() const { return header_; }

 private:
  using BodyValue = std::variant<std::monostate, std::string, Bytes, std::shared_ptr<std::istream>, nlohmann::json>;

  std::string method_;
  std::string raw_url_;
  http::Header header_;
  http::Values query_params_;
  http::Values form_params_;
  std::map<std::string, std::vector<rest::File>> files_;
  BodyValue body_;
  std::string body_error_;  // a value that could not be turned into JSON
};

Request GetRequest(std::string url);
Request PostRequest(std::string url);
Request PutRequest(std::string url);
Request PatchRequest(std::string url);
Request DeleteRequest(std::string url);

}  // namespace lumora::hostsdk::rest
