/*
 * Defaults, legacy reading and XML output for the five visualisation records. Each constructor
 * calls Reset, so every field holds a default before ReadLegacy overwrites the ones its legacy
 * block carries. WriteXml then emits one element per record, with integers through
 * AddIntAttribute, one-byte flags through AddBoolAttribute and colorscheme as text. The
 * configuration reader calls the five ReadLegacy methods back to back on one stream without an
 * index, so each must consume exactly its block's bytes in block order: one read added, dropped or
 * reordered shifts every later field of the file.
 */
#include "clientconfig/VisualisationSettings.h"

namespace {

// The colour scheme every record starts with, replaced only by a colorscheme string read from the
// legacy block.
constexpr char kDefaultColorScheme[] = "default.png";

}  // namespace

// The integer and byte fields have no initialisers, so Reset here is what gives fields outside the
// block, or past the end of a short file, defined values.
WaveScopeSettings::WaveScopeSettings() { Reset(); }

void WaveScopeSettings::Reset() {
  AssignText(&colorscheme, kDefaultColorScheme);
  orientation = 0;
  displaytype = 1;
  scaling = 1;
  sameaxis = 0;
  mirrored = 1;
  additive = 0;
  differential = 0;
}

// Block order differs from declaration order: three integers, then four flags, then colorscheme
// last. With an empty colorscheme the block is 12 + 4 + 4 = 20 bytes.
void WaveScopeSettings::ReadLegacy(LegacyStream* in) {
  in->ReadInt32(&orientation);
  in->ReadInt32(&displaytype);
  in->ReadInt32(&scaling);
  in->ReadFlag(&sameaxis);
  in->ReadFlag(&mirrored);
  in->ReadFlag(&additive);
  in->ReadFlag(&differential);
  in->ReadString(&colorscheme, kLegacyStringLimit);
}

// Flags are written from the byte as stored, and colorscheme's text is added unchanged.
void WaveScopeSettings::WriteXml(XmlWriter* writer) const {
  writer->BeginElement("wavescope");
  writer->AddIntAttribute("orientation", orientation);
  writer->AddIntAttribute("displaytype", displaytype);
  writer->AddIntAttribute("scaling", scaling);
  writer->AddBoolAttribute("sameaxis", sameaxis);
  writer->AddBoolAttribute("mirrored", mirrored);
  writer->AddBoolAttribute("additive", additive);
  writer->AddBoolAttribute("differential", differential);
  writer->AddAttribute("colorscheme", colorscheme.GetText());
  writer->EndElement();
}

LevelMeterSettings::LevelMeterSettings() { Reset(); }

void LevelMeterSettings::Reset() {
  orientation = 1;
  barstyle = 0;
  colormode = 0;
  channelmode = 1;
  segments = 50;
  segmentspacing = 1;
  barspacing = 1;
  inactivityfoldDelay = 4000;
  peakholdTime = 25;
  peakdropSpeed = 8;
  AssignText(&colorscheme, kDefaultColorScheme);
  inactivityfold = 0;
  peakhold = 1;
}

// Block order is not field order: inactivityfoldDelay comes before the two flags, and peakholdTime
// and peakdropSpeed after them. Ten integers, two flags and the 4-byte count make 46 bytes before
// the string's text.
void LevelMeterSettings::ReadLegacy(LegacyStream* in) {
  in->ReadInt32(&orientation);
  in->ReadInt32(&barstyle);
  in->ReadInt32(&colormode);
  in->ReadInt32(&channelmode);
  in->ReadInt32(&segments);
  in->ReadInt32(&segmentspacing);
  in->ReadInt32(&barspacing);
  in->ReadInt32(&inactivityfoldDelay);
  in->ReadFlag(&inactivityfold);
  in->ReadFlag(&peakhold);
  in->ReadInt32(&peakholdTime);
  in->ReadInt32(&peakdropSpeed);
  in->ReadString(&colorscheme, kLegacyStringLimit);
}

void LevelMeterSettings::WriteXml(XmlWriter* writer) const {
  writer->BeginElement("levelmeter");
  writer->AddIntAttribute("orientation", orientation);
  writer->AddIntAttribute("barstyle", barstyle);
  writer->AddIntAttribute("colormode", colormode);
  writer->AddIntAttribute("channelmode", channelmode);
  writer->AddIntAttribute("segments", segments);
  writer->AddIntAttribute("segmentspacing", segmentspacing);
  writer->AddIntAttribute("barspacing", barspacing);
  writer->AddIntAttribute("inactivityfoldDelay", inactivityfoldDelay);
  writer->AddBoolAttribute("inactivityfold", inactivityfold);
  writer->AddBoolAttribute("peakhold", peakhold);
  writer->AddIntAttribute("peakholdTime", peakholdTime);
  writer->AddIntAttribute("peakdropSpeed", peakdropSpeed);
  writer->AddAttribute("colorscheme", colorscheme.GetText());
  writer->EndElement();
}

FrequencyScopeSettings::FrequencyScopeSettings() { Reset(); }

// The decibel range and maxfrequency are set only here, because the legacy block has no place for
// them.
void FrequencyScopeSettings::Reset() {
  AssignText(&colorscheme, kDefaultColorScheme);
  orientation = 0;
  displaytype = 2;
  sameaxis = 0;
  mirrored = 0;
  additive = 0;
  peakhold = 1;
  peakdropspeed = 10;
  peakholdtime = 30;
  minDB = -96;
  maxDB = -10;
  maxfrequency = 16000;
}

// peakhold sits between displaytype and the two peak timings, and the three other flags come
// after. Four integers, four flags and the count make 24 bytes before the string's text.
void FrequencyScopeSettings::ReadLegacy(LegacyStream* in) {
  in->ReadInt32(&orientation);
  in->ReadInt32(&displaytype);
  in->ReadFlag(&peakhold);
  in->ReadInt32(&peakdropspeed);
  in->ReadInt32(&peakholdtime);
  in->ReadFlag(&sameaxis);
  in->ReadFlag(&mirrored);
  in->ReadFlag(&additive);
  in->ReadString(&colorscheme, kLegacyStringLimit);
}

void FrequencyScopeSettings::WriteXml(XmlWriter* writer) const {
  writer->BeginElement("frequencyscope");
  writer->AddIntAttribute("orientation", orientation);
  writer->AddIntAttribute("displaytype", displaytype);
  writer->AddBoolAttribute("peakhold", peakhold);
  writer->AddIntAttribute("peakdropspeed", peakdropspeed);
  writer->AddIntAttribute("peakholdtime", peakholdtime);
  writer->AddBoolAttribute("sameaxis", sameaxis);
  writer->AddBoolAttribute("mirrored", mirrored);
  writer->AddBoolAttribute("additive", additive);
  writer->AddAttribute("colorscheme", colorscheme.GetText());
  // minDB, maxDB and maxfrequency are written although they are never read, so every converted
  // document carries the Reset values -96, -10 and 16000.
  writer->AddIntAttribute("minDB", minDB);
  writer->AddIntAttribute("maxDB", maxDB);
  writer->AddIntAttribute("maxfrequency", maxfrequency);
  writer->EndElement();
}

SonogramSettings::SonogramSettings() { Reset(); }

void SonogramSettings::Reset() {
  AssignText(&colorscheme, kDefaultColorScheme);
  Orientation = 0;
  Channels = 1;
  Direction = 0;
  TimeStretch = 1;
  FramesPerSec = 30;
  ClearViewWhenFull = 0;
  SameAxis = 0;
  MinDB = -96;
  MaxDB = -10;
  maxFrequency = 16000;
}

// Only the five integers and colorscheme are read: 5 × 4 + 4 = 24 bytes before the string's text.
// ClearViewWhenFull, SameAxis, MinDB, MaxDB and maxFrequency keep their Reset values.
void SonogramSettings::ReadLegacy(LegacyStream* in) {
  in->ReadInt32(&Orientation);
  in->ReadInt32(&Channels);
  in->ReadInt32(&Direction);
  in->ReadInt32(&TimeStretch);
  in->ReadInt32(&FramesPerSec);
  in->ReadString(&colorscheme, kLegacyStringLimit);
}

// The attribute order here differs from the field order and from the block order; it is the order
// the document receives.
void SonogramSettings::WriteXml(XmlWriter* writer) const {
  writer->BeginElement("sonogram");
  writer->AddIntAttribute("Orientation", Orientation);
  writer->AddIntAttribute("Channels", Channels);
  writer->AddIntAttribute("Direction", Direction);
  writer->AddIntAttribute("TimeStretch", TimeStretch);
  writer->AddIntAttribute("FramesPerSec", FramesPerSec);
  writer->AddAttribute("colorscheme", colorscheme.GetText());
  writer->AddIntAttribute("MinDB", MinDB);
  writer->AddIntAttribute("MaxDB", MaxDB);
  writer->AddBoolAttribute("ClearViewWhenFull", ClearViewWhenFull);
  writer->AddIntAttribute("maxFrequency", maxFrequency);
  writer->AddBoolAttribute("SameAxis", SameAxis);
  writer->EndElement();
}

StereoScopeSettings::StereoScopeSettings() { Reset(); }

void StereoScopeSettings::Reset() {
  AssignText(&colorscheme, kDefaultColorScheme);
  displaytype = 1;
  colormode = 0;
  scaling = 1;
  tracklength = 1000;
  mirrored = 0;
}

// Four integers, the mirrored flag and the 4-byte count: 21 bytes before the string's text.
void StereoScopeSettings::ReadLegacy(LegacyStream* in) {
  in->ReadInt32(&displaytype);
  in->ReadInt32(&colormode);
  in->ReadInt32(&scaling);
  in->ReadInt32(&tracklength);
  in->ReadFlag(&mirrored);
  in->ReadString(&colorscheme, kLegacyStringLimit);
}

void StereoScopeSettings::WriteXml(XmlWriter* writer) const {
  writer->BeginElement("stereoscope");
  writer->AddIntAttribute("displaytype", displaytype);
  writer->AddIntAttribute("colormode", colormode);
  writer->AddIntAttribute("scaling", scaling);
  writer->AddIntAttribute("tracklength", tracklength);
  writer->AddBoolAttribute("mirrored", mirrored);
  writer->AddAttribute("colorscheme", colorscheme.GetText());
  writer->EndElement();
}
