// Every message id the plugin's code names exists in the English catalogue:
// a missing id would print as itself to every user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/paths.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Upper-case words with underscores or hyphens that are not messages.
const std::set<std::string> kNotMessages = {"LC_ALL", "LC_MESSAGES", "ORBCTL_HOME", "ORBCTL_TRACE",
                                           "LUMORA_SCHEMA_IMPORT_PAUSE_MS", "LUMORA_READS_IN_FLIGHT",
                                           // Configuration map keys of a private installation.
                                           "OPENSHIFT_DOMAIN", "CLUSTER_ROUTER_HTTPS_PORT"};

TEST(MessageIds, EveryIdInTheCodeIsInTheEnglishCatalogue) {
  const fs::path root = SourceDir();
  std::set<std::string> ids;
  for (const auto& entry : nlohmann::json::parse(ReadFile(root / "resources/plugin/en_US.all.json"))) {
    ids.insert(entry.at("id").get<std::string>());
  }
  // A literal that only starts ids (GEOREPLICATOR-PAUSE + "_USAGE") counts
  // when some id starts with it and an underscore.
  auto known = [&](const std::string& id) {
    if (ids.count(id) || kNotMessages.count(id)) return true;
    auto it = ids.lower_bound(id + "_");
    return it != ids.end() && it->rfind(id + "_", 0) == 0;
  };
  const std::regex literal(R"re("([A-Z][A-Z0-9]*(?:[_-][A-Z0-9]+)+)")re");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src/plugin")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    const std::string text = ReadFile(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      const std::string id = (*it)[1];
      EXPECT_TRUE(known(id)) << id << " in " << entry.path().lexically_relative(root).string();
    }
  }
  EXPECT_GT(files, 50) << "the scan found the sources";
}

}  // namespace
}  // namespace lumora::testing
