// The graph part of a factor-score request: the factor identifiers before
// "@ ", the observables after it, the pairing and the graph options'
// checks, which only graph outputs make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/factor/score_options.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class FactorScoreOptions : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_{"u 1 10"};
};

TEST_F(FactorScoreOptions, GraphOptionsOfTheRequest) {
  struct Case {
    const char* arguments;
    std::vector<const char*> words;
    std::string list, observables;
    int32_t output, mode;
    bool valid;
  } cases[] = {
      {"", {}, "1 2 3", "X1 X2", 0, 6, true},
      {"2 1 @ y1 y2", {"out=scat", "mult=lt"}, "2 1", "y1 y2", 3, 9, true},
      {"3", {"out=graph"}, "3", "X1 X2", 2, 6, true},
      {"1 2", {"out=biplot", "mult=pair", "userscale=2"}, "1 2", "X1 X2", 4, 7, true},
      {"1 2", {"out=scat", "labelprob=1.5"}, "1 2", "X1 X2", 3, 6, false},
      // The table takes the whole argument as its observables and never
      // checks graph options.
      {"z1 z2", {"labelprob=1.5"}, "1 2 3", "z1 z2", 0, 6, true},
  };
  for (const Case& c : cases) {
    std::vector<vstring> options;
    for (const char* w : c.words) options.emplace_back(w);
    const ScoreOptions o(3, 0, c.arguments, "X1 X2", "@all", options, 0);
    EXPECT_EQ(o.graphOptions.componentList, c.list) << c.arguments;
    EXPECT_EQ(o.observablesText, c.observables) << c.arguments;
    EXPECT_EQ(o.output, c.output) << c.arguments;
    EXPECT_EQ(o.graphOptions.multipleGraphMode(), c.mode) << c.arguments;
    EXPECT_EQ(o.validate(true), c.valid) << c.arguments;
    if (!c.valid) EXPECT_EQ(currentThreadErrorCode(), 713);
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
