// The completion lists' rules: which word is completed, when a list opens
// by itself, and what Ctrl+Space does for a table of words and providers.

#include "gui/controls/completion_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_objects.h"

namespace tamrix::gui {
namespace {

NobjectInfoStruct entriesOf(std::initializer_list<const char*> words) {
  NobjectInfoStruct entries;
  int32_t i = 0;
  for (const char* w : words) entries.setEntryText(i++, w);
  return entries;
}

TEST(CompletionList, CtrlSpaceCompletesOneMatchOrOpensTheList) {
  const NobjectInfoStruct names = entriesOf({"GDP", "GDPDEF", "INFL", "Income", "M1"});
  using Kind = CompletionAction::Kind;
  struct Case {
    const char* word;
    Kind kind;
    const char* text;
    int32_t index;
    bool selected;
  };
  const Case cases[] = {
      {"inf", Kind::Complete, "INFL", 0, false},  // one entry, compared without case
      {"m", Kind::Complete, "M1", 0, false},
      {"gd", Kind::Open, "", 0, true},           // two begin with it: the first is selected
      {"in", Kind::Open, "", 2, true},
      {"gdx", Kind::Open, "", 0, false},         // none: the caret at the longest prefix's entry
      {"incz", Kind::Open, "", 3, false},        // "inc" finds Income
      {"zz", Kind::Open, "", 0, false},          // not even the first letter: entry 0
      {"", Kind::Open, "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const CompletionAction a = completeWord(&names, c.word);
    EXPECT_EQ(a.kind, c.kind);
    if (c.kind == Kind::Complete) {
      EXPECT_EQ(a.text, c.text);
    } else {
      EXPECT_EQ(a.at.index, c.index);
      EXPECT_EQ(a.at.selected, c.selected);
    }
  }
  EXPECT_EQ(completeWord(nullptr, "g").kind, Kind::Nothing);
  NobjectInfoStruct many;
  for (int32_t i = 0; i <= kMostCompletionEntries; ++i) many.setEntryText(i, "x" + std::to_string(i));
  EXPECT_EQ(many.entryCount(), 20001);
  EXPECT_EQ(completeWord(&many, "x1").kind, Kind::Nothing) << "20001 entries never open";
  EXPECT_EQ(completeWord(&names, "gdpd").text, "GDPDEF");
}

TEST(CompletionList, WordsAndTheCharactersThatOpenTheList) {
  EXPECT_EQ(wordAt("ls gdp x", 5).start, 3);
  EXPECT_EQ(wordAt("ls gdp x", 5).end, 6);
  EXPECT_EQ(wordAt("ls\tgdp", 3).start, 3);
  EXPECT_EQ(wordAt("", 0).end, 0);
  EXPECT_TRUE(startsWord("g", 1, 'g')) << "a letter at the very beginning";
  EXPECT_FALSE(startsWord("ag", 2, 'g')) << "right after another letter";
  EXPECT_TRUE(startsWord("ls g", 4, 'g'));
  EXPECT_FALSE(startsWord("ls  ", 4, ' '));
  EXPECT_FALSE(startsWord("", 0, 'g'));
}

TEST(CompletionList, APagesSeriesAlphasAndGroupsWithTheirIcons) {
  testing::TestPage page;
  page.add("X", 44);
  page.add("NAMES", 15);
  page.add("M", 9);  // no series, alpha or group
  page.add("G", 38);
  const NobjectInfoStruct entries = pageObjectEntries(page.page());
  std::vector<std::string> names;
  for (int32_t i = 0; i < entries.entryCount(); ++i) {
    names.push_back(entries.entryText(i).value_or("?"));
    EXPECT_NE(entries.entryIcon(i), -1);
  }
  // In the page's order, with the page's own RESID series; M is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"G", "NAMES", "RESID", "X"}));
  EXPECT_EQ(entries.entryText(entries.entryCount()), std::nullopt);
}

}  // namespace
}  // namespace tamrix::gui
