#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClientConfigDocuments.h"
#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/TempFolder.h"

namespace {

std::string Text(const String& s) { return std::string(s.GetText(), s.GetLength()); }

class ClientConfigTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(ClientConfigTest, ConstructionGivesEveryDefault) {
  ClientConfig config;
  EXPECT_EQ(config.modified, 0);
  EXPECT_EQ(Text(config.configdir), "");
  EXPECT_EQ(config.activereverb, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(config.rawblock), 28), std::string(28, '\0'));
  EXPECT_EQ(Text(config.filenamepattern), kDefaultFilenamePattern);
  EXPECT_EQ(Text(config.traytemplate), "QX7 is playing:\n${songname} [${format};${bitrate}]");
  for (const int32_t count :
       {config.pattern1.count, config.pattern2.count, config.pattern3.count, config.pattern4.count,
        config.recentplaylist.count, config.recentfile.count, config.equalizer.count,
        config.reverb.count}) {
    EXPECT_EQ(count, 0);
  }
  // Every field a document carries.
  EXPECT_TRUE(config.SaveXml(nullptr));
  EXPECT_EQ(ReadFile("jarvui.xcf"), Join(DefaultDocumentLines()));
}

// Reset on a configuration read from a file in which every field differs
// from its default equals a configuration read from a file that holds the
// defaults and only the values Reset keeps.
TEST_F(ClientConfigTest, ResetKeepsNamesTextsListsRawBlockAndActiveReverb) {
  const LegacyClientConfig complete = CompleteLegacy();
  LegacyClientConfig kept;
  kept.layoutname = complete.layoutname;
  kept.themename = complete.themename;
  kept.convertchars = complete.convertchars;
  kept.lastprimarylistname = complete.lastprimarylistname;
  kept.rawblock = complete.rawblock;
  kept.activereverb = complete.activereverb;
  kept.pattern1 = complete.pattern1;
  kept.pattern2 = complete.pattern2;
  kept.pattern3 = complete.pattern3;
  kept.pattern4 = complete.pattern4;
  kept.recentplaylist = complete.recentplaylist;
  kept.recentfile = complete.recentfile;
  kept.equalizer = complete.equalizer;
  kept.reverb = complete.reverb;

  ClientConfig reset;
  WriteFile("jarvui.cfg", LegacyClientConfigBytes(complete));
  ASSERT_TRUE(reset.LoadLegacy("jarvui.cfg"));
  reset.configdir.Assign("nowhere");
  reset.modified = 1;
  reset.Reset();
  EXPECT_EQ(reset.modified, 0);
  EXPECT_EQ(Text(reset.configdir), "nowhere");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reset.rawblock), 28), complete.rawblock);

  const Conversion expected = Convert(LegacyClientConfigBytes(kept));
  ASSERT_TRUE(expected.saved);
  ASSERT_TRUE(reset.SaveXml(nullptr));
  EXPECT_EQ(ReadFile("jarvui.xcf"), expected.document);
}

// A file that ends right after a list's count: the stream has not failed
// yet, so one item is begun, and every field of it reads from the end of
// the file. The item holds empty texts and zeros, and as the first item it
// is the selected preset; the lists after it read a count of 0.
TEST_F(ClientConfigTest, ItemBegunAtTheEndOfTheFileHoldsEmptyTextsAndZeros) {
  struct Case {
    const char* list;
    const char* before;  // the line the item's element goes before
    std::string element;
  };
  const Case cases[] = {
      {"pattern1", " </search>", "  <pattern1/>"},
      {"pattern2", " </search>", "  <pattern2/>"},
      {"pattern3", " </search>", "  <pattern3/>"},
      {"pattern4", " </search>", "  <pattern4/>"},
      {"recentplaylist", " <wavescope ", R"( <recentplaylist filename="" entry=""/>)"},
      {"recentfile", " <wavescope ", R"( <recentfile filename="" entry=""/>)"},
      {"equalizer", " <wavescope ",
       R"( <equalizer name="" active="1" gain1="0" gain2="0" gain3="0" gain4="0" gain5="0")"
       R"( gain6="0" gain7="0" gain8="0" gain9="0" gain10="0" mastergain="0"/>)"},
      {"reverb", " <wavescope ",
       R"( <reverb name="" active="1" room="0" width="0" damp="0" drywet="0"/>)"},
  };
  LegacyOffsets at;
  const std::string bytes = LegacyClientConfigBytes(LegacyClientConfig(), &at);
  for (const Case& c : cases) {
    DocumentLines lines = DefaultDocumentLines();
    InsertBefore(&lines, c.before, {c.element});
    const Conversion result =
        Convert(bytes.substr(0, at[c.list]) + LegacyBytes().UInt32(3).bytes());
    EXPECT_TRUE(result.saved) << c.list;
    EXPECT_EQ(result.document, Join(lines)) << c.list;
  }
}

}  // namespace
