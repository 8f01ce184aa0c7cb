#ifndef CFG2XCF_CLIENTCONFIG_VISUALISATIONSETTINGS_H_
#define CFG2XCF_CLIENTCONFIG_VISUALISATIONSETTINGS_H_

#include <cstdint>

#include "util/LegacyStream.h"
#include "util/String.h"
#include "xml/XmlWriter.h"

// The settings of the five visualisation plug-ins of the client. Field
// names are the document's attribute names letter for letter, which is why
// their case differs between records. Values are carried, not interpreted;
// bools are one byte stored as read (any non-zero byte is true).
//
// Every record has the same operations:
//   Reset      gives every field its default ("default.png" for colorscheme).
//   ReadLegacy reads the record's block of the legacy client configuration,
//              starting at the stream's position: its fixed fields in block
//              order, then colorscheme as a counted string of at most
//              kLegacyStringLimit bytes. Fields without a place in the block
//              keep their values; so do the fields after the end of a file.
//   WriteXml   adds the record's element, with its attributes and nothing
//              else, as the next child of the open element (at top level
//              when none is open). Builder errors pass through.

// Legacy block: orientation, displaytype, scaling (4 bytes each), sameaxis,
// mirrored, additive, differential (1 byte each), colorscheme: 20 + n bytes.
class WaveScopeSettings {
 public:
  WaveScopeSettings();
  void Reset();
  void ReadLegacy(LegacyStream* in);
  void WriteXml(XmlWriter* writer) const;

  String colorscheme;
  int32_t orientation;
  int32_t displaytype;
  int32_t scaling;
  uint8_t sameaxis;
  uint8_t mirrored;
  uint8_t additive;
  uint8_t differential;
};

// Legacy block: orientation, barstyle, colormode, channelmode, segments,
// segmentspacing, barspacing, inactivityfoldDelay (4 bytes each),
// inactivityfold, peakhold (1 byte each), peakholdTime, peakdropSpeed
// (4 bytes each), colorscheme: 46 + n bytes.
class LevelMeterSettings {
 public:
  LevelMeterSettings();
  void Reset();
  void ReadLegacy(LegacyStream* in);
  void WriteXml(XmlWriter* writer) const;

  int32_t orientation;
  int32_t barstyle;
  int32_t colormode;
  int32_t channelmode;
  int32_t segments;
  int32_t segmentspacing;
  int32_t barspacing;
  int32_t inactivityfoldDelay;
  int32_t peakholdTime;
  int32_t peakdropSpeed;
  String colorscheme;
  uint8_t inactivityfold;
  uint8_t peakhold;
};

// Legacy block: orientation, displaytype (4 bytes each), peakhold (1 byte),
// peakdropspeed, peakholdtime (4 bytes each), sameaxis, mirrored, additive
// (1 byte each), colorscheme: 24 + n bytes. The decibel range and
// maxfrequency are not in the block and always keep their defaults.
class FrequencyScopeSettings {
 public:
  FrequencyScopeSettings();
  void Reset();
  void ReadLegacy(LegacyStream* in);
  void WriteXml(XmlWriter* writer) const;

  String colorscheme;
  int32_t orientation;
  int32_t displaytype;
  uint8_t sameaxis;
  uint8_t mirrored;
  uint8_t additive;
  uint8_t peakhold;
  int32_t peakdropspeed;
  int32_t peakholdtime;
  int32_t minDB;  // decibels
  int32_t maxDB;  // decibels
  int32_t maxfrequency;
};

// Legacy block: Orientation, Channels, Direction, TimeStretch, FramesPerSec
// (4 bytes each), colorscheme: 24 + n bytes. ClearViewWhenFull, SameAxis,
// the decibel range and maxFrequency are not in the block and always keep
// their defaults.
class SonogramSettings {
 public:
  SonogramSettings();
  void Reset();
  void ReadLegacy(LegacyStream* in);
  void WriteXml(XmlWriter* writer) const;

  String colorscheme;
  int32_t Orientation;
  int32_t Channels;
  int32_t Direction;
  int32_t TimeStretch;
  int32_t FramesPerSec;
  uint8_t ClearViewWhenFull;
  uint8_t SameAxis;
  int32_t MinDB;  // decibels
  int32_t MaxDB;  // decibels
  int32_t maxFrequency;
};

// Legacy block: displaytype, colormode, scaling, tracklength (4 bytes each),
// mirrored (1 byte), colorscheme: 21 + n bytes.
class StereoScopeSettings {
 public:
  StereoScopeSettings();
  void Reset();
  void ReadLegacy(LegacyStream* in);
  void WriteXml(XmlWriter* writer) const;

  String colorscheme;
  int32_t displaytype;
  int32_t colormode;
  int32_t scaling;
  int32_t tracklength;
  uint8_t mirrored;
};

#endif  // CFG2XCF_CLIENTCONFIG_VISUALISATIONSETTINGS_H_
