/*
 * Checks which names are legal, how an object gets one in its page, and what happens when another
 * object already bears it. The calls tested go further step by step: setName puts a name on an
 * object, assignName also gives it its place in the page's list, and replaceOrName and
 * placeNewObject deal with an object already there, asking the user where needed. Outcomes are
 * read largely from the thread's pending error, so it is cleared between steps, and questions to
 * the user are answered from a script set up beforehand. The last tests cover type names and the
 * texts shown in object lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/dependency_hooks.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/headless_backend.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;
using testing::TestPage;

TEST(ObjectNames, LegalAndIllegalNames) {
  struct Case {
    const char* name;
    bool legal;
  };
  // The characters @ and [ probe the edges of the letter range, being the ASCII neighbours of A
  // and Z. C and RESID are legal here although the page has objects of those names, while
  // UNTITLED, D and NA are refused as whole words.
  const Case cases[] = {
      {"A$1", true},
      {"_X", true},
      {"X_1$", true},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", true},    // 24 characters
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", false},  // 25
      {"$A", false},
      {"1A", false},
      {"abc", false},
      {"Ab", false},
      {"A B", false},
      {"A-B", false},
      {"UNTITLED", false},
      {"D", false},
      {"NA", false},
      {"C", true},
      {"RESID", true},
      {"", false},
      {"Z9_$", true},
      {"A\xE9", false},  // bytes from 128 up are no name characters
      {"\xC9T", false},
      {"A\x7F", false},
      {"A@", false},
      {"A[", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isValidObjectName(vstring(c.name), false) == 0, c.legal);
    EXPECT_EQ(currentThreadErrorCode(), 0) << "no report unless asked";
  }
}

TEST(ObjectNames, IllegalNamesAreReportedWithTheirText) {
  EXPECT_NE(isValidObjectName(vstring("1X"), true), 0);
  EXPECT_THAT(0, HasPendingError(17));
  EXPECT_EQ(str(threadErrorRecord().subject), "1X");
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "1X is an illegal or reserved name.");
  // Spaces and control characters count as blank. The subject is then a fixed phrase, since the
  // message begins with the subject and a blank one would not show the user what was wrong.
  for (const char* blank : {"", "  ", "\t\x01"}) {
    threadErrorClear();
    EXPECT_NE(isValidObjectName(vstring(blank), true), 0);
    EXPECT_EQ(str(threadErrorRecord().subject), "An empty string");
  }
  // C and RESID pass isValidObjectName, but this stricter test refuses them along with names that
  // are illegal anyway, such as 9X.
  EXPECT_TRUE(isUnusableFetchName(vstring("RESID")));
  EXPECT_TRUE(isUnusableFetchName(vstring("C")));
  EXPECT_TRUE(isUnusableFetchName(vstring("9X")));
  EXPECT_FALSE(isUnusableFetchName(vstring("GDP")));
}

TEST(ObjectNames, SetNameRefusesALongNameWholeWhenValidating) {
  // Cut to its first 24 characters a long name would be one the user never
  // wrote, and two long names would meet under it.
  TestObject x;
  vstring fits("ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(x.setName(fits, true), 0);
  for (const char* bad : {"ABCDEFGHIJKLMNOPQRSTUVWXY", "X-Y", "THEN"}) {
    SCOPED_TRACE(bad);
    threadErrorClear();
    vstring name(bad);
    EXPECT_NE(x.setName(name, true), 0);
    EXPECT_THAT(0, HasPendingError(17));
    EXPECT_EQ(str(name), bad) << "left as given";
    EXPECT_EQ(std::string(x.name()), "ABCDEFGHIJKLMNOPQRSTUVWX");
  }
  threadErrorClear();
}

TEST(ObjectNames, AssignNamePlacesAndRenamesInThePage) {
  TestPage page;
  const int32_t builtIn = page->objects().count();  // C, RESID and the constant
  TestObject* b = page.add("B");
  TestObject* a = page.add("A");
  ASSERT_NE(a, nullptr);
  const auto position = [&](const nobject* o) {
    for (int32_t i = 0; i < page->objects().count(); ++i) {
      if (page->objects().at(i) == o) return i;
    }
    return -1;
  };
  EXPECT_EQ(position(a) + 1, position(b)) << "the list stays sorted";
  page->setModified(false);
  // A rename has to move the object as well: Z belongs after RESID, and an object left at its old
  // place would break the name order that searches rely on.
  EXPECT_TRUE(b->assignName(vstring("Z"), true, true));
  EXPECT_EQ(page->findObject(vstring("Z"), 0, false), b);
  EXPECT_EQ(page->findObject(vstring("B"), 0, false), nullptr);
  EXPECT_GT(position(b), position(page->residuals())) << "Z sorts after RESID";
  EXPECT_TRUE(page->isModified());

  EXPECT_FALSE(a->assignName(vstring("Z"), true, true)) << "a second Z";
  EXPECT_THAT(0, HasPendingError(8));
  EXPECT_EQ(std::string(a->name()), "A") << "a failed rename restores the name";
  threadErrorClear();
  EXPECT_EQ(page->findObject(vstring("A"), 0, false), a) << "and the list place";
  EXPECT_EQ(page->objects().count(), builtIn + 2);

  EXPECT_FALSE(a->assignName(vstring("a b"), true, true));
  EXPECT_THAT(0, HasPendingError(17));
  threadErrorClear();
  EXPECT_FALSE(a->assignName(vstring(), true, true));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(ObjectNames, TheFixedBuiltInsCannotBeRenamedOrDeleted) {
  TestPage page;  // with its C and RESID, as WFCREATE makes them
  nobject* c = page->coefficients();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(page->residuals(), nullptr);
  const int32_t count = page->objects().count();
  EXPECT_FALSE(c->assignName(vstring("K"), true, true));
  EXPECT_THAT(0, HasPendingError(11));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "C cannot be renamed or deleted.");
  threadErrorClear();
  EXPECT_FALSE(page->objects().deleteByName("RESID", 0, true));
  EXPECT_THAT(0, HasPendingError(11));
  EXPECT_EQ(page->objects().count(), count);
}

TEST(ObjectNames, NoPageNoName) {
  TestObject x;
  // No TestPage exists here, so there is no list to place the object in: error 20, and it stays
  // unnamed rather than bearing a name no page knows.
  EXPECT_FALSE(x.assignName(vstring("X"), true, true));
  EXPECT_THAT(0, HasPendingError(20));
  EXPECT_FALSE(x.hasName());
}

TEST(ObjectNames, LocalObjectsOfASubroutine) {
  TestPage page;
  const int32_t builtIn = page->objects().count();
  TestObject* global = page.add("X");
  objectList locals(0, true);
  // While a local list is set, new objects go into it and not into the page's own list, so two
  // objects called X can exist side by side.
  page->setLocalObjects(&locals);
  TestObject* local = page.add("X");
  ASSERT_NE(local, nullptr) << "a local object may share a global name";
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), local) << "local names come first";
  EXPECT_TRUE(local->assignName(vstring("Y"), true, true));
  EXPECT_TRUE(locals.contains(local)) << "a renamed local object stays local";
  // locals is declared after page and so destroyed before it; the page must let go of the pointer
  // first. The global X, hidden until now, is found again.
  page->setLocalObjects(nullptr);
  EXPECT_EQ(page->findObject(vstring("X"), 0, false), global);
  delete local;
  EXPECT_EQ(page->objects().count(), builtIn + 1);
}

TEST(ReplaceOrName, ErrorsBeforeAnythingIsAsked) {
  TestPage page;
  testing::ScopedScriptedUi ui;
  TestObject* series = page.add("S", typecode::kSeries);
  TestObject* c = page.add("C", typecode::kSeries);
  page->setBuiltInObjects(c, nullptr, nullptr);

  // Created with new because the page takes over an object that gets its name. Here each attempt
  // fails, so both new objects stay with the test and are deleted at its end.
  auto* fresh = new TestObject(typecode::kSeries);
  // The object is returned although it got no name, so the failure shows in the pending error and
  // not in the result. The last argument says that fresh was made from series, whose place it may
  // not take.
  EXPECT_EQ(fresh->replaceOrName(vstring("S"), false, true, series), fresh);
  EXPECT_THAT(0, HasPendingError(8)) << "the object it was made from";
  threadErrorClear();

  auto* table = new TestObject(typecode::kTable);
  // With the second argument true an object of another type is not replaced, and error 72 comes
  // without a question. The next test passes false, and the user is asked about the Group instead.
  table->replaceOrName(vstring("S"), true, true, nullptr);
  EXPECT_THAT(0, HasPendingError(72));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "S already exists and is a different type.");
  threadErrorClear();

  fresh->replaceOrName(vstring("C"), false, true, nullptr);
  EXPECT_THAT(0, HasPendingError(11));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "C already exists and cannot be renamed or deleted.");
  threadErrorClear();

  EXPECT_EQ(page->findObject(vstring("S"), 0, false), series);
  EXPECT_TRUE(ui->shownMessages().empty());
  delete fresh;
  delete table;
}

TEST(ReplaceOrName, TheUserIsAskedBeforeAnObjectIsReplaced) {
  struct Case {
    int32_t otherType;
    int32_t answer;
    const char* question;
  };
  const Case cases[] = {
      {typecode::kSeries, ui::kAnswerYes, "Series S already exists.\r\n\r\nReplace it in the workfile?"},
      {typecode::kGroup, ui::kAnswerYes,
       "Group S already exists.\r\n\r\nReplace it in the workfile with the Series S?"},
      {typecode::kSeries, ui::kAnswerNo, "Series S already exists.\r\n\r\nReplace it in the workfile?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    TestPage page;
    const int32_t builtIn = page->objects().count();
    testing::ScopedScriptedUi ui;
    TestObject* old = page.add("S", c.otherType);
    auto* fresh = new TestObject(typecode::kSeries);
    // The answer has to be scripted before the call, which asks and acts on it at once. Yes takes
    // the old object out of the page, so the count stays one above the built-ins; No leaves error
    // 999 pending and the new object with the test.
    ui->expectMessage("MSG_QUESTION_YN", c.answer);
    fresh->replaceOrName(vstring("S"), false, true, nullptr);
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_EQ(ui->shownMessages()[0].text, c.question);
    // ui is both a local variable and a namespace here. In front of :: the lookup passes over
    // variables, so ui::kAnswerYes still means the namespace's constant.
    if (c.answer == ui::kAnswerYes) {
      EXPECT_EQ(currentThreadErrorCode(), 0);
      EXPECT_EQ(page->findObject(vstring("S"), 0, false), fresh);
      EXPECT_EQ(page->objects().count(), builtIn + 1);
    } else {
      EXPECT_THAT(0, HasPendingError(999));
      threadErrorClear();
      EXPECT_EQ(page->findObject(vstring("S"), 0, false), old);
      EXPECT_FALSE(fresh->hasName());
      delete fresh;
    }
    threadErrorClear();
  }
}

TEST(ReplaceOrName, HeadlessRunsTakeTheDefaultAndProgramsUnderAutomationAreNotAsked) {
  {
    TestPage page;
    auto previous = ui::installUiBackend(std::make_unique<ui::HeadlessUiBackend>());
    page.add("S");
    auto* fresh = new TestObject();
    fresh->replaceOrName(vstring("S"), false, true, nullptr);
    EXPECT_EQ(page->findObject(vstring("S"), 0, false), fresh) << "the default answer is Yes";
    ui::installUiBackend(std::move(previous));
  }
  {
    TestPage page;
    testing::ScopedScriptedUi ui;
    // The flag is shared state that outlives this test, so it is reset right after the call,
    // before the expectations are checked.
    commandProcessorState().automationControl = true;
    page.add("S");
    auto* fresh = new TestObject();
    fresh->replaceOrName(vstring("S"), false, true, nullptr);
    commandProcessorState().automationControl = false;
    EXPECT_EQ(page->findObject(vstring("S"), 0, false), fresh);
    EXPECT_TRUE(ui->shownMessages().empty());
  }
}

// A placeholder of another type holds the name: the dependency rules refuse it.
class RefusingDependencies final : public DependencyHooks {
 public:
  // The hook sets the error itself before it refuses, and that is the error 72 the test then finds
  // pending. Names other than S pass.
  bool mayTakeName(const nobject& /*object*/, const vstring& name) override {
    if (!name.equalsChars("S")) return true;
    threadErrorSetWithTexts(72, name, vstring());
    return false;
  }
};

TEST(ReplaceOrName, ARefusedNameLeavesTheOldObjectInPlace) {
  TestPage page;
  testing::ScopedScriptedUi ui;
  TestObject* old = page.add("S");
  old->labelRecord(true)->description = "kept";
  RefusingDependencies refusing;
  installDependencyHooksForTest(&refusing);
  auto* fresh = new TestObject();
  fresh->replaceOrName(vstring("S"), false, true, nullptr);
  installDependencyHooksForTest(nullptr);
  EXPECT_THAT(0, HasPendingError(72));
  threadErrorClear();
  EXPECT_EQ(page->findObject(vstring("S"), 0, false), old);
  EXPECT_EQ(str(old->labelRecord()->description), "kept");
  EXPECT_FALSE(fresh->hasName());
  EXPECT_TRUE(ui->shownMessages().empty()) << "nobody is asked about a replace that cannot happen";
  delete fresh;
}

TEST(PlaceNewObject, NamesOrDeletesWhatACommandProduced) {
  TestPage page;
  testing::ScopedScriptedUi ui;
  auto* made = new TestObject();
  EXPECT_EQ(placeNewObject(made, vstring("NEW"), false, false, vstring("made by a test"), nullptr, false),
            made);
  EXPECT_EQ(page->findObject(vstring("NEW"), 0, false), made);
  EXPECT_EQ(std::string(made->labelRecord()->remarks.at(0)->view()), "made by a test");

  page.add("T", typecode::kSeries);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  // The new table is passed without keeping a pointer to it: after a No placeNewObject deletes it,
  // where replaceOrName leaves the object to its caller.
  EXPECT_EQ(
      placeNewObject(new TestObject(typecode::kTable), vstring("T"), false, false, vstring(), made, false),
      nullptr)
      << "declined: the new object is deleted";
  EXPECT_THAT(0, HasPendingError(999));
  threadErrorClear();
  EXPECT_EQ(placeNewObject(nullptr, vstring("X"), false, false, vstring(), nullptr, false), nullptr);

  commandProcessorState().automationControl = true;
  EXPECT_EQ(placeNewObject(new TestObject(), vstring(), false, true, vstring(), nullptr, false), nullptr)
      << "under automation an unnamed result is discarded when asked";
  commandProcessorState().automationControl = false;
}

TEST(NameWithFallback, AnIllegalNameGetsAnX) {
  TestPage page;
  testing::ScopedScriptedUi ui;
  TestObject* s = new TestObject();
  EXPECT_EQ(str(nameWithFallback(*s, vstring("D"))), "DX");
  EXPECT_EQ(std::string(s->name()), "DX");
  EXPECT_THAT(ui->statusTexts(), ::testing::ElementsAre("D is illegal name - renamed DX"));
  TestObject* t = new TestObject();
  // Adding an X cannot help here, since 1AX would still begin with a digit. The error names the
  // text as given, and t is left for the test to delete.
  nameWithFallback(*t, vstring("1A"));
  EXPECT_THAT(0, HasPendingError(17));
  EXPECT_EQ(str(threadErrorRecord().subject), "1A");
  delete t;
}

TEST(TypeNames, OfObjectsMembersAndValueKinds) {
  TestObject series(typecode::kSeries, typecode::kSeries);
  TestObject link(typecode::kLink, typecode::kAlpha);
  TestObject vector(typecode::kVector);
  // 300 is no known value kind and reads UNDEF. Passing true to valueKindName adds the word LINK
  // for the link, while the series stays SERIES.
  TestObject odd(typecode::kSeries, 300);
  EXPECT_EQ(str(series.typeName()), "SERIES");
  EXPECT_EQ(str(link.typeName()), "LINK");
  EXPECT_EQ(str(link.memberTypeName()), "ALPHA");
  EXPECT_EQ(str(vector.memberTypeName()), "MATRIX");
  EXPECT_EQ(str(link.valueKindName(false)), "ALPHA");
  EXPECT_EQ(str(link.valueKindName(true)), "ALPHA LINK");
  EXPECT_EQ(str(odd.valueKindName(false)), "UNDEF");
  EXPECT_EQ(str(series.valueKindName(true)), "SERIES");
}

TEST(ObjectListLines, TheDateAndTheLabelsWithinTheCapacity) {
  testing::ScopedTimeZone utc("UTC");
  SettingsScope settings;
  TestObject x;
  x.setChangeTime(1000000000);  // 2001-09-09 01:46:40 UTC
  x.setUnitsLabel(vstring("dollars"));
  x.setDescriptionLabel(vstring("Gross product"));
  char buffer[200];
  ObjectListLine line{nullptr, 0, buffer, 200};
  x.describeForList(line);
  EXPECT_EQ(line.typeCode, typecode::kSeries);
  EXPECT_EQ(std::string(buffer), "09/09/01  01:46    [Description] Gross product   [Units] dollars");

  // A capacity of 40 holds 39 characters and the closing zero: 19 for date, time and spaces, 14
  // for [Description] and its space, 6 for "Gross ". With GDP the text takes 36, and the three
  // spaces before the next label would already use up the rest.
  ObjectListLine narrow{nullptr, 0, buffer, 40};
  x.describeForList(narrow);
  EXPECT_EQ(std::string(buffer), "09/09/01  01:46    [Description] Gross ") << "cut at the capacity";
  x.setDescriptionLabel(vstring("GDP"));
  x.describeForList(narrow);
  EXPECT_EQ(std::string(buffer), "09/09/01  01:46    [Description] GDP") << "no room left for the next label";

  globalSettings().dayFirstDates = 1;
  ObjectListLine dayFirst{nullptr, 0, buffer, 20};
  x.describeForList(dayFirst);
  EXPECT_EQ(std::string(buffer), "09/09/01  01:46    ");
}

TEST(ObjectListLines, ColumnTexts) {
  testing::ScopedTimeZone utc("UTC");
  TestPage page;
  TestObject* x = page.add("GDP", typecode::kLink, typecode::kSeries);
  x->setDescriptionLabel(vstring("Gross product"));
  x->setDisplayName(vstring("Product"));
  x->setSourceLabel(vstring("Office"));
  x->setUnitsLabel(vstring("dollars"));
  x->appendHistoryText(vstring("Modified: 1 10 // gdp=1"), false);
  x->setChangeTime(1000000000);
  // The index is the column number. The display name fills 4 and 5 alike; entry 8 is a mere
  // placeholder, as that column is checked by its shape after the loop. Column 9 puts one space
  // between date and time, where the list line has two.
  const char* expected[] = {"GDP",     "LINK",           "Gross product", "Modified: 1 10 // gdp=1",
                            "Product", "Product",        "Office",        "dollars",
                            "",        "09/09/01 01:46", "SERIES",        "SERIES LINK",
                            ""};
  for (int32_t column = 0; column <= 12; ++column) {
    if (column == 8) continue;  // the creation time is now
    SCOPED_TRACE(column);
    EXPECT_EQ(str(x->columnText(column)), expected[column]);
  }
  EXPECT_THAT(str(x->columnText(8)), ::testing::MatchesRegex("../../.. ..:.."));
  // Comes last, because with an error pending columnText no longer gives GDP for column 0.
  threadErrorSet(6);
  EXPECT_EQ(str(x->columnText(0)), "");
}

}  // namespace
}  // namespace tamrix
