#ifndef CFG2XCF_TESTS_CLIENTCONFIG_CLIENTCONFIGDOCUMENTS_H_
#define CFG2XCF_TESTS_CLIENTCONFIG_CLIENTCONFIGDOCUMENTS_H_

// Expected client configuration documents, written by hand from the
// document's tables, and a way to convert legacy bytes in a test folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/TempFolder.h"

// A document as its lines, each without its CR LF. A value holding a line
// feed spans two entries, as it does in the file.
using DocumentLines = std::vector<std::string>;

// Every line followed by CR LF.
inline std::string Join(const DocumentLines& lines) {
  std::string document;
  for (const std::string& line : lines) document += line + "\r\n";
  return document;
}

// The document of a configuration holding every default.
inline DocumentLines DefaultDocumentLines() {
  return {
      R"(<!-- This is a generated configuration file. -->)",
      R"(<!-- DO NOT EDIT! -->)",
      R"(<JarvPlayerClientConfig configversion="1.00">)",
      R"( <ui layoutdir=".\skins" presetsdir=".\userpresets" skindir=".\skins" skinname="")"
      R"( themename="" layoutname="" lastprimarylistname="" configwindowposition="-1,-1,-1,-1"/>)",
      R"( <flags relativepaths="0" assigndefaultduration="0" storevolume="1" restorevolume="0")"
      R"( removeunidentified="0" removecorrupt="0" removeunloadable="0" autoevaluate="1")"
      R"( lowercasesongname="1" uppercasefirstletter="1" stripleadingspaces="1")"
      R"( autosaveconfigonexit="1" advancedsearch="0" recordplaylist="0" playsubsongs="0")"
      R"( randomplay="0" randomsubsong="0" restoreplaylistsviews="0" advancedcustomization="0")"
      R"( overwritevolume="0" warnremovenode="1" warnreevaluate="1" stickyness="2")"
      R"( warn_removesublists="1" createsublistsfordirectories="1" createsublistsforarchives="1")"
      R"( createsublistsforsubsongs="0" createsublistsforcuesheets="0" abbreviatenumbers="1"/>)",
      R"( <convertchars/>)",
      R"( <misc onstartup="0" stoponnumerrors="8" calcnumetas="0" baserepeat="0" pattern_mode="1")"
      R"( repeatmode="0" sortmode="0" filenamepattern=")"
      R"((((displayme)|(readme)|(liesmich)|(smpl)|(smp))\..*)|)"
      R"((.*\.((inf)|(info)|(nfo)|(ico)|(ini)|(doc)|(dok)|(txt)|(text)|(idx)|(me)|(diz)|(guide)|)"
      R"((frm)|(kos)|(sfv)|(bbs)|(log)|(lst)|(htm)|(html)|(png)|(gif)|(jpg)|(ilbm)|(lbm)|(com)|)"
      R"((exe)|(dll)|(bat)|(swp)|(playlist)|(m3u)|(m3u8)|(cue)|(mov)|(avi)|(xvid)|(m2v)|(vob)|)"
      R"((gob)|(smpl)|(sam)|(smp)|(i)|(ip)|(ins))$)|(^descript\.ion$)|(^mdp\.mdi$)|)"
      R"x((^thumbs\.db$)"/>)x",
      R"( <search resultmode="0" rangemode="0" casesensitive="0" matchmode="2" x="-1" y="-1">)",
      R"(  <column value="0"/>)",
      R"(  <column value="0"/>)",
      R"(  <column value="0"/>)",
      R"(  <column value="0"/>)",
      R"(  <relation value="0"/>)",
      R"(  <relation value="0"/>)",
      R"(  <relation value="0"/>)",
      R"(  <relation value="0"/>)",
      R"(  <usage value="3"/>)",
      R"(  <usage value="3"/>)",
      R"(  <usage value="3"/>)",
      R"( </search>)",
      R"( <timer forceifhung="1" forceshutdown="1" respectplaylists="0" respectminutes="0")"
      R"( respectsongends="0" warn="1" numseconds="120" numminutes="20" numsongends="10")"
      R"( numplaylists="1" shutdownmode="0"/>)",
      R"( <wavescope orientation="0" displaytype="1" scaling="1" sameaxis="0" mirrored="1")"
      R"( additive="0" differential="0" colorscheme="default.png"/>)",
      R"( <levelmeter orientation="1" barstyle="0" colormode="0" channelmode="1" segments="50")"
      R"( segmentspacing="1" barspacing="1" inactivityfoldDelay="4000" inactivityfold="0")"
      R"( peakhold="1" peakholdTime="25" peakdropSpeed="8" colorscheme="default.png"/>)",
      R"( <frequencyscope orientation="0" displaytype="2" peakhold="1" peakdropspeed="10")"
      R"( peakholdtime="30" sameaxis="0" mirrored="0" additive="0" colorscheme="default.png")"
      R"( minDB="-96" maxDB="-10" maxfrequency="16000"/>)",
      R"( <sonogram Orientation="0" Channels="1" Direction="0" TimeStretch="1" FramesPerSec="30")"
      R"( colorscheme="default.png" MinDB="-96" MaxDB="-10" ClearViewWhenFull="0")"
      R"( maxFrequency="16000" SameAxis="0"/>)",
      R"( <stereoscope displaytype="1" colormode="0" scaling="1" tracklength="1000" mirrored="0")"
      R"( colorscheme="default.png"/>)",
      R"( <infodump active="0")"
      R"( template="QX7 is playing &apos;${songname}&apos;$if(${artist}){ by ${artist}}")"
      R"( filename="qx7info.txt" backlog="0" traytemplate="QX7 is playing:)",
      R"(${songname} [${format};${bitrate}]"/>)",
      R"(</JarvPlayerClientConfig>)",
  };
}

// A legacy file in which every field differs from its default and from
// every other field, as far as a bool allows. Integers are numbered after
// their place in the file: 1000 + field number, or a block's field number
// times 100 + the offset in the block. Bools that default to true are 0;
// the others hold various non-zero bytes.
inline LegacyClientConfig CompleteLegacy() {
  LegacyClientConfig c;
  c.layoutdir = "C:\\Layouts";
  c.presetsdir = "D:\\Presets";
  c.skindir = "E:\\Skins & Co";
  c.skinname = "<Neon>";
  c.filenamepattern = "^\"(a|b)\"\\.mod$";
  c.rawblock.clear();
  for (int byte = 0x70; byte < 0x70 + 28; ++byte) c.rawblock += static_cast<char>(byte);
  c.onstartup = 1008;
  c.ignored9 = 0xEE;
  c.relativepaths = 0x0A;
  c.assigndefaultduration = 0x0B;
  c.storevolume = 0;
  c.restorevolume = 0x0D;
  c.removeunidentified = 0x0E;
  c.removecorrupt = 0x0F;
  c.removeunloadable = 0x10;
  c.stoponnumerrors = 1017;
  c.calcnumetas = 1018;
  c.baserepeat = 1019;
  c.pattern_mode = 1020;
  c.autoevaluate = 0;
  c.lowercasesongname = 0;
  c.uppercasefirstletter = 0;
  c.stripleadingspaces = 0;
  c.autosaveconfigonexit = 0;  // the reader sets it again
  c.advancedsearch = 0x1A;
  c.ignored27 = 0xDD;
  c.recordplaylist = 0x1C;
  c.playsubsongs = 0x1D;
  c.randomplay = 0x1E;
  c.randomsubsong = 0x1F;
  c.repeatmode = 1032;
  c.column[0] = 1330;
  c.column[1] = 1331;
  c.column[2] = 1332;
  c.column[3] = 1333;
  c.resultmode = 1034;
  c.rangemode = 1035;
  c.casesensitive = 0x24;
  c.relation[0] = 1370;
  c.relation[1] = 1371;
  c.relation[2] = 1372;
  c.relation[3] = 1373;
  c.usage[0] = 1380;
  c.usage[1] = 1381;
  c.usage[2] = 1382;
  c.matchmode = 1039;
  c.x = -1040;
  c.y = -1041;
  c.forceifhung = 0;
  c.forceshutdown = 0;
  c.respectplaylists = 0x2C;
  c.respectminutes = 0x2D;
  c.respectsongends = 0x2E;
  c.warn = 0;
  c.numseconds = 1048;
  c.numminutes = 1049;
  c.numsongends = 1050;
  c.numplaylists = 1051;
  c.shutdownmode = 1052;
  c.pattern1 = {"p1 first", "p1 'second'"};
  c.pattern2 = {"p2 <only>"};
  c.pattern3 = {"p3 caf\xC3\xA9"};
  c.pattern4 = {"p4 \"q\""};
  c.recentplaylist = {{"C:\\Lists\\a.lst", "Alpha"}, {"C:\\Lists\\b & c.lst", "Beta"}};
  c.recentfile = {{"D:\\Music\\x.mod", "X-Ray"}};
  c.equalizer = {{"Flat", {5901, 5902, 5903, 5904, 5905, 5906, 5907, 5908, 5909, 5910}, 5911},
                 {"Rock", {5921, 5922, 5923, 5924, 5925, 5926, 5927, 5928, 5929, 5930}, 5931}};
  c.activeequalizer = 1;
  c.restoreplaylistsviews = 0x3D;
  c.advancedcustomization = 0x3E;
  c.overwritevolume = 0x3F;
  c.reverb = {{"Hall", 6411, 6412, 6413, 6414},  // room, width, damp, drywet
              {"Room", 6421, 6422, 6423, 6424},
              {"Cave", 6431, 6432, 6433, 6434}};
  c.activereverb = 2;
  c.warnremovenode = 0;
  c.warnreevaluate = 0;
  c.stickyness = 1068;
  c.wavescope = {6900, 6904, 6908, 0x02, 0, 0xFF, 0x80, "wave.png"};
  c.levelmeter = {7000, 7004, 7008, 7012, 7016, 7020, 7024, 7028, 0x02, 0, 7034, 7038, "level.png"};
  c.frequencyscope = {7100, 7104, 0, -7109, 7113, 0x03, 0x04, 0x05, "freq.png"};
  c.sonogram = {7200, 7204, 7208, 7212, 7216, "sono.png"};
  c.stereoscope = {7300, 7304, 7308, 7312, 0x06, "stereo.png"};
  c.lastprimarylistname = "Main list";
  c.sortmode = 1075;
  c.warn_removesublists = 0;
  c.createsublistsfordirectories = 0;
  c.createsublistsforarchives = 0;
  c.createsublistsforsubsongs = 0x4F;
  c.createsublistsforcuesheets = 0x50;
  c.convertchars = "a=b\nc<d";
  c.infodumpactive = 0x52;
  c.infodumptemplate = "Now: ${artist} & '${title}'";
  c.infodumpfilename = "now.txt";
  c.backlog = 1085;
  c.traytemplate = "Tray\n${songname}";
  c.abbreviatenumbers = 0;
  c.themename = "Dark theme";
  c.layoutname = "Wide \"layout\"";
  c.configwindowposition[0] = 1900;
  c.configwindowposition[1] = -1901;
  c.configwindowposition[2] = 1902;
  c.configwindowposition[3] = 1903;
  c.trailing = "bytes after the last field";
  return c;
}

// The position of the one line that begins with `start`; the test fails
// when there is none or more than one.
inline size_t FindLine(const DocumentLines& lines, const std::string& start) {
  size_t found = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].compare(0, start.size(), start) != 0) continue;
    EXPECT_EQ(found, lines.size()) << "more than one line begins with " << start;
    found = i;
  }
  EXPECT_NE(found, lines.size()) << "no line begins with " << start;
  return found;
}

// Replaces the line that begins with `start` by `replacement`.
inline void ReplaceLine(DocumentLines* lines, const std::string& start,
                        const DocumentLines& replacement) {
  const size_t at = FindLine(*lines, start);
  if (at == lines->size()) return;
  lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(at));
  lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(at), replacement.begin(),
                replacement.end());
}

// Inserts `added` before the line that begins with `start`.
inline void InsertBefore(DocumentLines* lines, const std::string& start,
                         const DocumentLines& added) {
  const size_t at = FindLine(*lines, start);
  if (at == lines->size()) return;
  lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

// The outcome of converting one legacy file the way the conversion run does.
struct Conversion {
  bool loaded = false;
  bool saved = false;
  std::string document;  // jarvui.xcf; empty when none was written
};

// Stores `legacy` as "jarvui.cfg" in the current directory, reads it into
// `config` and, when that succeeded, writes jarvui.xcf from it.
inline Conversion Convert(const std::string& legacy, ClientConfig* config) {
  WriteFile("jarvui.cfg", legacy);
  std::filesystem::remove("jarvui.xcf");
  Conversion result;
  result.loaded = config->LoadLegacy("jarvui.cfg");
  if (result.loaded) result.saved = config->SaveXml("jarvui.cfg");
  result.document = ReadFile("jarvui.xcf").value_or("");
  return result;
}

inline Conversion Convert(const std::string& legacy) {
  ClientConfig config;
  return Convert(legacy, &config);
}

#endif  // CFG2XCF_TESTS_CLIENTCONFIG_CLIENTCONFIGDOCUMENTS_H_
