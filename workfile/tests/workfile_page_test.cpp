// The page's lookups, names, built-in objects, scratch objects and its end:
// the lookup order with "_THIS" and aliases, patterns, name listings, free
// names, series fetches through the search databases, and the dependencies
// an object outside the page keeps on the page's objects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "objects/databases/search_databases.h"
#include "objects/dependency_spec.h"
#include "objects/object_alias.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;
using testing::TestPage;

// Builds small pages out of test objects, asks them for objects by name and checks which object,
// text or error comes back. A TestPage is the active page for as long as it lives and takes its
// objects with it at the end, so tests put it in a block where that moment matters. Lookups may be
// answered by the front list, the override list or the aliases before the page's own objects, and
// several tests switch these on and off to see who answers. Switches outside the page, such as the
// global scope, the UI backend and the pending error, are put back by the tests themselves.
std::string namesOf(const objectList& list) {
  std::string names;
  for (int32_t i = 0; i < list.count(); ++i) names += std::string(list.at(i)->name()) + " ";
  return names;
}

// The alias goes into the page's alias list, apart from its objects. The check on insert stops a
// test from going on unnoticed with an alias the list refused.
objectAlias* addAlias(workfile& page, const char* name, object* target) {
  auto* alias = new objectAlias(target);
  vstring text(name);
  (void)alias->setName(text, false);
  EXPECT_TRUE(page.aliases().insert(alias));
  return alias;
}

TEST(WorkfilePage, LookupTable) {
  TestPage page;
  TestObject* x = page.add("X", typecode::kSeries);
  TestObject* m = page.add("M", typecode::kMatrix);
  addAlias(*page, "TOM", m);
  objectAlias* dangling = addAlias(*page, "GONE", m);
  // The alias stays in the list under its name but leads nowhere, which is a different case from a
  // name the page lacks.
  dangling->setTarget(nullptr);

  struct Case {
    const char* name;
    int32_t wanted;
    nobject* thisObject;
    nobject* expected;
  };
  // A wanted type of 0 accepts whatever the name leads to. An alias is judged by its target: TOM
  // leads to the matrix M, found for 36 and not for 44. "_THIS" takes the series x for both 12 and
  // 44, the matrix m for neither.
  const Case cases[] = {
      {"_THIS", 0, nullptr, nullptr},
      {"_THIS", 0, x, x},
      {"_THIS", 12, x, x},
      {"_THIS", 44, x, x},
      {"_THIS", 44, m, nullptr},
      {"_THIS", 12, m, nullptr},
      {"TOM", 36, nullptr, m},
      {"TOM", 44, nullptr, nullptr},
      {"TOM", 0, nullptr, m},
      {"GONE", 0, nullptr, nullptr},
      {"X", 44, nullptr, x},
      {"X", 36, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " wanted " + std::to_string(c.wanted));
    // Set in every row, null included, so that no row sees the object of the one before.
    page->setThisObject(c.thisObject);
    EXPECT_EQ(page->findObject(vstring(c.name), c.wanted, false), c.expected);
    EXPECT_EQ(currentThreadErrorCode(), 0) << "a lookup that does not report leaves no error";
  }
  page->setThisObject(nullptr);
  // Both lookups here are told to report, yet only the unknown name leaves an error. A null result
  // therefore does not always come with one.
  EXPECT_EQ(page->findObject(vstring("GONE"), 0, true), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a dangling alias is no error";
  EXPECT_EQ(page->findObject(vstring("NONE"), 0, true), nullptr);
  // The matcher looks at the thread's pending error; the 0 is there only because EXPECT_THAT needs
  // a value.
  EXPECT_THAT(0, HasPendingError(6));
  threadErrorClear();
}

TEST(WorkfilePage, FrontAndOverrideListsComeFirst) {
  TestPage page;
  TestObject* pageX = page.add("X", typecode::kSeries);
  // Lives on the stack and is never added to the page, so it can be found through the front list
  // alone.
  TestObject local(typecode::kScalar);
  vstring name("X");
  (void)local.setName(name, false);
  objectList front(0, true);
  front.insert(&local);
  page->setFrontList(&front);
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), &local);
  EXPECT_EQ(page->findObject(vstring("X"), typecode::kSeries, false), pageX)
      << "a front-list object of another type lets the search go on";
  page->setFrontList(nullptr);

  objectList overriding(0, true);
  page->setOverrideList(&overriding);
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), nullptr) << "the override list's answer is final";
  // A free function and not a setting of this page, so it is switched off again at once; left on,
  // later lookups would pass over their override lists.
  setGlobalScope(true);
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), pageX);
  setGlobalScope(false);
  TestObject* y = page.add("Y");
  EXPECT_TRUE(overriding.contains(y)) << "new names go to the override list";
  // Names in the override list count as taken, so Y gets a two-digit suffix.
  EXPECT_EQ(str(page->uniqueObjectName(vstring("Y"), nullptr)), "Y01");
  page->setOverrideList(nullptr);
  // Empties the list without deleting what it held. The page has let go of the list by then, and
  // y, which went into that list, is deleted by hand.
  overriding.clearSlots();
  delete y;
}

// The remembered lookup answers as the search does after every change that
// moves, renames, replaces or hides the object, or tells the search to
// answer itself.
TEST(WorkfilePage, RememberedLookupAnswersAsTheSearch) {
  TestPage page;
  TestObject* total = page.add("TOTAL", typecode::kScalar);
  // One memo serves every lookup below, across names and changes. A stale entry may lead to a
  // fresh answer or to a refusal, but not to the wrong object.
  ObjectLookupMemo memo;
  nobject* found = nullptr;
  // What the remembered lookup gives: the object, or "search" when it leaves
  // the lookup to findObjectOfType.
  const auto check = [&](const char* name, const char* when) {
    SCOPED_TRACE(when);
    // The search runs without reporting: an error left pending would make findRemembered refuse
    // for that reason alone.
    const nobject* searched = page->findObjectOfType(vstring(name), 0, false);
    // Cleared so that the result of the previous call cannot pass for a new one.
    found = nullptr;
    if (page->findRemembered(name, memo, found)) {
      EXPECT_EQ(found, searched);
      return true;
    }
    return false;
  };
  EXPECT_TRUE(check("TOTAL", "first lookup"));
  EXPECT_TRUE(check("TOTAL", "again"));
  // check only shows that both lookups agree, so the object itself is compared as well.
  EXPECT_EQ(found, total);
  // Names before it in the page's order move it.
  TestObject* before = page.add("AAA", typecode::kScalar);
  // Two names shift TOTAL by two places, and deleting AAA shifts it back by one, so a remembered
  // position alone would point at another object.
  page.add("AAB", typecode::kScalar);
  EXPECT_TRUE(check("TOTAL", "names put before it"));
  EXPECT_EQ(found, total);
  delete before;
  EXPECT_TRUE(check("TOTAL", "a name before it gone"));
  // Renamed away, and a new object under the name.
  vstring away("KEPT");
  ASSERT_TRUE(total->rename(away, true, true));
  EXPECT_FALSE(check("TOTAL", "renamed away")) << "a name the page lacks is the search's to answer";
  EXPECT_TRUE(check("KEPT", "the new name"));
  EXPECT_EQ(found, total);
  TestObject* again = page.add("TOTAL", typecode::kSeries);
  EXPECT_TRUE(check("TOTAL", "a new object of the name"));
  // The first object still lives on the page as KEPT, so a memo that only made sure its object
  // exists would give the wrong one here.
  EXPECT_EQ(found, again);
  // Lists searched before the page's objects: the search answers.
  TestObject* hidden = page.add("OTHER", typecode::kScalar);
  objectAlias* alias = addAlias(*page, "TOTAL", hidden);
  EXPECT_FALSE(check("TOTAL", "an alias of the name"));
  // Out of the list first and deleted after, so the list never holds a pointer to a deleted alias.
  page->aliases().remove(alias, false);
  delete alias;
  objectList overriding(0, true);
  page->setOverrideList(&overriding);
  EXPECT_FALSE(check("TOTAL", "an override list in force"));
  setGlobalScope(true);
  EXPECT_TRUE(check("TOTAL", "the override list set aside"));
  setGlobalScope(false);
  page->setOverrideList(nullptr);
  objectList front(0, true);
  page->setFrontList(&front);
  // An empty front list hides nothing and the memo may answer. An empty override list does stop
  // it, since not finding the name there is already the final answer.
  EXPECT_TRUE(check("TOTAL", "an empty front list"));
  TestObject inFront(typecode::kScalar);
  vstring frontName("TOTAL");
  (void)inFront.setName(frontName, false);
  front.insert(&inFront);
  EXPECT_FALSE(check("TOTAL", "a front list that holds the name"));
  EXPECT_EQ(page->findObjectOfType(vstring("TOTAL"), 0, false), &inFront);
  page->setFrontList(nullptr);
  // inFront was declared after front and is destroyed before it, so the list must drop its pointer
  // first.
  front.clearSlots();
  // The object deleted: the memo's slot holds another or nothing.
  delete again;
  EXPECT_FALSE(check("TOTAL", "deleted"));
  // Set by hand: KEPT is still on the page, so only the pending error can cause the refusal.
  threadErrorSet(6);
  EXPECT_FALSE(page->findRemembered("KEPT", memo, found)) << "an error pending is the search's";
  threadErrorClear();
}

TEST(WorkfilePage, PatternsAndBuiltIns) {
  TestPage page;
  page.add("XA", typecode::kSeries);
  page.add("XB", typecode::kMatrix);
  page.add("ZZ", typecode::kSeries);
  objectList found(0, false);
  // The same list is passed three times and each result stands alone, so the call replaces what
  // the list held.
  page->objectsMatching(found, vstring("*"), false, false);
  EXPECT_EQ(namesOf(found), "XA XB ZZ ") << "no C, no RESID, no hidden constant";
  page->objectsMatching(found, vstring("*"), false, true);
  EXPECT_EQ(namesOf(found), "C RESID XA XB ZZ ");
  // Both XA and XB match the pattern; the third argument keeps to series, so the matrix XB drops
  // out.
  page->objectsMatching(found, vstring("X?"), true, false);
  EXPECT_EQ(namesOf(found), "XA ");

  EXPECT_EQ(page->coefficients()->typeCode(), typecode::kCoefficientVector);
  EXPECT_EQ(page->findObject(vstring("C"), 0, false), page->coefficients());
  EXPECT_EQ(page->objectTypeCode(vstring("RESID")), typecode::kSeries);
  // The hidden constant comes at its first use, as a protected series of
  // ones over the page.
  EXPECT_EQ(page->findObject(vstring(kConstantSeriesName), 0, false), nullptr);
  // Asked while the constant does not exist yet: another built-in must not be taken for it, and
  // asking must not be confused by its absence.
  EXPECT_FALSE(page->isConstantSeries(page->residuals()));
  auto* constant = dynamic_cast<series*>(page->constantSeries());
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(page->findObject(vstring(kConstantSeriesName), 0, false), constant);
  EXPECT_TRUE(constant->isConstantSeries());
  EXPECT_TRUE(page->isConstantSeries(constant));
  EXPECT_TRUE(page->isProtectedBuiltIn(constant));
  // A second call returns the same object and does not build another.
  EXPECT_EQ(page->constantSeries(), constant);
  EXPECT_EQ(constant->obsCount(), page->obsCount());
  EXPECT_TRUE(std::all_of(constant->elementSpan().begin(), constant->elementSpan().end(),
                          [](double x) { return x == 1.0; }));

  EXPECT_FALSE(page->deleteObjectByName(vstring("C"), 0, true));
  EXPECT_THAT(0, HasPendingError(11));
  threadErrorClear();
  // Names are matched without regard to case, for the refusal here as for the deletion of ZZ
  // below.
  EXPECT_FALSE(page->deleteObjectByName(vstring("resid"), 0, true));
  EXPECT_THAT(0, HasPendingError(11));
  threadErrorClear();
  EXPECT_TRUE(page->deleteObjectByName(vstring("zz"), 0, true));
  EXPECT_EQ(page->findObject(vstring("ZZ"), 0, false), nullptr);
}

TEST(WorkfilePage, NameListingsFilterByTypeWords) {
  TestPage page;
  page.add("GDP", typecode::kSeries);
  page.add("GRAPH1", typecode::kGraph);
  page.add("MAT", typecode::kMatrix);
  page.add("VEC", typecode::kVector);
  const vstring series[] = {vstring("series")};
  EXPECT_EQ(str(page->objectNamesText(vstring("*"), series)), "gdp ");
  // The type words are matched without regard to case. The names follow the page's order and not
  // that of the words, so graph1 comes before mat, in lower case with a blank after each.
  const vstring matrices[] = {vstring("MATRIX"), vstring("graph")};
  EXPECT_EQ(str(page->objectNamesText(vstring("*"), matrices)), "graph1 mat ");
  EXPECT_EQ(str(page->objectNamesText(vstring("c"), {})), "c ") << "built-ins when named";
  // An unknown type word gives empty text and an error that carries the word, so a caller cannot
  // tell it from an empty listing by the text alone.
  const vstring bad[] = {vstring("gadget")};
  EXPECT_EQ(str(page->objectNamesText(vstring("*"), bad)), "");
  EXPECT_THAT(0, HasPendingError(1559));
  EXPECT_EQ(str(threadErrorRecord().subject), "gadget");
  threadErrorClear();
}

TEST(WorkfilePage, FreeAndDefaultNames) {
  TestPage page;
  page.add("SER01", typecode::kSeries);
  page.add("EQ01", typecode::kEquation);
  // These three are not on the page; they only lend their type, which picks the prefix of the
  // default name.
  const TestObject series(typecode::kSeries);
  const TestObject equation(typecode::kEquation);
  const TestObject table(typecode::kTable);
  EXPECT_EQ(str(page->defaultObjectName(series)), "SER02");
  EXPECT_EQ(str(page->defaultObjectName(equation)), "EQ02");
  // Numbers start at 01 and pass over those taken: SER01 and EQ01 exist, so those types get 02,
  // while no table does.
  EXPECT_EQ(str(page->defaultObjectName(table)), "TABLE01");
  EXPECT_EQ(str(page->uniqueNameFor(vstring("new"), true)), "NEW");
  // The suffix is added to the whole name given, so the taken SER01 gives SER0101 and not SER02.
  // The free name above only changes to upper case.
  EXPECT_EQ(str(page->uniqueNameFor(vstring("ser01"), true)), "SER0101");
}

TEST(WorkfilePage, FindOrCreateSeries) {
  TestPage page;
  series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
  ASSERT_NE(x, nullptr);
  page.add("S", typecode::kScalar);
  // The part in parentheses is not taken as part of the name, so X(3) leads to X.
  EXPECT_EQ(page->findOrCreateSeries(vstring("X(3)"), false, true), x);
  // The name is held by an object that is no series, which is an error of its own and not treated
  // as a missing name.
  EXPECT_EQ(page->findOrCreateSeries(vstring("S"), true, true), nullptr);
  EXPECT_THAT(0, HasPendingError(805));
  threadErrorClear();
  EXPECT_EQ(page->findOrCreateSeries(vstring("Y"), true, false), nullptr) << "no database configured";
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // In spite of the method's name, a series found nowhere is not created: the call returns null
  // and reports error 6.
  EXPECT_EQ(page->findOrCreateSeries(vstring("Y"), false, true), nullptr);
  EXPECT_THAT(0, HasPendingError(6));
  threadErrorClear();

  // A search order that has every series: the fetched one is kept and used again.
  class Everything final : public SearchDatabases {
   public:
    // Hands out a new series on each call and counts the calls, so the test can tell a second
    // fetch from a reuse.
    nobject* fetchSeries(const vstring& name, int32_t mode) override {
      ++fetches;
      lastMode = mode;
      auto* s = new series(serieskind::kNumeric);
      vstring copy(name);
      (void)s->setName(copy, false);
      return s;
    }
    int32_t fetches = 0;
    int32_t lastMode = 0;
  };
  auto owned = std::make_unique<Everything>();
  // Kept for reading the counters once the installed databases own the object; it is valid until
  // the earlier ones are put back at the end.
  Everything* databases = owned.get();
  auto previous = installSearchDatabases(std::move(owned));
  nobject* fetched = page->findOrCreateSeries(vstring("gdp"), true, true);
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(std::string(fetched->name()), "GDP");
  EXPECT_TRUE(page->secondaryList().contains(fetched));
  EXPECT_EQ(page->findOrCreateSeries(vstring("GDP"), true, true), fetched);
  // Two lookups but one fetch: the second was answered from the page's secondary list.
  EXPECT_EQ(databases->fetches, 1);
  EXPECT_EQ(databases->lastMode, fetchmode::kDefault);
  installSearchDatabases(std::move(previous));
}

TEST(WorkfilePage, RenameAsksWhenInUseOutsidePrograms) {
  auto* backend = new ui::ScriptedUiBackend();
  auto previous = ui::installUiBackend(std::unique_ptr<ui::UiBackend>(backend));
  {
    // The page ends inside the block, so it is destroyed while the scripted backend is still
    // installed.
    TestPage page;
    TestObject* x = page.add("X", typecode::kSeries);
    // A holder is what makes X count as in use and brings up the question. It is dropped again
    // before the page ends.
    x->addHolder();
    backend->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
    EXPECT_FALSE(page->renameObject(vstring("X"), vstring("Y"), false));
    ASSERT_EQ(backend->shownMessages().size(), 1u);
    EXPECT_EQ(backend->shownMessages()[0].text,
              "X is in use by one or more objects.\r\n\r\nAre you sure you wish to rename it?");
    EXPECT_EQ(std::string(x->name()), "X");
    commandProcessorState().programRunning = true;
    EXPECT_TRUE(page->renameObject(vstring("X"), vstring("Y"), false)) << "programs are not asked";
    commandProcessorState().programRunning = false;
    EXPECT_EQ(std::string(x->name()), "Y");
    // Still the one message from the declined rename, so the program's rename showed none.
    EXPECT_EQ(backend->shownMessages().size(), 1u);
    (void)x->dropHolder();
  }
  ui::installUiBackend(std::move(previous));
}

TEST(WorkfilePage, ScratchObjectsAreMadeOnce) {
  TestPage page{"u 4"};
  nobject* scratch = page->scratchSeries(true);
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(page->scratchSeries(true), scratch);
  // Only the low byte is compared, as the higher flag bits may hold something else.
  EXPECT_EQ(scratch->stateFlags() & 0xFF, kScratchStateByte);
  auto* zero = dynamic_cast<series*>(page->zeroSeries(true));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->obsCount(), 4);
  EXPECT_EQ(zero->valueAt(3), 0.0);
  page->dropZeroSeries();
  // With false the call only looks and does not create, so null shows that the drop took effect.
  EXPECT_EQ(page->zeroSeries(false), nullptr);
  threadErrorSet(6);
  EXPECT_EQ(page->zeroSeries(true), nullptr) << "not while an error is pending";
  threadErrorClear();
}

TEST(WorkfilePage, DefaultEquationTakesOnlyEquations) {
  TestPage page;
  TestObject* first = page.add("EQ1", typecode::kEquation);
  TestObject* table = page.add("TAB", typecode::kTable);
  page->setDefaultEquation(nullptr);
  // With no default set the page falls back on an equation it holds, here EQ1.
  EXPECT_EQ(page->defaultEquation(), first);
  // An object that is no equation is passed over without changing the answer.
  page->setDefaultEquation(table);
  EXPECT_EQ(page->defaultEquation(), first);
}

TEST(WorkfilePage, RegularPageCheck) {
  // The result is 1 when the check fails and 0 when it passes. No page is active yet, so this
  // counts on earlier tests having ended theirs.
  EXPECT_EQ(requireRegularPage(true), 1);
  EXPECT_THAT(0, HasPendingError(20));
  threadErrorClear();
  TestPage page;
  EXPECT_EQ(requireRegularPage(true), 0);
  page->structure().ensureIrregular();
  page->structure().setIndexed(true);
  // The argument decides only about reporting: the result is 1 either way, but false leaves no
  // error pending.
  EXPECT_EQ(requireRegularPage(false), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(requireRegularPage(true), 1);
  EXPECT_THAT(0, HasPendingError(1049));
  threadErrorClear();
  page->structure().setIndexed(false);
}

TEST(WorkfilePage, DestroyingThePageReleasesDependantsOfItsLastObject) {
  // Declared outside the block so that it outlives the page whose object it depends on.
  auto outside = std::make_unique<TestObject>(typecode::kGraph);
  workfile* earlier = nullptr;
  {
    TestPage page;
    page.add("A");
    TestObject* last = page.add("ZZ");
    // Makes sure ZZ really is the final entry, since the test is about the last object that goes
    // with the page.
    ASSERT_EQ(page->objects().at(page->objects().count() - 1), last);
    dependencySpec* spec = outside->makeDependencySpec(vstring(), 0, &*page, false);
    spec->attachToSource(last);
    // Shows that the link exists, as the count of 0 after the block would prove nothing without
    // it.
    ASSERT_EQ(outside->sourceCount(), 1);
    earlier = &*page;
  }
  EXPECT_EQ(outside->sourceCount(), 0) << "no pointer to an object of the page survives it";
  EXPECT_EQ(activePage(), nullptr);
  (void)earlier;
}

TEST(WorkfilePage, PathIsKeptAsGiven) {
  TestPage page;
  // What a page answers before it has been given a path.
  EXPECT_EQ(str(page->path()), "UNTITLED");
  page->setPath(vstring("/home/me/Data/gdp.wf1"));
  // Unlike object names, which are turned to upper case, a path keeps its letters as given.
  EXPECT_EQ(str(page->path()), "/home/me/Data/gdp.wf1");
}

}  // namespace
}  // namespace tamrix
