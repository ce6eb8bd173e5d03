// The classify settings as the command gives them: every option word, the
// names after " @ ", the derived settings, and option and argument texts
// that read back into the same settings (the range error included).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/classify/classify_options.h"
#include "analysis/classify/classify_procedure.h"
#include "analysis/tests/option_words.h"
#include "data/series/series.h"
#include "runtime/missing_value.h"
#include "workfile/active_page.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::wordsOf;

// Parses as the command would for a source series X, which is where default names such as X_CT
// come from. The sample "1 8" covers the "u 8" workfile that the tests calling this open first.
ClassifyOptTrans parsed(const std::vector<vstring>& options, const std::string& arguments) {
  ClassifyOptTrans o("X");
  o.sampleText = "1 8";
  o.parse(options, arguments);
  return o;
}

// The settings an option and argument text give when read again.
ClassifyOptTrans reread(const ClassifyOptTrans& o) {
  // Cuts the option text at ", " into words: for "A, B" the comma is found at 1, the next word
  // starts at 3, and the search that finds no further comma takes the rest and ends the loop. An
  // empty text gives one empty word, since the loop is entered at 0.
  std::vector<vstring> options;
  std::string text = o.optionText();
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = text.find(", ", at);
    options.emplace_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str());
    if (comma == std::string::npos) break;
    at = comma + 2;
  }
  // Going through the same helper keeps the source name and the sample equal, so a difference can
  // come from the two texts alone.
  return parsed(options, o.argumentText());
}

TEST(ClassifyOptions, WordsNamesAndDefaults) {
  testing::CreatedWorkfile wf("u 8");
  // The step method reads step, start and end in that order, so "2 0 10" is a grid of width 2 from
  // 0 to 10. Without " @ " both names are built from the source name, and the value map is wanted.
  const ClassifyOptTrans plain = parsed({}, "2 0 10");
  EXPECT_EQ(plain.method, binmethod::kStep);
  EXPECT_EQ(plain.stepValue(), 2);
  EXPECT_EQ(plain.startValue(), 0);
  EXPECT_EQ(plain.endValue(), 10);
  EXPECT_EQ(plain.outputName, "X_CT");
  EXPECT_EQ(plain.valMapName, "X_MP");
  EXPECT_TRUE(plain.valueMapWanted());

  // No ENCODE word is given, so the codes are the index and KEEPNA takes effect; compare the next
  // case, where the midpoints switch it off.
  const ClassifyOptTrans limits = parsed(wordsOf({"METHOD=LIMITS", "KEEPNA"}), "1 2 3 @ out map");
  EXPECT_EQ(limits.limitsText, "1 2 3");
  EXPECT_EQ(limits.outputName, "out");
  EXPECT_EQ(limits.valMapName, "map");
  EXPECT_TRUE(limits.effectiveKeepNA());

  // NAs are a category only with the index; the edges want no value map.
  const ClassifyOptTrans edges = parsed(wordsOf({"ENCODE=MID", "KEEPNA", "RANGEERROR"}), "1 @ out");
  EXPECT_EQ(edges.encodingUsed(), 3);
  EXPECT_FALSE(edges.effectiveKeepNA());
  EXPECT_TRUE(edges.effectiveRangeError());
  EXPECT_FALSE(edges.valueMapWanted()) << "no map name after the output name";

  // Quantiles never raise the range error and always code by index.
  const ClassifyOptTrans quants = parsed(wordsOf({"METHOD=QUANT", "RANGEERROR", "ENCODE=LEFT", "Q=B"}), "4");
  // The words RANGEERROR and ENCODE=LEFT are accepted here but overruled by the derived settings,
  // which is why the effective values are tested and not the plain fields.
  EXPECT_EQ(quants.method, binmethod::kQuantiles);
  EXPECT_EQ(quants.quantileMethod, 3);
  EXPECT_FALSE(quants.effectiveRangeError());
  EXPECT_EQ(quants.encodingUsed(), 0);
}

TEST(ClassifyOptions, TextsReadBackIntoTheSameSettings) {
  testing::CreatedWorkfile wf("u 8");
  // The cases cover the four methods, and the step method twice: with both ends given, and with
  // the end left blank in "2.5 1".
  const ClassifyOptTrans cases[] = {
      parsed(wordsOf({"RANGEERROR"}), "2 0 10 @ out"),
      parsed(wordsOf({"RANGEERROR", "ENCODE=RIGHT", "RIGHTCLOSED"}), "2.5 1 @ out"),
      parsed(wordsOf({"METHOD=BINS", "RANGEERROR", "KEEPNA"}), "4 0 100 @ out map"),
      parsed(wordsOf({"METHOD=QUANTS", "Q=T", "KEEPNA"}), "5 @ out map"),
      parsed(wordsOf({"METHOD=LIMITS", "ENCODE=MID"}), "10 20 30 @ out"),
  };
  for (const ClassifyOptTrans& o : cases) {
    SCOPED_TRACE(o.optionText() + " | " + o.argumentText());
    const ClassifyOptTrans again = reread(o);
    // The fields as parsed are compared, not the effective values, because an overruled setting
    // could be lost from the texts without changing what is effective.
    EXPECT_EQ(again.method, o.method);
    EXPECT_EQ(again.rangeError, o.rangeError);
    EXPECT_EQ(again.encoding, o.encoding);
    EXPECT_EQ(again.keepNA, o.keepNA);
    EXPECT_EQ(again.rightClosed, o.rightClosed);
    EXPECT_EQ(again.quantileMethod, o.quantileMethod);
    EXPECT_EQ(again.countText, o.countText);
    EXPECT_EQ(again.startText, o.startText);
    EXPECT_EQ(again.limitsText, o.limitsText);
    EXPECT_EQ(again.outputName, o.outputName);
    EXPECT_EQ(again.valMapName, o.valMapName);
  }
}

TEST(ClassifyOptions, ValidationNamesTheFailedCheck) {
  testing::CreatedWorkfile wf("u 8");
  // One failed check has two texts: the short detail goes into the thread error record, the full
  // sentence into the message handed back to the dialog.
  struct Case {
    std::vector<vstring> options;
    std::string arguments;
    std::string detail;
    std::string sentence;
  } cases[] = {
      {wordsOf({"METHOD=LIMITS"}), "", "for bin limits.", "Please enter a specification for the bin limits."},
      {{}, "0", "for grid stepsize.",
       "Invalid argument for grid stepsize. Please enter a value greater than zero."},
      {wordsOf({"METHOD=BINS"}), "0", "for number of categories.",
       "Insufficient number of categories. Please enter a number of bins greater than zero."},
      {wordsOf({"METHOD=QUANTS"}), "1", "for number of quantiles.",
       "Illegal specification for grid. Please enter a number of quantiles greater than one."},
      {{}, "1 zz", "for grid start value.",
       "Invalid argument for grid start. Please enter a valid value or leave blank."},
      {{}, "1 0 nope", "for grid end value.",
       "Invalid argument for grid end. Please enter a valid value or leave blank."},
      {{}, "1 5 5", "for grid start or end value.",
       "Invalid grid specification. Please enter start value that is less than end value."},
  };
  // The dialog mode has to run first: the second call sets error 713, after which the test for no
  // pending error could not pass. The clear at the end does the same for the next case. Several
  // cases sit right on a limit: 0 bins, 1 quantile, and a start of 5 equal to the end of 5 are
  // refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const ClassifyOptTrans o = parsed(c.options, c.arguments);
    std::string message;
    EXPECT_FALSE(o.validate(false, message));
    EXPECT_EQ(message, c.sentence);
    EXPECT_FALSE(threadErrorPending()) << "dialog mode sets no error";
    EXPECT_FALSE(o.validate(true, message));
    EXPECT_EQ(currentThreadErrorCode(), 713);
    EXPECT_EQ(std::string(threadErrorRecord().detail.view()), c.detail);
    threadErrorClear();
  }
  // The name is cleared by hand because parsing fills in X_CT when the arguments give none, so an
  // empty name cannot be had from this text.
  ClassifyOptTrans unnamed = parsed({}, "1");
  unnamed.outputName.clear();
  std::string message;
  EXPECT_FALSE(unnamed.validate(false, message));
  EXPECT_EQ(message, "Please enter a specification for the output series.");
}

TEST(ClassifyOptions, ALaggedOrLedSourceIsClassifiedShifted) {
  testing::CreatedWorkfile book("u 6");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  auto* x = dynamic_cast<series*>(book->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  const std::vector<vstring> options{vstring("METHOD=LIMITS")};
  const vstring arguments("3 @ XC");
  // Limit 3: values below it are 1, the others 2; NA past the page's ends.
  const struct {
    // The source is 1 to 6. With lag -1 the first observation has no predecessor and is NA, and
    // the others see 1 to 5, coded 1, 1, 2, 2, 2. With a lead of 2 the values are 3 to 6 and then
    // two NA. The value 3 equals the limit and falls in the upper class.
    int32_t lag;
    std::vector<double> codes;
  } cases[] = {{0, {1, 1, 2, 2, 2, 2}}, {-1, {NA, 1, 1, 2, 2, 2}}, {2, {2, 2, 2, 2, NA, NA}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lag);
    (void)classifyProc(*x, options, arguments, c.lag);
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    // Looked up again in each round, since the runs store their codes under the same name XC.
    auto* xc = dynamic_cast<series*>(book->findObject(vstring("XC"), 0, false));
    ASSERT_NE(xc, nullptr);
    for (int32_t i = 0; i < 6; ++i) {
      const double want = c.codes[static_cast<size_t>(i)];
      if (isNA(want)) {
        EXPECT_TRUE(isNA(xc->valueAt(i))) << "observation " << i;
      } else {
        EXPECT_EQ(xc->valueAt(i), want) << "observation " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
