// The sandbox's command-line options: the single source of its usage text
// and of its manual page (lumora-manpage-gen).
#pragma once

#include <string>
#include <string_view>

namespace lumora::sandbox {

struct OptionDoc {
  std::string_view name;      // "--listen"
  std::string_view argument;  // "HOST:PORT"; empty for a switch
  std::string_view text;      // what it does, one sentence or two
  std::string_view fallback;  // the value without the option; empty when none
  bool repeatable = false;
};

inline constexpr OptionDoc kOptionDocs[] = {
    {"--listen", "HOST:PORT",
     "Address to listen on. PORT 0 picks a free port; an IPv6 host may be given in brackets.",
     "127.0.0.1:0"},
    {"--tls", "", "Serve HTTPS with a certificate issued at start by the sandbox's cluster CA.", ""},
    {"--cert-out", "FILE",
     "Write the cluster CA's certificate (PEM) to FILE, for clients that verify the sandbox; it is also what the "
     "certificate area hands out.",
     ""},
    {"--seed", "demo|empty", "Start with the demo cluster or with an empty one.", "demo"},
    {"--topics", "N", "Generate N more topics on top of the seed (0 to 1000000), for paging and benchmarks.", "0"},
    {"--brokers", "N", "Number of brokers of the cluster (1 to 100).", "3"},
    {"--auth", "public|private|none",
     "Which access tokens the admin API accepts: the public cloud's IAM tokens, the private platform's, or none "
     "checked.",
     "public"},
    {"--token-lifetime", "SECONDS", "Lifetime of the access tokens the IAM stand-in issues.", "3600"},
    {"--refresh-lifetime", "SECONDS", "Lifetime of the refresh tokens the IAM stand-in issues.", "86400"},
    {"--resource-id", "ID",
     "A catalogue resource id the resource controller answers for; without any, it answers for every id.", "",
     true},
    {"--apikey", "KEY", "The only API key the apikey grant accepts; without it any non-empty key is accepted.", ""},
    {"--per-page", "N", "Page size of paged listings when the client does not ask for one (1 to 1000).", "20"},
    {"--latency", "MS",
     "Delay every answer of the services by MS milliseconds (0 to 60000), as a remote service's round trip "
     "would; answers to requests sent together are delayed together.",
     "0"},
    {"--threads", "N", "Number of threads serving requests (1 to 256).", "8"},
    {"--help", "", "Print the usage and exit.", ""},
};

// "usage: lumora-sandbox [--listen HOST:PORT] ..." wrapped at 80 columns,
// followed by what the sandbox prints and how long it runs.
inline std::string UsageText() {
  std::string text = "usage: lumora-sandbox";
  const std::string indent(text.size(), ' ');
  size_t column = text.size();
  for (const OptionDoc& option : kOptionDocs) {
    if (option.name == "--help") continue;
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about a
    // literal plus a std::string here.
    std::string item = " [";
    item.append(option.name);
    if (!option.argument.empty()) item.append(" ").append(option.argument);
    item += "]";
    if (option.repeatable) item += "...";
    if (column + item.size() > 80) {
      text.append("\n").append(indent);
      column = indent.size();
    }
    text += item;
    column += item.size();
  }
  return text.append(
      "\nPrints its base URL on the first line of standard output and serves until\n"
      "interrupted. PORT 0 picks a free port.\n");
}

}  // namespace lumora::sandbox
