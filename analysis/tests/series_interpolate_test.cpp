// Interpolation of one stretch of values by each method, the tension text,
// the request's checks and the command text recorded with a named result.
// The spline values come from data/make_interpolation_splines.py, which
// evaluates the Hermite form with its own search for the neighbours.

#include "analysis/filters/series_interpolate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using interpolation::kCardinal;
using interpolation::kCatmullRom;
using interpolation::kInsertSourceCheck;
using interpolation::kInvalid;
using interpolation::kInvalidTension;
using interpolation::kInvalidType;
using interpolation::kLinear;
using interpolation::kLogLinear;
using interpolation::kMethodList;
using interpolation::kOutputEdit;
using interpolation::kTensionEdit;

// The output is sized beforehand because interpolateStretch writes into the storage it is given.
// The -999 filling makes a position it leaves untouched stand out against a reference value, where
// a zero or an NA might pass for a result.
std::vector<double> run(const std::vector<double>& x, int32_t method, double tension = 0.0) {
  std::vector<double> out(x.size(), -999.0);
  interpolateStretch(x, method, tension, out);
  return out;
}

// The sizes are asserted first, so the loop cannot index past the end of a shorter result. A
// wanted NA must be met by an NA, which a distance between numbers cannot test.
void expectValues(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    if (isNA(want[i])) {
      EXPECT_TRUE(isNA(got[i])) << got[i];
    } else {
      // The tolerance is relative for values above 1 in size and absolute below: -16 may be off by
      // 1.6e-11, 0.5 by 1e-12.
      EXPECT_NEAR(got[i], want[i], 1e-12 * std::max(1.0, std::fabs(want[i])));
    }
  }
}

TEST(InterpolateStretch, EachMethodAgainstItsReference) {
  // This stretch has open ends, a gap of two and a gap of one. In the single gap between 3 and 9,
  // the wanted values follow from tangents taken as the difference of the neighbouring present
  // values: 9 - 4 = 5 and 5 - 3 = 2, so the midpoint is 6 + (5 - 2) / 8 = 6.375. Tension 0.5
  // halves both tangents, which gives 6.1875.
  const std::vector<double> spline = {NA, 2, 1, NA, NA, 4, 3, NA, 9, 5, NA};
  struct Case {
    const char* what;
    std::vector<double> x;
    int32_t method;
    double tension;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"linear", {1, NA, NA, 4}, kLinear, 0, {1, 2, 3, 4}},
      {"linear keeps the ends open", {NA, 1, NA, 3, NA, NA}, kLinear, 0, {NA, 1, 2, 3, NA, NA}},
      // exp of the linear interpolation of the logs: 1, 2, 4 is geometric.
      {"log-linear", {1, NA, 4}, kLogLinear, 0, {1, 2, 4}},
      {"log-linear of negatives", {-2, NA, NA, -16}, kLogLinear, 0, {-2, -4, -8, -16}},
      {"log-linear across a sign change", {-1, NA, 4}, kLogLinear, 0, {-1, NA, 4}},
      {"log-linear through zero", {0, NA, 4}, kLogLinear, 0, {0, NA, 4}},
      {"catmull-rom",
       spline,
       kCatmullRom,
       0,
       {NA, 2, 1, 1.9259259259259258, 3.0740740740740744, 4, 3, 6.375, 9, 5, NA}},
      {"cardinal 0.5",
       spline,
       kCardinal,
       0.5,
       {NA, 2, 1, 1.8518518518518516, 3.1481481481481484, 4, 3, 6.1875, 9, 5, NA}},
      // Tension 1 means zero tangents: the smoothstep between the two values.
      {"cardinal 1", {0, NA, 1}, kCardinal, 1, {0, 0.5, 1}},
      {"all missing", {NA, NA}, kCardinal, 0.1, {NA, NA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectValues(run(c.x, c.method, c.tension), c.want);
  }
}

// The two methods are compared with each other, not with stored numbers. The first gap lies next
// to the first value, which has no earlier neighbour, so the treatment of the ends has to agree as
// well.
TEST(InterpolateStretch, CatmullRomIsCardinalWithoutTension) {
  const std::vector<double> x = {3, NA, 1, NA, NA, NA, 7, 2};
  expectValues(run(x, kCatmullRom), run(x, kCardinal, 0.0));
}

// Method words are accepted in several spellings and in either letter case, and an unknown word
// gives kInvalid instead of falling back to linear.
TEST(InterpolationOptions, MethodWordsAndTensionTexts) {
  struct Word {
    const char* word;
    int32_t method;
  };
  for (const Word& w : {Word{"lin", kLinear}, Word{"LINEAR", kLinear}, Word{"log", kLogLinear},
                        Word{"loglin", kLogLinear}, Word{"cr", kCatmullRom}, Word{"catmull", kCatmullRom},
                        Word{"cs", kCardinal}, Word{"CardSpline", kCardinal}, Word{"cubic", kInvalid}}) {
    SCOPED_TRACE(w.word);
    EXPECT_EQ(interpolationMethodOf(w.word), w.method);
  }
  // Three special texts must stay distinct: an empty one takes the default 0.1, "na" means zero
  // tension, and text that is no number gives NA, so that it can be told from a valid zero.
  EXPECT_DOUBLE_EQ(interpolationTension(""), 0.1);
  EXPECT_DOUBLE_EQ(interpolationTension("0.7"), 0.7);
  EXPECT_DOUBLE_EQ(interpolationTension("na"), 0.0);
  EXPECT_TRUE(isNA(interpolationTension("abc")));
}

// Validation must return true exactly when it leaves no error code. The row with the name "1bad"
// has a valid method and tension, so its code 17 can only come from the output name.
TEST(InterpolationOptions, ValidationErrors) {
  struct Case {
    int32_t method;
    const char* tension;
    const char* name;
    int32_t error;
  };
  const Case cases[] = {
      {kInvalid, "0.1", "", kInvalidType},
      {kCardinal, "abc", "", kInvalidTension},
      {kCatmullRom, "abc", "", 0},  // the tension only counts for the cardinal spline
      {kCardinal, "NA", "", 0},
      {kLinear, "0.1", "1bad", 17},
      {kLinear, "0.1", "good", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A code left by the previous row would otherwise be read as the result of this one, above all
    // in the rows that expect 0.
    threadErrorClear();
    InterpolationSettings s;
    s.method = c.method;
    s.tensionText = c.tension;
    s.outputName = c.name;
    EXPECT_EQ(validateInterpolation(s, true), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
}

// The recorded text holds only what differs from the defaults: linear writes no TYPE, and TENSION
// appears only for the cardinal spline and only when it is not 0.1. The 0.3 given with Catmull-Rom
// is therefore dropped. The output name is written in upper case.
TEST(InterpolationOptions, RecordedCommandText) {
  struct Case {
    int32_t method;
    const char* tension;
    const char* want;
  };
  const Case cases[] = {
      {kLinear, "0.1", "X.IPOLATE XI"},
      {kLogLinear, "0.1", "X.IPOLATE(TYPE=LOG) XI"},
      {kCatmullRom, "0.3", "X.IPOLATE(TYPE=CR) XI"},
      {kCardinal, "0.1", "X.IPOLATE(TYPE=CS) XI"},
      {kCardinal, "0.4", "X.IPOLATE(TYPE=CS TENSION=0.4) XI"},
  };
  for (const Case& c : cases) {
    InterpolationSettings s;
    s.method = c.method;
    s.tensionText = c.tension;
    s.outputName = "xi";
    EXPECT_EQ(interpolationCommandText(vstring("X"), s), c.want);
  }
}

// The workfile is declared before the scripted interface, so it is created first and destroyed
// last.
class InterpolationPrompt : public testing::ThreadErrorFixture {
 protected:
  // Meant for series that must exist, because the result of the cast is dereferenced at once.
  // Where absence is the expected outcome, the test looks the object up itself.
  series& named(const char* name) {
    return *dynamic_cast<series*>(book_->findObjectOfType(vstring(name), 0, true));
  }
  testing::CreatedWorkfile book_{"u 5"};
  testing::ScopedScriptedUi ui_;
};

TEST_F(InterpolationPrompt, TheDialogChoosesAndItsAnswerIsChecked) {
  // The source is the squares with the second and fourth removed, so each gap has a present value
  // on both sides.
  ASSERT_EQ(testing::runCommandLine("series x = @recode(@obsnum = 2 or @obsnum = 4, na, @obsnum ^ 2)"), 0);
  series& x = named("X");
  // PROMPT opens the dialog on the command's settings; its answer runs.
  ui::DialogValues answer;
  answer.setNumber(kMethodList, kLogLinear);
  answer.setText(kOutputEdit, "xg");
  answer.setNumber(kInsertSourceCheck, 1);
  // The answer has to be queued before the call, since interpolateSeries opens the dialog and
  // reads the answer before it returns.
  ui_->expectDialog("INTERPOLATE", ui::kAnswerOk, answer);
  const std::vector<vstring> prompt = {vstring("PROMPT"), vstring("TYPE=CS")};
  // The null return does not signal failure: XG exists afterwards. The outcome is read from the
  // objects made and from the thread's error code.
  EXPECT_EQ(interpolateSeries(x, prompt, vstring("XI"), false), nullptr);
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  // The dialog must open with the command's own settings, cardinal and XI. The answer then
  // replaces both, which is why the result is log-linear, is called XG, and no XI is made.
  EXPECT_EQ(ui_->dialogRequests()[0].values.number(kMethodList), kCardinal);
  EXPECT_EQ(ui_->dialogRequests()[0].values.text(kOutputEdit), "XI");
  series& xg = named("XG");
  // 1, NA, 9, NA, 25: the geometric means of the neighbours, 3 and 15.
  EXPECT_NEAR(xg.valueAt(1), 3.0, 1e-12);
  EXPECT_NEAR(xg.valueAt(3), 15.0, 1e-12);
  EXPECT_EQ(book_->findObjectOfType(vstring("XI"), 0, false), nullptr);
  threadErrorClear();

  // The dialog's own answer is checked too: a tension that is no number.
  answer.setNumber(kMethodList, kCardinal);
  // The answer object is reused, so the insert check set for the first dialog stays on; only the
  // method, the tension and the name change.
  answer.setText(kTensionEdit, "abc");
  answer.setText(kOutputEdit, "xc");
  ui_->expectDialog("INTERPOLATE", ui::kAnswerOk, answer);
  // The options hold no PROMPT this time; the dialog opens with the last argument set to true.
  EXPECT_EQ(interpolateSeries(x, {}, vstring(), true), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kInvalidTension);
  threadErrorClear();
  EXPECT_EQ(book_->findObjectOfType(vstring("XC"), 0, false), nullptr);
  threadErrorClear();

  // Cancel stops silently.
  ui_->expectDialog("INTERPOLATE", ui::kAnswerCancel);
  EXPECT_EQ(interpolateSeries(x, {}, vstring(), true), nullptr);
  // Cancelling leaves code 999 pending. The code has to carry this, because the return value is
  // null after a successful run too.
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
