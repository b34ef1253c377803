// libcurl, loaded when the first request needs it.
//
// The host starts the plugin for every request, most often only to ask for
// its metadata. Linking libcurl would make the dynamic loader map it and the
// thirty-odd libraries it depends on (TLS, Kerberos, LDAP, HTTP/2) at every
// start; loading it here on first use keeps start-up to what a run needs.
#pragma once

#include <curl/curl.h>

#include <string>
#include <type_traits>

#include "util/expected.h"

namespace lumora::hostsdk::http::curlapi {

// Nothing when libcurl could be loaded; else why not.
Status Available();

CURLcode global_init(long flags);
CURL* easy_init();
void easy_cleanup(CURL* handle);
void easy_reset(CURL* handle);
CURLcode easy_perform(CURL* handle);
const char* easy_strerror(CURLcode code);
curl_slist* slist_append(curl_slist* list, const char* text);
void slist_free_all(curl_slist* list);
CURLU* url();
void url_cleanup(CURLU* handle);
CURLUcode url_set(CURLU* handle, CURLUPart part, const char* content, unsigned int flags);
const char* url_strerror(CURLUcode code);
// The library's version and TLS back end; null when it is not loaded.
const curl_version_info_data* version_info();

// Exchanges in flight together, driven from one thread.
CURLM* multi_init();
void multi_cleanup(CURLM* multi);
CURLMcode multi_add_handle(CURLM* multi, CURL* handle);
CURLMcode multi_remove_handle(CURLM* multi, CURL* handle);
CURLMcode multi_perform(CURLM* multi, int* running);
CURLMcode multi_poll(CURLM* multi, int timeout_ms);
CURLMsg* multi_info_read(CURLM* multi, int* left);
const char* multi_strerror(CURLMcode code);

// A connection cache shared by every handle of the run.
CURLSH* share_connections();
void share_cleanup(CURLSH* share);

using SetoptFn = CURLcode (*)(CURL*, CURLoption, ...);
using GetinfoFn = CURLcode (*)(CURL*, CURLINFO, ...);
SetoptFn setopt_fn();
GetinfoFn getinfo_fn();

// libcurl reads integer options as long; a narrower integer or an enum
// passed through varargs would leave the upper bits undefined.
template <class T>
auto AsVarArg(T value) {
  if constexpr (std::is_enum_v<T> || (std::is_integral_v<T> && sizeof(T) < sizeof(long))) {
    return static_cast<long>(value);
  } else {
    return value;
  }
}

template <class T>
CURLcode easy_setopt(CURL* handle, CURLoption option, T value) {
  SetoptFn f = setopt_fn();
  return f ? f(handle, option, AsVarArg(value)) : CURLE_FAILED_INIT;
}

template <class T>
CURLcode easy_getinfo(CURL* handle, CURLINFO info, T out) {
  GetinfoFn f = getinfo_fn();
  return f ? f(handle, info, out) : CURLE_FAILED_INIT;
}

}  // namespace lumora::hostsdk::http::curlapi
