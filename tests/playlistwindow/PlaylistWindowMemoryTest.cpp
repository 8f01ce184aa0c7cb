// Exhausted memory, simulated by failing every allocation after the first
// `allowed` ones. The sanitizer build checks that nothing leaks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "PresetFixtures.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

// Allocations that may still succeed; negative: no limit.
long allowedAllocations = -1;

// Fails every allocation after the first `allowed` while it lives.
class ExhaustedMemory {
 public:
  explicit ExhaustedMemory(long allowed) { allowedAllocations = allowed; }
  ~ExhaustedMemory() { allowedAllocations = -1; }
  ExhaustedMemory(const ExhaustedMemory&) = delete;
  ExhaustedMemory& operator=(const ExhaustedMemory&) = delete;
};

// A block of `size` bytes; throws std::bad_alloc once the allowance is spent.
void* Allocate(std::size_t size) {
  if (allowedAllocations == 0) throw std::bad_alloc();
  if (allowedAllocations > 0) --allowedAllocations;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// A function of its own, which the compiler does not mistake for a
// mismatched release of a caller's block.
[[gnu::noinline]] void Release(void* block) { std::free(block); }

}  // namespace

// Every form is replaced: a sanitizer runtime supplies its own forms, which
// would not fail.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Enough for every operation below to succeed.
constexpr long kEnough = 5000;

class PlaylistWindowMemoryTest : public ::testing::Test {
 protected:
  PlaylistWindowMemoryTest() { WriteFile("preset.cfg", CompleteLegacyPreset().Bytes()); }
  TempFolder folder_;
};

TEST_F(PlaylistWindowMemoryTest, ConstructionAndCopyThrowBadAlloc) {
  const PlaylistWindowConfig source;
  for (long allowed = 0; allowed < kEnough; ++allowed) {
    bool made = false;
    try {
      const ExhaustedMemory exhausted(allowed);
      PlaylistWindowConfig preset;
      PlaylistWindowConfig copy(&source);
      copy.CopyFrom(preset);
      made = true;
    } catch (const std::bad_alloc&) {
    }
    if (made) {
      EXPECT_GT(allowed, 100);  // so many allocations could fail
      return;
    }
  }
  FAIL() << "never succeeded";
}

// A read that runs out of memory returns false and leaves a preset whose
// every array slot holds an element; it can still be written. A read that
// returns true has lost nothing, also in a preset without list entries,
// where no allocation but those of its texts can fail.
TEST_F(PlaylistWindowMemoryTest, LoadLegacyReturnsFalse) {
  PlaylistWindowLegacy noLists = CompleteLegacyPreset();
  noLists.fields.clear();
  noLists.columns.clear();
  noLists.sorthierarchy.clear();
  for (const std::string& legacy : {CompleteLegacyPreset().Bytes(), noLists.Bytes()}) {
    WriteFile("preset.cfg", legacy);
    PlaylistWindowConfig reference;
    ASSERT_TRUE(reference.LoadLegacy("preset.cfg"));
    const std::string expected = SavedDocument(&reference);
    long allowed = 0;
    for (; allowed < kEnough; ++allowed) {
      SCOPED_TRACE(allowed);
      PlaylistWindowConfig preset;
      bool loaded;
      {
        const ExhaustedMemory exhausted(allowed);
        loaded = preset.LoadLegacy("preset.cfg");
      }
      if (loaded) {
        EXPECT_EQ(SavedDocument(&preset), expected);
        break;
      }
      ASSERT_TRUE(preset.SaveXml("preset.cfg"));
    }
    EXPECT_GT(allowed, 10);
    EXPECT_LT(allowed, kEnough);
  }
  WriteFile("preset.cfg", CompleteLegacyPreset().Bytes());
}

// A document that could not be built or stored returns false and leaves no
// partial file: either none or, when only the last step failed, the whole.
TEST_F(PlaylistWindowMemoryTest, SaveXmlReturnsFalse) {
  for (long allowed = 0; allowed < kEnough; ++allowed) {
    SCOPED_TRACE(allowed);
    PlaylistWindowConfig preset;
    ASSERT_TRUE(preset.LoadLegacy("preset.cfg"));
    fs::remove("preset.xcf");
    preset.modified = 1;
    bool saved;
    {
      const ExhaustedMemory exhausted(allowed);
      saved = preset.SaveXml("preset.cfg");
    }
    const auto document = ReadFile("preset.xcf");
    if (saved) {
      EXPECT_EQ(document, CompleteDocument());
      EXPECT_EQ(preset.modified, 0);
      EXPECT_GT(allowed, 10);
      return;
    }
    EXPECT_EQ(preset.modified, 1);
    if (document.has_value()) {
      EXPECT_EQ(*document, CompleteDocument());
    }
    const Names names = ListFolder(".");
    EXPECT_TRUE(names == Names{"preset.cfg"} || names == (Names{"preset.cfg", "preset.xcf"}));
  }
  FAIL() << "never succeeded";
}

}  // namespace
