/*
 * Checks whole-name matching, first-word matching and renaming with `*` and `?` patterns against
 * tables of literal inputs. Renaming rests on the other two ideas: the name has to match the
 * source pattern, and the destination has to hold corresponding wildcards. The output string is
 * read only after a call that returned true.
 */
#include "runtime/text/wildcard_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrix {
namespace {

TEST(WildcardPattern, Matches) {
  // With 200 equal letters and no `b`, `*a*a*a*b` fails only at its end, so a matcher that retried
  // every placement of the stars would be very slow here.
  const std::string many(200, 'a');
  struct Case {
    const char* text;
    const char* pattern;
    bool ignoreCase;
    bool matches;
  };
  const Case cases[] = {
      {"gdp", "g*", false, true},
      {"gdp", "G*", false, false},
      {"gdp", "G*", true, true},
      {"gdp", "g?p", false, true},
      {"gp", "g?p", false, false},
      {"", "*", false, true},
      {"", "?", false, false},
      {"abc", "*c", false, true},
      {"abcbc", "a*bc", false, true},
      {"abcbd", "a*bc", false, false},
      {"x1y2", "*1*2", false, true},
      {"\xE9t\xE9", "\xC9*", true, true},
      {"\xE9t\xE9", "\xC9*", false, false},
      {"a*b", "a*b", false, true},
      {"ab", "ab*", false, true},
      {many.c_str(), "*a*a*a*b", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcardMatch(c.text, c.pattern, c.ignoreCase), c.matches) << c.text << " ~ " << c.pattern;
  }
}

TEST(WildcardPattern, FirstWordsOnly) {
  // `gdp` is compared with `G*` alone. `*h` fails below because `growth` takes no part.
  EXPECT_TRUE(compareFirstWords("gdp growth", "G* ignored", true));
  EXPECT_FALSE(compareFirstWords("gdp growth", "*h", true));
  EXPECT_TRUE(compareFirstWords(std::string(130, 'a') + "b", std::string(128, 'a'), false))
      << "at most 128 characters of a word take part";
}

TEST(WildcardPattern, RenamesThroughCorrespondingPatterns) {
  EXPECT_TRUE(wildcardPatternsCorrespond("x*", "new_*"));
  EXPECT_TRUE(wildcardPatternsCorrespond("a", "b"));
  // Kind and order must agree: `*_?` holds `*`, `?` but the other pattern holds `?`, `*`, `?`.
  EXPECT_FALSE(wildcardPatternsCorrespond("*_?", "?x*_?y"));
  EXPECT_FALSE(wildcardPatternsCorrespond("*", "*?"));
  struct Case {
    const char* name;
    const char* source;
    const char* destination;
    const char* renamed;
  };
  // In `a_b_c` the first star stops at the first `_` and takes `a`, leaving `b_c` for the second.
  // In `ab` the star takes nothing, hence `[]`.
  const Case cases[] = {
      {"x12", "x*", "y*", "y12"}, {"a_b_c", "*_*", "*-*", "a-b_c"}, {"gdp_us", "*_??", "*.??", "gdp.us"},
      {"ab", "a*b", "[*]", "[]"}, {"old", "old", "new", "new"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(applyWildcardPatterns(out, c.name, c.source, c.destination, false)) << c.name;
    EXPECT_EQ(out, c.renamed);
  }
  std::string out;
  EXPECT_FALSE(applyWildcardPatterns(out, "y1", "x*", "z*", false));
  EXPECT_TRUE(applyWildcardPatterns(out, "X1", "x*", "z*", true));
  EXPECT_EQ(out, "z1");
  EXPECT_FALSE(applyWildcardPatterns(out, "x1", "x*", "z?", false));
}

TEST(WildcardPattern, StarsWithoutALiteralBetweenAreRefused) {
  EXPECT_FALSE(wildcardPatternsCorrespond("**_us", "**_uk"));
  // A `?` does not count as a literal between two stars.
  EXPECT_FALSE(wildcardPatternsCorrespond("a*?*", "b*?*"));
  EXPECT_TRUE(wildcardPatternsCorrespond("*_*", "*.*"));
  std::string out;
  EXPECT_FALSE(applyWildcardPatterns(out, "gdp_us", "**_us", "**_uk", false));
  EXPECT_TRUE(applyWildcardPatterns(out, "gdp_us", "*_us", "*_uk", false));
  EXPECT_EQ(out, "gdp_uk");
  EXPECT_TRUE(firstWordMatchesNoCase("GDP_US rest", "g*"));
}

}  // namespace
}  // namespace tamrix
