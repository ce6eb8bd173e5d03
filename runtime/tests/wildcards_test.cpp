/*
 * Checks wildcard matching, pattern compatibility, renaming and prefix ordering, first by tables
 * and then against independent computations. A compiled pattern is compared with the general
 * matcher, and 20,000 random cases are compared with a segment walk written here, which also
 * returns what the wildcards captured. Those captures give the expected renamed text, so a wrong
 * match and a wrong capture both show. The random engines have fixed seeds, so a failing case
 * comes back on the next run with the same library.
 */
#include "runtime/common/wildcards.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/text/wildcard_core.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text_chars.h"

namespace tamrix {
namespace {

// The lengths are passed on as they are, so any cut at a blank happens inside the matcher and is
// part of what is tested.
bool matches(std::string_view text, std::string_view pattern, bool ignoreCase = false) {
  return wildcard_match(text.data(), static_cast<int32_t>(text.size()), pattern.data(),
                        static_cast<int32_t>(pattern.size()), ignoreCase);
}

bool compatible(std::string_view from, std::string_view to) {
  return wildcard_patterns_compatible(from.data(), static_cast<int32_t>(from.size()), to.data(),
                                      static_cast<int32_t>(to.size()));
}

TEST(Wildcards, MatchTable) {
  struct Case {
    const char* text;
    const char* pattern;
    bool ignoreCase;
    bool matches;
  };
  // `A*BC` on `ABCBC` shows why the last segment is tied to the end: settling for the `BC` at
  // offset 1 would leave two characters over, while the one at offset 3 matches. ` GDP` starts
  // with a blank, so it is cut to an empty text, which `X*` cannot match.
  const Case cases[] = {
      {"", "*", false, true},
      {"anything", "*", false, true},
      {"", "", false, true},
      {"x", "", false, false},
      {"GDP", "gdp", false, false},
      {"GDP", "gdp", true, true},
      {"ABCBC", "A*BC", false, true},  // the last segment sits at the end
      {"ABCD", "A*BC", false, false},
      {"ABC", "A*BC*", false, true},
      {"AB", "A?", false, true},
      {"A", "A?", false, false},
      {"GDP_US", "G*_??", false, true},
      {"GDP rest", "GDP", false, true},     // the text ends at its first blank
      {"GDP", "G* and more", false, true},  // so does the pattern
      {"GDPQ1", "G* Q", false, true},
      {"GDP", " *", false, false},  // a pattern cut to nothing matches only the empty text
      {" GDP", "X*", false, false},
      {"\xC9T\xC9", "\xE9*", true, false},  // the C rule folds ASCII letters only
      {"A\tB", "A?B", false, true},         // a tab is no blank here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
    EXPECT_EQ(matches(c.text, c.pattern, c.ignoreCase), c.matches);
  }
  EXPECT_TRUE(counted_string_matches_pattern(counted_string("gdpq1"), counted_string("GDP* junk"), true));
  EXPECT_FALSE(counted_string_matches_pattern(counted_string("gdpq1"), counted_string("GDP*"), false));
  EXPECT_TRUE(wildcard_match(nullptr, 0, "*", 1, false));
  EXPECT_TRUE(wildcard_match("abc", -1, "", 0, false)) << "a negative length counts as 0";
}

// A pattern of a literal head and a last "*" is answered by comparing the
// head alone: case by case the same as the whole matcher answers.
TEST(Wildcards, AHeadAndAStarMatchAsTheWholeMatcherDoes) {
  // Besides plain heads such as `S*`, the list holds patterns that only come close: `G?P*` has a
  // wildcard in its head, `S**` ends in two stars, and `S* tail` takes the simple form only once
  // it is cut at its blank.
  const std::vector<std::string> patterns = {"S*",  "s*",   "*",     "GDP_*", "G?P*", "G*P", "GDP", "S* tail",
                                             "S**", "",     " S*",   "S*X",   "*S",   "SB*", "sb*", "S\t*"};
  // The last text is three bytes long with a NUL in the middle, so code that looked for a
  // terminator instead of using the length would see just `S`.
  std::vector<std::string> texts = {"", "S", "s", "S1", "s1", "SB", "sb9", "S 1", " S1", "S\t1", "GDP_US",
                                    "GDP_", "GDP", "GD", "GDQ", "T1", "R9", "SA", "SC", std::string("S\0x", 3)};
  std::mt19937 random(7);
  // Blanks exercise the cut, and `*` and `?` occur in the texts too, where they are ordinary
  // characters.
  const std::string alphabet = "SsBb_ *?\t";
  for (int k = 0; k < 400; ++k) {
    std::string text(random() % 5, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  for (const std::string& pattern : patterns) {
    for (const bool ignoreCase : {false, true}) {
      // One compiled pattern serves all the texts, so no result may depend on the text matched
      // before.
      const wildcard_pattern compiled(pattern.data(), static_cast<int32_t>(pattern.size()), ignoreCase);
      for (const std::string& text : texts) {
        // The reference gets both sides already cut at the first blank, while the compiled pattern
        // gets them whole and has to cut them itself. A null fold function compares case exactly.
        const bool whole = wildcardMatchFolded(cutAtFirstBlank(text), cutAtFirstBlank(pattern),
                                               ignoreCase ? textchars::asciiLower : nullptr);
        EXPECT_EQ(compiled.matches(text.data(), static_cast<int32_t>(text.size())), whole)
            << '"' << text << "\" ~ \"" << pattern << '"' << (ignoreCase ? " ignoring case" : "");
      }
    }
  }
}

TEST(Wildcards, CompatibilityTable) {
  struct Case {
    const char* from;
    const char* to;
    bool compatible;
  };
  // Compatible patterns have the same wildcards in the same order, with a literal between any two
  // stars. `A*?` to `X?*` has the order wrong, `*?*` is refused even against itself, and `AB` to
  // `XYZ` passes because neither side has a wildcard.
  const Case cases[] = {
      {"A*B*", "X*Y*", true}, {"A*?", "X?*", false}, {"A**", "X**", false}, {"A*B", "XY", false},
      {"A?*", "B?*", true},   {"*?*", "*?*", false}, {"AB", "XYZ", true},   {"A*", "X*Y?", false},
      {"?", "*", false},      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(compatible(c.from, c.to), c.compatible);
  }
}

TEST(Wildcards, RenameTable) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    bool ignoreCase;
    const char* renamed;
  };
  const Case cases[] = {
      {"GDPQ1", "GDP*", "X_*", false, "X_Q1"},
      {"AB", "??", "?-?", false, "A-B"},
      {"ABCBC", "A*BC", "Z*", false, "ZBC"},  // the star stops where the last segment sits at the end
      {"a_b_c", "*_*", "*.*", false, "a.b_c"},
      {"gdpq1", "GDP*", "new*", true, "newq1"},
      {"GDPQ1 ignored", "GDP* x", "X_* y", false, "X_Q1"},
      {"OLD", "OLD", "NEW", false, "NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const counted_string renamed =
        wildcard_rename(counted_string(c.name), counted_string(c.from), counted_string(c.to), c.ignoreCase);
    EXPECT_EQ(renamed.view(), c.renamed);
  }
}

TEST(Wildcards, ARenameThatCannotMapRaises905WithBothPatterns) {
  // The first name does not match its pattern; the second matches, but a `*` cannot be mapped to a
  // `?`. Both end in the same code and message.
  const struct {
    const char* name;
    const char* from;
    const char* to;
  } cases[] = {{"CPI", "GDP*", "X*"}, {"GDPQ1", "GDP*", "X?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)wildcard_rename(counted_string(c.name), counted_string(c.from), counted_string(c.to), false);
      FAIL() << "no failure";
    } catch (const db_exception& error) {
      EXPECT_EQ(error.code, 905);
      EXPECT_EQ(db_exception_message(error).view(),
                "pattern '" + std::string(c.from) + "' and pattern '" + c.to + "' are incompatible");
    }
  }
}

TEST(Wildcards, PrefixCompareTable) {
  struct Case {
    const char* name;
    const char* pattern;
    int32_t order;
  };
  // The comparison stops at the first wildcard and counts the rest as equal, so `ABX` against
  // `AB?D` compares `AB` and gives 0 although the name does not match the pattern. Without a
  // wildcard the length counts as well, and `ABCD` sorts after `ABC`.
  const Case cases[] =
      {
          {"ABD", "ABC*", 1},   {"ABB", "ABC*", -1}, {"ABC", "ABC*", 0}, {"AB", "ABC*", -1},
          {"ABCZZ", "ABC*", 0}, {"ABX", "AB?D", 0},  {"ABC", "ABC", 0},  {"ABCD", "ABC", 1},
          {"AB", "ABC", -1},    {"", "*", 0},        {"x", "", 1},       {"abc", "ABC*", 1},
          {"\xC9", "A*", -1},  // signed bytes: 0xC9 sorts before every ASCII letter
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " vs " + c.pattern);
    EXPECT_EQ(wildcard_prefix_compare(counted_string(c.name), counted_string(c.pattern)), c.order);
  }
}

// A second method: the segment walk by which matching and renaming are
// described (literal head by position, middle segments at their leftmost
// place, the last one anchored at the end), written out independently.
bool segmentMatches(std::string_view text, std::string_view segment) {
  // The text may be longer than the segment; what follows the segment's length is ignored.
  if (text.size() < segment.size()) return false;
  for (size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '?' && segment[i] != text[i]) return false;
  }
  return true;
}

// Returns the captures in the order of the wildcards, or nothing if the text does not match. An
// empty capture still takes its place, so `A*B` on `AB` gives one empty string and the n-th
// capture stays paired with the n-th wildcard. A run of stars would give one capture for the whole
// run and break that pairing.
std::optional<std::vector<std::string>> segmentWalk(std::string_view text, std::string_view pattern) {
  std::vector<std::string> captures;
  size_t p = 0, t = 0;
  while (p < pattern.size() && pattern[p] != '*') {
    if (t >= text.size() || (pattern[p] != '?' && pattern[p] != text[t])) return std::nullopt;
    if (pattern[p] == '?') captures.emplace_back(1, text[t]);
    ++p;
    ++t;
  }
  // No star was met, so the text has to end exactly where the pattern does.
  if (p == pattern.size()) {
    if (t != text.size()) return std::nullopt;
    return captures;
  }
  while (true) {
    while (p < pattern.size() && pattern[p] == '*') ++p;  // compatible patterns hold single stars
    if (p == pattern.size()) {
      captures.emplace_back(text.substr(t));
      return captures;
    }
    size_t end = pattern.find('*', p);
    const bool last = end == std::string_view::npos;
    if (last) end = pattern.size();
    const std::string_view segment = pattern.substr(p, end - p);
    size_t at = std::string_view::npos;
    if (last) {
      // The room left after `t` is tested first, so that the last segment cannot reuse characters
      // already taken: `AB*B` on `AB` must fail although the text ends in `B`.
      if (text.size() - t >= segment.size() &&
          segmentMatches(text.substr(text.size() - segment.size()), segment)) {
        at = text.size() - segment.size();
      }
    } else {
      // The leftmost place leaves the most text for the segments that follow, so no match is lost
      // by never trying a later one.
      for (size_t i = t; i + segment.size() <= text.size(); ++i) {
        if (segmentMatches(text.substr(i), segment)) {
          at = i;
          break;
        }
      }
    }
    if (at == std::string_view::npos) return std::nullopt;
    // The star stands before its segment, so its capture goes in first: `A*?B` on `AXYB` gives
    // `X`, then `Y`.
    captures.emplace_back(text.substr(t, at - t));
    for (size_t i = 0; i < segment.size(); ++i) {
      if (segment[i] == '?') captures.emplace_back(1, text[at + i]);
    }
    t = at + segment.size();
    if (last) return captures;
    p = end;
  }
}

TEST(Wildcards, AgreeWithTheSegmentWalkOnRandomNamesAndPatterns) {
  std::mt19937 random(20240611);
  auto draw = [&random](const char* alphabet, size_t maxLength) {
    std::uniform_int_distribution<size_t> length(0, maxLength);
    // The upper bound of the distribution is inclusive, hence the minus 1.
    std::uniform_int_distribution<size_t> pick(0, std::char_traits<char>::length(alphabet) - 1);
    std::string s(length(random), ' ');
    for (char& c : s) c = alphabet[pick(random)];
    return s;
  };
  int renamed = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = draw("AB", 7);
    std::string pattern = draw("AB?*", 6);
    // The walk takes one star for a run; the matcher is exercised on runs by the tables.
    for (size_t s; (s = pattern.find("**")) != std::string::npos;) pattern.erase(s, 1);
    const auto walk = segmentWalk(text, pattern);
    SCOPED_TRACE(text + " ~ " + pattern);
    ASSERT_EQ(matches(text, pattern), walk.has_value());
    // Tested against itself, a pattern is refused for stars without a literal between them, such
    // as `*?*`. It cannot be used for a rename, so only the match is checked.
    if (!walk || !compatible(pattern, pattern)) continue;
    // Renaming into the pattern with every literal replaced by '.' shows each capture.
    std::string to;
    // The brackets keep neighbouring captures apart. `A*B?` turns into `.[*].[?]`, and for the
    // text `AABB` the renamed result is `.[A].[B]`.
    for (const char c : pattern) to += (c == '*' || c == '?') ? std::string("[") + c + "]" : ".";
    std::string expected;
    size_t next = 0;
    // `next` moves on once per wildcard, in step with the captures of the walk.
    for (const char c : pattern) expected += (c == '*' || c == '?') ? "[" + (*walk)[next++] + "]" : ".";
    ASSERT_EQ(
        wildcard_rename(counted_string(text), counted_string(pattern), counted_string(to), false).view(),
        expected);
    ++renamed;
  }
  // Guards against a loop that passes because nearly all its cases were skipped before the rename.
  EXPECT_GT(renamed, 1000);
}

// The main program's names go through the same matcher with the code page's
// case rule; on ASCII names the two agree.
TEST(Wildcards, TheMainProgramsMatcherAgreesOnAsciiNames) {
  // No name or pattern here holds a blank, at which `matches` would cut it.
  const char* names[] = {"gdp", "GDP", "GdpQ1", "x_1", "ABCBC"};
  const char* patterns[] = {"G*", "g?p", "*Q?", "x_*", "A*BC", "*"};
  for (const char* name : names) {
    for (const char* pattern : patterns) {
      for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(std::string(name) + " ~ " + pattern);
        EXPECT_EQ(wildcardMatch(name, pattern, ignoreCase), matches(name, pattern, ignoreCase));
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
