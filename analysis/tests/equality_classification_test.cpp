// The classification steps that the views by classification and the
// tabulations share: the binning decision at its edges, an alpha classifier
// that is never binned, the title, and the cross tabulation's dropping of
// the NA categories.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/equality/classification.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "tabulation/tabulation_map.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::CreatedWorkfile;
using testing::runCommandLine;

struct Classified {
  std::vector<int32_t> levels;  // per dimension, after the steps
  int32_t included = 0;
  std::string title;
  int32_t error = 0;
};

// Classifies the page's observations (the whole range) by the listed series.
Classified classify(const char* classifiers, const ClassificationSettings& settings) {
  workfile& page = *activePage();
  series_list group(4);
  // as the views read their classifier text
  vstring text(classifiers);
  text.upperCaseOutsideQuotes();
  (void)group.addSpecList(text, false, true, 1, false, false);
  sample smpl(page.range());
  TabulationMap map(smpl, page.obsCount());
  Classified out;
  if (!classifyByMembers(map, group, settings, page.obsCount(), out.title)) {
    out.error = currentThreadErrorCode();
    threadErrorClear();
    return out;
  }
  out.levels.assign(map.levels().begin(), map.levels().end());
  out.included = map.includedCount();
  return out;
}

TEST(Classification, BinningDecisionAtItsEdges) {
  struct Case {
    const char* page;
    const char* values;  // the expression of series K
    ClassificationSettings settings;
    std::vector<int32_t> levels;
  } cases[] = {
      // 100 distinct values are 101 categories with the NA one: binned in
      // width 20, the empty NA category and top bin gone
      {"u 300", "@mod(@trend, 100)", {}, {5}},
      // 99 values: 100 categories, not above 100, three a category
      {"u 300", "@mod(@trend, 99)", {}, {99}},
      // 3 values over 5 observations: 1.25 a category, below 2
      {"u 5", "@mod(@trend, 3)", {}, {3}},
      // the same without the average check: kept as they are
      {"u 5", "@mod(@trend, 3)", {.avgCheck = false}, {3}},
      // a tighter maximum bins 0 to 9 into width 2
      {"u 100", "@mod(@trend, 10)", {.maxDistinct = 4}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.values);
    CreatedWorkfile book(c.page);
    ASSERT_EQ(runCommandLine(std::string("series k = ") + c.values), 0);
    const Classified got = classify("k", c.settings);
    ASSERT_EQ(got.error, 0);
    EXPECT_EQ(got.levels, c.levels);
    EXPECT_EQ(got.title, "K");
  }
}

TEST(Classification, AlphaIsNeverBinnedAndTheTitleJoinsTheNames) {
  CreatedWorkfile book("u 6");
  ASSERT_EQ(runCommandLine("alpha name = @recode(@trend < 2, \"lo\", @recode(@trend < 4, \"mid\", \"hi\"))"),
            0);
  ASSERT_EQ(runCommandLine("series k = @trend * 10"), 0);
  const Classified got = classify("name k", {.maxDistinct = 2});
  ASSERT_EQ(got.error, 0);
  // three texts stay three; 0 to 50 go into bins of width 10 and one more,
  // of which the empty NA category and the empty [60, 70) are gone
  EXPECT_EQ(got.levels, (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(got.title, "NAME and K");
}

TEST(Classification, DroppingTheNACategoriesLeavesObservationsNAInAnyClassifier) {
  CreatedWorkfile book("u 6");
  ASSERT_EQ(runCommandLine("series a = @mod(@trend, 2)"), 0);
  ASSERT_EQ(runCommandLine("series b = @recode(@trend = 1, na, @mod(@trend, 3))"), 0);
  ClassificationSettings keep{.distinctCheck = false, .avgCheck = false};
  const Classified kept = classify("a b", keep);
  EXPECT_EQ(kept.included, 6);
  EXPECT_EQ(kept.levels, (std::vector<int32_t>{2, 4})) << "NA is a category of B";

  ClassificationSettings drop = keep;
  drop.dropNACategories = true;
  const Classified dropped = classify("a b", drop);
  EXPECT_EQ(dropped.included, 5);
  EXPECT_EQ(dropped.levels, (std::vector<int32_t>{2, 3}));

  ASSERT_EQ(runCommandLine("series none = na"), 0);
  EXPECT_EQ(classify("a none", drop).error, errorcode::kInsufficientObservations);
}

}  // namespace
}  // namespace tamrix
