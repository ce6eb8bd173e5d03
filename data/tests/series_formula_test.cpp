// Formula series on small pages: setting, replacing and clearing a formula,
// recomputation when a source changes (whole and one observation at a
// time), deleted and recreated sources, circular formulas, result kinds,
// names that do not exist yet, and the split of long formulas over the pool.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/series_dependency.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/databases/database_links.h"
#include "objects/page_values.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_pool.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/expression_text_expansion.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Formulas are checked on small active pages by setting a formula, editing a source and comparing
// the recomputed values. Tests write source data straight into elements(), which recomputes
// nothing by itself; the change reaches dependants through notifyDependents, or through touch and
// notifyDependentsOfObservation for a single observation. A formula is set by setFormulaText or,
// one level lower, by makeDependencySpec, and the two differ in what a circular formula leaves
// behind. Failures stay in the thread's error state, so a test that provokes one clears it before
// its next check. Replaced services, such as the thread pool or the database links, are put back
// after use.
series* addSeries(const char* name, const std::vector<double>& values) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  EXPECT_NE(s, nullptr);
  for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
  return s;
}

// Returns a copy, so the values can still be compared after the series has been deleted, as
// PooledFormula::compute needs.
std::vector<double> valuesOf(const series* s) { return {s->elements(), s->elements() + s->rows()}; }

// NA is matched with isNA and other values to within a few units in the last place. The row count
// is asserted first because the loop indexes the series by the expected size; a mismatch ends this
// helper but not the calling test.
void expectValues(const series* s, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(s->rows(), static_cast<int32_t>(expected.size())) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    const double got = s->elements()[i];
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(got)) << what << " at " << i << " gave " << got;
    } else {
      EXPECT_DOUBLE_EQ(got, expected[i]) << what << " at " << i;
    }
  }
}

// Gives null when the series has no specification or one of another type, so dereference the
// result only where a formula or link is known to be set.
seriesDepSpec* specOf(const series* s) { return dynamic_cast<seriesDepSpec*>(s->dependencySpecification()); }

class FormulaSeries : public testing::ThreadErrorFixture {
 protected:
  // The page is a member and therefore exists before SetUp runs, which gives addSeries an active
  // page to create X and Y on.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = addSeries("X", {1, 2, 3, 4, 5});
    y_ = addSeries("Y", {0, 0, 0, 0, 0});
  }

  // Five undated observations; the expected vectors in the tests have five entries to match.
  TestPage page_{"u 5"};
  series* x_ = nullptr;
  series* y_ = nullptr;
};

TEST_F(FormulaSeries, SetReplaceAndClear) {
  y_->setFormulaText(vstring("x*2"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(y_->kind(), serieskind::kFormula);
  // The stored text is the upper-cased form of what was typed, x*2 becoming X*2.
  EXPECT_EQ(std::string(y_->specificationText().view()), "X*2");
  expectValues(y_, {2, 4, 6, 8, 10}, "set");
  // The link is recorded at both ends: Y counts X as a source and X counts Y as a dependant.
  EXPECT_EQ(y_->sourceCount(), 1);
  EXPECT_EQ(x_->dependantCount(), 1);

  y_->setFormulaText(vstring("X(-1) + 1"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Observation 0 has no predecessor, so X(-1) is NA there; observation 1 gives 1 + 1 = 2.
  expectValues(y_, {NA, 2, 3, 4, 5}, "replaced");

  // This text is an instruction, not a formula: it removes the specification and the link to X and
  // turns Y back into plain data.
  y_->setFormulaText(vstring("@clear"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(y_->kind(), serieskind::kNumeric);
  EXPECT_TRUE(y_->specificationText().isEmpty());
  EXPECT_EQ(x_->dependantCount(), 0);
  // The values stay as last computed and no longer follow X.
  x_->elements()[2] = 100;
  x_->notifyDependents(kUpdateValuesChanged, true);
  expectValues(y_, {NA, 2, 3, 4, 5}, "cleared");
}

TEST_F(FormulaSeries, SourcesChangeWholeAndByObservation) {
  y_->setFormulaText(vstring("X + X(-1)"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  series* z = addSeries("Z", {});
  z->setFormulaText(vstring("Y * 10"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Y is {NA, 3, 5, 7, 9} here, and the missing first value carries through to Z.
  expectValues(z, {NA, 30, 50, 70, 90}, "chained");

  // One observation of X feeds Y at that observation and at the next; Z follows.
  for (int32_t i = 0; i < 5; ++i) z->elements()[i] = -1;
  // The -1 written over Z marks observations that are not recomputed. Only X at position 2
  // changes, from 3 to 13.
  x_->elements()[2] = 13;
  x_->touch();
  x_->notifyDependentsOfObservation(2, kUpdateValuesChanged);
  // Position 2 gives 13 + 2 = 15 and position 3 gives 4 + 13 = 17; position 4 reads X at 4 and 3
  // and stays 9.
  expectValues(y_, {NA, 3, 15, 17, 9}, "Y after one edit");
  // Y changed at 2 and 3, so Z is 150 and 170 there while the -1 marks survive elsewhere.
  expectValues(z, {-1, -1, 150, 170, -1}, "Z recomputes only what changed");

  // A whole change.
  for (int32_t i = 0; i < 5; ++i) x_->elements()[i] = 1;
  x_->notifyDependents(kUpdateValuesChanged, true);
  expectValues(y_, {NA, 2, 2, 2, 2}, "Y whole");
  expectValues(z, {NA, 20, 20, 20, 20}, "Z whole");
}

// A string object of the page whose text a brace name stands for.
class TextValueObject final : public testing::TestObject, public PageValueObject {
 public:
  explicit TextValueObject(std::string text) : TestObject(typecode::kString), text_(std::move(text)) {}
  double scalarValue() const override { return NA; }
  vstring& textValue() const override { return nextTempString().assignView(text_); }

 private:
  std::string text_;
};

TEST_F(FormulaSeries, BraceNamesAreReplacedBeforeCompiling) {
  auto* name = new TextValueObject("X");
  // The object is named in upper case and the formula writes {which}, so the brace name is found
  // regardless of case.
  ASSERT_TRUE(name->assignName(vstring("WHICH"), true, true));
  y_->setFormulaText(vstring("{which} * 2"));
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(std::string(y_->specificationText().view()), "X * 2");
  expectValues(y_, {2, 4, 6, 8, 10}, "{which} * 2");
  // The formula depends on X itself: a change of X reaches Y.
  x_->elements()[0] = 7;
  x_->notifyDependents(kUpdateValuesChanged, true);
  EXPECT_DOUBLE_EQ(y_->elements()[0], 14);

  // {NOSUCH} names no string or scalar: the expansion's error is dropped and
  // the text goes to the compiler as given, which refuses the brace.
  series* z = addSeries("Z", {0, 0, 0, 0, 0});
  (void)z->makeDependencySpec(vstring("{NOSUCH} + X"), depkind::kFormula, &*page_, true);
  ASSERT_TRUE(threadErrorPending());
  EXPECT_NE(currentThreadErrorCode(), 166);
  threadErrorClear();

  // Without the command language's replacement installed the formula is an
  // internal error, not a text silently taken as given.
  const ExpressionTextExpander previous = installExpressionTextExpander(nullptr);
  series* w = addSeries("W", {0, 0, 0, 0, 0});
  (void)w->makeDependencySpec(vstring("{which} * 3"), depkind::kFormula, &*page_, true);
  // A non-fatal check, so that the line putting the previous expander back is reached even when
  // this fails.
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  (void)installExpressionTextExpander(previous);
}

TEST_F(FormulaSeries, DeletedSourceGivesNaAndANewObjectRestores) {
  y_->setFormulaText(vstring("X * 3"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // A null new name deletes the object. x_ must not be used after this, and the replacement is
  // reached through its own pointer.
  ASSERT_TRUE(page_->changeObjectName(*x_, nullptr, true, nullptr));
  expectValues(y_, {NA, NA, NA, NA, NA}, "source deleted");
  // The formula goes inactive but keeps its text, which is what allows it to be bound again by
  // name later.
  EXPECT_FALSE(specOf(y_)->isActive());
  EXPECT_EQ(std::string(y_->specificationText().view()), "X * 3");

  series* fresh = addSeries("X", {});
  for (int32_t i = 0; i < 5; ++i) fresh->elements()[i] = 10.0 * i;
  fresh->notifyDependents(kUpdateValuesChanged, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(specOf(y_)->isActive());
  // The new X holds 10 * i, so Y is 30 * i: the formula is bound to the new object without being
  // set again.
  expectValues(y_, {0, 30, 60, 90, 120}, "restored");
}

TEST_F(FormulaSeries, UndefinedNameIsKeptAndReported) {
  y_->setFormulaText(vstring("W + 1"));
  // The error is reported and yet the formula is kept, waiting for the name. A circular formula
  // set the same way is treated differently: there the previous formula stays.
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotDefined);
  threadErrorClear();
  EXPECT_EQ(y_->kind(), serieskind::kFormula);
  EXPECT_EQ(std::string(y_->specificationText().view()), "W + 1");
  expectValues(y_, {NA, NA, NA, NA, NA}, "waiting");
  series* w = addSeries("W", {5, 4, 3, 2, 1});
  w->notifyDependents(kUpdateValuesChanged, true);
  // Creating W and announcing its values is enough to bind the waiting formula; the first value is
  // 5 + 1 = 6.
  expectValues(y_, {6, 5, 4, 3, 2}, "bound");
}

TEST_F(FormulaSeries, CircularFormulas) {
  series* a = addSeries("A", {});
  series* b = addSeries("B", {});
  (void)b->makeDependencySpec(vstring("A + 1"), depkind::kFormula, &*page_, true);
  // B reading A is no cycle yet. It is A reading B, set next, that closes the loop.
  ASSERT_EQ(currentThreadErrorCode(), 0);
  (void)a->makeDependencySpec(vstring("B + 1"), depkind::kFormula, &*page_, true);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kCircularReference);
  // The detail names the series whose new formula closed the cycle, not the one it reads.
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "for A");
  threadErrorClear();
  // The formula stays compiled but gives NA until the cycle is gone.
  ASSERT_NE(specOf(a), nullptr);
  EXPECT_NE(specOf(a)->compiledExpression(), nullptr);
  EXPECT_TRUE(specOf(a)->isCircular());
  // Overwriting A with 7 proves that the NA values below come from updateNow and were not simply
  // left there earlier.
  for (int32_t i = 0; i < 5; ++i) a->elements()[i] = 7;
  specOf(a)->updateNow();
  expectValues(a, {NA, NA, NA, NA, NA}, "circular");

  // Through the formula operation the previous formula is kept.
  y_->setFormulaText(vstring("X"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  series* v = addSeries("V", {});
  v->setFormulaText(vstring("Y"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // V reads Y, so making Y read V would close a cycle through two series.
  y_->setFormulaText(vstring("V * 2"));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kCircularReference);
  threadErrorClear();
  // setFormulaText falls back to the formula that was there before, text and values alike, whereas
  // makeDependencySpec above left the circular one in place on A.
  EXPECT_EQ(std::string(y_->specificationText().view()), "X");
  expectValues(y_, {1, 2, 3, 4, 5}, "previous formula");
}

TEST_F(FormulaSeries, ResultKindMustMatchTheSeries) {
  seriesAlpha* text = seriesAlpha::constructNamed(4, vstring("T"), true, true);
  ASSERT_NE(text, nullptr);
  (void)text->makeDependencySpec(vstring("X + 1"), depkind::kFormula, &*page_, true);
  // The formula compiles to a number while the target holds text; the kinds are not converted into
  // each other, in either direction.
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNumericToText);
  threadErrorClear();
  (void)y_->makeDependencySpec(vstring("\"ab\""), depkind::kFormula, &*page_, true);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kTextToNumeric);
  threadErrorClear();

  // A text formula over a text series evaluates observation by observation.
  seriesAlpha* u = seriesAlpha::constructNamed(4, vstring("U"), true, true);
  ASSERT_NE(u, nullptr);
  for (int32_t i = 0; i < 5; ++i) (void)text->setTextAt(i, i % 2 == 0 ? "a" : "b", true);
  // Removes what the refused X + 1 left on T, so that U reads T as plain text data.
  text->dropSpecification();
  u->setFormulaText(vstring("T + \"x\""));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Only the first two characters are compared; whatever follows them in the cell is not checked.
  // Even observations hold a and odd ones b, giving ax and bx.
  EXPECT_EQ(std::string_view(u->cellAddress(0)).substr(0, 2), "ax");
  EXPECT_EQ(std::string_view(u->cellAddress(1)).substr(0, 2), "bx");
}

TEST_F(FormulaSeries, SeriesMadeFromAColumnFormula) {
  // X is plain data, so there is no formula to take over and the result is null.
  EXPECT_EQ(makeSeriesFromColumnFormula(*x_, vstring("N"), vstring(), nullptr), nullptr) << "no formula";
  y_->setFormulaText(vstring("x*2"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  series* made = makeSeriesFromColumnFormula(*y_, vstring("Z"), vstring("twice x"), nullptr);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(made->kind(), serieskind::kFormula);
  EXPECT_EQ(std::string(made->specificationText().view()), "X*2");
  // The third argument becomes the display name, while Z stays the object name.
  EXPECT_EQ(std::string(made->displayNameOrName().view()), "twice x");
  expectValues(made, {2, 4, 6, 8, 10}, "made");
  x_->elements()[0] = 50;
  x_->notifyDependents(kUpdateValuesChanged, true);
  // The new series carries its own copy of the formula and is linked to X, so 50 * 2 = 100 arrives
  // without Y being involved in the expression.
  expectValues(made, {100, 4, 6, 8, 10}, "follows X");

  // A formula that no longer compiles as a whole (a name is still missing)
  // leaves a plain copy of the source's values.
  y_->setFormulaText(vstring("W + 1"));
  ASSERT_EQ(currentThreadErrorCode(), errorcode::kNotDefined);
  threadErrorClear();
  // Values unlike the NA of a waiting formula, so that the copy can be recognised as taken from
  // these stored numbers.
  for (int32_t t = 0; t < 5; ++t) y_->elements()[t] = 7.0 + t;
  series* copy = makeSeriesFromColumnFormula(*y_, vstring("C2"), vstring(), nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the failure was reported";
  EXPECT_EQ(copy->kind(), serieskind::kNumeric);
  EXPECT_TRUE(copy->specificationText().isEmpty());
  // Without sources the copy is frozen: it will not follow W even if W is created later.
  EXPECT_EQ(copy->sourceCount(), 0);
  expectValues(copy, {7, 8, 9, 10, 11}, "copied");
}

TEST_F(FormulaSeries, ShiftedTextOfAnUnnamedExpression) {
  // This constructor takes no name, so the series has to be described by its expression; the
  // unique_ptr owns it.
  auto unnamed = std::make_unique<series>(serieskind::kNumeric);
  (void)unnamed->makeDependencySpec(vstring("LOG(X)+Y(-1)*X"), depkind::kFormula, &*page_, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  struct Case {
    int32_t lag, differences;
    const char* text;
  };
  // The lag is added to the lag each name already has: shifting by 1 turns X into X(1) and Y(-1)
  // into plain Y, and shifting by -2 turns Y(-1) into Y(-3). Differences wrap the whole shifted
  // expression in D(), with the order written only when it is above one.
  for (const Case& c : {Case{-1, 0, "LOG(X(-1))+Y(-2)*X(-1)"}, Case{1, 0, "LOG(X(1))+Y*X(1)"},
                        Case{0, 1, "D(LOG(X)+Y(-1)*X)"}, Case{-2, 2, "D(LOG(X(-2))+Y(-3)*X(-2),2)"}}) {
    EXPECT_EQ(std::string(unnamed->shiftedText(c.lag, c.differences).view()), c.text)
        << c.lag << " " << c.differences;
  }
  // A named series shifts its name.
  EXPECT_EQ(std::string(x_->shiftedText(-1, 1).view()), "D(X(-1))");
}

// Unnamed formula series are listed with their page while they live, named
// ones never.
TEST_F(FormulaSeries, UnnamedFormulasAreListedWithTheirPage) {
  auto unnamed = std::make_unique<series>(serieskind::kNumeric);
  (void)unnamed->makeDependencySpec(vstring("X*10"), depkind::kFormula, &*page_, true);
  y_->setFormulaText(vstring("X"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(unnamedDerivedSeries(&*page_), std::vector<series*>{unnamed.get()});
  unnamed.reset();
  EXPECT_TRUE(unnamedDerivedSeries(&*page_).empty());
}

// Refreshing after a load: a formula is computed again from its sources'
// stored values and its dependants follow.
TEST_F(FormulaSeries, RefreshOnLoadRecomputesAFormula) {
  y_->setFormulaText(vstring("X * 2"));
  series* z = addSeries("Z", {});
  z->setFormulaText(vstring("Y + 1"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Values read back from a file, with no change passed on.
  for (int32_t i = 0; i < 5; ++i) x_->elements()[i] = 10.0 * (i + 1);
  // Y still holds values from the old X at this point. The refresh recomputes it from the stored
  // 10 to 50 and passes the change on, so the first value of Z becomes 20 + 1 = 21 without a call
  // of its own.
  EXPECT_TRUE(y_->refreshLinkOnLoad());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  expectValues(y_, {20, 40, 60, 80, 100}, "formula");
  expectValues(z, {21, 41, 61, 81, 101}, "dependant");
  // A plain series has nothing to refresh.
  EXPECT_TRUE(x_->refreshLinkOnLoad());
}

// A formula taking a group's member by position depends on the group: other
// members there compile it again, and a position that no longer exists
// leaves it NA until the group has the member again.
TEST_F(FormulaSeries, GroupMemberByPositionFollowsTheGroup) {
  for (int32_t i = 0; i < 5; ++i) y_->elements()[i] = 5.0 - i;
  series* w = addSeries("W", {7, 7, 7, 7, 7});
  auto* g = new series_list(4);
  ASSERT_TRUE(g->assignName(vstring("G"), true, true));
  (void)g->addSpecList(vstring("X Y"), false, false, 0, false, false);
  series* z = addSeries("Z", {});
  // The number in brackets after a group name is a member position counted from one, not a lead:
  // G(2) is Y here.
  z->setFormulaText(vstring("G(2) + 1"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  expectValues(z, {6, 5, 4, 3, 2}, "second member Y");
  // The group itself is a source, which is how a change in its membership reaches the formula.
  EXPECT_TRUE(z->dependencySpecification()->sources().contains(g));

  g->removeMembers(vstring("Y"));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the failure stays with the formula";
  expectValues(z, {NA, NA, NA, NA, NA}, "G has one member");
  // An error met while recompiling after a membership change is kept in the specification, and the
  // thread's error state stays clear, so the removal itself does not appear to fail.
  EXPECT_EQ(specOf(z)->lastUpdateError(), 485);

  (void)g->addSpecList(vstring("W"), false, false, 0, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // W has moved into position 2, and the unchanged text G(2) + 1 now gives 7 + 1 = 8.
  expectValues(z, {8, 8, 8, 8, 8}, "second member W");
  EXPECT_EQ(std::string(z->specificationText().view()), "G(2) + 1");
  // The member now read is a source observation by observation.
  w->elements()[3] = 0;
  w->touch();
  w->notifyDependentsOfObservation(3, kUpdateValuesChanged);
  expectValues(z, {8, 8, 8, 1, 8}, "after one edit of W");
  // Recompiling dropped the link to Y, which is no longer read.
  EXPECT_EQ(y_->dependantCount(), 0);
}

// A database service that answers the question as told, counts the
// questions and fetches by writing the link's length into every observation.
class ScriptedLinks final : public DatabaseLinks {
 public:
  // The question counter belongs to the test, because the service object is handed over on
  // installation. The counter must outlive the installed service.
  ScriptedLinks(bool answer, bool fetchWorks, int32_t* asked)
      : answer_(answer), works_(fetchWorks), asked_(asked) {}
  bool askRefreshNow() override {
    ++*asked_;
    return answer_;
  }
  // On failure the target is left untouched and the thread error is set, so old values remaining
  // in a link show that nothing was fetched.
  bool fetchLink(series& target, const vstring& linkText) override {
    if (!works_) {
      threadErrorSetWithTexts(182, linkText, vstring());
      return false;
    }
    // Both link texts used below, DB::GDP and DB::CPI, have seven characters, so a fetched link
    // holds 7 throughout.
    for (int32_t t = 0; t < target.rows(); ++t) target.elements()[t] = linkText.length();
    return true;
  }

 private:
  bool answer_;
  bool works_;
  int32_t* asked_;
};

// Builds a link by hand without fetching. Its values start at 1, so a 1 found later means no fetch
// replaced them.
series* addDatabaseLink(const char* name, const char* link, workfile* page) {
  series* s = addSeries(name, {1, 1, 1, 1, 1});
  s->setKind(serieskind::kDatabaseLink);
  s->setHeaderSpecText(vstring(link));
  s->setDependencySpecification(new seriesDepSpec(s, vstring(link), depkind::kDatabaseLink, page));
  return s;
}

TEST_F(FormulaSeries, RefreshOnLoadAsksOnceForDatabaseLinks) {
  struct Case {
    const char* what;
    bool installService;
    bool answer;
    bool fetchWorks;
    bool automation;
    int32_t expectAsked;
    // False only when a fetch was tried and failed; declining the refresh or having no service
    // counts as success.
    bool expectResult;
    double expectValue;  // of both links afterwards
    size_t expectFailed;
  };
  const Case cases[] = {
      {"no database known", false, true, true, false, 0, true, 1, 0},
      {"yes and fetched", true, true, true, false, 1, true, 7, 0},
      {"no", true, false, true, false, 1, true, 1, 0},
      {"fetch fails", true, true, false, false, 1, false, 1, 2},
      {"automation answers no", true, true, true, true, 0, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new page for each case lets the names A, B and W be created afresh; it is also the page
    // addSeries then works on.
    TestPage page{"u 5"};
    int32_t asked = 0;
    std::unique_ptr<DatabaseLinks> previous = installDatabaseLinks(
        c.installService ? std::make_unique<ScriptedLinks>(c.answer, c.fetchWorks, &asked) : nullptr);
    // The list of failed links is not tied to a page, so entries from an earlier case would
    // distort the count below.
    clearFailedDatabaseLinks();
    series* a = addDatabaseLink("A", "DB::GDP", page.operator->());
    series* b = addDatabaseLink("B", "DB::CPI", page.operator->());
    series* w = addSeries("W", {});
    w->setFormulaText(vstring("A + 1"));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // While this count is above zero the question is not put at all: asked stays 0 and the links
    // keep their values, as with a no.
    if (c.automation) ++automationCallCount;
    {
      // Both refreshes run within the lifetime of one load, so the question asked for A also
      // settles B and asked ends at 1, not 2.
      DatabaseLinkLoad load;
      EXPECT_EQ(a->refreshLinkOnLoad(), c.expectResult);
      EXPECT_EQ(b->refreshLinkOnLoad(), c.expectResult);
    }
    if (c.automation) --automationCallCount;
    // Failed fetches are reported through the failed list, with both links in it, and leave no
    // pending error once the load has ended.
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(asked, c.expectAsked);
    expectValues(a, std::vector<double>(5, c.expectValue), "A");
    expectValues(b, std::vector<double>(5, c.expectValue), "B");
    // W is A + 1: 8 after a fetch and 2 when A kept its old value.
    expectValues(w, std::vector<double>(5, c.expectValue + 1), "dependant of A");
    EXPECT_EQ(failedDatabaseLinks().size(), c.expectFailed);
    EXPECT_EQ(a->kind(), serieskind::kDatabaseLink);
    (void)installDatabaseLinks(std::move(previous));
  }
  clearFailedDatabaseLinks();
}

// A forced refresh fetches a link again and tells its dependants; an
// unforced one leaves it; a failed fetch is listed for the summary.
TEST_F(FormulaSeries, ForcedRefreshFetchesADatabaseLinkAgain) {
  for (const bool works : {true, false}) {
    SCOPED_TRACE(works ? "fetched" : "fetch fails");
    TestPage page{"u 5"};
    int32_t asked = 0;
    auto previous = installDatabaseLinks(std::make_unique<ScriptedLinks>(true, works, &asked));
    clearFailedDatabaseLinks();
    series* a = addDatabaseLink("A", "DB::GDP", page.operator->());
    series* w = addSeries("W", {});
    w->setFormulaText(vstring("A + 1"));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(a->refreshSpecification(false), 0);
    expectValues(a, std::vector<double>(5, 1), "A unforced");
    // The result is 1 when the link was fetched and 0 when the fetch failed, the same 0 an
    // unforced call gives, so the return value alone does not reveal a failure.
    EXPECT_EQ(a->refreshSpecification(true), works ? 1 : 0);
    threadErrorClear();
    const double want = works ? 7 : 1;
    expectValues(a, std::vector<double>(5, want), "A forced");
    expectValues(w, std::vector<double>(5, want + 1), "dependant of A");
    EXPECT_EQ(failedDatabaseLinks().size(), works ? 0U : 1U);
    EXPECT_EQ(a->kind(), serieskind::kDatabaseLink);
    // Forcing is itself the decision, so the user is not asked.
    EXPECT_EQ(asked, 0);
    (void)installDatabaseLinks(std::move(previous));
  }
  clearFailedDatabaseLinks();
}

TEST(SeriesFormulaParts, PartsCoverEveryObservationOnce) {
  struct Case {
    int32_t n, threads, cost, parts;
  };
  // The part count is limited by threads and by total work: 10000 observations at cost 5 use 3 of
  // 8 threads, while 10 observations at cost 100000 use all 8.
  for (const Case& c : {Case{10000, 4, 100, 4}, Case{10000, 8, 5, 3}, Case{10, 8, 100000, 8},
                        Case{301, 2, 1000, 2}, Case{9, 1, 1000000, 1}}) {
    // Sized for the largest pool; just the first c.parts entries are read afterwards.
    std::array<int32_t, kMaxPoolThreads> first{};
    std::array<int32_t, kMaxPoolThreads> last{};
    ASSERT_EQ(splitSeriesParts(c.n, c.threads, c.cost, first, last), c.parts) << c.n << " " << c.cost;
    std::vector<int32_t> seen(static_cast<size_t>(c.n), 0);
    for (int32_t p = 0; p < c.parts; ++p) {
      // The last index is inclusive. Counting visits per observation catches gaps as well as
      // overlaps between parts.
      for (int32_t t = first[static_cast<size_t>(p)]; t <= last[static_cast<size_t>(p)]; ++t) {
        ASSERT_TRUE(t >= 0 && t < c.n);
        ++seen[static_cast<size_t>(t)];
      }
    }
    for (int32_t t = 0; t < c.n; ++t) EXPECT_EQ(seen[static_cast<size_t>(t)], 1) << "observation " << t;
  }
}

class PooledFormula : public testing::ThreadErrorFixture {
 protected:
  // The formula over n observations: its values and the parts used.
  std::pair<std::vector<double>, int32_t> compute(int32_t n, const char* formula) {
    page_.reset();  // first, so that the old page's end leaves the new one active
    page_ = std::make_unique<TestPage>(testing::undatedOf(n));
    series* x = addSeries("X", {});
    // Values run from 1 to about 362, so the logarithm and square roots are defined wherever the
    // lags exist.
    for (int32_t i = 0; i < n; ++i) x->elements()[i] = 1.0 + (i % 977) * 0.37;
    series* y = addSeries("Y", {});
    y->setFormulaText(vstring(formula));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    auto result = std::make_pair(valuesOf(y), specOf(y)->lastPartCount());
    // Y goes before X, so deleting X does not recompute a dependant; the result was copied out
    // beforehand.
    EXPECT_TRUE(page_->page().changeObjectName(*y, nullptr, true, nullptr));
    EXPECT_TRUE(page_->page().changeObjectName(*x, nullptr, true, nullptr));
    return result;
  }

  // Declared before page_, so it is destroyed after it and outlives the series on that page.
  testing::TestPool pool_{4};
  std::unique_ptr<TestPage> page_;
};

// Comparing bit patterns lets a NaN match itself and tells 0.0 from -0.0, neither of which ==
// would do.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint64_t>(a[i]) != std::bit_cast<uint64_t>(b[i])) return false;
  }
  return true;
}

TEST_F(PooledFormula, PoolAndOneThreadGiveTheSameValues) {
  const char* costly = "log(x) * x(-2) + @sqrt(x(1)) / 3 + exp(x / 100) - x ^ 0.5 * log(x + 1)";
  const auto [pooled, parts] = compute(10000, costly);
  EXPECT_GE(parts, 2);
  // Installing null hands back the current pool, which is held here and reinstalled after the run
  // on one thread.
  std::unique_ptr<ThreadPool> pool = installThreadPool(nullptr);
  const auto [serial, serialParts] = compute(10000, costly);
  (void)installThreadPool(std::move(pool));
  EXPECT_EQ(serialParts, 1);
  EXPECT_TRUE(sameBits(pooled, serial));
  // x(-2) reaches before the page at observations 0 and 1, and x(1) reaches past its end at 9999.
  EXPECT_TRUE(isNA(pooled[0]) && isNA(pooled[1]) && isNA(pooled[9999]));
  // Observations 498, 500 and 501 lie below 977, so the remainder in compute leaves these indices
  // unchanged.
  const double x = 1.0 + 500 * 0.37;
  const double x2 = 1.0 + 498 * 0.37;
  const double x1 = 1.0 + 501 * 0.37;
  EXPECT_NEAR(pooled[500],
              std::log(x) * x2 + std::sqrt(x1) / 3 + std::exp(x / 100) - std::pow(x, 0.5) * std::log(x + 1),
              1e-9);

  // 300 observations stay on the calling thread.
  EXPECT_EQ(compute(300, costly).second, 1);
}

}  // namespace
}  // namespace tamrix
