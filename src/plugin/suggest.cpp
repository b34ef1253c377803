#include "plugin/suggest.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "plugin/i18n/i18n.h"

namespace lumora::app {
namespace {

constexpr int kSwap = 0;
constexpr int kSubstitute = 2;
constexpr int kInsert = 1;
constexpr int kDelete = 3;
// A candidate is shown while its cost stays below this, as in git.
constexpr int kSimilarityFloor = 7;

// Cost of turning `from` into `to` (optimal string alignment distance with
// the weights above), plus one so that an exact prefix still ranks after
// nothing at all.
int WeightedDistance(std::string_view from, std::string_view to) {
  const size_t n = to.size();
  std::vector<int> before(n + 1), previous(n + 1), current(n + 1);
  for (size_t j = 0; j <= n; ++j) previous[j] = static_cast<int>(j) * kInsert;
  for (size_t i = 0; i < from.size(); ++i) {
    current[0] = static_cast<int>(i + 1) * kDelete;
    for (size_t j = 0; j < n; ++j) {
      int cost = previous[j] + (from[i] == to[j] ? 0 : kSubstitute);
      if (i > 0 && j > 0 && from[i - 1] == to[j] && from[i] == to[j - 1]) cost = std::min(cost, before[j - 1] + kSwap);
      cost = std::min(cost, previous[j + 1] + kDelete);
      cost = std::min(cost, current[j] + kInsert);
      current[j + 1] = cost;
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[n] + 1;
}

}  // namespace

std::vector<std::string> ClosestNames(std::string_view typed, const std::vector<std::string>& candidates) {
  std::vector<std::string> closest;
  if (typed.empty()) return closest;
  int best = std::numeric_limits<int>::max();
  for (const std::string& candidate : candidates) {
    const int distance = WeightedDistance(typed, candidate);
    if (distance < best) {
      best = distance;
      closest.clear();
    }
    if (distance == best) closest.push_back(candidate);
  }
  if (best >= kSimilarityFloor) closest.clear();
  return closest;
}

std::string SimilarNamesText(const std::vector<std::string>& names, std::string_view kind) {
  if (names.empty()) return "";
  // Appended piece by piece: g++ 12 at -O3 takes `literal + temporary` for
  // an oversized copy (-Wstringop-overflow).
  std::string id = "SIMILAR_";
  id.append(kind);
  if (names.size() != 1) id += 'S';
  std::string text = "\n";
  text.append(i18n::T(id)).append("\n");
  for (const std::string& name : names) text.append("\t").append(name).append("\n");
  return text;
}

}  // namespace lumora::app
