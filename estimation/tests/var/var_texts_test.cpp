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

// Refused texts must do two things at once: report kVarLagError and leave the output list empty.
// The accepted texts must leave no error pending.
TEST_F(VarTexts, LagPairsExpandOrAreIllegal) {
  struct Case {
    const char* text;
    std::vector<int32_t> lags;
    bool ok;
    const char* description;
  };
  // Each pair is a first and a last lag, both included: "1 2 4 6" expands to 1, 2, 4, 5, 6 and
  // skips 3. A lone "0" is accepted as no lags, while "1 2 4" fails for its odd count.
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
    // The 99 is there to be removed: a parser that appended to the list, or left it alone on
    // failure, would fail the comparison with c.lags.
    std::vector<int32_t> lags{99};
    EXPECT_EQ(parseLagPairs(c.text, lags), c.ok);
    EXPECT_EQ(lags, c.lags);
    EXPECT_EQ(currentThreadErrorCode(), c.ok ? 0 : kVarLagError);
    if (c.description != nullptr) {
      EXPECT_EQ(describeLagPairs(c.text), c.description);
    }
  }
}

// Reads the whole corpus file unaltered. A file that can't be opened gives an empty vector instead
// of an error, so the loops over names check for that first.
std::vector<uint8_t> seed(const char* name) {
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/fuzz/corpus/var_record/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(VarTexts, SoundSavedStatesReadAndWriteBack) {
  for (const char* name : {"unestimated", "var2", "lag_gap", "with_text", "vec", "vec_restricted"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = seed(name);
    ASSERT_FALSE(bytes.empty());
    VAR var;
    ASSERT_TRUE(decodeVarState(bytes, var));
    // Comparing the bytes also covers fields that no expectation below names: whatever the decoder
    // drops or the encoder changes shows up as a difference.
    const std::string again = encodeVarState(var);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), bytes);
  }
  VAR var;
  ASSERT_TRUE(decodeVarState(seed("lag_gap"), var));
  EXPECT_TRUE(var.isEstimated);
  // Three lags with a largest lag of 4 means one lag in between is missing, so lagCount and maxLag
  // must be kept apart.
  EXPECT_EQ(var.lagCount, 3);
  EXPECT_EQ(var.maxLag, 4);
  EXPECT_EQ(var.coefsPerEq, 4);
  EXPECT_DOUBLE_EQ(var.coef(3, 0), 0.4);

  VAR vec;
  ASSERT_TRUE(decodeVarState(seed("vec"), vec));
  EXPECT_EQ(vec.kind, 1);
  EXPECT_EQ(vec.cointRows, 4);
  EXPECT_EQ(vec.cointVectors.size(), 4u);
  EXPECT_EQ(vec.adjustmentStdErrors.size(), 3u);

  VAR restricted;
  ASSERT_TRUE(decodeVarState(seed("vec_restricted"), restricted));
  EXPECT_EQ(restricted.johansen.iterations, 12);
  EXPECT_EQ(restricted.johansen.lrDf, 1);
  EXPECT_DOUBLE_EQ(restricted.johansen.logLikelihood, 1700.25);

  // Layout 3 ends before the impulse-response and structural blocks (16
  // bytes when both are absent), layout 2 also before the cointegration
  // step's block (44 bytes), the first layout also before the VEC block
  // (its 4 + 4 x 4 bytes); an older VEC reads as estimated without
  // restrictions.
  std::vector<uint8_t> third = seed("vec");
  // The same shortened bytes must pass as layout 3 and fail as layout 4, which shows that the
  // layout argument decides which blocks are expected.
  third.resize(third.size() - 16);
  VAR v3;
  EXPECT_TRUE(decodeVarState(third, v3, 3));
  EXPECT_FALSE(decodeVarState(third, v3, 4));
  std::vector<uint8_t> second = seed("vec");
  second.resize(second.size() - 16 - 44);
  VAR v2;
  EXPECT_TRUE(decodeVarState(second, v2, 2));
  EXPECT_EQ(v2.johansen.identified, 1);
  EXPECT_FALSE(decodeVarState(second, v2, 3));
  std::vector<uint8_t> older = seed("var2");
  // The 64 is the 44 bytes of the cointegration step's block plus the 20 of the VEC block (4 + 4 x
  // 4).
  older.resize(older.size() - 16 - 64);
  VAR first;
  EXPECT_TRUE(decodeVarState(older, first, 1));
  EXPECT_EQ(first.coefsPerEq, 5);
  EXPECT_FALSE(decodeVarState(older, first, 2));
}

TEST_F(VarTexts, DamagedSavedStatesAreTheFormatError) {
  for (const char* name : {"count_mismatch", "truncated", "lag_text_disagrees", "trailing_bytes", "vec_rows_beyond_rank",
                           "spec_bad_flag"}) {
    SCOPED_TRACE(name);
    threadErrorClear();
    const std::vector<uint8_t> bytes = seed(name);
    ASSERT_FALSE(bytes.empty());
    VAR var;
    // Set before the call so that a decoder filling the object as it reads, and only then meeting
    // the damage, would be caught.
    var.endogText = "KEPT";
    EXPECT_FALSE(decodeVarState(bytes, var));
    EXPECT_EQ(currentThreadErrorCode(), 51);
    EXPECT_EQ(var.endogText, "KEPT");
    EXPECT_FALSE(var.isEstimated);
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

TEST_F(VarTexts, SystemTextNumbersCoefficientsByVariableOrByLag) {
  VAR var;
  ASSERT_TRUE(decodeVarState(seed("var2"), var));
  // Numbering runs on across equations: with five coefficients each, the second starts at C(6). By
  // variable, C(2) belongs to Y1(-2); by lag it belongs to Y2(-1).
  EXPECT_EQ(var.systemText(false),
            "Y1 = C(1)*Y1(-1) + C(2)*Y1(-2) + C(3)*Y2(-1) + C(4)*Y2(-2) + C(5)\n\n"
            "Y2 = C(6)*Y1(-1) + C(7)*Y1(-2) + C(8)*Y2(-1) + C(9)*Y2(-2) + C(10)\n\n");
  EXPECT_EQ(var.regNamesByLag(), (std::vector<std::string>{"Y1(-1)", "Y2(-1)", "Y1(-2)", "Y2(-2)", "C"}));
  // rfind with position 0 can match only at the start of the text, so this is a prefix test.
  EXPECT_EQ(var.systemText(true).rfind("Y1 = C(1)*Y1(-1) + C(2)*Y2(-1) + C(3)*Y1(-2) + C(4)*Y2(-2) + C(5)\n", 0), 0u);
}

TEST_F(VarTexts, ExpressionsAreParenthesised) {
  // An operator outside brackets brings the parentheses. A leading minus does not, nor does one
  // inside a call, as in LOG(X-1).
  const std::pair<const char*, const char*> cases[] = {
      {"X1+X2", "(X1+X2)"}, {"-X1", "-X1"}, {"LOG(X-1)", "LOG(X-1)"}, {"X>0", "(X>0)"},
      {"A AND B", "(A AND B)"}, {"X(-1)", "X(-1)"}, {"C", "C"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(parenthesizeIfCompound(name), want) << name;
}

TEST_F(VarTexts, RestrictionGuideWrapsTheRelation) {
  // Four names are enough to force a line break: the third term ends its line with the plus sign
  // and the fourth starts the next.
  const std::string guide = cointRestrictionGuide(true, {"LRMONE", "LRYONE", "IBOXXX", "IDEXXX"});
  EXPECT_NE(guide.find("\n   B(r,1)*LRMONE + B(r,2)*LRYONE + B(r,3)*IBOXXX + \n   B(r,4)*IDEXXX\n"),
            std::string::npos)
      << guide;
  EXPECT_NE(guide.find("   k = 4     D(IDEXXX)  equation\n"), std::string::npos);
  EXPECT_EQ(guide.find("cannot be edited"), std::string::npos);
  EXPECT_EQ(cointRestrictionGuide(false, {"X"}).rfind(
                "Cointegration restrictions are not applied, and cannot be edited,\n"
                "until \"Impose Restrictions\" is checked below.\n",
                0),
            0u);
}

}  // namespace
}  // namespace tamrix
