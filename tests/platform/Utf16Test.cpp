#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf16.h"

namespace platform {
namespace {

// The conversions into a buffer of exactly the room they need.
std::u16string Wide(const std::string& utf8) {
  std::u16string utf16(utf8.size(), u'?');
  const size_t units = Utf8ToUtf16(utf8.data(), utf8.size(), &utf16[0], utf16.size());
  EXPECT_NE(units, kNotConverted) << testing::PrintToString(utf8);
  utf16.resize(units == kNotConverted ? 0 : units);
  if (!utf16.empty()) {
    EXPECT_EQ(Utf8ToUtf16(utf8.data(), utf8.size(), &utf16[0], utf16.size() - 1), kNotConverted);
  }
  return utf16;
}

std::string Narrow(const std::u16string& utf16) {
  std::string utf8(3 * utf16.size(), '?');
  const size_t bytes = Utf16ToUtf8(utf16.data(), utf16.size(), &utf8[0], utf8.size());
  EXPECT_NE(bytes, kNotConverted);
  utf8.resize(bytes == kNotConverted ? 0 : bytes);
  if (!utf8.empty()) {
    EXPECT_EQ(Utf16ToUtf8(utf16.data(), utf16.size(), &utf8[0], utf8.size() - 1), kNotConverted);
  }
  return utf8;
}

TEST(Utf16Test, NamesOfEveryScriptConvertBothWays) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } kCases[] = {
      {"", u""},
      {"default.cfg", u"default.cfg"},
      {"M\xC3\xBCller.cfg", u"M\u00FCller.cfg"},
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA.cfg", u"\u0141\u00F3d\u017A.cfg"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.cfg", u"\u65E5\u672C.cfg"},
      {"\xD0\x9F\xD1\x80\xD0\xB8", u"\u041F\u0440\u0438"},
      {"\xF0\x9F\x98\x80.cfg", u"\U0001F600.cfg"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Wide(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Narrow(c.utf16), c.utf8) << c.utf8;
  }
}

// A Windows name may hold surrogates that form no pair; each keeps its own
// three bytes, and comes back as the same unit.
TEST(Utf16Test, SurrogatesWithoutAPartnerKeepTheirCodePoint) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } kCases[] = {
      {std::u16string{0xD83D}, "\xED\xA0\xBD"},
      {std::u16string{0xDE00}, "\xED\xB8\x80"},
      {std::u16string{0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},
      {std::u16string{u'a', 0xD83D, u'b'},
       "a\xED\xA0\xBD"
       "b"},
      {std::u16string{0xD83D, 0xD83D, 0xDE00}, "\xED\xA0\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Narrow(c.utf16), c.utf8);
    EXPECT_EQ(Wide(c.utf8), c.utf16);
  }
}

TEST(Utf16Test, EverySingleUnitAndEverySurrogateCoupleComesBackExactly) {
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::u16string name{u'x', static_cast<char16_t>(unit), u'y'};
    ASSERT_EQ(Wide(Narrow(name)), name) << unit;
  }
  for (const char16_t first : {0xD800, 0xDBFF, 0xDC00, 0xDFFF}) {
    for (const char16_t second : {0xD800, 0xDBFF, 0xDC00, 0xDFFF}) {
      const std::u16string name{first, second};
      EXPECT_EQ(Wide(Narrow(name)), name) << first << " " << second;
    }
  }
}

TEST(Utf16Test, BytesThatAreNoNameAreRefused) {
  const std::string kCases[] = {
      "\x80",                      // a continuation byte first
      "a\xC3",                     // a sequence cut short
      "\xE6\x97",                  //
      "\xC3(",                     // a continuation byte missing
      "\xC0\xAF",                  // overlong forms
      "\xE0\x80\xAF",              //
      "\xF0\x80\x80\xAF",          //
      "\xF4\x90\x80\x80",          // above U+10FFFF
      "\xF8\x88\x80\x80\x80",      // no such lead byte
      "\xED\xA0\xBD\xED\xB8\x80",  // a pair written as two surrogates
  };
  for (const std::string& bytes : kCases) {
    char16_t utf16[16];
    EXPECT_EQ(Utf8ToUtf16(bytes.data(), bytes.size(), utf16, 16), kNotConverted)
        << testing::PrintToString(bytes);
  }
}

// A conversion reads its input and nothing after it, even where the input
// ends in the start of a sequence or of a pair: each input is converted
// from a buffer of exactly its size, where a sanitizer sees a read past it,
// and from the start of one that goes on with what would complete it.
TEST(Utf16Test, AConversionReadsNothingPastItsInput) {
  const struct {
    std::string utf8;
    std::string completion;
  } kCutShort[] = {
      {"a\xC3", "\xA9"},
      {"\xE6", "\x97\xA5"},
      {"\xE6\x97", "\xA5"},
      {"\xF0\x9F\x98", "\x80"},
  };
  for (const auto& c : kCutShort) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    char16_t utf16[8];
    const std::vector<char> exact(c.utf8.begin(), c.utf8.end());
    EXPECT_EQ(Utf8ToUtf16(exact.data(), exact.size(), utf16, 8), kNotConverted);
    const std::string completed = c.utf8 + c.completion;
    EXPECT_EQ(Utf8ToUtf16(completed.data(), c.utf8.size(), utf16, 8), kNotConverted);
  }

  // A high surrogate last keeps its own three bytes.
  const std::vector<char16_t> exact{u'a', 0xD83D};
  const std::vector<char16_t> completed{u'a', 0xD83D, 0xDE00};
  for (const std::vector<char16_t>* units : {&exact, &completed}) {
    char utf8[8];
    const size_t bytes = Utf16ToUtf8(units->data(), exact.size(), utf8, sizeof utf8);
    ASSERT_NE(bytes, kNotConverted);
    EXPECT_EQ(std::string(utf8, bytes), "a\xED\xA0\xBD");
  }
}

}  // namespace
}  // namespace platform
