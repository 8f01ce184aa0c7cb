#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClientConfigDocuments.h"
#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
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

// The reader fills new records field by field; a list item the file ends
// in keeps these values for the fields it never reached.
TEST_F(ClientConfigTest, NewRecordsHoldEmptyTextsAndZeros) {
  EXPECT_EQ(Text(PatternEntry().text), "");
  const RecentEntry recent;
  EXPECT_EQ(Text(recent.filename) + Text(recent.entry), "");
  const EqualizerPreset eq;
  EXPECT_EQ(Text(eq.name), "");
  const int32_t gains[] = {eq.gain1, eq.gain2, eq.gain3, eq.gain4,  eq.gain5,     eq.gain6,
                           eq.gain7, eq.gain8, eq.gain9, eq.gain10, eq.mastergain};
  for (const int32_t gain : gains) EXPECT_EQ(gain, 0);
  const ReverbPreset reverb;
  EXPECT_EQ(Text(reverb.name), "");
  EXPECT_EQ(reverb.room | reverb.damp | reverb.width | reverb.drywet, 0);
}

}  // namespace
