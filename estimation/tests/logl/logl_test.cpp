// The likelihood object's specification lines and its record: the table
// of specification errors with their messages, the lines that parse, and
// record 44 written, read back and damaged field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "estimation/logl/likelihood_object.h"
#include "estimation/logl/logl_specification.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

// What is wrong, without the dash that sets it apart from "Invalid
// specification" in the message.
std::string pendingDetail() {
  // A detail without the leading dash comes back whole, so both forms compare equal to the same
  // expected text.
  std::string detail(threadErrorRecord().detail.view());
  return detail.starts_with("- ") ? detail.substr(2) : detail;
}

class LoglSpecificationLines : public testing::ThreadErrorFixture {};

TEST_F(LoglSpecificationLines, ErrorsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> lines;
    const char* detail;
  };
  // Names come back in upper case, g1 as G1, while a line quoted as a whole keeps its spelling, as
  // in lf + 1. The first list has its assignments in a valid order and lacks only @LOGL; the fifth
  // has the same two assignments turned round, so that lf reads res before the line that sets it.
  const Case cases[] = {
      {{"res = y - c(1)", "lf = -res^2"}, "@LOGL statement missing"},
      {{"@logl lf", "@loglik lf", "lf = c(1)"}, "unknown statement @LOGLIK"},
      {{"@logl lf", "@deriv c(1) g1", "lf = c(1)"}, "no line assigns the @DERIV series G1 of C(1)"},
      {{"@logl lf", "@deriv c(1)", "lf = c(1)"}, "@DERIV needs pairs of a coefficient and a series"},
      {{"@logl lf", "lf = -res^2", "res = y - c(1)"},
       "LF reads RES of the same observation before it is assigned"},
      {{"@logl lf", "@param c(1) x1", "lf = c(1)"}, "@PARAM value X1 is not a number"},
      {{"@logl lf", "@temp t1", "lf = c(1)"}, "no line assigns the @TEMP series T1"},
      {{"@logl lf", "lf + 1"}, "not an assignment: lf + 1"},
      {{"@logl lf", "lf = c(1)", "lf = c(2)"}, "LF is assigned twice"},
      {{"@logl lf", "@logl lg", "lf = c(1)"}, "more than one @LOGL statement"},
      {{"@logl lf", "@byeqn", "@byobs", "lf = c(1)"}, "both @BYEQN and @BYOBS given"},
      {{"@logl lg", "lf = c(1)"}, "no line assigns the @LOGL series LG"},
      {{"@logl lf", "log(lf) = c(1)"}, "the left side of log(lf) = c(1) is not a series name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    LoglSpecification spec;
    EXPECT_FALSE(parseLoglSpecification(c.lines, spec));
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidSpecification);
    EXPECT_EQ(pendingDetail(), c.detail);
    // Without the clearing, a list that raised no error would pass the code check on the error
    // left by the list before it.
    threadErrorClear();
  }
}

TEST_F(LoglSpecificationLines, ReadsEveryStatement) {
  // The comment line and the empty line yield no statement, so the assignments are numbered 0 for
  // RES, 1 for LF and 2 for G1. The LF line ends in a comment that itself holds a quoted
  // apostrophe; the expression has to stop before the first apostrophe, without the blank in front
  // of it.
  const std::vector<std::string> lines = {
      "' the normal regression",
      "@logl LF   ' contributions",
      "@param c(1) 0.5 c(3) 1e-2",
      "@deriv c(1) g1",
      "@temp res",
      "@byeqn",
      "res = y - c(1) - c(2)*x",
      "lf = -0.5*log(c(3)) - 0.5*res^2/c(3) ' with \"quoted ' text\"",
      "g1 = res/c(3)",
      "",
  };
  LoglSpecification spec;
  ASSERT_TRUE(parseLoglSpecification(lines, spec));
  EXPECT_EQ(spec.loglSeries, "LF");
  // The sizes are asserted, not just expected, because the lines after them index into the
  // vectors.
  ASSERT_EQ(spec.assignments.size(), 3u);
  EXPECT_EQ(spec.assignments[1].target, "LF");
  EXPECT_EQ(spec.assignments[1].expression, "-0.5*log(c(3)) - 0.5*res^2/c(3)");
  ASSERT_EQ(spec.startValues.size(), 2u);
  EXPECT_EQ(spec.startValues[1].coefficient, "C(3)");
  EXPECT_EQ(spec.startValues[1].value, 0.01);
  ASSERT_EQ(spec.derivatives.size(), 1u);
  EXPECT_EQ(spec.derivatives[0].series, "G1");
  EXPECT_EQ(spec.temporaries, std::vector<std::string>{"RES"});
  EXPECT_TRUE(spec.byEquation);
  EXPECT_EQ(spec.assignmentOf("g1"), 2);
}

TEST_F(LoglSpecificationLines, CurrentReadsAreWholeNamesOutsideLagsAndQuotes) {
  struct Case {
    const char* expression;
    bool reads;
  };
  // A name counts when it stands whole, in upper or lower case: -res^2 and log(RES) read it, while
  // resid, xres and @res do not. A lag refers to another observation, also with a blank before the
  // bracket, and a name between quotes is text.
  const Case cases[] = {
      {"-res^2", true},         {"res(-1)^2", false},   {"resid + 1", false}, {"@res + 1", false},
      {"\"res\" + x", false},   {"log(RES)", true},     {"res (-1)", false},  {"xres", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(readsSeriesNow(c.expression, "res"), c.reads);
  }
}

// The record goes through one file on disk: writeRecord fills it and leaves it open for reading,
// patch changes bytes in place, and readRecord builds a new object from the reference that
// writeRecord returned. All three work on file_, so a reference holds only until the next
// writeRecord.
class LoglRecord : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerTextRecordReader();
    registerLikelihoodCommands();
  }

  static std::unique_ptr<MLEobject> estimatedObject() {
    auto owned = std::make_unique<MLEobject>();
    MLEobject& o = *owned;
    o.appendLine(vstring("@logl lf"), true, false);
    o.appendLine(vstring("lf = -0.5*(y - c(1) - c(2)*x)^2"), true, false);
    o.estimated = true;
    o.method = loglmethod::kBHHH;
    o.byEquation = true;
    o.options = {"B", "M=100"};
    o.sampleText = "1 20";
    o.observations = 20;
    o.estimationTime = 1766000000;
    o.results.names = {"C(1)", "C(2)"};
    o.results.values = {0.25, -1.5};
    // The covariance is a packed triangle, three values for two coefficients: (0,0), then (0,1),
    // then (1,1). The missing value in the middle checks that NA survives the file.
    o.results.covariance = {0.04, NA, 0.09};
    o.results.statistics.setValue(-10.5, 8);
    o.results.statistics.setValue(2, 15);
    o.startValues = {0.0, 1.0};
    o.messages = {"Convergence achieved after 4 iterations"};
    return owned;
  }

  // The record written into a fresh file, which is then open for reading;
  // its fixed part starts at ref.position.
  ObjRef writeRecord(MLEobject& o) {
    // EXPECT is used here because gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(file_.create(path()));
    ObjRef ref;
    o.write(file_, ref);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    file_.close();
    EXPECT_TRUE(file_.open(path()));
    return ref;
  }

  static std::filesystem::path path() { return testing::testRunDirectory() / "logl_record.bin"; }

  std::unique_ptr<MLEobject> readRecord(const ObjRef& ref) {
    // The built object is owned from the start. Ownership moves to the result only when the cast
    // succeeds; an object of another type is deleted here and the caller gets null, as it does
    // when nothing was built.
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* o = dynamic_cast<MLEobject*>(built.get());
    if (o != nullptr) (void)built.release();
    return std::unique_ptr<MLEobject>(o);
  }

  // Overwrites `bytes` bytes of the fixed part (little-endian) and opens
  // the file again.
  void patch(const ObjRef& ref, int32_t offset, int32_t value, int32_t bytes) {
    file_.close();
    {
      // Opening for both reading and writing keeps the rest of the record, where writing alone
      // would truncate the file. The block ends the stream's life, and so flushes it, before file_
      // opens the file again.
      std::fstream f(path(), std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(ref.position + offset);
      char raw[4];
      std::memcpy(raw, &value, 4);
      f.write(raw, bytes);
    }
    // A failed ASSERT leaves only patch, not the test that called it.
    ASSERT_TRUE(file_.open(path()));
  }

  workIOFile file_;
};

// Offsets in the fixed part: the coefficient count after eight int16
// bytes, three int32 and three references; the layout at 0.
constexpr int32_t kLoglCountOffset = 8 + 12 + 3 * ObjRef::kBytes;

TEST_F(LoglRecord, EstimatesAndSettingsComeBack) {
  std::unique_ptr<MLEobject> owned = estimatedObject();
  MLEobject& o = *owned;
  const ObjRef ref = writeRecord(o);
  std::unique_ptr<MLEobject> back = readRecord(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->view(), o.view());
  EXPECT_TRUE(back->estimated);
  EXPECT_EQ(back->method, loglmethod::kBHHH);
  EXPECT_TRUE(back->byEquation);
  EXPECT_EQ(back->options, o.options);
  EXPECT_EQ(back->sampleText, "1 20");
  EXPECT_EQ(back->observations, 20);
  EXPECT_EQ(back->estimationTime, 1766000000);
  EXPECT_EQ(back->results.names, o.results.names);
  EXPECT_EQ(back->results.values, o.results.values);
  EXPECT_EQ(back->results.covarianceAt(1, 1), 0.09);
  EXPECT_TRUE(isNA(back->results.covarianceAt(0, 1)));
  EXPECT_EQ(back->results.statistics.getValue(8), -10.5);
  EXPECT_EQ(back->startValues, o.startValues);
  EXPECT_EQ(back->messages, o.messages);
}

TEST_F(LoglRecord, AnObjectWithoutEstimatesKeepsItsText) {
  MLEobject o;
  o.appendLine(vstring("@logl lf"), true, false);
  const ObjRef ref = writeRecord(o);
  std::unique_ptr<MLEobject> back = readRecord(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->estimated);
  EXPECT_EQ(back->results.count(), 0);
  EXPECT_EQ(back->view(), o.view());
}

TEST_F(LoglRecord, DamagedFieldsAreFormatErrors) {
  struct Case {
    const char* what;
    int32_t offset;
    int32_t value;
  };
  // The statistics count follows the 2 + 2 + 3 doubles of two coefficients.
  const int32_t statistics = kLoglCountOffset + 4 + 7 * 8;
  // Offset 16 is the third int32: the int16 fields take bytes 0 to 7, and the int32 fields start
  // at 8, 12 and 16. A count of 3 contradicts the two names stored, and 1 << 28 doubles alone
  // would need 2 GiB, far past the end of the file.
  const Case cases[] = {
      {"another layout", 0, 2},
      {"a count the names disagree with", kLoglCountOffset, 3},
      {"a count past the record", kLoglCountOffset, 1 << 28},
      {"a negative count", kLoglCountOffset, -1},
      {"statistics past the record", statistics, 1 << 24},
      {"a text longer than the record", 16, 1 << 20},
      {"a negative text length", 16, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is written anew for each case, so that it carries one damaged field and not those
    // of the cases before.
    const ObjRef ref = writeRecord(*estimatedObject());
    // The layout at offset 0 is an int16, so two bytes are written; four would run over into the
    // field after it. The other fields are int32.
    patch(ref, c.offset, c.value, c.offset == 0 ? 2 : 4);
    EXPECT_EQ(readRecord(ref), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 51);
    threadErrorClear();
    file_.close();
  }
}

}  // namespace
}  // namespace tamrix
