/*
 * Checks how objects and the objects computed from them stay linked when sources change, are
 * renamed or are deleted. Each test opens a TestPage first, because addSeries names objects
 * without being told a page. addFormula then gives an object a FormulaLike record and attaches it
 * to its sources, after which the test acts on a source and reads the record's counters, its
 * source list and the page's placeholders. Errors stay pending on the thread, so a test that
 * provokes one clears it before going on.
 */
#include "objects/dependency_spec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/dependency_hooks.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/placeholder.h"
#include "objects/view_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;
using testing::TestPage;

// A series as the dependency rules see it.
class SeriesLike : public TestObject {
 public:
  // Type and value kind are set apart so that a link can be built whose values are those of a
  // series or of an alpha series.
  explicit SeriesLike(int32_t type = typecode::kSeries, int32_t kind = typecode::kSeries)
      : TestObject(type, kind) {}
  bool isSeriesLike() const override { return true; }
};

// A record that behaves as a formula's does: a source that goes away is
// replaced by a placeholder, an object that takes the name binds again, and
// each update is counted (and may fail).
class FormulaLike : public dependencySpec {
 public:
  FormulaLike(nobject* owner, workfile* page) : dependencySpec(owner, vstring(), page) {}

  // Counts before it fails, so a failing update still shows as a visit. The error carries the
  // owner's name, which the shown messages are checked for.
  void update(int32_t, uint32_t, int32_t) override {
    ++updates;
    if (failWith != 0) threadErrorSetWithTexts(failWith, vstring(owner()->name()), vstring());
  }
  int32_t updateObservation(nobject*, int32_t observation, int32_t) override {
    observations.push_back(observation);
    if (failWith != 0) threadErrorSet(failWith);
    return 1;
  }
  // Two ways to react: leaveOnDelete simply drops the source, while the default goes through
  // sourceGone, which leaves the owner waiting in a placeholder.
  int32_t sourceDeleted(nobject* source) override {
    ++deletions;
    if (leaveOnDelete) {
      detachSource(source);
      return 1;
    }
    sourceGone(source);
    return 1;
  }
  // The placeholder is not touched after the detach, since one that nobody waits in any longer is
  // removed from the page.
  int32_t resolvePlaceholder(phantomDep* placeholder, nobject* object) override {
    detachSource(placeholder);
    attachToSource(object);
    return 1;
  }

  int32_t updates = 0;
  int32_t deletions = 0;
  // The error code that updates raise; 0 lets them succeed.
  int32_t failWith = 0;
  bool leaveOnDelete = false;
  std::vector<int32_t> observations;
};

// A named series-like object that depends on the given sources.
SeriesLike* addFormula(TestPage& page, const char* name, std::initializer_list<nobject*> sources) {
  // Objects that get a name are left to the page; the tests delete only those that never had one
  // or have lost it.
  auto* f = new SeriesLike();
  EXPECT_TRUE(f->assignName(vstring(name), true, true));
  auto* spec = new FormulaLike(f, &*page);
  f->setDependencySpecification(spec);
  // Attaching works on both ends: it adds the source here and the owner to the source's
  // dependants, so the record has to be in place on the owner first.
  for (nobject* source : sources) spec->attachToSource(source);
  return f;
}

// The cast is unchecked: use it only on objects that were given a FormulaLike record, not on plain
// sources.
FormulaLike& specOf(nobject* o) { return *static_cast<FormulaLike*>(o->dependencySpecification()); }

SeriesLike* addSeries(const char* name, int32_t type = typecode::kSeries, int32_t kind = typecode::kSeries) {
  auto* s = new SeriesLike(type, kind);
  EXPECT_TRUE(s->assignName(vstring(name), true, true));
  return s;
}

TEST(Dependencies, SourcesAndDependantsMirrorEachOther) {
  TestPage page;
  SeriesLike* x = addSeries("X");
  SeriesLike* y = addSeries("Y");
  SeriesLike* f = addFormula(page, "F", {x, y});
  EXPECT_EQ(f->sourceCount(), 2);
  EXPECT_EQ(x->dependantCount(), 1);
  EXPECT_TRUE(f->dependsOn(x));
  EXPECT_TRUE(f->dependsOn(nullptr) == false) << "F's sources do not reach F";
  SeriesLike* g = addFormula(page, "G", {f});
  // G lists only F as a source, so Y is found by walking G to F to Y; the next check shows that
  // the walk does not run backwards.
  EXPECT_TRUE(g->dependencySpecification()->dependsOnRecursively(y));
  EXPECT_FALSE(f->dependencySpecification()->dependsOnRecursively(g));

  // A source left idle loses its record.
  specOf(f).detachSource(y);
  // Y had a record only because F depended on it.
  EXPECT_EQ(y->dependencySpecification(), nullptr);
  EXPECT_EQ(f->sourceCount(), 1);

  // Deleting a dependant leaves no pointer behind in its sources.
  ASSERT_TRUE(page->changeObjectName(*g, nullptr, true, nullptr));
  // A null name made the call above a deletion, so g must not be used from here on.
  EXPECT_EQ(f->dependantCount(), 0);
}

TEST(Dependencies, AnObjectCannotBeItsOwnSource) {
  TestPage page;
  SeriesLike* f = addFormula(page, "F", {});
  specOf(f).attachToSource(f);
  // The matcher reads the thread's error record; the value 0 is only there because EXPECT_THAT
  // needs one.
  EXPECT_THAT(0, HasPendingError(1055));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "Circular reference in expression for F.");
  threadErrorClear();
  // The refused attach must leave no half-made link behind.
  EXPECT_EQ(f->sourceCount(), 0);
}

TEST(Dependencies, ChangeRenameAndDeleteReachTheDependants) {
  TestPage page;
  SeriesLike* x = addSeries("X");
  SeriesLike* f = addFormula(page, "F", {x});
  FormulaLike& spec = specOf(f);

  x->notifyDependents(kUpdateValuesChanged, true);
  EXPECT_EQ(spec.updates, 1);

  // Renamed: F waits in a placeholder of the old name and recomputes.
  ASSERT_TRUE(x->rename(vstring("Y"), true, true));
  EXPECT_EQ(spec.deletions, 1);
  // One update came from the change above and one from the rename, which first reports the source
  // as gone and then recomputes.
  EXPECT_EQ(spec.updates, 2);
  phantomDep* waiting = page->findPlaceholder("X");
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->wantedType(), typecode::kSeries);
  EXPECT_TRUE(spec.sources().contains(waiting));
  EXPECT_EQ(x->dependantCount(), 0);
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), nullptr) << "placeholders are never listed";

  // A new X binds F again and the placeholder goes.
  SeriesLike* fresh = addSeries("X");
  EXPECT_EQ(page->findPlaceholder("X"), nullptr);
  // The new X takes the placeholder's place in the list and does not join it, so the count stays
  // at 1.
  ASSERT_EQ(spec.sources().count(), 1);
  EXPECT_EQ(spec.sources().at(0), fresh);
  EXPECT_EQ(fresh->dependantCount(), 1);

  // Deleted: F waits again, with no pointer to the deleted object.
  ASSERT_TRUE(page->changeObjectName(*fresh, nullptr, true, nullptr));
  waiting = page->findPlaceholder("X");
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(spec.sources().count(), 1);
  EXPECT_EQ(spec.sources().at(0), waiting);

  // The dependant's own deletion takes the placeholder with it.
  ASSERT_TRUE(page->changeObjectName(*f, nullptr, true, nullptr));
  EXPECT_EQ(page->findPlaceholder("X"), nullptr);
}

// The names of the page's placeholders, in the list's order.
std::string placeholderNames(TestPage& page) {
  // The list may be null when the page has no placeholders; the result is then an empty string.
  std::string names;
  const objectList* list = page->placeholders(false);
  for (int32_t i = 0; list != nullptr && i < list->count(); ++i) names.append(list->at(i)->name()).append(" ");
  return names;
}

TEST(Dependencies, ADependantLeavingManyPlaceholdersTakesOutThoseNoOtherWaitsIn) {
  // F waits for P1 to P40 (in an order of its own), G for every third of
  // them; F goes with all its placeholders at once on one page, and leaves
  // them one at a time on the other.
  const auto waitingPage = [](TestPage& page, SeriesLike*& f) {
    f = addFormula(page, "F", {});
    SeriesLike* g = addFormula(page, "G", {});
    for (int i = 0; i < 40; ++i) {
      // 17 and 40 share no factor, so n takes each value from 1 to 40 once, in the order 1, 18,
      // 35, 12 and so on, which differs from the name order of the page's list.
      const int n = 1 + (i * 17) % 40;
      phantomDep* p = page->placeholderForName(vstring(("P" + std::to_string(n)).c_str()), nullptr, typecode::kNoType);
      specOf(f).attachToSource(p);
      // G shares the 13 multiples of 3, so those placeholders must outlive F.
      if (n % 3 == 0) specOf(g).attachToSource(p);
    }
  };
  TestPage together;
  SeriesLike* f = nullptr;
  waitingPage(together, f);
  ASSERT_EQ(together->placeholders(false)->count(), 40);
  ASSERT_TRUE(together->changeObjectName(*f, nullptr, true, nullptr));
  const std::string left = placeholderNames(together);

  TestPage inTurn;
  // f was deleted with the first page's formula; this call points it at the new one before it is
  // used again.
  waitingPage(inTurn, f);
  // Runs from the end because each detach shortens the list it is indexing.
  for (int32_t i = specOf(f).sources().count() - 1; i >= 0; --i)
    specOf(f).detachSource(static_cast<nobject*>(specOf(f).sources().at(i)));
  EXPECT_EQ(left, placeholderNames(inTurn));
  // P3, P6 ... P39 in name order.
  EXPECT_EQ(left, "P12 P15 P18 P21 P24 P27 P3 P30 P33 P36 P39 P6 P9 ");
  for (int n = 1; n <= 40; ++n) {
    const vstring name(("P" + std::to_string(n)).c_str());
    EXPECT_EQ(together->findPlaceholder(name.text()) != nullptr, n % 3 == 0) << "P" << n;
  }
}

TEST(Dependencies, NamesThatPlaceholdersRefuse) {
  struct Case {
    const char* what;
    int32_t wanted;  // of the placeholder "Z"
    int32_t type;    // of the object named Z
    int32_t kind;
    bool seriesLike;
    const char* message;  // empty: accepted
  };
  // An object is accepted when its type or its value kind is the wanted one. The alpha link fails
  // on both, while the link to a series passes by its kind. A group member placeholder asks only
  // for a series-like object, so the alpha series passes and the matrix does not.
  const Case cases[] = {
      {"a matrix where a series is awaited", 199, typecode::kMatrix, 199, false,
       "You may not name a matrix Z while other objects depend on a series named Z."},
      {"a link to text where a series is awaited", 199, typecode::kLink, typecode::kAlpha, true,
       "You may not name a link (alpha) Z while other objects depend on a series named Z."},
      {"a matrix as a group member", kWantedGroupMember, typecode::kMatrix, 199, false,
       "You may not name a matrix Z while a group contains an object named Z."},
      {"an alpha series as a group member", kWantedGroupMember, typecode::kAlpha, typecode::kAlpha, true, ""},
      {"a link to a series where a series is awaited", 199, typecode::kLink, typecode::kSeries, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPage page;
    SeriesLike* f = addFormula(page, "F", {});
    phantomDep* z = page->placeholderForName(vstring("Z"), f, c.wanted);
    ASSERT_NE(z, nullptr);
    specOf(f).attachToSource(z);
    // The class chosen decides what isSeriesLike answers, which the group member cases depend on.
    nobject* named = c.seriesLike ? static_cast<nobject*>(new SeriesLike(c.type, c.kind))
                                  : static_cast<nobject*>(new TestObject(c.type, c.kind));
    const bool accepted = named->rename(vstring("Z"), true, true);
    if (*c.message == '\0') {
      EXPECT_TRUE(accepted);
      EXPECT_EQ(page->findPlaceholder("Z"), nullptr);
      EXPECT_TRUE(specOf(f).sources().contains(named)) << "the waiting formula binds";
      continue;
    }
    EXPECT_FALSE(accepted);
    EXPECT_THAT(0, HasPendingError(998));
    EXPECT_EQ(str(formatThreadErrorMessage(false)), c.message);
    threadErrorClear();
    // A refusal must change nothing: the object stays unnamed and the very same placeholder keeps
    // waiting.
    EXPECT_FALSE(named->hasName());
    EXPECT_EQ(page->findPlaceholder("Z"), z);
    // The object never got its name, so the page does not hold it and the test has to delete it.
    delete named;
  }
}

TEST(Dependencies, RenamingOntoANameThatOwnSourcesAwaitIsCircular) {
  TestPage page;
  SeriesLike* x = addSeries("X");
  SeriesLike* f = addFormula(page, "F", {x});
  ASSERT_TRUE(x->rename(vstring("Q"), true, true));
  // The rename of X to Q left F waiting for the name X. If F took that name it would fill its own
  // placeholder and become its own source.
  EXPECT_FALSE(f->rename(vstring("X"), true, true));
  EXPECT_THAT(0, HasPendingError(1787));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "Rename would create circular reference for X.");
  threadErrorClear();
  EXPECT_EQ(str(vstring(f->name())), "F");
}

TEST(Dependencies, DependantsThatLeaveWhileTheyAreToldAreVisitedOnce) {
  TestPage page;
  SeriesLike* x = addSeries("X");
  std::vector<SeriesLike*> formulas;
  for (const char* name : {"FA", "FB", "FC", "FD"}) {
    formulas.push_back(addFormula(page, name, {x}));
    specOf(formulas.back()).leaveOnDelete = true;
  }
  // All four formulas detach while the list of dependants is being walked, so a walk that trusted
  // its index in the shrinking list would skip some or tell others twice.
  x->dropDependents();
  for (SeriesLike* f : formulas) EXPECT_EQ(specOf(f).deletions, 1) << f->name();
  EXPECT_EQ(x->dependencySpecification(), nullptr) << "left idle, the record went";
}

TEST(Dependencies, FailedUpdatesAreShownOnceAndThePendingErrorSurvives) {
  TestPage page;
  testing::ScopedScriptedUi ui;
  SeriesLike* x = addSeries("X");
  SeriesLike* a = addFormula(page, "A", {x});
  SeriesLike* b = addFormula(page, "B", {x});
  SeriesLike* c = addFormula(page, "W", {x});  // C is the page's coefficient vector
  // The first and the last formula fail with B between them, which shows that the walk goes on
  // after a failure and gathers both errors.
  specOf(a).failWith = 6;
  specOf(c).failWith = 52;

  // An error already pending before the notification must neither stop the updates nor be replaced
  // by theirs.
  threadErrorSetWithTexts(65, vstring("BEFORE"), vstring());
  x->notifyDependents(kUpdateValuesChanged, false);
  EXPECT_THAT(0, HasPendingError(65));
  EXPECT_EQ(str(threadErrorRecord().subject), "BEFORE");
  threadErrorClear();
  EXPECT_EQ(specOf(a).updates, 1);
  EXPECT_EQ(specOf(b).updates, 1);
  EXPECT_EQ(specOf(c).updates, 1) << "a failure does not stop the others";
  // One message holds both failures, one line for each object.
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(
      ui->shownMessages()[0].text,
      "Error updating A: A is not defined.\nError updating W: W Unable to compute due to missing data.");

  // The path for a single observation shows its failures too, which brings the messages to 2, and
  // leaves no error pending.
  x->notifyDependentsOfObservation(3, kUpdateValuesChanged);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(specOf(b).observations, (std::vector<int32_t>{3}));
  EXPECT_EQ(ui->shownMessages().size(), 2u);

  specOf(a).failWith = specOf(c).failWith = 0;
  x->notifyDependents(kUpdateValuesChanged, false);
  EXPECT_EQ(ui->shownMessages().size(), 2u) << "nothing to show";
}

TEST(Dependencies, NotificationRunsInThePageOfTheRecord) {
  TestPage home;
  SeriesLike* x = addSeries("X");
  SeriesLike* f = addFormula(home, "F", {x});
  // Notes which page is active at the moment of the update, since the page is switched back before
  // the test could look.
  struct PageProbe : FormulaLike {
    using FormulaLike::FormulaLike;
    void update(int32_t, uint32_t, int32_t) override { seen = activePage(); }
    workfile* seen = nullptr;
  };
  auto* probe = new PageProbe(f, &*home);
  f->setDependencySpecification(probe);
  // The new record starts without sources, so X has to be attached again for the notification to
  // reach it.
  probe->attachToSource(x);
  workfile other;
  {
    ActivePageScope away(&other);
    x->notifyDependents(kUpdateValuesChanged, false);
    // The notification switched to the record's page for the update and must have restored the
    // caller's page by now.
    EXPECT_EQ(activePage(), &other);
  }
  EXPECT_EQ(probe->seen, &*home);
}

TEST(Dependencies, ResetDropsARecordWithoutDependants) {
  TestPage page;
  SeriesLike* x = addSeries("X");
  SeriesLike* f = addFormula(page, "F", {x});
  f->dropDefinition();
  EXPECT_EQ(f->dependencySpecification(), nullptr);
  // F was X's only dependant, so X's record goes as well.
  EXPECT_EQ(x->dependencySpecification(), nullptr);

  SeriesLike* g = addFormula(page, "G", {x});
  SeriesLike* h = addFormula(page, "H", {g});
  g->dropDefinition();
  // The record also holds the list of dependants, so dropping the definition empties G's sources
  // but keeps the record while H needs it.
  ASSERT_NE(g->dependencySpecification(), nullptr) << "H still depends on G";
  EXPECT_EQ(g->sourceCount(), 0);
  EXPECT_EQ(h->sourceCount(), 1);
}

TEST(Dependencies, DetachAndUnlistLeavesThePageAndTellsDependants) {
  TestPage page;
  SeriesLike* x = addSeries("X");
  SeriesLike* f = addFormula(page, "F", {x});
  // Unlike a deletion by null name, this leaves the object alive and in the test's hands.
  x->detachAndUnlist();
  EXPECT_FALSE(x->hasName());
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), nullptr);
  EXPECT_NE(page->findPlaceholder("X"), nullptr);
  EXPECT_EQ(specOf(f).deletions, 1);
  delete x;
  // The one source left is the placeholder for X, so deleting the object itself takes nothing from
  // F.
  EXPECT_EQ(f->sourceCount(), 1);
}

TEST(Dependencies, PlaceholderTypesFollowTheirDependants) {
  TestPage page;
  SeriesLike* x = addSeries("X", typecode::kAlpha, typecode::kAlpha);
  TestObject* group = page.add("G", typecode::kGroup);
  phantomDep* p = page->placeholderFor(*x, group);
  EXPECT_EQ(p->wantedType(), kWantedGroupMember);
  SeriesLike* f = addFormula(page, "F", {});
  // The same placeholder serves both dependants; the second request adds F to it and narrows the
  // wanted type from any group member to alpha.
  EXPECT_EQ(page->placeholderFor(*x, f), p);
  EXPECT_EQ(p->wantedType(), typecode::kAlpha) << "a formula wants what the object was";
  EXPECT_EQ(p->dependants().count(), 2);
  // With no type given, a formula's placeholder falls back to wanting a series.
  EXPECT_EQ(page->placeholderForName(vstring("W"), f, typecode::kNoType)->wantedType(), typecode::kSeries);
}

TEST(Dependencies, GroupViewsRegisterUnlessSwitchedOff) {
  TestPage page;
  TestObject* group = page.add("G", typecode::kGroup);
  viewObject view;
  view.setBuiltFrom(group);
  // The switch is not tied to the page or the view, so it has to be turned on again before the
  // rest of the test and any later one.
  setViewRegistrationEnabled(false);
  registerViewWithGroup(&view, group);
  EXPECT_EQ(group->dependencySpecification(), nullptr);
  setViewRegistrationEnabled(true);
  registerViewWithGroup(&view, group);
  ASSERT_NE(group->dependencySpecification(), nullptr);
  EXPECT_EQ(group->dependencySpecification()->view(), &view);
  viewObject other;
  other.setBuiltFrom(group);
  // The group still has view registered, not other, so this call clears the registration.
  other.clearGroupViewIfOther();
  EXPECT_EQ(group->dependencySpecification()->view(), nullptr);
  registerViewWithGroup(&view, group);
  // Detaching the registered view clears both ends, the group's pointer to the view and the view's
  // pointer to the group.
  view.detachFromGroup();
  EXPECT_EQ(group->dependencySpecification()->view(), nullptr);
  EXPECT_EQ(view.builtFrom(), nullptr);
}

TEST(ChangeStamps, OrderBySecondsThenSequence) {
  // The seconds decide even though the sequence number is larger; the sequence counts only when
  // the seconds are equal.
  EXPECT_TRUE((ChangeStamp{5, 9}).isOlderThan(ChangeStamp{6, 1}));
  EXPECT_TRUE((ChangeStamp{5, 1}).isOlderThan(ChangeStamp{5, 2}));
  // The order is strict: a stamp is not older than an equal one.
  EXPECT_FALSE((ChangeStamp{5, 2}).isOlderThan(ChangeStamp{5, 2}));
}

}  // namespace
}  // namespace tamrix
