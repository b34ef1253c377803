/*
 * Request is a chained builder: each setter stores method, headers, query, form fields, files or
 * body and returns *this. Build turns them into an http::Request. Files give a multipart body that
 * also holds the form fields. Otherwise, form fields give a urlencoded body; otherwise the stored
 * body variant is used. The caller's headers come last, keeping any content type the body chose.
 * The Get/Post/Put/Patch/Delete helpers pair a method with a URL.
 */
#include "hostsdk/common/rest/request.h"

#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "util/json_text.h"

namespace lumora::hostsdk::rest {
namespace {

// Backslash and double quote get a backslash, so a"b becomes a\"b and cannot end the quoted
// parameter early.
std::string EscapeQuotes(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// 30 random bytes give 60 lower-case hex characters; each Build draws a new boundary.
std::string RandomBoundary() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device rd;
  std::string b;
  for (int i = 0; i < 30; ++i) {
    unsigned v = rd() & 0xff;
    b += kHex[v >> 4];
    b += kHex[v & 15];
  }
  return b;
}

std::string ReadAll(std::istream& in) {
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Only file streams are closed; others are left open. A close failure is printed, not returned.
void CloseIfFile(const std::shared_ptr<std::istream>& in) {
  if (auto* f = dynamic_cast<std::ifstream*>(in.get())) {
    f->close();
    if (f->fail()) std::cout << "close: the file could not be closed" << std::endl;
  }
}

}  // namespace

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}
Request& Request::Add(std::string_view name, std::string value) {
  header_.Add(name, std::move(value));
  return *this;
}
Request& Request::Set(std::string_view name, std::string value) {
  header_.Set(name, std::move(value));
  return *this;
}
// Repeated names append values instead of replacing them.
Request& Request::Query(const std::string& name, std::string value) {
  query_params_[name].push_back(std::move(value));
  return *this;
}
Request& Request::Field(const std::string& name, std::string value) {
  form_params_[name].push_back(std::move(value));
  return *this;
}
Request& Request::File(const std::string& field, std::string file_name, std::shared_ptr<std::istream> content,
                       std::string content_type) {
  files_[field].push_back(rest::File{std::move(file_name), std::move(content), std::move(content_type)});
  return *this;
}
Request& Request::Body(std::string text) {
  body_ = std::move(text);
  return *this;
}
Request& Request::Body(Bytes bytes) {
  body_ = std::move(bytes);
  return *this;
}
Request& Request::Body(std::shared_ptr<std::istream> stream) {
  body_ = std::move(stream);
  return *this;
}
// Only the JSON overload clears a recorded body error; the others leave it.
Request& Request::Body(nlohmann::json value) {
  body_ = std::move(value);
  body_error_.clear();
  return *this;
}

Expected<http::Request> Request::Build() const {
  http::Request req;
  req.method = method_;
  req.url = raw_url_;
  // Query parameters are merged only when a URL is set, and a merge failure fails Build.
  if (!raw_url_.empty() && !query_params_.empty()) {
    auto merged = http::MergeQuery(raw_url_, query_params_);
    if (!merged) return merged.error();
    req.url = *merged;
  }

  // Files take priority: the form fields become parts too, and the stored body and any body error
  // are ignored.
  if (!files_.empty()) {
    std::string boundary = RandomBoundary();
    std::string body;
    // Files come first, then fields, each in map order of their names.
    for (const auto& [field, files] : files_) {
      for (const auto& f : files) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + EscapeQuotes(field) + "\"; filename=\"" +
                EscapeQuotes(f.Name) + "\"\r\n";
        body += "Content-Type: " + (f.Type.empty() ? std::string("application/octet-stream") : f.Type) + "\r\n\r\n";
        // A file without content still gets an empty part. A stream that is read here is consumed,
        // so a second Build sees it empty.
        if (f.Content) {
          body += ReadAll(*f.Content);
          CloseIfFile(f.Content);
        }
        body += "\r\n";
      }
    }
    for (const auto& [name, values] : form_params_) {
      for (const auto& v : values) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + EscapeQuotes(name) + "\"\r\n\r\n" + v + "\r\n";
      }
    }
    body += "--" + boundary + "--\r\n";
    req.body = std::move(body);
    req.header.Set("Content-Type", "multipart/form-data; boundary=" + boundary);
  } else if (!form_params_.empty()) {
    // Only reached without files; Content-Type is set here so the caller's type is skipped later.
    req.body = http::EncodeValues(form_params_);
    req.header.Set("Content-Type", "application/x-www-form-urlencoded");
  } else if (!body_error_.empty()) {
    return Error{"Invalid JSON request: " + body_error_};
  } else if (const auto* text = std::get_if<std::string>(&body_)) {
    req.body = *text;
  } else if (const auto* bytes = std::get_if<Bytes>(&body_)) {
    req.body = std::string(bytes->begin(), bytes->end());
  } else if (const auto* stream = std::get_if<std::shared_ptr<std::istream>>(&body_)) {
    // A stream body is passed on as a stream, not read here.
    req.body_stream = *stream;
  } else if (const auto* json = std::get_if<nlohmann::json>(&body_)) {
    // A value that cannot be serialised becomes an error instead of an exception.
    try {
      req.body = DumpJson(*json);
    } catch (const std::exception& e) {
      return Error{std::string("Invalid JSON request: ") + e.what()};
    }
  }

  // A content type chosen by the body (multipart boundary, form) stays.
  bool body_typed = req.header.Has("Content-Type");
  // At this point only a body-chosen Content-Type is in req.header. Every other header the caller
  // set is added with all its values.
  for (const auto& [name, values] : header_.All()) {
    if (body_typed && name == "Content-Type") continue;
    for (const auto& v : values) req.header.Add(name, v);
  }
  return req;
}

// Each helper only pairs an HTTP method with the URL; everything else is set through the builder.
Request GetRequest(std::string url) { return Request("GET", std::move(url)); }
Request PostRequest(std::string url) { return Request("POST", std::move(url)); }
Request PutRequest(std::string url) { return Request("PUT", std::move(url)); }
Request PatchRequest(std::string url) { return Request("PATCH", std::move(url)); }
Request DeleteRequest(std::string url) { return Request("DELETE", std::move(url)); }

}  // namespace lumora::hostsdk::rest
