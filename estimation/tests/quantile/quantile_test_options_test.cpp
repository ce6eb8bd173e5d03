/*
 * Checks how the options of the quantile process view and of the quantile tests are read, written
 * back as text and validated, and how a list of quantiles is cleaned. Option words pass through
 * init with a flag that tells the tests from the view, and the same words can then be kept,
 * ignored or judged differently. Validation answers 0 or 1, and its argument decides whether a
 * failure also leaves a thread error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/quantile/quantile_test_options.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class QuantileTestSettings : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }

  static QuantileTestOptions made(const std::string& list, std::vector<std::string> words, bool tests) {
    std::vector<vstring> options;
    for (const std::string& w : words) options.emplace_back(w.c_str());
    QuantileTestOptions o;
    o.init(list, options, tests);
    return o;
  }
};

TEST_F(QuantileTestSettings, OptionWordsAndTheirText) {
  const QuantileTestOptions none = made("", {"n=0"}, true);
  EXPECT_EQ(none.quantileMode, QuantileTestOptions::kOwnQuantileMode);
  EXPECT_EQ(none.quantileCount(), 0);
  // A count given by the user is written back even when it is 0, unlike the default count.
  EXPECT_EQ(none.optionText(), "n=0");

  // An explicit list wins over a count.
  const QuantileTestOptions list = made("0.1 0.9", {"n=7"}, true);
  // With a list the count is -1 and the count text stays at its default 4, so the 7 is not taken
  // over.
  EXPECT_EQ(list.quantileMode, QuantileTestOptions::kListMode);
  EXPECT_EQ(list.quantileCount(), -1);
  EXPECT_EQ(list.countText.view(), "4");

  // The default count of the tests is not written; size and graph belong to
  // the process view only.
  const QuantileTestOptions tests = made("", {"SIZE=0.9", "graph", "incpt"}, true);
  EXPECT_EQ(tests.optionText(), "incpt");
  EXPECT_EQ(tests.asGraph, 0);
  const QuantileTestOptions view = made("", {"n=5", "size=0.9", "GRAPH", "quantout=averyveryverylongvectorname99"}, false);
  // The name is cut to 24 characters. The text below has a fixed order, graph before size,
  // although the words came the other way round.
  EXPECT_EQ(view.names.quantiles, "averyveryverylongvectorn");
  EXPECT_EQ(view.optionText(), "n=5,graph,size=0.9,quantout=averyveryverylongvectorn");
  EXPECT_DOUBLE_EQ(view.intervalSize(), 0.9);
}

TEST_F(QuantileTestSettings, ValidationOfCountsListsAndSizes) {
  struct Case {
    const char* list;
    const char* count;
    const char* size;
    bool tests;
    int32_t valid;
  };
  // In the tests a count from 2 to 500 is valid, and list values must lie strictly between 0 and
  // 1.
  const Case cases[] = {
      {"", "n=1", "", true, 0},          {"", "n=2", "", true, 1},          {"", "n=500", "", true, 1},
      {"", "n=501", "", true, 0},        {"0.2 0.4", "", "", true, 1},      {"0.2 1.2", "", "", true, 0},
      {"0.2 0", "", "", true, 0},        {"", "", "size=1.5", false, 0},    {"", "", "size=0.5", false, 1},
      {"", "", "size=1.5", true, 1},  // the tests read no size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.list << " " << c.count << " " << c.size);
    std::vector<std::string> words;
    if (*c.count != 0) words.emplace_back(c.count);
    if (*c.size != 0) words.emplace_back(c.size);
    const QuantileTestOptions o = made(c.list, words, c.tests);
    EXPECT_EQ(o.validate(false), c.valid);
    EXPECT_FALSE(threadErrorPending());
  }
  const QuantileTestOptions bad = made("0.5 1.2", {}, true);
  EXPECT_EQ(bad.validate(true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 1912);
}

TEST_F(QuantileTestSettings, QuantileListsLoseNearDuplicates) {
  struct Case {
    std::vector<double> in;
    std::vector<double> out;
    int32_t error;
  };
  // In the second case 0.25 is dropped because it follows the larger 0.5; in the third a gap of
  // 5e-9 counts as a duplicate.
  const Case cases[] = {
      {{0.25, 0.5, 0.5, 0.75}, {0.25, 0.5, 0.75}, 0},
      {{0.5, 0.25, 0.75}, {0.5, 0.75}, 0},  // the order given, not sorted
      {{0.5, 0.5 + 5e-9}, {0.5}, 0},
      {{}, {}, 711},
      {{0.2, NA}, {}, 704},
      {{0.5, 1.2}, {}, 1310},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.size());
    threadErrorClear();
    const std::vector<double> got = validQuantileList(c.in);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    // After an error just the code is compared, not the returned list.
    if (c.error == 0) {
      EXPECT_EQ(got, c.out);
    }
  }
}

}  // namespace
}  // namespace tamrix
