/*
 * Checks the labels of an object: description, remarks, history and fields such as units, kept in
 * a LabelRecord that exists only once there is something to hold or it is asked for. A text given
 * to setLabelsFromAttributeText() waits unparsed until the labels are looked at or changed, and
 * attributeText() writes the record back with or without headings. Many tests compare that written
 * form, since it shows the content and order of the record in one string. Others cover the history
 * limits, access by keyword or index, the label command and copies between objects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "objects/label_record.h"
#include "objects/nobject.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

using testing::CreatedWorkfile;
using testing::str;
using testing::TestObject;
using testing::TestPage;

// Gives an empty string both for an object without a record and for an empty record, so tests that
// care about the difference look at labelRecord() itself.
std::string attributes(const TestObject& o, bool withHeadings) {
  const LabelRecord* r = o.labelRecord();
  return r == nullptr ? std::string() : str(r->attributeText(withHeadings));
}

TEST(LabelText, BothFormsOfAFullRecord) {
  TestObject x;
  x.setDisplayName(vstring("Product"));
  x.setDescriptionLabel(vstring("Gross product"));
  x.setUnitsLabel(vstring("dollars"));
  x.setSourceLabel(vstring("Office"));
  x.appendRemark(vstring("first remark"));
  x.appendRemark(vstring("second remark"));
  x.appendHistoryText(vstring("Modified: 1 10 // x=1"), false);
  x.labelRecord(true)->linkId = "DB::X";
  // The remarks and history headings stand once, before their first line; further lines follow
  // behind bare tabs. The plain form below still shows [Units] and [Source], because a field is
  // stored together with its heading.
  EXPECT_EQ(attributes(x, true),
            "[Display Name] Product\t[Description] Gross product\t[Units] dollars\t[Source] Office\t"
            "[Remarks] first remark\tsecond remark\t[History] Modified: 1 10 // x=1\t[LinkId] DB::X");
  EXPECT_EQ(attributes(x, false),
            "Product\tGross product\t[Units] dollars\t[Source] Office\tfirst remark\tsecond remark\t"
            "Modified: 1 10 // x=1\tDB::X");
}

TEST(LabelText, SmallRecords) {
  TestObject x;
  EXPECT_EQ(attributes(x, true), "");
  x.labelRecord(true);
  EXPECT_EQ(attributes(x, true), "") << "an empty record";
  x.setUnitsLabel(vstring("m"));
  EXPECT_EQ(attributes(x, true), "[Units] m") << "a single entry has no tab";
}

TEST(LabelText, TheHeadedFormReadsBackExactly) {
  const char* texts[] = {
      "[Display Name] Product\t[Description] Gross product\t[Units] dollars\t[Remarks] one\ttwo\t"
      "[History] Modified: 1 100 =>\tx = a very long command that continues\tModified: 1 5 // y=2\t[LinkId] "
      "L",
      "[Description] \"quoted\ttab\" kept\t[Remarks] (a\tb) stays one",
  };
  // The second text has tabs inside quotes and inside parentheses. They belong to their entries
  // and must not split them, or the text written back would gain entries.
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TestObject x;
    x.setLabelsFromAttributeText(vstring(text));
    EXPECT_EQ(attributes(x, true), text);
  }
}

TEST(LabelText, ThePlainFormReadsBackAsDescriptionRemarksAndHistory) {
  TestObject x;
  // Without headings the order decides: the first plain entry is the description, [Units] m goes
  // to the fields, the two notes become remarks, and the entry that starts with Modified: opens
  // the history.
  x.setLabelsFromAttributeText(
      vstring("Gross product\t[Units] m\tnote one\tnote two\tModified: 1 10 =>\tx=1"));
  const LabelRecord* r = x.labelRecord();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(str(r->description), "Gross product");
  EXPECT_EQ(r->fields.count(), 1);
  EXPECT_EQ(r->remarks.count(), 2);
  ASSERT_EQ(r->history.count(), 2);
  EXPECT_EQ(str(*r->history.at(1)), "x=1") << "a line ending in => takes the next entry with it";

  x.setLabelsFromAttributeText(vstring());
  EXPECT_EQ(x.labelRecord(), nullptr) << "an empty text leaves the object without labels";
}

// A text read into an object is parsed when its labels are first looked at
// or changed: what comes out is the text itself (in the headed form), taken
// over by another object before anyone looked, copied, or changed first.
TEST(LabelText, AReadTextIsParsedWhenFirstLookedAtOrChanged) {
  const std::string text = "[Description] Gross \"(product)\"\t[Units] m\t[Remarks] one\t[History] Modified: 1 5 // y=2";
  TestObject taken;
  {
    TestObject read;
    read.setLabelsFromAttributeText(vstring(text.c_str()));
    // read is destroyed at the end of this block, before taken is first looked at, so taken has to
    // hold the text itself and not refer to read.
    taken.takeLabelsFrom(read);
    EXPECT_EQ(read.labelRecord(), nullptr) << "the labels were given up";
  }
  EXPECT_EQ(attributes(taken, true), text) << "taken over before they were parsed";

  TestObject source;
  source.setLabelsFromAttributeText(vstring(text.c_str()));
  TestObject copy;
  copy.copyLabelsIf(source, true);
  EXPECT_EQ(attributes(copy, true), text) << "copied before they were parsed";

  TestObject changed;
  changed.setLabelsFromAttributeText(vstring(text.c_str()));
  // The waiting text is parsed before the remark is added, so two lands behind one and ahead of
  // the history.
  changed.appendRemark(vstring("two"));
  EXPECT_EQ(attributes(changed, true),
            "[Description] Gross \"(product)\"\t[Units] m\t[Remarks] one\ttwo\t[History] Modified: 1 5 // y=2")
      << "a remark added to labels not yet parsed";

  TestObject replaced;
  replaced.setLabelsFromAttributeText(vstring("[Description] first"));
  replaced.setLabelsFromAttributeText(vstring(text.c_str()));
  TestObject giver;
  giver.setLabelsFromAttributeText(vstring("[Units] given"));
  replaced.takeLabelsFrom(giver);
  EXPECT_EQ(attributes(replaced, true), "[Units] given") << "read texts replaced before anyone looked";

  TestObject blank;
  blank.setLabelsFromAttributeText(vstring(" \t \t\t "));
  EXPECT_EQ(blank.labelRecord(), nullptr) << "blanks and tabs alone are no labels";

  // A text that holds a NUL is read whole, the entries behind it too.
  TestObject withNul;
  // The length is given because a plain C string would end at the NUL. The first entry has 11
  // characters (8 for the heading with its blank, then m, NUL and x), the tab makes 12 and the
  // remarks entry adds 13, which is 25. The field keeps its heading, hence the length 11 below.
  withNul.setLabelsFromAttributeText(std::string_view("[Units] m\0x\t[Remarks] one", 25));
  ASSERT_NE(withNul.labelRecord(), nullptr);
  EXPECT_EQ(withNul.labelRecord()->remarks.count(), 1);
  EXPECT_EQ(withNul.labelRecord()->fields.at(0)->length(), 11);
}

// Threads that look at labels not yet parsed at the same time each find the
// record whole, parsed once (a second parse would add the lines again).
TEST(LabelText, ThreadsLookingAtOnceFindTheTextParsedOnce) {
  const char* text = "[Description] d\t[Remarks] one\ttwo\t[History] Modified: 1 5 // y=2";
  for (int round = 0; round < 40; ++round) {
    // The first look happens once per object, so each round needs a new one to let the four
    // threads meet there. A text parsed twice would show as four remarks instead of two.
    TestObject x;
    x.setLabelsFromAttributeText(vstring(text));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&x, &wrong] {
        const LabelRecord* r = x.labelRecord();
        if (r == nullptr || r->remarks.count() != 2 || r->history.count() != 1 || r->description.view() != "d")
          ++wrong;
      });
    }
    // The threads hold x and wrong by reference and must end before either goes out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0) << "round " << round;
    EXPECT_EQ(attributes(x, true), text);
  }
}

// A text without quotes or parentheses is split at its tabs alone; the same
// entries read from a text that has them (a remark in parentheses behind
// them) come out the same.
TEST(LabelText, EntriesSplitAtTabsWithAndWithoutParentheses) {
  // Blank entries are dropped and blanks around an entry are trimmed, so the description is the
  // first entry with content and not the first between tabs. A closing parenthesis without an
  // opening one does not stop the split at the next tab.
  const struct {
    const char* text;
    const char* description;
    std::vector<std::string> remarks;
  } cases[] = {
      {"one\ttwo", "one", {"two"}},
      {"\t\t Gross product \t \tnote one\t", "Gross product", {"note one"}},
      {"\tone\t\ttwo\tthree", "one", {"two", "three"}},
      {"only", "only", {}},
      {"a ) b\tc", "a ) b", {"c"}},
  };
  for (const auto& c : cases) {
    for (const bool parenthesized : {false, true}) {
      TestObject x;
      // The added remark has a tab within its parentheses. It must come out as one more remark and
      // leave the entries before it unchanged.
      x.setLabelsFromAttributeText(vstring((std::string(c.text) + (parenthesized ? "\t(a\tb)" : "")).c_str()));
      const LabelRecord* r = x.labelRecord();
      ASSERT_NE(r, nullptr) << c.text;
      std::vector<std::string> remarks;
      for (int32_t i = 0; i < r->remarks.count(); ++i) remarks.push_back(str(*r->remarks.at(i)));
      std::vector<std::string> wanted = c.remarks;
      if (parenthesized) wanted.emplace_back("(a\tb)");
      EXPECT_EQ(str(r->description), c.description) << c.text << " " << parenthesized;
      EXPECT_EQ(remarks, wanted) << c.text << " " << parenthesized;
    }
  }
  TestObject blank;
  blank.setLabelsFromAttributeText(vstring(" \t \t"));
  EXPECT_EQ(blank.labelRecord(), nullptr) << "a text of blank entries gives no labels";
}

TEST(LabelText, AFieldRightBehindTheRemarksHeading) {
  TestObject x;
  // The field takes the place of the first remark, so the remarks are not open when the later
  // entry arrives. That entry has no heading and there is no description yet, so it becomes the
  // description.
  x.setLabelsFromAttributeText(vstring("[Remarks] [Source] Office\tlater remark"));
  EXPECT_EQ(str(x.sourceLabel()), "Office");
  EXPECT_EQ(x.labelRecord()->remarks.count(), 0) << "the bare heading that follows opens nothing";
  EXPECT_EQ(str(x.labelRecord()->description), "later remark");
  x.setLabelsFromAttributeText(vstring("[Units]\t[Remarks] \tplain"));
  EXPECT_EQ(x.labelRecord()->fields.count(), 0) << "a heading without a value is dropped";
  EXPECT_EQ(str(x.labelRecord()->description), "plain") << "an empty remarks heading changes nothing";
}

TEST(History, LinesFollowTheFiftyCharacterRule) {
  struct Case {
    const char* sample;
    const char* command;
    std::vector<std::string> lines;
  };
  // Declared before the cases because one of them keeps a pointer into it.
  const std::string sample60(60, 'S');
  // Sample and command share a line while they are short: 1 100 and x=1 are 5 and 3 characters. In
  // the last case they are 28 and 25, together 53, so the sample ends with => and the command gets
  // its own line. With an empty sample the // is left out too.
  const Case cases[] = {
      {"1 100", "x=1", {"Modified: 1 100 // x=1"}},
      {"", "x=1", {"Modified: x=1"}},
      {sample60.c_str(), "x=1", {"Modified: " + sample60 + " =>", "x=1"}},
      {"1990Q1 2000Q4 IF Y>0 AND Z>0",
       "series gdp_growth = 1 + x",
       {"Modified: 1990Q1 2000Q4 IF Y>0 AND Z>0 =>", "series gdp_growth = 1 + x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TestObject x;
    const vstring sample(c.sample);
    x.recordHistory(vstring(c.command), &sample);
    const LabelRecord* r = x.labelRecord();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->history.count(), static_cast<int32_t>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(str(*r->history.at(static_cast<int32_t>(i))), c.lines[i]);
  }
}

TEST(History, KeepsTheLastSixLinesWithoutADanglingContinuation) {
  TestObject x;
  const vstring shortSample("1 10");
  const vstring longSample(std::string(60, 'L').c_str());
  // Five short lines and the two of the long command make seven, one over the limit of six, so x=0
  // is dropped and x=1 leads.
  for (int i = 0; i < 5; ++i) x.recordHistory(vstring(("x=" + std::to_string(i)).c_str()), &shortSample);
  x.recordHistory(vstring("x=long"), &longSample);  // two lines
  const LabelRecord* r = x.labelRecord();
  ASSERT_EQ(r->history.count(), 6);
  EXPECT_EQ(str(*r->history.at(0)), "Modified: 1 10 // x=1");
  // These three push out x=1 to x=3. r is still used afterwards, so recording has to change the
  // record in place and not replace it.
  x.recordHistory(vstring("x=5"), &shortSample);
  x.recordHistory(vstring("x=6"), &shortSample);
  x.recordHistory(vstring("x=7"), &shortSample);
  // The oldest short lines go one by one.
  ASSERT_EQ(r->history.count(), 6);
  EXPECT_EQ(str(*r->history.at(0)), "Modified: 1 10 // x=4");
  x.recordHistory(vstring("x=8"), &shortSample);
  EXPECT_EQ(str(*r->history.at(0)), "Modified: " + std::string(60, 'L') + " =>");
  // The seventh line pushes out the long sample line. Its command would then lead the list alone,
  // so it goes as well and five lines are left, x=5 to x=9.
  x.recordHistory(vstring("x=9"), &shortSample);
  // The long pair goes as a pair: never a continuation without its first line.
  ASSERT_EQ(r->history.count(), 5);
  EXPECT_EQ(str(*r->history.at(0)), "Modified: 1 10 // x=5");
}

TEST(History, UsesThePagesSampleAndTheSetting) {
  CreatedWorkfile page("u 20");
  page.smpl("1 20");
  auto* x = new TestObject();
  ASSERT_TRUE(x->assignName(vstring("X"), true, true));
  // Without a sample argument the line takes the sample of the page, set to 1 20 above.
  x->recordHistory(vstring("x=2"), nullptr);
  EXPECT_EQ(str(x->lastHistoryLine()), "Modified: 1 20 // x=2");
  SettingsScope settings;
  globalSettings().recordObjectHistory = 0;
  x->recordHistory(vstring("x=3"), nullptr);
  EXPECT_EQ(str(x->lastHistoryLine()), "Modified: 1 20 // x=2");
}

TEST(LabelFields, ByKeywordAndPosition) {
  TestObject x;
  // Position 200 is beyond the fields, so the keyword picks the entry, whatever its case. The last
  // argument decides what an empty value does to a field that exists: true removes it, false
  // leaves it as it is and returns its index.
  EXPECT_EQ(x.setLabelField(200, vstring("units"), vstring(), true), -1);
  EXPECT_EQ(attributes(x, true), "[Units] ") << "a new field is appended even with an empty value";
  x.setLabelField(200, vstring("UNITS"), vstring("m"), true);
  x.setLabelField(200, vstring("data source"), vstring("Office"), true);
  EXPECT_EQ(attributes(x, true), "[Units] m\t[Data Source] Office");
  EXPECT_EQ(str(x.labelFieldByKeyword(vstring("Data Source"))), "Office");
  EXPECT_EQ(x.setLabelField(200, vstring("units"), vstring(), false), 0) << "left in place: its index";
  // With an empty keyword the position picks the field, here the second one.
  x.setLabelField(1, vstring(), vstring("Bureau"), true);
  EXPECT_EQ(attributes(x, true), "[Units] m\t[Data Source]Bureau") << "the heading kept, the value behind it";
  x.setLabelField(200, vstring("units"), vstring(), true);
  EXPECT_EQ(attributes(x, true), "[Data Source]Bureau");
  x.setLabelField(200, vstring("remarks"), vstring("r1"), true);
  // Unlike a field, remarks are added to and not overwritten. They read back joined by a carriage
  // return, and an empty value clears the list.
  x.setLabelField(200, vstring("remarks"), vstring("r2"), true);
  EXPECT_EQ(str(x.labelFieldByKeyword(vstring("remarks"))), "r1\rr2");
  x.setLabelField(200, vstring("REMARKS"), vstring(), true);
  EXPECT_EQ(x.labelRecord()->remarks.count(), 0);
  EXPECT_EQ(x.setLabelField(-1, vstring("units"), vstring("m"), true), -1);

  vstring name;
  vstring value;
  // The entry is split into name and value without the brackets, even though no blank follows the
  // heading here. An index past the end empties the name left from this call.
  x.labelFieldEntry(0, name, value);
  EXPECT_EQ(str(name), "Data Source");
  EXPECT_EQ(str(value), "Bureau");
  x.labelFieldEntry(5, name, value);
  EXPECT_TRUE(name.isEmpty());

  TestObject none;
  // There is no field at position 0 and no keyword to make one from, so the call fails without
  // creating a record.
  EXPECT_EQ(none.setLabelField(0, vstring(), vstring("v"), true), -1);
  EXPECT_EQ(none.labelRecord(), nullptr);
  EXPECT_EQ(str(none.labelFieldByKeyword(vstring("units"))), "");
}

TEST(LabelFields, NothingChangesWhileAnErrorIsPending) {
  TestObject x;
  // The setters give up before they create a record, so the object is left without labels.
  threadErrorSet(6);
  x.setUnitsLabel(vstring("m"));
  x.appendRemark(vstring("r"));
  x.recordHistory(vstring("x=1"), nullptr);
  EXPECT_EQ(x.labelRecord(), nullptr);
}

TEST(LabelLines, TheTwoIndexSpaces) {
  TestObject x;
  x.setDescriptionLabel(vstring("desc"));
  x.appendRemark(vstring("r1"));
  x.appendRemark(vstring("r2"));
  x.appendHistoryText(vstring("h1"), false);
  EXPECT_THAT(str(x.labelLine(0)), ::testing::StartsWith("Last updated: "));
  const char* view[] = {"desc", "r1", "r2", "h1", ""};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(str(x.labelLine(i + 1)), view[i]) << i;
  const char* list[] = {"r1", "r2", "", "h1", ""};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(str(x.labelListEntry(i)), list[i]) << i;

  x.setLabelLine(2, vstring());  // deletes r1
  x.setLabelLine(3, vstring("h1 changed"));
  x.setLabelLine(9, vstring("r3"));
  x.setLabelLine(0, vstring("ignored"));
  EXPECT_EQ(attributes(x, true), "[Description] desc\t[Remarks] r2\tr3\t[History] h1 changed");

  x.setLabelListEntry(0, vstring("r2 changed"));
  // The remarks are now r2 changed and r3, so entry 2 is the empty one and entry 3 the history
  // line. Entry 7 is past the end and again adds a remark.
  x.setLabelListEntry(3, vstring());  // history h1 changed
  x.setLabelListEntry(7, vstring("r4"));
  EXPECT_EQ(attributes(x, true), "[Description] desc\t[Remarks] r2 changed\tr3\tr4");

  TestObject bare;
  bare.setLabelLine(4, vstring("first text"));
  EXPECT_EQ(str(bare.labelRecord()->description), "first text")
      << "becomes the description when there is none";
  EXPECT_EQ(str(bare.labelText(0)), "first text");
  // labelText() has its own numbering: 0 gives the description and 50 the update time.
  EXPECT_THAT(str(bare.labelText(50)), ::testing::StartsWith("Last updated: "));
  EXPECT_EQ(str(bare.labelText(7)), "");
}

TEST(LastUpdated, FromTheChangeTime) {
  // The text is in local time, so the zone is fixed first. The change time is 01:46:40 on 9
  // September 2001 in UTC, and the seconds are not shown.
  testing::ScopedTimeZone utc("UTC");
  TestObject x;
  x.setChangeTime(1000000000);
  EXPECT_EQ(str(x.lastUpdatedText()), "Last updated: 09/09/01 - 01:46");
}

TEST(LabelCommand, OptionsAndPlainTexts) {
  struct Step {
    const char* arguments;
    std::vector<const char*> options;
    const char* attributes;
  };
  // The steps run on one object, so each expected text builds on the step before. An option letter
  // picks the label in either case, a quoted option names a field of its own, r without a text
  // clears the remarks and c clears the whole record. Quotes around a text are removed and doubled
  // ones inside become single.
  const Step steps[] = {
      {"\"Gross product\"", {"d"}, "[Description] Gross product"},
      {"Office", {"S"}, "[Description] Gross product\t[Source] Office"},
      {"m", {"u"}, "[Description] Gross product\t[Source] Office\t[Units] m"},
      {"a remark", {"R"}, "[Description] Gross product\t[Source] Office\t[Units] m\t[Remarks] a remark"},
      {"", {"r"}, "[Description] Gross product\t[Source] Office\t[Units] m"},
      {"\"x \"\"y\"\"\"",
       {"\"Base Year\""},
       "[Description] Gross product\t[Source] Office\t[Units] m\t[Base Year] x \"y\""},
      {"", {"c"}, ""},
      {"[Source] Bureau", {}, "[Source] Bureau"},
      {"plain text", {}, "[Description] plain text\t[Source] Bureau"},
      {"more text", {}, "[Description] plain text\t[Source] Bureau\t[Remarks] more text"},
  };
  TestObject x;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.arguments);
    std::vector<vstring> options;
    for (const char* o : s.options) options.emplace_back(o);
    EXPECT_FALSE(x.labelProc(vstring(s.arguments), options.data(), static_cast<int32_t>(options.size())));
    EXPECT_EQ(attributes(x, true), s.attributes);
  }
  EXPECT_TRUE(x.labelProc(vstring(), nullptr, 0)) << "no option and no text: show the label view";
}

TEST(LabelCopies, AreDeep) {
  TestObject a;
  a.setUnitsLabel(vstring("m"));
  a.appendRemark(vstring("r"));
  TestObject b;
  b.copyLabelsIf(a, true);
  // b must not follow these changes to a, which it would if the two shared a record or its lines.
  a.setUnitsLabel(vstring("km"));
  a.clearRemarks();
  EXPECT_EQ(attributes(b, true), "[Units] m\t[Remarks] r");
  // With false the call does nothing, so b keeps its m although a now has km.
  b.copyLabelsIf(a, false);
  EXPECT_EQ(attributes(b, true), "[Units] m\t[Remarks] r");
  b.copyLabelsFrom(nullptr);
  EXPECT_EQ(b.labelRecord(), nullptr);
}

}  // namespace
}  // namespace tamrix
