// From legacy bytes to document bytes, through LoadLegacy and SaveXml.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ClientConfigDocuments.h"
#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/TempFolder.h"
#include "support/XmlLint.h"

namespace {

constexpr char kSignature[] = "JARVUICFG1001";

// The default document with `start`'s line replaced.
std::string DefaultsWith(const std::string& start, const DocumentLines& replacement) {
  DocumentLines lines = DefaultDocumentLines();
  ReplaceLine(&lines, start, replacement);
  return Join(lines);
}

class ClientConfigConversionTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(ClientConfigConversionTest, FileOfOnlyTheSignatureGivesTheDefaultsWithAnEmptyLayoutDir) {
  const Conversion result = Convert(kSignature);
  EXPECT_TRUE(result.loaded);
  EXPECT_TRUE(result.saved);
  // layoutdir's count starts at the end of the file: it reads as empty.
  EXPECT_EQ(
      result.document,
      DefaultsWith(" <ui ", {R"( <ui layoutdir="" presetsdir=".\userpresets")"
                             R"( skindir=".\skins" skinname="" themename="" layoutname="")"
                             R"( lastprimarylistname="" configwindowposition="-1,-1,-1,-1"/>)"}));
}

// Every field differs from its default: the document is written by hand
// from the document's tables and the values of CompleteLegacy.
TEST_F(ClientConfigConversionTest, EveryFieldOfACompleteFileReachesTheDocument) {
  LegacyOffsets at;
  const std::string bytes = LegacyClientConfigBytes(CompleteLegacy(), &at);
  // The sizes the file layout states: fields 7 to 52 take 162 bytes; each
  // block takes its fixed part plus its colour scheme's count and text.
  EXPECT_EQ(at["pattern1"] - at["rawblock"], 162u);
  EXPECT_EQ(at["levelmeter"] - at["wavescope"], 20u + 8);
  EXPECT_EQ(at["frequencyscope"] - at["levelmeter"], 46u + 9);
  EXPECT_EQ(at["sonogram"] - at["frequencyscope"], 24u + 8);
  EXPECT_EQ(at["stereoscope"] - at["sonogram"], 24u + 8);
  EXPECT_EQ(at["lastprimarylistname"] - at["stereoscope"], 21u + 10);
  ClientConfig config;
  const Conversion result = Convert(bytes, &config);
  EXPECT_TRUE(result.loaded);
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(
      result.document,
      Join({
          R"(<!-- This is a generated configuration file. -->)",
          R"(<!-- DO NOT EDIT! -->)",
          R"(<JarvPlayerClientConfig configversion="1.00">)",
          R"( <ui layoutdir="C:\Layouts" presetsdir="D:\Presets" skindir="E:\Skins &amp; Co")"
          R"( skinname="&lt;Neon&gt;" themename="Dark theme")"
          R"( layoutname="Wide &quot;layout&quot;" lastprimarylistname="Main list")"
          R"( configwindowposition="1900,-1901,1902,1903"/>)",
          R"( <flags relativepaths="1" assigndefaultduration="1" storevolume="0")"
          R"( restorevolume="1" removeunidentified="1" removecorrupt="1")"
          R"( removeunloadable="1" autoevaluate="0" lowercasesongname="0")"
          R"( uppercasefirstletter="0" stripleadingspaces="0" autosaveconfigonexit="1")"
          R"( advancedsearch="1" recordplaylist="1" playsubsongs="1" randomplay="1")"
          R"( randomsubsong="1" restoreplaylistsviews="1" advancedcustomization="1")"
          R"( overwritevolume="1" warnremovenode="0" warnreevaluate="0" stickyness="1068")"
          R"( warn_removesublists="0" createsublistsfordirectories="0")"
          R"( createsublistsforarchives="0" createsublistsforsubsongs="1")"
          R"( createsublistsforcuesheets="1" abbreviatenumbers="0"/>)",
          R"( <convertchars>a=b)",
          R"(c&lt;d</convertchars>)",
          R"( <misc onstartup="1008" stoponnumerrors="1017" calcnumetas="1018")"
          R"( baserepeat="1019" pattern_mode="1020" repeatmode="1032" sortmode="1075")"
          R"( filenamepattern="^&quot;(a|b)&quot;\.mod$"/>)",
          R"( <search resultmode="1034" rangemode="1035" casesensitive="1" matchmode="1039")"
          R"( x="-1040" y="-1041">)",
          R"(  <column value="1330"/>)",
          R"(  <column value="1331"/>)",
          R"(  <column value="1332"/>)",
          R"(  <column value="1333"/>)",
          R"(  <relation value="1370"/>)",
          R"(  <relation value="1371"/>)",
          R"(  <relation value="1372"/>)",
          R"(  <relation value="1373"/>)",
          R"(  <usage value="1380"/>)",
          R"(  <usage value="1381"/>)",
          R"(  <usage value="1382"/>)",
          R"(  <pattern1>p1 first</pattern1>)",
          R"(  <pattern1>p1 &apos;second&apos;</pattern1>)",
          R"(  <pattern2>p2 &lt;only&gt;</pattern2>)",
          "  <pattern3>p3 caf\xC3\xA9</pattern3>",
          R"(  <pattern4>p4 &quot;q&quot;</pattern4>)",
          R"( </search>)",
          R"( <timer forceifhung="0" forceshutdown="0" respectplaylists="1")"
          R"( respectminutes="1" respectsongends="1" warn="0" numseconds="1048")"
          R"( numminutes="1049" numsongends="1050" numplaylists="1051" shutdownmode="1052"/>)",
          R"( <recentplaylist filename="C:\Lists\a.lst" entry="Alpha"/>)",
          R"( <recentplaylist filename="C:\Lists\b &amp; c.lst" entry="Beta"/>)",
          R"( <recentfile filename="D:\Music\x.mod" entry="X-Ray"/>)",
          R"( <equalizer name="Flat" active="0" gain1="5901" gain2="5902" gain3="5903")"
          R"( gain4="5904" gain5="5905" gain6="5906" gain7="5907" gain8="5908" gain9="5909")"
          R"( gain10="5910" mastergain="5911"/>)",
          R"( <equalizer name="Rock" active="1" gain1="5921" gain2="5922" gain3="5923")"
          R"( gain4="5924" gain5="5925" gain6="5926" gain7="5927" gain8="5928" gain9="5929")"
          R"( gain10="5930" mastergain="5931"/>)",
          R"( <reverb name="Hall" active="0" room="6411" width="6412" damp="6413")"
          R"( drywet="6414"/>)",
          R"( <reverb name="Room" active="0" room="6421" width="6422" damp="6423")"
          R"( drywet="6424"/>)",
          R"( <reverb name="Cave" active="1" room="6431" width="6432" damp="6433")"
          R"( drywet="6434"/>)",
          R"( <wavescope orientation="6900" displaytype="6904" scaling="6908" sameaxis="1")"
          R"( mirrored="0" additive="1" differential="1" colorscheme="wave.png"/>)",
          R"( <levelmeter orientation="7000" barstyle="7004" colormode="7008")"
          R"( channelmode="7012" segments="7016" segmentspacing="7020" barspacing="7024")"
          R"( inactivityfoldDelay="7028" inactivityfold="1" peakhold="0")"
          R"( peakholdTime="7034" peakdropSpeed="7038" colorscheme="level.png"/>)",
          R"( <frequencyscope orientation="7100" displaytype="7104" peakhold="0")"
          R"( peakdropspeed="-7109" peakholdtime="7113" sameaxis="1" mirrored="1")"
          R"( additive="1" colorscheme="freq.png" minDB="-96" maxDB="-10")"
          R"( maxfrequency="16000"/>)",
          R"( <sonogram Orientation="7200" Channels="7204" Direction="7208")"
          R"( TimeStretch="7212" FramesPerSec="7216" colorscheme="sono.png" MinDB="-96")"
          R"( MaxDB="-10" ClearViewWhenFull="0" maxFrequency="16000" SameAxis="0"/>)",
          R"( <stereoscope displaytype="7300" colormode="7304" scaling="7308")"
          R"( tracklength="7312" mirrored="1" colorscheme="stereo.png"/>)",
          R"( <infodump active="1" template="Now: ${artist} &amp; &apos;${title}&apos;")"
          R"( filename="now.txt" backlog="1085" traytemplate="Tray)",
          R"(${songname}"/>)",
          R"(</JarvPlayerClientConfig>)",
      }));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(config.rawblock), 28),
            CompleteLegacy().rawblock);
  ExpectWellFormedXml(result.document);
  ExpectWellFormedXml(Join(DefaultDocumentLines()));
}

// Each bool of the file, set apart from its default in an otherwise default
// file, changes exactly its own attribute: no two bools are swapped.
TEST_F(ClientConfigConversionTest, EveryBoolLandsInItsOwnAttribute) {
  using Field = uint8_t& (*)(LegacyClientConfig&);
  struct Case {
    const char* element;
    const char* attribute;
    Field field;
  };
#define FIELD(path) [](LegacyClientConfig& c) -> uint8_t& { return c.path; }
  const Case cases[] = {
      {"flags", "relativepaths", FIELD(relativepaths)},
      {"flags", "assigndefaultduration", FIELD(assigndefaultduration)},
      {"flags", "storevolume", FIELD(storevolume)},
      {"flags", "restorevolume", FIELD(restorevolume)},
      {"flags", "removeunidentified", FIELD(removeunidentified)},
      {"flags", "removecorrupt", FIELD(removecorrupt)},
      {"flags", "removeunloadable", FIELD(removeunloadable)},
      {"flags", "autoevaluate", FIELD(autoevaluate)},
      {"flags", "lowercasesongname", FIELD(lowercasesongname)},
      {"flags", "uppercasefirstletter", FIELD(uppercasefirstletter)},
      {"flags", "stripleadingspaces", FIELD(stripleadingspaces)},
      {"flags", "advancedsearch", FIELD(advancedsearch)},
      {"flags", "recordplaylist", FIELD(recordplaylist)},
      {"flags", "playsubsongs", FIELD(playsubsongs)},
      {"flags", "randomplay", FIELD(randomplay)},
      {"flags", "randomsubsong", FIELD(randomsubsong)},
      {"search", "casesensitive", FIELD(casesensitive)},
      {"timer", "forceifhung", FIELD(forceifhung)},
      {"timer", "forceshutdown", FIELD(forceshutdown)},
      {"timer", "respectplaylists", FIELD(respectplaylists)},
      {"timer", "respectminutes", FIELD(respectminutes)},
      {"timer", "respectsongends", FIELD(respectsongends)},
      {"timer", "warn", FIELD(warn)},
      {"flags", "restoreplaylistsviews", FIELD(restoreplaylistsviews)},
      {"flags", "advancedcustomization", FIELD(advancedcustomization)},
      {"flags", "overwritevolume", FIELD(overwritevolume)},
      {"flags", "warnremovenode", FIELD(warnremovenode)},
      {"flags", "warnreevaluate", FIELD(warnreevaluate)},
      {"wavescope", "sameaxis", FIELD(wavescope.sameaxis)},
      {"wavescope", "mirrored", FIELD(wavescope.mirrored)},
      {"wavescope", "additive", FIELD(wavescope.additive)},
      {"wavescope", "differential", FIELD(wavescope.differential)},
      {"levelmeter", "inactivityfold", FIELD(levelmeter.inactivityfold)},
      {"levelmeter", "peakhold", FIELD(levelmeter.peakhold)},
      {"frequencyscope", "peakhold", FIELD(frequencyscope.peakhold)},
      {"frequencyscope", "sameaxis", FIELD(frequencyscope.sameaxis)},
      {"frequencyscope", "mirrored", FIELD(frequencyscope.mirrored)},
      {"frequencyscope", "additive", FIELD(frequencyscope.additive)},
      {"stereoscope", "mirrored", FIELD(stereoscope.mirrored)},
      {"flags", "warn_removesublists", FIELD(warn_removesublists)},
      {"flags", "createsublistsfordirectories", FIELD(createsublistsfordirectories)},
      {"flags", "createsublistsforarchives", FIELD(createsublistsforarchives)},
      {"flags", "createsublistsforsubsongs", FIELD(createsublistsforsubsongs)},
      {"flags", "createsublistsforcuesheets", FIELD(createsublistsforcuesheets)},
      {"infodump", "active", FIELD(infodumpactive)},
      {"flags", "abbreviatenumbers", FIELD(abbreviatenumbers)},
  };
#undef FIELD
  for (const Case& c : cases) {
    LegacyClientConfig legacy;
    uint8_t& field = c.field(legacy);
    const bool wasSet = field != 0;
    field = wasSet ? 0 : 0x5A;
    DocumentLines lines = DefaultDocumentLines();
    const size_t at = FindLine(lines, std::string(" <") + c.element + " ");
    ASSERT_LT(at, lines.size());
    const std::string before = std::string(" ") + c.attribute + "=\"" + (wasSet ? "1" : "0") + "\"";
    const std::string after = std::string(" ") + c.attribute + "=\"" + (wasSet ? "0" : "1") + "\"";
    const size_t position = lines[at].find(before);
    ASSERT_NE(position, std::string::npos) << c.attribute;
    lines[at].replace(position, before.size(), after);
    EXPECT_EQ(Convert(LegacyClientConfigBytes(legacy)).document, Join(lines))
        << c.element << " " << c.attribute;
  }
}

// After reading, modified is cleared and autosaveconfigonexit set, whatever
// the file held; the two ignored bytes change nothing.
TEST_F(ClientConfigConversionTest, ReadingClearsModifiedSetsAutosaveAndSkipsTheIgnoredBytes) {
  LegacyClientConfig legacy;
  legacy.autosaveconfigonexit = 0;
  legacy.ignored9 = 0xFF;
  legacy.ignored27 = 0x01;
  WriteFile("jarvui.cfg", LegacyClientConfigBytes(legacy));
  ClientConfig config;
  config.modified = 1;
  ASSERT_TRUE(config.LoadLegacy("jarvui.cfg"));
  EXPECT_EQ(config.modified, 0);
  EXPECT_EQ(config.autosaveconfigonexit, 1);
  config.modified = 1;
  ASSERT_TRUE(config.SaveXml("jarvui.cfg"));
  EXPECT_EQ(config.modified, 0);
  EXPECT_EQ(ReadFile("jarvui.xcf"), Join(DefaultDocumentLines()));
}

TEST_F(ClientConfigConversionTest, FileCutInsideAFieldKeepsTheBytesReadAndTheDefaultsAfter) {
  LegacyClientConfig legacy;
  legacy.layoutdir = "L";
  legacy.skinname = "Skinny";
  legacy.equalizer = {{"one", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11},
                      {"two", {0x0201, 22, 23, 24, 25, 26, 27, 28, 29, 30}, 31},
                      {"three", {}, 0}};
  legacy.activeequalizer = 1;
  legacy.wavescope = {6900, 6904, 6908, 1, 0, 1, 1, "wave.png"};
  legacy.levelmeter.orientation = 7000;
  legacy.levelmeter.inactivityfoldDelay = 7028;
  legacy.levelmeter.inactivityfold = 1;
  legacy.levelmeter.peakhold = 0;
  legacy.levelmeter.peakholdTime = 7034;
  legacy.levelmeter.colorscheme = "level.png";
  LegacyOffsets at;
  const std::string bytes = LegacyClientConfigBytes(legacy, &at);

  const auto ui = [](const std::string& skinname) {
    return R"( <ui layoutdir="L" presetsdir=".\userpresets" skindir=".\skins" skinname=")" +
           skinname +
           R"(" themename="" layoutname="" lastprimarylistname="")"
           R"( configwindowposition="-1,-1,-1,-1"/>)";
  };

  // Inside skinname's text: the bytes that are there.
  DocumentLines lines = DefaultDocumentLines();
  ReplaceLine(&lines, " <ui ", {ui("Ski")});
  EXPECT_EQ(Convert(bytes.substr(0, at["skinname"] + 4 + 3)).document, Join(lines));

  // Inside the first byte of the second preset's gain1: the second preset
  // keeps its name and that byte, no third preset is begun, and
  // activeequalizer keeps its default 0.
  const size_t second = at["equalizer"] + 4 + (4 + 3 + 11 * 4);
  lines = DefaultDocumentLines();
  ReplaceLine(&lines, " <ui ", {ui("Skinny")});
  InsertBefore(&lines, " <wavescope ",
               {R"( <equalizer name="one" active="1" gain1="1" gain2="2" gain3="3" gain4="4")"
                R"( gain5="5" gain6="6" gain7="7" gain8="8" gain9="9" gain10="10")"
                R"( mastergain="11"/>)",
                R"( <equalizer name="two" active="0" gain1="1" gain2="0" gain3="0" gain4="0")"
                R"( gain5="0" gain6="0" gain7="0" gain8="0" gain9="0" gain10="0")"
                R"( mastergain="0"/>)"});
  EXPECT_EQ(Convert(bytes.substr(0, second + 4 + 3 + 1)).document, Join(lines));

  DocumentLines upToLevelMeter = DefaultDocumentLines();
  ReplaceLine(&upToLevelMeter, " <ui ", {ui("Skinny")});
  InsertBefore(&upToLevelMeter, " <wavescope ",
               {R"( <equalizer name="one" active="0" gain1="1" gain2="2" gain3="3" gain4="4")"
                R"( gain5="5" gain6="6" gain7="7" gain8="8" gain9="9" gain10="10")"
                R"( mastergain="11"/>)",
                R"( <equalizer name="two" active="1" gain1="513" gain2="22" gain3="23")"
                R"( gain4="24" gain5="25" gain6="26" gain7="27" gain8="28" gain9="29")"
                R"( gain10="30" mastergain="31"/>)",
                R"( <equalizer name="three" active="0" gain1="0" gain2="0" gain3="0")"
                R"( gain4="0" gain5="0" gain6="0" gain7="0" gain8="0" gain9="0" gain10="0")"
                R"( mastergain="0"/>)"});
  ReplaceLine(&upToLevelMeter, " <wavescope ",
              {R"( <wavescope orientation="6900" displaytype="6904" scaling="6908" sameaxis="1")"
               R"( mirrored="0" additive="1" differential="1" colorscheme="wave.png"/>)"});

  // Inside the level meter block, after inactivityfold: the fields after
  // the cut and the colour scheme keep their defaults.
  lines = upToLevelMeter;
  ReplaceLine(&lines, " <levelmeter ",
              {R"( <levelmeter orientation="7000" barstyle="0" colormode="0" channelmode="1")"
               R"( segments="50" segmentspacing="1" barspacing="1" inactivityfoldDelay="7028")"
               R"( inactivityfold="1" peakhold="1" peakholdTime="25" peakdropSpeed="8")"
               R"( colorscheme="default.png"/>)"});
  EXPECT_EQ(Convert(bytes.substr(0, at["levelmeter"] + 33)).document, Join(lines));

  // Right after the level meter's fixed fields: the stream has not failed
  // yet, its colour scheme's count lies beyond the end, and the scheme
  // reads as empty.
  lines = upToLevelMeter;
  ReplaceLine(&lines, " <levelmeter ",
              {R"( <levelmeter orientation="7000" barstyle="0" colormode="0" channelmode="1")"
               R"( segments="50" segmentspacing="1" barspacing="1" inactivityfoldDelay="7028")"
               R"( inactivityfold="1" peakhold="0" peakholdTime="7034" peakdropSpeed="8")"
               R"( colorscheme=""/>)"});
  EXPECT_EQ(Convert(bytes.substr(0, at["levelmeter"] + 42)).document, Join(lines));
}

// Files that end between two fields of a list item: the item keeps what
// was read, in file order (a reverb item holds its width before its damp),
// and the selected indices after the lists keep their start value 0.
TEST_F(ClientConfigConversionTest, ItemCutBetweenItsFieldsKeepsWhatWasRead) {
  LegacyClientConfig legacy;
  legacy.recentfile = {{"a.mod", "A"}, {"b.mod", "B"}};
  legacy.reverb = {{"hall", 1, 2, 3, 4}, {"room", 5, 6, 7, 8}};
  legacy.activereverb = 1;
  LegacyOffsets at;
  const std::string bytes = LegacyClientConfigBytes(legacy, &at);

  // After the second recent file's name: its entry stays empty.
  const size_t secondRecent = at["recentfile"] + 4 + (4 + 5 + 4 + 1);
  DocumentLines lines = DefaultDocumentLines();
  InsertBefore(&lines, " <wavescope ",
               {R"( <recentfile filename="a.mod" entry="A"/>)",
                R"( <recentfile filename="b.mod" entry=""/>)"});
  EXPECT_EQ(Convert(bytes.substr(0, secondRecent + 4 + 5)).document, Join(lines));

  // After the second reverb item's width: its damp and drywet stay 0, and
  // the first item is the selected one.
  const size_t secondReverb = at["reverb"] + 4 + (4 + 4 + 4 * 4);
  lines = DefaultDocumentLines();
  InsertBefore(&lines, " <wavescope ",
               {R"( <recentfile filename="a.mod" entry="A"/>)",
                R"( <recentfile filename="b.mod" entry="B"/>)",
                R"( <reverb name="hall" active="1" room="1" width="2" damp="3" drywet="4"/>)",
                R"( <reverb name="room" active="0" room="5" width="6" damp="0" drywet="0"/>)"});
  EXPECT_EQ(Convert(bytes.substr(0, secondReverb + 4 + 4 + 4 + 4)).document, Join(lines));
}

// A list whose count promises more items than the file holds: the item
// during which the file ends is kept with what it got, and the list ends.
TEST_F(ClientConfigConversionTest, ListPromisingMoreItemsEndsWithTheItemTheFileEndsIn) {
  LegacyClientConfig legacy;
  LegacyOffsets at;
  const std::string bytes = LegacyClientConfigBytes(legacy, &at);
  struct Case {
    const char* what;
    std::string tail;  // what follows pattern1's position
    DocumentLines patterns;
  };
  const Case cases[] = {
      {"ends after item 2 of 5",
       LegacyBytes().UInt32(5).Text("a").Text("b").bytes(),
       {"  <pattern1>a</pattern1>", "  <pattern1>b</pattern1>", "  <pattern1/>"}},
      {"ends inside item 2's text",
       LegacyBytes().UInt32(5).Text("a").UInt32(6).Raw("bc").bytes(),
       {"  <pattern1>a</pattern1>", "  <pattern1>bc</pattern1>"}},
      {"ends inside item 2's count",
       LegacyBytes().UInt32(5).Text("a").Raw("\x06").bytes(),
       {"  <pattern1>a</pattern1>", "  <pattern1/>"}},
      // The count itself was cut: the stream failed before the first item.
      {"ends inside the count", std::string("\x05\x00", 2), {}},
  };
  for (const Case& c : cases) {
    DocumentLines lines = DefaultDocumentLines();
    InsertBefore(&lines, " </search>", c.patterns);
    EXPECT_EQ(Convert(bytes.substr(0, at["pattern1"]) + c.tail).document, Join(lines)) << c.what;
  }
}

TEST_F(ClientConfigConversionTest,
       TextCountOverTheLimitEmptiesTheTextAndTheCountPlacesTheNextField) {
  LegacyClientConfig legacy;
  legacy.skinname = "to be replaced";
  legacy.filenamepattern = "F";
  legacy.x = 5;
  LegacyOffsets at;
  const std::string bytes = LegacyClientConfigBytes(legacy, &at);

  // A count above 1024 empties skinname; filenamepattern and everything
  // after it are read from the bytes right after the count.
  const std::string overLimit = bytes.substr(0, at["skinname"]) +
                                LegacyBytes().UInt32(1025).bytes() +
                                bytes.substr(at["filenamepattern"]);
  DocumentLines lines = DefaultDocumentLines();
  ReplaceLine(&lines, " <misc ",
              {R"( <misc onstartup="0" stoponnumerrors="8" calcnumetas="0" baserepeat="0")"
               R"( pattern_mode="1" repeatmode="0" sortmode="0" filenamepattern="F"/>)"});
  ReplaceLine(&lines, " <search ",
              {R"( <search resultmode="0" rangemode="0" casesensitive="0" matchmode="2")"
               R"( x="5" y="-1">)"});
  EXPECT_EQ(Convert(overLimit).document, Join(lines));

  // 1024 bytes are taken whole; count 0 gives the empty text; the text ends
  // at a NUL byte, yet the count decides where the next field begins.
  legacy.skinname = std::string(1024, 'k');
  legacy.presetsdir = "";
  legacy.traytemplate = std::string("ab\0cd", 5);
  legacy.pattern2 = {""};
  legacy.wavescope.colorscheme = "";
  legacy.filenamepattern = kDefaultFilenamePattern;
  legacy.x = -1;
  legacy.themename = "T";  // read after the text holding a NUL
  lines = DefaultDocumentLines();
  ReplaceLine(&lines, " <ui ",
              {R"( <ui layoutdir=".\skins" presetsdir="" skindir=".\skins" skinname=")" +
               std::string(1024, 'k') +
               R"(" themename="T" layoutname="" lastprimarylistname="")"
               R"( configwindowposition="-1,-1,-1,-1"/>)"});
  InsertBefore(&lines, " </search>", {"  <pattern2/>"});
  ReplaceLine(&lines, " <wavescope ",
              {R"( <wavescope orientation="0" displaytype="1" scaling="1" sameaxis="0")"
               R"( mirrored="1" additive="0" differential="0" colorscheme=""/>)"});
  const size_t infodump = FindLine(lines, " <infodump ");
  lines[infodump] =
      R"( <infodump active="0" template="QX7 is playing &apos;${songname}&apos;$if(${artist}))"
      R"({ by ${artist}}" filename="qx7info.txt" backlog="0" traytemplate="ab"/>)";
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(infodump) + 1);
  EXPECT_EQ(Convert(LegacyClientConfigBytes(legacy)).document, Join(lines));
}

// "active" marks the preset at the selected position, counted from 0.
TEST_F(ClientConfigConversionTest, ActiveMarksOnlyThePresetAtTheSelectedPosition) {
  struct Case {
    int32_t index;
    const char* marks;  // the active attribute of the three presets
  };
  const Case cases[] = {{0, "100"}, {1, "010"},  {2, "001"},
                        {3, "000"}, {-1, "000"}, {INT32_MIN, "000"}};
  for (const Case& c : cases) {
    LegacyClientConfig legacy;
    legacy.equalizer = {{"e0", {}, 0}, {"e1", {}, 0}, {"e2", {}, 0}};
    legacy.reverb = {{"r0"}, {"r1"}, {"r2"}};
    legacy.activeequalizer = c.index;
    legacy.activereverb = c.index;
    const std::string document = Convert(LegacyClientConfigBytes(legacy)).document;
    for (const char* element : {"equalizer", "reverb"}) {
      std::string marks;
      const std::string start = std::string("\r\n <") + element + " name=\"";
      for (size_t p = document.find(start); p != std::string::npos;
           p = document.find(start, p + 1)) {
        const size_t active = document.find(" active=\"", p);
        marks += document[active + 9];
      }
      EXPECT_EQ(marks, c.marks) << element << " " << c.index;
    }
  }
}

TEST_F(ClientConfigConversionTest, RejectedFilesLeaveTheModelUntouched) {
  const std::string complete = LegacyClientConfigBytes(CompleteLegacy());
  std::string wrongLast = complete;
  wrongLast[12] = '2';
  const std::string cases[] = {wrongLast, complete.substr(0, 12), ""};
  for (const std::string& bytes : cases) {
    ClientConfig config;
    config.modified = 1;
    const Conversion result = Convert(bytes, &config);
    EXPECT_FALSE(result.loaded) << bytes.size() << " bytes";
    EXPECT_EQ(config.modified, 1);
    EXPECT_TRUE(config.SaveXml(nullptr));
    EXPECT_EQ(ReadFile("jarvui.xcf"), Join(DefaultDocumentLines()));
  }
  std::filesystem::remove("jarvui.cfg");
  ClientConfig config;
  EXPECT_FALSE(config.LoadLegacy(nullptr));
  EXPECT_FALSE(std::filesystem::exists("jarvui.cfg"));
}

// Texts are bytes: code-page letters and control characters reach the
// document unchanged (such a document is then no well-formed XML).
TEST_F(ClientConfigConversionTest, OtherBytesPassThroughUnchanged) {
  LegacyClientConfig legacy;
  legacy.convertchars = "caf\xE9 \x01\x1F\x7F\r\t";
  legacy.skinname = "\xC4pfel\x02";
  const std::string document = Convert(LegacyClientConfigBytes(legacy)).document;
  DocumentLines lines = DefaultDocumentLines();
  ReplaceLine(&lines, " <ui ",
              {" <ui layoutdir=\".\\skins\" presetsdir=\".\\userpresets\" skindir=\".\\skins\""
               " skinname=\"\xC4pfel\x02\" themename=\"\" layoutname=\"\" lastprimarylistname=\"\""
               " configwindowposition=\"-1,-1,-1,-1\"/>"});
  ReplaceLine(&lines, " <convertchars", {" <convertchars>caf\xE9 \x01\x1F\x7F\r\t</convertchars>"});
  EXPECT_EQ(document, Join(lines));
}

// The document built in memory is the one SaveXml stores; building it
// stores nothing, wherever configdir points, and leaves the model unsaved.
TEST_F(ClientConfigConversionTest, BuiltDocumentIsTheStoredOne) {
  WriteFile("jarvui.cfg", LegacyClientConfigBytes(CompleteLegacy()));
  std::filesystem::create_directory("elsewhere");
  ClientConfig config;
  ASSERT_TRUE(config.LoadLegacy("jarvui.cfg"));
  AssignText(&config.configdir, "elsewhere");
  config.modified = 1;
  std::string document = "replaced, not appended to";
  ASSERT_TRUE(config.BuildXml(&document));
  EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"elsewhere", "jarvui.cfg"}));
  EXPECT_EQ(ListFolder("elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(config.modified, 1);
  ASSERT_TRUE(config.SaveXml("jarvui.cfg"));
  EXPECT_EQ(ReadFile("elsewhere/jarvui.xcf"), document);
}

}  // namespace
