// The document jarvui.xcf: two comments, then the root element
// "JarvPlayerClientConfig" holding ui, flags, convertchars, misc, search,
// timer, one element per recent playlist, recent file, equalizer and reverb
// preset, the five plug-in elements and infodump, in this order.
#include "clientconfig/ClientConfig.h"
#include "contract/ConverterContract.h"
#include "contract/CurrentDirGuard.h"
#include "contract/LegacyFileNames.h"
#include "xml/XmlWriter.h"

namespace {

constexpr char kRootElement[] = "JarvPlayerClientConfig";

template <typename T>
const T* Next(const T* item) {
  return static_cast<const T*>(item->next);
}

// One element per item, each holding the item's text.
void AddTextElements(XmlWriter* writer, const char* name, const LockedList<PatternEntry>& list) {
  for (const PatternEntry* item = list.head; item != nullptr; item = Next(item)) {
    writer->AddElement(name, item->text.GetText());
  }
}

// One element per entry of `values`, each with one attribute "value".
template <size_t N>
void AddValueElements(XmlWriter* writer, const char* name, const int32_t (&values)[N]) {
  for (const int32_t value : values) {
    writer->BeginElement(name);
    writer->AddIntAttribute("value", value);
    writer->EndElement();
  }
}

void AddRecentElements(XmlWriter* writer, const char* name, const LockedList<RecentEntry>& list) {
  for (const RecentEntry* item = list.head; item != nullptr; item = Next(item)) {
    writer->BeginElement(name);
    writer->AddAttribute("filename", item->filename.GetText());
    writer->AddAttribute("entry", item->entry.GetText());
    writer->EndElement();
  }
}

}  // namespace

void ClientConfig::AddDocument(XmlWriter* writer) const {
  BeginDocument(writer, kRootElement);

  writer->BeginElement("ui");
  writer->AddAttribute("layoutdir", layoutdir.GetText());
  writer->AddAttribute("presetsdir", presetsdir.GetText());
  writer->AddAttribute("skindir", skindir.GetText());
  writer->AddAttribute("skinname", skinname.GetText());
  writer->AddAttribute("themename", themename.GetText());
  writer->AddAttribute("layoutname", layoutname.GetText());
  writer->AddAttribute("lastprimarylistname", lastprimarylistname.GetText());
  writer->AddRectAttribute("configwindowposition",
                           XmlRect{configwindowposition[0], configwindowposition[1],
                                   configwindowposition[2], configwindowposition[3]});
  writer->EndElement();

  writer->BeginElement("flags");
  writer->AddBoolAttribute("relativepaths", relativepaths);
  writer->AddBoolAttribute("assigndefaultduration", assigndefaultduration);
  writer->AddBoolAttribute("storevolume", storevolume);
  writer->AddBoolAttribute("restorevolume", restorevolume);
  writer->AddBoolAttribute("removeunidentified", removeunidentified);
  writer->AddBoolAttribute("removecorrupt", removecorrupt);
  writer->AddBoolAttribute("removeunloadable", removeunloadable);
  writer->AddBoolAttribute("autoevaluate", autoevaluate);
  writer->AddBoolAttribute("lowercasesongname", lowercasesongname);
  writer->AddBoolAttribute("uppercasefirstletter", uppercasefirstletter);
  writer->AddBoolAttribute("stripleadingspaces", stripleadingspaces);
  writer->AddBoolAttribute("autosaveconfigonexit", autosaveconfigonexit);
  writer->AddBoolAttribute("advancedsearch", advancedsearch);
  writer->AddBoolAttribute("recordplaylist", recordplaylist);
  writer->AddBoolAttribute("playsubsongs", playsubsongs);
  writer->AddBoolAttribute("randomplay", randomplay);
  writer->AddBoolAttribute("randomsubsong", randomsubsong);
  writer->AddBoolAttribute("restoreplaylistsviews", restoreplaylistsviews);
  writer->AddBoolAttribute("advancedcustomization", advancedcustomization);
  writer->AddBoolAttribute("overwritevolume", overwritevolume);
  writer->AddBoolAttribute("warnremovenode", warnremovenode);
  writer->AddBoolAttribute("warnreevaluate", warnreevaluate);
  writer->AddIntAttribute("stickyness", stickyness);
  writer->AddBoolAttribute("warn_removesublists", warn_removesublists);
  writer->AddBoolAttribute("createsublistsfordirectories", createsublistsfordirectories);
  writer->AddBoolAttribute("createsublistsforarchives", createsublistsforarchives);
  writer->AddBoolAttribute("createsublistsforsubsongs", createsublistsforsubsongs);
  writer->AddBoolAttribute("createsublistsforcuesheets", createsublistsforcuesheets);
  writer->AddBoolAttribute("abbreviatenumbers", abbreviatenumbers);
  writer->EndElement();

  writer->AddElement("convertchars", convertchars.GetText());

  writer->BeginElement("misc");
  writer->AddIntAttribute("onstartup", onstartup);
  writer->AddIntAttribute("stoponnumerrors", stoponnumerrors);
  writer->AddIntAttribute("calcnumetas", calcnumetas);
  writer->AddIntAttribute("baserepeat", baserepeat);
  writer->AddIntAttribute("pattern_mode", pattern_mode);
  writer->AddIntAttribute("repeatmode", repeatmode);
  writer->AddIntAttribute("sortmode", sortmode);
  writer->AddAttribute("filenamepattern", filenamepattern.GetText());
  writer->EndElement();

  writer->BeginElement("search");
  writer->AddIntAttribute("resultmode", resultmode);
  writer->AddIntAttribute("rangemode", rangemode);
  writer->AddBoolAttribute("casesensitive", casesensitive);
  writer->AddIntAttribute("matchmode", matchmode);
  writer->AddIntAttribute("x", x);
  writer->AddIntAttribute("y", y);
  AddValueElements(writer, "column", column);
  AddValueElements(writer, "relation", relation);
  AddValueElements(writer, "usage", usage);
  AddTextElements(writer, "pattern1", pattern1);
  AddTextElements(writer, "pattern2", pattern2);
  AddTextElements(writer, "pattern3", pattern3);
  AddTextElements(writer, "pattern4", pattern4);
  writer->EndElement();

  writer->BeginElement("timer");
  writer->AddBoolAttribute("forceifhung", forceifhung);
  writer->AddBoolAttribute("forceshutdown", forceshutdown);
  writer->AddBoolAttribute("respectplaylists", respectplaylists);
  writer->AddBoolAttribute("respectminutes", respectminutes);
  writer->AddBoolAttribute("respectsongends", respectsongends);
  writer->AddBoolAttribute("warn", warn);
  writer->AddIntAttribute("numseconds", numseconds);
  writer->AddIntAttribute("numminutes", numminutes);
  writer->AddIntAttribute("numsongends", numsongends);
  writer->AddIntAttribute("numplaylists", numplaylists);
  writer->AddIntAttribute("shutdownmode", shutdownmode);
  writer->EndElement();

  AddRecentElements(writer, "recentplaylist", recentplaylist);
  AddRecentElements(writer, "recentfile", recentfile);

  // "active" marks the preset whose position (from 0) is the selected
  // index; an index outside the list marks none.
  int32_t position = 0;
  for (const EqualizerPreset* item = equalizer.head; item != nullptr; item = Next(item)) {
    writer->BeginElement("equalizer");
    writer->AddAttribute("name", item->name.GetText());
    writer->AddBoolAttribute("active", position == activeequalizer);
    writer->AddIntAttribute("gain1", item->gain1);
    writer->AddIntAttribute("gain2", item->gain2);
    writer->AddIntAttribute("gain3", item->gain3);
    writer->AddIntAttribute("gain4", item->gain4);
    writer->AddIntAttribute("gain5", item->gain5);
    writer->AddIntAttribute("gain6", item->gain6);
    writer->AddIntAttribute("gain7", item->gain7);
    writer->AddIntAttribute("gain8", item->gain8);
    writer->AddIntAttribute("gain9", item->gain9);
    writer->AddIntAttribute("gain10", item->gain10);
    writer->AddIntAttribute("mastergain", item->mastergain);
    writer->EndElement();
    ++position;
  }
  position = 0;
  for (const ReverbPreset* item = reverb.head; item != nullptr; item = Next(item)) {
    writer->BeginElement("reverb");
    writer->AddAttribute("name", item->name.GetText());
    writer->AddBoolAttribute("active", position == activereverb);
    writer->AddIntAttribute("room", item->room);
    writer->AddIntAttribute("width", item->width);
    writer->AddIntAttribute("damp", item->damp);
    writer->AddIntAttribute("drywet", item->drywet);
    writer->EndElement();
    ++position;
  }

  wavescope.WriteXml(writer);
  levelmeter.WriteXml(writer);
  frequencyscope.WriteXml(writer);
  sonogram.WriteXml(writer);
  stereoscope.WriteXml(writer);

  writer->BeginElement("infodump");
  writer->AddBoolAttribute("active", infodumpactive);
  writer->AddAttribute("template", infodumptemplate.GetText());
  writer->AddAttribute("filename", infodumpfilename.GetText());
  writer->AddIntAttribute("backlog", backlog);
  writer->AddAttribute("traytemplate", traytemplate.GetText());
  writer->EndElement();

  writer->EndElement();  // the root
}

bool ClientConfig::BuildXml(std::string* document) const {
  return BuildDocumentBytes([this](XmlWriter* writer) { AddDocument(writer); }, document);
}

bool ClientConfig::SaveXml(const char* legacyName) {
  try {
    // Held until the document is stored, so that it lands in configdir.
    const CurrentDirGuard guard(configdir.GetText() != nullptr ? configdir.GetText() : "");
    String outputName;
    if (!MakeOutputName(legacyName != nullptr ? legacyName : kClientConfigFile, &outputName)) {
      return false;
    }
    XmlWriter writer(outputName.GetText());
    AddDocument(&writer);
    modified = 0;
    return writer.Finish();
  } catch (...) {
    return false;
  }
}
