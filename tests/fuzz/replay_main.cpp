// The corpus replay: each fuzz target, built with the normal compiler, runs
// every file of the directories it is given (its committed corpus and the
// inputs of past crashes), so a regression fails the normal test run without
// a fuzzing campaign.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"

#if defined(__SANITIZE_ADDRESS__)
#define LM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LM_UNDER_ASAN 1
#endif
#endif

int main(int argc, char** argv) {
#ifndef LM_UNDER_ASAN
  // An input that makes memory grow without end fails here instead of
  // taking the machine (the sanitizer reserves far more address space).
  const rlimit limit{size_t{2} << 30, size_t{2} << 30};
  setrlimit(RLIMIT_AS, &limit);
#endif
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", files.size());
  return files.empty() ? 1 : 0;
}
