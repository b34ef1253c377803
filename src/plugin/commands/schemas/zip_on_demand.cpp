// libzip, loaded when an export or an import first needs it.
//
// The host starts the plugin for every request, most often only for its
// metadata; linking libzip would have the dynamic loader map it and its
// compression and crypto libraries at every start. These definitions of the
// functions the schema commands use stand in for the library's: each opens
// libzip on first use and calls the library's own function. Their
// declarations come from zip.h, so a signature that drifts does not build.
#include <dlfcn.h>
#include <zip.h>

#include <mutex>

namespace {

void* Library() {
  static void* handle = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* name : {"libzip.so.4", "libzip.so.5", "libzip.so"}) {
      handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
      if (handle != nullptr) break;
    }
  });
  return handle;
}

// The library's own function, or nullptr when libzip cannot be loaded.
template <class F>
F Resolve(const char* name) {
  void* library = Library();
  return library == nullptr ? nullptr : reinterpret_cast<F>(dlsym(library, name));
}

constexpr const char* kUnavailable = "the zip library (libzip) could not be loaded";

}  // namespace

// Each forwards to the library; without it, the calls that can come first
// (opening an archive, and explaining why that failed) fail cleanly, and the
// rest are only reached with an archive the library opened.
#define LUMORA_ZIP_FORWARD(Ret, Name, Params, Args, Fallback)      \
  extern "C" Ret Name Params {                                     \
    static const auto real = Resolve<decltype(&::Name)>(#Name);    \
    if (real == nullptr) Fallback;                                 \
    return real Args;                                              \
  }

LUMORA_ZIP_FORWARD(zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error), {
  if (error != nullptr) *error = ZIP_ER_INTERNAL;
  return nullptr;
})
LUMORA_ZIP_FORWARD(void, zip_error_init_with_code, (zip_error_t * error, int code), (error, code), {
  error->zip_err = code;
  error->sys_err = 0;
  error->str = nullptr;
  return;
})
LUMORA_ZIP_FORWARD(const char*, zip_error_strerror, (zip_error_t * error), (error), return kUnavailable)
LUMORA_ZIP_FORWARD(void, zip_error_fini, (zip_error_t * error), (error), return)
LUMORA_ZIP_FORWARD(const char*, zip_strerror, (zip_t * archive), (archive), return kUnavailable)
LUMORA_ZIP_FORWARD(int, zip_close, (zip_t * archive), (archive), return -1)
LUMORA_ZIP_FORWARD(void, zip_discard, (zip_t * archive), (archive), return)
LUMORA_ZIP_FORWARD(zip_int64_t, zip_dir_add, (zip_t * archive, const char* name, zip_flags_t flags),
                   (archive, name, flags), return -1)
LUMORA_ZIP_FORWARD(zip_int64_t, zip_file_add,
                   (zip_t * archive, const char* name, zip_source_t* source, zip_flags_t flags),
                   (archive, name, source, flags), return -1)
LUMORA_ZIP_FORWARD(int, zip_set_file_compression,
                   (zip_t * archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level),
                   (archive, index, method, level), return -1)
LUMORA_ZIP_FORWARD(zip_source_t*, zip_source_buffer,
                   (zip_t * archive, const void* data, zip_uint64_t size, int free_when_done),
                   (archive, data, size, free_when_done), return nullptr)
LUMORA_ZIP_FORWARD(zip_source_t*, zip_source_buffer_create,
                   (const void* data, zip_uint64_t size, int free_when_done, zip_error_t* error),
                   (data, size, free_when_done, error), {
                     if (error != nullptr) error->zip_err = ZIP_ER_INTERNAL;
                     return nullptr;
                   })
LUMORA_ZIP_FORWARD(zip_t*, zip_open_from_source, (zip_source_t * source, int flags, zip_error_t* error),
                   (source, flags, error), {
                     if (error != nullptr) error->zip_err = ZIP_ER_INTERNAL;
                     return nullptr;
                   })
LUMORA_ZIP_FORWARD(void, zip_source_free, (zip_source_t * source), (source), return)
LUMORA_ZIP_FORWARD(zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags), (archive, flags),
                   return -1)
LUMORA_ZIP_FORWARD(const char*, zip_get_name, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                   (archive, index, flags), return nullptr)
LUMORA_ZIP_FORWARD(zip_int64_t, zip_name_locate, (zip_t * archive, const char* name, zip_flags_t flags),
                   (archive, name, flags), return -1)
LUMORA_ZIP_FORWARD(int, zip_stat_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
                   (archive, index, flags, stat), return -1)
LUMORA_ZIP_FORWARD(zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                   (archive, index, flags), return nullptr)
LUMORA_ZIP_FORWARD(zip_int64_t, zip_fread, (zip_file_t * file, void* buffer, zip_uint64_t size),
                   (file, buffer, size), return -1)
LUMORA_ZIP_FORWARD(int, zip_fclose, (zip_file_t * file), (file), return -1)

#undef LUMORA_ZIP_FORWARD
