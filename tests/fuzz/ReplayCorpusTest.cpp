// Replays a fuzz target's stored corpus in an ordinary build: each file of
// the folder CFG2XCF_FUZZ_CORPUS is one test that feeds its bytes to the
// target's LLVMFuzzerTestOneInput, with which this file is linked. A finding
// aborts the test program, which fails that test; the sanitizer build also
// reports what its sanitizers see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// The names of the corpus files, sorted; empty when the folder is missing.
std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(CFG2XCF_FUZZ_CORPUS, error), end; entry != end;
       entry.increment(error)) {
    if (entry->is_regular_file()) names.push_back(entry->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A test name made of the file name: letters and digits kept, anything
// else "_".
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, Input) {
  const auto bytes = LoadBytes(fs::path(CFG2XCF_FUZZ_CORPUS) / GetParam());
  ASSERT_TRUE(bytes.has_value());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
  EXPECT_EQ(LLVMFuzzerTestOneInput(data, bytes->size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzReplay, ::testing::ValuesIn(CorpusFiles()), TestName);

// A corpus that went missing would otherwise replay nothing, silently.
TEST(FuzzReplayCorpus, IsThere) { EXPECT_GE(CorpusFiles().size(), 3u); }

}  // namespace
