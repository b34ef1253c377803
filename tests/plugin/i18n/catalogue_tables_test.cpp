// The catalogues the build stores ready to use must answer every lookup
// exactly as the stored catalogue files do when parsed at run time.
#include <gtest/gtest.h>

#include "hostsdk/i18n/catalogue.h"
#include "hostsdk/i18n/embedded_resources.h"
#include "plugin/i18n/assets.h"

namespace lumora::i18n {
namespace {

using hostsdk::i18n::Catalogue;

TEST(CatalogueTables, AnswerEveryLookupAsTheParsedFileDoes) {
  ASSERT_EQ(resources::PluginCatalogueTables().size(), resources::PluginCatalogues().size());
  for (const auto& table : resources::PluginCatalogueTables()) {
    SCOPED_TRACE(std::string(table.name));
    auto bytes = Asset(table.name);
    ASSERT_TRUE(bytes) << bytes.error().message;
    auto parsed = Catalogue::Parse(*bytes);
    ASSERT_TRUE(parsed) << parsed.error().message;
    Catalogue ready = Catalogue::FromTable(table.text, table.entries, table.count, table.slots, table.slot_count);
    ASSERT_EQ(ready.size(), parsed->size());
    for (const std::string& id : parsed->Ids()) {
      EXPECT_EQ(ready.Find(id), parsed->Find(id)) << id;
      // Neighbours of real ids in the sort order must miss, not land on them.
      EXPECT_EQ(ready.Find(id + " "), parsed->Find(id + " ")) << id;
      EXPECT_EQ(ready.Find(id.substr(0, id.size() - 1)), parsed->Find(id.substr(0, id.size() - 1))) << id;
    }
    for (const char* absent : {"", "\x01", "~~~", "\xff"}) EXPECT_EQ(ready.Find(absent), std::nullopt);
  }
}

}  // namespace
}  // namespace lumora::i18n
