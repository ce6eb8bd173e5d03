#include "workfile/active_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "matrix/views/lag_context.h"
#include "objects/made_objects.h"
#include "objects/object_alias.h"
#include "objects/page_values.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::BarePage;
using testing::str;
using testing::TestObject;
using testing::TestPage;

TEST(WorkfilePage, CheckReportsAMissingPageOrObjects) {
  EXPECT_EQ(checkActivePage(false, false), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(checkActivePage(false, true), 1);
  EXPECT_THAT(0, HasPendingError(20));
  threadErrorClear();
  // Bare: a page without objects, which no command makes, is what is checked.
  BarePage page;
  EXPECT_EQ(checkActivePage(false, true), 0);
  EXPECT_EQ(checkActivePage(true, true), 1);
  EXPECT_THAT(0, HasPendingError(868));
  threadErrorClear();
  page.add("X", typecode::kScalar);
  EXPECT_EQ(checkActivePage(true, true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// A command's outputs go again when it fails by an exception (memory that
// ran out) as when it fails with its error set; a command that holds keeps them.
TEST(WorkfilePage, OutputsOfACommandUnwoundByAnExceptionGoAgain) {
  TestPage page;
  try {
    const MadeObjectsScope outputs;
    page.add("UNWOUND");
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(page->findObject(vstring("UNWOUND"), 0, false), nullptr);
  threadErrorClear();
  {
    const MadeObjectsScope outputs;
    page.add("KEPT");
  }
  EXPECT_NE(page->findObject(vstring("KEPT"), 0, false), nullptr);
}

TEST(WorkfilePage, FindsObjectsByNameAndType) {
  TestPage page;
  TestObject* v = page.add("V", typecode::kVector);
  page.add("S", typecode::kSeries);
  EXPECT_EQ(findObjectType(vstring("V"), 0, true), typecode::kVector);
  EXPECT_EQ(findObjectType(vstring("V"), typecode::kVector, true), typecode::kVector);
  EXPECT_EQ(findObjectType(vstring("V"), typecode::kScalar, false), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(findObjectType(vstring("W"), 0, true), 0);
  EXPECT_THAT(0, HasPendingError(6));
  EXPECT_EQ(str(threadErrorRecord().subject), "W");
  threadErrorClear();

  EXPECT_EQ(page->findObject(vstring("V"), typecode::kMatrixFamily, false), v)
      << "the plain related-type rule";
  EXPECT_EQ(page->findObject(vstring("S"), typecode::kMatrixFamily, false), nullptr);
  page->findObject(vstring("Q"), 0, true);
  EXPECT_THAT(0, HasPendingError(6));
}

TEST(WorkfilePage, AliasesResolveToTheirTargets) {
  TestPage page;
  TestObject* target = page.add("TARGET", typecode::kSeries);
  auto* alias = new objectAlias(target);
  vstring name("ARG");
  (void)alias->setName(name, false);
  ASSERT_TRUE(page->aliases().insert(alias));
  EXPECT_EQ(page->findObject(vstring("ARG"), 0, false), target);
  EXPECT_EQ(page->objectTypeCode(vstring("ARG")), typecode::kSeries);
  alias->setTarget(nullptr);
  EXPECT_EQ(page->findObject(vstring("ARG"), 0, false), nullptr);
  EXPECT_TRUE(page->isNameTaken(vstring("ARG"))) << "the alias still holds its name";
  EXPECT_EQ(str(uniqueObjectName(vstring("arg"))), "ARG01");
}

TEST(WorkfilePage, FreeNamesFromABaseAndACounter) {
  EXPECT_EQ(str(uniqueObjectName(vstring("graph"))), "GRAPH01") << "no page: every name is free";
  TestPage page;
  for (const char* name : {"GRAPH01", "GRAPH02", "VAR01"}) page.add(name);
  EXPECT_EQ(str(uniqueObjectName(vstring("graph"))), "GRAPH03");
  EXPECT_EQ(str(uniqueObjectName(vstring(""))), "VAR02");
  EXPECT_EQ(str(uniqueObjectName(vstring("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))), "ABCDEFGHIJKLMNOPQRSTUV01")
      << "names stay within 24 characters";
  for (int i = 1; i < 100; ++i) page.add("Z" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  EXPECT_EQ(str(uniqueObjectName(vstring("z"))), "Z100");
}

// A vector that answers the page's value lookups.
class TestVector final : public TestObject, public PageValueObject {
 public:
  TestVector() : TestObject(typecode::kCoefficientVector) {}
  int32_t elementCount() const override { return static_cast<int32_t>(values.size()); }
  void setElement(int32_t index, double value) override {
    values.at(static_cast<size_t>(index - 1)) = value;
    touch();
  }
  std::vector<double> values = {0, 0, 0};
};

TEST(WorkfilePage, ValuesComeFromTheObjectsThatHoldThem) {
  TestPage page;
  auto* c = new TestVector();
  ASSERT_TRUE(c->assignName(vstring("V"), true, true));
  page.add("S", typecode::kScalar);
  EXPECT_EQ(page->vectorLength(vstring("V")), 3);
  page->setVectorElement(vstring("V"), 2, 1.5);
  EXPECT_EQ(c->values[1], 1.5);
  EXPECT_EQ(page->stamp(), c->stamp()) << "the change reaches the page";
  EXPECT_TRUE(isNA(page->scalarValue(vstring("V"))));
  EXPECT_THAT(0, HasPendingError(227)) << "a vector has no scalar value";
  threadErrorClear();
  EXPECT_TRUE(isNA(page->scalarValue(vstring("S"))));
  EXPECT_THAT(0, HasPendingError(227)) << "an object that holds no values";
  threadErrorClear();
  EXPECT_EQ(page->vectorLength(vstring("NONE")), 0);
  EXPECT_THAT(0, HasPendingError(6));
}

TEST(WorkfilePage, ClosingThePageDeletesItsObjects) {
  int32_t alive = 0;
  class Counted final : public TestObject {
   public:
    explicit Counted(int32_t* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }

   private:
    int32_t* alive_;
  };
  {
    TestPage page;
    for (const char* name : {"X", "Y", "Z"}) {
      auto* o = new Counted(&alive);
      ASSERT_TRUE(o->assignName(vstring(name), true, true));
    }
    auto* alias = new objectAlias(nullptr);
    page->aliases().insert(alias);
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(activePage(), nullptr);
}

// The floors below the workfile hold pages through their own interface: the
// current page and the open pages they see are the workfile pages, and a
// page that closes while another is current leaves that one current.
TEST(WorkfilePage, LowerFloorsSeeTheOpenPagesAndTheCurrentOne) {
  auto isOpen = [](const Page* page) {
    const std::span<Page* const> pages = openPages();
    return std::find(pages.begin(), pages.end(), page) != pages.end();
  };
  TestPage first;
  const Page* firstPage = &first.page();
  EXPECT_EQ(currentPage(), firstPage);
  EXPECT_EQ(activePage(), &first.page());
  const Page* secondPage = nullptr;
  {
    auto second = std::make_unique<TestPage>("a 1990 1999");
    secondPage = &second->page();
    EXPECT_TRUE(isOpen(firstPage));
    EXPECT_TRUE(isOpen(secondPage));
    EXPECT_EQ(currentPage(), secondPage);
    {
      ActivePageScope scope(&first.page());
      EXPECT_EQ(currentPage(), firstPage);
      EXPECT_EQ(activePageLookup(), static_cast<const PageLookup*>(firstPage));
    }
    EXPECT_EQ(currentPage(), secondPage);
    EXPECT_EQ(currentPage()->obsCount(), 10);
    (void)setCurrentPage(&first.page());
    second.reset();
    EXPECT_FALSE(isOpen(secondPage));
    EXPECT_EQ(currentPage(), firstPage);
  }
  EXPECT_TRUE(isOpen(firstPage));
}

// A scope leaves the page it began with current at its end, with that page's
// lookup and lag rules, whether or not it had to switch, and whatever page
// its body made current.
TEST(WorkfilePage, AScopeEndsWithThePageItBeganWith) {
  TestPage first;
  TestPage second("a 1990 1999");
  Page* const one = &first.page();
  Page* const two = &second.page();
  const auto expectCurrent = [](Page* page) {
    EXPECT_EQ(currentPage(), page);
    EXPECT_EQ(activePageLookup(), static_cast<PageLookup*>(page));
    EXPECT_EQ(activePageLagContext(), static_cast<const ILagContext*>(page));
  };
  expectCurrent(two);
  {
    SCOPED_TRACE("the current page, switched away from inside");
    ActivePageScope scope(two);
    expectCurrent(two);
    (void)setCurrentPage(one);
  }
  expectCurrent(two);
  {
    SCOPED_TRACE("another page, switched back from inside");
    ActivePageScope scope(one);
    expectCurrent(one);
    (void)setCurrentPage(two);
  }
  expectCurrent(two);
  {
    SCOPED_TRACE("nested scopes of one page");
    ActivePageScope outer(one);
    {
      ActivePageScope inner(one);
      expectCurrent(one);
    }
    expectCurrent(one);
  }
  expectCurrent(two);
}

// A page whose touches are held answers what the same changes made without
// the hold give: modified, its list flagged, and a stamp later than every
// object it took (and than a stamp read inside the hold) and earlier than
// what changes after the hold ends. A time set inside the hold stands until
// a later change, and a flag cleared inside the hold is raised again by the
// next change.
TEST(WorkfilePage, HeldTouchesGiveThePageOneStampLaterThanItsChanges) {
  struct Case {
    const char* what;
    bool held;
  };
  for (const Case c : {Case{"touches one by one", false}, Case{"touches held", true}}) {
    SCOPED_TRACE(c.what);
    TestPage page;
    workfile& p = page.page();
    p.setModified(false);
    p.setListWindowRefresh(false);
    std::optional<PageTouchesHeld> hold;
    if (c.held) hold.emplace(p);
    TestObject* a = page.add("HELD_A");
    const ChangeStamp read = p.stamp();
    EXPECT_TRUE(a->stamp() < read) << "a stamp read inside the hold follows the change before it";
    p.setModified(false);
    p.setListWindowRefresh(false);
    TestObject* b = page.add("HELD_B");
    EXPECT_TRUE(p.isModified());
    EXPECT_TRUE(p.listWindowNeedsRepaint());
    hold.reset();
    ChangeStamp after;
    after.stampNow();
    EXPECT_TRUE(read < p.stamp());
    EXPECT_TRUE(b->stamp() < p.stamp());
    EXPECT_TRUE(p.stamp() < after) << "the stamp is taken when the hold ends";

    if (c.held) hold.emplace(p);
    p.setChangeTime(1000000000);
    hold.reset();
    EXPECT_EQ(p.stamp(), (ChangeStamp{1000000000, 0})) << "a time set from outside stands";
    if (c.held) hold.emplace(p);
    p.setChangeTime(1000000000);
    TestObject* d = page.add("HELD_D");
    hold.reset();
    EXPECT_TRUE(d->stamp() < p.stamp()) << "a change after the time set is later";
  }
}

}  // namespace
}  // namespace tamrix
