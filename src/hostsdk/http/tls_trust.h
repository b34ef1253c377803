// Which certificate authorities a connection trusts, and what a user reads
// when a server's certificate does not lead to one of them.
#pragma once

#include <curl/curl.h>

#include <string>

#include "util/expected.h"

namespace lumora::hostsdk::http {

struct TransportOptions;

// Sets the certificate checks of one request on an easy handle: off when
// the options skip verification; otherwise the system's authorities, those
// in the PEM file named by SSL_CERT_FILE and the hashed directories named
// by SSL_CERT_DIR (read when the request is made), and the options' own
// authority when given. Fails, before anything is sent, when a request to
// an https `url` is to trust an SSL_CERT_FILE that cannot be used.
Status SetTls(CURL* handle, const TransportOptions& options, const std::string& url);

// What to add to the failure text of an exchange that ended with `code`:
// when the server's chain leads to no trusted authority, a line that names
// the variables to set; otherwise nothing.
std::string VerificationHint(CURL* handle, CURLcode code);

}  // namespace lumora::hostsdk::http
