#ifndef CFG2XCF_TESTS_PLAYLISTWINDOW_PRESETFIXTURES_H_
#define CFG2XCF_TESTS_PLAYLISTWINDOW_PRESETFIXTURES_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

// Legacy presets for the tests, and their documents written by hand from the
// document schema and the default tables, never produced by the converter.

// `lines`, each ended by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines of a document before its "fields" element, for a preset with
// every default: the default opacity 0.0 is written raised to 0.2.
inline std::string DefaultHead() {
  return Lines({
      "<!-- This is a generated configuration file. -->",
      "<!-- DO NOT EDIT! -->",
      "<JarvPlayerClientWindowConfig configversion=\"1.00\" title=\"\">",
      " <paths currentlist=\"default.playlist\" lists=\"\" add=\"\" backimages=\"\"/>",
      " <flags autoload=\"1\" autosave=\"1\" saveconfigonclose=\"1\" listfollowsprogress=\"1\""
      " reversesort=\"0\" autosort=\"0\" openwindow=\"1\" alwaysontop=\"0\" hidecaption=\"0\""
      " hidefromtaskbar=\"0\" stickyroot=\"0\"/>",
      " <listcontrol fontheight=\"80\" fontweight=\"0\" fontitalic=\"0\" fontunderline=\"0\""
      " fontstrikeout=\"0\" fontfacename=\"MS Sans Serif\" backgroundimagename=\"\""
      " colormode=\"0\" normalbackcolor=\"0,0,0\" normaltextcolor=\"230,230,230\""
      " playingtextcolor=\"230,230,230\" playingbackcolor=\"100,100,100\""
      " selectedtextcolor=\"255,255,255\" selectedbackcolor=\"0,0,80\" showhgrid=\"0\""
      " showvgrid=\"0\" bubblecomplete=\"1\" showbackgroundimage=\"0\" shortcut=\"\""
      " gridcolor=\"230,230,230\" sublisttextcolor=\"230,230,230\""
      " sublistbackcolor=\"0,80,0\"/>",
      " <opacity value=\"0.200000\" inactivonly=\"0\"/>",
  });
}

// The "fields" element of a preset with the default column table.
inline std::string DefaultFields() {
  return Lines({
      " <fields>",
      "  <field name=\"Album\" width=\"110\" align=\"0\"/>",
      "  <field name=\"Artist\" width=\"110\" align=\"0\"/>",
      "  <field name=\"Channels\" width=\"35\" align=\"1\"/>",
      "  <field name=\"Comment\" width=\"110\" align=\"0\"/>",
      "  <field name=\"Copyright\" width=\"220\" align=\"0\"/>",
      "  <field name=\"Duration\" width=\"50\" align=\"1\"/>",
      "  <field name=\"Filename\" width=\"150\" align=\"0\"/>",
      "  <field name=\"Filesize\" width=\"80\" align=\"1\"/>",
      "  <field name=\"Format\" width=\"110\" align=\"0\"/>",
      "  <field name=\"Frequency\" width=\"80\" align=\"1\"/>",
      "  <field name=\"Full Path\" width=\"250\" align=\"0\"/>",
      "  <field name=\"Genre\" width=\"110\" align=\"0\"/>",
      "  <field name=\"Homepage\" width=\"110\" align=\"0\"/>",
      "  <field name=\"Last Played\" width=\"140\" align=\"1\"/>",
      "  <field name=\"Location\" width=\"110\" align=\"0\"/>",
      "  <field name=\"Track No\" width=\"50\" align=\"1\"/>",
      "  <field name=\"Path\" width=\"150\" align=\"0\"/>",
      "  <field name=\"Rating\" width=\"50\" align=\"1\"/>",
      "  <field name=\"Realsize\" width=\"80\" align=\"1\"/>",
      "  <field name=\"Releasedate\" width=\"100\" align=\"0\"/>",
      "  <field name=\"Resolution\" width=\"60\" align=\"1\"/>",
      "  <field name=\"Songname\" width=\"220\" align=\"0\"/>",
      "  <field name=\"Songs\" width=\"40\" align=\"1\"/>",
      "  <field name=\"Time Played\" width=\"60\" align=\"1\"/>",
      "  <field name=\"Times Played\" width=\"40\" align=\"1\"/>",
      "  <field name=\"Volume\" width=\"50\" align=\"1\"/>",
      "  <field name=\"Song No.\" width=\"40\" align=\"1\"/>",
      "  <field name=\"T.Start\" width=\"80\" align=\"1\"/>",
      "  <field name=\"T.End\" width=\"80\" align=\"1\"/>",
      " </fields>",
  });
}

// The "columns" and "sorthierarchy" elements and the end of the root, for
// the default visible columns and sort keys.
inline std::string DefaultIndicesAndEnd() {
  return Lines({
      " <columns>",
      "  <column index=\"6\"/>",
      "  <column index=\"21\"/>",
      "  <column index=\"5\"/>",
      "  <column index=\"23\"/>",
      " </columns>",
      " <sorthierarchy>",
      "  <sort index=\"16\"/>",
      "  <sort index=\"6\"/>",
      "  <sort index=\"23\"/>",
      " </sorthierarchy>",
      "</JarvPlayerClientWindowConfig>",
  });
}

// The document of a preset with every default.
inline std::string DefaultDocument() {
  return DefaultHead() + DefaultFields() + DefaultIndicesAndEnd();
}

// The document of a preset with every default except three empty arrays.
inline std::string EmptyListsDocument() {
  return DefaultHead() + Lines({" <fields/>", " <columns/>", " <sorthierarchy/>",
                                "</JarvPlayerClientWindowConfig>"});
}

// A legacy preset in which every field differs from its default and, as far
// as its type allows, from every other field. Colours carry a high byte,
// which is never written.
inline PlaylistWindowLegacy CompleteLegacyPreset() {
  PlaylistWindowLegacy preset;
  preset.currentlist = "C:\\Lists\\now & then.playlist";
  preset.lists = "C:\\Lists";
  preset.add = "C:\\Music\\Incoming";
  preset.backimages = "C:\\Images";
  preset.autoload = 0;
  preset.autosave = 0;
  preset.saveconfigonclose = 0;
  preset.listfollowsprogress = 0;
  preset.reversesort = 2;
  preset.autosort = 3;
  preset.openwindow = 0;
  preset.alwaysontop = 4;
  preset.hidecaption = 5;
  preset.hidefromtaskbar = 6;
  preset.fontheight = -13;
  preset.fontweight = 700;
  preset.fontitalic = 7;
  preset.fontunderline = 8;
  preset.fontstrikeout = 9;
  preset.fontfacename = "Tahoma";
  preset.backgroundimagename = "waves.bmp";
  preset.title = "Rock <live> & 'loud' \"now\"";
  preset.colormode = 3;
  preset.normalbackcolor = 0xFF010203;
  preset.normaltextcolor = 0x11040506;
  preset.playingtextcolor = 0x22070809;
  preset.playingbackcolor = 0x330A0B0C;
  preset.selectedtextcolor = 0x440D0E0F;
  preset.selectedbackcolor = 0x55101112;
  preset.showhgrid = 10;
  preset.showvgrid = 11;
  preset.bubblecomplete = 0;
  preset.opacity = 0.625f;
  preset.inactivonly = 12;
  preset.fields = {{"Genre & Style", 121, 1}, {"Songname", 301, 0}, {"Bitrate", 55, 1}};
  preset.columns = {2, 0};
  preset.sorthierarchy = {1, 2};
  preset.showbackgroundimage = 13;
  preset.shortcut = 'P';
  preset.gridcolor = 0x66131415;
  preset.stickyroot = 14;
  preset.sublisttextcolor = 0x77161718;
  preset.sublistbackcolor = 0x88191A1B;
  return preset;
}

// The document of CompleteLegacyPreset().
inline std::string CompleteDocument() {
  return Lines({
      "<!-- This is a generated configuration file. -->",
      "<!-- DO NOT EDIT! -->",
      "<JarvPlayerClientWindowConfig configversion=\"1.00\""
      " title=\"Rock &lt;live&gt; &amp; &apos;loud&apos; &quot;now&quot;\">",
      " <paths currentlist=\"C:\\Lists\\now &amp; then.playlist\" lists=\"C:\\Lists\""
      " add=\"C:\\Music\\Incoming\" backimages=\"C:\\Images\"/>",
      " <flags autoload=\"0\" autosave=\"0\" saveconfigonclose=\"0\" listfollowsprogress=\"0\""
      " reversesort=\"1\" autosort=\"1\" openwindow=\"0\" alwaysontop=\"1\" hidecaption=\"1\""
      " hidefromtaskbar=\"1\" stickyroot=\"1\"/>",
      " <listcontrol fontheight=\"-13\" fontweight=\"700\" fontitalic=\"1\" fontunderline=\"1\""
      " fontstrikeout=\"1\" fontfacename=\"Tahoma\" backgroundimagename=\"waves.bmp\""
      " colormode=\"3\" normalbackcolor=\"3,2,1\" normaltextcolor=\"6,5,4\""
      " playingtextcolor=\"9,8,7\" playingbackcolor=\"12,11,10\""
      " selectedtextcolor=\"15,14,13\" selectedbackcolor=\"18,17,16\" showhgrid=\"1\""
      " showvgrid=\"1\" bubblecomplete=\"0\" showbackgroundimage=\"1\" shortcut=\"P\""
      " gridcolor=\"21,20,19\" sublisttextcolor=\"24,23,22\" sublistbackcolor=\"27,26,25\"/>",
      " <opacity value=\"0.625000\" inactivonly=\"1\"/>",
      " <fields>",
      "  <field name=\"Genre &amp; Style\" width=\"121\" align=\"1\"/>",
      "  <field name=\"Songname\" width=\"301\" align=\"0\"/>",
      "  <field name=\"Bitrate\" width=\"55\" align=\"1\"/>",
      " </fields>",
      " <columns>",
      "  <column index=\"2\"/>",
      "  <column index=\"0\"/>",
      " </columns>",
      " <sorthierarchy>",
      "  <sort index=\"1\"/>",
      "  <sort index=\"2\"/>",
      " </sorthierarchy>",
      "</JarvPlayerClientWindowConfig>",
  });
}

// Stores `legacy` as "preset.cfg" in the current directory and has
// `preset` read it.
inline bool LoadBytes(PlaylistWindowConfig* preset, const std::string& legacy) {
  WriteFile("preset.cfg", legacy);
  return preset->LoadLegacy("preset.cfg");
}

// Has `preset` store itself for the legacy name "preset.cfg" and returns
// the document, or "(not stored)".
inline std::string SavedDocument(PlaylistWindowConfig* preset) {
  if (!preset->SaveXml("preset.cfg")) return "(not stored)";
  return ReadFile("preset.xcf").value_or("(missing)");
}

// The document a fresh preset makes of the legacy bytes `legacy`, or
// "(not read)".
inline std::string Converted(const std::string& legacy) {
  PlaylistWindowConfig preset;
  if (!LoadBytes(&preset, legacy)) return "(not read)";
  return SavedDocument(&preset);
}

// `document` with each `from` text, which must occur exactly once, replaced
// by its `to` text.
inline std::string Edited(std::string document,
                          const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const size_t at = document.find(from);
    if (at == std::string::npos || document.find(from, at + 1) != std::string::npos) {
      ADD_FAILURE() << "not exactly once in the document: " << from;
      continue;
    }
    document.replace(at, from.size(), to);
  }
  return document;
}

#endif  // CFG2XCF_TESTS_PLAYLISTWINDOW_PRESETFIXTURES_H_
