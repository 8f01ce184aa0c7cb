#ifndef CFG2XCF_TESTS_SUPPORT_CLIENTCONFIGLEGACY_H_
#define CFG2XCF_TESTS_SUPPORT_CLIENTCONFIGLEGACY_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/LegacyBytes.h"

// Builders of legacy client configuration files ("jarvui.cfg"). Every
// struct lists the fields of its part of the file in file order; a
// default-constructed one holds the converter's defaults, so a file built
// from LegacyClientConfig{} converts to the default document.

// The default file name filter, as the client documents it.
extern const char* const kDefaultFilenamePattern;

struct LegacyWaveScope {
  int32_t orientation = 0;
  int32_t displaytype = 1;
  int32_t scaling = 1;
  uint8_t sameaxis = 0;
  uint8_t mirrored = 1;
  uint8_t additive = 0;
  uint8_t differential = 0;
  std::string colorscheme = "default.png";
};

struct LegacyLevelMeter {
  int32_t orientation = 1;
  int32_t barstyle = 0;
  int32_t colormode = 0;
  int32_t channelmode = 1;
  int32_t segments = 50;
  int32_t segmentspacing = 1;
  int32_t barspacing = 1;
  int32_t inactivityfoldDelay = 4000;
  uint8_t inactivityfold = 0;
  uint8_t peakhold = 1;
  int32_t peakholdTime = 25;
  int32_t peakdropSpeed = 8;
  std::string colorscheme = "default.png";
};

struct LegacyFrequencyScope {
  int32_t orientation = 0;
  int32_t displaytype = 2;
  uint8_t peakhold = 1;
  int32_t peakdropspeed = 10;
  int32_t peakholdtime = 30;
  uint8_t sameaxis = 0;
  uint8_t mirrored = 0;
  uint8_t additive = 0;
  std::string colorscheme = "default.png";
};

struct LegacySonogram {
  int32_t Orientation = 0;
  int32_t Channels = 1;
  int32_t Direction = 0;
  int32_t TimeStretch = 1;
  int32_t FramesPerSec = 30;
  std::string colorscheme = "default.png";
};

struct LegacyStereoScope {
  int32_t displaytype = 1;
  int32_t colormode = 0;
  int32_t scaling = 1;
  int32_t tracklength = 1000;
  uint8_t mirrored = 0;
  std::string colorscheme = "default.png";
};

struct LegacyRecent {
  std::string filename;
  std::string entry;
};

struct LegacyEqualizer {
  std::string name;
  int32_t gain[10] = {};  // gain1 to gain10
  int32_t mastergain = 0;
};

// In file order: width before damp.
struct LegacyReverb {
  std::string name;
  int32_t room = 0;
  int32_t width = 0;
  int32_t damp = 0;
  int32_t drywet = 0;
};

struct LegacyClientConfig {
  std::string signature = "JARVUICFG1001";
  std::string layoutdir = ".\\skins";
  std::string presetsdir = ".\\userpresets";
  std::string skindir = ".\\skins";
  std::string skinname;
  std::string filenamepattern = kDefaultFilenamePattern;
  std::string rawblock = std::string(28, '\0');  // exactly 28 bytes
  int32_t onstartup = 0;
  uint8_t ignored9 = 0;
  uint8_t relativepaths = 0;
  uint8_t assigndefaultduration = 0;
  uint8_t storevolume = 1;
  uint8_t restorevolume = 0;
  uint8_t removeunidentified = 0;
  uint8_t removecorrupt = 0;
  uint8_t removeunloadable = 0;
  int32_t stoponnumerrors = 8;
  int32_t calcnumetas = 0;
  int32_t baserepeat = 0;
  int32_t pattern_mode = 1;
  uint8_t autoevaluate = 1;
  uint8_t lowercasesongname = 1;
  uint8_t uppercasefirstletter = 1;
  uint8_t stripleadingspaces = 1;
  uint8_t autosaveconfigonexit = 1;
  uint8_t advancedsearch = 0;
  uint8_t ignored27 = 0;
  uint8_t recordplaylist = 0;
  uint8_t playsubsongs = 0;
  uint8_t randomplay = 0;
  uint8_t randomsubsong = 0;
  int32_t repeatmode = 0;
  int32_t column[4] = {0, 0, 0, 0};
  int32_t resultmode = 0;
  int32_t rangemode = 0;
  uint8_t casesensitive = 0;
  int32_t relation[4] = {0, 0, 0, 0};
  int32_t usage[3] = {3, 3, 3};
  int32_t matchmode = 2;
  int32_t x = -1;
  int32_t y = -1;
  uint8_t forceifhung = 1;
  uint8_t forceshutdown = 1;
  uint8_t respectplaylists = 0;
  uint8_t respectminutes = 0;
  uint8_t respectsongends = 0;
  uint8_t warn = 1;
  int32_t numseconds = 120;
  int32_t numminutes = 20;
  int32_t numsongends = 10;
  int32_t numplaylists = 1;
  int32_t shutdownmode = 0;
  std::vector<std::string> pattern1;
  std::vector<std::string> pattern2;
  std::vector<std::string> pattern3;
  std::vector<std::string> pattern4;
  std::vector<LegacyRecent> recentplaylist;
  std::vector<LegacyRecent> recentfile;
  std::vector<LegacyEqualizer> equalizer;
  int32_t activeequalizer = 0;
  uint8_t restoreplaylistsviews = 0;
  uint8_t advancedcustomization = 0;
  uint8_t overwritevolume = 0;
  std::vector<LegacyReverb> reverb;
  int32_t activereverb = 0;
  uint8_t warnremovenode = 1;
  uint8_t warnreevaluate = 1;
  int32_t stickyness = 2;
  LegacyWaveScope wavescope;
  LegacyLevelMeter levelmeter;
  LegacyFrequencyScope frequencyscope;
  LegacySonogram sonogram;
  LegacyStereoScope stereoscope;
  std::string lastprimarylistname;
  int32_t sortmode = 0;
  uint8_t warn_removesublists = 1;
  uint8_t createsublistsfordirectories = 1;
  uint8_t createsublistsforarchives = 1;
  uint8_t createsublistsforsubsongs = 0;
  uint8_t createsublistsforcuesheets = 0;
  std::string convertchars;
  uint8_t infodumpactive = 0;
  std::string infodumptemplate = "QX7 is playing '${songname}'$if(${artist}){ by ${artist}}";
  std::string infodumpfilename = "qx7info.txt";
  int32_t backlog = 0;
  std::string traytemplate = "QX7 is playing:\n${songname} [${format};${bitrate}]";
  uint8_t abbreviatenumbers = 1;
  std::string themename;
  std::string layoutname;
  int32_t configwindowposition[4] = {-1, -1, -1, -1};
  std::string trailing;  // bytes after the last field, which no reader reads
};

// Where each field of a built file begins, by the name of its struct member
// ("layoutdir", "ignored9", "pattern1", "wavescope", ...); "trailing" is
// where the last field ends.
using LegacyOffsets = std::map<std::string, size_t>;

// The bytes of the whole file; `offsets` (optional) receives the field
// positions.
std::string LegacyClientConfigBytes(const LegacyClientConfig& config,
                                    LegacyOffsets* offsets = nullptr);

// The bytes of one visualisation block, appended to `out`.
void AppendLegacyBlock(LegacyBytes* out, const LegacyWaveScope& block);
void AppendLegacyBlock(LegacyBytes* out, const LegacyLevelMeter& block);
void AppendLegacyBlock(LegacyBytes* out, const LegacyFrequencyScope& block);
void AppendLegacyBlock(LegacyBytes* out, const LegacySonogram& block);
void AppendLegacyBlock(LegacyBytes* out, const LegacyStereoScope& block);

#endif  // CFG2XCF_TESTS_SUPPORT_CLIENTCONFIGLEGACY_H_
