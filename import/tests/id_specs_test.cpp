// Identifier texts and rename patterns of an import into a page.

#include <gtest/gtest.h>

#include <string>

#include "import/merge/id_specs.h"
#include "import/merge/rename_patterns.h"

namespace tamrix {
namespace {

// Runs tables of texts through the parser of identifier lists and the rename patterns, without a
// page or workfile. parseIdSpec splits a text into plain identifiers and at most one date item,
// and formatIdSpec joins such pieces again. Rename texts are checked for form first and then
// applied to names.
TEST(IdSpec, ParsesPlainIdsAndTheDateItem) {
  struct Case {
    const char* text;
    const char* plainIds;
    // Number of plain identifiers before the date item, or -1 without one: "@DATE country" gives
    // 0.
    int32_t datePosition;
    const char* dateParts;
    int32_t plainCount;
  };
  const Case cases[] = {
      {"id1 @date(year,month)", "id1", 1, "year month", 1},
      {"@DATE country", "country", 0, "", 1},
      {"  a   b  ", "a b", -1, "", 2},
      {"state @Date (year, month) county", "state county", 1, "year month", 2},
      {"\"a b\" c", "\"a b\" c", -1, "", 2},
      {"", "", -1, "", 0},
      {"@date()", "", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IdSpec spec;
    ASSERT_TRUE(parseIdSpec(c.text, spec));
    EXPECT_EQ(spec.plainIds, c.plainIds);
    EXPECT_EQ(spec.datePosition, c.datePosition);
    EXPECT_EQ(spec.dateParts, c.dateParts);
    EXPECT_EQ(spec.plainCount, c.plainCount);
  }
  // Two date items, an unclosed parenthesis, two items with parts, and text directly after the
  // closing parenthesis.
  for (const char* bad : {"@date a @date", "@date(year,month", "x @date(a) @DATE(b)", "@date(a)b"}) {
    SCOPED_TRACE(bad);
    IdSpec spec;
    spec.plainCount = 9;
    EXPECT_FALSE(parseIdSpec(bad, spec));
    EXPECT_EQ(spec.plainCount, 0) << "a failed parse leaves the identifier list cleared";
  }
}

TEST(IdSpec, FormatsAndRoundTrips) {
  // Position 0 still puts the date item after the plain identifier; a negative position drops it
  // together with its parts.
  EXPECT_EQ(formatIdSpec("state", 0, "year month"), "state @date(year,month)");
  EXPECT_EQ(formatIdSpec(" a b ", -1, "x"), "a b");
  EXPECT_EQ(formatIdSpec("", 0, ""), "@date");
  IdSpec spec;
  ASSERT_TRUE(parseIdSpec(formatIdSpec("id1 id2", 2, "y q"), spec));
  EXPECT_EQ(spec.plainIds, "id1 id2");
  EXPECT_EQ(spec.dateParts, "y q");
  EXPECT_TRUE(beginsWithDateItem(" @DATE(y)"));
  EXPECT_FALSE(beginsWithDateItem("country @date"));
  EXPECT_TRUE(isBareDateItem(" @Date "));
  EXPECT_FALSE(isBareDateItem("@date(y)"));
}

TEST(RenamePatterns, ValidityOfTheText) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Words come in pairs of old and new name with the same wildcards in both; adjacent wildcards
  // are refused.
  const Case cases[] = {
      {"", true},         {"gdp* x_*", true}, {"a? b? c* d*", true},
      {"gdp", false},     {"a* b", false},    {"a*? b?*", false},
      {"a-b c", false},   {"$x_1 y$", true},  {"a*b*c x*y*z", true},
      {"a** b**", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isValidRenameSpec(c.text), c.valid);
  }
}

TEST(RenamePatterns, FirstMatchingPairDecides) {
  struct Case {
    const char* name;
    const char* text;
    const char* exclusions;
    bool ignoreCase;
    const char* renamed;  // null: no new name
  };
  // GDP_US stops at the exact first pair. GDP_UK passes it, and the star carries "UK" into "x_UK".
  // An excluded name is compared under the same case rule.
  const Case cases[] = {
      {"GDP_US", "gdp_us usgdp gdp_* x_*", "", true, "usgdp"},
      {"GDP_UK", "gdp_us usgdp gdp_* x_*", "", true, "x_UK"},
      {"GDP_UK", "gdp_* x_*", "", false, nullptr},
      {"CPI", "gdp_* x_*", "", true, nullptr},
      {"GDP_UK", "gdp_* x_*", "a gdp_uk", true, nullptr},
      {"gdp_UK", "gdp_* x_*", "GDP_UK", false, "x_UK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " by " + c.text);
    // The junk shows that a name without a match clears the output.
    std::string out = "junk";
    EXPECT_EQ(renameByPatterns(out, c.name, c.text, c.exclusions, c.ignoreCase), c.renamed != nullptr);
    EXPECT_EQ(out, c.renamed != nullptr ? c.renamed : "");
  }
}

}  // namespace
}  // namespace tamrix
