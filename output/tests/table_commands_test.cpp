// The table commands as a program gives them: each line runs through the
// command processor on a fresh table object of a page, and the cell states
// it leaves (widths, heights, format words, colours, fonts, comments, texts
// read back from the table saved as HTML by tests/data/read_back.py) or the
// error it must give are checked. The range grammar is checked as a table of
// parses.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "lang/eval/table_statements.h"
#include "output/table/cell_range.h"
#include "output/table/dense_sheet.h"
#include "output/table/table_entries.h"
#include "output/table/table_options.h"
#include "output/tests/read_back.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using cellformat::kAuto;
using cellformat::kBorders;
using cellformat::kBottomBorder;
using cellformat::kDoubleRule;
using cellformat::kJustifyMask;
using cellformat::kLeftBorder;
using cellformat::kMergeAnchor;
using cellformat::kMergedAnchorLeft;
using cellformat::kMergedAnchorRight;
using cellformat::kRight;
using cellformat::kRightBorder;
using cellformat::kTopBorder;
using cellformat::kVerticalMiddle;
using cellformat::kVerticalTop;

// Every cell of the 4-column, 5-row table starts with its A1 name as text
// ("B2"), so that moved cells can be told apart.
class TableCommands : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // The command layer routes object commands through the registries that
    // start-up fills.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    page_ = std::make_unique<testing::CreatedWorkfile>(testing::undatedOf(2));
  }
  void TearDown() override {
    // The page goes before the base fixture is torn down, the reverse of the order in SetUp.
    page_.reset();
    testing::ThreadErrorFixture::TearDown();
  }
  // A fresh table of that name, made, sized and filled as the declaration
  // TABLE(5, 4) and cell assignments make and fill it.
  Table& freshTable(const std::string& name) {
    // The table has to be renamed before the lookup at the end can find it on the page by that
    // name.
    Table* t = newDeclaredTable();
    EXPECT_TRUE(t->rename(vstring(name.c_str()), true, true));
    // resizeTable takes rows before columns, while putText below takes the column first.
    resizeTable(*t, 5, 4);
    for (int32_t r = 0; r < 5; ++r) {
      for (int32_t c = 0; c < 4; ++c) {
        // Column 1, row 1 gives "B2": indexes count from zero, names from A and 1.
        const std::string cell = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
        t->putText(c, r, vstring(cell.c_str()));
      }
    }
    EXPECT_FALSE(threadErrorPending());
    // Looked up on the page instead of returning t, so the test works on the same object that the
    // command lines will reach by name.
    return table(name);
  }
  // Object commands run as a program line runs them.
  static int32_t run(const std::string& line) { return testing::runCommandLine("do " + line); }
  Table& table(const std::string& name) {
    nobject* o = (*page_)->findObject(vstring(name.c_str()), typecode::kTable, false);
    // The cast gives null when the name is not found or belongs to an object of another kind, and
    // the check then reports the name.
    auto* t = dynamic_cast<Table*>(o);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
  std::unique_ptr<testing::CreatedWorkfile> page_;
};

// Program lines on one table,
// the error of the last line (0 for none), and what must hold after.
struct Case {
  // Lines before the last one prepare the state and must succeed; only the last may give the error
  // below.
  std::vector<std::string> lines;
  int32_t error;
  // Left null where the error code alone is the expectation.
  std::function<bool(Table&)> holds;
};

// Every line starts with "t", which names the case's own table.
std::string onTable(const std::string& line, const std::string& name) { return name + line.substr(1); }

// Compares the whole border field, so a border too many fails just as a missing one does.
bool bordersAre(Table& t, int32_t c, int32_t r, uint32_t bits) { return (t.cellFormatWord(c, r) & kBorders) == bits; }

TEST_F(TableCommands, FormattingCommandsSetTheirCellsOrRefuseWithTheirError) {
  // Sizes are stored in tenths: a width of 12.5 reads back as 125. In the first case 200 is
  // refused with 1506 and the columns must still have the 1990 of the line before, so a refused
  // width changes nothing. Colours read back with red lowest: @rgb(10, 20, 30) becomes 0x1E140A,
  // and orange, 0x007FFF, is red 255 and green 127. "r nonsense" succeeds but "nonsense r" fails,
  // so the first justification word decides.
  const std::vector<Case> cases = {
      {{"t.setwidth(@all) 199", "t.setwidth(@all) 200"}, 1506, [](Table& t) { return t.columnWidth(3) == 1990; }},
      {{"t.setwidth(@all) 12.5"}, 0,
       [](Table& t) { return t.columnWidth(0) == 125 && t.columnWidth(3) == 125; }},
      {{"t.setwidth(3) 14"}, 0,
       [](Table& t) { return t.columnWidth(2) == 140 && t.columnWidth(1) == t.columnWidth(0); }},
      {{"t.setwidth(2:3) 7"}, 0,
       [](Table& t) { return t.columnWidth(1) == 70 && t.columnWidth(2) == 70 && t.columnWidth(3) != 70; }},
      {{"t.setwidth(b:c) 0"}, 1506, nullptr},
      {{"t.setwidth(b2) 10"}, 1511, nullptr},
      {{"t.setheight(b2) 2"}, 1511, nullptr},
      {{"t.setheight(2:4) 2"}, 0,
       [](Table& t) {
         // Rows 2 to 4 are indexes 1 to 3. Height 2 is stored as 20, and the rows on either side
         // keep 10.
         return t.rowHeight(0) == 10 && t.rowHeight(1) == 20 && t.rowHeight(3) == 20 && t.rowHeight(4) == 10;
       }},
      {{"t.setheight(2) 100"}, 1505, nullptr},
      {{"t.setindent(b2:c3) 5"}, 0, [](Table& t) { return t.cellIndent(1, 1) == 5 && t.cellIndent(2, 2) == 5; }},
      {{"t.setindent(b2) 31"}, 1501, nullptr},
      {{"t.setlines(a1:c3) x"}, 1508, nullptr},
      {{"t.setlines(a1:c3) a", "t.setlines(a1:c3) +o -i"}, 0,
       [](Table& t) {
         // All lines are drawn first, then the inner ones removed. The middle cell B2 ends with
         // none, the corners with two outer sides, and B1, on the top edge, with its top side
         // alone.
         return bordersAre(t, 1, 1, 0) && bordersAre(t, 0, 0, kTopBorder | kLeftBorder) &&
                bordersAre(t, 2, 2, kBottomBorder | kRightBorder) && bordersAre(t, 1, 0, kTopBorder);
       }},
      {{"t.setlines(b2) d"}, 0, [](Table& t) { return (t.cellFormatWord(1, 1) & kDoubleRule) != 0; }},
      {{"t.setlines(b2) d", "t.setlines(b2) -d"}, 0,
       [](Table& t) { return (t.cellFormatWord(1, 1) & kDoubleRule) == 0; }},
      {{"t.settextcolor(a1) @rgb(300, 0, 0)"}, 833, nullptr},
      {{"t.settextcolor(a1) @rgb(10, 20)"}, 833, nullptr},
      {{"t.settextcolor(a1) teal"}, 833, nullptr},
      {{"t.settextcolor(a1) @rgb(10, 20, 30)"}, 0, [](Table& t) { return t.cellTextColour(0, 0) == 0x1E140Au; }},
      {{"t.setfillcolor(b1:b2) orange"}, 0,
       [](Table& t) { return t.cellFillColour(1, 0) == 0x007FFFu && t.cellFillColour(1, 1) == 0x007FFFu; }},
      {{"t.setbkcolor(c3) ltgray"}, 0, [](Table& t) { return t.cellFillColour(2, 2) == 0xC0C0C0u; }},
      {{"t.setjust(a1:b2) top auto"}, 0,
       [](Table& t) {
         // One command sets both axes. B2, the far corner, is read to show that the range was
         // covered to its end.
         const uint32_t w = t.cellFormatWord(1, 1);
         return (w & kJustifyMask) == kAuto && (w & kVerticalTop) != 0 && (w & kVerticalMiddle) == 0;
       }},
      {{"t.setjust(a1) r nonsense"}, 0, [](Table& t) { return (t.cellFormatWord(0, 0) & kJustifyMask) == kRight; }},
      {{"t.setjust(a1) nonsense r"}, 109, nullptr},
      {{"t.setjust(a1)"}, 109, nullptr},
      {{"t.setfont(a1:b1) +b 12pt"}, 0,
       [](Table& t) {
         // B1 is the second cell of the range. The larger font must also have raised the row above
         // its usual height of 10.
         const TableFont f = t.cellFont(1, 0);
         return f.weight == 700 && f.height == 12 && f.italic == 0 && t.rowHeight(0) > 10;
       }},
      {{"t.setfont(a1) +b", "t.setfont(a1) -b i"}, 0,
       [](Table& t) { return t.cellFont(0, 0).weight == 400 && t.cellFont(0, 0).italic == 1; }},
      {{"t.setfont(a1) 50"}, 1509, nullptr},
      {{"t.setfont(a1) q"}, 1507, nullptr},
      {{"t.setfont(a1)"}, 1507, nullptr},
      {{"t.setmerge(c1:a1)"}, 0,
       [](Table& t) {
         // Written from right to left, the range has its anchor on C1, where the command began,
         // and A1 and B1 are marked as belonging to an anchor on their right.
         return (t.cellFormatWord(2, 0) & kMergeAnchor) != 0 && (t.cellFormatWord(0, 0) & kMergedAnchorRight) != 0 &&
                (t.cellFormatWord(1, 0) & kMergedAnchorRight) != 0;
       }},
      {{"t.setmerge(c1:a1)", "t.setmerge(c1:a1)"}, 0,
       [](Table& t) {
         // Merging the same range a second time undoes it, so no span bit may remain on A1 to C1.
         for (int32_t c = 0; c < 3; ++c)
           if ((t.cellFormatWord(c, 0) & (kMergeAnchor | kMergedAnchorRight | kMergedAnchorLeft)) != 0) return false;
         return true;
       }},
      {{"t.setmerge(a1:b2)"}, 1504, nullptr},
      {{"t.comment(a1:c3) \"x\""}, 1511, nullptr},
      {{"t.comment(a1:c1) \"A Note\""}, 0,
       [](Table& t) { return t.cellComment(0, 0).value_or(vstring()).view() == "A Note" && !t.cellComment(1, 0); }},
      {{"t.comment(b2) x"}, 102, nullptr},
      {{"t.setlines(a1, b2, c3) o"}, 1511, nullptr},
      // Formatting ranges may reach 20 past the table, which grows to them.
      {{"t.settextcolor(e1) red"}, 0, [](Table& t) { return t.columns() == 5; }},
      {{"t.setlines(a1:z30) o"}, 1511, [](Table& t) { return t.columns() == 4; }},
      {{"t.setformat(b2) f.3"}, 0,
       [](Table& t) { return t.textCellText(1, 1, false) != nullptr && t.textCellText(1, 1, false)->view() == "1.500"; }},
      {{"t.setformat(b2)"}, 1502, nullptr},
      {{"t.title Growth by Region"}, 0, [](Table& t) { return t.title().view() == "Growth by Region"; }},
  };
  int32_t n = 0;
  for (const Case& k : cases) {
    // Each case has its own table, T1, T2 and so on, so nothing set by one case can reach the
    // next.
    const std::string name = "T" + std::to_string(++n);
    SCOPED_TRACE(k.lines.back());
    Table& t = freshTable(name);
    // The number format needs a number to show. B2 holds text by default, so this case puts 1.5
    // there and expects "1.500".
    if (k.lines.back().find("setformat(b2) f.3") != std::string::npos) t.putNumber(1, 1, 1.5);
    // Stops the test if a preparing line fails, since the last line would then run on a state the
    // case does not describe.
    for (size_t i = 0; i + 1 < k.lines.size(); ++i) ASSERT_EQ(run(onTable(k.lines[i], name)), 0);
    EXPECT_EQ(run(onTable(k.lines.back(), name)), k.error);
    // An empty std::function tests as false, which skips the cases that check only the error.
    if (k.holds) {
      EXPECT_TRUE(k.holds(t));
    }
  }
}

TEST_F(TableCommands, InsertionsAndDeletionsMoveTheCells) {
  // Saves the table as HTML and has the reader script turn the file back into rows of cell texts.
  // An empty result means that the reader could not be run.
  const auto texts = [this](const std::string& name) {
    const std::filesystem::path file = testing::scratch(name + ".htm");
    EXPECT_EQ(run(name + ".save(t=html) \"" + file.string() + "\""), 0);
    std::string out;
    if (!testing::runReader("html", file, name + "_read_back.out", out)) return std::vector<std::vector<std::string>>{};
    return testing::rowsOf(out);
  };
  Table& t = freshTable("R1");
  // Asking for no rows at all is an error, 1530, while leaving the count out, as on the next line,
  // inserts one. The table R1 is found under "r1" too, so case does not matter in names.
  EXPECT_EQ(run("r1.insertrow(3) 0"), 1530);
  EXPECT_EQ(run("r1.insertrow(3)"), 0);
  EXPECT_EQ(t.rows(), 6);
  // Removes B and C, which leaves A and D; the column inserted next goes in front of them and
  // makes three.
  EXPECT_EQ(run("r1.deletecol(b) 2"), 0);
  EXPECT_EQ(run("r1.insertcol(1)"), 0);
  EXPECT_EQ(t.columns(), 3);
  const auto rows = texts("R1");
  // GTEST_SKIP leaves the test here, so the checks below are made only where the reader runs.
  if (rows.empty()) GTEST_SKIP() << "python3 cannot be started";
  ASSERT_EQ(rows.size(), 6u);
  // A new empty column A, then A and D; row 3 is the inserted empty one.
  // The HTML writer fills an empty cell with a no-break space.
  const std::string e = "\xC2\xA0";
  EXPECT_EQ(rows[1], (std::vector<std::string>{e, "A2", "D2"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{e, e, e}));
  // The former row 3 has moved down by one, to index 3, because of the row inserted before it.
  EXPECT_EQ(rows[3], (std::vector<std::string>{e, "A3", "D3"}));

  EXPECT_EQ(run("r1.insertrow"), 1511);
  // Only five rows follow from row 2 on, so 100 removes those five and row 1 stays.
  EXPECT_EQ(run("r1.deleterow(2) 100"), 0);
  EXPECT_EQ(t.rows(), 1) << "a deletion stops at the last row";
}

TEST_F(TableCommands, CopyRangeAndCopyTableFillAnotherTable) {
  freshTable("SRC");
  Table& into = freshTable("DST");
  // The last argument is the top left cell of the target: A1 lands on C4, which is column 2, row
  // 3, and B2 one further each way.
  EXPECT_EQ(run("src.copyrange a1 b2 dst c4"), 0);
  // The numeric form gives the row before the column: 5 1 is A5, copied to row 1, column 1.
  EXPECT_EQ(run("src.copyrange 5 1 5 1 dst 1 1"), 0);
  // A target table that does not exist gives 2009.
  EXPECT_EQ(run("src.copyrange a1 b2 nosuch c4"), 2009);
  const auto text = [&into](int32_t c, int32_t r) {
    // A cell without text gives a null pointer, read here as an empty string.
    const vstring* s = into.textCellText(c, r, false);
    return s == nullptr ? std::string() : std::string(s->view());
  };
  EXPECT_EQ(text(2, 3), "A1");
  EXPECT_EQ(text(3, 4), "B2");
  EXPECT_EQ(text(0, 0), "A5");
  // The target is row 10, column 2, so A1 arrives at index (1, 9) and D5, three columns and four
  // rows on, at (4, 13). Both lie outside the 4 columns and 5 rows DST began with, so the copy has
  // to enlarge it.
  EXPECT_EQ(run("src.copytable dst 10 2"), 0);
  EXPECT_EQ(text(1, 9), "A1");
  EXPECT_EQ(text(4, 13), "D5");
}

TEST_F(TableCommands, ViewsFlipTheGridAndTheCommentMarksAndRenderText) {
  Table& t = freshTable("V1");
  const int16_t grid = t.settings().gridLines;
  // View 9 switches the grid lines and answers with the table itself.
  EXPECT_EQ(t.showView(9, 0), &t);
  EXPECT_NE(t.settings().gridLines, grid);
  // The marks were on at first, so this one call must turn them off.
  EXPECT_EQ(t.showView(13, 0), nullptr) << "the comment marks open no view";
  EXPECT_FALSE(t.commentMarksShown());
  // The text view is a new object that the caller must delete, hence the unique_ptr. The other
  // views asked for here give the table itself or null.
  std::unique_ptr<viewObject> text(t.showView(14, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text.get(), static_cast<viewObject*>(&t));
  EXPECT_EQ(t.showView(0, 0), &t);
}

TEST_F(TableCommands, TheCellFormatViewNeedsACellAndSwitchesEditModeOn) {
  testing::ScopedScriptedUi ui;
  Table& t = freshTable("F1");
  // Edit mode starts off, so that the question asked further down and its effect on the mode can
  // be seen.
  t.settings().editMode = 0;
  // With no cell selected the request ends in a message to the user and leaves no pending error
  // for the program.
  EXPECT_EQ(t.showView(12, 0), nullptr);
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_NE(ui->shownMessages()[0].text.find("A cell must be selected"), std::string::npos);
  EXPECT_FALSE(threadErrorPending()) << "shown at once";

  // Static because the lambda below captures nothing and can only use variables that need no
  // capture.
  static CellBlock opened;
  // Installing a dialog returns the one it replaces; it is kept and put back at the end so that
  // other tests are not affected.
  const CellFormatDialog before = installCellFormatDialog([](Table&, const CellBlock& b) {
    opened = b;
    return true;
  });
  // The last two numbers are the block's last column, 2, and last row, 3, which the dialog must
  // receive.
  t.selection() = {1, 1, 1, 1, 2, 3};
  // Since edit mode is off, the command first asks. No leaves the mode at 0; Yes, below, sets it
  // to 1 and then opens the dialog.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  (void)t.showView(12, 0);
  EXPECT_EQ(t.settings().editMode, 0) << "declined: no dialog";
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  (void)t.showView(12, 0);
  EXPECT_EQ(t.settings().editMode, 1);
  EXPECT_EQ(opened.lastColumn, 2);
  EXPECT_EQ(opened.lastRow, 3);
  (void)installCellFormatDialog(before);
}

// A range text as parsed: first column, first row, last column, last row.
struct Parse {
  std::vector<const char*> arguments;
  // When false, the corners are sorted, so D4:B2 reads as B2:D4; when true they stay as written.
  bool keepOrder;
  // Values count from zero, and -1 marks an axis the text leaves open: "B:D" has no rows, "2:4" no
  // columns.
  CellRangeValues expected;
};

TEST(CellRangeText, ReferencesNumbersAndTheirForms) {
  // Column letters count on after Z: AA is 26 and AZ is 26 + 25 = 51. Where a column is given
  // separately, the row comes first, so "3", "2" is column index 1, row index 2.
  const Parse cases[] = {
      {{"B2"}, false, {1, 1, 1, 1}},
      {{"b2:d4"}, false, {1, 1, 3, 3}},
      {{"D4:B2"}, false, {1, 1, 3, 3}},
      {{"D4:B2"}, true, {3, 3, 1, 1}},
      {{"B:D"}, false, {1, -1, 3, -1}},
      {{"C"}, false, {2, -1, 2, -1}},
      {{"2:4"}, false, {-1, 1, -1, 3}},
      {{"AA10"}, false, {26, 9, 26, 9}},
      {{"AZ1"}, false, {51, 0, 51, 0}},
      {{"R2C3:R4C5"}, false, {2, 1, 4, 3}},
      {{"r2c3"}, false, {2, 1, 2, 1}},
      {{"R2"}, false, {17, 1, 17, 1}},  // no "C": column R, row 2
      {{"3"}, false, {-1, 2, -1, 2}},
      {{"3", "2"}, false, {1, 2, 1, 2}},
      {{"3", "B"}, false, {1, 2, 1, 2}},
      {{"2", "B", "4", "D"}, false, {1, 1, 3, 3}},
      {{"4", "4", "2", "2"}, false, {1, 1, 3, 3}},
      {{"B2", "D4"}, false, {1, 1, 3, 3}},
  };
  for (const Parse& k : cases) {
    SCOPED_TRACE(k.arguments[0]);
    std::vector<vstring> args;
    for (const char* a : k.arguments) args.emplace_back(a);
    CellRangeValues v;
    // The values are worth comparing only if the parse succeeded, so a failure stops here.
    ASSERT_TRUE(parseRangeText(args, v, k.keepOrder));
    EXPECT_EQ(v.firstColumn, k.expected.firstColumn);
    EXPECT_EQ(v.firstRow, k.expected.firstRow);
    EXPECT_EQ(v.lastColumn, k.expected.lastColumn);
    EXPECT_EQ(v.lastRow, k.expected.lastRow);
    EXPECT_FALSE(threadErrorPending());
  }
}

TEST(CellRangeText, RefusalsNameWhatIsWrong) {
  struct Refusal {
    std::vector<const char*> arguments;
    const char* detail;
  };
  // The detail names the argument at fault. "B" with "D4" lacks a row, "A0" has a row below 1, and
  // "R2C3:B4" mixes two notations. In the four-part form, a part that gives both row and column,
  // such as "B2" or "D4", does not fit.
  const Refusal cases[] = {
      {{}, ""},
      {{"A1", "B2", "C3"}, "extra parameter C3"},
      {{"B", "D4"}, "invalid row value in B"},
      {{"B2", "D"}, "extra parameter D"},
      {{"B2", "4"}, "extra parameter 4"},
      {{"2", "B", "4"}, "extra parameter 4"},
      {{"2", "B2", "4", "D"}, "inconsistent range specification 2"},
      {{"2", "B", "D4", "D"}, "inconsistent range specification D4"},
      {{"3", "C3"}, "inconsistent range specification 3"},
      {{"B2?"}, "B2?"},
      {{"A0"}, "A0"},
      {{"R2C3:B4"}, "R2C3:B4"},
      {{"ABCDEFG1"}, "ABCDEFG1"},
  };
  for (const Refusal& k : cases) {
    // The first case has no arguments, so there is no element 0 to print.
    SCOPED_TRACE(k.arguments.empty() ? "(none)" : k.arguments[0]);
    std::vector<vstring> args;
    for (const char* a : k.arguments) args.emplace_back(a);
    CellRangeValues v;
    // Clears the thread's error first, so that the code and detail read below can only come from
    // this parse.
    threadErrorClear();
    EXPECT_FALSE(parseRangeText(args, v, false));
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidCellRange);
    EXPECT_EQ(threadErrorRecord().detail.view(), k.detail);
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
