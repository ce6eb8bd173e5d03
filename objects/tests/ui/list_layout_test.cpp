// The object list's arithmetic with a measure of a fixed width per
// character: metrics, both layouts and their ranges, the hit test, names
// cut to their cells, key moves with type-ahead, and the type pictures.

#include "gui/layout/list_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/look/shared_resources.h"

namespace tamrix::listpane {
namespace {

Measure perChar(int32_t width) {
  return [width](std::string_view text) { return static_cast<int32_t>(text.size()) * width; };
}

TEST(ListMetrics, FollowTheFont) {
  // Column width: 49 sample characters of width w give w * 49 * 20 / 49 + 23.
  EXPECT_EQ(columnWidthFor(perChar(7), true, 20), 163);
  EXPECT_EQ(columnWidthFor(perChar(3), false, 20), 83);
  struct Case {
    int32_t height, leading, headerRows;
    int32_t rowHeight, textOffset, iconOffset, topMargin;
  } cases[] = {
      {13, 2, 2, 14, 0, 1, 2 * 14 + 2 + 3},   // 12 pixels of text sit low in a 14-pixel row
      {16, 2, 2, 15, -1, 1, 2 * 15 + 2 + 3},  // taller text is raised by one
      {11, 0, 1, 14, 1, 1, 14 + 1 + 2 + 3},   // one header row adds a pixel
      {20, 4, 0, 18, -1, 3, 0 + 2 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const Metrics m = computeMetrics(c.height, c.leading, c.headerRows, 8, perChar(7), true, 20);
    EXPECT_EQ(m.rowHeight, c.rowHeight);
    EXPECT_EQ(m.textOffset, c.textOffset);
    EXPECT_EQ(m.iconOffset, c.iconOffset);
    EXPECT_EQ(m.topMargin, c.topMargin);
    EXPECT_EQ(m.tabWidth, 7);
  }
}

Metrics fixedMetrics() { return computeMetrics(14, 0, 2, 0, perChar(7), true, 20); }  // h 14, top 31

TEST(ListLayout, RangesOfBothLayouts) {
  const Metrics m = fixedMetrics();
  ASSERT_EQ(m.topMargin, 31);
  ASSERT_EQ(m.columnWidth, 163);
  struct Case {
    int32_t count, width, height;
    bool details;
    int32_t rows, columns, rangeX, rangeY, visibleColumns;
  } cases[] = {
      {10, 400, 31 + 5 * 14, true, 5, 2, 60, 6, 1},
      {3, 400, 31 + 5 * 14, true, 5, 1, 60, 0, 1},
      {0, 400, 31 + 5 * 14, true, 5, 0, 0, 0, 1},
      {10, 200, 31 + 5 * 14, false, 5, 2, 1, 0, 1},   // two columns, one fits
      {10, 400, 31 + 5 * 14, false, 5, 2, 0, 0, 2},   // both fit
      {23, 400, 31 + 5 * 14, false, 5, 5, 3, 0, 2},
      {4, 400, 20, true, 1, 4, 60, 4, 1},             // a client shorter than the header keeps one row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " objects, " << (c.details ? "details" : "columns"));
    const Layout l = computeLayout(c.count, c.width, c.height, m, c.details);
    EXPECT_EQ(l.rowsPerColumn, c.rows);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_EQ(l.rangeX, c.rangeX);
    EXPECT_EQ(l.rangeY, c.rangeY);
    EXPECT_EQ(l.visibleColumns, c.visibleColumns);
  }
}

TEST(ListLayout, HitTests) {
  const Metrics m = fixedMetrics();
  const int32_t height = 31 + 5 * 14;
  const Layout details = computeLayout(7, 400, height, m, true);
  const Layout columns = computeLayout(12, 400, height, m, false);
  struct Case {
    const Layout& layout;
    int32_t posX, posY, x, y, index;
  } cases[] = {
      {details, 0, 0, 5, 0, -1},             // header row 0
      {details, 0, 0, 5, 14, -2},            // header row 1
      {details, 0, 0, 5, 31, 0},
      {details, 0, 0, 300, 31 + 3 * 14, 3},  // any x in the row
      {details, 0, 2, 5, 31 + 14, 3},        // scrolled by two
      {details, 0, 3, 5, 31 + 4 * 14, kNoHit},  // past the last object
      {details, 0, 0, 5, height, kNoHit},    // below the client
      {columns, 0, 0, 5, 31 + 14, 1},
      {columns, 0, 0, 170, 31 + 14, 6},      // second column
      {columns, 1, 0, 5, 31 + 14, 6},        // scrolled by a column
      {columns, 0, 0, 340, 31 + 2 * 14, kNoHit},  // third column holds 10 and 11 only
      {columns, 0, 0, 340, 31 + 14, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x << " y " << c.y << " pos " << c.posX << "," << c.posY);
    EXPECT_EQ(hitTest(c.layout, m, height, c.posX, c.posY, c.x, c.y), c.index);
  }
  EXPECT_TRUE(isOnLabel(columns, m, 0, 6, 163 + 23 + 20, 21));
  EXPECT_FALSE(isOnLabel(columns, m, 0, 6, 163 + 23 + 21, 21));
}

TEST(ListNames, CutToTheirCells) {
  const Measure m = perChar(7);
  const std::string forty(40, 'n');
  // 120 pixels hold 17 characters: 14 of the name and " ..".
  EXPECT_EQ(cutWithEllipsis(forty, 120, m), std::string(14, 'n') + " ..");
  EXPECT_EQ(cutWithEllipsis("short", 120, m), "short");
  EXPECT_EQ(cutWithEllipsis(std::string(17, 'n'), 119, m), std::string(17, 'n'));
  EXPECT_EQ(cutWithEllipsis(std::string(18, 'n'), 119, m), std::string(14, 'n') + " ..");
  // A quoted description: room 70 less the four-character ending (28) holds
  // six characters, whose trailing points and blanks go.
  EXPECT_EQ(shortenQuoted("\"abc.. defghijk\"", 70, m), "\"abc ..\"");
  EXPECT_EQ(shortenQuoted("\"ab\"", 70, m), "\"ab\"");
}

TEST(ListKeys, MoveAndTypeAhead) {
  const std::vector<std::string> names{"ALPHA", "GDP", "BETA", "GROWTH", "X", "Y", "Z"};
  Metrics m = fixedMetrics();
  const Layout columns = computeLayout(7, 400, 31 + 3 * 14, m, false);  // 3 rows, 2 columns shown
  const Layout details = computeLayout(7, 400, 31 + 3 * 14, m, true);
  struct Case {
    const char* what;
    const Layout& layout;
    Key key;
    char letter;
    int32_t current;
    std::optional<int32_t> target;
  } cases[] = {
      {"G from nothing", details, Key::Letter, 'g', -1, 1},
      {"G again", details, Key::Letter, 'G', 1, 3},
      {"G wraps", details, Key::Letter, 'G', 3, 1},
      {"no name with Q", details, Key::Letter, 'Q', 1, std::nullopt},
      {"Home", details, Key::Home, 0, 4, 0},
      {"End", details, Key::End, 0, 0, 6},
      {"Up at the top", details, Key::Up, 0, 0, 0},
      {"Down from nothing starts at the end", details, Key::Down, 0, -1, 6},
      {"Up from nothing starts at the top", details, Key::Up, 0, -1, 0},
      {"Right in details", details, Key::Right, 0, 2, 2},
      {"Right in columns", columns, Key::Right, 0, 2, 5},
      {"Left in columns stops", columns, Key::Left, 0, 1, 0},
      {"Page Down by shown columns", columns, Key::PageDown, 0, 0, 6},
      {"Page Up", details, Key::PageUp, 0, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keyTarget(c.key, c.letter, c.current, names, c.layout), c.target);
  }
  EXPECT_EQ(keyTarget(Key::Home, 0, -1, {}, details), std::nullopt);
}

TEST(ListPictures, TypesNameTheProgramsPictures) {
  const std::pair<int32_t, const char*> cases[] = {
      {44, "SERIES_BM"}, {34, "LIST_BM"},       {38, "LIST_BM"}, {3, "EQ_BM"},
      {205, ""},         {206, "ERROR_BM"},     {7, "UNDEF_BM"}, {999, "UNDEF_BM"},
      {45, "SERIESLINK_BM"}, {213, "SERIESALPHADB_BM"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(objectTypeIcon(code), name) << code;
  // Every picture named is one the program loads.
  for (int32_t code = 0; code < 260; ++code) {
    const std::string_view name = objectTypeIcon(code);
    if (name.empty()) continue;
    EXPECT_NE(std::find(std::begin(gui::kObjectPictureNames), std::end(gui::kObjectPictureNames), name),
              std::end(gui::kObjectPictureNames))
        << name;
  }
  EXPECT_EQ(hoverText("SERIES", "X"), "Series: X");
  EXPECT_EQ(hoverText("seriesalpha", "name"), "Seriesalpha: name");
}

}  // namespace
}  // namespace tamrix::listpane
