// Build-time tool: turns resource files into a C++ source holding their bytes,
// optionally gzip-compressed, so the executable carries its catalogues.
//
//   lm_embed OUT.cpp FUNCTION [--gzip] NAME=PATH...
//   lm_embed OUT.cpp FUNCTION --table NAME=PATH...
//
// OUT.cpp defines `std::span<const lumora::resources::Embedded> FUNCTION()`,
// or with --table `std::span<const lumora::resources::CatalogueTable>
// FUNCTION()`: each catalogue parsed by the plugin's own reader and stored
// sorted and unescaped, ready for lookups without any work at start.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "hostsdk/i18n/catalogue.h"

namespace {

bool ReadAll(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  *out = buf.str();
  return true;
}

// gzip framing (window bits 15 + 16), best compression: the bytes are
// written once at build time and inflated once per run.
bool Gzip(const std::string& in, std::string* out) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  out->resize(deflateBound(&zs, in.size()) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out->data());
  zs.avail_out = static_cast<uInt>(out->size());
  int rc = deflate(&zs, Z_FINISH);
  out->resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END;
}

// Drops the layout whitespace of a JSON text (outside strings): less to
// inflate and scan at every start.
std::string MinifyJson(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  bool in_string = false, escaped = false;
  for (char c : in) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      continue;
    } else if (c == '"') {
      in_string = true;
    }
    out += c;
  }
  return out;
}

std::string CString(const std::string& s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

// A C++ string literal for any bytes, in lines of adjacent literals. Octal
// escapes always take three digits, so a following digit cannot join one.
std::string ByteLiteral(const std::string& bytes) {
  std::string r = "\"";
  size_t line = 0;
  for (unsigned char c : bytes) {
    if (r.size() - line > 100) {
      r += "\"\n\"";
      line = r.size();
    }
    if (c == '"' || c == '\\' || c == '?') {  // '?': no trigraphs
      r += '\\';
      r += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      r += static_cast<char>(c);
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      r += esc;
    }
  }
  return r + "\"";
}

// One catalogue as a table: ids sorted bytewise, each entry four offsets
// (id start, id length, text start, text length) into one block of text,
// and a hash index of the entries.
bool WriteTable(std::ostream& code, size_t n, const std::string& path, const std::string& json) {
  auto catalogue = lumora::hostsdk::i18n::Catalogue::Parse(json);
  if (!catalogue) {
    std::cerr << "lm_embed: " << path << ": " << catalogue.error().message << "\n";
    return false;
  }
  std::vector<std::string> ids = catalogue->Ids();
  std::sort(ids.begin(), ids.end());
  std::string text;
  std::vector<uint32_t> entries;
  for (const std::string& id : ids) {
    std::string translation = *catalogue->Find(id);
    entries.insert(entries.end(), {static_cast<uint32_t>(text.size()), static_cast<uint32_t>(id.size())});
    text += id;
    entries.insert(entries.end(),
                   {static_cast<uint32_t>(text.size()), static_cast<uint32_t>(translation.size())});
    text += translation;
  }
  // The hash index, at most half full so a probe ends soon.
  size_t slot_count = 1;
  while (slot_count < 2 * ids.size()) slot_count *= 2;
  std::vector<uint32_t> slots(slot_count, 0);
  for (size_t e = 0; e < ids.size(); ++e) {
    size_t s = lumora::hostsdk::i18n::Catalogue::IdHash(ids[e]) & (slot_count - 1);
    while (slots[s] != 0) s = (s + 1) & (slot_count - 1);
    slots[s] = static_cast<uint32_t>(e + 1);
  }
  code << "const char kText" << n << "[] =\n" << ByteLiteral(text) << ";\n";
  auto numbers = [&code](const char* array, size_t k, const std::vector<uint32_t>& values) {
    code << "const std::uint32_t " << array << k << "[] = {";
    for (size_t j = 0; j < values.size(); ++j) code << (j % 16 == 0 ? "\n" : "") << values[j] << ",";
    code << "0};\n";
  };
  numbers("kEntries", n, entries);
  numbers("kSlots", n, slots);
  code << "constexpr size_t kCount" << n << " = " << ids.size() << ";\n";
  code << "constexpr size_t kSlotCount" << n << " = " << slot_count << ";\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: lm_embed OUT.cpp FUNCTION [--gzip | --table] NAME=PATH...\n";
    return 2;
  }
  std::string out_path = argv[1];
  std::string function = argv[2];
  bool gzip = false, table = false;
  std::ostringstream code;
  code << "// Generated by lm_embed; do not edit.\n"
       << "#include \"hostsdk/i18n/embedded_resources.h\"\n\n"
       << "namespace lumora::resources {\nnamespace {\n";
  std::vector<std::string> names;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--gzip" || arg == "--table") {
      (arg == "--gzip" ? gzip : table) = true;
      continue;
    }
    auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::cerr << "lm_embed: expected NAME=PATH, got " << arg << "\n";
      return 2;
    }
    std::string name = arg.substr(0, eq), path = arg.substr(eq + 1), bytes;
    if (!ReadAll(path, &bytes)) {
      std::cerr << "lm_embed: cannot read " << path << "\n";
      return 1;
    }
    if (table) {
      if (!WriteTable(code, names.size(), path, bytes)) return 1;
      names.push_back(name);
      continue;
    }
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) bytes = MinifyJson(bytes);
    if (gzip) {
      std::string packed;
      if (!Gzip(bytes, &packed)) {
        std::cerr << "lm_embed: cannot compress " << path << "\n";
        return 1;
      }
      bytes.swap(packed);
    }
    code << "const unsigned char kData" << names.size() << "[] = {";
    for (size_t j = 0; j < bytes.size(); ++j) {
      code << (j % 24 == 0 ? "\n" : "") << static_cast<unsigned>(static_cast<unsigned char>(bytes[j])) << ",";
    }
    code << "0};\nconstexpr size_t kSize" << names.size() << " = " << bytes.size() << ";\n";
    names.push_back(name);
  }
  const char* type = table ? "CatalogueTable" : "Embedded";
  code << "const " << type << " kTable[] = {\n";
  for (size_t i = 0; i < names.size(); ++i) {
    if (table) {
      code << "  {" << CString(names[i]) << ", kText" << i << ", kEntries" << i << ", kCount" << i << ", kSlots" << i
           << ", kSlotCount" << i << "},\n";
    } else {
      code << "  {" << CString(names[i]) << ", kData" << i << ", kSize" << i << "},\n";
    }
  }
  if (names.empty()) code << "  {\"\", nullptr, 0" << (table ? ", 0, nullptr, 0" : "") << "},\n";
  code << "};\n}  // namespace\n\n"
       << "std::span<const " << type << "> " << function << "() {\n"
       << "  return std::span<const " << type << ">(kTable, " << names.size() << ");\n}\n\n"
       << "}  // namespace lumora::resources\n";
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out << code.str();
  return out.good() ? 0 : 1;
}
