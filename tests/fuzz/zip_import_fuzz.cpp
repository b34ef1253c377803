// An archive given to schemas-import, loaded from memory: no crash, and what
// loads keeps the promises the import relies on (every entry name safe,
// every schema named with an id, every version ID positive and ascending,
// no definition longer than the entry bound).
#include "fuzz/fuzz_input.h"
#include "plugin/commands/schemas/schemas_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumora::commands::schemas;
  SchemaArchive archive;
  if (archive.LoadBytes(lumora::fuzz::Text(data, size), "fuzz.zip")) return 0;
  for (const auto& [id, schema] : archive.Schemas()) {
    if (!SafeEntryName(schema.entry)) lumora::fuzz::Violated("an unsafe entry was read", schema.entry);
    if (id.empty() || schema.info.Name.empty()) lumora::fuzz::Violated("a schema without id or name", schema.entry);
    int64_t last = 0;
    for (const auto& version : schema.versions) {
      if (version.ID <= last) lumora::fuzz::Violated("version IDs not positive and ascending", schema.entry);
      last = version.ID;
      std::optional<ArchiveProblem> problem;
      const std::optional<std::string> text = archive.Definition(id, version.ID, problem);
      if (text && text->size() > kMaxEntryBytes) lumora::fuzz::Violated("a definition over the bound", schema.entry);
    }
  }
  return 0;
}
