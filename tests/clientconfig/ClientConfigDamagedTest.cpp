// Hostile list counts: a count far beyond what the file holds must end
// with the file, not with the count.
#include <gtest/gtest.h>

#include <string>

#include "ClientConfigDocuments.h"
#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/TempFolder.h"

namespace {

class ClientConfigDamagedTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// Each list in turn claims 0xFFFFFFFF items and is followed by 64 KiB of
// filler. An item takes at least a count per text and four bytes per
// integer, so the filler holds at most filler / smallest items, plus the
// one during which the file ends. Filler 0x00 makes every text empty;
// filler 0xFF makes every text count exceed the limit, which reads no text.
TEST_F(ClientConfigDamagedTest, AbsurdListCountsEndWithTheFile) {
  struct Case {
    const char* list;
    size_t smallestItem;
    int32_t (*count)(const ClientConfig&);
  };
  const Case cases[] = {
      {"pattern1", 4, [](const ClientConfig& c) { return c.pattern1.count; }},
      {"pattern2", 4, [](const ClientConfig& c) { return c.pattern2.count; }},
      {"pattern3", 4, [](const ClientConfig& c) { return c.pattern3.count; }},
      {"pattern4", 4, [](const ClientConfig& c) { return c.pattern4.count; }},
      {"recentplaylist", 4 + 4, [](const ClientConfig& c) { return c.recentplaylist.count; }},
      {"recentfile", 4 + 4, [](const ClientConfig& c) { return c.recentfile.count; }},
      {"equalizer", 4 + 11 * 4, [](const ClientConfig& c) { return c.equalizer.count; }},
      {"reverb", 4 + 4 * 4, [](const ClientConfig& c) { return c.reverb.count; }},
  };
  const size_t filler = 64 * 1024;
  LegacyOffsets at;
  const std::string bytes = LegacyClientConfigBytes(LegacyClientConfig(), &at);
  for (const Case& c : cases) {
    for (const char fill : {'\x00', '\xFF'}) {
      ClientConfig config;
      const Conversion result =
          Convert(bytes.substr(0, at[c.list]) + LegacyBytes().UInt32(0xFFFFFFFF).bytes() +
                      std::string(filler, fill),
                  &config);
      const std::string what =
          std::string(c.list) + " filled with " + std::to_string(static_cast<unsigned char>(fill));
      EXPECT_TRUE(result.loaded) << what;
      EXPECT_TRUE(result.saved) << what;
      EXPECT_EQ(static_cast<size_t>(c.count(config)), filler / c.smallestItem + 1) << what;
      // The lists after the end read a count of 0.
      const int32_t total = config.pattern1.count + config.pattern2.count + config.pattern3.count +
                            config.pattern4.count + config.recentplaylist.count +
                            config.recentfile.count + config.equalizer.count + config.reverb.count;
      EXPECT_EQ(total, c.count(config)) << what;
    }
  }
}

}  // namespace
