#include "hostsdk/trace/sanitize.h"

#include <re2/re2.h>

namespace lumora::hostsdk::trace {
namespace {

// A JSON string value, escapes included, so that a secret holding a comma
// or an escaped quote is masked whole.
#define LM_JSON_STRING R"re("(?:[^"\\]|\\.)*")re"

struct Rule {
  RE2 pattern;
  const char* rewrite;
};

constexpr int kRuleCount = 5;

const Rule* Rules() {
  static const Rule* rules = new Rule[kRuleCount]{
      {RE2(R"re((?m)^(Authorization|Proxy-Authorization|X-Auth\S*): [^\r\n]*)re"),
       R"(\1: [PRIVATE DATA HIDDEN])"},
      {RE2(R"re((?i)(password|token|apikey|api_key|api-key|passcode|secret)=[^&]*(&|$))re"),
       R"(\1=[PRIVATE DATA HIDDEN]\2)"},
      {RE2(R"re((?i)"([^"]*(?:password|token|apikey|api_key|api-key)[^"_]*)":\s*)re" LM_JSON_STRING),
       R"("\1":"[PRIVATE DATA HIDDEN]")"},
      {RE2(R"re((?i)"([^"]*secret[^"]*)":\s*)re" LM_JSON_STRING), R"("\1":"[PRIVATE DATA HIDDEN]")"},
      {RE2(R"re((?i)\b(bearer)\s+[A-Za-z0-9\-._~+/]+=*)re"), R"(\1 [PRIVATE DATA HIDDEN])"},
  };
  return rules;
}

#undef LM_JSON_STRING

}  // namespace

std::string Sanitize(std::string_view text) {
  std::string out(text);
  const Rule* rules = Rules();
  for (int i = 0; i < kRuleCount; ++i) RE2::GlobalReplace(&out, rules[i].pattern, rules[i].rewrite);
  return out;
}

}  // namespace lumora::hostsdk::trace
