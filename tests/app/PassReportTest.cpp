#include <gtest/gtest.h>

#include <string>

#include "app/PassReport.h"
#include "support/StringConsole.h"

namespace {

// The line of a legacy file named `name`, converted to "x.xcf".
std::string ConvertedLine(const std::string& name) {
  StringConsole console;
  PassReport report(PassReport::Mode::kReal, console);
  FileOutcome outcome;
  outcome.name = name.c_str();
  outcome.converted = true;
  outcome.document = "x.xcf";
  report.FileSettled(outcome);
  return console.out;
}

// Every control character of a name shows as the C escapes of its bytes:
// C0, DEL and C1, the latter as UTF-8 or as a byte alone (a name in a
// single-byte code page, or bytes that form no UTF-8); the bytes of any
// other character, UTF-8 whose bytes lie in 0x80 to 0x9F included, show as
// they are.
TEST(PassReportTest, ControlCharactersOfANameShowEscaped) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"\x1b[31m.cfg", "\\033[31m.cfg"},
      {"line\nfeed\r.cfg", "line\\nfeed\\r.cfg"},
      {"del\x7f.cfg", "del\\177.cfg"},
      {"back\\slash.cfg", "back\\\\slash.cfg"},
      // C1 as UTF-8: U+0080, U+0085 (next line), U+009B (CSI), U+009F.
      {"\xc2\x80\xc2\x85\xc2\x9b"
       "31m\xc2\x9f.cfg",
       "\\302\\200\\302\\205\\302\\23331m\\302\\237.cfg"},
      // C1 bytes alone, as in a Latin-1 name.
      {"caf\x80\x9b"
       "31m\x9f.cfg",
       "caf\\200\\23331m\\237.cfg"},
      // Printable characters around them: U+00A0, Latin-1 bytes alone.
      {"\xc2\xa0\xa0\xe9\xff.cfg", "\xc2\xa0\xa0\xe9\xff.cfg"},
      // UTF-8 whose continuation bytes lie in 0x80 to 0x9F: U+65E5, U+20AC,
      // U+1F600.
      {"\xe6\x97\xa5\xe2\x82\xac\xf0\x9f\x98\x80.cfg",
       "\xe6\x97\xa5\xe2\x82\xac\xf0\x9f\x98\x80.cfg"},
      // No UTF-8: a sequence cut short, a surrogate, an overlong form, a lead
      // byte before DEL, a lead byte at the end.
      {"\xe2\x82.cfg", "\xe2\\202.cfg"},
      {"\xed\xa0\x80.cfg", "\xed\xa0\\200.cfg"},
      {"\xc1\x80.cfg", "\xc1\\200.cfg"},
      {"\xc2\x7f.cfg", "\xc2\\177.cfg"},
      {"end\xc2", "end\xc2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ConvertedLine(c.name), "converted " + c.shown + " to x.xcf\n");
  }
}

}  // namespace
