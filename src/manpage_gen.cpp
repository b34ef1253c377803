// Build step: writes the manual pages, lumora(1) from the command table of
// both CLIs (in English) and lumora-sandbox(1) from the sandbox's options.
//   lumora-manpage-gen lumora|sandbox DATE OUTPUT.1
// DATE (YYYY-MM-DD) goes into the title line; the build passes a fixed one
// when SOURCE_DATE_EPOCH is set, so the pages are reproducible.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/command_table.h"
#include "plugin/config/clouds.h"
#include "plugin/i18n/i18n.h"
#include "plugin/version/version.h"
#include "sandbox/options.h"

namespace {

using lumora::CommandDef;
using lumora::OptionDef;
using lumora::OptionKind;

constexpr std::string_view kPublicCLI = "nvcloud";
constexpr std::string_view kPrivateCLI = lumora::kPrivateCLIName;

// Words a user types (command and option names): their hyphens are written
// as \- so that they print, and copy, as the ASCII character on every
// formatter. Hyphens of ordinary words ("semicolon-delimited") stay hyphens.
std::set<std::string, std::less<>> typed_words;

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

// One line of running text for roff: backslashes, quotes and non-ASCII
// characters escaped, option dashes as \-, and a leading control character
// neutralised.
std::string Escape(std::string_view text, bool all_dashes = false) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsWordChar(static_cast<char>(c))) {
      size_t end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      std::string_view word = text.substr(i, end - i);
      std::string_view bare = word;
      while (!bare.empty() && bare.front() == '-') bare.remove_prefix(1);
      while (!bare.empty() && bare.back() == '.') bare.remove_suffix(1);
      const bool typed = all_dashes || word.front() == '-' || typed_words.count(bare) > 0;
      for (char w : word) out += (w == '-' && typed) ? std::string("\\-") : std::string(1, w);
      i = end;
    } else if (c == '\\') {
      out += "\\e";
      ++i;
    } else if (c == '\'') {
      out += "\\(aq";
      ++i;
    } else if (c == '`') {
      out += "\\(ga";
      ++i;
    } else if (c == '\t') {
      out += ' ';
      ++i;
    } else if (c >= 0x80) {
      // UTF-8 to a \[uXXXX] escape, which both mandoc and groff read
      // without an input encoding being declared.
      int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
      unsigned code = c & (0x3f >> extra);
      size_t j = i + 1;
      for (; j < text.size() && j <= i + extra; ++j) code = (code << 6) | (static_cast<unsigned char>(text[j]) & 0x3f);
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\[u%04X]", code);
      out += buf;
      i = j;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A catalogue text whose lines were laid out for a terminal help screen:
// every line break is kept as a break, and the lines indented by three tabs
// (the lists of valid configuration keys) become one filled, comma-separated
// line, which reads better than a column inside an option's paragraph.
void WriteText(std::ostream& out, std::string_view text) {
  std::vector<std::string> lines;
  bool listing = false;
  for (std::string_view raw : Lines(text)) {
    const bool listed = raw.substr(0, 3) == "\t\t\t";
    std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (listed && listing) {
      lines.back() += ", ";
      lines.back() += line;
    } else {
      lines.emplace_back(line);
    }
    listing = listed;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out << ".br\n";
    out << Escape(lines[i]) << "\n";
  }
}

std::string OptionTag(const OptionDef& option) {
  std::string tag = "\\fB\\-\\-" + Escape(option.LongName(), true) + "\\fR";
  if (!option.ShortName().empty()) tag += ", \\fB\\-" + Escape(option.ShortName(), true) + "\\fR";
  switch (option.kind) {
    case OptionKind::Bool: break;
    case OptionKind::String: tag += " \\fIvalue\\fR"; break;
    case OptionKind::Int: tag += " \\fInumber\\fR"; break;
    case OptionKind::List: tag += " \\fIvalue\\fR"; break;
  }
  return tag;
}

bool SameOptions(const std::vector<OptionDef>& a, const std::vector<OptionDef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name_spec != b[i].name_spec || a[i].kind != b[i].kind || a[i].usage != b[i].usage ||
        a[i].default_value != b[i].default_value) {
      return false;
    }
  }
  return true;
}

void WriteOptions(std::ostream& out, const std::vector<OptionDef>& options) {
  for (const OptionDef& option : options) {
    out << ".TP\n" << OptionTag(option) << "\n";
    WriteText(out, option.usage);
    std::string notes;
    if (option.kind == OptionKind::List) notes += "May be given more than once.";
    if (!option.default_value.empty()) {
      if (!notes.empty()) notes += " ";
      notes += "Default: " + option.default_value + ".";
    }
    if (!notes.empty()) out << ".br\n" << Escape(notes) << "\n";
  }
}

// The usage line as a synopsis: every word a user types.
void WriteUsage(std::ostream& out, std::string_view usage) {
  out << ".PP\n";
  bool first = true;
  for (std::string_view line : Lines(usage)) {
    line = Trim(line);
    if (line.empty()) continue;
    if (!first) out << ".br\n";
    out << "\\fB" << Escape(line, true) << "\\fR\n";
    first = false;
  }
}

void WriteCommand(std::ostream& out, const CommandDef* pub, const CommandDef* priv) {
  const CommandDef& any = priv != nullptr ? *priv : *pub;
  out << ".SS " << Escape(any.name, true) << "\n";
  WriteText(out, any.description);
  if (pub != nullptr && priv != nullptr && pub->description != priv->description) {
    out << ".PP\nOn " << kPublicCLI << ":\n";
    WriteText(out, pub->description);
  }
  out << ".PP\nOffered by: ";
  if (pub != nullptr && priv != nullptr) {
    out << "\\fB" << kPublicCLI << "\\fR and \\fB" << kPrivateCLI << "\\fR.\n";
  } else {
    out << "\\fB" << (pub != nullptr ? kPublicCLI : kPrivateCLI) << "\\fR only.\n";
  }
  if (pub != nullptr) WriteUsage(out, pub->usage);
  if (priv != nullptr) WriteUsage(out, priv->usage);
  if (pub != nullptr && priv != nullptr && !SameOptions(pub->options, priv->options)) {
    for (const auto& [cli, def] : {std::pair{kPublicCLI, pub}, std::pair{kPrivateCLI, priv}}) {
      out << ".PP\nOptions on \\fB" << cli << "\\fR:\n";
      if (def->options.empty()) out << "none.\n";
      WriteOptions(out, def->options);
    }
  } else if (!any.options.empty()) {
    out << ".PP\nOptions:\n";
    WriteOptions(out, any.options);
  }
}

struct Entry {
  std::string_view tag;
  std::string_view text;
};

void WriteEntries(std::ostream& out, std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) {
    out << ".TP\n" << e.tag << "\n";
    WriteText(out, e.text);
  }
}

std::string PublicCloudNames() {
  std::string names;
  for (std::string_view name : lumora::kPublicCloudNames) {
    if (name == kPublicCLI) continue;
    if (!names.empty()) names += ", ";
    names += "\\fB" + std::string(name) + "\\fR";
  }
  return names;
}

std::string Version() {
  const auto& v = lumora::version::kVersion;
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
}

void WritePluginIntro(std::ostream& out, const std::string& date) {
  out << ".\\\" Generated by lumora-manpage-gen from the command table; do not edit.\n"
      << ".TH LUMORA 1 " << date << " \"lumora " << Version() << "\" \"User Commands\"\n"
      << ".SH NAME\nlumora \\- " << Escape(lumora::i18n::T("PLUGIN_DESCRIPTION"))
      << ", a plugin of the nvcloud and orbctl command\\-line interfaces\n"
      << ".SH SYNOPSIS\n"
      << "\\fBnvcloud lm\\fR \\fIcommand\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]\n.br\n"
      << "\\fBorbctl lm\\fR \\fIcommand\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]\n.br\n"
      << "\\fBlumora SendMetadata\\fR\n.br\n"
      << "\\fBlumora\\fR \\fIcommand\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]\n"
      << ".SH DESCRIPTION\n"
      << "\\fBlumora\\fR administers Lumora, a managed Apache Kafka service: topics, consumer groups, cluster\n"
         "and broker configuration, geo\\-replication, ACLs, Kafka users, schemas and more.\n"
      << ".PP\n"
         "It is not meant to be run on its own. A host CLI starts it once per request: \\fBnvcloud\\fR on the\n"
         "public cloud, \\fBorbctl\\fR on the private platform. The user types the host's name, the namespace\n"
         "\\fBlm\\fR and a command, for example \\fBnvcloud lm topics\\fR. With the single argument\n"
         "\\fBSendMetadata\\fR the plugin answers with a JSON description of itself and its commands, which\n"
         "the host asks for to list them.\n"
      << ".PP\n"
         "The cloud name in the host's configuration chooses the CLI: \\fBnvcloud\\fR and the other public\n"
         "cloud names ("
      << PublicCloudNames()
      << ") are public, and usage texts name that cloud; any other name, or none, is the private\n"
         "platform, \\fBorbctl\\fR. Some commands and options exist on one of the two only; each\n"
         "command below says which CLI offers it.\n"
      << ".PP\n"
         "The host finds the plugin in its plugin directory: \\fIplugins/lumora\\fR inside the host\n"
         "configuration directory (see \\fBFILES\\fR). Every command but \\fBinit\\fR needs the endpoints that\n"
         "\\fBinit\\fR stores there, and the public cloud needs a login through the host CLI.\n"
      << ".SH COMMANDS\n"
         "Options are given as \\fB\\-\\-name\\fR \\fIvalue\\fR or, where a one\\-letter form is listed,\n"
         "\\fB\\-n\\fR \\fIvalue\\fR. Options of kind \\fInumber\\fR default to 0, text options to the empty\n"
         "text and switches to off, unless a default is listed.\n";
}

void WritePluginCommands(std::ostream& out, const std::vector<CommandDef>& pub,
                         const std::vector<CommandDef>& priv) {
  for (size_t i = 0; i < pub.size() && i < priv.size(); ++i) {
    const bool on_public = lumora::commands::VisibleFor(pub[i], std::string(kPublicCLI));
    const bool on_private = lumora::commands::VisibleFor(priv[i], std::string(kPrivateCLI));
    if (!on_public && !on_private) continue;
    WriteCommand(out, on_public ? &pub[i] : nullptr, on_private ? &priv[i] : nullptr);
  }
}

void WriteExitStatusAndEnvironment(std::ostream& out) {
  out << ".SH EXIT STATUS\n";
  WriteEntries(out, {
      {"0", "The command did its work, or the user refused a confirmation."},
      {"1", "The command reported a failure (\"FAILED\" on standard error), including \"not initialised\" and "
            "\"not logged in\"; the command line was rejected (\"Incorrect Usage:\"); a configuration file "
            "could not be used."},
      {"2", "The user interrupted a hidden (password) prompt."},
      {"3", "The first argument names no command (\"No help topic for 'x'\")."},
  });

  out << ".SH ENVIRONMENT\n"
         "An empty variable counts as unset; of two names, the first one set wins.\n";
  WriteEntries(out, {
      {"\\fBNVCLOUD_CONFIG_HOME\\fR", "The host configuration directory."},
      {"\\fBNVCLOUD_HOME\\fR, \\fBBRELIX_HOME\\fR",
       "The home directory in which .nvcloud or .brelix is looked for, when NVCLOUD_CONFIG_HOME is not set."},
      {"\\fBHOMEDRIVE\\fR, \\fBHOMEPATH\\fR, \\fBUSERPROFILE\\fR, \\fBHOME\\fR",
       "The user's home directory, when neither of the above is set: HOMEDRIVE followed by HOMEPATH, else "
       "USERPROFILE, else HOME."},
      {"\\fBNVCLOUD_TRACE\\fR, \\fBBRELIX_TRACE\\fR",
       "Replace the host's trace setting: true traces HTTP exchanges to standard error, a path appends them to "
       "that file. Secrets are masked."},
      {"\\fBNVCLOUD_COLOR\\fR, \\fBBRELIX_COLOR\\fR", "Replace the host's colour setting (true or false)."},
      {"\\fBNVCLOUD_CLI\\fR, \\fBBRELIX_CLI\\fR",
       "The name of the host CLI that started the plugin, used in hints such as the one to run init."},
      {"\\fBIAM_ENDPOINT\\fR", "Replaces the IAM endpoint for refreshing an expired access token."},
      {"\\fBORBCTL_HOME\\fR",
       "The private platform CLI's configuration directory (orbctl.json and config.json); default ~/.orbctl."},
      {"\\fBORBCTL_TRACE\\fR",
       "When set, the diagnostic log of the commands with a --trace option goes to the trace log, at level "
       "info unless --trace gives one."},
      {"\\fBKUBECONFIG\\fR",
       "The Kubernetes configuration file used by init and zones on the private platform; default ~/.kube/config."},
      {"\\fBHTTP_PROXY\\fR, \\fBHTTPS_PROXY\\fR, \\fBNO_PROXY\\fR",
       "The usual proxy settings (also in lower case), for every request."},
      {"\\fBLUMORA_READS_IN_FLIGHT\\fR",
       "How many independent reads schemas-export and zones keep in flight together, 1 to 8 (1: one at a "
       "time); default 8."},
      {"\\fBSSL_CERT_FILE\\fR, \\fBSSL_CERT_DIR\\fR",
       "Certificate authorities trusted beside the system's for every HTTPS request: a PEM file, and directories "
       "(separated by :) of hashed certificates. A file that cannot be read or holds no certificate fails the "
       "request."},
      {"\\fBLC_ALL\\fR, \\fBLC_MESSAGES\\fR, \\fBLANG\\fR",
       "The language of the messages when the host configuration sets no locale."},
  });
}

void WriteFiles(std::ostream& out) {
  out << ".SH FILES\n"
         "The host configuration directory is \\fI$NVCLOUD_CONFIG_HOME\\fR when set, else \\fI~/.nvcloud\\fR when it\n"
         "exists, else \\fI~/.brelix\\fR. Files the plugin writes are created with permission 0600 in\n"
         "directories created with permission 0700.\n";
  WriteEntries(out, {
      {"\\fI<host configuration directory>/config.json\\fR",
       "The host's configuration: the cloud name, login tokens, endpoints, locale, trace and colour settings. "
       "The plugin reads it, writes refreshed tokens back into it (keeping every other key), and creates it "
       "with empty values when it is missing."},
      {"\\fI<host configuration directory>/plugins/lumora/\\fR",
       "The plugin directory: the host looks for the plugin here."},
      {"\\fI<host configuration directory>/plugins/lumora/config.json\\fR",
       "The plugin's own settings: the endpoints stored by init."},
      {"\\fI~/.orbctl/orbctl.json\\fR, \\fI~/.orbctl/config.json\\fR",
       "The private platform CLI's configuration, read on the private platform."},
      {"\\fI~/.kube/config\\fR", "The Kubernetes configuration, read by init and zones on the private platform."},
      {"trace log file",
       "Appended to when the trace setting is a path (NVCLOUD_TRACE or the host configuration)."},
      {"command output files",
       "The commands that produce a file write it to the path their option gives: certificates (--file), "
       "sign-clientauth-csr (--out), schemas-export (--file) and the connector-config commands (--file); the "
       "option texts above give the default names. An existing file is replaced only with --force."},
  });
  out << ".SH SEE ALSO\n\\fBlumora\\-sandbox\\fR(1)\n";
}

void WritePluginPage(std::ostream& out, const std::string& date) {
  const std::vector<CommandDef> pub = lumora::commands::GetCLICommands(std::string(kPublicCLI));
  const std::vector<CommandDef> priv = lumora::commands::GetCLICommands(std::string(kPrivateCLI));
  for (const std::vector<CommandDef>* table : {&pub, &priv}) {
    for (const CommandDef& command : *table) {
      typed_words.insert(command.name);
      for (const OptionDef& option : command.options) typed_words.insert(option.LongName());
    }
  }
  typed_words.insert("lumora-sandbox");
  WritePluginIntro(out, date);
  WritePluginCommands(out, pub, priv);
  WriteExitStatusAndEnvironment(out);
  WriteFiles(out);
}

void WriteSandboxPage(std::ostream& out, const std::string& date) {
  out << ".\\\" Generated by lumora-manpage-gen from the sandbox's options; do not edit.\n"
      << ".TH LUMORA\\-SANDBOX 1 " << date << " \"lumora " << Version() << "\" \"User Commands\"\n"
      << ".SH NAME\nlumora\\-sandbox \\- local stand\\-in for the services the lumora plugin talks to\n"
      << ".SH SYNOPSIS\n\\fBlumora\\-sandbox\\fR";
  for (const lumora::sandbox::OptionDoc& option : lumora::sandbox::kOptionDocs) {
    out << "\n[\\fB" << Escape(option.name, true) << "\\fR";
    if (!option.argument.empty()) out << " \\fI" << Escape(option.argument) << "\\fR";
    out << "]" << (option.repeatable ? "..." : "");
  }
  out << "\n.SH DESCRIPTION\n"
         "\\fBlumora\\-sandbox\\fR serves, on one listener, local stand\\-ins for the Lumora admin API, the\n"
         "schema registry, the IAM token service, the resource controller and the other services the\n"
         "\\fBlumora\\fR plugin calls, over a cluster kept in memory. It is for trying the plugin and for\n"
         "its tests; it is not a Kafka service.\n"
         ".PP\n"
         "It prints its base URL on the first line of standard output and serves until it receives\n"
         "SIGINT or SIGTERM.\n"
         ".SH OPTIONS\n";
  for (const lumora::sandbox::OptionDoc& option : lumora::sandbox::kOptionDocs) {
    out << ".TP\n\\fB" << Escape(option.name, true) << "\\fR";
    if (!option.argument.empty()) out << " \\fI" << Escape(option.argument) << "\\fR";
    out << "\n" << Escape(option.text) << "\n";
    std::string notes;
    if (option.repeatable) notes += "May be given more than once.";
    if (!option.fallback.empty()) {
      if (!notes.empty()) notes += " ";
      notes += "Default: " + std::string(option.fallback) + ".";
    }
    if (!notes.empty()) out << ".br\n" << Escape(notes) << "\n";
  }
  out << ".SH EXIT STATUS\n";
  WriteEntries(out, {
      {"0", "Stopped by a signal after serving, or --help."},
      {"1", "The listener could not be started."},
      {"2", "An option was not understood."},
  });
  out << ".SH EXAMPLES\n"
         "Try the installed plugin: start a sandbox, link the plugin into the host's plugin directory, and\n"
         "log in, initialise and list topics through the stand\\-in host CLI installed with the sandbox\n"
         "(\\fI/usr/share/lumora/nvcloud\\fR, which needs \\fBpython3\\fR and \\fBcurl\\fR). The sandbox's instance\n"
         "is \\fBlumora\\-demo\\fR.\n"
         ".PP\n.RS 4\n"
         "lumora\\-sandbox \\-\\-listen 127.0.0.1:8080 > sandbox.log 2>&1 &\n.br\n"
         "mkdir \\-p ~/.nvcloud/plugins/lumora\n.br\n"
         "ln \\-sf /usr/bin/lumora ~/.nvcloud/plugins/lumora/lumora\n.br\n"
         "/usr/share/lumora/nvcloud login \\-a http://127.0.0.1:8080\n.br\n"
         "/usr/share/lumora/nvcloud lm init \\-\\-instance\\-name lumora\\-demo\n.br\n"
         "/usr/share/lumora/nvcloud lm topics\n"
         ".RE\n"
         ".PP\n"
         "\\fI/usr/share/lumora/orbctl\\fR stands in for the private platform's CLI, against a sandbox started\n"
         "with \\fB\\-\\-auth private\\fR. In a source tree the same stand\\-ins are \\fIscripts/nvcloud\\fR and\n"
         "\\fIscripts/orbctl\\fR, and \\fBLUMORA_BIN\\fR names a plugin to start instead of the linked one.\n"
         ".SH SEE ALSO\n\\fBlumora\\fR(1)\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string_view(argv[1]) != "lumora" && std::string_view(argv[1]) != "sandbox")) {
    std::fprintf(stderr, "usage: %s lumora|sandbox DATE OUTPUT.1\n", argv[0]);
    return 2;
  }
  const std::string page = argv[1];
  const std::string date = argv[2];
  // Manual pages are in English whatever the build machine's locale.
  if (lumora::Status failed = lumora::i18n::InitWithDetected("en_US", "")) {
    std::fprintf(stderr, "en_US: %s\n", failed->message.c_str());
    return 1;
  }
  std::ostringstream text;
  if (page == "lumora") {
    WritePluginPage(text, date);
  } else {
    WriteSandboxPage(text, date);
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << text.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
