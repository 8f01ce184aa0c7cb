/*
 * Tests String's copying, assignment, appending, comparison, search, replacement, deletion and
 * buffer growth. Most checks read the bytes through Text, and several compare GetText pointers
 * before and after a call to see whether the block was kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/String.h"

namespace {

// Takes exactly GetLength bytes rather than stopping at a NUL, so a length that disagrees with the
// text shows up in comparisons.
std::string Text(const String& s) { return std::string(s.GetText(), s.GetLength()); }

TEST(StringTest, ConstructionCopiesUpToTheFirstNul) {
  const String none;
  const String null(static_cast<const char*>(nullptr));
  EXPECT_EQ(none.GetLength(), 0);
  ASSERT_NE(null.GetText(), nullptr);
  EXPECT_STREQ(null.GetText(), "");
  EXPECT_TRUE(null.IsEmpty());

  // The literal holds an inner NUL, and only the three bytes before it are taken.
  const String abc("abc\0def");
  EXPECT_EQ(abc.GetLength(), 3);
  const String copy(abc);
  EXPECT_EQ(Text(copy), "abc");
  EXPECT_NE(copy.GetText(), abc.GetText());
}

TEST(StringTest, AssignHandlesSelfAndOwnText) {
  String s("hello");
  const char* block = s.GetText();
  s.Assign(s);
  EXPECT_EQ(s.GetText(), block);
  EXPECT_EQ(Text(s), "hello");

  s.Assign(s.GetText() + 2);  // text inside the own block
  EXPECT_EQ(Text(s), "llo");
  s.Assign(static_cast<const char*>(nullptr));
  EXPECT_EQ(Text(s), "");
}

TEST(StringTest, AppendJoinsTheTextsInOrder) {
  String s("ab");
  s.Append(static_cast<const char*>(nullptr)).Append('\0');
  EXPECT_EQ(Text(s), "ab");
  s.Append('c').Append("de");
  EXPECT_EQ(Text(s), "abcde");
  s.Append(s.GetText());
  EXPECT_EQ(Text(s), "abcdeabcde");
  EXPECT_EQ(s.GetLength(), 10);
}

// Compare gives 0 only for equal texts and 1 for every difference, whether the other text sorts
// before or after, is shorter or is null; a null argument equals an empty String.
TEST(StringTest, CompareIsAnEqualityTest) {
  const String empty;
  const String abc("abc");
  EXPECT_EQ(empty.Compare(nullptr), 0);
  EXPECT_EQ(empty.Compare(""), 0);
  EXPECT_EQ(abc.Compare(nullptr), 1);
  EXPECT_EQ(abc.Compare("abc"), 0);
  EXPECT_EQ(abc.Compare("abd"), 1);
  EXPECT_EQ(abc.Compare("abb"), 1);
  EXPECT_EQ(abc.Compare("ab"), 1);
}

TEST(StringTest, FindGivesTheFirstMatchFromTheStartOrMinusOne) {
  const String s("a.cfg");
  EXPECT_EQ(s.Find("cfg", 0), 2);
  EXPECT_EQ(s.Find("cfg", 3), -1);
  EXPECT_EQ(s.Find("a", 5), -1);  // start at the length
  EXPECT_EQ(s.Find(nullptr, 0), -1);
  // An empty pattern matches at the start position itself.
  EXPECT_EQ(s.Find("", 1), 1);
  EXPECT_EQ(s.Find("x", 0), -1);
}

TEST(StringTest, ReplaceChangesEveryOccurrenceWithoutOverlapAndCountsThem) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int32_t count;
    const char* result;
  };
  // In aaaa, aa matches at 0, the scan resumes at 2 and matches again, giving bb. A null
  // replacement deletes, and a null or empty pattern or a difference in case replaces nothing.
  const Case cases[] = {
      {"a.cfg.cfg", ".cfg", ".xcf", 2, "a.xcf.xcf"},
      {"old.cfgs.cfg", ".cfg", ".xcf", 2, "old.xcfs.xcf"},
      {"a&b&", "&", "&amp;", 2, "a&amp;b&amp;"},
      {"aaaa", "aa", "b", 2, "bb"},  // occurrences never overlap
      {"aaa", "aa", "b", 1, "ba"},
      {"xyx", "x", nullptr, 2, "y"},
      {"abc", nullptr, "z", 0, "abc"},
      {"abc", "", "z", 0, "abc"},
      {"rock.CFG", ".cfg", ".xcf", 0, "rock.CFG"},
  };
  for (const Case& c : cases) {
    String s(c.text);
    EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
    EXPECT_EQ(Text(s), c.result) << c.text;
  }
}

TEST(StringTest, ReplaceWithoutOccurrenceKeepsTheBlock) {
  String s("abc");
  const char* block = s.GetText();
  EXPECT_EQ(s.Replace("x", "yy"), 0);
  EXPECT_EQ(s.GetText(), block);
}

TEST(StringTest, DeleteClampsItsRangeAndWorksInPlace) {
  struct Case {
    int32_t start;
    int32_t count;
    const char* result;
  };
  // A negative start counts back from the length (-2 on abcd gives index 2, removing c) and is
  // raised to 0 past the beginning (-10, 2 removes ab). Counts past the end are cut.
  const Case cases[] = {
      {-2, 1, "abd"}, {1, 100, "a"}, {4, 1, "abcd"}, {0, 0, "abcd"},  {-10, 2, "cd"},
      {1, 2, "ad"},   {0, 4, ""},    {3, 1, "abc"},  {1, -1, "abcd"}, {0, 8388607, ""},
  };
  for (const Case& c : cases) {
    String s("abcd");
    const char* block = s.GetText();
    s.Delete(c.start, c.count);
    EXPECT_EQ(Text(s), c.result) << c.start << "," << c.count;
    EXPECT_EQ(s.GetText(), block);  // always in place
  }
}

TEST(StringTest, GetBufferGrowsOnlyWhenTooSmallAndSetsTheLength) {
  String empty;
  // The length becomes the requested size at once, though the buffer still starts with a NUL.
  char* buffer = empty.GetBuffer(261);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(empty.GetLength(), 261);
  std::memset(buffer, 'x', 262);  // the block holds 262 bytes
  buffer[261] = '\0';

  String text("abcdef");
  const char* block = text.GetText();
  EXPECT_EQ(text.GetBuffer(7), block);  // room enough: unchanged
  EXPECT_EQ(text.GetLength(), 6);
  // Growing copies the old text, so the new block still begins with abcdef.
  char* grown = text.GetBuffer(20);
  EXPECT_NE(grown, block);
  EXPECT_STREQ(grown, "abcdef");
  EXPECT_EQ(text.GetLength(), 20);
  text.Assign("z");  // the next change measures the text again
  EXPECT_EQ(text.GetLength(), 1);
}

}  // namespace
