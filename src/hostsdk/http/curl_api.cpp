/*
 * Opens libcurl with dlopen on the first call to any wrapper and binds a fixed set of its
 * functions into one process-wide table. Get builds that table once. When libcurl is absent or
 * incomplete, each wrapper returns a failure code, null, or the load error text instead of calling
 * through. Available reports whether loading succeeded, and the setopt and getinfo pointers are
 * handed out raw for the variadic templates in the header.
 */
#include "hostsdk/http/curl_api.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace lumora::hostsdk::http::curlapi {
namespace {

// Either error is empty and every pointer is set, or error holds the reason and every pointer is
// null.
struct Api {
  std::string error;
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  void (*easy_reset)(CURL*) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  SetoptFn easy_setopt = nullptr;
  GetinfoFn easy_getinfo = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  CURLU* (*url)() = nullptr;
  void (*url_cleanup)(CURLU*) = nullptr;
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
  const char* (*url_strerror)(CURLUcode) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  const char* (*multi_strerror)(CURLMcode) = nullptr;
  CURLSH* (*share_init)() = nullptr;
  CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...) = nullptr;
  CURLSHcode (*share_cleanup)(CURLSH*) = nullptr;
  curl_version_info_data* (*version_info)(CURLversion) = nullptr;
};

// A function of libcurl as the pointer type it is assigned to; null when
// the library lacks it.
struct Symbol {
  void* address = nullptr;

  // The constraint allows conversion only to function-pointer types, so a Symbol cannot silently
  // become a data pointer or an integer.
  template <class F>
    requires std::is_function_v<std::remove_pointer_t<F>>
  operator F() const {  // NOLINT: implicit, so each member is bound by its own type
    return reinterpret_cast<F>(address);
  }
};

Api Load() {
  Api api;
  // Never unloaded: the process ends after one run. Lazy: the functions
  // used are bound below, and resolving all of libcurl's other symbols
  // now would cost a request millions of instructions for nothing.
  void* lib = nullptr;
  // RTLD_LOCAL keeps libcurl's symbols from resolving references in libraries opened later; this
  // code reaches them only through the dlsym calls below.
  for (const char* name : {"libcurl.so.4", "libcurl.so"}) {
    lib = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (lib != nullptr) break;
  }
  if (lib == nullptr) {
    // After both attempts fail, dlerror describes the last one, the plain libcurl.so.
    const char* why = dlerror();
    api.error = std::string("cannot load libcurl: ") + (why ? why : "not found");
    return api;
  }
  // All or none: a library that lacks one function gives none, and the
  // error names the first one missing.
  std::string missing;
  const auto bind = [&](const char* name) {
    void* address = dlsym(lib, name);
    // Only the first missing name is kept; later lookups still run but do not change the message.
    if (address == nullptr && missing.empty()) missing = name;
    return Symbol{address};
  };
  api.global_init = bind("curl_global_init");
  api.easy_init = bind("curl_easy_init");
  api.easy_cleanup = bind("curl_easy_cleanup");
  api.easy_reset = bind("curl_easy_reset");
  api.easy_perform = bind("curl_easy_perform");
  api.easy_strerror = bind("curl_easy_strerror");
  api.easy_setopt = bind("curl_easy_setopt");
  api.easy_getinfo = bind("curl_easy_getinfo");
  api.slist_append = bind("curl_slist_append");
  api.slist_free_all = bind("curl_slist_free_all");
  api.url = bind("curl_url");
  api.url_cleanup = bind("curl_url_cleanup");
  api.url_set = bind("curl_url_set");
  api.url_strerror = bind("curl_url_strerror");
  api.multi_init = bind("curl_multi_init");
  api.multi_cleanup = bind("curl_multi_cleanup");
  api.multi_add_handle = bind("curl_multi_add_handle");
  api.multi_remove_handle = bind("curl_multi_remove_handle");
  api.multi_perform = bind("curl_multi_perform");
  api.multi_poll = bind("curl_multi_poll");
  api.multi_info_read = bind("curl_multi_info_read");
  api.multi_strerror = bind("curl_multi_strerror");
  api.share_init = bind("curl_share_init");
  api.share_setopt = bind("curl_share_setopt");
  api.share_cleanup = bind("curl_share_cleanup");
  api.version_info = bind("curl_version_info");
  // Aggregate initialisation sets error and leaves every pointer null, discarding the ones already
  // bound.
  if (!missing.empty()) return Api{"libcurl lacks " + missing};
  return api;
}

const Api& Get() {
  // A function-local static is initialised once even with concurrent first callers, so the library
  // is opened and bound at most once per process.
  static const Api api = Load();
  return api;
}

}  // namespace

Status Available() {
  // Calling this forces the load.
  if (Get().error.empty()) return std::nullopt;
  return MakeError(Get().error);
}

CURLcode global_init(long flags) { return Get().global_init ? Get().global_init(flags) : CURLE_FAILED_INIT; }
// Null here means either that libcurl is missing or that allocation failed; Available tells the
// two apart.
CURL* easy_init() { return Get().easy_init ? Get().easy_init() : nullptr; }
void easy_cleanup(CURL* handle) {
  if (Get().easy_cleanup && handle != nullptr) Get().easy_cleanup(handle);
}
void easy_reset(CURL* handle) {
  if (Get().easy_reset) Get().easy_reset(handle);
}
CURLcode easy_perform(CURL* handle) { return Get().easy_perform ? Get().easy_perform(handle) : CURLE_FAILED_INIT; }
const char* easy_strerror(CURLcode code) {
  // With libcurl unloaded, the load error stands in for the code's text; the pointer stays valid
  // because the table is static.
  return Get().easy_strerror ? Get().easy_strerror(code) : Get().error.c_str();
}
curl_slist* slist_append(curl_slist* list, const char* text) {
  return Get().slist_append ? Get().slist_append(list, text) : list;
}
void slist_free_all(curl_slist* list) {
  if (Get().slist_free_all) Get().slist_free_all(list);
}
CURLU* url() { return Get().url ? Get().url() : nullptr; }
void url_cleanup(CURLU* handle) {
  if (Get().url_cleanup && handle != nullptr) Get().url_cleanup(handle);
}
CURLUcode url_set(CURLU* handle, CURLUPart part, const char* content, unsigned int flags) {
  // A null handle, as url returns when libcurl is absent, is reported as CURLUE_OUT_OF_MEMORY
  // without calling the library.
  return (Get().url_set && handle != nullptr) ? Get().url_set(handle, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}
const char* url_strerror(CURLUcode code) {
  return Get().url_strerror ? Get().url_strerror(code) : Get().error.c_str();
}
CURLM* multi_init() { return Get().multi_init ? Get().multi_init() : nullptr; }
void multi_cleanup(CURLM* multi) {
  if (Get().multi_cleanup && multi != nullptr) Get().multi_cleanup(multi);
}
CURLMcode multi_add_handle(CURLM* multi, CURL* handle) {
  return Get().multi_add_handle ? Get().multi_add_handle(multi, handle) : CURLM_INTERNAL_ERROR;
}
CURLMcode multi_remove_handle(CURLM* multi, CURL* handle) {
  return Get().multi_remove_handle ? Get().multi_remove_handle(multi, handle) : CURLM_INTERNAL_ERROR;
}
CURLMcode multi_perform(CURLM* multi, int* running) {
  return Get().multi_perform ? Get().multi_perform(multi, running) : CURLM_INTERNAL_ERROR;
}
CURLMcode multi_poll(CURLM* multi, int timeout_ms) {
  // No extra descriptors are watched and the count of ready ones is discarded, so only the timeout
  // bounds the wait.
  return Get().multi_poll ? Get().multi_poll(multi, nullptr, 0, timeout_ms, nullptr) : CURLM_INTERNAL_ERROR;
}
CURLMsg* multi_info_read(CURLM* multi, int* left) {
  return Get().multi_info_read ? Get().multi_info_read(multi, left) : nullptr;
}
const char* multi_strerror(CURLMcode code) {
  return Get().multi_strerror ? Get().multi_strerror(code) : Get().error.c_str();
}
CURLSH* share_connections() {
  if (!Get().share_init || !Get().share_setopt) return nullptr;
  CURLSH* share = Get().share_init();
  // Only the connection cache is shared between handles; no other data kind is set.
  if (share != nullptr) Get().share_setopt(share, CURLSHOPT_SHARE, static_cast<int>(CURL_LOCK_DATA_CONNECT));  // read as int
  return share;
}
void share_cleanup(CURLSH* share) {
  if (Get().share_cleanup && share != nullptr) Get().share_cleanup(share);
}
const curl_version_info_data* version_info() {
  // CURLVERSION_NOW asks for the structure layout these headers were compiled against.
  return Get().version_info ? Get().version_info(CURLVERSION_NOW) : nullptr;
}
// Null when libcurl did not load; the easy_setopt and easy_getinfo templates test for that before
// calling.
SetoptFn setopt_fn() { return Get().easy_setopt; }
GetinfoFn getinfo_fn() { return Get().easy_getinfo; }

}  // namespace lumora::hostsdk::http::curlapi
