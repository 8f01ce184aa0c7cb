#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/ConverterContract.h"
#include "contract/DocumentSinks.h"
#include "support/FaultyPlatform.h"
#include "support/TempFolder.h"

namespace {

// A document of several of the writer's segments, so that the writer hands
// it over, and the file takes it, piece by piece.
void AddLargeDocument(XmlWriter* writer) {
  writer->BeginElement("root");
  for (int i = 0; i < 100000; ++i) writer->AddElement("item", "a line of some thirty bytes");
  writer->EndElement();
}

bool Store() { return StoreDocument(AddLargeDocument, "out.xcf", nullptr, nullptr); }

// The pieces are written in order, straight into one file, the bytes
// BuildDocumentBytes makes; whichever step of storing fails, a write in a
// later piece included, the old file stays (the new one only when just the
// folder sync failed) and no temporary is left.
TEST(DocumentSinksTest, StoredDocumentIsStoredWholeOrNotAtAll) {
  const TempFolder folder;
  std::string expected;
  ASSERT_TRUE(BuildDocumentBytes(AddLargeDocument, &expected));
  int operations = 0;
  {
    FaultyPlatform counted(FaultyPlatform::Fault::kNone);
    ASSERT_TRUE(Store());
    operations = counted.operations();
  }
  EXPECT_TRUE(ReadFile("out.xcf") == expected);
  int failedWrites = 0;
  for (int nth = 1; nth <= operations; ++nth) {
    WriteFile("out.xcf", "old");
    FaultyPlatform faulty(FaultyPlatform::Fault::kOperationErrorOnce, nth);
    const bool stored = Store();
    SCOPED_TRACE(faulty.nthOperation());
    // A writeback that cannot be started costs nothing: the sync does it.
    EXPECT_EQ(stored, faulty.nthOperation() == "startsync") << nth;
    if (faulty.nthOperation() == "write") ++failedWrites;
    const bool renamed = faulty.nthOperation() == "syncdir" || stored;
    EXPECT_TRUE(ReadFile("out.xcf") == (renamed ? expected : "old"));
    EXPECT_EQ(ListFolder("."), std::vector<std::string>{"out.xcf"});
  }
  EXPECT_GE(failedWrites, 3);  // the document spans three pieces at least
}

// After a write that failed the document drops the rest, calling on the
// system no more: its store fails with that write's error, alone or in a
// group, the old file stays and no temporary is left.
TEST(DocumentSinksTest, WritesAfterAFailedWriteAreDropped) {
  const TempFolder folder;
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "in a group" : "alone");
    WriteFile("out.xcf", "old");
    platform::StoreGroup group;
    FaultyPlatform faulty(FaultyPlatform::Fault::kWriteNth, 1);
    faulty.error = kPermissionDenied;
    StoredDocument document(grouped ? &group : nullptr);
    ASSERT_TRUE(document.Create("out.xcf"));
    document.Write("abc", 3);
    const std::vector<std::string> callsAfterTheFailure = faulty.calls;
    document.Write("def", 3);
    EXPECT_EQ(faulty.calls, callsAfterTheFailure);
    platform::StoreResult result = platform::StoreResult::kCreated;
    EXPECT_FALSE(document.Store(&result));
    EXPECT_EQ(result, platform::StoreResult::kFailed);
    EXPECT_EQ(platform::LastError(), kPermissionDenied);
    EXPECT_EQ(group.size(), 0u);
    EXPECT_EQ(ReadFile("out.xcf"), "old");
    EXPECT_EQ(ListFolder("."), std::vector<std::string>{"out.xcf"});
  }
}

}  // namespace
