// The rules of holder windows and the workfile list as tables: default
// sizes, titles from the holder's path, commands on the selection (error 70
// on none, "C" and "RESID" left out unless asked), drops, the header's range
// line as the width shrinks, the popup a selection gets, and the limit on
// windows opened one per object.

#include "workfile/ui/holder_window.h"
#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <string>
#include <vector>

#include "objects/object_list.h"
#include "platform/testing/test_support.h"
#include "runtime/object.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using holderui::acceptsDropAt;
using holderui::defaultHolderWindowHeight;
using holderui::defaultHolderWindowWidth;
using holderui::HeaderLine;
using holderui::holderWindowTitle;
using holderui::layoutRangeLine;
using holderui::mayOpenSeparately;
using holderui::OpenSeveral;
using holderui::openSeveralRule;
using holderui::runCommandOnSelection;
using holderui::selectableObjects;
using holderui::selectionCommand;
using holderui::workfileContextMenu;
using holderui::workfileHoverText;

// Stands in for a font: each character is the same number of pixels wide, so the widths expected
// below can be worked out by hand. With 6, "1 100" is 5 x 6 = 30.
listpane::Measure perChar(int32_t width) {
  return [width](std::string_view text) { return static_cast<int32_t>(text.size()) * width; };
}

TEST(HolderWindows, DefaultSizes) {
  // The three expected column widths all fit 20 characters plus 23 pixels: 163 at 7 pixels a
  // character, 83 at 3, 103 at 4. Three columns of 83 make only 249, short of 300, so the second
  // case gets a fourth.
  EXPECT_EQ(defaultHolderWindowWidth(perChar(7), true), 3 * 163 + 3);
  EXPECT_EQ(defaultHolderWindowWidth(perChar(3), true), 4 * 83 + 3);
  EXPECT_EQ(defaultHolderWindowWidth(perChar(4), false), 3 * 103 + 3) << "3 x 103 reaches 300";
  // A row is at least 16 high, whatever the text: 10 gives 24 x 16 + 8 = 392, while 20 is above
  // the minimum and is used as it is, giving 488.
  EXPECT_EQ(defaultHolderWindowHeight(10), 24 * 16 + 8);
  EXPECT_EQ(defaultHolderWindowHeight(20), 24 * 20 + 8);
}

// The kind is recased, so "WORKFILE" and "database" become "Workfile" and "Database". The name is
// the last part of the path without its extension, in capitals, with either kind of slash. The
// path in brackets keeps its own case and is left out when alternate is set or when the path is a
// bare name.
TEST(HolderWindows, TitlesFromTheHoldersPath) {
  struct Case {
    const char* kind;
    const char* path;
    bool alternate;
    const char* title;
  } cases[] = {
      {"WORKFILE", "", false, "Workfile: UNTITLED"},
      {"WORKFILE", "c:\\data\\sales.wf1", false, "Workfile: SALES - (c:\\data\\sales.wf1)"},
      {"database", "/home/ann/Macro Data.edb", false, "Database: MACRO DATA - (/home/ann/Macro Data.edb)"},
      {"WORKFILE", "/home/ann/Sales.wf1", true, "Workfile: SALES"},
      {"WORKFILE", "SALES", false, "Workfile: SALES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(holderWindowTitle(c.kind, c.path, c.alternate), c.title);
  }
}

class SelectionCommandTest : public testing::ThreadErrorFixture {};

TEST_F(SelectionCommandTest, CommandsNameTheSelectionButTheReservedObjects) {
  testing::CreatedWorkfile wf("u 4");
  ASSERT_EQ(testing::runCommandLine("series x"), 0);
  ASSERT_EQ(testing::runCommandLine("series y"), 0);
  objectList selection(20);
  // An empty selection gives an empty command and leaves an error pending. The 0 given to the
  // matcher carries no meaning; what counts is the thread's error, which must be cleared before
  // the next calls.
  EXPECT_EQ(selectionCommand("STORE", &selection, true), "");
  EXPECT_THAT(0, HasPendingError(errorcode::kNoObjectSelected));
  threadErrorClear();
  // The reserved names stand between and after the others, so the two results below also show that
  // the order of selection is kept and that leaving C out does not cut the list short.
  for (const char* name : {"X", "C", "Y", "RESID"}) (void)selection.append(wf->findObject(vstring(name), 0, false));
  EXPECT_EQ(selectionCommand("STORE", &selection, true), "STORE X C Y RESID");
  EXPECT_EQ(selectionCommand("UPDATE", &selection, false), "UPDATE X Y");

  objectList reserved(20);
  (void)reserved.append(wf->findObject(vstring("C"), 0, false));
  // With C left out nothing remains to name, so the command does not run and the result is false,
  // although the list itself was not empty.
  EXPECT_FALSE(runCommandOnSelection("UPDATE", &reserved, false, nullptr));
  threadErrorClear();

  objectList doomed(20);
  (void)doomed.append(wf->findObject(vstring("X"), 0, false));
  // Here the command really runs on the workfile: X must be gone, and Y, which was not in the
  // list, must stay.
  ASSERT_TRUE(runCommandOnSelection("DELETE", &doomed, true, nullptr));
  EXPECT_EQ(wf->findObject(vstring("X"), 0, false), nullptr);
  EXPECT_NE(wf->findObject(vstring("Y"), 0, false), nullptr);

  // This has to follow the DELETE above. X is already gone, so Y alone is left to choose; moved
  // earlier, the expected list would have to hold X as well.
  std::vector<object*> listed;
  for (int32_t i = 0; i < wf->objects().count(); ++i)
    if (wf->objects().at(i)->isListed()) listed.push_back(wf->objects().at(i));
  std::vector<std::string> kept;
  for (object* o : selectableObjects(listed)) kept.emplace_back(o->name());
  EXPECT_EQ(kept, (std::vector<std::string>{"Y"}));
}

// The limit itself counts as below the row: with 31, a drop at 30 is refused and one at 31 is
// taken. A drop from the window itself is refused even far below, at 80, unless allowSelf is set.
TEST(HolderWindows, DropsBelowTheFirstRowOnly) {
  struct Case {
    int32_t y;
    bool fromSelf, allowSelf, taken;
  } cases[] = {{30, false, false, false}, {31, false, false, true}, {80, true, false, false}, {80, true, true, true}};
  for (const Case& c : cases) EXPECT_EQ(acceptsDropAt(c.y, 31, c.fromSelf, c.allowSelf), c.taken) << c.y;
}

TEST(WorkfileList, TheRangeLineGivesWayAsTheWindowNarrows) {
  // Six pixels a character: "1 100   --   100 obs" is 120 pixels, "Filter: *"
  // 54; the label takes 50 and the blank 6, so the gap is width - 232.
  struct Case {
    int32_t width;
    const char* range;
    const char* filter;
    int32_t gap;
  } cases[] = {
      {300, "1 100   --   100 obs", "Filter: *", 68},
      {244, "1 100   --   100 obs", "Filter: *", 12},
      {243, "1 100   --   100 obs", "*", 59},
      {196, "1 100   --   100 obs", "*", 12},
      {195, "1 100", "*", 101},
      {100, "1 100", "*", 12},
  };
  // The gap may not fall under 12. At 243 the full text would leave 11, so the filter shrinks to
  // "*", 48 pixels less, and the gap is 59. At 195 that leaves 11 again, so the range gives up its
  // 90 pixels of extra text and the gap is 101. At 100 there is nothing more to shorten and the
  // gap is held at 12.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const HeaderLine line = layoutRangeLine("1 100", 100, "*", c.width, 50, perChar(6));
    EXPECT_EQ(line.range, c.range);
    EXPECT_EQ(line.filter, c.filter);
    EXPECT_EQ(line.gap, c.gap);
  }
}

TEST(WorkfileList, PopupsBySelection) {
  struct Case {
    std::vector<int32_t> types;
    int32_t popup;
  } cases[] = {
      {{}, 75},          {{44}, 65},       {{3}, 65},           {{44, 15, 45, 38}, 66},
      {{34, 44}, 66},    {{3, 8, 9, 10, 12}, 89}, {{44, 3}, 65}, {{4, 5}, 65},
  };
  // Popups 66 and 89 need several objects whose types all belong together: {44, 15, 45, 38} gets
  // 66, but {44, 3} falls back to 65. A single 44 gets 65 too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types.size());
    EXPECT_EQ(workfileContextMenu(c.types), c.popup);
  }
}

TEST_F(SelectionCommandTest, SeparateWindowsStopAtForty) {
  // The two counts are added and 40 is still allowed: 25 + 15 passes and leaves no error, while 26
  // + 15 = 41 is the first sum refused.
  EXPECT_TRUE(mayOpenSeparately(25, 15));
  EXPECT_FALSE(threadErrorPending());
  EXPECT_FALSE(mayOpenSeparately(30, 15));
  EXPECT_THAT(0, HasPendingError(kTooManyObjectWindowsError));
  threadErrorClear();
  EXPECT_FALSE(mayOpenSeparately(26, 15));
  threadErrorClear();
}

// 1700000000 is 2023-11-14 22:13:20 UTC; 1000000000 is 2001-09-09 01:46:40.
TEST(WorkfileList, HoverTextTellsTheDescriptionAndTheChangeTime) {
  const char* zone = std::getenv("TZ");
  // The value is copied because setenv may overwrite the text getenv pointed to. Afterwards zone
  // serves only to tell whether TZ was set at all.
  const std::string saved = zone != nullptr ? zone : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  struct Case {
    const char* description;
    const char* display;
    int64_t seconds;
    bool dayFirst;
    const char* text;
  } cases[] = {
      {"Gross output", "GDP", 1700000000, false, "Series: gdp    Gross output    Modifed: 11/14/23  22:13"},
      {"Gross output", "GDP", 1700000000, true, "Series: gdp    Gross output    Modifed: 14/11/23  22:13"},
      {"", "Output", 1000000000, false, "Series: gdp    Output    Modifed: 9/9/01  1:46"},
      {"", "", 1000000000, true, "Series: gdp        Modifed: 9/9/01  1:46"},
  };
  // The description wins over the display name, and with both empty the spaces around them remain.
  // Day, month and hour are not padded, minutes are: 9/9/01 and 1:46. The checks are EXPECT, so a
  // failing case still reaches the lines that put TZ back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(workfileHoverText("SERIES", "gdp", c.description, c.display, c.seconds, c.dayFirst), c.text);
  }
  // An unset TZ is removed again and not set to "", since an empty TZ is not the same as none.
  if (zone != nullptr) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

TEST(WorkfileList, OpeningSeveralObjects) {
  struct Case {
    std::vector<int32_t> types;
    int32_t open;
    OpenSeveral rule;
  } cases[] = {
      {{4, 19, 4}, 39, OpenSeveral::Combined},           // graphs, however many windows
      {{44, 38, 15}, 39, OpenSeveral::Combined},         // series of any kind and groups
      {{44, 3}, 38, OpenSeveral::AskSeparate},           // 40 windows after: still allowed
      {{44, 3}, 39, OpenSeveral::TooMany},               // 41
      {std::vector<int32_t>(30, 3), 15, OpenSeveral::TooMany},
  };
  // Combining is decided before the limit: three graphs with 39 windows open are Combined,
  // although 39 + 3 is past 40. Being of one type is not enough to combine: thirty objects of type
  // 3 count one window each, and 15 + 30 = 45 is too many.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    EXPECT_EQ(openSeveralRule(c.types, c.open), c.rule);
  }
}

}  // namespace
}  // namespace tamrix
