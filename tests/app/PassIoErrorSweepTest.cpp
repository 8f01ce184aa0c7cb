// Every platform operation of a whole conversion pass failing in turn, the
// way it really fails: once, or from then on. Whatever fails, no settings
// file is lost, no output is left in part, no handle leaks, and a later pass
// without faults completes the job.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/ConversionPass.h"
#include "support/FaultyPlatform.h"
#include "support/FileTree.h"
#include "support/PassSweep.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Fault = FaultyPlatform::Fault;

void RunPass() { RunConversionPass(kLegacyConverters); }

// The number of files this process has open.
int OpenDescriptors() {
#ifdef _WIN32
  // Windows has no listing of them at hand; the pass and the handles it
  // opens are the same code on Linux, where they are counted.
  return 0;
#else
  return static_cast<int>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
#endif
}

// Whether `calls` hold a delete of the temporary `path`, by its name.
bool DeleteWasTried(const std::vector<std::string>& calls, const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const std::string& call : calls) {
    if (call == "delete " + name) return true;
  }
  return false;
}

// What a pass with the nth operation failing reported.
struct FaultedPass {
  int operations;            // made by the pass, the failed ones included
  std::string nthOperation;  // the failed one; empty when the pass made fewer
  std::vector<std::string> calls;
  fs::path currentDir;  // after the pass
};

FaultedPass RunFaultedPass(Fault fault, int nth) {
  FaultyPlatform faulty(fault, nth);
  EXPECT_NO_THROW(RunPass());
  return {faulty.operations(), faulty.nthOperation(), faulty.calls, fs::current_path()};
}

// The parameter: whether the operations after the nth fail too.
class PassIoErrorSweepTest : public ::testing::TestWithParam<bool> {
 protected:
  Fault fault() const { return GetParam() ? Fault::kOperationError : Fault::kOperationErrorOnce; }
  TempFolder folder_;
};

TEST_P(PassIoErrorSweepTest, NoFileIsLostWhereverAnOperationFails) {
  const FileTree before = LargeClientFolder();
  ReplaceFileTree(".", before);
  RunPass();
  const FileTree converted = ReadFileTree(".");
  std::vector<std::string> documents;
  for (const auto& file : converted.files) documents.push_back(file.first);
  ASSERT_EQ(documents, (std::vector<std::string>{"jarvui.xcf", "userpresets/a.xcf",
                                                 "userpresets/b.xcf", "userpresets/c.xcf"}));

  int swept = 0;
  for (int nth = 1;; ++nth) {
    ReplaceFileTree(".", before);
    const int descriptors = OpenDescriptors();
    const FaultedPass pass = RunFaultedPass(fault(), nth);
    if (pass.operations < nth) break;
    ++swept;
    SCOPED_TRACE("operation " + std::to_string(nth) + " of " + std::to_string(pass.operations) +
                 ": " + pass.nthOperation);
    // Only a failed return leaves the pass in the preset folder.
    if (fault() == Fault::kOperationErrorOnce && pass.nthOperation != "returntodir") {
      EXPECT_EQ(pass.currentDir, folder_.path());
    }
    fs::current_path(folder_.path());
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // A temporary stays only where the platform refused its delete.
    for (const std::string& temporary : ExpectNoFileLost(before, converted, ReadFileTree("."))) {
      EXPECT_TRUE(DeleteWasTried(pass.calls, temporary)) << temporary;
    }

    RunPass();
    EXPECT_EQ(ReadFileTree("."), converted);
    if (HasFailure()) break;  // one failing operation shows the fault
  }
  RecordProperty("operations_swept", swept);
}

INSTANTIATE_TEST_SUITE_P(Modes, PassIoErrorSweepTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                           return mode.param ? "FromThenOn" : "Once";
                         });

}  // namespace
