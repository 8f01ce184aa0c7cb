#include <gtest/gtest.h>

#include <string>

#include "contract/ConverterContract.h"

namespace {

TEST(ConverterContractTest, DocumentBeginsWithTheGeneratedCommentsAndItsConfigVersion) {
  std::string document;
  ASSERT_TRUE(BuildDocumentBytes(
      [](XmlWriter* writer) {
        BeginDocument(writer, "Root");
        writer->EndElement();
      },
      &document));
  EXPECT_EQ(document,
            "<!-- This is a generated configuration file. -->\r\n"
            "<!-- DO NOT EDIT! -->\r\n"
            "<Root configversion=\"1.00\"/>\r\n");
}

}  // namespace
