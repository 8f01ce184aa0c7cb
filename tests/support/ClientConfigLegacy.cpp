/*
 * Builds the byte image of a legacy client configuration file from a LegacyClientConfig, writing
 * each field in file order through the chained appenders of LegacyBytes. A small writer can
 * record, in an optional offsets map, the byte position at which each named field starts, so a
 * test can find and change one field of the built file. The five visualisation blocks have their
 * own appenders, which the whole-file builder calls and tests can use alone. Each list is written
 * as a 32-bit count followed by its items, with no offset of its own for any item.
 */
#include "support/ClientConfigLegacy.h"

#include <stdexcept>

// The header's extern declaration, included above, gives this namespace-scope const external
// linkage; without it the definition would be visible only in this file.
const char* const kDefaultFilenamePattern =
    "(((displayme)|(readme)|(liesmich)|(smpl)|(smp))\\..*)|"
    "(.*\\.((inf)|(info)|(nfo)|(ico)|(ini)|(doc)|(dok)|(txt)|(text)|(idx)|(me)|(diz)|(guide)|"
    "(frm)|(kos)|(sfv)|(bbs)|(log)|(lst)|(htm)|(html)|(png)|(gif)|(jpg)|(ilbm)|(lbm)|(com)|"
    "(exe)|(dll)|(bat)|(swp)|(playlist)|(m3u)|(m3u8)|(cue)|(mov)|(avi)|(xvid)|(m2v)|(vob)|"
    "(gob)|(smpl)|(sam)|(smp)|(i)|(ip)|(ins))$)|(^descript\\.ion$)|(^mdp\\.mdi$)|"
    "(^thumbs\\.db$)";

namespace {

// Appends fields to a LegacyBytes and notes where each begins.
class FieldWriter {
 public:
  // `offsets` may be null, in which case positions are not recorded; `out` must outlive the
  // writer.
  FieldWriter(LegacyBytes* out, LegacyOffsets* offsets) : out_(out), offsets_(offsets) {}

  // Records the buffer's current size as the start of `name`, then returns the buffer so the
  // caller chains that field's appenders. For example, with 40 bytes already written, `name` maps
  // to 40. A repeated name keeps only its latest position.
  LegacyBytes& At(const char* name) {
    if (offsets_ != nullptr) (*offsets_)[name] = out_->size();
    return *out_;
  }

  // One offset covers the whole array. Its N elements follow with no count, N coming from the
  // array type, so "column" writes four int32 values.
  template <size_t N>
  void Ints(const char* name, const int32_t (&values)[N]) {
    At(name);
    for (const int32_t value : values) out_->Int32(value);
  }

  // The offset recorded is that of the count; the items the caller appends next belong to the same
  // name.
  void Count(const char* name, size_t count) { At(name).UInt32(static_cast<uint32_t>(count)); }

 private:
  LegacyBytes* out_;
  LegacyOffsets* offsets_;
};

}  // namespace

// The field order here is the file's order, and it matches the struct's declaration order.
// Reordering these calls shifts every later byte of the file.
void AppendLegacyBlock(LegacyBytes* out, const LegacyWaveScope& block) {
  out->Int32(block.orientation)
      .Int32(block.displaytype)
      .Int32(block.scaling)
      .Flag(block.sameaxis)
      .Flag(block.mirrored)
      .Flag(block.additive)
      .Flag(block.differential)
      .Text(block.colorscheme);
}

// The two flags sit between integer fields, so the block cannot be written as all integers
// followed by all flags.
void AppendLegacyBlock(LegacyBytes* out, const LegacyLevelMeter& block) {
  out->Int32(block.orientation)
      .Int32(block.barstyle)
      .Int32(block.colormode)
      .Int32(block.channelmode)
      .Int32(block.segments)
      .Int32(block.segmentspacing)
      .Int32(block.barspacing)
      .Int32(block.inactivityfoldDelay)
      .Flag(block.inactivityfold)
      .Flag(block.peakhold)
      .Int32(block.peakholdTime)
      .Int32(block.peakdropSpeed)
      .Text(block.colorscheme);
}

void AppendLegacyBlock(LegacyBytes* out, const LegacyFrequencyScope& block) {
  out->Int32(block.orientation)
      .Int32(block.displaytype)
      .Flag(block.peakhold)
      .Int32(block.peakdropspeed)
      .Int32(block.peakholdtime)
      .Flag(block.sameaxis)
      .Flag(block.mirrored)
      .Flag(block.additive)
      .Text(block.colorscheme);
}

// Only integers and the colour scheme: this block has no flags.
void AppendLegacyBlock(LegacyBytes* out, const LegacySonogram& block) {
  out->Int32(block.Orientation)
      .Int32(block.Channels)
      .Int32(block.Direction)
      .Int32(block.TimeStretch)
      .Int32(block.FramesPerSec)
      .Text(block.colorscheme);
}

// Unlike the other blocks, it begins with displaytype and has no orientation field.
void AppendLegacyBlock(LegacyBytes* out, const LegacyStereoScope& block) {
  out->Int32(block.displaytype)
      .Int32(block.colormode)
      .Int32(block.scaling)
      .Int32(block.tracklength)
      .Flag(block.mirrored)
      .Text(block.colorscheme);
}

// The size check comes before anything is written, so a rawblock of the wrong size throws
// invalid_argument and leaves `offsets` untouched.
std::string LegacyClientConfigBytes(const LegacyClientConfig& c, LegacyOffsets* offsets) {
  if (c.rawblock.size() != 28) throw std::invalid_argument("rawblock must hold 28 bytes");
  LegacyBytes out;
  FieldWriter f(&out, offsets);
  // Written with Raw rather than Text, unlike the other strings of the file.
  f.At("signature").Raw(c.signature);
  f.At("layoutdir").Text(c.layoutdir);
  f.At("presetsdir").Text(c.presetsdir);
  f.At("skindir").Text(c.skindir);
  f.At("skinname").Text(c.skinname);
  f.At("filenamepattern").Text(c.filenamepattern);
  f.At("rawblock").Raw(c.rawblock);
  f.At("onstartup").Int32(c.onstartup);
  f.At("ignored9").Flag(c.ignored9);
  f.At("relativepaths").Flag(c.relativepaths);
  f.At("assigndefaultduration").Flag(c.assigndefaultduration);
  f.At("storevolume").Flag(c.storevolume);
  f.At("restorevolume").Flag(c.restorevolume);
  f.At("removeunidentified").Flag(c.removeunidentified);
  f.At("removecorrupt").Flag(c.removecorrupt);
  f.At("removeunloadable").Flag(c.removeunloadable);
  f.At("stoponnumerrors").Int32(c.stoponnumerrors);
  f.At("calcnumetas").Int32(c.calcnumetas);
  f.At("baserepeat").Int32(c.baserepeat);
  f.At("pattern_mode").Int32(c.pattern_mode);
  f.At("autoevaluate").Flag(c.autoevaluate);
  f.At("lowercasesongname").Flag(c.lowercasesongname);
  f.At("uppercasefirstletter").Flag(c.uppercasefirstletter);
  f.At("stripleadingspaces").Flag(c.stripleadingspaces);
  f.At("autosaveconfigonexit").Flag(c.autosaveconfigonexit);
  f.At("advancedsearch").Flag(c.advancedsearch);
  f.At("ignored27").Flag(c.ignored27);
  f.At("recordplaylist").Flag(c.recordplaylist);
  f.At("playsubsongs").Flag(c.playsubsongs);
  f.At("randomplay").Flag(c.randomplay);
  f.At("randomsubsong").Flag(c.randomsubsong);
  f.At("repeatmode").Int32(c.repeatmode);
  f.Ints("column", c.column);
  f.At("resultmode").Int32(c.resultmode);
  f.At("rangemode").Int32(c.rangemode);
  f.At("casesensitive").Flag(c.casesensitive);
  f.Ints("relation", c.relation);
  f.Ints("usage", c.usage);
  f.At("matchmode").Int32(c.matchmode);
  f.At("x").Int32(c.x);
  f.At("y").Int32(c.y);
  f.At("forceifhung").Flag(c.forceifhung);
  f.At("forceshutdown").Flag(c.forceshutdown);
  f.At("respectplaylists").Flag(c.respectplaylists);
  f.At("respectminutes").Flag(c.respectminutes);
  f.At("respectsongends").Flag(c.respectsongends);
  f.At("warn").Flag(c.warn);
  f.At("numseconds").Int32(c.numseconds);
  f.At("numminutes").Int32(c.numminutes);
  f.At("numsongends").Int32(c.numsongends);
  f.At("numplaylists").Int32(c.numplaylists);
  f.At("shutdownmode").Int32(c.shutdownmode);
  // Pairs each list's offset name with a pointer to the list so all four share one loop. Each name
  // maps to the position of its count.
  const std::pair<const char*, const std::vector<std::string>*> patterns[] = {
      {"pattern1", &c.pattern1},
      {"pattern2", &c.pattern2},
      {"pattern3", &c.pattern3},
      {"pattern4", &c.pattern4}};
  for (const auto& [name, list] : patterns) {
    f.Count(name, list->size());
    for (const std::string& text : *list) out.Text(text);
  }
  const std::pair<const char*, const std::vector<LegacyRecent>*> recents[] = {
      {"recentplaylist", &c.recentplaylist}, {"recentfile", &c.recentfile}};
  // Each entry is two texts, the filename then the entry.
  for (const auto& [name, list] : recents) {
    f.Count(name, list->size());
    for (const LegacyRecent& item : *list) out.Text(item.filename).Text(item.entry);
  }
  // Each equalizer is its name, ten gains and then the master gain.
  f.Count("equalizer", c.equalizer.size());
  for (const LegacyEqualizer& item : c.equalizer) {
    out.Text(item.name);
    for (const int32_t gain : item.gain) out.Int32(gain);
    out.Int32(item.mastergain);
  }
  f.At("activeequalizer").Int32(c.activeequalizer);
  f.At("restoreplaylistsviews").Flag(c.restoreplaylistsviews);
  f.At("advancedcustomization").Flag(c.advancedcustomization);
  f.At("overwritevolume").Flag(c.overwritevolume);
  f.Count("reverb", c.reverb.size());
  // Writes room, width, damp, drywet, the order in which LegacyReverb declares them.
  for (const LegacyReverb& item : c.reverb) {
    out.Text(item.name).Int32(item.room).Int32(item.width).Int32(item.damp).Int32(item.drywet);
  }
  f.At("activereverb").Int32(c.activereverb);
  f.At("warnremovenode").Flag(c.warnremovenode);
  f.At("warnreevaluate").Flag(c.warnreevaluate);
  f.At("stickyness").Int32(c.stickyness);
  // At returns the same buffer, so each block is appended after its offset is recorded.
  AppendLegacyBlock(&f.At("wavescope"), c.wavescope);
  AppendLegacyBlock(&f.At("levelmeter"), c.levelmeter);
  AppendLegacyBlock(&f.At("frequencyscope"), c.frequencyscope);
  AppendLegacyBlock(&f.At("sonogram"), c.sonogram);
  AppendLegacyBlock(&f.At("stereoscope"), c.stereoscope);
  f.At("lastprimarylistname").Text(c.lastprimarylistname);
  f.At("sortmode").Int32(c.sortmode);
  f.At("warn_removesublists").Flag(c.warn_removesublists);
  f.At("createsublistsfordirectories").Flag(c.createsublistsfordirectories);
  f.At("createsublistsforarchives").Flag(c.createsublistsforarchives);
  f.At("createsublistsforsubsongs").Flag(c.createsublistsforsubsongs);
  f.At("createsublistsforcuesheets").Flag(c.createsublistsforcuesheets);
  f.At("convertchars").Text(c.convertchars);
  f.At("infodumpactive").Flag(c.infodumpactive);
  f.At("infodumptemplate").Text(c.infodumptemplate);
  f.At("infodumpfilename").Text(c.infodumpfilename);
  f.At("backlog").Int32(c.backlog);
  f.At("traytemplate").Text(c.traytemplate);
  f.At("abbreviatenumbers").Flag(c.abbreviatenumbers);
  f.At("themename").Text(c.themename);
  f.At("layoutname").Text(c.layoutname);
  f.Ints("configwindowposition", c.configwindowposition);
  // The "trailing" offset is where the last real field ends. With the default empty trailing, that
  // offset equals the file's size.
  f.At("trailing").Raw(c.trailing);
  return out.bytes();
}
