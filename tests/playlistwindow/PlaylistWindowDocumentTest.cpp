#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "PresetFixtures.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/TempFolder.h"
#include "support/XmlLint.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class PlaylistWindowDocumentTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(PlaylistWindowDocumentTest, NewPresetGivesTheDefaultDocument) {
  PlaylistWindowConfig preset;
  preset.modified = 1;
  ASSERT_TRUE(preset.SaveXml("rock.cfg"));
  EXPECT_EQ(ListFolder("."), Names{"rock.xcf"});
  const std::string document = ReadFile("rock.xcf").value_or("");
  EXPECT_EQ(document, DefaultDocument());
  ExpectWellFormedXml(document);
  EXPECT_EQ(preset.opacity, 0.2f);  // raised in the preset too
  EXPECT_EQ(preset.modified, 0);
}

TEST_F(PlaylistWindowDocumentTest, OutputNameHasEveryCfgReplaced) {
  struct Case {
    const char* legacy;
    const char* output;  // null: nothing may be written
  };
  const Case cases[] = {
      {"rock.cfg", "rock.xcf"}, {"a.cfg.cfg", "a.xcf.xcf"}, {"old.cfgs.cfg", "old.xcfs.xcf"},
      {"rock.CFG", nullptr},  // the output would be the legacy file itself
      {"rock", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legacy);
    PlaylistWindowConfig preset;
    preset.modified = 1;
    EXPECT_EQ(preset.SaveXml(c.legacy), c.output != nullptr);
    EXPECT_EQ(preset.modified, c.output != nullptr ? 0 : 1);
    EXPECT_EQ(ListFolder("."), c.output != nullptr ? Names{c.output} : Names{});
    if (c.output != nullptr) {
      EXPECT_EQ(ReadFile(c.output), DefaultDocument());
    }
    for (const std::string& name : ListFolder(".")) fs::remove(name);
  }
}

// A save that stores nothing, for a name holding no ".cfg" or a document
// whose file cannot be made, keeps modified and still raises the opacity to
// its floor, as every save does.
TEST_F(PlaylistWindowDocumentTest, UnstoredDocumentKeepsModified) {
  fs::create_directory("preset.xcf");  // never replaced
  for (const char* name : {"preset.cfg", "preset.txt"}) {
    PlaylistWindowConfig preset;
    preset.modified = 1;
    preset.opacity = 0.1f;
    EXPECT_FALSE(preset.SaveXml(name)) << name;
    EXPECT_EQ(preset.modified, 1) << name;
    EXPECT_EQ(preset.opacity, 0.2f) << name;
  }
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"preset.xcf"});
  EXPECT_TRUE(fs::is_directory("preset.xcf"));
}

// Each flag lands in its own attribute: with all flags clear, setting one
// (to a byte other than 1) turns exactly its attribute to "1".
TEST_F(PlaylistWindowDocumentTest, EachFlagHasItsAttribute) {
  struct Flag {
    uint8_t PlaylistWindowConfig::*field;
    const char* attribute;
  };
  using P = PlaylistWindowConfig;
  const Flag flags[] = {
      {&P::autoload, "autoload"},
      {&P::autosave, "autosave"},
      {&P::saveconfigonclose, "saveconfigonclose"},
      {&P::listfollowsprogress, "listfollowsprogress"},
      {&P::reversesort, "reversesort"},
      {&P::autosort, "autosort"},
      {&P::openwindow, "openwindow"},
      {&P::alwaysontop, "alwaysontop"},
      {&P::hidecaption, "hidecaption"},
      {&P::hidefromtaskbar, "hidefromtaskbar"},
      {&P::stickyroot, "stickyroot"},
      {&P::fontitalic, "fontitalic"},
      {&P::fontunderline, "fontunderline"},
      {&P::fontstrikeout, "fontstrikeout"},
      {&P::showhgrid, "showhgrid"},
      {&P::showvgrid, "showvgrid"},
      {&P::bubblecomplete, "bubblecomplete"},
      {&P::showbackgroundimage, "showbackgroundimage"},
      {&P::inactivonly, "inactivonly"},
  };
  std::vector<std::pair<std::string, std::string>> allClear;
  for (const Flag& flag : flags) {
    const std::string name = std::string(" ") + flag.attribute + "=";
    allClear.emplace_back(name + "\"1\"", name + "\"0\"");
  }
  // Only the attributes that are "1" by default change.
  std::vector<std::pair<std::string, std::string>> defaultsSet;
  for (const char* name : {"autoload", "autosave", "saveconfigonclose", "listfollowsprogress",
                           "openwindow", "bubblecomplete"}) {
    defaultsSet.emplace_back(std::string(" ") + name + "=\"1\"",
                             std::string(" ") + name + "=\"0\"");
  }
  const std::string clearDocument = Edited(DefaultDocument(), defaultsSet);

  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.attribute);
    PlaylistWindowConfig preset;
    for (const Flag& other : flags) preset.*other.field = 0;
    preset.*flag.field = 2;
    const std::string name = std::string(" ") + flag.attribute + "=";
    EXPECT_EQ(SavedDocument(&preset), Edited(clearDocument, {{name + "\"0\"", name + "\"1\""}}));
  }
}

// The floor applies when the document is written, also to a value that did
// not come from a legacy file.
TEST_F(PlaylistWindowDocumentTest, OpacityIsRaisedWhenWritten) {
  struct Case {
    float value;
    const char* text;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0.1f, "0.200000"}, {-std::numeric_limits<float>::infinity(), "0.200000"},
      {0.2f, "0.200000"}, {0.75f, "0.750000"},
      {nan, "nan"},       {-nan, "-nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PlaylistWindowConfig preset;
    preset.opacity = c.value;
    EXPECT_EQ(SavedDocument(&preset),
              Edited(DefaultDocument(),
                     {{"value=\"0.200000\"", std::string("value=\"") + c.text + "\""}}));
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(preset.opacity));
      EXPECT_EQ(std::signbit(preset.opacity), std::signbit(c.value));
    } else {
      EXPECT_EQ(preset.opacity, c.value < 0.2f ? 0.2f : c.value);
    }
  }
}

// The document built in memory is the one SaveXml stores, opacity floor
// included; building it stores nothing and leaves the preset unsaved.
TEST_F(PlaylistWindowDocumentTest, BuiltDocumentIsTheStoredOne) {
  PlaylistWindowConfig preset;
  ASSERT_TRUE(LoadBytes(&preset, CompleteLegacyPreset().Bytes()));
  preset.opacity = 0.1f;
  preset.modified = 1;
  std::string document = "replaced, not appended to";
  ASSERT_TRUE(preset.BuildXml(&document));
  EXPECT_EQ(ListFolder("."), Names{"preset.cfg"});
  EXPECT_EQ(preset.opacity, 0.2f);
  EXPECT_EQ(preset.modified, 1);
  EXPECT_EQ(document, Edited(CompleteDocument(), {{"0.625000", "0.200000"}}));
  EXPECT_EQ(SavedDocument(&preset), document);
}

TEST_F(PlaylistWindowDocumentTest, ShortcutIsOneCharacter) {
  PlaylistWindowConfig preset;
  preset.shortcut = 'P';
  EXPECT_EQ(SavedDocument(&preset),
            Edited(DefaultDocument(), {{"shortcut=\"\"", "shortcut=\"P\""}}));
  preset.shortcut = '&';
  EXPECT_EQ(SavedDocument(&preset),
            Edited(DefaultDocument(), {{"shortcut=\"\"", "shortcut=\"&amp;\""}}));
}

// Texts that are valid UTF-8 and hold no control characters but TAB, LF and
// CR give well-formed documents, whatever XML syntax they contain.
TEST_F(PlaylistWindowDocumentTest, DocumentsWithAwkwardTextsAreWellFormed) {
  const char* const texts[] = {
      "&<>\"'",
      "a&amp;b &lt; ]]> <!-- -->",
      "tab\there\nline\r\nand\rmore",
      "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5",
  };
  const char shortcuts[] = {'<', '&', '"', '\''};
  for (size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    PlaylistWindowConfig preset;
    for (String* text : {&preset.currentlist, &preset.lists, &preset.add, &preset.backimages,
                         &preset.title, &preset.fontfacename, &preset.backgroundimagename}) {
      text->Assign(texts[i]);
    }
    preset.fields.GetAt(0)->name.Assign(texts[i]);
    preset.shortcut = shortcuts[i];
    ExpectWellFormedXml(SavedDocument(&preset));
  }
}

}  // namespace
