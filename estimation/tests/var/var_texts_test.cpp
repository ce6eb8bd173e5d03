// The VAR's lag-pair texts and its saved state: lag lists expanded and
// described, and the blocks of the record fuzz corpus (make_var_corpus.py),
// whose sound seeds read and write back to the same bytes while each
// damaged one is the format error with the VAR left as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "estimation/var/var_object.h"
#include "estimation/var/var_records.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class VarTexts : public testing::ThreadErrorFixture {};

TEST_F(VarTexts, LagPairsExpandOrAreIllegal) {
  struct Case {
    const char* text;
    std::vector<int32_t> lags;
    bool ok;
    const char* description;
  };
  const Case cases[] = {
      {"1 2", {1, 2}, true, "1 to 2"},
      {"1 2 4 4", {1, 2, 4}, true, "1 to 2, 4 to 4"},
      {"1 2 4 6", {1, 2, 4, 5, 6}, true, "1 to 2, 4 to 6"},
      {"0 0", {}, true, "No lags"},
      {"0", {}, true, "No lags"},
      {"1 2 2 3", {}, false, nullptr},  // overlapping pairs
      {"3 1", {}, false, nullptr},      // last below first
      {"1 2 4", {}, false, nullptr},    // a pair without its second number
      {"1 X", {}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    std::vector<int32_t> lags{99};
    EXPECT_EQ(parseLagPairs(c.text, lags), c.ok);
    EXPECT_EQ(lags, c.lags);
    EXPECT_EQ(currentThreadErrorCode(), c.ok ? 0 : kVarLagError);
    if (c.description != nullptr) EXPECT_EQ(describeLagPairs(c.text), c.description);
  }
}

std::vector<uint8_t> seed(const char* name) {
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/fuzz/corpus/var_record/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(VarTexts, SoundSavedStatesReadAndWriteBack) {
  for (const char* name : {"unestimated", "var2", "lag_gap", "with_text"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = seed(name);
    ASSERT_FALSE(bytes.empty());
    VAR var;
    ASSERT_TRUE(decodeVarState(bytes, var));
    const std::string again = encodeVarState(var);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), bytes);
  }
  VAR var;
  ASSERT_TRUE(decodeVarState(seed("lag_gap"), var));
  EXPECT_TRUE(var.isEstimated);
  EXPECT_EQ(var.lagCount, 3);
  EXPECT_EQ(var.maxLag, 4);
  EXPECT_EQ(var.coefsPerEq, 4);
  EXPECT_DOUBLE_EQ(var.coef(3, 0), 0.4);
}

TEST_F(VarTexts, DamagedSavedStatesAreTheFormatError) {
  for (const char* name : {"count_mismatch", "truncated", "lag_text_disagrees", "trailing_bytes"}) {
    SCOPED_TRACE(name);
    threadErrorClear();
    const std::vector<uint8_t> bytes = seed(name);
    ASSERT_FALSE(bytes.empty());
    VAR var;
    var.endogText = "KEPT";
    EXPECT_FALSE(decodeVarState(bytes, var));
    EXPECT_EQ(currentThreadErrorCode(), 51);
    EXPECT_EQ(var.endogText, "KEPT");
    EXPECT_FALSE(var.isEstimated);
  }
}

}  // namespace
}  // namespace tamrix
