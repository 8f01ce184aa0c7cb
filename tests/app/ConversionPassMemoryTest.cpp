// Memory running out at every allocation in turn of the whole conversion
// pass with the real converters, once alone and once for good, over a small
// client folder: a configuration with list items and two presets, one of
// them beside an older document. The sanitizer build checks that nothing
// leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ConversionPass.h"
#include "app/ConverterApp.h"
#include "app/ConverterKinds.h"
#include "app/SupportCommands.h"
#include "clientconfig/ClientConfig.h"
#include "platform/ForwardingPlatform.h"
#include "platform/Platform.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/AllocationSweep.h"
#include "support/ClientConfigLegacy.h"
#include "support/FileTree.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/StringConsole.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The native platform without its syncs, which take most of a run's time on
// a disk and have nothing to do with memory: they allocate nothing for the
// bare names the pass stores, and here they succeed as they would there.
class UnsyncedPlatform : public platform::ForwardingPlatform {
 public:
  UnsyncedPlatform() : ForwardingPlatform(platform::NativePlatform()), override_(*this) {}

  void StartSync(platform::FileHandle) override {}
  bool Sync(platform::FileHandle) override { return true; }
  bool SyncDirectoryOf(const char*) override { return true; }

 private:
  platform::PlatformOverride override_;
};

// A converter that counts the conversions begun with it, failed
// constructions included: the count goes up before the converter is built.
// It allocates nothing of its own.
template <typename Converter>
class Counted {
 public:
  static int begun;

  bool LoadLegacy(const char* name, LegacyRead* read) { return converter_.LoadLegacy(name, read); }
  bool SaveXml(const char* name, platform::StoreGroup* group, platform::StoreResult* stored) {
    return converter_.SaveXml(name, group, stored);
  }

 private:
  struct Begin {
    Begin() { ++begun; }
  } begin_;
  Converter converter_;
};

template <typename Converter>
int Counted<Converter>::begun = 0;

// A legacy file of the client folder, its document's path, and what that
// path holds before the pass.
struct LegacyFile {
  std::string legacy;
  std::string output;
  std::string bytes;
  std::optional<std::string> older;
  std::string converted = {};  // its document, from a pass without failures
};

std::string ClientConfigBytes() {
  LegacyClientConfig config;
  config.skinname = "Neon & Co";
  config.pattern1 = {"*.mod", "*.xm <tracker>"};
  config.recentfile = {{"C:\\Music\\a.mod", "Alpha"}};
  config.equalizer = {{"Flat", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11}};
  config.reverb = {{"Hall", 21, 22, 23, 24}};
  return LegacyClientConfigBytes(config);
}

std::string PresetBytes(const char* title, std::vector<LegacyColumn> fields) {
  PlaylistWindowLegacy preset;
  preset.title = title;
  preset.fields = std::move(fields);
  preset.columns = {1, 0};
  preset.sorthierarchy = {0};
  return preset.Bytes();
}

class ConversionPassMemoryTest : public ::testing::Test {
 protected:
  ConversionPassMemoryTest() {
    MakeClientFolder();
    EXPECT_FALSE(ConverterApp().InitInstance());
    for (LegacyFile& file : files_) file.converted = ReadFile(file.output).value_or("(missing)");
    EXPECT_EQ(ListTree("."),
              (Names{"jarvui.xcf", "userpresets", "userpresets/a.xcf", "userpresets/b.xcf"}));
  }

  // Keeps the preset folder itself: removing a folder is slow on some disks.
  void MakeClientFolder() {
    fs::create_directory("userpresets");
    const Names tree = ListTree(".");
    for (auto path = tree.rbegin(); path != tree.rend(); ++path) {
      if (*path != "userpresets") fs::remove(*path);
    }
    for (const LegacyFile& file : files_) {
      WriteFile(file.legacy, file.bytes);
      if (file.older) WriteFile(file.output, *file.older);
    }
  }

  // Each legacy file is as it was, beside its document as that was, or gone
  // and replaced by its complete document; nothing else is in the folder, no
  // temporary in particular. Returns the legacy files kept.
  Names ExpectEachFileKeptOrConverted() {
    Names kept;
    Names tree{"userpresets"};
    for (const LegacyFile& file : files_) {
      if (const std::optional<std::string> legacy = ReadFile(file.legacy)) {
        EXPECT_EQ(*legacy, file.bytes) << file.legacy;
        EXPECT_EQ(ReadFile(file.output), file.older) << file.output;
        kept.push_back(file.legacy);
        tree.push_back(file.legacy);
        if (file.older) tree.push_back(file.output);
      } else {
        EXPECT_EQ(ReadFile(file.output), file.converted) << file.output;
        tree.push_back(file.output);
      }
    }
    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(ListTree("."), tree);
    return kept;
  }

  TempFolder folder_;
  UnsyncedPlatform platform_;
  // In the order of the pass.
  std::vector<LegacyFile> files_{
      {"jarvui.cfg", "jarvui.xcf", ClientConfigBytes(), std::nullopt},
      {"userpresets/a.cfg", "userpresets/a.xcf",
       PresetBytes("A", {{"Songname", 220, 0}, {"Artist", 110, 0}}), std::nullopt},
      {"userpresets/b.cfg", "userpresets/b.xcf",
       PresetBytes("B & more", {{"Duration", 50, 1}, {"Genre", 110, 0}, {"Path", 150, 0}}),
       "older document of b.cfg"},
  };
};

// Whatever allocation fails, ConverterApp::InitInstance (the pass with the
// client configuration and preset converters) lets nothing out and returns
// to the client folder, and every legacy file is kept as it was or replaced
// by its complete document, with no temporary left; a run with memory
// enough then completes the job.
TEST_F(ConversionPassMemoryTest, EveryFileIsKeptOrConverted) {
  bool result = true;
  const SweptPoints swept = SweepAllocationFailures({
      [&] { MakeClientFolder(); },
      [&] { result = ConverterApp().InitInstance(); },
      [&](const SweepRun& run) {
        EXPECT_FALSE(result);
        EXPECT_EQ(fs::current_path(), folder_.path());
        EXPECT_TRUE(ExpectEachFileKeptOrConverted().empty() || run.failed);
        EXPECT_FALSE(ConverterApp().InitInstance());
        EXPECT_EQ(ExpectEachFileKeptOrConverted(), Names{}) << "after a run with memory enough";
      },
  });
  EXPECT_GT(swept.onlyNth, 100);  // so many allocations could fail
  EXPECT_GT(swept.nthAndLater, 100);
}

// A file whose conversion runs out of memory costs that file alone, even
// when its converter cannot be built: with one allocation failing, at most
// one file whose conversion began is kept, and the preset pass either
// begins every preset's conversion or, stopped before its first for want of
// memory, none, after the client configuration was converted. Each file is
// in turn the one kept while the others are converted.
TEST_F(ConversionPassMemoryTest, MemoryRunningOutCostsOnlyTheFileBeingConverted) {
  using Client = Counted<ClientConfig>;
  using Preset = Counted<PlaylistWindowConfig>;
  std::map<std::string, int> keptAlone;
  const SweptPoints swept = SweepAllocationFailures(
      {
          [&] {
            MakeClientFolder();
            Client::begun = 0;
            Preset::begun = 0;
          },
          [&] {
            try {
              RunConversionPass({&ConvertWithModel<Client>, &ConvertWithModel<Preset>});
            } catch (const std::bad_alloc&) {
              // The pass gives up on the presets; what it did stays.
            }
          },
          [&](const SweepRun&) {
            EXPECT_EQ(fs::current_path(), folder_.path());
            const Names kept = ExpectEachFileKeptOrConverted();
            EXPECT_EQ(Client::begun, 1);
            if (Preset::begun == 2) {
              EXPECT_LE(kept.size(), 1u);
            } else {
              EXPECT_EQ(Preset::begun, 0);
              EXPECT_EQ(kept, (Names{"userpresets/a.cfg", "userpresets/b.cfg"}));
            }
            if (kept.size() == 1) ++keptAlone[kept[0]];
          },
      },
      {AllocationFailure::kOnlyNth});
  for (const LegacyFile& file : files_) {
    EXPECT_GT(keptAlone[file.legacy], 0) << "no failure cost " << file.legacy << " alone";
  }
  EXPECT_GT(swept.onlyNth, 100);
}

// A document that cannot be built or stored for want of memory is kept with
// memory as its reason, never with the error of an earlier call: every
// "could not be stored" line of a reported pass, whatever allocation fails,
// ends in the system's words for memory running out.
TEST_F(ConversionPassMemoryTest, ADocumentKeptForWantOfMemorySaysSo) {
  StringConsole console;
  const std::string outOfMemory =
      std::string(": ") + platform::ErrorText(platform::OutOfMemoryError()).c_str() + "\n";
  int storesFailed = 0;
  SweepAllocationFailures(
      {
          [&] {
            MakeClientFolder();
            console.out.clear();
          },
          [&] { RunReportedPass(kLegacyConverters, PassReport::Mode::kReal, "", console); },
          [&](const SweepRun&) {
            for (size_t end, start = 0; (end = console.out.find('\n', start)) != std::string::npos;
                 start = end + 1) {
              const std::string line = console.out.substr(start, end + 1 - start);
              if (line.find("could not be stored") == std::string::npos) continue;
              ++storesFailed;
              EXPECT_EQ(line.substr(line.size() - std::min(line.size(), outOfMemory.size())),
                        outOfMemory)
                  << line;
            }
          },
      },
      {AllocationFailure::kOnlyNth});
  EXPECT_GT(storesFailed, 0);
}

}  // namespace
