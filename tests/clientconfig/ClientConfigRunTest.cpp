// The client configuration within the conversion run, and where and whether
// SaveXml stores its document.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ClientConfigDocuments.h"
#include "app/ConverterApp.h"
#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/FaultyPlatform.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Every run is expected to return false from InitInstance, whether it converted the file or left
// it alone.
void RunConverter() { EXPECT_FALSE(ConverterApp().InitInstance()); }

class ClientConfigRunTest : public ::testing::Test {
 protected:
  // Holds the folder each test works in; the relative file names and the current-path check
  // against folder_.path() depend on it.
  TempFolder folder_;
};

// A valid file is converted and deleted, whether a document was there
// before (it is replaced) or not.
TEST_F(ClientConfigRunTest, ValidFileIsConvertedAndDeleted) {
  // Runs once into an empty folder and once over an existing document, to show the old document is
  // replaced rather than kept beside the new one.
  for (const bool withDocument : {false, true}) {
    SCOPED_TRACE(withDocument ? "over an existing document" : "no document before");
    WriteFile("jarvui.cfg", LegacyClientConfigBytes(LegacyClientConfig()));
    if (withDocument) WriteFile("jarvui.xcf", "old document");
    RunConverter();
    EXPECT_EQ(ListFolder("."), Names{"jarvui.xcf"});
    EXPECT_EQ(ReadFile("jarvui.xcf"), Join(DefaultDocumentLines()));
    // Removing the document leaves the folder empty, so the second pass starts clean.
    fs::remove("jarvui.xcf");
  }
}

TEST_F(ClientConfigRunTest, UnreadableFilesChangeNothing) {
  const std::string valid = LegacyClientConfigBytes(LegacyClientConfig());
  std::string wrongSignature = valid;
  // Changing the first byte makes the signature no longer match; the 12-byte prefix below gives a
  // file cut short.
  wrongSignature[0] = 'j';
  for (const bool withDocument : {false, true}) {
    for (const std::string& bytes : {wrongSignature, valid.substr(0, 12)}) {
      WriteFile("jarvui.cfg", bytes);
      if (withDocument) WriteFile("jarvui.xcf", "old document");
      RunConverter();
      EXPECT_EQ(ReadFile("jarvui.cfg"), bytes);
      EXPECT_EQ(ReadFile("jarvui.xcf"),
                withDocument ? std::optional<std::string>("old document") : std::nullopt);
      fs::remove("jarvui.xcf");
    }
    fs::remove("jarvui.cfg");
    // A directory under the legacy name cannot be read as a file; it must survive the run, and no
    // document may appear beside it.
    fs::create_directory("jarvui.cfg");
    if (withDocument) WriteFile("jarvui.xcf", "old document");
    RunConverter();
    EXPECT_TRUE(fs::is_directory("jarvui.cfg"));
    EXPECT_EQ(ListFolder("."),
              withDocument ? (Names{"jarvui.cfg", "jarvui.xcf"}) : (Names{"jarvui.cfg"}));
    fs::remove_all("jarvui.cfg");
    fs::remove("jarvui.xcf");
  }
}

// A document that cannot be stored in full keeps the legacy file and the
// document stored before.
TEST_F(ClientConfigRunTest, FailedStoringKeepsBothFiles) {
  const std::string legacy = LegacyClientConfigBytes(LegacyClientConfig());
  for (const auto fault : {FaultyPlatform::Fault::kCreate, FaultyPlatform::Fault::kSync,
                           FaultyPlatform::Fault::kRename}) {
    WriteFile("jarvui.cfg", legacy);
    WriteFile("jarvui.xcf", "old document");
    {
      // The fault lasts only while faulty lives, so the checks after the block run on the normal
      // platform.
      FaultyPlatform faulty(fault);
      RunConverter();
    }
    EXPECT_EQ(ReadFile("jarvui.cfg"), legacy);
    EXPECT_EQ(ReadFile("jarvui.xcf"), "old document");
    EXPECT_EQ(ListFolder("."), (Names{"jarvui.cfg", "jarvui.xcf"}));
  }
}

TEST_F(ClientConfigRunTest, DocumentIsStoredInConfigDir) {
  fs::create_directory("settings");
  ClientConfig config;
  config.configdir.Assign("settings");
  // With no name given, the document is stored as jarvui.xcf inside configdir, and the current
  // folder is the same afterwards.
  EXPECT_TRUE(config.SaveXml(nullptr));
  EXPECT_EQ(fs::current_path(), folder_.path());
  EXPECT_EQ(ListFolder("."), Names{"settings"});
  EXPECT_EQ(ReadFile("settings/jarvui.xcf"), Join(DefaultDocumentLines()));
}

TEST_F(ClientConfigRunTest, OutputNameReplacesEveryCfg) {
  ClientConfig config;
  // Both ".cfg" parts are replaced, giving a.xcf.xcf.
  EXPECT_TRUE(config.SaveXml("a.cfg.cfg"));
  // Only lowercase ".cfg" is replaced, so the name stays the same and SaveXml refuses it, writing
  // no file.
  EXPECT_FALSE(config.SaveXml("jarvui.CFG"));  // would overwrite its own legacy file
  EXPECT_EQ(ListFolder("."), Names{"a.xcf.xcf"});
}

}  // namespace
