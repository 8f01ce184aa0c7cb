#include <gtest/gtest.h>

#include <string>

#include "clientconfig/VisualisationSettings.h"
#include "contract/ConverterContract.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/TempFolder.h"
#include "util/LegacyStream.h"
#include "xml/XmlWriter.h"

namespace {

constexpr char kBlockFile[] = "block.bin";

// The element `record` writes, standing alone at top level.
template <typename Record>
std::string Element(const Record& record) {
  std::string out;
  EXPECT_TRUE(BuildDocumentBytes([&](XmlWriter* writer) { record.WriteXml(writer); }, &out));
  return out;
}

// Reads `bytes` as the record's block into `record`.
template <typename Record>
void Read(const std::string& bytes, Record* record) {
  WriteFile(kBlockFile, bytes);
  LegacyStream in(kBlockFile);
  record->ReadLegacy(&in);
}

// Reads `bytes` as the record's block into a fresh record and returns its
// element.
template <typename Record>
std::string ReadElement(const std::string& bytes) {
  Record record;
  Read(bytes, &record);
  return Element(record);
}

// Reads `bytes` into `record`, resets it and returns its element.
template <typename Record>
std::string ElementAfterReset(const std::string& bytes, Record* record) {
  Read(bytes, record);
  record->Reset();
  return Element(*record);
}

template <typename Block>
std::string BlockBytes(const Block& block) {
  LegacyBytes out;
  AppendLegacyBlock(&out, block);
  return out.bytes();
}

// The element of each record holding every default, written by hand.
const std::string kDefaultWaveScope =
    "<wavescope orientation=\"0\" displaytype=\"1\" scaling=\"1\" sameaxis=\"0\""
    " mirrored=\"1\" additive=\"0\" differential=\"0\" colorscheme=\"default.png\"/>\r\n";
const std::string kDefaultLevelMeter =
    "<levelmeter orientation=\"1\" barstyle=\"0\" colormode=\"0\" channelmode=\"1\""
    " segments=\"50\" segmentspacing=\"1\" barspacing=\"1\" inactivityfoldDelay=\"4000\""
    " inactivityfold=\"0\" peakhold=\"1\" peakholdTime=\"25\" peakdropSpeed=\"8\""
    " colorscheme=\"default.png\"/>\r\n";
const std::string kDefaultFrequencyScope =
    "<frequencyscope orientation=\"0\" displaytype=\"2\" peakhold=\"1\""
    " peakdropspeed=\"10\" peakholdtime=\"30\" sameaxis=\"0\" mirrored=\"0\""
    " additive=\"0\" colorscheme=\"default.png\" minDB=\"-96\" maxDB=\"-10\""
    " maxfrequency=\"16000\"/>\r\n";
const std::string kDefaultSonogram =
    "<sonogram Orientation=\"0\" Channels=\"1\" Direction=\"0\" TimeStretch=\"1\""
    " FramesPerSec=\"30\" colorscheme=\"default.png\" MinDB=\"-96\" MaxDB=\"-10\""
    " ClearViewWhenFull=\"0\" maxFrequency=\"16000\" SameAxis=\"0\"/>\r\n";
const std::string kDefaultStereoScope =
    "<stereoscope displaytype=\"1\" colormode=\"0\" scaling=\"1\" tracklength=\"1000\""
    " mirrored=\"0\" colorscheme=\"default.png\"/>\r\n";

// Blocks in which every value differs from its default; bools hold bytes
// other than 1.
const LegacyWaveScope kDistinctWaveScope{10, 11, 12, 2, 0, 0xFF, 0x80, "w & b.png"};
const LegacyLevelMeter kDistinctLevelMeter{20, 21, 22, 23, 24, 25, 26, 27, 3, 0, 28, 29, "lm.png"};
const LegacyFrequencyScope kDistinctFrequencyScope{
    30, 31, 0, static_cast<int32_t>(0xFFFFFFF6), 32, 4, 5, 6, "fs.png"};
const LegacySonogram kDistinctSonogram{40, 41, 42, 43, 44, ""};
const LegacyStereoScope kDistinctStereoScope{50, 51, 52, 53, 7, "ss.png"};

class VisualisationSettingsTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(VisualisationSettingsTest, NewRecordsGiveTheDefaultElements) {
  EXPECT_EQ(Element(WaveScopeSettings()), kDefaultWaveScope);
  EXPECT_EQ(Element(LevelMeterSettings()), kDefaultLevelMeter);
  EXPECT_EQ(Element(FrequencyScopeSettings()), kDefaultFrequencyScope);
  EXPECT_EQ(Element(SonogramSettings()), kDefaultSonogram);
  EXPECT_EQ(Element(StereoScopeSettings()), kDefaultStereoScope);
}

// Every value of the blocks reaches its attribute.
TEST_F(VisualisationSettingsTest, EveryValueOfABlockReachesItsAttribute) {
  EXPECT_EQ(
      ReadElement<WaveScopeSettings>(BlockBytes(kDistinctWaveScope)),
      "<wavescope orientation=\"10\" displaytype=\"11\" scaling=\"12\" sameaxis=\"1\""
      " mirrored=\"0\" additive=\"1\" differential=\"1\" colorscheme=\"w &amp; b.png\"/>\r\n");
  EXPECT_EQ(ReadElement<LevelMeterSettings>(BlockBytes(kDistinctLevelMeter)),
            "<levelmeter orientation=\"20\" barstyle=\"21\" colormode=\"22\" channelmode=\"23\""
            " segments=\"24\" segmentspacing=\"25\" barspacing=\"26\" inactivityfoldDelay=\"27\""
            " inactivityfold=\"1\" peakhold=\"0\" peakholdTime=\"28\" peakdropSpeed=\"29\""
            " colorscheme=\"lm.png\"/>\r\n");
  // The decibel range and maxfrequency are not in the block.
  EXPECT_EQ(ReadElement<FrequencyScopeSettings>(BlockBytes(kDistinctFrequencyScope)),
            "<frequencyscope orientation=\"30\" displaytype=\"31\" peakhold=\"0\""
            " peakdropspeed=\"-10\" peakholdtime=\"32\" sameaxis=\"1\" mirrored=\"1\""
            " additive=\"1\" colorscheme=\"fs.png\" minDB=\"-96\" maxDB=\"-10\""
            " maxfrequency=\"16000\"/>\r\n");
  EXPECT_EQ(ReadElement<SonogramSettings>(BlockBytes(kDistinctSonogram)),
            "<sonogram Orientation=\"40\" Channels=\"41\" Direction=\"42\" TimeStretch=\"43\""
            " FramesPerSec=\"44\" colorscheme=\"\" MinDB=\"-96\" MaxDB=\"-10\""
            " ClearViewWhenFull=\"0\" maxFrequency=\"16000\" SameAxis=\"0\"/>\r\n");
  EXPECT_EQ(ReadElement<StereoScopeSettings>(BlockBytes(kDistinctStereoScope)),
            "<stereoscope displaytype=\"50\" colormode=\"51\" scaling=\"52\" tracklength=\"53\""
            " mirrored=\"1\" colorscheme=\"ss.png\"/>\r\n");
}

// A block that the end of the file cuts. A cut before the colour scheme's
// count fails the stream and leaves the default scheme; a cut at or after
// its count gives the text bytes the file still held, none at all when the
// count itself is cut.
TEST_F(VisualisationSettingsTest, BlockCutByTheEndOfTheFile) {
  const std::string block = BlockBytes(LegacyWaveScope{10, 11, 12, 2, 0, 3, 4, "scheme"});
  ASSERT_EQ(block.size(), 26u);
  const std::string head = "<wavescope orientation=\"10\" displaytype=\"11\" scaling=\"12\"";
  struct Case {
    size_t size;
    std::string element;
  };
  const Case cases[] = {
      {0,
       "<wavescope orientation=\"0\" displaytype=\"1\" scaling=\"1\" sameaxis=\"0\""
       " mirrored=\"1\" additive=\"0\" differential=\"0\" colorscheme=\"default.png\"/>"},
      // displaytype's first byte replaces the low byte of its default 1.
      {5,
       "<wavescope orientation=\"10\" displaytype=\"11\" scaling=\"1\" sameaxis=\"0\""
       " mirrored=\"1\" additive=\"0\" differential=\"0\" colorscheme=\"default.png\"/>"},
      {13, head + " sameaxis=\"1\" mirrored=\"1\" additive=\"0\" differential=\"0\""
                  " colorscheme=\"default.png\"/>"},
      {16, head + " sameaxis=\"1\" mirrored=\"0\" additive=\"1\" differential=\"1\""
                  " colorscheme=\"\"/>"},
      {18, head + " sameaxis=\"1\" mirrored=\"0\" additive=\"1\" differential=\"1\""
                  " colorscheme=\"\"/>"},
      {23, head + " sameaxis=\"1\" mirrored=\"0\" additive=\"1\" differential=\"1\""
                  " colorscheme=\"sch\"/>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadElement<WaveScopeSettings>(block.substr(0, c.size)), c.element + "\r\n")
        << c.size << " bytes";
  }
}

TEST_F(VisualisationSettingsTest, CutIntegerKeepsTheHighBytesItHad) {
  // tracklength defaults to 1000 (0x03E8); one byte 0x07 makes 0x0307.
  const std::string block = BlockBytes(LegacyStereoScope{50, 51, 52, 0x07, 1, "ss.png"});
  EXPECT_EQ(ReadElement<StereoScopeSettings>(block.substr(0, 13)),
            "<stereoscope displaytype=\"50\" colormode=\"51\" scaling=\"52\" tracklength=\"775\""
            " mirrored=\"0\" colorscheme=\"default.png\"/>\r\n");
}

TEST_F(VisualisationSettingsTest, ColourSchemeUpToTheLimitIsKeptAndALongerOneEmptiedUnread) {
  const std::string longest(1024, 'c');
  EXPECT_EQ(ReadElement<SonogramSettings>(BlockBytes(LegacySonogram{0, 1, 0, 1, 30, longest})),
            "<sonogram Orientation=\"0\" Channels=\"1\" Direction=\"0\" TimeStretch=\"1\""
            " FramesPerSec=\"30\" colorscheme=\"" +
                longest +
                "\" MinDB=\"-96\" MaxDB=\"-10\" ClearViewWhenFull=\"0\" maxFrequency=\"16000\""
                " SameAxis=\"0\"/>\r\n");

  // One byte more empties the scheme and leaves the stream at the first
  // text byte, where the next field is then read from.
  WriteFile(kBlockFile, LegacyBytes()
                            .Int32(60)
                            .Int32(61)
                            .Int32(62)
                            .Int32(63)
                            .Flag(1)
                            .UInt32(1025)
                            .Int32(-5)
                            .Raw(std::string(1021, 'x'))
                            .bytes());
  LegacyStream in(kBlockFile);
  StereoScopeSettings record;
  record.ReadLegacy(&in);
  int32_t next = 0;
  in.ReadInt32(&next);
  EXPECT_EQ(next, -5);
  EXPECT_EQ(Element(record),
            "<stereoscope displaytype=\"60\" colormode=\"61\" scaling=\"62\" tracklength=\"63\""
            " mirrored=\"1\" colorscheme=\"\"/>\r\n");
}

// Reset on a record read from a block in which every value differs from
// its default, and whose fields outside the block differ too, gives the
// default element written by hand.
TEST_F(VisualisationSettingsTest, ResetRestoresEveryDefault) {
  WaveScopeSettings wave;
  EXPECT_EQ(ElementAfterReset(BlockBytes(kDistinctWaveScope), &wave), kDefaultWaveScope);
  LevelMeterSettings level;
  EXPECT_EQ(ElementAfterReset(BlockBytes(kDistinctLevelMeter), &level), kDefaultLevelMeter);
  FrequencyScopeSettings frequency;
  frequency.minDB = 1;
  frequency.maxDB = 2;
  frequency.maxfrequency = 3;
  EXPECT_EQ(ElementAfterReset(BlockBytes(kDistinctFrequencyScope), &frequency),
            kDefaultFrequencyScope);
  SonogramSettings sonogram;
  sonogram.ClearViewWhenFull = 1;
  sonogram.SameAxis = 1;
  sonogram.MinDB = 1;
  sonogram.MaxDB = 2;
  sonogram.maxFrequency = 3;
  EXPECT_EQ(ElementAfterReset(BlockBytes(kDistinctSonogram), &sonogram), kDefaultSonogram);
  StereoScopeSettings stereo;
  EXPECT_EQ(ElementAfterReset(BlockBytes(kDistinctStereoScope), &stereo), kDefaultStereoScope);
}

}  // namespace
