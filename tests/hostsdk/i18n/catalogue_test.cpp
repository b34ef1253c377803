/*
 * Checks the message catalogue: Catalogue::Parse reads a JSON array of id and translation objects,
 * Find looks an id up, FillPlaceholders puts named values into {{.Name}} fields, and Translate
 * joins the two. When an id is not in the catalogue, Translate returns the id as written. The
 * one-value form of Translate must give the same text as the map form.
 */
#include "hostsdk/i18n/catalogue.h"

#include <gtest/gtest.h>

namespace lumora::hostsdk::i18n {
namespace {

TEST(CatalogueParse, ReadsEntriesEscapesAndLaterWins) {
  // Keys may come in either order inside an entry. "A" appears twice and only the later text is
  // kept, so the size is 2, not 3.
  auto c = Catalogue::Parse(R"( [
    {"id": "A", "translation": "first"},
    {"translation": "tab\there\nline \"q\" \\ \/ \u00e9 \ud83d\ude00", "id": "B"},
    {"id": "A", "translation": "second"}
  ] )");
  ASSERT_TRUE(c.ok()) << c.error().message;
  EXPECT_EQ(c->size(), 2u);
  EXPECT_EQ(*c->Find("A"), "second");
  EXPECT_EQ(*c->Find("B"), "tab\there\nline \"q\" \\ / \xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_FALSE(c->Find("C").has_value());
}

TEST(CatalogueParse, RejectsMalformedInput) {
  // Each input fails for its own reason: empty text, an object instead of an array, an unclosed
  // array, a missing translation, a non-string translation, a trailing comma, text after the
  // array, an unknown escape, and an unterminated string.
  for (const char* bad : {"", "{}", "[", "[{\"id\": \"A\"}]", "[{\"id\": \"A\", \"translation\": 1}]",
                          "[{\"id\": \"A\", \"translation\": \"x\"},]", "[] x",
                          "[{\"id\": \"A\", \"translation\": \"\\q\"}]",
                          "[{\"id\": \"A\", \"translation\": \"unterminated}]"}) {
    EXPECT_FALSE(Catalogue::Parse(bad).ok()) << bad;
  }
  // An empty array with whitespace around it is valid and gives a catalogue of zero entries.
  EXPECT_TRUE(Catalogue::Parse(" [ ] ").ok());
}

struct FillCase {
  std::string text;
  Args args;
  std::string want;
};

TEST(FillPlaceholders, ReplacesNamedValues) {
  // A field with no value becomes "<no value>" and unused values are ignored. Spaces inside the
  // braces are allowed. Braces that do not hold a dotted name, or are never closed, stay as
  // written.
  const FillCase cases[] = {
      {"Show next page? ({{.CurrentPage}} of {{.TotalPages}})",
       {{"CurrentPage", "2"}, {"TotalPages", "5"}},
       "Show next page? (2 of 5)"},
      {"Run '{{.CLI}} lm init' and {{.CLI}} again", {{"CLI", "nvcloud"}},
       "Run 'nvcloud lm init' and nvcloud again"},
      {"Created topic {{.TopicName}}", {}, "Created topic <no value>"},
      {"No placeholders, 100% {literal}", {{"Unused", "x"}}, "No placeholders, 100% {literal}"},
      {"{{.A}}{{.B}}", {{"A", "{{.B}}"}, {"B", "b"}}, "{{.B}}b"},  // values are not re-read
      {"{{ .Name }} and {{not a field}} and {{.Open", {{"Name", "n"}},
       "n and {{not a field}} and {{.Open"},
      {"", {{"A", "a"}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FillPlaceholders(c.text, c.args), c.want) << c.text;
}

TEST(Translate, MissingIdIsTheIdItself) {
  auto c = Catalogue::Parse(R"([{"id": "HELLO", "translation": "Hello {{.Name}}"}])");
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(Translate(*c, "HELLO", {{"Name", "Ada"}}), "Hello Ada");
  // A missing id is not filled even when a value is given, so its placeholder stays in the result.
  EXPECT_EQ(Translate(*c, "MISSING_{{.Name}}", {{"Name", "Ada"}}), "MISSING_{{.Name}}");
}

// The one-value form must fill exactly as the map form does, also texts with
// escapes (unescaped on lookup) and names it was not given.
TEST(Translate, OneValueFormFillsLikeTheMapForm) {
  auto c = Catalogue::Parse(
      R"([{"id": "A", "translation": "Run '{{.CLI}} lm init'\t{{ .CLI }} {{.Other}} {{.CL}}"},)"
      R"( {"id": "B", "translation": "caf\u00e9 {{.CLI}}"}, {"id": "C", "translation": "plain"}])");
  ASSERT_TRUE(c.ok());
  // The missing id is in the list so the fallback path is compared as well.
  for (const char* id : {"A", "B", "C", "MISSING_{{.CLI}}"}) {
    EXPECT_EQ(Translate(*c, id, "CLI", "orbctl"), Translate(*c, id, {{"CLI", "orbctl"}})) << id;
  }
  // {{.CL}} gets no value although CL is the start of CLI, because only whole names match. The \t
  // escape comes out as a real tab.
  EXPECT_EQ(Translate(*c, "A", "CLI", "kv"), "Run 'kv lm init'\tkv <no value> <no value>");
}

}  // namespace
}  // namespace lumora::hostsdk::i18n
