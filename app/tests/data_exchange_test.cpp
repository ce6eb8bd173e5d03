// The writers and readers behind the Application's data methods, over small
// pages: the write types over a sample, the refusals with their texts, which
// object an array becomes, and Get of names, expressions and objects.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/automation/application.h"
#include "app/automation/data_exchange.h"
#include "app/automation/data_methods.h"
#include "app/automation/variant_helper.h"
#include "app/tests/automation_values.h"
#include "data/matrix/base_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "lang/command/command_processor.h"
#include "lang/program/program_run_context.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/testing/test_objects.h"
#include "platform/ui/active_window.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using platform::bstrToText;
using platform::comClearErrorInfo;
using platform::comTakeErrorInfo;
using platform::kComFailed;
using platform::kComInvalidArgument;
using platform::kComOk;
using platform::kVtBstr;
using platform::kVtEmpty;
using platform::kVtR8;
using platform::kVtUnknown;
using platform::safeArrayElementCount;
using platform::Variant;
using platform::variantInit;
using platform::variantOfDate;
using platform::variantOfDouble;
using platform::variantOfText;

using Value = testing::OwnedVariant;

// A rows x columns array of values filled column by column.
Variant grid(uint32_t rows, uint32_t columns, std::vector<Variant> items) {
  // The first dimension varies fastest in storage, so the items run down the first column before
  // the second: a, b, c, d in a 2 x 2 grid put a and b in column 0. Both dimensions count from 0.
  return testing::valueArray({{rows, 0}, {columns, 0}}, std::move(items));
}

// The elements are values that each hold a double, not a plain array of doubles. For example,
// numbers(2, 2, {5, 6, 7, 8}) has 5 and 7 in its first row and 6 and 8 in its second.
Variant numbers(uint32_t rows, uint32_t columns, const std::vector<double>& columnMajor) {
  std::vector<Variant> items;
  for (double x : columnMajor) items.push_back(variantOfDouble(x));
  return grid(rows, columns, items);
}

// A one-dimensional array of values.
Variant list(std::vector<Variant> items) {
  // The count is taken before the items are moved away, since the vector's size can't be relied on
  // afterwards.
  const auto n = static_cast<uint32_t>(items.size());
  return testing::valueArray({{n, 0}}, std::move(items));
}

// Gives a test an undated page of ten observations as the active page, with no error pending. The
// helpers run command lines to prepare objects, then look at the page's objects directly, so the
// results of the Put calls are checked without going through the Get calls.
class DataExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both error stores outlast a single test, so an error left by an earlier one would otherwise
    // be read as this test's own.
    threadErrorClear();
    comClearErrorInfo();
    page_.emplace("u 10");
  }
  void TearDown() override {
    // The page goes first and the thread error is cleared after it, so an error raised while the
    // page closes does not reach the next test.
    page_.reset();
    threadErrorClear();
  }
  static void run(const std::string& line) {
    // A failing line is reported with its text but does not end the test. The error is cleared
    // afterwards so that later calls don't start with it pending.
    currentProgramRunContext().runOneLine(line);
    EXPECT_EQ(currentThreadErrorCode(), 0) << line << ": " << formatThreadErrorMessage(false).view();
    threadErrorClear();
  }
  static nobject* object(const char* name) {
    // The name is put in upper case here, so tests can write it in lower case. The result is null
    // when the page has no such object; the page keeps ownership of what is found.
    return activePage()->findObject(vstring(asciiUpperCopy(name).c_str()), 0, false);
  }
  static std::vector<double> seriesValues(const char* name) {
    auto* s = dynamic_cast<series*>(object(name));
    std::vector<double> out;
    // A missing object and one that is not a numeric series both give an empty vector, so a
    // comparison with expected values fails instead of the test crashing.
    if (s == nullptr) return out;
    for (int32_t i = 0; i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    return out;
  }
  static double element(const char* name, int32_t row, int32_t column) {
    auto* m = dynamic_cast<BaseMatrix*>(object(name));
    // The address call takes the column first, the reverse of this helper's own order. A missing
    // matrix or an element outside it gives -999, a number the tests do not use as data.
    const double* x = m != nullptr ? m->elementAddress(column, row) : nullptr;
    return x != nullptr ? *x : -999;
  }
  // Reads the description through the call that takes the pending error, so tests also use it to
  // drop an error they don't check. "(none)" stands for no error at all.
  static std::string lastError() {
    const auto info = comTakeErrorInfo();
    return info ? info->description : std::string("(none)");
  }
  // Held as an optional so that SetUp can open the page after clearing the errors and TearDown can
  // close it before clearing them again.
  std::optional<testing::TestPage> page_;
};

// NA as a number that compares equal to itself in the tables.
constexpr double N = -1e300;
// Works on its own copy. Expected tables write N where the series should hold NA, which lets whole
// vectors be compared at once.
std::vector<double> comparable(std::vector<double> v) {
  for (double& x : v) x = isNA(x) ? N : x;
  return v;
}

TEST_F(DataExchange, SeriesWriteTypesOverASampleOfEight) {
  // Five texts in a text column: "1", empty, "abc" (no number), "4", "5";
  // the series holds 100 + obs with NA at the fifth observation.
  struct Case {
    int32_t writeType;
    std::vector<double> expected;
  };
  // The sample covers indexes 1 to 8 and the five texts go to 1 to 5. Update clears the rest of
  // the sample, 6 to 8, and keeps 0 and 9; overwrite clears those as well. Preferring the source,
  // the empty cell keeps 102 but "abc" still writes NA at index 3. Preferring the destination,
  // only the NA at index 4 is filled, with 4.
  const std::vector<Case> cases = {
      {writetype::kUpdate, {100, 1, N, N, 4, 5, N, N, N, 109}},
      {writetype::kOverwrite, {N, 1, N, N, 4, 5, N, N, N, N}},
      {writetype::kMergePreferSource, {100, 1, 102, N, 4, 5, 106, 107, 108, 109}},
      {writetype::kMergePreferDestination, {100, 101, 102, 103, 4, 105, 106, 107, 108, 109}},
  };
  for (const Case& c : cases) {
    // The sample has to be the whole page while the series is rebuilt; under the last case's 2 to
    // 9, observations 1 and 10 would keep what that case left in them.
    page_->smpl("@all");
    run("series x = @recode(@trend = 4, na, 100 + @trend)");
    page_->smpl("2 9");
    Value data(list({variantOfText("1"), Variant{}, variantOfText("abc"), variantOfText("4"), variantOfText("5")}));
    // The blanks around the name show that it is trimmed before the lookup. The page's sample of 2
    // to 9 decides which observations are written.
    ASSERT_EQ(PutSeriesData(nullptr, activePage(), " x ", &data.v, "", seriestype::kAuto, c.writeType, true, 0), kComOk)
        << c.writeType << ": " << lastError();
    EXPECT_EQ(comparable(seriesValues("x")), c.expected) << "write type " << c.writeType;
  }
  page_->smpl("@all");
  run("series x = 1");
  page_->smpl("2 9");
  Value data(list({variantOfDouble(7)}));
  // Protect refuses any write to an existing object. The code is kComFailed, since the arguments
  // themselves are valid; index 1 is the first observation the write would have reached.
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "x", &data.v, "", 0, writetype::kProtect, true, 0), kComFailed);
  EXPECT_EQ(lastError(), "Object 'X' already exists.  No data was altered.");
  EXPECT_EQ(seriesValues("x")[1], 1);

  // A value that does not convert in the middle of the column leaves the
  // series as it was: nothing cleared, nothing written.
  Variant unknown;
  // The object pointer is null, so the value owns no reference that clearing it would have to
  // release. Its type is what the conversion to double refuses.
  variantInit(unknown);
  unknown.type = kVtUnknown;
  unknown.object = nullptr;
  // The 5 stands before the value that fails. Writing while converting would leave it at index 1,
  // so the ten ones expected below show that the column is converted in full first.
  Value bad(list({variantOfDouble(5), unknown, variantOfDouble(6)}));
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "x", &bad.v, "", 1, writetype::kUpdate, true, 0), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Cannot convert this data type to double.");
  EXPECT_EQ(comparable(seriesValues("x")), std::vector<double>(10, 1));
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "fresh", &bad.v, "", 1, writetype::kUpdate, true, 0),
            kComInvalidArgument);
  EXPECT_EQ(object("fresh"), nullptr) << "a series made for data that did not convert goes again";
}

// The refresher is installed as a plain function pointer with no state of its own, so the count
// has to live outside the test.
int32_t refreshes = 0;
void countRefresh() { ++refreshes; }

TEST_F(DataExchange, AWriteRedrawsTheWindowsAndARefusalDoesNot) {
  // The refresher in place before is kept and put back at the end, because the installed one
  // serves the whole process and not just this test.
  const ui::ActiveWindowRefresher previous = ui::installActiveWindowRefresher(&countRefresh);
  refreshes = 0;
  Value data(list({variantOfDouble(1), variantOfDouble(2)}));
  ASSERT_EQ(PutSeriesData(nullptr, activePage(), "y", &data.v, "", 0, 0, true, 0), kComOk);
  ASSERT_EQ(PutVectorData(nullptr, activePage(), "v", &data.v, 0, 0), kComOk);
  // Each of the two writes redraws once. The protected write that follows fails and leaves the
  // count at 2.
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(PutVectorData(nullptr, activePage(), "v", &data.v, 0, writetype::kProtect), kComFailed);
  EXPECT_EQ(refreshes, 2);
  (void)ui::installActiveWindowRefresher(previous);
}

TEST_F(DataExchange, SeriesKindsAndTheObjectsThatMayNotChange) {
  Value texts(list({variantOfText("a"), variantOfText("longest"), variantOfText("mid")}));
  // With the automatic type, a column of texts makes a text series. Its cell width comes from the
  // longest text, "longest" with 7 characters, and observations past the data hold an empty text.
  ASSERT_EQ(PutSeriesData(nullptr, activePage(), "names", &texts.v, "", seriestype::kAuto, 0, true, 0), kComOk);
  auto* alpha = dynamic_cast<seriesAlpha*>(object("names"));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->cellWidth(), 7);
  EXPECT_EQ(alpha->textAt(1), "longest");
  EXPECT_EQ(alpha->textAt(3), "");

  // Dates make a series that shows dates; they read back as dates.
  Value dates(list({variantOfDate(36526), variantOfDate(36527)}));
  ASSERT_EQ(PutSeriesData(nullptr, activePage(), "when", &dates.v, "", seriestype::kAuto, 0, true, 0), kComOk);
  auto* when = dynamic_cast<series*>(object("when"));
  ASSERT_NE(when, nullptr);
  EXPECT_TRUE(isDateFormatWord(when->displayFormat().numberWord));
  // Automation counts days from 1899-12-30 and the series from 0001-01-01, which lies 693593 days
  // earlier: 36527 + 693593 = 730120.
  EXPECT_EQ(when->valueAt(1), 730120) << "2000-01-02, days since 0001-01-01";

  // Texts written into a series with a value map read through its labels.
  run("series coded = 0");
  run("valmap codes");
  ASSERT_TRUE(dynamic_cast<ValMap*>(object("codes"))->applyLabelSpecification(vstring("7 seven"), false, false));
  // The map has to exist, with its label, before it is attached; 0 means success. From then on
  // "seven" is written as 7 through the label, while "8" has no label and is read as a number.
  ASSERT_EQ(dynamic_cast<series*>(object("coded"))->attachValMap(vstring("codes"), false, false), 0);
  Value labels(list({variantOfText("seven"), variantOfText("8")}));
  ASSERT_EQ(PutSeriesData(nullptr, activePage(), "coded", &labels.v, "", seriestype::kAuto, 0, true, 0), kComOk);
  EXPECT_EQ(seriesValues("coded")[0], 7);
  EXPECT_EQ(seriesValues("coded")[1], 8);

  Value one(list({variantOfDouble(1)}));
  // Even overwrite can't replace this object, although that type replaces other existing ones.
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "resid", &one.v, "", seriestype::kAlpha, writetype::kOverwrite, true, 0),
            kComFailed);
  EXPECT_EQ(lastError(), "Object 'RESID' cannot be overwritten.");
  // A text series and a numeric one do not mix under update, so the existing kind must match the
  // one asked for.
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "names", &one.v, "", seriestype::kSeries, writetype::kUpdate, true, 0),
            kComFailed);
  EXPECT_EQ(lastError(), "Object 'NAMES' already exists.  Data can only be updated with another series of the same type.");
  // From here on the arguments themselves are wrong: a missing name, then a series type and a
  // write type outside their ranges. These give kComInvalidArgument, where a conflict with an
  // existing object gave kComFailed.
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "", &one.v, "", 0, 0, true, 0), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Series name must be specified.");
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "q", &one.v, "", 7, 0, true, 0), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Invalid seriesType.");
  EXPECT_EQ(PutSeriesData(nullptr, activePage(), "q", &one.v, "", 0, 9, true, 0), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Invalid writeType.");
}

TEST_F(DataExchange, MatricesMergeUpdateAndRefuse) {
  Value nine(numbers(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
  // The fifth argument is the matrix type: 1 asks for a general matrix, 2 for a symmetric one, and
  // 0 lets the data decide.
  ASSERT_EQ(PutMatrixData(nullptr, activePage(), "m", &nine.v, 1, writetype::kUpdate), kComOk);
  ASSERT_NE(object("m"), nullptr);
  EXPECT_EQ(object("m")->typeCode(), typecode::kMatrix);
  EXPECT_EQ(PutMatrixData(nullptr, activePage(), "m", &nine.v, 1, writetype::kProtect), kComFailed);
  EXPECT_EQ(lastError(), "Object 'M' already exists.  No data was altered.");

  Value two(numbers(2, 2, {5, 6, 7, 8}));
  ASSERT_EQ(PutMatrixData(nullptr, activePage(), "m", &two.v, 1, writetype::kUpdate), kComOk);
  // The 2 x 2 data replace the upper left corner, with 5 and 6 down the first column, and the
  // elements outside it keep their 1.
  const double expected[3][3] = {{5, 7, 1}, {6, 8, 1}, {1, 1, 1}};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(element("m", r, c), expected[r][c]) << r << "," << c;
  }
  Value four(numbers(4, 4, std::vector<double>(16, 2)));
  // Update may write fewer rows and columns than the matrix has but never makes it larger, so 4 x
  // 4 data into a 3 x 3 matrix are refused. Overwrite accepts the same data further down.
  EXPECT_EQ(PutMatrixData(nullptr, activePage(), "m", &four.v, 1, writetype::kUpdate), kComInvalidArgument);
  EXPECT_EQ(lastError(), "To merge/update data into matrix 'M', matrix data must have at least 4 rows and 4 columns");
  // An empty cell leaves the element under a merge that prefers the source.
  Value gap(grid(1, 2, {Variant{}, variantOfDouble(9)}));
  ASSERT_EQ(PutMatrixData(nullptr, activePage(), "m", &gap.v, 1, writetype::kMergePreferSource), kComOk);
  EXPECT_EQ(element("m", 0, 0), 5);
  EXPECT_EQ(element("m", 0, 1), 9);
  // Overwrite reshapes to the data.
  ASSERT_EQ(PutMatrixData(nullptr, activePage(), "m", &four.v, 1, writetype::kOverwrite), kComOk);
  EXPECT_EQ(dynamic_cast<BaseMatrix*>(object("m"))->rowCount(), 4);

  // A symmetric merge writes the lower triangle of the data only.
  Value sym3(numbers(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
  // With type 0, symmetric data make a symmetric matrix here. PutData with its automatic type
  // makes a general matrix of such data, as a later test shows.
  ASSERT_EQ(PutMatrixData(nullptr, activePage(), "s", &sym3.v, 0, writetype::kUpdate), kComOk);
  EXPECT_EQ(object("s")->typeCode(), typecode::kSymmetricMatrix);
  // By columns this is 9 and 8, then 0 and 7, so the upper right element is 0 against 8 below the
  // diagonal. Data whose upper half is zero pass as a lower triangle although they are not
  // symmetric.
  Value lower(numbers(2, 2, {9, 8, 0, 7}));
  ASSERT_EQ(PutMatrixData(nullptr, activePage(), "s", &lower.v, 2, writetype::kUpdate), kComOk);
  EXPECT_EQ(element("s", 0, 0), 9);
  EXPECT_EQ(element("s", 1, 0), 8);
  EXPECT_EQ(element("s", 1, 1), 7);
  EXPECT_EQ(element("s", 2, 0), 1);
  EXPECT_EQ(element("s", 2, 2), 1);
  // Here the upper right element is 3 against 2 below the diagonal. It is neither equal nor zero,
  // so the data are refused.
  Value notSym(numbers(2, 2, {1, 2, 3, 1}));
  EXPECT_EQ(PutMatrixData(nullptr, activePage(), "s", &notSym.v, 2, writetype::kUpdate), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Non-symmetric data cannot be merged/updated into symmetric matrix 'S'.");
  // A single value in place of an array is not taken as a 1 x 1 symmetric matrix when the matrix
  // would have to be created.
  Value single(variantOfDouble(1));
  EXPECT_EQ(PutMatrixData(nullptr, activePage(), "s1", &single.v, 2, writetype::kUpdate), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Matrix data must be symmetric in order to create a symmetric matrix.");
}

TEST_F(DataExchange, VectorsLengthenShortenAndReplace) {
  Value five(list({variantOfDouble(1), variantOfDouble(2), variantOfDouble(3), variantOfDouble(4), variantOfDouble(5)}));
  run("vector(3) v = 9");
  // A merge makes a vector longer when the data need it: three elements become five. A matrix
  // refuses data larger than itself.
  ASSERT_EQ(PutVectorData(nullptr, activePage(), "v", &five.v, 1, writetype::kMergePreferSource), kComOk);
  EXPECT_EQ(dynamic_cast<BaseMatrix*>(object("v"))->rowCount(), 5);
  EXPECT_EQ(element("v", 4, 0), 5);
  run("vector(8) w = 9");
  // Overwrite takes the length of the data, so the eight elements shrink to five and none of the
  // old values remain.
  ASSERT_EQ(PutVectorData(nullptr, activePage(), "w", &five.v, 1, writetype::kOverwrite), kComOk);
  EXPECT_EQ(dynamic_cast<BaseMatrix*>(object("w"))->rowCount(), 5);

  // An array with two dimensions still counts as a vector when it has a single column; with the
  // two columns of the next array it is refused.
  Value tall(numbers(5, 1, {1, 2, 3, 4, 5}));
  ASSERT_EQ(PutVectorData(nullptr, activePage(), "t", &tall.v, 0, writetype::kUpdate), kComOk);
  EXPECT_EQ(dynamic_cast<BaseMatrix*>(object("t"))->rowCount(), 5);
  Value wide(numbers(5, 2, std::vector<double>(10, 1)));
  EXPECT_EQ(PutVectorData(nullptr, activePage(), "t", &wide.v, 0, writetype::kUpdate), kComInvalidArgument);
  EXPECT_EQ(lastError(), "A vector of greater than 1 dimension is not supported.");

  // The page's own coefficient vector C can't be overwritten, but one declared under another name
  // can. The latter becomes a plain vector, because this call asks for that type.
  EXPECT_EQ(PutVectorData(nullptr, activePage(), "c", &five.v, 1, writetype::kOverwrite), kComFailed);
  EXPECT_EQ(lastError(), "Object 'C' cannot be overwritten.");
  run("coef(2) b = 1");
  ASSERT_EQ(PutVectorData(nullptr, activePage(), "b", &five.v, 1, writetype::kOverwrite), kComOk);
  EXPECT_EQ(object("b")->typeCode(), typecode::kVector);

  Value texts(list({variantOfText("x"), variantOfText("yz")}));
  // With type 0, texts make a vector of texts and not one of numbers.
  ASSERT_EQ(PutVectorData(nullptr, activePage(), "sv", &texts.v, 0, writetype::kUpdate), kComOk);
  auto* sv = dynamic_cast<vecAlpha*>(object("sv"));
  ASSERT_NE(sv, nullptr);
  EXPECT_EQ(sv->textAt(1), "yz");
}

TEST_F(DataExchange, ScalarsAndStrings) {
  run("scalar s = 2");
  Value text(variantOfText("3.5"));
  // Type 1 asks for a number. A text is not parsed for it, not even "3.5", while a numeric series
  // does read numbers out of texts.
  ASSERT_EQ(PutScalarData(nullptr, activePage(), "s", &text.v, 1, writetype::kMergePreferSource), kComOk);
  EXPECT_EQ(dynamic_cast<Scalar*>(object("s"))->value(), 2) << "a text gives NA, which the merge skips";
  // Update has no rule for skipping NA, so the same text now replaces the 2.
  ASSERT_EQ(PutScalarData(nullptr, activePage(), "s", &text.v, 1, writetype::kUpdate), kComOk);
  EXPECT_TRUE(isNA(dynamic_cast<Scalar*>(object("s"))->value()));
  // With type 0 the kind of the value decides, and a text makes a string object.
  ASSERT_EQ(PutScalarData(nullptr, activePage(), "label", &text.v, 0, writetype::kUpdate), kComOk);
  EXPECT_EQ(object("label")->typeCode(), typecode::kString);
  // An array of one element is still an array and is not unpacked into its single value. The
  // refusal is the same for a scalar and for a string object.
  Value array(list({variantOfDouble(1)}));
  EXPECT_EQ(PutScalarData(nullptr, activePage(), "s", &array.v, 1, writetype::kUpdate), kComInvalidArgument);
  EXPECT_EQ(lastError(), "ScalarData is not a single scalar value.");
  EXPECT_EQ(PutScalarData(nullptr, activePage(), "label", &array.v, 1, writetype::kUpdate), kComInvalidArgument);
}

TEST_F(DataExchange, PutChoosesTheObjectByTypeShapeAndWhatExists) {
  Value four(list({variantOfDouble(1), variantOfDouble(2), variantOfDouble(3), variantOfDouble(4)}));
  // The number 10 lies outside the data types, and that is refused before any object is made.
  EXPECT_EQ(PutData(nullptr, activePage(), "x", &four.v, 10, 0, "", true, true), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Invalid dataType.");
  // A name of blanks only counts as no name, since it is trimmed first.
  EXPECT_EQ(PutData(nullptr, activePage(), "  ", &four.v, 0, 0, "", true, true), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Object name must be specified.");
  ASSERT_EQ(PutData(nullptr, activePage(), "asseries", &four.v, 0, 0, "", true, true), kComOk);
  EXPECT_EQ(object("asseries")->typeCode(), typecode::kSeries);
  // Apart from the name, only the first flag differs from the call before: true turns a single
  // column of numbers into a series, false into a vector.
  ASSERT_EQ(PutData(nullptr, activePage(), "asvector", &four.v, 0, 0, "", false, true), kComOk);
  EXPECT_EQ(object("asvector")->typeCode(), typecode::kVector);
  Value words(grid(2, 2, {variantOfText("a"), variantOfText("b"), variantOfText("c"), variantOfText("d")}));
  EXPECT_EQ(PutData(nullptr, activePage(), "w", &words.v, 0, 0, "", true, true), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Alphanumeric matrix object is not supported.");

  run("scalar sc = 1");
  Value square(numbers(2, 2, {1, 2, 3, 4}));
  // Update can't change what kind of object SC is, so a matrix does not go into a scalar. With
  // overwrite the scalar gives way to a new matrix.
  EXPECT_EQ(PutData(nullptr, activePage(), "sc", &square.v, datatype::kMatrix, writetype::kUpdate, "", true, true),
            kComInvalidArgument);
  EXPECT_EQ(lastError(), "Object 'SC' already exists and does not match the Data Type specified.");
  ASSERT_EQ(PutData(nullptr, activePage(), "sc", &square.v, datatype::kMatrix, writetype::kOverwrite, "", true, true),
            kComOk);
  EXPECT_EQ(object("sc")->typeCode(), typecode::kMatrix);
  run("coef(4) cf = 0");
  // With the automatic type the existing object has a say: CF keeps its kind here, where
  // PutVectorData with type 1 turned such an object into a plain vector.
  ASSERT_EQ(PutData(nullptr, activePage(), "cf", &four.v, 0, writetype::kOverwrite, "", true, true), kComOk);
  EXPECT_EQ(object("cf")->typeCode(), typecode::kCoefficientVector) << "vector data keep a coefficient vector";
  EXPECT_EQ(element("cf", 3, 0), 4);
}

// Square symmetric data make a matrix under DataTypeAuto and a symmetric
// matrix only when that type is asked for; a symmetric matrix already there
// stays one under symmetric data and gives way to a matrix when other data
// overwrite it.
TEST_F(DataExchange, PutMakesASymmetricMatrixOnlyWhenAskedOrThere) {
  Value symmetric(numbers(2, 2, {1, 2, 2, 3}));
  // By columns 1, 2, 5, 3: the element below the diagonal is 2 and the one above it is 5. The
  // first array has 2 in both places, so the upper element tells the two apart.
  Value general(numbers(2, 2, {1, 2, 5, 3}));
  const struct {
    const char* what;
    const char* before;  // the declaration run first, of the case's name; null for none
    const Value* data;
    int32_t dataType;
    int32_t writeType;
    int32_t made;
  } cases[] = {
      {"auto", nullptr, &symmetric, datatype::kAuto, writetype::kUpdate, typecode::kMatrix},
      {"asked", nullptr, &symmetric, datatype::kMatrixSymmetric, writetype::kUpdate,
       typecode::kSymmetricMatrix},
      {"auto into a symmetric matrix", "sym(2)", &symmetric, datatype::kAuto, writetype::kUpdate,
       typecode::kSymmetricMatrix},
      {"symmetric data overwrite one", "sym(2)", &symmetric, datatype::kAuto, writetype::kOverwrite,
       typecode::kSymmetricMatrix},
      {"other data overwrite one", "sym(2)", &general, datatype::kAuto, writetype::kOverwrite,
       typecode::kMatrix},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.what);
    // The names t0 to t4 differ, so no case finds an object made by the one before it, only the
    // one its own declaration makes.
    const std::string name = "t" + std::to_string(k);
    if (c.before != nullptr) run(std::string(c.before) + " " + name);
    ASSERT_EQ(PutData(nullptr, activePage(), name, &c.data->v, c.dataType, c.writeType, "", true, true),
              kComOk)
        << lastError();
    EXPECT_EQ(object(name.c_str())->typeCode(), c.made);
    EXPECT_EQ(element(name.c_str(), 1, 0), 2);
    // The pointer tells which data the case wrote. The element above the diagonal must arrive as
    // sent, 2 or 5, whichever kind of matrix holds it.
    EXPECT_EQ(element(name.c_str(), 0, 1), c.data == &symmetric ? 2 : 5);
  }
}

TEST_F(DataExchange, GetByNameByObjectAndByEvaluation) {
  run("scalar s = 2.5");
  run("series x = @trend");
  run("matrix(2,2) m = 1");
  Value v;
  ASSERT_EQ(GetData(nullptr, activePage(), "s", 0, "", &v.v, 0, false, "", true), kComOk);
  EXPECT_EQ(v.v.type, kVtR8);
  EXPECT_EQ(v.v.r8, 2.5);
  Value e;
  // No object has this name, so the text is evaluated as an expression: 2.5 * 4 = 10.
  ASSERT_EQ(GetData(nullptr, activePage(), "s * 4", 0, "", &e.v, 0, false, "", true), kComOk) << lastError();
  EXPECT_EQ(e.v.type, kVtR8);
  EXPECT_EQ(e.v.r8, 10);
  Value na;
  ASSERT_EQ(GetData(nullptr, activePage(), "s + na", natype::kAsString, "NA", &na.v, 0, false, "", true), kComOk);
  EXPECT_EQ(na.v.type, kVtEmpty) << "an NA scalar is empty whatever the rule";
  Value series;
  ASSERT_EQ(GetData(nullptr, activePage(), "x + 1", 0, "", &series.v, 0, false, "", true), kComOk) << lastError();
  // ArraySize numbers the dimensions from 1, while GetAsDouble counts rows and columns from 0. Row
  // 9 is the tenth observation, where the trend is 9 and the expression gives 10.
  VariantHelper hs(&series.v);
  EXPECT_EQ(hs.ArraySize(1), 10);
  EXPECT_EQ(hs.GetAsDouble(9, 0), 10);
  // A series comes in the matrix shape, as a group does.
  Value asGroup;
  ASSERT_EQ(GetData(nullptr, activePage(), "x", 0, "", &asGroup.v, 0, false, "", true), kComOk);
  EXPECT_EQ(VariantHelper(&asGroup.v).dimensionCount(), 2);

  run("equation eq.ls x c");
  Value refused;
  // An object that exists but has no data form for the client, such as an equation, is refused by
  // name; its name is not evaluated as an expression instead.
  EXPECT_EQ(GetData(nullptr, activePage(), "eq", 0, "", &refused.v, 0, false, "", true), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Object 'EQ' is not supported.");
  // This call is given the object itself and not its name, so it has to check the object's type on
  // its own.
  EXPECT_EQ(GetTableData(nullptr, activePage(), object("m"), 0, "", &refused.v, 0), kComInvalidArgument);
  EXPECT_EQ(lastError(), "'M' is not a table object.");
  EXPECT_EQ(GetVectorData(nullptr, activePage(), "nothing", 0, "", &refused.v, 0), kComInvalidArgument);
  EXPECT_EQ(lastError(), "Vector 'NOTHING' does not exist.");
  // A call for one series refuses a list of two, even when both words name the same series.
  EXPECT_EQ(GetSeriesData(nullptr, activePage(), "x x", "", 0, "", &refused.v, 0, false, true, false, false, false),
            kComInvalidArgument);
  EXPECT_EQ(lastError(), "Multiple series objects cannot be returned.  Use GetGroup instead.");
  // A text the command language refuses is read again as a list of series.
  Value two;
  ASSERT_EQ(GetData(nullptr, activePage(), "x x+1", 0, "", &two.v, 0, false, "", true), kComOk) << lastError();
  VariantHelper h2(&two.v);
  EXPECT_EQ(h2.ArraySize(2), 2);
  // Row 3 of the second column is x + 1 at the fourth observation: 3 + 1 = 4.
  EXPECT_EQ(h2.GetAsDouble(3, 1), 4);
  // With the pad option a name that names nothing stands as an empty column.
  Value padded;
  // Two more flags are set than in the refused "x x" call. The list is now accepted, and the
  // unknown name keeps its place so that the columns still line up with the names sent.
  ASSERT_EQ(GetSeriesData(nullptr, activePage(), "x nosuch", "", 0, "", &padded.v, 0, false, true, true, true, false),
            kComOk)
      << lastError();
  VariantHelper hp(&padded.v);
  EXPECT_EQ(hp.ArraySize(2), 2);
  EXPECT_EQ(hp.GetAsDouble(4, 0), 4);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The members themselves, called in process on an Application.
class DataMembers : public DataExchange {
 protected:
  // A member of the fixture, so it is made before SetUp opens the page and goes only after
  // TearDown has closed it.
  Application application_;
  // Reads the text member of each element without looking at the element's type, so it may be
  // given only arrays known to hold texts. The texts come out in storage order.
  static std::vector<std::string> texts(const Variant& array) {
    std::vector<std::string> out;
    const auto* data = static_cast<const Variant*>(array.array->data);
    for (uint64_t k = 0; k < safeArrayElementCount(array.array); ++k) out.push_back(bstrToText(data[k].bstr));
    return out;
  }
};

TEST_F(DataMembers, NameListsOptionsAndLookups) {
  Value listed;
  // Words are split at blanks, and two blanks in a row make no empty item. A quoted part stays one
  // item and keeps its quotes. The result has two dimensions, with one row for each word.
  ASSERT_EQ(listToArray(application_, "ab  cd \"e f\"", &listed.v), kComOk);
  ASSERT_EQ(listed.v.array->bounds.size(), 2u);
  EXPECT_EQ(listed.v.array->bounds[0].count, 3u);
  EXPECT_EQ(texts(listed.v), (std::vector<std::string>{"ab", "cd", "\"e f\""}));
  std::string joined;
  Value column(list({variantOfText(" x1 "), variantOfText("y"), variantOfText("")}));
  // The way back trims the names, puts them in upper case and leaves out the empty one, so three
  // elements give "X1 Y".
  ASSERT_EQ(arrayToList(application_, &column.v, joined), kComOk);
  EXPECT_EQ(joined, "X1 Y");
  Value square(numbers(2, 2, {1, 2, 3, 4}));
  EXPECT_EQ(arrayToList(application_, &square.v, joined), kComFailed);
  EXPECT_EQ(lastError(), "nameArray must be a single dimensional array.");

  run("series a = @trend");
  run("series b = 10 * @trend");
  Value names(variantOfText("a b"));
  Value transposed;
  const std::string transpose = "transpose";
  // The sample of 1 to 3 gives three observations of two series. The option swaps the dimensions,
  // so the rows are the series: row 1, column 2 is b at its third observation, 10 * 2 = 20.
  ASSERT_EQ(getGroupEx(application_, &names.v, "1 3", 0, "", &transpose, &transposed.v), kComOk) << lastError();
  VariantHelper ht(&transposed.v);
  EXPECT_EQ(ht.ArraySize(1), 2);
  EXPECT_EQ(ht.ArraySize(2), 3);
  EXPECT_EQ(ht.GetAsDouble(1, 2), 20);
  const std::string unknown = "badname=PAD, order=x";
  Value refused;
  EXPECT_EQ(getGroupEx(application_, &names.v, "", 0, "", &unknown, &refused.v), kComInvalidArgument);
  // The message names only the option that is not known; "badname", which is, does not appear in
  // it.
  EXPECT_EQ(lastError(), "The following options are not recognized: order=x");
  Value padNames(variantOfText("a nothere"));
  const std::string pad = "badname=PAD";
  Value padded;
  ASSERT_EQ(getGroupEx(application_, &padNames.v, "", 0, "", &pad, &padded.v), kComOk) << lastError();
  EXPECT_EQ(VariantHelper(&padded.v).ArraySize(2), 2);
  Value empty;
  // The null pointer stands for options that were not sent. An empty value for the names is
  // refused before any series is looked for.
  EXPECT_EQ(getGroupEx(application_, &empty.v, "", 0, "", nullptr, &refused.v), kComFailed);
  EXPECT_EQ(lastError(), "seriesNames was empty.");

  // Within the member's frame, as from a client: an expression, a list of
  // series the command language refuses, and an expression that fails.
  Value scalar, pair, bad;
  ASSERT_EQ(get(application_, "@sum(a)", 0, "", &scalar.v), kComOk) << lastError();
  EXPECT_EQ(scalar.v.r8, 45) << "0 + 1 + ... + 9";
  // Row 2, column 1 is b at the third observation: 10 * 2 = 20.
  ASSERT_EQ(get(application_, "a b", 0, "", &pair.v), kComOk) << lastError();
  EXPECT_EQ(VariantHelper(&pair.v).GetAsDouble(2, 1), 20);
  EXPECT_EQ(get(application_, "nosuch + 1", 0, "", &bad.v), kComInvalidArgument);
  // Only the presence of a description is checked, because its wording comes from the command
  // language and not from this call.
  EXPECT_NE(lastError(), "(none)");
  EXPECT_TRUE(application_.collectedErrors().empty()) << "the failed line is not left for a later call";

  Value three(variantOfText("p q r"));
  Value twoColumns(numbers(2, 2, {1, 2, 3, 4}));
  // The number of names is compared with the number of columns before anything is written, as
  // writing the first two would leave r without data.
  EXPECT_EQ(putGroup(application_, &three.v, &twoColumns.v, "", 0, 0), kComFailed);
  EXPECT_EQ(lastError(), "3 name(s) were sent with 2 column(s) of data.");

  run("series a2 = 1");
  run("series a3 = 1");
  Value row;
  // The pattern matches a, a2 and a3 but not b. This return type lays the names out as one row
  // with three columns.
  ASSERT_EQ(lookup(application_, "a*", "", 3, &row.v), kComOk) << lastError();
  ASSERT_EQ(row.v.array->bounds.size(), 2u);
  EXPECT_EQ(row.v.array->bounds[0].count, 1u);
  EXPECT_EQ(row.v.array->bounds[1].count, 3u);
  Value asText;
  ASSERT_EQ(lookup(application_, "b", "series", 0, &asText.v), kComOk) << lastError();
  ASSERT_EQ(asText.v.type, kVtBstr);
  // Return type 0 gives one text instead of an array. It is trimmed before the comparison, so
  // blanks around the names don't matter.
  EXPECT_EQ(trimmedText(bstrToText(asText.v.bstr), BlankSet::kSpace), "b");
}

TEST_F(DataMembers, RefusedWhileACommandWorksButArrayToList) {
  // The flag is shared by the whole program. Its old value is kept and put back at the end, or
  // later tests would be refused as well.
  const int32_t was = commandActive;
  commandActive = 1;
  Value out;
  EXPECT_EQ(getSeries(application_, "x", "", 0, "", &out.v), kComFailed);
  // The error is taken whole here because its source is checked too, which lastError does not
  // return.
  const auto info = comTakeErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "Tamrix is currently busy.");
  EXPECT_EQ(info->source, "Tamrix.Application.GetSeries");
  EXPECT_EQ(put(application_, "x", &out.v, 0, 0), kComFailed);
  // The source gives this member as "PutData" although the method here is put, so it can't be
  // derived from the method's name.
  EXPECT_EQ(comTakeErrorInfo()->source, "Tamrix.Application.PutData");
  Value names(variantOfText("a b"));
  std::string joined;
  // This call only turns an array or a text into a list of names, so it still works while a
  // command runs.
  EXPECT_EQ(arrayToList(application_, &names.v, joined), kComOk);
  EXPECT_EQ(joined, "A B");
  commandActive = was;
}

// The COM Automation Log shows each data call with its arguments, then "ok"
// or the call's error.
TEST_F(DataMembers, TheLogShowsDataCallsTheirResultsAndErrors) {
  // The log has to be showing before the first call; the test reads its lines from the start.
  ASSERT_EQ(application_.showLog(), kComOk);
  Value three(list({variantOfDouble(1), variantOfDouble(2), variantOfDouble(3)}));
  Value refused, refusedGroup, vector, names;
  // Write type 4 appears in the log as WriteProtect. The write still succeeds because x does not
  // exist yet.
  ASSERT_EQ(putSeries(application_, "x", &three.v, "1 3", 1, 4), kComOk) << lastError();
  ASSERT_EQ(getSeries(application_, "x", "2001", 1, "na", &refused.v), kComInvalidArgument);
  (void)lastError();
  Value list(variantOfText("x y"));
  const std::string transpose = "transpose";
  ASSERT_EQ(getGroupEx(application_, &list.v, "", 2, "", &transpose, &refusedGroup.v), kComInvalidArgument);
  (void)lastError();
  ASSERT_EQ(put(application_, "m", &three.v, 5, 0), kComOk) << lastError();
  ASSERT_EQ(get(application_, "m", 0, "", &vector.v), kComOk) << lastError();
  ASSERT_EQ(lookup(application_, "x*", "series", 1, &names.v), kComOk) << lastError();
  // One line is left out on purpose: the error of GetGroupEx, which would stand after the first
  // five. The log is therefore compared in two parts, its first five lines and its last six.
  const std::vector<std::string> expected = {
      "> PutSeries(\"x\", <data>, \"1 3\", SeriesTypeSeries, WriteProtect)",
      "  ok",
      "> GetSeries(\"x\", \"2001\")",
      "  The sample string '2001' could not be parsed.",
      "> GetGroupEx(\"X Y\", \"\", NATypeAsExcelNA, \"\", \"transpose\")",
      "> Put(\"m\", <data>, DataTypeVector, WriteUpdate)",
      "  ok",
      "> Get(\"m\")",
      "  ok",
      "> Lookup(\"x*\", \"series\", LookupReturnArray)",
      "  ok"};
  const std::vector<std::string> lines = application_.log()->allLines();
  // The smaller of the two sizes is used so that a log that is too short fails the comparison and
  // does not read past its end.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::min(lines.size(), size_t{5})),
            std::vector<std::string>(expected.begin(), expected.begin() + 5));
  ASSERT_GE(lines.size(), expected.size());
  // The failing GetGroupEx wrote its error line: Y names nothing.
  EXPECT_EQ(lines[5].substr(0, 2), "  ");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
            std::vector<std::string>(expected.end() - 6, expected.end()));
  EXPECT_EQ(application_.hideLog(), kComOk);
}

TEST_F(DataMembers, TheClientsPageStaysActive) {
  workfile* first = activePage();
  // Opening this page makes it the active one, so the first page has to be made current again
  // before the write. Its five years match the five values sent.
  testing::TestPage second("a 2000 2004");
  workfile* other = activePage();
  ASSERT_NE(first, other);
  (void)setCurrentPage(first);
  Value five(list({variantOfDouble(1), variantOfDouble(2), variantOfDouble(3), variantOfDouble(4), variantOfDouble(5)}));
  ASSERT_EQ(PutData(&application_, other, "there", &five.v, 0, 0, "", true, true), kComOk);
  // The write had to reach a page that was not active. The client's page must be back afterwards,
  // and the object must be on the other page only.
  EXPECT_EQ(activePage(), first);
  EXPECT_EQ(object("there"), nullptr);
  EXPECT_NE(other->findObject(vstring("THERE"), 0, false), nullptr);
}

}  // namespace
}  // namespace tamrix
