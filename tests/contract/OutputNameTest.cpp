/*
 * Checks that MakeOutputName replaces every ".cfg", wherever it stands, with ".xcf", only in lower
 * case, and that DocumentName gives that name or an empty one when none is made.
 */
#include <gtest/gtest.h>

#include <string>

#include "contract/OutputName.h"

namespace {

TEST(OutputNameTest, ReplacesEveryCfg) {
  struct Case {
    const char* legacy;
    bool made;
    const char* output;
  };
  const Case cases[] = {
      {"jarvui.cfg", true, "jarvui.xcf"},
      {"rock.cfg", true, "rock.xcf"},
      {"a.cfg.cfg", true, "a.xcf.xcf"},
      {"old.cfgs.cfg", true, "old.xcfs.xcf"},
      {".cfg", true, ".xcf"},
      {"rock.CFG", false, "rock.CFG"},  // would overwrite its own legacy file
      {"rock", false, "rock"},
  };
  for (const Case& c : cases) {
    String output;
    EXPECT_EQ(MakeOutputName(c.legacy, &output), c.made) << c.legacy;
    // Even when no name is made, output holds the legacy name unchanged.
    EXPECT_STREQ(output.GetText(), c.output);
    EXPECT_EQ(DocumentName(c.legacy), c.made ? c.output : "") << c.legacy;
  }
}

}  // namespace
