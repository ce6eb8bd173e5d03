// Validation of statistical layer options: a typed command fails with error
// 1912 and the detail text; a dialog shows the prefix and detail in the
// status line and leaves no error behind.

#include <gmock/gmock.h>

#include <functional>

#include "graph/smoothing/histogram_spec.h"
#include "graph/smoothing/interval_specs.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/local_reg_spec.h"
#include "graph/smoothing/regression_line_spec.h"
#include "graph/smoothing/theory_dist_spec.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

using testing::Options;

// A validation of a record made from options, in the given mode.
using Validation = std::function<int32_t(const char* options, int32_t commandMode)>;

// Wraps a record type that can be built from an option list alone, so that one table can hold
// checks of many types. The histogram also needs its type number and has its own maker below.
template <typename Spec>
Validation validationOf() {
  // The record is built afresh on each call, so nothing carries over from the command run to the
  // dialog run. The Options temporary lives until the end of the full expression and thus outlasts
  // validate.
  return [](const char* options, int32_t mode) { return Spec(Options(options).list()).validate(mode); };
}

Validation histogramOfType(int32_t type) {
  // The type is captured by value because the returned function is called after this one has
  // ended.
  return [type](const char* options, int32_t mode) {
    return HistogramSpec(type, Options(options).list()).validate(mode);
  };
}

// These details are shared by several record types and compared character by character, so a
// change of wording in one validator shows up here.
const char* const kGridDetail = "for the number of grid points (must be greater than 0 and less than 1000).";
const char* const kDegreeDetail = "for the degree of polynomial (must be between 0 and 25).";
const char* const kRobustDetail = "for the number of robust iterations (must be between 1 and 1000).";

// Runs each case twice, first as a command and then as a dialog, and requires the same verdict
// from both. They differ in where the message goes: the pending error record or the status line.
TEST(StatLayerValidation, FailuresInBothModes) {
  struct Case {
    const char* what;
    Validation validate;
    const char* options;
    const char* prefix;  // null: valid
    const char* detail;
  };
  // A value is checked when it is in use: "neval=1001" fails but passes with "x", and "ci=1" fails
  // but passes with "noci". Degrees 25 and 26 mark the last accepted and first refused value. A
  // local span may be 1 but not 0, whereas a kernel bandwidth just has to be positive. One bad
  // entry spoils a size list, as in "0.5 1.2". Text that is no number is reported with the
  // option's own detail.
  const Case cases[] = {
      {"histogram", histogramOfType(0), "binw=0.5,anchor=-3", nullptr, nullptr},
      {"255 shifts", histogramOfType(3), "nshifts=255", nullptr, nullptr},
      {"256 shifts", histogramOfType(3), "nshifts=256", kValidValuePrefix,
       "for the shifted histogram evaluations (must be an integer greater than 0 and less than 255)."},
      {"0 shifts", histogramOfType(3), "nshifts=0", kValidValuePrefix,
       "for the shifted histogram evaluations (must be an integer greater than 0 and less than 255)."},
      {"1000 grid points", validationOf<KernelSpec>(), "ngrid=1000", nullptr, nullptr},
      {"1001 grid points", validationOf<KernelSpec>(), "ngrid=1001", kValidValuePrefix, kGridDetail},
      {"zero bandwidth", validationOf<KernelSpec>(), "b=0", kPositiveValuePrefix,
       "for the user-specified bandwidth."},
      {"bandwidth text", validationOf<KernelSpec>(), "b=zz", kPositiveValuePrefix,
       "for the user-specified bandwidth."},
      {"negative ends", validationOf<KernelDensitySpec>(), "ends=-1", kPositiveValuePrefix,
       "for the user-specified endpoint adjustment."},
      {"fit degree 25", validationOf<KernelRegSpec>(), "d=25", nullptr, nullptr},
      {"fit degree 26", validationOf<KernelRegSpec>(), "d=26", kValidValuePrefix, kDegreeDetail},
      {"power NA", validationOf<RegressionLineSpec>(), "xp=NA", kValidValuePrefix,
       "for the power parameter."},
      {"Box-Cox text", validationOf<RegressionLineSpec>(), "yb=zz", kValidValuePrefix,
       "for the Box-Cox parameter."},
      {"x degree 26", validationOf<RegressionLineSpec>(), "xd=26", kValidValuePrefix, kDegreeDetail},
      {"no robust iterations", validationOf<RegressionLineSpec>(), "m=0", kValidValuePrefix, kRobustDetail},
      {"1000 robust iterations", validationOf<RegressionLineSpec>(), "m=1000", nullptr, nullptr},
      {"default fit", validationOf<LocalRegSpec>(), "", nullptr, nullptr},
      {"span 1", validationOf<LocalRegSpec>(), "b=1", nullptr, nullptr},
      {"span 0", validationOf<LocalRegSpec>(), "b=0", kUnitIntervalPrefix,
       "for the user-specified bandwidth."},
      {"span 1.5", validationOf<LocalRegSpec>(), "b=1.5", kUnitIntervalPrefix,
       "for the user-specified bandwidth."},
      {"degree 0", validationOf<LocalRegSpec>(), "d=0", nullptr, nullptr},
      {"degree -1", validationOf<LocalRegSpec>(), "d=-1", kValidValuePrefix, kDegreeDetail},
      {"degree 26", validationOf<LocalRegSpec>(), "d=26", kValidValuePrefix, kDegreeDetail},
      {"1001 points", validationOf<LocalRegSpec>(), "neval=1001", kValidValuePrefix, kGridDetail},
      {"1001 points, exact", validationOf<LocalRegSpec>(), "neval=1001,x", nullptr, nullptr},
      {"fit m=0", validationOf<LocalRegSpec>(), "m=0", kValidValuePrefix, kRobustDetail},
      {"ci 0.999", validationOf<ConfidenceIntervalSpec>(), "ci=0.999", nullptr, nullptr},
      {"ci 1", validationOf<ConfidenceIntervalSpec>(), "ci=1", kValidValuePrefix,
       "for the confidence interval probability."},
      {"ci 1 without band", validationOf<ConfidenceIntervalSpec>(), "ci=1,noci", nullptr, nullptr},
      {"size 1", validationOf<EllipseSpec>(), "size=1", nullptr, nullptr},
      {"size 0", validationOf<EllipseSpec>(), "size=0", kValidValuePrefix,
       "for the confidence ellipse sizes."},
      {"size 1.2", validationOf<EllipseSpec>(), "size=0.5 1.2", kValidValuePrefix,
       "for the confidence ellipse sizes."},
      {"parameter text", validationOf<TheoryDistTransfer>(), "p1=zz", kValidValuePrefix,
       "for the first distribution parameter."},
      {"third parameter NA", validationOf<QuantileTheoryTransfer>(), "p3=NA", kValidValuePrefix,
       "for the third distribution parameter."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    const int32_t inCommand = c.validate(c.options, 1);
    EXPECT_EQ(inCommand, c.prefix == nullptr ? 1 : 0);
    if (c.prefix != nullptr) {
      EXPECT_THAT(0, HasPendingError(errorcode::kInvalidSpecification));
      EXPECT_EQ(threadErrorRecord().detail.view(), c.detail);
    } else {
      EXPECT_EQ(currentThreadErrorCode(), 0);
    }
    // The command run may have left an error, and validation returns 0 while one is pending.
    // Without this step the dialog run would fail for the wrong reason and show no message.
    threadErrorClear();

    // Created after the command run and anew for each case, so the status texts below come from
    // this one dialog call.
    testing::ScopedScriptedUi ui;
    const int32_t inDialog = c.validate(c.options, 0);
    EXPECT_EQ(inDialog, inCommand);
    EXPECT_EQ(currentThreadErrorCode(), 0) << "a dialog keeps no error";
    if (c.prefix != nullptr) {
      // Stops the test if no text was shown, because back() on an empty list is undefined.
      ASSERT_FALSE(ui->statusTexts().empty());
      EXPECT_EQ(ui->statusTexts().back(), std::string(c.prefix) + c.detail);
    } else {
      EXPECT_TRUE(ui->statusTexts().empty());
    }
  }
  // This suite has no fixture, so an error must not be left for the next test on this thread.
  threadErrorClear();
}

// A default local fit passes in the table above, so the 0 here is due to the pending error. That
// error is kept even in dialog mode, which discards the errors of its own validation but not one
// that was there before.
TEST(StatLayerValidation, NothingIsValidWhileAnErrorIsPending) {
  threadErrorSet(65);
  EXPECT_EQ(HistogramSpec().validate(1), 0);
  EXPECT_EQ(LocalRegSpec().validate(0), 0);
  EXPECT_THAT(0, HasPendingError(65));
  threadErrorClear();
}

// The mode is set directly on the record, with the other fields at their defaults, so the refusal
// can come from the mode alone.
TEST(StatLayerValidation, AnchorModeOtherThanOneHasNoAnchor) {
  HistogramSpec spec;
  spec.anchorMode = 2;
  EXPECT_EQ(spec.validate(1), 0);
  EXPECT_EQ(threadErrorRecord().detail.view(), "for the histogram anchor point.");
  threadErrorClear();
}

// Gives these tests a suite of their own on top of the thread error fixture.
class RecordValidation : public ThreadErrorFixture {};

// Both ends, 0 and 1, are accepted, unlike the confidence interval probability above, where 1 is
// refused. NA is refused as well. The error code differs from the one used for specifications, and
// the message goes to the status line even in command mode.
TEST_F(RecordValidation, EmpiricalProbabilityIsCheckedAsAProbability) {
  struct Case {
    double p;
    bool valid;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{0.5, true}, Case{1.5, false}, Case{-0.1, false},
                        Case{NA, false}}) {
    SCOPED_TRACE(c.p);
    EmpiricalDistOptions record(6, nullptr);
    record.confidenceLevel = c.p;
    testing::ScopedScriptedUi ui;
    EXPECT_EQ(record.validate(1), c.valid ? 1 : 0);
    if (c.valid) {
      EXPECT_EQ(currentThreadErrorCode(), 0);
      continue;
    }
    EXPECT_THAT(0, HasPendingError(errorcode::kNotProbability));
    ASSERT_FALSE(ui->statusTexts().empty());
    EXPECT_THAT(ui->statusTexts().back(), ::testing::StartsWith("Invalid probability value (p="));
    // Needed so that the check after the dialog call sees what that call left behind and not the
    // command's error.
    threadErrorClear();
    EXPECT_EQ(record.validate(0), 0);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // The loop compares just the start of the message; here the full text is checked, with the
  // refused value 1.5 printed in it.
  EmpiricalDistOptions record(7, nullptr);
  record.confidenceLevel = 1.5;
  testing::ScopedScriptedUi ui;
  (void)record.validate(0);
  EXPECT_EQ(ui->statusTexts().back(), "Invalid probability value (p=1.5) specified");
}

// Validation changes the record: the first call refuses it but replaces the leading NA with 0.95,
// so the second call accepts the same object.
TEST_F(RecordValidation, EllipseWithAnNASizeIsRepairedTo95) {
  ScatCellipseOptions record;
  record.levels = {NA, 0.5};
  testing::ScopedScriptedUi ui;
  EXPECT_EQ(record.validate(0), 0);
  EXPECT_EQ(record.levels.front(), 0.95);
  EXPECT_EQ(record.validate(0), 1);
}

// The record is checked through its specification and then written back from it. Specification
// accessors return NA while an error is pending, so finding span 2 and legend 3 afterwards shows
// that the refused values survive the write-back made with the error set.
TEST_F(RecordValidation, InvalidRecordIsRewrittenFromItsSpecificationAndKeepsTheError) {
  LocalRegOptions record;
  record.span = 2;
  record.legendStyle = 3;
  EXPECT_EQ(record.validate(1), 0);
  EXPECT_THAT(0, HasPendingError(errorcode::kInvalidSpecification));
  EXPECT_EQ(record.span, 2);
  EXPECT_EQ(record.legendStyle, 3);

  threadErrorClear();
  KernelRegOptions fit;
  // The fit method field also carries the polynomial degree, so 30 is refused with the degree
  // message, being above 25.
  fit.fitMethod = 30;
  EXPECT_EQ(fit.validate(1), 0);
  EXPECT_EQ(threadErrorRecord().detail.view(), kDegreeDetail);
  // The last two records are valid by default, but with the error still pending both would return
  // 0.
  threadErrorClear();
  EXPECT_EQ(OrthRegOptions().validate(1), 1);
  EXPECT_EQ(QuantileSymmetryOptions().validate(1), 1);
}

}  // namespace
}  // namespace tamrix
