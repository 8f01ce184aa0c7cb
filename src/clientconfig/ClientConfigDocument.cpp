// The document jarvui.xcf: two comments, then the root element
// "JarvPlayerClientConfig" holding ui, flags, convertchars, misc, search,
// timer, one element per recent playlist, recent file, equalizer and reverb
// preset, the five plug-in elements and infodump, in this order.
#include <new>

#include "clientconfig/ClientConfig.h"
#include "contract/ConverterContract.h"
#include "contract/LegacyFileNames.h"
#include "contract/OutputName.h"
#include "platform/CurrentDirGuard.h"
#include "platform/Platform.h"
#include "xml/XmlWriter.h"

namespace {

// BeginDocument opens this root, and AddDocument's final EndElement closes it.
constexpr char kRootElement[] = "JarvPlayerClientConfig";

// Walks a list by its next links; the cast takes every node of a LockedList<T> to be a T.
template <typename T>
const T* Next(const T* item) {
  return static_cast<const T*>(item->next);
}

// One element per item, each holding the item's text.
void AddTextElements(XmlWriter* writer, const char* name, const LockedList<PatternEntry>& list) {
  // Walking from head to the end keeps file order, since items enter only at the tail; an empty
  // list adds no element.
  for (const PatternEntry* item = list.head; item != nullptr; item = Next(item)) {
    writer->AddElement(name, item->text.GetText());
  }
}

// One element per entry of `values`, each with one attribute "value".
template <size_t N>
void AddValueElements(XmlWriter* writer, const char* name, const int32_t (&values)[N]) {
  // Writes one element per array entry, index order, so the four columns become four column
  // elements with value attributes.
  for (const int32_t value : values) {
    writer->BeginElement(name);
    writer->AddIntAttribute("value", value);
    writer->EndElement();
  }
}

// Both texts of a recent entry go out as attributes, filename first, in list order.
void AddRecentElements(XmlWriter* writer, const char* name, const LockedList<RecentEntry>& list) {
  for (const RecentEntry* item = list.head; item != nullptr; item = Next(item)) {
    writer->BeginElement(name);
    writer->AddAttribute("filename", item->filename.GetText());
    writer->AddAttribute("entry", item->entry.GetText());
    writer->EndElement();
  }
}

// The values of one preset, after its name and "active".
void AddPresetValues(XmlWriter* writer, const EqualizerPreset& preset) {
  // The attributes follow name and active, ten gains in band order and then mastergain.
  writer->AddIntAttribute("gain1", preset.gain1);
  writer->AddIntAttribute("gain2", preset.gain2);
  writer->AddIntAttribute("gain3", preset.gain3);
  writer->AddIntAttribute("gain4", preset.gain4);
  writer->AddIntAttribute("gain5", preset.gain5);
  writer->AddIntAttribute("gain6", preset.gain6);
  writer->AddIntAttribute("gain7", preset.gain7);
  writer->AddIntAttribute("gain8", preset.gain8);
  writer->AddIntAttribute("gain9", preset.gain9);
  writer->AddIntAttribute("gain10", preset.gain10);
  writer->AddIntAttribute("mastergain", preset.mastergain);
}

// Reverb presets carry four values where equalizer presets carry eleven; overloading lets
// AddPresetElements serve both kinds of list.
void AddPresetValues(XmlWriter* writer, const ReverbPreset& preset) {
  writer->AddIntAttribute("room", preset.room);
  writer->AddIntAttribute("width", preset.width);
  writer->AddIntAttribute("damp", preset.damp);
  writer->AddIntAttribute("drywet", preset.drywet);
}

// One element per preset. "active" marks the preset whose position (from 0)
// is `active`; an index outside the list marks none.
template <typename Preset>
void AddPresetElements(XmlWriter* writer, const char* name, const LockedList<Preset>& list,
                       int32_t active) {
  // Counts from 0 alongside the walk: with active 1 and three presets only the second is marked
  // "1". With -1, or 3 and more, each preset gets "0".
  int32_t position = 0;
  for (const Preset* item = list.head; item != nullptr; item = Next(item)) {
    writer->BeginElement(name);
    writer->AddAttribute("name", item->name.GetText());
    writer->AddBoolAttribute("active", position == active);
    AddPresetValues(writer, *item);
    writer->EndElement();
    ++position;
  }
}

// The plain texts go first, then the window position as one rect attribute.
void AddUi(XmlWriter* writer, const ClientConfig& config) {
  writer->BeginElement("ui");
  writer->AddAttribute("layoutdir", config.layoutdir.GetText());
  writer->AddAttribute("presetsdir", config.presetsdir.GetText());
  writer->AddAttribute("skindir", config.skindir.GetText());
  writer->AddAttribute("skinname", config.skinname.GetText());
  writer->AddAttribute("themename", config.themename.GetText());
  writer->AddAttribute("layoutname", config.layoutname.GetText());
  writer->AddAttribute("lastprimarylistname", config.lastprimarylistname.GetText());
  // The four stored integers go into XmlRect in stored order, untouched.
  const int32_t(&position)[4] = config.configwindowposition;
  writer->AddRectAttribute("configwindowposition",
                           XmlRect{position[0], position[1], position[2], position[3]});
  writer->EndElement();
}

// Attribute order here is the document's order, not the field order of ClientConfig.
void AddFlags(XmlWriter* writer, const ClientConfig& config) {
  writer->BeginElement("flags");
  writer->AddBoolAttribute("relativepaths", config.relativepaths);
  writer->AddBoolAttribute("assigndefaultduration", config.assigndefaultduration);
  writer->AddBoolAttribute("storevolume", config.storevolume);
  writer->AddBoolAttribute("restorevolume", config.restorevolume);
  writer->AddBoolAttribute("removeunidentified", config.removeunidentified);
  writer->AddBoolAttribute("removecorrupt", config.removecorrupt);
  writer->AddBoolAttribute("removeunloadable", config.removeunloadable);
  writer->AddBoolAttribute("autoevaluate", config.autoevaluate);
  writer->AddBoolAttribute("lowercasesongname", config.lowercasesongname);
  writer->AddBoolAttribute("uppercasefirstletter", config.uppercasefirstletter);
  writer->AddBoolAttribute("stripleadingspaces", config.stripleadingspaces);
  writer->AddBoolAttribute("autosaveconfigonexit", config.autosaveconfigonexit);
  writer->AddBoolAttribute("advancedsearch", config.advancedsearch);
  writer->AddBoolAttribute("recordplaylist", config.recordplaylist);
  writer->AddBoolAttribute("playsubsongs", config.playsubsongs);
  writer->AddBoolAttribute("randomplay", config.randomplay);
  writer->AddBoolAttribute("randomsubsong", config.randomsubsong);
  writer->AddBoolAttribute("restoreplaylistsviews", config.restoreplaylistsviews);
  writer->AddBoolAttribute("advancedcustomization", config.advancedcustomization);
  writer->AddBoolAttribute("overwritevolume", config.overwritevolume);
  writer->AddBoolAttribute("warnremovenode", config.warnremovenode);
  writer->AddBoolAttribute("warnreevaluate", config.warnreevaluate);
  // stickyness is no bool and is written as a number, though it sits among the flags.
  writer->AddIntAttribute("stickyness", config.stickyness);
  writer->AddBoolAttribute("warn_removesublists", config.warn_removesublists);
  writer->AddBoolAttribute("createsublistsfordirectories", config.createsublistsfordirectories);
  writer->AddBoolAttribute("createsublistsforarchives", config.createsublistsforarchives);
  writer->AddBoolAttribute("createsublistsforsubsongs", config.createsublistsforsubsongs);
  writer->AddBoolAttribute("createsublistsforcuesheets", config.createsublistsforcuesheets);
  writer->AddBoolAttribute("abbreviatenumbers", config.abbreviatenumbers);
  writer->EndElement();
}

// filenamepattern is written as an attribute, so the writer escapes its characters like any other
// attribute text.
void AddMisc(XmlWriter* writer, const ClientConfig& config) {
  writer->BeginElement("misc");
  writer->AddIntAttribute("onstartup", config.onstartup);
  writer->AddIntAttribute("stoponnumerrors", config.stoponnumerrors);
  writer->AddIntAttribute("calcnumetas", config.calcnumetas);
  writer->AddIntAttribute("baserepeat", config.baserepeat);
  writer->AddIntAttribute("pattern_mode", config.pattern_mode);
  writer->AddIntAttribute("repeatmode", config.repeatmode);
  writer->AddIntAttribute("sortmode", config.sortmode);
  writer->AddAttribute("filenamepattern", config.filenamepattern.GetText());
  writer->EndElement();
}

// Attributes come before the child elements, since the element is still open for attributes only
// until its first child.
void AddSearch(XmlWriter* writer, const ClientConfig& config) {
  writer->BeginElement("search");
  writer->AddIntAttribute("resultmode", config.resultmode);
  writer->AddIntAttribute("rangemode", config.rangemode);
  writer->AddBoolAttribute("casesensitive", config.casesensitive);
  writer->AddIntAttribute("matchmode", config.matchmode);
  writer->AddIntAttribute("x", config.x);
  writer->AddIntAttribute("y", config.y);
  // Value elements come first (four columns, four relations, three usages), then one element per
  // stored pattern text.
  AddValueElements(writer, "column", config.column);
  AddValueElements(writer, "relation", config.relation);
  AddValueElements(writer, "usage", config.usage);
  AddTextElements(writer, "pattern1", config.pattern1);
  AddTextElements(writer, "pattern2", config.pattern2);
  AddTextElements(writer, "pattern3", config.pattern3);
  AddTextElements(writer, "pattern4", config.pattern4);
  writer->EndElement();
}

// The six bools come before the five counts and the mode.
void AddTimer(XmlWriter* writer, const ClientConfig& config) {
  writer->BeginElement("timer");
  writer->AddBoolAttribute("forceifhung", config.forceifhung);
  writer->AddBoolAttribute("forceshutdown", config.forceshutdown);
  writer->AddBoolAttribute("respectplaylists", config.respectplaylists);
  writer->AddBoolAttribute("respectminutes", config.respectminutes);
  writer->AddBoolAttribute("respectsongends", config.respectsongends);
  writer->AddBoolAttribute("warn", config.warn);
  writer->AddIntAttribute("numseconds", config.numseconds);
  writer->AddIntAttribute("numminutes", config.numminutes);
  writer->AddIntAttribute("numsongends", config.numsongends);
  writer->AddIntAttribute("numplaylists", config.numplaylists);
  writer->AddIntAttribute("shutdownmode", config.shutdownmode);
  writer->EndElement();
}

// The recent lists and the presets, one element per item.
void AddLists(XmlWriter* writer, const ClientConfig& config) {
  AddRecentElements(writer, "recentplaylist", config.recentplaylist);
  AddRecentElements(writer, "recentfile", config.recentfile);
  AddPresetElements(writer, "equalizer", config.equalizer, config.activeequalizer);
  AddPresetElements(writer, "reverb", config.reverb, config.activereverb);
}

// Each plug-in record writes its own element, in this fixed order.
void AddPlugIns(XmlWriter* writer, const ClientConfig& config) {
  config.wavescope.WriteXml(writer);
  config.levelmeter.WriteXml(writer);
  config.frequencyscope.WriteXml(writer);
  config.sonogram.WriteXml(writer);
  config.stereoscope.WriteXml(writer);
}

// The tray template shares this element with the info dump settings.
void AddInfoDump(XmlWriter* writer, const ClientConfig& config) {
  writer->BeginElement("infodump");
  writer->AddBoolAttribute("active", config.infodumpactive);
  writer->AddAttribute("template", config.infodumptemplate.GetText());
  writer->AddAttribute("filename", config.infodumpfilename.GetText());
  writer->AddIntAttribute("backlog", config.backlog);
  writer->AddAttribute("traytemplate", config.traytemplate.GetText());
  writer->EndElement();
}

}  // namespace

// The document's layout rests on this order alone; moving a call moves its element in every stored
// file and in BuildXml's bytes alike.
void ClientConfig::AddDocument(XmlWriter* writer) const {
  BeginDocument(writer, kRootElement);
  AddUi(writer, *this);
  AddFlags(writer, *this);
  writer->AddElement("convertchars", convertchars.GetText());
  AddMisc(writer, *this);
  AddSearch(writer, *this);
  AddTimer(writer, *this);
  AddLists(writer, *this);
  AddPlugIns(writer, *this);
  AddInfoDump(writer, *this);
  writer->EndElement();  // the root
}

// The same lambda as in SaveXml, so the bytes built here are the ones SaveXml stores.
bool ClientConfig::BuildXml(std::string* document) const {
  return BuildDocumentBytes([this](XmlWriter* writer) { AddDocument(writer); }, document);
}

// Every failure, a thrown one included, ends in false.
bool ClientConfig::SaveXml(const char* legacyName, platform::StoreGroup* group,
                           platform::StoreResult* stored) {
  try {
    // Held until the document is stored and closed (the group committed),
    // so that it lands in configdir. A change that fails (an empty
    // configdir, as in every conversion) leaves the current directory as it
    // was and is no failure of the store: its error is not the store's to
    // report.
    const platform::CurrentDirGuard guard(configdir.GetText() != nullptr ? configdir.GetText()
                                                                         : "");
    // Clears the recorded error, so any error left on record after this call comes from this save.
    platform::RecordError(0);
    String outputName;
    // A name without ".cfg" fails here, before anything is written: "jarvui.cfg" gives
    // "jarvui.xcf", and with every ".cfg" replaced, "a.cfg.cfg" gives "a.xcf.xcf".
    if (!MakeOutputName(legacyName != nullptr ? legacyName : kClientConfigFile, &outputName)) {
      return false;
    }
    // The guard, made before this, is destroyed after this store and the commit below, so the file
    // is written and closed while configdir is still current.
    const bool saved = StoreDocument([this](XmlWriter* writer) { AddDocument(writer); },
                                     outputName.GetText(), group, stored);
    // A failed store leaves modified set.
    if (!saved) return false;
    // Cleared before the commit: with a group, joining counts as saved, and the group's own result
    // tells whether the file was stored.
    modified = 0;
    // Committing here, inside the guard's scope, closes the file before the current directory is
    // restored.
    if (group != nullptr) group->Commit();
    return true;
  } catch (const std::bad_alloc&) {
    platform::RecordError(platform::OutOfMemoryError());
    return false;
  } catch (...) {
    return false;
  }
}
