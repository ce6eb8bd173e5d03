/*
 * Checks lists of series and coefficients against small workfile pages: how members are stored,
 * ordered and shifted by their lags, how specification text turns into members, and how a group
 * passes changes on to what depends on it. ListPage sets up named series and a group on an annual
 * page, and SpecText reuses that page for the forms of the text. ListData lets each test choose
 * its own page, for covariances, stacking and sorting. Failures are read from one error record of
 * the thread, so a test that provokes an error and goes on clears the record first.
 */
#include "sets/lists/var_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "objects/change_stamp.h"
#include "objects/dependency_spec.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/auto_series.h"
#include "sets/lists/group_dependency.h"
#include "sets/lists/vector_views.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// An annual page of ten observations, 1990-1999, with the built-in objects,
// the series X (1..10), Y (10, 20, ..., 100) and Z (all NA), and the group G
// of X and Y(-1).
class ListPage : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = makeSeries("X", [](int32_t t) { return t + 1.0; });
    y_ = makeSeries("Y", [](int32_t t) { return 10.0 * (t + 1); });
    z_ = makeSeries("Z", [](int32_t) { return NA; });
    // The group is made empty, then named, then filled from text. The text finds its members by
    // name, so X and Y must be on the page already.
    group_ = new series_list(4);
    ASSERT_TRUE(group_->assignName(vstring("G"), true, true));
    (void)group_->addSpecList(vstring("X Y(-1)"), false, false, 0, false, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }

  // Fills a new series with value(t), where t counts from 0, so t = 0 is 1990. The values go
  // straight into the storage. The null check is an EXPECT because googletest's ASSERT macros work
  // only in functions that return void.
  template <typename F>
  series* makeSeries(const char* name, F value) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr) << currentThreadErrorCode() << " " << str(formatThreadErrorMessage(false));
    for (int32_t t = 0; t < s->obsCount(); ++t) s->elements()[t] = value(t);
    return s;
  }

  static std::vector<std::string> texts(const var_list& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i) out.push_back(str(list.memberText(i)));
    return out;
  }
  // The number beside a member is a lag for a series but a zero-based element for a coefficient,
  // so the tests on coefficient lists use this as well.
  static std::vector<int32_t> lags(const var_list& list) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.count(); ++i) out.push_back(list.memberLag(i));
    return out;
  }

  // Ten years from 1990, as WFCREATE makes them.
  testing::CreatedWorkfile page_{"a 1990 1999"};
  // Plain pointers to objects on the page. A test that deletes one of them sets its pointer to
  // null.
  series* x_ = nullptr;
  series* y_ = nullptr;
  series* z_ = nullptr;
  series_list* group_ = nullptr;
};

// The first member makes room for 24 at once. The 25th finds that full and gets another 24, so 48,
// and compacting cuts the room to the 25 in use.
TEST_F(ListPage, StorageGrowsByAFifthAndCompacts) {
  // Each member holds its object, even when one object stands in the list many times: 25 lags of X
  // are 25 holds. Compacting changes none of them, and clear() gives them all back.
  const int32_t held = x_->holdCount();
  var_list list(kGroupElementKind, 0);
  EXPECT_EQ(list.capacity(), 0);
  EXPECT_EQ(list.addMember(x_, 0, false, -1, false, nullptr), 0);
  EXPECT_EQ(list.capacity(), 24);
  // The lags have to differ, since the same object with the same lag is not added twice.
  for (int32_t lag = 1; lag < 24; ++lag) (void)list.addMember(x_, -lag, false, -1, false, nullptr);
  EXPECT_EQ(list.capacity(), 24);
  (void)list.addMember(x_, -24, false, -1, false, nullptr);
  EXPECT_EQ(list.count(), 25);
  EXPECT_EQ(list.capacity(), 24 + 24);
  list.compactStorage();
  EXPECT_EQ(list.capacity(), 25);
  EXPECT_EQ(str(list.memberText(24)), "X(-24)");
  EXPECT_EQ(x_->holdCount(), held + 25);
  list.clear();
  EXPECT_EQ(x_->holdCount(), held);
}

TEST_F(ListPage, InsertionDuplicatesAndPositions) {
  var_list list(kGroupElementKind, 2);
  EXPECT_EQ(list.addMember(x_, 0, false, -1, false, nullptr), 0);
  // The result is the member's position. For a duplicate it is that of the member already there,
  // and the list does not grow.
  EXPECT_EQ(list.addMember(x_, 0, false, -1, false, nullptr), 0) << "same object and selector";
  EXPECT_EQ(list.addMember(x_, -1, false, 32000, false, nullptr), 1) << "beyond the end appends";
  EXPECT_EQ(list.addMember(y_, 2, false, 3200000, false, nullptr), 2);
  // Position 0 puts Z in front and moves the others up by one.
  EXPECT_EQ(list.addMember(z_, 0, false, 0, false, nullptr), 0);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"Z", "X", "X(-1)", "Y(2)"}));
  EXPECT_EQ(list.minLag(), -1);
  EXPECT_EQ(list.maxLag(), 2);
  // The first two members, Z and X, go behind the rest. The target 5 lies beyond the four members
  // and means the end.
  list.moveMembers(0, 2, 5);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"X(-1)", "Y(2)", "Z", "X"}));
  list.removeAt(1);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"X(-1)", "Z", "X"}));
  EXPECT_EQ(y_->holdCount(), 1) << "only the group holds it now";

  // The range of lags takes in 0 even if no member is read there: leads of 1 and 3 still give a
  // minimum of 0, and a lone lag of -1 gives a maximum of 0.
  var_list leads(kGroupElementKind, 0);
  (void)leads.addMember(x_, 1, false, -1, false, nullptr);
  (void)leads.addMember(y_, 3, false, -1, false, nullptr);
  EXPECT_EQ(leads.minLag(), 0);
  var_list onlyLags(kGroupElementKind, 0);
  (void)onlyLags.addMember(x_, -1, false, -1, false, nullptr);
  EXPECT_EQ(onlyLags.maxLag(), 0);
}

TEST_F(ListPage, IndexErrorsCarryTheirTexts) {
  struct Case {
    int32_t code;
    const char* subject;
    const char* detail;
  };
  // Checks the code and both texts, then clears the record, so the next call is judged by its own
  // error alone.
  auto expect = [](const Case& c) {
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    EXPECT_EQ(str(threadErrorRecord().subject), c.subject);
    EXPECT_EQ(str(threadErrorRecord().detail), c.detail);
    threadErrorClear();
  };
  // Members are indexed from 0, but the error text counts from 1: index 2 is reported as "(3)" and
  // index -1 as "(0)". Removing and moving report code 500 without a text.
  EXPECT_EQ(group_->memberAt(2), nullptr);
  expect({132, "(3)", "G"});
  EXPECT_EQ(str(group_->memberLabel(-1)), "");
  expect({132, "(0)", "G"});
  group_->removeAt(7);
  expect({500, "", ""});
  group_->moveMembers(2, 1, 0);
  expect({500, "", ""});
  EXPECT_FALSE(group_->isValidIndex(1, 10, true));
  // The arguments are column, then row, while the text names the row first, both counted from 1:
  // column 1 and row 10 become "(11,2)".
  expect({132, "(11,2)", "group G"});
  EXPECT_EQ(group_->count(), 2);
}

TEST_F(ListPage, ColumnPointersAreShiftedByEachMembersLag) {
  EXPECT_EQ(group_->columnCount(), 2);
  EXPECT_EQ(group_->rowCount(), 10);
  // Each pointer is moved by its member's lag, so one row index serves all columns. For Y(-1) the
  // pointer starts one element before Y's values, so its row 0 must not be read through it.
  double* const* columns = group_->columnPointers(0);
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns[0][3], 4.0);
  EXPECT_EQ(columns[1][3], 30.0) << "row 3 of Y(-1) is Y at observation 2";
  EXPECT_EQ(group_->columnPointers(0), columns) << "cached";
  // Asked for a single element, the list checks the shifted observation. Row 0 of Y(-1) would be
  // observation -1, hence null; row 9 is Y at index 8, which is 90.
  EXPECT_EQ(group_->elementAddress(1, 0), nullptr) << "before the page";
  EXPECT_EQ(*group_->elementAddress(1, 9), 90.0);
  EXPECT_EQ(group_->columnOffset(1), -1);
  EXPECT_EQ(group_->smallestColumnOffset(), -1);
  // A coefficient list reads matrix elements unshifted.
  coef_list coefs(0);
  EXPECT_EQ(coefs.rowCount(), 1);

  series_list empty(0);
  EXPECT_EQ(empty.rowCount(), 10) << "the page's observations";
  EXPECT_EQ(empty.columnCount(), 0);
}

TEST_F(ListPage, TextsLabelsAndDisplayNames) {
  // A list without a constant answers 0, not -1.
  EXPECT_EQ(group_->constantIndex(), 0);
  (void)group_->addSpecItem(vstring("C"), false, false, -1, true, 0, true, false, false, false);
  EXPECT_EQ(group_->constantIndex(), 2);
  EXPECT_EQ(group_->memberAt(2), page_->constantSeries());
  // The Display label shows only for members read at selector 0.
  x_->setDisplayName(vstring("Output"));
  y_->setDisplayName(vstring("Prices"));
  EXPECT_EQ(str(group_->memberDisplayName(0)), "Output");
  // The label "Prices" belongs to Y itself, so the lagged member goes on showing its own text.
  EXPECT_EQ(str(group_->memberDisplayName(1)), "Y(-1)");
  group_->setMemberLabel(1, vstring("lagged prices"));
  EXPECT_EQ(str(group_->labelOrText(1)), "lagged prices");
  // An empty label takes the label away, and the member's text shows again.
  group_->setMemberLabel(1, vstring());
  EXPECT_EQ(str(group_->labelOrText(1)), "Y(-1)");
  EXPECT_EQ(group_->indexOfText(vstring("Y(-1)")), 1);
  EXPECT_EQ(group_->indexOfText(vstring("Q")), -1);
  DisplayFormat* own = group_->memberDisplayFormat(0);
  EXPECT_EQ(own->extra, -1);
  EXPECT_EQ(own->settings[0], 2);
  // Index 9 is outside the list, and the group's own format record is the answer.
  EXPECT_EQ(group_->memberDisplayFormat(9), group_->displayFormatRecord());
  // The list's text puts a blank after each member, the last one included, while the page's
  // version of it ends without one.
  EXPECT_EQ(str(group_->toText(true, false)), "X Y(-1) C ");
  EXPECT_EQ(str(page_->groupMemberText(vstring("G"))), "X Y(-1) C");
}

TEST_F(ListPage, WordListsExpandTheGroupsOfThePage) {
  auto* scalar = new Scalar(1.0);
  ASSERT_TRUE(scalar->assignName(vstring("S"), true, true));
  // Only the word naming a group is replaced, whatever its case. "a" names nothing, "s" is a
  // scalar and "g?" is a pattern, so they stay as written.
  EXPECT_EQ(str(vstring("a g s g?").expandGroupNames()), "a X Y(-1) s g? ");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ListPage, NumericChecksNameTheFirstOffendingMember) {
  seriesAlpha* a = seriesAlpha::constructNamed(4, vstring("A"), true, true);
  ASSERT_NE(a, nullptr);
  var_list list(kGroupElementKind, 0);
  (void)list.addMember(x_, 0, false, -1, false, nullptr);
  EXPECT_TRUE(list.checkAllNumeric(true, false));
  (void)list.addMember(a, 0, false, -1, false, nullptr);
  EXPECT_TRUE(list.hasAlphaMember());
  // X comes first and passes, so the detail names A, the member that fails.
  EXPECT_FALSE(list.checkAllNumeric(true, true));
  EXPECT_EQ(currentThreadErrorCode(), 1719);
  EXPECT_EQ(str(threadErrorRecord().detail), "- A");
  EXPECT_THAT(str(threadErrorRecord().subject), ::testing::HasSubstr("@EXPAND can convert"));
  threadErrorClear();
  // A separate list holds the page's residual series, which is numeric but is reported by a check
  // of its own.
  var_list withResid(kGroupElementKind, 0);
  (void)withResid.addMember(page_->residuals(), 0, false, -1, false, nullptr);
  EXPECT_TRUE(withResid.containsResid(true));
  EXPECT_EQ(currentThreadErrorCode(), 406);
}

TEST_F(ListPage, AddByNameChecksTypes) {
  var_list list(kGroupElementKind, 0);
  struct Case {
    const char* name;
    int32_t type;
    bool create;
    int32_t error;
    int32_t count;
  };
  // The cases share one list and one page, so the order counts. NEW1 is missing first and then
  // created, and the counts build on each other. G brings X, already there, and Y without its lag,
  // which makes 3.
  const Case cases[] = {
      {"X", typecode::kSeries, false, 0, 1},    {"X", typecode::kAlpha, false, 72, 1},
      {"NEW1", typecode::kSeries, false, 6, 1}, {"NEW1", typecode::kSeries, true, 0, 2},
      {"G", typecode::kGroup, false, 0, 3},     {"C", typecode::kCoefficientVector, false, 83, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)list.addByName(vstring(c.name), c.type, c.create, 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(list.count(), c.count);
    threadErrorClear();
  }
  EXPECT_EQ(texts(list), (std::vector<std::string>{"X", "NEW1", "Y"})) << "the group's members by name";
}

TEST_F(ListPage, GroupDataMembers) {
  struct Answer {
    double number = NA;
    vstring text;
  };
  // Evaluates one data member and takes the answer out of the result. A scalar fills the number
  // and a string the text; whatever is not filled stays NA or empty. The text is copied because
  // the result goes out of scope on return.
  auto member = [&](series_list& g, const char* word, const char* args) {
    MemberValue result;
    g.evaluateDataMember(result, vstring(word), vstring(args), -1);
    Answer a;
    if (const auto* s = dynamic_cast<const Scalar*>(result.value.get())) a.number = s->value();
    if (const auto* t = dynamic_cast<const StringObj*>(result.value.get())) a.text.assign(t->text());
    return a;
  };
  page_.smpl("1990 1999");
  x_->elements()[5] = NA;
  EXPECT_EQ(member(*group_, "@COUNT", "").number, 2);
  // Ten years less 1990, which Y(-1) cannot read, and 1995, which is NA in X, leave 8 in common.
  // Each member alone lacks just one, hence the 9 and 9 below.
  EXPECT_EQ(member(*group_, "@COMOBS", "").number, 8) << "Y(-1) loses 1990, X 1995";
  EXPECT_EQ(member(*group_, "@MAXOBS", "").number, 9);
  EXPECT_EQ(member(*group_, "@MINOBS", "").number, 9);
  // The argument counts from 1, so "2" is the member at index 1, and "3" is out of range for two
  // members.
  EXPECT_EQ(str(member(*group_, "@SERIESNAME", "2").text), "Y(-1)");
  EXPECT_EQ(str(member(*group_, "@MEMBERS", "").text), "X Y(-1) ");
  (void)member(*group_, "@SERIESNAME", "3");
  EXPECT_EQ(currentThreadErrorCode(), 33);
  EXPECT_EQ(str(threadErrorRecord().detail), "3");
  threadErrorClear();
  series_list empty(0);
  // With no member to count, the answers are not NA: the largest count is -1 and the smallest is
  // 10, the number of observations on the page.
  EXPECT_EQ(member(empty, "@MAXOBS", "").number, -1);
  EXPECT_EQ(member(empty, "@MINOBS", "").number, 10);
}

TEST_F(ListPage, SortKeysCloseGaps) {
  group_->setSortKeys(-2, 1, 0, 3);
  int32_t keys[3];
  uint8_t option = 0;
  // Fills the caller's three keys and the option. The sign of a key comes back as it was given.
  group_->sortKeys(keys, option);
  EXPECT_EQ(keys[0], -2);
  EXPECT_EQ(keys[1], 1);
  EXPECT_EQ(keys[2], 0);
  EXPECT_EQ(option, 3);
  group_->setSortKeys(0, 1, 2, 0);
  group_->sortKeys(keys, option);
  EXPECT_EQ(keys[0], 0) << "a second key counts only after a first";
}

TEST_F(ListPage, MaterialisedGroupCopiesShiftedMembers) {
  // With true, a member with a lag becomes a series of its own, holding the shifted values. Its
  // lag is then 0 although its text still reads Y(-1), so nothing shifts it a second time.
  series_list copy(*group_, true);
  ASSERT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.memberAt(0), x_) << "selector 0 is shared";
  EXPECT_NE(copy.memberAt(1), y_);
  EXPECT_EQ(copy.memberLag(1), 0);
  EXPECT_EQ(str(copy.memberText(1)), "Y(-1)");
  const auto* shifted = dynamic_cast<const series*>(copy.memberAt(1));
  ASSERT_NE(shifted, nullptr);
  EXPECT_TRUE(isNA(shifted->valueAt(0)));
  // Index 4 of the copy is Y at index 3, which is 40. Index 0 has nothing before it and is NA.
  EXPECT_EQ(shifted->valueAt(4), 40.0);
}

TEST_F(ListPage, RemoveMembersByNameAndPattern) {
  (void)group_->addSpecList(vstring("Z X(-2) X(-3)"), false, false, 0, false, false);
  // The group now reads X, Y(-1), Z, X(-2), X(-3). Words match regardless of case, and the pattern
  // covers X(-2) but not X(-3).
  group_->removeMembers(vstring("Z x(-2)*"));
  EXPECT_EQ(texts(*group_), (std::vector<std::string>{"X", "Y(-1)", "X(-3)"}));
  // The parenthesis is part of the pattern, so X(-3) goes while plain X stays.
  group_->removeMembers(vstring("X(*"));
  EXPECT_EQ(texts(*group_), (std::vector<std::string>{"X", "Y(-1)"}));
}

// What a dependant of a group hears from it.
class GroupWatcher : public dependencySpec {
 public:
  using dependencySpec::dependencySpec;
  void update(int32_t, uint32_t, int32_t) override { ++updates; }
  int32_t updateObservation(nobject* source, int32_t observation, int32_t) override {
    heard.emplace_back(source, observation);
    return 1;
  }
  int32_t resolvePlaceholder(phantomDep*, nobject* object) override {
    resolved.push_back(object);
    return 1;
  }
  int32_t updates = 0;
  std::vector<std::pair<nobject*, int32_t>> heard;
  std::vector<nobject*> resolved;
};

TEST_F(ListPage, GroupRecordForwardsMemberChangesToItsDependants) {
  // W depends on G; making G's record again keeps W as its dependant.
  series* w = makeSeries("WATCH", [](int32_t) { return 0.0; });
  auto* watch = new GroupWatcher(w, vstring(), &*page_);
  w->setDependencySpecification(watch);
  // W is attached before the group's record is made again, so the test can see that the new record
  // takes over the dependants of the old one.
  watch->attachToSource(group_);
  dependencySpec* spec = group_->makeDependencySpec(vstring(), 0, &*page_, false);
  ASSERT_NE(dynamic_cast<groupDependencySpec*>(spec), nullptr);
  EXPECT_TRUE(spec->hasSpecification());
  EXPECT_EQ(spec->sources().count(), 2);
  EXPECT_TRUE(spec->sources().contains(x_) && spec->sources().contains(y_));
  EXPECT_TRUE(spec->dependants().contains(w));
  EXPECT_EQ(x_->dependantCount(), 1) << "the replaced record left X's list";

  // A copy of the stamp, so it can be compared with the group's stamp after the change.
  const ChangeStamp before = group_->stamp();
  x_->notifyDependents(kUpdateValuesChanged, true);
  EXPECT_EQ(watch->updates, 1);
  EXPECT_TRUE(before.isOlderThan(group_->stamp()));

  // The update above moved G's stamp on. X is touched to make it the newer of the two, as a change
  // to one observation is passed on only from such a source.
  x_->touch();
  x_->notifyDependentsOfObservation(3, kUpdateValuesChanged);
  ASSERT_EQ(watch->heard.size(), 1u);
  EXPECT_EQ(watch->heard[0], (std::pair<nobject*, int32_t>{x_, 3}));
  // A source older than the group is not passed on.
  EXPECT_EQ(spec->updateObservation(z_, 2, kUpdateValuesChanged), 0);
  EXPECT_EQ(watch->heard.size(), 1u);
}

TEST_F(ListPage, GroupMembersFollowDeletionAndANewObjectOfTheName) {
  series* w = makeSeries("WATCH", [](int32_t) { return 0.0; });
  auto* watch = new GroupWatcher(w, vstring(), &*page_);
  w->setDependencySpecification(watch);
  (void)group_->makeDependencySpec(vstring(), 0, &*page_, false);
  watch->attachToSource(group_);

  // A null new name deletes Y from the page, so y_ is set to null at once.
  ASSERT_TRUE(page_->changeObjectName(*y_, nullptr, true, nullptr));
  y_ = nullptr;
  EXPECT_EQ(group_->memberAt(1), page_->scratchSeries()) << "the gone member reads as the scratch series";
  EXPECT_EQ(str(group_->memberText(1)), "Y(-1)");
  EXPECT_GE(watch->updates, 1);
  const dependencySpec* spec = group_->dependencySpecification();
  ASSERT_NE(spec, nullptr);
  ASSERT_EQ(spec->sources().count(), 2);
  // A placeholder keeps the lost member's place among the sources, which is why there are still
  // two of them.
  EXPECT_EQ(spec->sources().at(1)->typeCode(), typecode::kPlaceholder);

  // Making a series under the old name is enough to bind the member again. The watcher hears of it
  // through resolvePlaceholder, once, with the new object.
  series* again = makeSeries("Y", [](int32_t t) { return -1.0 * t; });
  // Fetched again, since binding the new object may have changed the group's record.
  spec = group_->dependencySpecification();
  EXPECT_EQ(group_->memberAt(1), again) << "the lagged member binds by its name";
  EXPECT_EQ(group_->memberLag(1), -1);
  EXPECT_EQ(group_->memberAt(0), x_);
  EXPECT_TRUE(spec->sources().contains(again));
  EXPECT_EQ(spec->sources().count(), 2);
  EXPECT_EQ(watch->resolved, (std::vector<nobject*>{again}));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// An item of specification text added to a copy of the list X on the page.
struct SpecCase {
  const char* item;
  bool create;
  bool allowConstant;
  int32_t autoSeries;
  bool wildcards;
  std::vector<std::string> texts;  // the members after X, or empty with an error
  // Parallel to texts. An automatic series has lag 0 even when its text looks lagged, as X(1+1)
  // does, because the shift is already in its values.
  std::vector<int32_t> lags;
  int32_t error;
};

// Adds nothing to ListPage but a suite name of its own.
class SpecText : public ListPage {};

TEST_F(SpecText, ItemForms) {
  // All cases share one page, so NOPE must fail as unknown before the case that creates it. G(2)
  // counts members from 1, which puts G(0) and G(5) out of range. A constant that is not allowed
  // is dropped without an error.
  const SpecCase cases[] = {
      {"X(-1 TO -3)", false, true, 0, false, {"X(-1)", "X(-2)", "X(-3)"}, {-1, -2, -3}, 0},
      {"X(2 TO 0)", false, true, 0, false, {"X(2)", "X(1)"}, {2, 1}, 0},  // X(0) is X, already there
      {"X(TO -2)", false, true, 0, false, {"X(-1)", "X(-2)"}, {-1, -2}, 0},
      {"G(2)", false, true, 0, false, {"Y(-1)"}, {-1}, 0},
      {"G(0)", false, true, 0, false, {}, {}, 132},
      {"G(5)", false, true, 0, false, {}, {}, 132},
      {"G", false, true, 0, false, {"Y(-1)"}, {-1}, 0},
      {"C", false, false, 0, false, {}, {}, 0},
      {"C", false, true, 0, false, {"C"}, {0}, 0},
      {"X(0)", false, true, 0, false, {}, {}, 0},
      {"X(1+1)", false, true, 0, false, {"X(1+1)"}, {0}, 0},  // an expression argument: automatic series
      {"(X)", false, true, 0, false, {}, {}, 0},
      {"(X + Y)", false, true, 1, false, {"X+Y"}, {0}, 0},
      {"(X AND Y)", false, true, 1, false, {"(X AND Y)"}, {0}, 0},
      {"LOG(Y)", false, true, 1, false, {"LOG(Y)"}, {0}, 0},
      {"X(1,2)", false, true, 0, false, {}, {}, 216},
      {"D(Y,2)", false, true, 1, false, {"D(Y,2)"}, {0}, 0},  // a call with two arguments is an expression
      {"NOPE", false, true, 0, false, {}, {}, 6},
      {"NOPE", true, true, 0, false, {"NOPE"}, {0}, 0},
      {"DB::X", false, true, 1, false, {}, {}, 801},  // the search order names no database DB
      {"Z*", false, true, 0, true, {"Z"}, {0}, 0},
      {"X(-1)", false, true, 0, false, {"X(-1)"}, {-1}, 0},
  };
  for (const SpecCase& c : cases) {
    SCOPED_TRACE(c.item);
    // Each case gets a new list that already holds X, so items that come down to X, such as X(0),
    // (X) or the first member of G, visibly add nothing.
    series_list list(0);
    (void)list.addSpecItem(vstring("X"), false, false, -1, true, 0, true, false, false, false);
    (void)list.addSpecItem(vstring(c.item), c.create, false, -1, c.allowConstant, c.autoSeries, true, false,
                           c.wildcards, false);
    EXPECT_EQ(currentThreadErrorCode(), c.error) << str(threadErrorRecord().subject);
    threadErrorClear();
    std::vector<std::string> added = texts(list);
    std::vector<int32_t> addedLags = lags(list);
    ASSERT_EQ(added.front(), "X");
    // The leading X was put there by the test, so it is taken off both vectors before they are
    // compared.
    added.erase(added.begin());
    addedLags.erase(addedLags.begin());
    EXPECT_EQ(added, c.texts);
    EXPECT_EQ(addedLags, c.lags);
  }
}

TEST_F(SpecText, ExpressionsBecomeAutomaticSeries) {
  series_list list(0);
  (void)list.addSpecList(vstring("(X + Y) LOG(Y)"), false, false, 1, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(list.count(), 2);
  const auto* sum = dynamic_cast<const series*>(list.memberAt(0));
  ASSERT_NE(sum, nullptr);
  EXPECT_TRUE(sum->isUnnamedDerived());
  // At index 2, X is 3 and Y is 30. The series has been computed by the time it is added, so its
  // values can be read at once.
  EXPECT_EQ(sum->valueAt(2), 33.0);
  EXPECT_NEAR(dynamic_cast<const series*>(list.memberAt(1))->valueAt(0), std::log(10.0), 1e-15);
  // Automatic series are left out of the text unless asked for.
  EXPECT_EQ(str(list.toText(false, false)), "");
  EXPECT_EQ(str(list.toText(true, false)), "X+Y LOG(Y) ");
}

TEST_F(SpecText, ExpandItemsReachTheDummyExpansion) {
  series_list list(0);
  (void)list.addSpecItem(vstring("@EXPAND(Z)*X"), false, false, -1, true, 1, true, false, false, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(list.count(), 0) << "Z is NA everywhere: no combination, no dummy";
  threadErrorClear();
  // Z now runs 1, 2, 1, 2 and so on: two distinct values, hence two dummies, each multiplied by X
  // and added after the plain X.
  for (int32_t t = 0; t < z_->obsCount(); ++t) z_->elements()[t] = 1.0 + t % 2;
  (void)list.addSpecList(vstring("X @EXPAND(Z)*X"), false, false, 1, false, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"X", "(Z=1)*X", "(Z=2)*X"}));
}

TEST_F(SpecText, AListAndItsText) {
  series_list list(0);
  (void)list.addSpecList(vstring("X Y(-1 TO -2) X X(0) G"), false, false, 0, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The second X, X(0) and both members of G are already in the list, so five items leave three
  // members.
  EXPECT_EQ(texts(list), (std::vector<std::string>{"X", "Y(-1)", "Y(-2)"}));
  EXPECT_EQ(list.capacity(), 3) << "compacted after the whole text";
  EXPECT_EQ(str(list.toText(true, true)), "X Y(-1) Y(-2) ");
  // A redefinition replaces the members.
  ASSERT_TRUE(group_->redefine(vstring("Y X(-2)")));
  EXPECT_EQ(texts(*group_), (std::vector<std::string>{"Y", "X(-2)"}));
}

TEST_F(SpecText, AGroupMayNotHoldWhatDependsOnIt) {
  series_list* outer = new series_list(2);
  ASSERT_TRUE(outer->assignName(vstring("H"), true, true));
  // The casts give both pointers the common base type that the braced list needs. Both groups get
  // an active record, through which the dependence is tracked.
  for (nobject* g : {static_cast<nobject*>(group_), static_cast<nobject*>(outer)}) {
    dependencySpec* spec = g->makeDependencySpec(vstring(), 0, &*page_, false);
    ASSERT_NE(spec, nullptr);
    spec->setActive(true);
  }
  (void)outer->addSpecItem(vstring("G"), false, false, -1, true, 0, true, false, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // H now reads G's members; G taking H would read itself.
  (void)outer->addMember(group_, 0, false, -1, false, nullptr);
  // The dependence now runs from H to G. Adding H to G would close the circle, so the list refuses
  // it with 1796 and stays as it was.
  EXPECT_TRUE(outer->dependsOn(group_));
  (void)group_->addMember(outer, 0, false, -1, false, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 1796);
  threadErrorClear();
  EXPECT_EQ(texts(*group_), (std::vector<std::string>{"X", "Y(-1)"})) << "unchanged";
  for (nobject* g : {static_cast<nobject*>(group_), static_cast<nobject*>(outer)}) g->deleteDependencySpec();
}

TEST_F(SpecText, NamedElementsOfCoefficientLists) {
  Vector* b = Vector::constructNamed(vstring("B"), 3, true, true, true, true);
  ASSERT_NE(b, nullptr);
  coef_list coefs(vstring("C(1) C(3) C C(1)"));
  ASSERT_EQ(currentThreadErrorCode(), 0) << str(threadErrorRecord().subject);
  EXPECT_EQ(texts(coefs), (std::vector<std::string>{"C(1)", "C(3)"})) << "C alone is its first element";
  // For coefficients the lag field holds the zero-based element: C(1) is 0 and C(3) is 2. The
  // plain C and the second C(1) are element 0 again and are dropped as duplicates.
  EXPECT_EQ(lags(coefs), (std::vector<int32_t>{0, 2}));
  var_list operands(0, 0);
  (void)operands.addElementList(vstring("B(2) B X(-1)"), false, false, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(texts(operands), (std::vector<std::string>{"B(2)", "B", "X(-1)"}));
  // One list can mix both readings of the field: 1 is the second element of B, while -1 is a lag
  // of the series X.
  EXPECT_EQ(lags(operands), (std::vector<int32_t>{1, 0, -1}));
  (void)coefs.addNamedElement(vstring("C(800)"), false, false, -1);
  EXPECT_EQ(currentThreadErrorCode(), 132);
  threadErrorClear();
  (void)coefs.addNamedElement(vstring("QQ"), false, false, -1);
  EXPECT_EQ(currentThreadErrorCode(), 6);
  threadErrorClear();
  (void)coefs.addNamedElement(vstring("X(1,2)"), true, false, -1);
  // The wrong type is reported before the two arguments are looked at. A list that takes series
  // gets to them and reports 28 instead.
  EXPECT_EQ(currentThreadErrorCode(), 83) << "a series in a coefficient list";
  threadErrorClear();
  var_list regressors(kGroupElementKind, 0);
  (void)regressors.addNamedElement(vstring("X(-1,2)"), false, false, -1);
  EXPECT_EQ(currentThreadErrorCode(), 28);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Splits each line of a data file into words. An empty line still makes a row, so line numbers
// hold. A file that cannot be opened gives no lines, which the caller's check of the count
// catches.
std::vector<std::vector<std::string>> fixtureLines(const char* file) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + file);
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    std::string w;
    while (words >> w) row.push_back(w);
    lines.push_back(row);
  }
  return lines;
}

class ListData : public testing::ThreadErrorFixture {
 protected:
  // page_ is null until this runs, so a test calls it before making any series.
  void usePage(const std::string& spec) { page_ = testing::replacePage(made_, spec); }

  std::optional<TestPage> made_;
  workfile* page_ = nullptr;
};

// A, B(-2) and C(1) over a sample without observations 10 and 11; A and B
// have an NA each (make_group_covariance.py, numpy's cov).
TEST_F(ListData, CovarianceMatrixAgainstNumpy) {
  const auto lines = fixtureLines("group_covariance.txt");
  ASSERT_EQ(lines.size(), 10U);
  usePage("u 20");
  const char* names[] = {"A", "B", "CC"};
  series_list group(3);
  const int32_t lagsOf[] = {0, -2, 1};
  for (int32_t k = 0; k < 3; ++k) {
    series* s = series::constructNamed(vstring(names[k]), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    for (int32_t t = 0; t < 20; ++t) {
      // std::stod throws on the text "NA", so the missing value is sorted out first.
      const std::string& v = lines[static_cast<size_t>(k)][static_cast<size_t>(t)];
      s->elements()[t] = v == "NA" ? NA : std::stod(v);
    }
    (void)group.addMember(s, lagsOf[k], false, -1, false, nullptr);
  }
  sample smpl(&*page_, -1, nullptr);
  // Clearing the flags alone is not enough: the sample has to be recomputed before its count
  // follows, 20 - 2 = 18.
  smpl.flagBytes()[10] = smpl.flagBytes()[11] = 0;
  smpl.recompute(true);
  for (const bool byN : {false, true}) {
    SCOPED_TRACE(byN);
    std::unique_ptr<nvMatrix> cov(group.covarianceMatrix(&smpl, byN));
    ASSERT_NE(cov, nullptr);
    const size_t base = byN ? 6 : 3;
    for (int32_t i = 0; i < 3; ++i) {
      // Only the diagonal and the part above it are compared. The tolerance is relative to each
      // expected value.
      for (int32_t j = i; j < 3; ++j) {
        const double expected = std::stod(lines[base + static_cast<size_t>(i)][static_cast<size_t>(j)]);
        EXPECT_NEAR(cov->elementValue(i, j), expected, 1e-13 * std::fabs(expected)) << i << "," << j;
      }
    }
  }
  // The sample itself is not narrowed.
  EXPECT_EQ(smpl.includedCount(), 18);
}

TEST_F(ListData, EdgesOfCovariancesStacksAndSorts) {
  usePage("u 6");
  series* one = series::constructNamed(vstring("ONE"), true, true, serieskind::kNumeric);
  series* two = series::constructNamed(vstring("TWO"), true, true, serieskind::kNumeric);
  one->elements()[2] = 5.0;  // the only value
  // TWO holds NA, 1, NA, 3, NA, 5. Lagged by one, its 5 falls off the end of the page, and the
  // values left are 1 at observation 2 and 3 at observation 4.
  for (int32_t t = 0; t < 6; ++t) two->elements()[t] = t % 2 == 0 ? NA : t;
  sample all(&*page_, -1, nullptr);
  series_list single(1);
  (void)single.addMember(one, 0, false, -1, false, nullptr);
  std::unique_ptr<nvMatrix> cov(single.covarianceMatrix(&all, false));
  ASSERT_NE(cov, nullptr);
  EXPECT_TRUE(isNA(cov->elementValue(0, 0))) << "one observation, divisor n - 1";
  cov.reset(single.covarianceMatrix(&all, true));
  // With divisor n the same single observation gives 0 / 1, a real zero and not NA.
  EXPECT_EQ(cov->elementValue(0, 0), 0.0);

  series_list both(2);
  (void)both.addMember(one, 0, false, -1, false, nullptr);
  (void)both.addMember(two, -1, false, -1, false, nullptr);
  int32_t counts[2] = {-1, -1};
  vstring namesOut[2];
  std::unique_ptr<Vector> stacked(both.stackValues(&all, false, counts, namesOut));
  ASSERT_NE(stacked, nullptr);
  // The members follow one another without their missing values: one from ONE and two from
  // TWO(-1).
  EXPECT_EQ(stacked->rows(), 3);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2) << "TWO(-1) reads 1 and 3";
  EXPECT_EQ(stacked->elements()[0], 5.0);
  EXPECT_EQ(stacked->elements()[1], 1.0) << "TWO(-1) at observation 2";
  EXPECT_EQ(str(namesOut[1]), "TWO(-1)");
  // With true the missing values stay in, so the length is 2 members x 6 observations. Empty
  // arguments leave out the counts and the names.
  stacked.reset(both.stackValues(&all, true, {}, {}));
  EXPECT_EQ(stacked->rows(), 12);

  series* none = series::constructNamed(vstring("NONE"), true, true, serieskind::kNumeric);
  series_list empty(1);
  (void)empty.addMember(none, 0, false, -1, false, nullptr);
  // Without a single value to stack the result is null, and the reason is left in the error
  // record.
  EXPECT_EQ(empty.stackValues(&all, false, {}, {}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();

  // Members sorted by name, descending; no attribute text means nothing to sort.
  int32_t order[3] = {9, 9, 9};
  series_list three(3);
  (void)three.addSpecList(vstring("ONE TWO NONE"), false, false, 0, false, false);
  EXPECT_EQ(three.sortMembers(order, 0, false, 1, -1), 1);
  // Each entry is the index of the member that belongs in that place: 2, 0, 1 reads NONE, ONE,
  // TWO. With the flag set, the next call gives TWO, ONE, NONE.
  EXPECT_EQ(std::vector<int32_t>(order, order + 3), (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(three.sortMembers(order, 0, true, 1, -1), 1);
  EXPECT_EQ(std::vector<int32_t>(order, order + 3), (std::vector<int32_t>{1, 0, 2}));
  series_list unnamed(2);
  unnamed.addEmptySeries(2);
  // Nothing was sorted, yet the order is filled with the members as they stand, so a caller can
  // use it either way.
  EXPECT_EQ(unnamed.sortMembers(order, 0, false, 1, -1), 0);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 1);

  std::vector<uint8_t> selected(3, 0);
  // The last argument says how the match meets the selection so far. Here "*O*" finds all three
  // names and "TWO" is taken out again. The next call, with 1, adds TWO to the two selected. The
  // last one, with 2, names nothing to include and drops NONE.
  three.selectMembers(selected, vstring("*O*"), vstring("TWO"), 1, 0, 0, 0);
  EXPECT_EQ(selected, (std::vector<uint8_t>{1, 0, 1}));
  three.selectMembers(selected, vstring("T*"), vstring(), 1, 0, 0, 1);
  EXPECT_EQ(selected, (std::vector<uint8_t>{1, 1, 1}));
  three.selectMembers(selected, vstring(), vstring("N*"), 1, 0, 0, 2);
  EXPECT_EQ(selected, (std::vector<uint8_t>{1, 1, 0}));
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

TEST(VectorViews, LengthsStridesAndKeys) {
  struct Case {
    int32_t n;
    bool column;
  };
  for (const Case c : {Case{1, true}, Case{5, false}, Case{4, true}}) {
    Vector v(c.n, c.column, true);
    for (int32_t i = 0; i < c.n; ++i) v.elements()[i] = 10.0 * i;
    // The view looks the same for a row and a column: the entries lie next to each other, so the
    // step is 1 in both cases.
    const DblVector view = ofVector(v);
    EXPECT_EQ(view.length, c.n);
    EXPECT_EQ(view.stride, 1);
    EXPECT_EQ(view[c.n - 1], 10.0 * (c.n - 1));
  }
  int32_t keys[] = {7, 3, 9, 3, 5, 1};
  const IntVector everyOther = IntVector::overData(keys, 3, 2);  // 7, 9, 5
  // The answer is a place in the view, not in the array: 5 is the view's third entry, though it
  // stands at keys[4].
  EXPECT_EQ(findKeyInColumn(everyOther, 5), 2);
  EXPECT_EQ(findKeyInColumn(everyOther, 3), -1) << "3 lies between the entries";
  // The key 3 stands at 1 and at 3; the first one counts. A view of length 0 finds nothing.
  EXPECT_EQ(findKeyInColumn(IntVector::overData(keys, 6), 3), 1);
  EXPECT_EQ(findKeyInColumn(IntVector::overData(keys, 0), 7), -1);
}

}  // namespace
}  // namespace tamrix
