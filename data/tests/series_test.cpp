// The numeric series on a small quarterly page and a small dated panel page:
// the constant series, read-only kinds, the date members, shifted copies,
// rebasing to a new range, the trend series, conversion letters, sort-order
// texts, save choices and the sample-wide products.

#include "data/series/series.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/scalar/scalar.h"
#include "data/series/series_alpha.h"
#include "data/tests/matrix_test_support.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/records/save_choices.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::k19900101;
using testing::kQuarterly;
using testing::SameValues;
using testing::str;
using testing::TestPage;

// Day numbers (0001-01-01 = 0), from Python's date.toordinal() - 1.
constexpr int32_t k19890701 = 726283;

// Builds a page range of count periods from startDay. Both ends are first set to startDay, and
// setCount then gives the range its length, so startDay must be the first day of a period. Day
// numbers count single days: k19900101 + 90 is 1 April 1990 (31 + 28 + 31 days later), the start
// of 1990Q2.
vsample rangeOf(int32_t frequency, int32_t startDay, int32_t count) {
  vsample range(frequency, DatePair{startDay, 0}, DatePair{startDay, 0}, nullptr);
  (void)range.setCount(count);
  return range;
}

// Copies the values of the whole page, whatever the current sample is, so the result does not
// follow later changes to the series.
std::vector<double> seriesValues(const series& s) {
  return std::vector<double>(s.elementSpan().begin(), s.elementSpan().end());
}

// Writes straight into the elements, past setValueAt and its check for read-only series. It
// returns void because ASSERT_EQ needs that; a wrong size ends this helper but not the calling
// test, which goes on with the old values.
void setValues(series& s, const std::vector<double>& values) {
  ASSERT_EQ(s.elementSpan().size(), values.size());
  std::copy(values.begin(), values.end(), s.elementSpan().begin());
}

// NA compares equal to NA here, so whole series can be compared.
vstring memberText(series& s, const char* word) {
  // The text belongs to the local result, so it is copied out before that goes. A null text comes
  // back as an empty string, and an invalid result fails the test but still returns.
  MemberValue result;
  s.evaluateMemberByWord(result, vstring(word));
  EXPECT_TRUE(result.valid) << word;
  return result.text == nullptr ? vstring() : *result.text;
}

// Gives each test a fresh page of eight quarters, observations 0 to 7, so observation 2 is 1990Q3
// and observation 5 is 1991Q2. Every member and shift expected below is counted on these
// positions.
class QuarterlyPage : public testing::ThreadErrorFixture {
 protected:
  // Makes a numeric series on the active page and fills it. values needs one entry per
  // observation, eight here. The page can find the series by its name afterwards, so callers keep
  // a plain pointer and do not delete it.
  series* named(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    if (s != nullptr) setValues(*s, values);
    return s;
  }

  // Eight quarters from 1990Q1.
  testing::CreatedWorkfile page_{"q 1990q1 1991q4"};
};

TEST_F(QuarterlyPage, ConstantSeriesIsOnesAndReadOnly) {
  // The constant series a created page makes among its built-in objects.
  auto* constant = dynamic_cast<series*>(page_->constantSeries());
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(constant->typeCode(), typecode::kSeries);
  EXPECT_EQ(constant->obsCount(), 8);
  EXPECT_THAT(seriesValues(*constant), ::testing::Each(1.0));
  EXPECT_NE(constant->stateFlags() & kStateUnchangeable, 0);
  // A refused write gives 0 and leaves a pending error whose subject is the name of the series; a
  // write that is done gives 1, as for the plain series below.
  EXPECT_EQ(constant->setValueAt(0, 2.0), 0);
  EXPECT_THAT(0, HasPendingError(kCannotBeModified));
  EXPECT_EQ(str(threadErrorRecord().subject), kConstantSeriesName);
  threadErrorClear();

  // An ordinary numeric series on the same page starts as NA in all eight observations and accepts
  // writes, so being read-only does not come from the page.
  series* plain = series::constructNamed(vstring("CONSTX"), true, true, serieskind::kNumeric);
  ASSERT_NE(plain, nullptr);
  EXPECT_THAT(seriesValues(*plain), SameValues(std::vector<double>(8, NA)));
  EXPECT_EQ(plain->setValueAt(3, 2.0), 1);
  EXPECT_EQ(plain->valueAt(3), 2.0);
}

// Formula and database link series refuse writes, yet a page sort has to move their values too.
// PageSortScope lifts the refusal for as long as it lives.
TEST_F(QuarterlyPage, ComputedKindsAreReadOnlyExceptDuringAPageSort) {
  for (const int32_t kind : {serieskind::kFormula, serieskind::kDatabaseLink}) {
    SCOPED_TRACE(kind);
    series* s = series::constructNamed(vstring(kind == serieskind::kFormula ? "FX" : "DB"), true, true, kind);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isChangeable());
    EXPECT_EQ(s->setNAAt(0), 0);
    EXPECT_THAT(0, HasPendingError(kCannotBeModified));
    threadErrorClear();
    // The scope is opened after the refusal has been checked and closes at the end of the pass, so
    // the second kind is again tested outside a sort first.
    series::PageSortScope sorting;
    EXPECT_TRUE(s->isChangeable());
    EXPECT_EQ(s->setValueAt(0, 1.0), 1);
  }
  // Looked up again by name, because the pointer from the loop is gone. The write made during the
  // sort must not leave the series changeable.
  series* f = dynamic_cast<series*>(page_->findObject(vstring("FX"), 0, false));
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->isChangeable()) << "the sort is over";
  EXPECT_TRUE(f->isFormulaBased());
  EXPECT_FALSE(f->isUnnamedDerived());
}

// Text series have no numbers of their own: elements() gives the array of the page's scratch
// series. A number written through one of them would therefore show in all that share the array,
// and capacity() is 0 although obsCount() is 8.
TEST_F(QuarterlyPage, TextKindsShareThePagesScratchSeries) {
  series alpha(serieskind::kAlpha);
  series proxy(serieskind::kProxy);
  const auto* scratch = dynamic_cast<const series*>(page_->scratchSeries());
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(alpha.elements(), scratch->elements());
  EXPECT_EQ(alpha.obsCount(), 8);
  EXPECT_EQ(proxy.obsCount(), 1) << "a proxy has one observation";
  EXPECT_EQ(alpha.capacity(), 0) << "no values of its own";
  EXPECT_EQ(alpha.columnPointers(0)[0], scratch->elements());
}

// The length of a series is set by its page. Ten rows on a page of eight are refused and leave the
// series as it was, while a fill that keeps one column of eight rows goes through and overwrites
// the values.
TEST_F(QuarterlyPage, ResizingASeriesIsRefused) {
  series* x = named("X", std::vector<double>(8, 1.0));
  EXPECT_EQ(x->resizeFill(1, 10, 0.0, true), 0);
  EXPECT_THAT(0, HasPendingError(kCannotBeRenamedOrDeleted));
  EXPECT_EQ(str(threadErrorRecord().subject), "X");
  threadErrorClear();
  EXPECT_EQ(x->obsCount(), 8);
  EXPECT_EQ(x->resizeFill(1, 8, 3.0, false), 1) << "the same shape is no resize";
  EXPECT_THAT(seriesValues(*x), ::testing::Each(3.0));
}

TEST_F(QuarterlyPage, FirstLastAndObservationCount) {
  // The first value is at observation 2 (1990Q3) and the last at observation 5 (1991Q2). The NA
  // between them at observation 4 does not end the span, but it is left out of @OBS, which gives
  // 3.
  series* x = named("X", {NA, NA, 1, 2, NA, 4, NA, NA});
  EXPECT_EQ(str(memberText(*x, "@FIRST")), "1990Q3");
  EXPECT_EQ(str(memberText(*x, "@LAST")), "1991Q2");
  EXPECT_EQ(str(memberText(*x, "@FIRSTALL")), "1990Q3") << "the same on a page without cross-sections";
  EXPECT_EQ(str(memberText(*x, "@LASTALL")), "1991Q2");

  MemberValue obs;
  x->evaluateMemberByWord(obs, vstring("@OBS"));
  ASSERT_TRUE(obs.valid);
  auto* count = dynamic_cast<Scalar*>(obs.value.get());
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->value(), 3.0);
  // Over the current sample only.
  page_.smpl("1990Q4 1991Q4");
  // The sample now runs from observation 3 to 7 and holds the values 2 and 4, so the count drops
  // from 3 to 2. The same MemberValue is used again, and the evaluation replaces what it held.
  x->evaluateMemberByWord(obs, vstring("@OBS"));
  EXPECT_EQ(dynamic_cast<Scalar*>(obs.value.get())->value(), 2.0);
  // @FIRST and @LAST too; @FIRSTALL and @LASTALL look over the whole page.
  EXPECT_EQ(str(memberText(*x, "@FIRST")), "1990Q4");
  EXPECT_EQ(str(memberText(*x, "@FIRSTALL")), "1990Q3");
  page_.smpl("1990Q1 1990Q3");
  // With the sample ending at 1990Q3, the last value inside it is the 1 at observation 2; the 4 at
  // 1991Q2 is still found by @LASTALL.
  EXPECT_EQ(str(memberText(*x, "@LAST")), "1990Q3");
  EXPECT_EQ(str(memberText(*x, "@LASTALL")), "1991Q2");
  page_.smpl("1991Q3 1991Q4");
  EXPECT_EQ(str(memberText(*x, "@FIRST")), "None") << "no value in the sample";

  // A series without values answers "None", which is a valid text and not a failure: no error may
  // be pending at the end.
  series* empty = named("E", std::vector<double>(8, NA));
  EXPECT_EQ(str(memberText(*empty, "@FIRST")), "None");
  EXPECT_EQ(str(memberText(*empty, "@LAST")), "None");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Observation i of the copy takes the value at i + shift. With -1, observation 0 would read before
// the page and becomes NA; with 2, observations 6 and 7 would read past its end. A shift of 9 on a
// page of 8 leaves nothing but NA.
TEST_F(QuarterlyPage, ShiftedCopiesLeaveNAWhereThePageEnds) {
  series* x = named("X", {1, 2, 3, 4, 5, 6, 7, 8});
  x->setConversionCode(0x181);
  // The shifted copy is owned by the caller through the unique_ptr. It also carries settings of
  // its source, here the conversion code.
  const std::unique_ptr<series> lag = series::constructShifted(*x, -1);
  EXPECT_THAT(seriesValues(*lag), SameValues(std::vector<double>{NA, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(lag->conversionCode(), 0x181);
  const std::unique_ptr<series> lead = series::constructShifted(*x, 2);
  EXPECT_THAT(seriesValues(*lead), SameValues(std::vector<double>{3, 4, 5, 6, 7, 8, NA, NA}));
  const std::unique_ptr<series> far = series::constructShifted(*x, 9);
  EXPECT_THAT(seriesValues(*far), SameValues(std::vector<double>(8, NA)));
}

TEST_F(QuarterlyPage, RebasingMovesValuesToTheirDates) {
  series* x = named("X", {1, 2, 3, 4, 5, 6, 7, 8});
  // The range is copied, not referenced, before setRange replaces it: rebaseToPageRange needs the
  // former range to know which date each stored value belongs to.
  const vsample old = page_->range();
  // The range is set directly: what is tested is the series' own rebasing,
  // which a change of the page's range asks of each series.
  // Two quarters more at the start.
  page_->setRange(rangeOf(kQuarterly, k19890701, 10));
  // The page now starts at 1989Q3, two quarters earlier, so the value of 1990Q1 moves from place 0
  // to place 2 and the new places hold NA. The storage grows to ten with it.
  ASSERT_EQ(x->rebaseToPageRange(old), 1);
  EXPECT_THAT(seriesValues(*x), SameValues(std::vector<double>{NA, NA, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(x->capacity(), 10);
  // Then a page from 1990Q2 of four quarters.
  const vsample longer = page_->range();
  // On the ten-quarter page 1990Q2 is at place 3, so places 3 to 6 with the values 2 to 5 are
  // kept. The 1 before them and the 6, 7 and 8 after them are dropped.
  page_->setRange(rangeOf(kQuarterly, k19900101 + 90, 4));
  ASSERT_EQ(x->rebaseToPageRange(longer), 1);
  EXPECT_THAT(seriesValues(*x), SameValues(std::vector<double>{2, 3, 4, 5}));
}

// The trend counts periods from the start of the page, which is 0 and not 1, and the name carries
// that start.
TEST_F(QuarterlyPage, TrendSeries) {
  series* trend = makeTrendSeries();
  ASSERT_NE(trend, nullptr);
  EXPECT_EQ(std::string(trend->name()), "@TREND(1990Q1)");
  EXPECT_EQ(seriesValues(*trend), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(QuarterlyPage, ProductsEqualityAndTypedValues) {
  series* x = named("X", {1, 2, NA, 4, 1, 1, 1, 1});
  series* y = named("Y", {2, NA, 3, 1, 0, 0, 0, 2});
  // A pair counts when both values are present: 1 x 2, 4 x 1 and 1 x 2 give 8. Observations 1 and
  // 2 have an NA on one side and are left out instead of making the whole product NA.
  EXPECT_EQ(x->dotProduct(*y), 2.0 + 4.0 + 2.0);
  page_.smpl("1990Q1 1990Q4");
  EXPECT_EQ(x->dotProduct(*y), 6.0) << "over the current sample";
  page_.smpl("@ALL");
  // One column of eight rows has the shape of the series but is not a series, so the product is
  // refused and gives NA with a pending error.
  Matrix m(1, 8, true);
  EXPECT_TRUE(isNA(x->dotProduct(m)));
  EXPECT_THAT(0, HasPendingError(227));
  threadErrorClear();

  EXPECT_TRUE(y->valuesEqualAt(4, 5));
  EXPECT_TRUE(y->valuesEqualAt(0, 7));
  // An NA against a value is unequal, while two NAs, as in the next line, are equal.
  EXPECT_FALSE(y->valuesEqualAt(1, 2));
  EXPECT_TRUE(x->valuesEqualAt(2, 2)) << "NA equals NA";
  EXPECT_FALSE(x->valuesEqualAt(0, 3));

  // Blanks around the number are ignored and an exponent is read: 2.5e1 is 25. Text that gives no
  // number, "NA" included, returns 0, keeps the former value and leaves no error pending.
  EXPECT_EQ(x->setFromTextAt(1, vstring(" 2.5e1 ")), 1);
  EXPECT_EQ(x->valueAt(1), 25.0);
  EXPECT_EQ(x->setFromTextAt(1, vstring("abc")), 0);
  EXPECT_EQ(x->setFromTextAt(1, vstring("NA")), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the reading's error is cleared";
  EXPECT_EQ(x->valueAt(1), 25.0);
}

TEST_F(QuarterlyPage, CopiesAndColumnLabels) {
  series* x = named("X", {1, 2, 3, 4, 5, 6, 7, 8});
  x->setConversionCode(0x280);
  x->setDisplayName(vstring("Output"));
  // copy puts the new series on the page under the given name, so the lookup below must find the
  // very same object. Values and conversion code go with it.
  nobject* copied = x->copy(vstring("Z"));
  auto* z = dynamic_cast<series*>(copied);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(seriesValues(*z), seriesValues(*x));
  EXPECT_EQ(z->conversionCode(), 0x280);
  EXPECT_EQ(page_->findObject(vstring("Z"), typecode::kSeries, false), z);
  EXPECT_EQ(str(x->columnLabel(0)), "Output");
  EXPECT_EQ(str(x->columnHeader(0, true)), "Output");

  // Without a name, the specification stands in for it. The column label drops the enclosing
  // parentheses, and a display text, once set, takes precedence over the specification.
  series formula(serieskind::kFormula);
  formula.setHeaderSpecText(vstring("(GDP)"));
  EXPECT_TRUE(formula.isUnnamedDerived());
  EXPECT_EQ(str(formula.nameForDisplay()), "(GDP)");
  EXPECT_EQ(str(formula.columnLabel(0)), "GDP");
  formula.setDisplayText(vstring("GDP(-1)"));
  EXPECT_EQ(str(formula.nameForDisplay()), "GDP(-1)");

  series other(serieskind::kNumeric);
  other.copyAttributesFrom(*x, true);
  EXPECT_EQ(other.conversionCode(), 0x280);
  EXPECT_EQ(str(other.displayNameOrName()), "Output");
}

// A series read back for a page is placed as that page's own only when it
// holds nothing a new series of the page does not hold but values, labels
// and stamps: each setting a copy would not carry refuses it.
TEST_F(QuarterlyPage, OnlyValuesAndLabelsSetASeriesApartFromANewOne) {
  // An untouched new series of the page, which each changed series is compared with. It is const,
  // so no case can alter the measure for the next.
  const series made(serieskind::kNumeric);
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas capture nothing; a change that needs
    // outside state would not fit here.
    void (*change)(series&);
    bool same;
  };
  const Case cases[] = {
      {"nothing", [](series&) {}, true},
      {"values", [](series& s) { s.elementSpan()[1] = 5.0; }, true},
      {"labels", [](series& s) { s.setDescriptionLabel(vstring("Output")); }, true},
      {"display format", [](series& s) { s.displayFormatRecord()->columnWidth = 80; }, false},
      {"display byte", [](series& s) { s.setDisplayCode(2, 7); }, false},
      {"state byte", [](series& s) { s.setStateByte(kStateUnchangeable); }, false},
      {"conversion code", [](series& s) { s.setConversionCode(0x280); }, false},
      {"sort order",
       [](series& s) { s.setSortOrder(static_cast<uint8_t>(s.sortOrder() ^ sheetsort::kDescending)); },
       false},
      {"value map name", [](series& s) { s.setValMapName(vstring("XMAP")); }, false},
      {"display text", [](series& s) { s.setDisplayText(vstring("X(-1)")); }, false},
      {"specification", [](series& s) { s.setHeaderSpecText(vstring("Y*2")); }, false},
      {"kind", [](series& s) { s.setKind(serieskind::kFormula); }, false},
  };
  for (const Case& c : cases) {
    // A new series for each case keeps the changes from adding up, so a difference found belongs
    // to the one setting named in c.what.
    series s(serieskind::kNumeric);
    c.change(s);
    EXPECT_EQ(s.holdsOnlyValuesBeyond(made), c.same) << c.what;
  }
  // Another length of values, or another class, is never the page's series.
  series shorter(serieskind::kNumeric, series::ForRecord{});
  EXPECT_FALSE(shorter.holdsOnlyValuesBeyond(made));
  const std::unique_ptr<seriesAlpha> alpha = seriesAlpha::constructSized(4);
  EXPECT_FALSE(alpha->holdsOnlyValuesBeyond(made));
}

// Every setting word and byte of the header, and each record it may hold,
// sets two series apart, whichever of the two holds it; the listed mark,
// the stamps and the labels do not.
TEST_F(QuarterlyPage, EveryHeaderSettingSetsTwoSeriesApart) {
  struct Case {
    const char* what;
    // The change is made on the raw header, past the setters, so a field is tested even where a
    // setter would refuse or adjust the value.
    void (*change)(ObjectHeader&);
    bool same;
  };
  const Case cases[] = {
      {"nothing", [](ObjectHeader&) {}, true},
      {"listed mark", [](ObjectHeader& h) { h.listed = 0; }, true},
      {"creation time", [](ObjectHeader& h) { h.creationTime += 5; }, true},
      {"rows", [](ObjectHeader& h) { h.rows += 1; }, false},
      {"columns", [](ObjectHeader& h) { h.columns += 1; }, false},
      {"row origin", [](ObjectHeader& h) { h.rowOrigin += 1; }, false},
      {"element count", [](ObjectHeader& h) { h.elementCount += 1; }, false},
      {"orientation", [](ObjectHeader& h) { h.orientation ^= 1; }, false},
      {"series setting", [](ObjectHeader& h) { h.seriesSetting ^= 0x100; }, false},
      {"last view", [](ObjectHeader& h) { h.lastViewCode ^= 3; }, false},
      {"display byte 0", [](ObjectHeader& h) { h.displayCodes[0] ^= 1; }, false},
      {"display byte 3", [](ObjectHeader& h) { h.displayCodes[3] ^= 0x80; }, false},
      {"state", [](ObjectHeader& h) { h.state ^= 1; }, false},
      {"window", [](ObjectHeader& h) { h.window = reinterpret_cast<ObjectWindow*>(uintptr_t{64}); }, false},
      {"dependencies", [](ObjectHeader& h) { h.dependencies = reinterpret_cast<dependencySpec*>(uintptr_t{64}); }, false},
      {"specification", [](ObjectHeader& h) { h.specificationText = reinterpret_cast<vstring*>(uintptr_t{64}); }, false},
      {"graph", [](ObjectHeader& h) { h.graphAttributes = reinterpret_cast<GraphAttributes*>(uintptr_t{64}); }, false},
  };
  for (const Case& c : cases) {
    // The comparison has to give the same answer from both sides: a record held by the second
    // series and missing in the first must also set them apart.
    for (const bool inFirst : {true, false}) {
      series a(serieskind::kNumeric);
      series b(serieskind::kNumeric);
      ObjectHeader& changed = *(inFirst ? a : b).header();
      // The header is saved whole and put back after the comparison. Several cases plant the
      // address 64, where no object lives; headerSettingsMatch may compare such a pointer but not
      // read through it, and neither series may reach its end still holding it.
      const ObjectHeader kept = changed;
      c.change(changed);
      EXPECT_EQ(a.headerSettingsMatch(b), c.same) << c.what << (inFirst ? " in the first" : " in the second");
      changed = kept;
    }
  }
  series held(serieskind::kNumeric);
  const series other(serieskind::kNumeric);
  EXPECT_TRUE(held.headerSettingsMatch(other));
  // A holder counts as a difference from either side. It is dropped again before held goes out of
  // scope.
  held.addHolder();
  EXPECT_FALSE(held.headerSettingsMatch(other)) << "a held series";
  EXPECT_FALSE(other.headerSettingsMatch(held)) << "a held series";
  held.dropHolder();
}

// Letters are read in either case and blanks are skipped, so "A R N" is three letters and an empty
// text is the valid code 0. One unknown letter refuses the whole text: "ab" fails although A alone
// is known. A comma is not a separator.
TEST(SeriesText, ConversionLetters) {
  struct Case {
    const char* text;
    int32_t code;  // -1: error 806
  };
  const Case cases[] = {
      {"A R N", 0x181}, {"RND", 0x280}, {"", 0},    {"SUV", 0x707},
      {"  x  ", 0x005}, {"LF", 0x003},  {"ab", -1}, {"A,R", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    // A start value that no case expects, so a refused text that still stored a code would be
    // noticed.
    int16_t code = 0x7777;
    const bool done = parseConversionLetters(vstring(c.text), code);
    if (c.code < 0) {
      EXPECT_FALSE(done);
      EXPECT_THAT(0, HasPendingError(errorcode::kInvalidConversionOption));
      // The error carries the whole text as it was given, not the letter that failed.
      EXPECT_EQ(str(threadErrorRecord().detail), c.text);
      EXPECT_EQ(code, 0x7777) << "the code is not stored";
    } else {
      EXPECT_TRUE(done);
      EXPECT_EQ(code, c.code);
    }
  }
  threadErrorClear();
}

// A leading sign gives the direction and the rest gives the key: obs or 0 for observation order, 1
// or nothing for values. So "-" alone means descending by value. Quotes, and blanks after the
// sign, are dropped.
TEST_F(QuarterlyPage, SortOrderTexts) {
  series x(serieskind::kNumeric);
  struct Case {
    const char* text;
    int32_t order;  // -1: error 1595
  };
  const Case cases[] = {
      {"-obs", sheetsort::kDescending},
      {"OBS", 0},
      {"", sheetsort::kByValue},
      {"-", sheetsort::kDescending | sheetsort::kByValue},
      {"+1", sheetsort::kByValue},
      {"0", 0},
      {"- 1", sheetsort::kDescending | sheetsort::kByValue},
      {"\"obs\"", 0},
      {"2", -1},
      {"NA", -1},
      {"value", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    const int32_t done = x.setSortOrderText(vstring(c.text));
    if (c.order < 0) {
      EXPECT_EQ(done, 0);
      EXPECT_THAT(0, HasPendingError(kInvalidSortKey));
    } else {
      EXPECT_EQ(done, 1);
      // The same series goes through all cases, so this also shows that a new text replaces the
      // former order: after "-obs", the text "OBS" must take the descending flag away.
      EXPECT_EQ(x.sortOrder(), c.order);
    }
  }
  threadErrorClear();
}

TEST_F(QuarterlyPage, SaveChoices) {
  SettingsScope keepSettings;
  testing::ScopedScriptedUi ui;
  globalSettings().workfileStorageOptions = 8;  // ask on each save, double, no compression
  series number(serieskind::kNumeric);
  series dates(serieskind::kNumeric);
  // A series with a date format is the exception to single precision: it must keep record type 11
  // (double) when 10 (single) is chosen.
  initDateFormatWord(dates.displayFormatRecord()->numberWord);

  SaveChoices choices;
  const vstring compress[] = {vstring("C")};
  ASSERT_TRUE(applySeriesSaveOptions(compress, choices));
  EXPECT_TRUE(choices.compression);
  EXPECT_EQ(choices.precisionRecordType, 11);
  const vstring single[] = {vstring("1")};
  // choices still holds the compression of the call before. It comes back false here, so every
  // call starts from the settings and does not add to earlier choices.
  ASSERT_TRUE(applySeriesSaveOptions(single, choices));
  EXPECT_EQ(choices.precisionRecordType, 10);
  EXPECT_FALSE(choices.compression);
  EXPECT_TRUE(ui->shownMessages().empty()) << "an option answers the question";
  {
    // The choices act on a series while this scope lives; applySeriesSaveOptions by itself merely
    // fills the structure.
    const SaveChoicesScope save(choices);
    EXPECT_EQ(number.storagePrecision(), 10);
    EXPECT_EQ(dates.storagePrecision(), 11) << "dates stay double";
    EXPECT_FALSE(number.compressOnSave());
  }

  // With no option given and the setting at ask, the user is asked: yes gives single precision,
  // and cancel makes the call return false so that the caller can stop the save.
  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  ASSERT_TRUE(applySeriesSaveOptions({}, choices));
  EXPECT_EQ(choices.precisionRecordType, 10);
  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerCancel);
  EXPECT_FALSE(applySeriesSaveOptions({}, choices)) << "a cancelled question cancels the save";

  // These settings answer the question themselves, so no message is scripted. The option "2" below
  // still overrides the precision they give.
  globalSettings().workfileStorageOptions = 256 | 512;
  ASSERT_TRUE(applySeriesSaveOptions({}, choices));
  EXPECT_EQ(choices.precisionRecordType, 10);
  EXPECT_TRUE(choices.compression);
  const vstring twice[] = {vstring("2")};
  ASSERT_TRUE(applySeriesSaveOptions(twice, choices));
  EXPECT_EQ(choices.precisionRecordType, 11);
  // Both scripted answers must have been used, and no message may have come up beyond them.
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  EXPECT_TRUE(ui->unexpectedMessages().empty());
}

// Two countries over 1990-1993, annual, made as WFCREATE makes a dated
// panel: country 1 in observations 0-3, country 2 in 4-7.
class PanelPage : public testing::ThreadErrorFixture {
 protected:
  // The base class is set up first. page_ is a member and already exists here; a fatal failure in
  // SetUp keeps the test body from running, so the positions 0-3 and 4-7 can be relied on.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_EQ(page_->structure().crossSectionCount(), 2);
  }

  TestPage page_{"a 1990 1993 2"};
};

TEST_F(PanelPage, FirstAndLastPeriodsWithValues) {
  series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
  ASSERT_NE(x, nullptr);
  // Country 1 has values for 1990-1992, country 2 from the third period on.
  setValues(*x, {1, 2, 3, NA, NA, NA, 7, 8});
  EXPECT_EQ(str(memberText(*x, "@FIRST")), "1990");
  EXPECT_EQ(str(memberText(*x, "@FIRSTALL")), "1992");
  EXPECT_EQ(str(memberText(*x, "@LAST")), "1993");
  EXPECT_EQ(str(memberText(*x, "@LASTALL")), "1992");
  setValues(*x, {1, NA, NA, NA, NA, NA, NA, 8});
  EXPECT_EQ(str(memberText(*x, "@FIRSTALL")), "None") << "no period where both have a value";
  EXPECT_EQ(str(memberText(*x, "@LAST")), "1993");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Neighbours in storage are not always neighbours in time: observation 4 is 1990 of country 2, and
// the 4 before it is 1993 of country 1. A lag there must give NA, as must a lead at observation 3.
TEST_F(PanelPage, ShiftedCopiesStayInTheirCrossSection) {
  series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
  ASSERT_NE(x, nullptr);
  setValues(*x, {1, 2, 3, 4, 5, 6, 7, 8});
  const std::unique_ptr<series> lag = series::constructShifted(*x, -1);
  EXPECT_THAT(seriesValues(*lag), SameValues(std::vector<double>{NA, 1, 2, 3, NA, 5, 6, 7}));
  const std::unique_ptr<series> lead = series::constructShifted(*x, 1);
  EXPECT_THAT(seriesValues(*lead), SameValues(std::vector<double>{2, 3, 4, NA, 6, 7, 8, NA}));
}

// The same rule for texts, where the empty string takes the place of NA. With a lead of 2,
// observations 2 and 3 would read "e" and "f" of the other country and stay empty.
TEST_F(PanelPage, AlphaShiftsStayInTheirCrossSection) {
  seriesAlpha* x = seriesAlpha::constructNamed(0, vstring("A"), true, true);
  ASSERT_NE(x, nullptr);
  const char* texts[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  for (int32_t i = 0; i < 8; ++i) (void)x->setTextAt(i, texts[i], true);
  auto textsOf = [](const seriesAlpha& s) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.cellCount(); ++i) out.emplace_back(s.textAt(i));
    return out;
  };
  const auto lag = seriesAlpha::constructShifted(*x, -1);
  EXPECT_EQ(textsOf(*lag), (std::vector<std::string>{"", "a", "b", "c", "", "e", "f", "g"}));
  const auto lead = seriesAlpha::constructShifted(*x, 2);
  EXPECT_EQ(textsOf(*lead), (std::vector<std::string>{"c", "d", "", "", "g", "h", "", ""}));
}

}  // namespace
}  // namespace tamrix
