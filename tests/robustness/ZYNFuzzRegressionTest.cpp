// Every input of the seed corpora (fuzz/corpus/NAME) and of past findings
// (regressions/NAME) goes through the fuzz target's body, which aborts on a
// broken property: a regression stops the test with the input's path on
// standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ZYNFuzzTargetTable.h"

namespace {

namespace fs = std::filesystem;

using Target = zynfuzz::NamedTarget;
using zynfuzz::kTargets;

// The files of a folder, sorted; none when it does not exist.
std::vector<fs::path> FilesIn(const fs::path& iFolder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(iFolder)) return files;
  for (const auto& entry : fs::directory_iterator(iFolder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzRegression : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegression, EveryKeptInputHoldsEveryProperty) {
  const Target& target = GetParam();
  std::vector<fs::path> inputs =
      FilesIn(fs::path(ZYN_FUZZ_CORPUS_DIR) / target._pName);
  ASSERT_FALSE(inputs.empty()) << "no seed corpus for " << target._pName;
  for (const fs::path& path :
       FilesIn(fs::path(ZYN_REGRESSIONS_DIR) / target._pName))
    inputs.push_back(path);
  for (const fs::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string bytes{std::istreambuf_iterator<char>(in),
                            std::istreambuf_iterator<char>()};
    // Named first, so that an abort shows which input broke.
    std::fprintf(stderr, "input %s\n", path.c_str());
    EXPECT_EQ(target._pBody(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            bytes.size()),
              0)
        << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(kTargets),
                         [](const auto& iInfo) {
                           return std::string(iInfo.param._pName);
                         });

}  // namespace
