// Memory running out at every allocation in turn of reading and writing a
// client configuration, and of the whole run. The sanitizer build checks
// that nothing leaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientConfigDocuments.h"
#include "app/ConverterApp.h"
#include "clientconfig/ClientConfig.h"
#include "support/ClientConfigLegacy.h"
#include "support/ExhaustedMemory.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// More allocations than any operation below makes.
constexpr long kEnough = 20000;

class ClientConfigMemoryTest : public ::testing::Test {
 protected:
  ClientConfigMemoryTest() : legacy_(LegacyClientConfigBytes(CompleteLegacy())) {
    WriteFile("jarvui.cfg", legacy_);
    ClientConfig reference;
    EXPECT_TRUE(reference.LoadLegacy("jarvui.cfg") && reference.SaveXml("jarvui.cfg"));
    expected_ = ReadFile("jarvui.xcf").value_or("");
    fs::remove("jarvui.xcf");
  }

  TempFolder folder_;
  std::string legacy_;
  std::string expected_;  // the document of the complete file
};

// A read that fails for want of memory returns false; one that returns true
// has lost nothing.
TEST_F(ClientConfigMemoryTest, LoadLegacy) {
  long allowed = 0;
  for (bool happened = true; happened; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, kEnough);
    ClientConfig config;
    bool loaded;
    {
      const ExhaustedMemory exhausted(allowed);
      loaded = config.LoadLegacy("jarvui.cfg");
      happened = exhausted.Happened();
    }
    if (loaded) {
      ASSERT_TRUE(config.SaveXml("jarvui.cfg"));
      EXPECT_EQ(ReadFile("jarvui.xcf"), expected_);
    } else {
      EXPECT_TRUE(happened);
    }
  }
  EXPECT_GT(allowed, 20);  // so many allocations could fail
}

// A document that could not be built or stored gives false and leaves no
// partial file: none or, when only the last step failed, the whole.
TEST_F(ClientConfigMemoryTest, SaveXml) {
  ClientConfig config;
  ASSERT_TRUE(config.LoadLegacy("jarvui.cfg"));
  long allowed = 0;
  for (bool happened = true; happened; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, kEnough);
    fs::remove("jarvui.xcf");
    bool saved;
    {
      const ExhaustedMemory exhausted(allowed);
      saved = config.SaveXml("jarvui.cfg");
      happened = exhausted.Happened();
    }
    const auto document = ReadFile("jarvui.xcf");
    if (saved || document.has_value()) {
      EXPECT_EQ(document, expected_);
    }
    const Names names = ListFolder(".");
    EXPECT_TRUE(names == Names{"jarvui.cfg"} || names == (Names{"jarvui.cfg", "jarvui.xcf"}));
  }
  EXPECT_GT(allowed, 20);  // so many allocations could fail
}

// A document that could not be built in memory gives false and leaves the
// target as it was.
TEST_F(ClientConfigMemoryTest, BuildXml) {
  ClientConfig config;
  ASSERT_TRUE(config.LoadLegacy("jarvui.cfg"));
  long allowed = 0;
  for (bool happened = true; happened; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, kEnough);
    std::string document = "before";
    bool built;
    {
      const ExhaustedMemory exhausted(allowed);
      built = config.BuildXml(&document);
      happened = exhausted.Happened();
    }
    EXPECT_EQ(document, built ? expected_ : "before");
  }
  EXPECT_GT(allowed, 20);  // so many allocations could fail
}

// Whatever allocation fails, the run ends normally and keeps the legacy file
// unless its complete document is stored.
TEST_F(ClientConfigMemoryTest, ConversionRun) {
  long allowed = 0;
  for (bool happened = true; happened; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, kEnough);
    WriteFile("jarvui.cfg", legacy_);
    fs::remove("jarvui.xcf");
    {
      const ExhaustedMemory exhausted(allowed);
      EXPECT_FALSE(ConverterApp().InitInstance());
      happened = exhausted.Happened();
    }
    EXPECT_EQ(fs::current_path(), folder_.path());
    const auto document = ReadFile("jarvui.xcf");
    if (document.has_value()) {
      EXPECT_EQ(document, expected_);
    }
    if (!fs::exists("jarvui.cfg")) {
      EXPECT_TRUE(document.has_value());
    }
  }
  EXPECT_GT(allowed, 20);  // so many allocations could fail
}

}  // namespace
