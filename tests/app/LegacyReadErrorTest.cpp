// What the model of every kind of legacy file the conversion pass converts
// does when its file cannot be read whole: typed tests, one run per model.
#include <gtest/gtest.h>

#include <string>

#include "clientconfig/ClientConfig.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/FaultyPlatform.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

// The legacy file a model reads, and that file's bytes spread over many
// read blocks (some 40 kB of texts).
template <typename Model>
struct LegacyFileOf;

template <>
struct LegacyFileOf<ClientConfig> {
  static constexpr const char* kName = "jarvui.cfg";
  static std::string ManyBlocks() {
    LegacyClientConfig legacy;
    legacy.pattern1.assign(40, std::string(1000, 'p'));
    return LegacyClientConfigBytes(legacy);
  }
};

template <>
struct LegacyFileOf<PlaylistWindowConfig> {
  static constexpr const char* kName = "preset.cfg";
  static std::string ManyBlocks() {
    PlaylistWindowLegacy legacy;
    legacy.fields.assign(40, {std::string(1000, 'c'), 100, 0});
    return legacy.Bytes();
  }
};

template <typename Model>
class LegacyReadErrorTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

using Models = ::testing::Types<ClientConfig, PlaylistWindowConfig>;
TYPED_TEST_SUITE(LegacyReadErrorTest, Models);

// A file of several read blocks whose reading fails once, at any read: the
// reads after it would succeed, but what was read before is no whole file.
TYPED_TEST(LegacyReadErrorTest, ReadErrorIsNotForgotten) {
  using File = LegacyFileOf<TypeParam>;
  WriteFile(File::kName, File::ManyBlocks());
  int reads = 0;
  {
    FaultyPlatform counting(FaultyPlatform::Fault::kNone);
    TypeParam model;
    ASSERT_TRUE(model.LoadLegacy(File::kName));
    reads = counting.reads();
  }
  ASSERT_GE(reads, 3);
  for (int nth = 1; nth <= reads; ++nth) {
    SCOPED_TRACE(nth);
    FaultyPlatform failingOnce(FaultyPlatform::Fault::kReadErrorOnce, nth);
    TypeParam model;
    EXPECT_FALSE(model.LoadLegacy(File::kName));
  }
}

}  // namespace
