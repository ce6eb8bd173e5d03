// The object filter: its defaults, the dialog's boxes and patterns, the
// description text; name lists over pages (@WLOOKUP); wildcard renames.

#include "workfile/pages/object_filter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_rename.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;

// Checks which objects a filter lets through and how it describes itself, then the wildcard
// functions that work on names. Dialog values are the way in: boxes() builds them,
// applyDialogValues or an installed dialog hands them to the filter, and matches() and describe()
// show the effect. Lookups run over two pages of one workfile, and renames work on bare texts.
// Errors land on the thread's record, so a test that provokes one clears it before the next case.
class ObjectFilterTest : public testing::ThreadErrorFixture {
 protected:
  // The dialog is installed globally and may hold references to a test's local variables, so it is
  // removed before the next test runs.
  void TearDown() override {
    (void)installObjectFilterDialog(nullptr);
    ThreadErrorFixture::TearDown();
  }
};

// An object of the type outside any page.
std::unique_ptr<TestObject> looseObject(const char* name, int32_t type) {
  auto o = std::make_unique<TestObject>(type);
  vstring text(name);
  (void)o->setName(text, false);
  return o;
}

// Starts from a new filter's values so that the options keep their defaults, then clears all boxes
// and checks the given ones. As the descriptions below show, box 0 is series, 1 alpha and 7 model;
// box 6 takes matrices and scalars.
FilterDialogValues boxes(std::initializer_list<int> checked, const char* names) {
  FilterDialogValues v = ObjectFilter().dialogValues();
  v.boxes.fill(false);
  for (int b : checked) v.boxes[static_cast<size_t>(b)] = true;
  v.namePatterns = names;
  return v;
}

TEST_F(ObjectFilterTest, NewFilterPassesEverything) {
  const ObjectFilter filter;
  EXPECT_TRUE(filter.passAll());
  EXPECT_EQ(filter.describe(true), "");
  EXPECT_TRUE(filter.matches(*looseObject("ANYTHING", typecode::kDatabase)));
  const FilterDialogValues v = filter.dialogValues();
  // The defaults must agree with passAll(): every box checked and the single pattern "*".
  EXPECT_THAT(v.boxes, ::testing::Each(true));
  EXPECT_THAT(v.options, ::testing::ElementsAre(1, 0, 0, 0, 1, 0));
  EXPECT_EQ(v.namePatterns, "*");
}

TEST_F(ObjectFilterTest, SeriesNamedByTwoPatterns) {
  ObjectFilter filter;
  // Blanks around and between patterns only separate them, so this text holds two. Matching uses
  // the upper-case form "X*", while the description and the dialog give back the lower-case text
  // as typed, with single blanks.
  filter.applyDialogValues(boxes({0}, " x*  y* "));
  EXPECT_FALSE(filter.passAll());
  EXPECT_EQ(filter.patternCount(), 2);
  EXPECT_EQ(filter.firstPattern(), "X*");
  struct Case {
    const char* name;
    int32_t type;
    bool listed;
  };
  // Name and type must both fit: "yield" passes in lower case, Z fails on its name, and XM, the
  // alpha X1 and XS fail on their type.
  const Case cases[] = {
      {"X1", typecode::kSeries, true}, {"yield", typecode::kSeries, true},
      {"Z", typecode::kSeries, false}, {"XM", typecode::kMatrix, false},
      {"X1", typecode::kAlpha, false}, {"XS", typecode::kStringValue, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(filter.matches(*looseObject(c.name, c.type)), c.listed);
  }
  EXPECT_EQ(filter.describe(true), "name matches \"x*\" \"y*\" and type=series");
  EXPECT_EQ(filter.describe(false), "name matches \"x*\" \"y*\"");
  EXPECT_EQ(filter.dialogValues().namePatterns, "x* y*");
}

TEST_F(ObjectFilterTest, DescriptionsAndPassAllAgain) {
  struct Case {
    FilterDialogValues values;
    bool passAll;
    const char* description;
  };
  FilterDialogValues described = boxes({0, 1, 2, 3, 4, 5, 6, 7}, "*");
  described.descriptionPattern = "gdp*";
  // With all boxes checked the type part disappears, and "*" or blanks alone count as no name
  // condition. Two checked types are listed in the filter's own order, so boxes 1 and 7 read
  // "model or alpha".
  const Case cases[] = {
      {boxes({0, 1, 2, 3, 4, 5, 6, 7}, "*"), true, ""},
      {boxes({0, 1, 2, 3, 4, 5, 6, 7}, "   "), true, ""},
      {boxes({0, 1, 2, 3, 4, 5, 6, 7}, "ab?"), false, "name matches \"ab?\""},
      {described, false, "description matches \"gdp*\""},
      {boxes({7}, "*"), false, "type=model"},
      {boxes({1, 7}, "m*"), false, "name matches \"m*\" and type=(model or alpha)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ObjectFilter filter;
    // A narrow filter is applied first, so that each case also proves that the second call
    // replaces the earlier state and does not add to it.
    filter.applyDialogValues(boxes({0}, "x*"));
    filter.applyDialogValues(c.values);
    EXPECT_EQ(filter.passAll(), c.passAll);
    EXPECT_EQ(filter.describe(true), c.description);
  }
}

TEST_F(ObjectFilterTest, EditTakesOnlyAnOkAnswer) {
  ObjectFilter filter;
  EXPECT_FALSE(filter.edit(nullptr)) << "no dialog: nothing edited";
  std::string shownTemplate;
  (void)installObjectFilterDialog([&](const char* name, FilterDialogValues& v) {
    shownTemplate = name;
    // The values are changed before the dialog is cancelled; the filter must still pass everything
    // afterwards, so edit() cannot let the dialog write into the filter directly.
    v.boxes.fill(false);
    v.boxes[6] = true;
    return false;
  });
  EXPECT_FALSE(filter.edit(nullptr));
  EXPECT_EQ(shownTemplate, "OBJ_FILTER");
  EXPECT_TRUE(filter.passAll());
  (void)installObjectFilterDialog([](const char*, FilterDialogValues& v) {
    v.boxes.fill(false);
    v.boxes[6] = true;
    v.namePatterns = "m*";
    return true;
  });
  EXPECT_TRUE(filter.edit(nullptr));
  EXPECT_TRUE(filter.matches(*looseObject("M1", typecode::kSymmetricMatrix)));
  EXPECT_TRUE(filter.matches(*looseObject("M2", typecode::kScalar)));
  // M3 fits the pattern "m*" but is a series, which box 6 does not cover.
  EXPECT_FALSE(filter.matches(*looseObject("M3", typecode::kSeries)));
}

TEST_F(ObjectFilterTest, LookupsOverPages) {
  testing::CreatedWorkfile book("u 5", "ONE");
  workfile* first = book.currentPage();
  workfile* second = book.addPage("u 5", "TWO");
  // Patterns without a page prefix are looked up on the current page, so ONE is made current again
  // after TWO was added.
  book.book()->activatePage(first);
  auto add = [](workfile& page, const char* name, int32_t type) {
    auto* o = new TestObject(type);
    // assignName takes no page; the object lands on the page that is active when it gets its name.
    ActivePageScope on(&page);
    ASSERT_TRUE(o->assignName(vstring(name), true, true));
  };
  add(*first, "XA", typecode::kSeries);
  add(*first, "XB", typecode::kMatrix);
  add(*second, "XC", typecode::kSeries);
  struct Case {
    const char* patterns;
    const char* types;
    const char* result;
    int32_t error;
  };
  // Names come back in lower case. "two\x*" reaches the other page, and the type list drops the
  // matrix XB. Plain names such as "resid c" are returned in the order given, while "*" leaves
  // those two out. An unknown page or database gives an empty result and an error.
  const Case cases[] = {
      {"x*", "", "xa xb", 0}, {"x* two\\x*", "series", "xa xc", 0}, {"resid c", "", "resid c", 0},
      {"*", "", "xa xb", 0},  {"nosuch\\x*", "", "", 866},           {"db::x*", "", "", 801},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    EXPECT_EQ(str(wildcardLookup(vstring(c.patterns), vstring(c.types))), c.result);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
  {
    ActivePageScope none(nullptr);
    EXPECT_EQ(str(wildcardLookup(vstring("x*"), vstring())), "");
    // The matcher reads the thread's pending error; the 0 handed to it is only a placeholder.
    EXPECT_THAT(0, HasPendingError(20));
    threadErrorClear();
  }
  // A database that is not there is the engine's report.
  EXPECT_EQ(str(databaseQuery(vstring("db"), vstring("name=x*"), vstring())), "");
  EXPECT_THAT(0, HasPendingError(801));
}

TEST_F(ObjectFilterTest, WildcardRenames) {
  struct Case {
    const char* name;
    const char* source;
    const char* destination;
    const char* renamed;
  };
  // The text caught by each wildcard is carried over: "*" holds GDP, and the two "?" hold 1 and 2.
  // A name that does not fit the source, or two stars against one in the destination, is refused
  // with 828.
  const Case cases[] = {
      {"GDP_US", "*_US", "*_CA", "GDP_CA"},
      {"X12", "X??", "Y??", "Y12"},
      {"GDP", "*_US", "*_CA", nullptr},
      {"GDP_US", "*_*", "*", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vstring out;
    const bool ok = renameByWildcards(vstring(c.name), out, vstring(c.source), vstring(c.destination), true);
    if (c.renamed != nullptr) {
      ASSERT_TRUE(ok);
      EXPECT_EQ(str(out), c.renamed);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_THAT(0, HasPendingError(828));
      threadErrorClear();
    }
  }
}

}  // namespace
}  // namespace tamrix
