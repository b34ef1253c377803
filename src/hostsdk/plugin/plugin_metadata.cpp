#include "hostsdk/plugin/plugin_metadata.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "util/json_text.h"

namespace lumora::hostsdk {

namespace {

// The answer is written straight to text: it is produced on every start of a
// metadata request, and building a JSON tree first cost most of that start.
// Items go through a pointer into a small buffer, room checked once per item,
// which moves into the answer a piece at a time.
class Writer {
 public:
  // The longest answer is some sixty kilobytes: room for it at once spares
  // the copies and the fresh pages of growing step by step.
  Writer() { out_.reserve(64 * 1024); }

  // Opens an object or list; members and items are separated as they come.
  void Open(char bracket) {
    Separate(1);
    *p_++ = bracket;
    first_ = true;
  }
  void Close(char bracket) {
    Room(1);
    *p_++ = bracket;
    first_ = false;
  }
  // Keys are this file's own plain ASCII names: nothing to escape.
  void Key(std::string_view key) {
    Separate(key.size() + 3);
    *p_++ = '"';
    Put(key);
    *p_++ = '"';
    *p_++ = ':';
    first_ = true;  // the value follows without a comma
  }
  void String(std::string_view text) {
    const size_t bound = JsonStringBound(text.size());
    if (bound + 1 > sizeof buffer_) {  // longer than any text of today
      Separate(1);
      Flush();
      AppendJsonString(out_, text);
      return;
    }
    Separate(bound);
    p_ = WriteJsonString(p_, text);
  }
  void Bool(bool value) { Raw(value ? "true" : "false"); }
  void Int(int64_t value) {
    char digits[24];
    Raw(std::string_view(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)));
  }
  void Names(const OptionalNames& names) {
    if (!names) return Raw("null");
    Open('[');
    for (const std::string& name : *names) String(name);
    Close(']');
  }
  std::string Take() {
    Flush();
    return std::move(out_);
  }

 private:
  void Raw(std::string_view text) {
    Separate(text.size());
    Put(text);
  }
  void Put(std::string_view text) {
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }
  // Room for a comma and `size` more bytes.
  void Separate(size_t size) {
    Room(size + 1);
    if (!first_) *p_++ = ',';
    first_ = false;
  }
  // Every item needs far less than the buffer: only String's fallback does
  // not come through here.
  void Room(size_t size) {
    if (static_cast<size_t>(std::end(buffer_) - p_) < size) Flush();
  }
  // In pieces the C library copies with vector moves, not string moves.
  void Flush() {
    for (const char* from = buffer_; from < p_; from += 2048) {
      out_.append(from, std::min<size_t>(2048, static_cast<size_t>(p_ - from)));
    }
    p_ = buffer_;
  }

  std::string out_;
  char buffer_[16 * 1024];  // not initialised: written before it is read
  char* p_ = buffer_;
  bool first_ = true;
};

std::vector<std::string> Join(const std::string& name, const OptionalNames& aliases) {
  std::vector<std::string> all{name};
  if (aliases) all.insert(all.end(), aliases->begin(), aliases->end());
  return all;
}

void Write(Writer& w, const VersionType& v) {
  w.Open('{');
  w.Key("Major"); w.Int(v.Major);
  w.Key("Minor"); w.Int(v.Minor);
  w.Key("Build"); w.Int(v.Build);
  w.Close('}');
}

void Write(Writer& w, const Namespace& ns) {
  w.Open('{');
  w.Key("ParentName"); w.String(ns.ParentName);
  w.Key("Name"); w.String(ns.Name);
  w.Key("Aliases"); w.Names(ns.Aliases);
  w.Key("Description"); w.String(ns.Description);
  w.Key("Stage"); w.String(ns.Stage);
  w.Close('}');
}

void Write(Writer& w, const Flag& flag) {
  w.Open('{');
  w.Key("Name"); w.String(flag.Name);
  w.Key("Description"); w.String(flag.Description);
  w.Key("HasValue"); w.Bool(flag.HasValue);
  w.Key("Hidden"); w.Bool(flag.Hidden);
  w.Close('}');
}

void Write(Writer& w, const Command& command) {
  w.Open('{');
  w.Key("Namespace"); w.String(command.Namespace);
  w.Key("Name"); w.String(command.Name);
  w.Key("Alias"); w.String(command.Alias);
  w.Key("Aliases"); w.Names(command.Aliases);
  w.Key("Description"); w.String(command.Description);
  w.Key("Usage"); w.String(command.Usage);
  w.Key("Flags"); w.Open('[');
  for (const Flag& flag : command.Flags) Write(w, flag);
  w.Close(']');
  w.Key("Hidden"); w.Bool(command.Hidden);
  w.Key("Stage"); w.String(command.Stage);
  w.Close('}');
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::vector<std::string> Namespace::NameAndAliases() const { return Join(Name, Aliases); }
std::vector<std::string> Command::NameAndAliases() const { return Join(Name, Aliases); }
std::vector<std::string> PluginMetadata::NameAndAliases() const { return Join(Name, Aliases); }

std::string EncodeMetadata(const PluginMetadata& m) {
  Writer w;
  w.Open('{');
  w.Key("Name"); w.String(m.Name);
  w.Key("Aliases"); w.Names(m.Aliases);
  w.Key("Version"); Write(w, m.Version);
  w.Key("MinCliVersion"); Write(w, m.MinCliVersion);
  w.Key("Namespaces"); w.Open('[');
  for (const Namespace& ns : m.Namespaces) Write(w, ns);
  w.Close(']');
  w.Key("Commands"); w.Open('[');
  for (const Command& command : m.Commands) Write(w, command);
  w.Close(']');
  w.Key("SDKVersion"); Write(w, m.SDKVersion);
  w.Key("DelegateBashCompletion"); w.Bool(m.DelegateBashCompletion);
  w.Key("PrivateEndpointSupported"); w.Bool(m.PrivateEndpointSupported);
  w.Close('}');
  return w.Take();
}

}  // namespace lumora::hostsdk
