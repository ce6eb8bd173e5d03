// The completion lists' rules: which word is completed, when a list opens
// by itself, and what Ctrl+Space does for a table of words and providers;
// the list's entries drawn after their pictures.

#include "gui/controls/completion_list.h"

#include <gtest/gtest.h>

#include <QListWidgetItem>

#include <string>
#include <vector>

#include "gui/controls/completion_popup.h"
#include "gui/look/shared_resources.h"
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
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < entries.entryCount(); ++i) {
    names.push_back(entries.entryText(i).value_or("?"));
    codes.push_back(entries.entryIcon(i));
  }
  // In the page's order, with the page's own RESID series; M is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"G", "NAMES", "RESID", "X"}));
  EXPECT_EQ(codes, (std::vector<int32_t>{38, 15, 44, 44})) << "the object list's picture codes";
  EXPECT_EQ(entries.entryText(entries.entryCount()), std::nullopt);
}

// Each entry shows the picture the object list draws for its code, and the
// list widens by the picture; an entry without a code has none.
TEST(CompletionList, EntriesShowTheirObjectPictures) {
  SharedResources shared;
  ASSERT_TRUE(shared.build());
  NobjectInfoStruct entries;
  entries.setEntryText(0, "GROUPED");
  entries.setEntryIcon(0, 38);
  entries.setEntryText(1, "NAMES");
  entries.setEntryIcon(1, 15);
  entries.setEntryText(2, "PLAIN");
  NobjectInfoStruct bare = entries;
  bare.setEntryIcon(0, -1);
  bare.setEntryIcon(1, -1);
  CompletionPopup list(nullptr, entries);
  CompletionPopup plain(nullptr, bare);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.pictureSize(), shared.picture("LIST_BM").size());
  EXPECT_EQ(list.item(0)->icon().pixmap(list.pictureSize()).toImage().convertToFormat(QImage::Format_ARGB32),
            shared.picture("LIST_BM").convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(entryPicture(entries, 1), shared.picture("SERIESALPHA_BM"));
  EXPECT_TRUE(list.item(2)->icon().isNull());
  EXPECT_TRUE(plain.pictureSize().isEmpty());
  EXPECT_GE(list.width(), plain.width() + list.pictureSize().width()) << "room for the pictures";
  shared.free();
  EXPECT_TRUE(entryPicture(entries, 0).isNull()) << "no resources, no pictures";
}

}  // namespace
}  // namespace tamrix::gui
