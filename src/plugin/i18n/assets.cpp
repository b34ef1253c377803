#include "plugin/i18n/assets.h"

#include <zlib.h>

#include <algorithm>

#include "hostsdk/i18n/embedded_resources.h"

namespace lumora::i18n {
namespace {

// Names in resource errors: in double quotes with backslash escapes, so an
// empty name or one with spaces stays visible.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

Expected<std::string> Gunzip(const unsigned char* data, std::size_t size) {
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return Error{"gzip: cannot start decompression"};
  // The gzip trailer holds the original size (modulo 2^32), so the text is
  // usually inflated straight into a buffer of the right size.
  std::size_t hint = 4096;
  if (size >= 4) {
    hint = data[size - 4] | (data[size - 3] << 8) | (data[size - 2] << 16) |
           (static_cast<std::size_t>(data[size - 1]) << 24);
    hint = std::clamp<std::size_t>(hint, 1, 64u << 20);
  }
  std::string out(hint, '\0');
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (zs.total_out == out.size()) out.resize(out.size() * 2);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + zs.total_out);
    zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    if (rc == Z_BUF_ERROR) rc = Z_OK;  // output full: grow and go on
  }
  out.resize(zs.total_out);
  std::string msg = zs.msg ? zs.msg : "";
  inflateEnd(&zs);
  if (rc == Z_STREAM_END) return out;
  if (rc == Z_BUF_ERROR || rc == Z_OK) return Error{"unexpected EOF"};
  return Error{"gzip: " + (msg.empty() ? std::string("invalid data") : msg)};
}

}  // namespace

Expected<std::string> Asset(std::string_view name) {
  std::string canonical(name);
  std::replace(canonical.begin(), canonical.end(), '\\', '/');
  for (const auto& r : resources::PluginCatalogues()) {
    if (r.name != canonical) continue;
    auto bytes = Gunzip(r.data, r.size);
    if (!bytes) return Error{"Read " + Quote(canonical) + ": " + bytes.error().message};
    return bytes;
  }
  return Error{"Asset " + std::string(name) + " not found"};
}

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& r : resources::PluginCatalogues()) names.emplace_back(r.name);
  return names;
}

}  // namespace lumora::i18n
