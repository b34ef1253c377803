// Exporting the registry to a zip archive and importing one, against the
// sandbox's registry. Archives made by hand (a small writer below) stand
// for what a user may be handed: entries that climb out of the archive,
// entries that claim a gigabyte, archives cut short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "support/lm_support.h"

namespace lumora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Tests schemas-export and schemas-import against the sandbox's registry as the private platform.
// Single runs go through OnRegistry: it seeds and clocks the registry, picks the private CLI and
// sets the import pause to zero before Check runs the case. Tests that need several runs in a row
// use the fixture's Run instead. Run switches the sandbox to private authentication only while the
// CLI runs, so the test's own CallAuthorized reads and writes go in as the public cloud. ZipWriter
// builds archives byte by byte so names, declared sizes and truncation can be chosen, and Registry
// takes a date-free snapshot for before-and-after comparisons.
std::string Failed(const std::string& text) { return kFailed + text + "\n\n"; }

// Used to take a real export's bytes, so that a shortened copy can be built from them.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bitwise CRC-32 as zip headers carry it: start at all ones, fold in each byte low bit first with
// the reflected polynomial, and invert at the end. 0u - (crc & 1u) is all ones when the low bit is
// set and zero otherwise, so the polynomial is XORed in only then, without a branch.
uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A stored (uncompressed) zip archive with whatever names and declared
// sizes a case needs.
class ZipWriter {
 public:
  // Appends a local header, then the raw data. The data is never compressed, whatever `method`
  // says. declared_size replaces the real length only in the uncompressed-size field, so two bytes
  // can claim a gigabyte; 0 means the real length. The compressed-size field always holds the real
  // length, so a reader still finds the next header.
  void Add(const std::string& name, const std::string& data, uint32_t declared_size = 0, uint16_t method = 0) {
    Entry e{name,
            static_cast<uint32_t>(out_.size()),
            Crc32(data),
            static_cast<uint32_t>(data.size()),
            declared_size != 0 ? declared_size : static_cast<uint32_t>(data.size()),
            method};
    // Signature, version needed, flags 0, the method as given, then a fixed time and date.
    U32(out_, 0x04034b50);
    U16(out_, 20), U16(out_, 0), U16(out_, method), U16(out_, 0), U16(out_, 0x21);
    U32(out_, e.crc), U32(out_, e.csize), U32(out_, e.usize);
    U16(out_, static_cast<uint16_t>(name.size())), U16(out_, 0);
    // Name and data follow directly, which is why the extra-field length above is 0.
    out_ += name + data;
    entries_.push_back(e);
  }
  // Writes one central record per Add, in the same order, each pointing back at its local header
  // by offset. The end record follows, with entry counts, the directory's size and its start,
  // which is where the local entries end. It is const, so calling it twice gives the same bytes.
  std::string Finish() const {
    std::string cd;
    for (const Entry& e : entries_) {
      U32(cd, 0x02014b50);
      // Version made by, version needed, flags, method, and the same fixed time and date as the
      // local header.
      U16(cd, 20), U16(cd, 20), U16(cd, 0), U16(cd, e.method), U16(cd, 0), U16(cd, 0x21);
      U32(cd, e.crc), U32(cd, e.csize), U32(cd, e.usize);
      // Name length, then zero extra-field length, comment length, disk number and internal
      // attributes; external attributes are 0 too.
      U16(cd, static_cast<uint16_t>(e.name.size())), U16(cd, 0), U16(cd, 0), U16(cd, 0), U16(cd, 0);
      U32(cd, 0), U32(cd, e.offset);
      cd += e.name;
    }
    std::string all = out_ + cd;
    // End record: disk numbers 0, the entry count twice (this disk and total), directory size and
    // start, no comment.
    U32(all, 0x06054b50);
    U16(all, 0), U16(all, 0), U16(all, static_cast<uint16_t>(entries_.size()));
    U16(all, static_cast<uint16_t>(entries_.size()));
    U32(all, static_cast<uint32_t>(cd.size())), U32(all, static_cast<uint32_t>(out_.size())), U16(all, 0);
    return all;
  }

 private:
  // offset is where the entry's local header starts in out_; usize may be the declared size rather
  // than the real one.
  struct Entry {
    std::string name;
    uint32_t offset, crc, csize, usize;
    uint16_t method;
  };
  // Zip fields are little-endian, so the low byte goes first.
  static void U16(std::string& s, uint16_t v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8); }
  // Written as two 16-bit halves, low half first.
  static void U32(std::string& s, uint32_t v) {
    U16(s, static_cast<uint16_t>(v & 0xFFFF)), U16(s, static_cast<uint16_t>(v >> 16));
  }
  // Local headers and data in Add order; only Finish appends the central directory.
  std::string out_;
  std::vector<Entry> entries_;
};

// Definition of version id 4, named 1.0.0, in the hand-made archives.
const std::string kPaymentV1 = R"({"type":"record","name":"Payment","fields":[{"name":"total","type":"long"}]})";

// Metadata for schema payment with version 4 (1.0.0, active) and version 7 (deprecated, comment
// "old"). second_version_name renames version 7, so an import can meet an id whose name differs
// from the registry's.
std::string PaymentMetadata(const std::string& second_version_name = "2.0.0") {
  return R"({"id":"payment","name":"Payment","state":{"state":"active","comment":""},"enabled":true,"versions":[)"
         R"({"id":4,"name":"1.0.0","date":"","state":{"state":"active","comment":""},"enabled":true},)"
         R"({"id":7,"name":")" +
         second_version_name + R"(","date":"","state":{"state":"deprecated","comment":"old"},"enabled":true}]})";
}

// The registry of `seed` with its clock set, so new versions have one date.
CaseSetup Clocked(const std::string& seed) {
  // The clock is set right after the reset, so versions created during a test get the same stamp
  // on every run.
  return [seed](const SandboxProcess& sb) {
    sb.Reset(seed);
    sb.Call("POST", "/_sandbox/schemas/clock", R"({"now":"2022-01-02T03:04:05Z"})");
  };
}

// The requests with the reads after the listing sorted: they are sent
// together and reach the registry in any order.
std::vector<std::string> ListingThenReads(const nlohmann::json& journal) {
  std::vector<std::string> lines = JournalRequests(journal);
  // The listing stays first and only what follows is sorted; an empty journal is left alone,
  // because begin() + 1 would pass its end.
  if (!lines.empty()) std::sort(lines.begin() + 1, lines.end());
  return lines;
}

// A case on the private platform over the registry of `seed`. The pause
// between changes is the registry's settling time; the sandbox needs none.
E2ECase OnRegistry(E2ECase c, const std::string& seed = "demo") {
  // A case's own setup runs after the clocked reset, so it acts on the seeded registry; a case
  // without one gets only the reset.
  c.setup = c.setup ? Both(Clocked(seed), c.setup) : Clocked(seed);
  // Check runs this case's command as the private platform's CLI.
  c.cli = kPrivateCLI;
  c.env.emplace("LUMORA_SCHEMA_IMPORT_PAUSE_MS", "0");
  return c;
}

// Tests of several runs in a row, each meeting the registry the one before
// left, use Run; single runs are cases.
class SchemasExportE2E : public CaseSuite {
 protected:
  void SetUp() override {
    CaseSuite::SetUp();
    // Every test starts from the clocked demo registry, which holds Customer and Order, as the
    // export outputs below show.
    Reset("demo");
  }

  // The test's own calls go in as the public cloud; the runs as the private
  // platform.
  void Reset(const std::string& seed) { Clocked(seed)(Sandbox()); }

  RunResult Run(std::vector<std::string> args, const std::string& stdin_text = "") {
    // A fresh home and login for each run, so only the registry carries over from one run to the
    // next.
    TempHome home;
    LogInPrivate(home, Sandbox());
    StoreSandboxEndpoints(home, Sandbox());
    EnvVars env = home.Env();
    // The pause between changes is the registry's settling time; the
    // sandbox needs none.
    env["LUMORA_SCHEMA_IMPORT_PAUSE_MS"] = "0";
    Sandbox().Settings({{"auth", "private"}});
    // Cleared after the settings call, so Requests() afterwards shows only what the CLI sent.
    Sandbox().ClearJournal();
    RunResult r = RunLumora(args, env, stdin_text);
    Sandbox().Settings({{"auth", "public"}});
    return r;
  }

  std::vector<std::string> Requests() { return JournalRequests(Sandbox().Journal()); }

  // The registry without the dates a new version is stamped with.
  nlohmann::json Registry() {
    std::vector<nlohmann::json> schemas;
    for (const std::string id : {"customer", "order", "payment"}) {
      auto r = Sandbox().CallAuthorized("GET", "/schemas/" + id);
      if (r.status != 200) continue;
      nlohmann::json info = nlohmann::json::parse(r.body);
      for (auto& v : info["versions"]) {
        v.erase("date");
        auto def = Sandbox().CallAuthorized("GET", "/schemas/" + id + "/versions/" + v["id"].dump());
        v["definition"] = nlohmann::json::parse(def.body)["definition"];
      }
      schemas.push_back(info);
    }
    // An empty snapshot would let a before-and-after comparison pass with nothing in it.
    EXPECT_FALSE(schemas.empty());
    return schemas;
  }

  // Writes into the test's own temporary folder and returns the path for use as a command
  // argument.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Dir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  TempHome dir_;
};

// Progress lines for the demo registry: two schemas, Customer with one version and Order with two.
const std::string kDemoExport =
    "Schemas to export: 2\nExported 1 version from schema Customer\nExported 2 versions from schema Order\n";

TEST_F(SchemasExportE2E, ExportWritesAnArchiveThatUnzipReads) {
  // backups/today does not exist yet; the expected success shows that export creates the folders.
  const std::string path = dir_.Dir() + "/backups/today/schemas.zip";
  RunResult r = Run({"schemas-export", "--file", path});
  EXPECT_EQ(r.stdout_text, kDemoExport + "Exported schemas successfully written to " + path + "\nOK\n");
  EXPECT_EQ(r.stderr_text, "");
  EXPECT_EQ(r.exit_status, 0);
  // The listing first; the reads after it are sent together and reach the
  // registry in any order.
  std::vector<std::string> requests = Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), "GET /schemas");
  EXPECT_THAT(std::vector<std::string>(requests.begin() + 1, requests.end()),
              UnorderedElementsAre("GET /schemas/customer", "GET /schemas/customer/versions/1", "GET /schemas/order",
                                   "GET /schemas/order/versions/1", "GET /schemas/order/versions/2"));
  // unzip must accept the archive and list, for each schema, a folder, its metadata.json and one
  // file per version id.
  RunResult listing = RunProcess("/usr/bin/unzip", {"-l", path}, {});
  EXPECT_EQ(listing.exit_status, 0) << listing.stderr_text;
  for (const char* entry : {"customer/", "customer/metadata.json", "customer/1.json", "order/", "order/metadata.json",
                            "order/1.json", "order/2.json"}) {
    EXPECT_THAT(listing.stdout_text, HasSubstr(entry));
  }
  // unzip -p prints an entry's bytes, so its JSON can be parsed directly.
  RunResult metadata = RunProcess("/usr/bin/unzip", {"-p", path, "order/metadata.json"}, {});
  nlohmann::json info = nlohmann::json::parse(metadata.stdout_text);
  EXPECT_EQ(info["versions"].size(), 2u);
  RunResult definition = RunProcess("/usr/bin/unzip", {"-p", path, "order/2.json"}, {});
  EXPECT_EQ(nlohmann::json::parse(definition.stdout_text)["fields"].size(), 2u);
}

TEST_F(SchemasExportE2E, ExportThenImportIntoAnEmptyRegistryReproducesIt) {
  // Disabling order puts a non-default state in the snapshot, so the round trip must carry states
  // as well as definitions.
  Sandbox().CallAuthorized("PATCH", "/schemas/order", R"([{"op":"replace","path":"/enabled","value":false}])");
  const nlohmann::json before = Registry();
  const std::string path = dir_.Dir() + "/schemas.zip";
  ASSERT_EQ(Run({"schemas-export", "-f", path}).exit_status, 0);

  // The archive as exported, and the same files packed again by zip.
  const std::string unpacked = dir_.Dir() + "/unpacked";
  ASSERT_EQ(RunProcess("/usr/bin/unzip", {"-q", path, "-d", unpacked}, {}).exit_status, 0);
  const std::string repacked = dir_.Dir() + "/repacked.zip";
  // zip runs inside the unpacked folder, so entry names stay relative and match the export's; the
  // result is the same files in zip's own layout.
  ASSERT_EQ(RunProcess("/bin/sh", {"-c", "cd '" + unpacked + "' && zip -q -r '" + repacked + "' ."}, {}).exit_status,
            0);

  // What the import creates takes its archived state without a question,
  // so the import needs no --force and no answer (standard input is closed).
  const std::vector<std::vector<std::string>> imports = {
      {"schemas-import", path, "--force"}, {"schemas-import", repacked, "--force"}, {"schemas-import", path}};
  for (const std::vector<std::string>& args : imports) {
    // The argument count tells apart the first and third imports, which share a path.
    SCOPED_TRACE(args[1] + " " + std::to_string(args.size()));
    // An empty registry before each import, so every schema is new.
    Reset("empty");
    RunResult r = Run(args);
    EXPECT_EQ(r.stdout_text,
              "Schemas to import: 2\n\nAttempting to import schema Customer\n"
              "Imported new schema Customer with version 1.0.0\n"
              "All versions of schema Customer have been deprecated\n"
              "Version 1.0.0 in schema Customer has been disabled\n"
              "\nAttempting to import schema Order\n"
              "Imported new schema Order with version 1.0.0\n"
              "All versions of schema Order have been disabled\n"
              "Imported new version 2.0.0 into schema Order\n"
              "Version 2.0.0 in schema Order has been deprecated\nOK\n");
    EXPECT_EQ(r.stderr_text, "");
    EXPECT_EQ(r.exit_status, 0);
    // Equal snapshots show that ids, names, states and definitions all survived the export and
    // import.
    EXPECT_EQ(Registry(), before);
  }
}

TEST_F(SchemasExportE2E, ImportKeepsVersionIdsAndLeavesWhatExists) {
  // Version ids 4 and 7 instead of 1 and 2, so any renumbering would show in the registry.
  ZipWriter zip;
  zip.Add("payment/", "");
  zip.Add("payment/metadata.json", PaymentMetadata());
  zip.Add("payment/4.json", kPaymentV1);
  zip.Add("payment/7.json", R"({"type":"record","name":"Payment","fields":[{"name":"total","type":"long"},)"
                            R"({"name":"currency","type":"string","default":"EUR"}]})");
  const std::string archive = Write("payment.zip", zip.Finish());
  RunResult first = Run({"schemas-import", "--file", archive});
  EXPECT_EQ(first.stdout_text,
            "Schemas to import: 1\n\nAttempting to import schema Payment\n"
            "Imported new schema Payment with version 1.0.0\n"
            "Imported new version 2.0.0 into schema Payment\n"
            "Version 2.0.0 in schema Payment has been deprecated\nOK\n");
  // The first version creates the schema with a POST carrying versionid 4. The second is POSTed
  // under payment/versions, and only the start of that body is pinned. Version 7 is then PATCHed
  // to its archived deprecated state, comment "old".
  EXPECT_THAT(
      Requests(),
      ElementsAre(
          "GET /schemas",
          "POST /schemas?verify=false "
          R"({"version":"1.0.0","definition":)" +
              nlohmann::json(kPaymentV1).dump() + R"(,"versionid":4,"name":"Payment"})",
          ::testing::StartsWith(R"(POST /schemas/payment/versions?verify=false {"version":"2.0.0",)"),
          R"(PATCH /schemas/payment/versions/7 [{"op":"replace","path":"/state","value":{"comment":"old","state":"deprecated"}},{"op":"replace","path":"/enabled","value":true}])"));
  auto info = nlohmann::json::parse(Sandbox().CallAuthorized("GET", "/schemas/payment").body);
  // The registry kept the archive's ids instead of numbering from 1.
  EXPECT_EQ(info["versions"][0]["id"], 4);
  EXPECT_EQ(info["versions"][1]["id"], 7);

  // Again: nothing new, and a version whose name differs is left alone.
  ZipWriter renamed;
  // Metadata only, with version 7 renamed to 2.0.1.
  renamed.Add("payment/metadata.json", PaymentMetadata("2.0.1"));
  // Even with --modify-existing nothing changes: id 7 exists under another name, so it is reported
  // and skipped, and only the listing and the schema are read.
  RunResult second = Run({"schemas-import", Write("renamed.zip", renamed.Finish()), "--modify-existing"});
  EXPECT_EQ(second.stdout_text,
            "Schemas to import: 1\n\nAttempting to import schema Payment\n"
            "Version ID 7 exists in the registry but has a different name (2.0.0) to the version in the schema zip "
            "file (2.0.1)\nNo new versions to import into schema Payment\nOK\n");
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_THAT(Requests(), ElementsAre("GET /schemas", "GET /schemas/payment"));
}

// The archive will say order is disabled, while the demo registry restored below has it enabled.
TEST_F(SchemasExportE2E, ImportModifiesExistingStatesOnlyWhenAsked) {
  const std::string path = dir_.Dir() + "/schemas.zip";
  Sandbox().CallAuthorized("PATCH", "/schemas/order", R"([{"op":"replace","path":"/enabled","value":false}])");
  ASSERT_EQ(Run({"schemas-export", "-f", path}).exit_status, 0);
  Reset("demo");
  const std::string checking_order = "\nAttempting to import schema Order\n";
  const std::string customer =
      "\nAttempting to import schema Customer\nNo new versions to import into schema Customer\n";
  // Without --modify-existing the difference in state is ignored and only reads are sent.
  RunResult plain = Run({"schemas-import", path});
  EXPECT_EQ(plain.stdout_text,
            "Schemas to import: 2\n" + customer + checking_order + "No new versions to import into schema Order\nOK\n");
  EXPECT_THAT(Requests(), ElementsAre("GET /schemas", "GET /schemas/customer", "GET /schemas/order"));

  // With --modify-existing the change is asked for. Answering n sends no PATCH and writes the
  // cancel note to standard error.
  RunResult refused = Run({"schemas-import", path, "--modify-existing"}, "n\n");
  EXPECT_EQ(refused.stdout_text, "Schemas to import: 2\n" + customer + checking_order +
                                     "Disable all versions of schema Order? [y/n]> n\n"
                                     "No new versions to import into schema Order\nOK\n");
  EXPECT_EQ(refused.stderr_text, "Schema modification canceled\n");
  EXPECT_THAT(Requests(), ElementsAre("GET /schemas", "GET /schemas/customer", "GET /schemas/order"));

  // With -m and --force no question is asked, and one PATCH sets state and enabled together.
  RunResult forced = Run({"schemas-import", path, "-m", "--force"});
  EXPECT_EQ(forced.stdout_text, "Schemas to import: 2\n" + customer + checking_order +
                                    "All versions of schema Order have been disabled\n"
                                    "No new versions to import into schema Order\nOK\n");
  EXPECT_THAT(
      Requests(),
      ElementsAre(
          "GET /schemas", "GET /schemas/customer", "GET /schemas/order",
          R"(PATCH /schemas/order [{"op":"replace","path":"/state","value":{"comment":"","state":"active"}},{"op":"replace","path":"/enabled","value":false}])"));
}

// An archive is refused whole, before anything is sent, when an entry
// climbs out of it, claims to be huge, or the archive is cut short.
TEST_F(SchemasExportE2E, HostileArchivesAreRefusedBeforeAnythingIsSent) {
  ZipWriter climbing;
  climbing.Add("payment/metadata.json", PaymentMetadata());
  // The name climbs out of the extraction folder with ../.
  climbing.Add("../../payment/4.json", kPaymentV1);
  ZipWriter huge;
  huge.Add("payment/metadata.json", PaymentMetadata());
  // Two real bytes declared as 1u << 30, far over the 8388608-byte entry limit in the expected
  // error, so the refusal rests on the declared size.
  huge.Add("payment/4.json", std::string("\x03\x00", 2), 1u << 30, 8);
  ZipWriter many;
  // Metadata entries, each under the entry bound, are bounded together too:
  // an archive of many could otherwise fill the memory.
  const std::string pad(7u << 20, ' ');
  for (const std::string folder : {"s0", "s1", "s2", "s3", "s4"}) many.Add(folder + "/metadata.json", PaymentMetadata() + pad);
  const std::string good = dir_.Dir() + "/good.zip";
  ASSERT_EQ(Run({"schemas-export", "-f", good}).exit_status, 0);
  // Its first half, used below, stops before the central directory at the archive's end, so the
  // copy cannot be opened.
  const std::string whole = ReadAll(good);

  // Every refused case uses the demo registry with --modify-existing --force, so no prompt can
  // appear. The archive is written under {home}, and {home} in the expected text names that same
  // folder.
  auto refused = [](const std::string& file, const std::string& bytes, const std::string& err) {
    return OnRegistry({.title = file, .args = {"schemas-import", "{home}/" + file, "--modify-existing", "--force"},
                   .err = Failed(err), .status = 1, .files = {{file, bytes}}});
  };
  // A shortened archive and plain text both fail to open; a missing file has its own message.
  const E2ECase cases[] = {
      refused("climbing.zip", climbing.Finish(),
              "Schemas zip file {home}/climbing.zip holds an entry with an unsafe name: ../../payment/4.json. "
              "Nothing was imported"),
      refused("huge.zip", huge.Finish(),
              "Entry payment/4.json in schemas zip file {home}/huge.zip is larger than 8388608 bytes. "
              "Nothing was imported"),
      refused("many.zip", many.Finish(),
              "The metadata entries in schemas zip file {home}/many.zip are larger than 33554432 bytes together. "
              "Nothing was imported"),
      refused("cut.zip", whole.substr(0, whole.size() / 2), "Unable to open schemas zip file {home}/cut.zip"),
      refused("notes.zip", "these are not the schemas you are looking for\n",
              "Unable to open schemas zip file {home}/notes.zip"),
      OnRegistry({.title = "none.zip", .args = {"schemas-import", "{home}/none.zip", "--modify-existing", "--force"},
              .err = Failed("Schemas zip file {home}/none.zip not found"), .status = 1}),
  };
  for (const E2ECase& c : cases) Check(c);
}

TEST_F(SchemasExportE2E, ImportWithAMissingDefinitionIsNotASuccess) {
  ZipWriter zip;
  // The metadata names versions 4 and 7, but only 4.json is packed. Version 4 is imported before 7
  // is found missing, so the output shows the partial work and the status is 1.
  zip.Add("payment/metadata.json", PaymentMetadata());
  zip.Add("payment/4.json", kPaymentV1);
  Check(OnRegistry({.title = "7.json is missing", .args = {"schemas-import", "{home}/partial.zip"},
                .out = "Schemas to import: 1\n\nAttempting to import schema Payment\n"
                       "Imported new schema Payment with version 1.0.0\n",
                .err = Failed("Unable to open file payment/7.json in {home}/partial.zip"), .status = 1,
                .requests = {"GET /schemas", "POST /schemas?verify=false {\"version\":\"1.0.0\",\"definition\":\"{\\\"type\\\":\\\"record\\\",\\\"name\\\":\\\"Payment\\\",\\\"fields\\\":[{\\\"name\\\":\\\"total\\\",\\\"type\\\":\\\"long\\\"}]}\",\"versionid\":4,\"name\":\"Payment\"}"}, .files = {{"partial.zip", zip.Finish()}}}));
}

TEST_F(SchemasExportE2E, AFailedExportLeavesTheOldArchiveAndReportsNoSuccess) {
  // Reading order's version 2 fails with 500 after Customer has already been exported. The archive
  // is written only when every schema is exported, so schemas.zip keeps its old bytes even with
  // --force.
  Check(OnRegistry({.title = "a version cannot be read", .args = {"schemas-export", "--file", "{home}/schemas.zip", "--force"},
                .setup = Faulted({.path = "/schemas/order/versions/2",
                                  .body = R"({"error_code":500,"message":"registry unavailable"})"}),
                .out = "Schemas to export: 2\nExported 1 version from schema Customer\n",
                .err = Failed("Lumora API request failed:\nError response from server. Status code: 500. "
                              "registry unavailable\nUnable to export version 2.0.0 of schema Order\n"
                              "Not every schema could be exported, so {home}/schemas.zip was not written"),
                .status = 1, .requests = {"GET /schemas", "GET /schemas/customer", "GET /schemas/customer/versions/1", "GET /schemas/order", "GET /schemas/order/versions/1", "GET /schemas/order/versions/2"}, .files = {{"schemas.zip", "yesterday's backup"}},
                .files_after = {{"schemas.zip", Holding("yesterday's backup")}}, .journal_lines = ListingThenReads}));
}

TEST_F(SchemasExportE2E, ExportChoosesItsFileCarefully) {
  // After "maybe" the prompt repeats; "n" then leaves the file as it was, with exit status 1.
  const std::string overwrite = "The file {home}/existing.zip already exists. Do you wish to overwrite the file? [y/n]> ";
  const E2ECase cases[] = {
      OnRegistry({.title = "an existing file is kept unless the user agrees",
                  .args = {"schemas-export", "--file", "{home}/existing.zip"}, .stdin_text = "maybe\nn\n",
                  .out = overwrite + "maybe\nInvalid response. Response may only be 'y' or 'n'\n" + overwrite + "n\n",
                  .err = Failed("Exported schemas will not be stored in file {home}/existing.zip"), .status = 1,
                  .files = {{"existing.zip", "keep me"}}, .files_after = {{"existing.zip", Holding("keep me")}}}),
      OnRegistry({.title = "a folder is no file name", .args = {"schemas-export", "--file", "{home}/folder"},
                  .err = Failed("An existing directory has been passed as a file name: {home}/folder"), .status = 1,
                  .files = {{"folder/kept", ""}}}),
      // Without --file the archive is schemas.zip in the current directory.
      OnRegistry({.title = "schemas.zip in the current folder", .args = {"schemas-export"},
                  .out = kDemoExport + "Exported schemas successfully written to {home}/work/schemas.zip\nOK\n",
                  .requests = {"GET /schemas", "GET /schemas/customer", "GET /schemas/customer/versions/1",
                               "GET /schemas/order", "GET /schemas/order/versions/1", "GET /schemas/order/versions/2"},
                  .cwd = "work", .files_after = {{"work/schemas.zip", Written()}}, .journal_lines = ListingThenReads}),
      OnRegistry({.title = "an empty registry writes no archive", .args = {"schemas-export", "-f", "{home}/fresh.zip"},
                  .out = "No schemas to export\nOK\n", .requests = {"GET /schemas"},
                  .files_after = {{"fresh.zip", Absent()}}},
                 "empty"),
  };
  for (const E2ECase& c : cases) Check(c);
}

// A registry without the schema listing does not have these commands.
TEST_F(SchemasExportE2E, ARegistryWithoutTheListingSaysTheCommandIsNotSupported) {
  ZipWriter zip;
  zip.Add("payment/metadata.json", PaymentMetadata());
  // A 404 on the listing marks a registry without these commands. Import has already read the
  // archive by then, so its schema count is printed first.
  const CaseSetup no_listing = Faulted({.path = "/schemas", .status = 404, .body = R"({"error_code":404,"message":"Not found"})"});
  const std::string not_found = "Lumora API request failed:\nError response from server. Status code: 404. Not found\n";
  const E2ECase cases[] = {
      OnRegistry({.title = "export", .args = {"schemas-export", "-f", "{home}/out.zip"}, .setup = no_listing,
              .err = Failed(not_found + "The schemas-export command is not supported in this version of Lumora."),
              .status = 1, .requests = {"GET /schemas"}, .files_after = {{"out.zip", Absent()}}}),
      OnRegistry({.title = "import", .args = {"schemas-import", "{home}/payment.zip"}, .setup = no_listing,
              .out = "Schemas to import: 1\n",
              .err = Failed(not_found + "The schemas-import command is not supported in this version of Lumora.\n"
                                        "Unable to retrieve schemas list from the registry. Schema imports canceled"),
              .status = 1, .requests = {"GET /schemas"}, .files = {{"payment.zip", zip.Finish()}}}),
  };
  for (const E2ECase& c : cases) Check(c);
}

// Registry ids become one folder name each, with "/" and ".." encoded, so
// the archive unpacks inside its folder; the import reads back what the
// export wrote.
TEST_F(SchemasExportE2E, HostileIdsBecomeSafeEntryNames) {
  const std::string state = R"("state":{"state":"active","comment":""},"enabled":true)";
  const std::string version = R"({"id":1,"name":"1.0.0","date":"",)" + state + "}";
  FaultSpec listing;
  listing.path = "/schemas";
  listing.method = "GET";
  listing.status = 200;
  // The listing hands out two ids containing '/' and '..'.
  listing.body = R"([{"id":"../../../tmp/x","name":"Climb",)" + state + R"(},{"id":"/abs","name":"Abs",)" + state + "}]";
  Sandbox().Fault(listing);
  FaultSpec each;
  each.path = "/schemas/*";
  each.method = "GET";
  each.status = 200;
  // Two schemas, each read once for its metadata and once for its one version, make four reads.
  each.count = 4;
  each.body = R"({"id":"any","name":"Any",)" + state + R"(,"versions":[)" + version + R"(],"version":)" + version +
              R"(,"definition":"{\"type\":\"record\",\"name\":\"Any\",\"fields\":[]}"})";
  Sandbox().Fault(each);
  const std::string path = dir_.Dir() + "/hostile.zip";
  RunResult exported = Run({"schemas-export", "-f", path});
  ASSERT_EQ(exported.exit_status, 0) << exported.stderr_text;
  // Cleared so the import below meets the real registry.
  Sandbox().ClearFaults();
  // -Z1 lists entry names only, one per line. Every '/' inside an id is written as %2F, so each id
  // stays a single top-level folder.
  RunResult listed = RunProcess("/usr/bin/unzip", {"-Z1", path}, {});
  EXPECT_EQ(listed.stdout_text,
            "..%2F..%2F..%2Ftmp%2Fx/\n..%2F..%2F..%2Ftmp%2Fx/metadata.json\n..%2F..%2F..%2Ftmp%2Fx/1.json\n"
            "%2Fabs/\n%2Fabs/metadata.json\n%2Fabs/1.json\n");

  ZipWriter zip;
  zip.Add("..%2F..%2Fx/metadata.json", R"({"id":"../../x","name":"Climb",)" + state + R"(,"versions":[)" + version + "]}");
  zip.Add("..%2F..%2Fx/1.json", R"({"type":"record","name":"Climb","fields":[]})");
  const std::string archive = Write("climb.zip", zip.Finish());
  RunResult imported = Run({"schemas-import", archive});
  EXPECT_THAT(imported.stdout_text, HasSubstr("Attempting to import schema Climb"));
  EXPECT_THAT(imported.stderr_text, ::testing::Not(HasSubstr("Unable to open file")));
  EXPECT_THAT(imported.stderr_text, ::testing::Not(HasSubstr("unsafe")));
}

}  // namespace
}  // namespace lumora::testing
