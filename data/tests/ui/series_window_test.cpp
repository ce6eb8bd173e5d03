// A series' window offscreen: series open in their own window class; a
// refresh redraws the spreadsheet in place; line and bar views come back as
// the series' graph view; a series the page does not list follows the
// page to a new range through its window.

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/series/series.h"
#include "data/series/ui/series_window.h"
#include "data/valmap/value_map.h"
#include "data/views/object_tables.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/bar_combos.h"
#include "gui/windows/base_window.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/sub_window.h"
#include "lang/program/brace_replacement.h"
#include "objects/view_object.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sort_order_dialogs.h"
#include "output/table/table_cell_commands.h"
#include "output/table/table_section.h"
#include "output/table/ui/table_window.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix {
namespace {

class SeriesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installObjectWindowServices();
    gui::installTableWindows();
    installSeriesWindow();
    frame_.open();
  }
  void TearDown() override {
    frame_.close();
    threadErrorClear();
  }

  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile book_{"a 2000 2009"};
  testing::WindowTestFrame frame_;
};

TEST_F(SeriesWindow, RefreshKeepsTheSheetInPlace) {
  EXPECT_EQ(seriesRefreshViewCode(1), 52);
  EXPECT_EQ(seriesRefreshViewCode(2), 52);
  EXPECT_EQ(seriesRefreshViewCode(3), 3);
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*x, nullptr, true, true));
  ASSERT_NE(window, nullptr) << "series open in their own window class";
  ASSERT_NE(window->pane(), nullptr);
  viewObject* sheet = window->pane()->view();
  ASSERT_NE(sheet, nullptr);
  window->refreshFrame();
  EXPECT_EQ(window->pane()->view(), sheet) << "the spreadsheet is redrawn in place";
  // Values a command changed show after the refresh.
  ASSERT_EQ(testing::runCommandLine("series x = 10 * x"), 0);
  window->refreshFrame();
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(std::atof(pane->cellArea()->state().cellText(1, 3).c_str()), 20);
}

// A statistics view opened from the View menu is the series' own view: it
// shows the series' strip, not the spreadsheet's, and a typed line that
// changes the data builds it again (x = 0 ... 9 with 2000 made NA: 9
// observations, mean 45/9 = 5); the strip's Sheet button goes back.
TEST_F(SeriesWindow, AStatisticsViewFollowsATypedEditAndKeepsTheSeriesStrip) {
  gui::installWindowNameSource();
  // The typed line refreshes the windows of the active workfile's window.
  gui::TWFWindow* list = gui::openWorkfileWindow(*book_.book());
  ASSERT_NE(list, nullptr);
  for (const int32_t code : {3, 24}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
    ASSERT_NE(x, nullptr);
    auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*x, nullptr, true, true));
    ASSERT_NE(window, nullptr);
    ButtonBar* sheetBar = window->currentButtonBar();
    window->onCommand(1000 + code);
    const viewObject* before = window->pane()->view();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->viewCode(), code);
    EXPECT_EQ(x->lastViewCode(), code);
    EXPECT_NE(window->currentButtonBar(), sheetBar);
    EXPECT_EQ(window->currentButtonBar(), window->defaultButtonBar()) << "the series' strip";
    enterTypedLine(vstring("x = @recode(x = 0, na, x)"));
    ASSERT_FALSE(threadErrorPending());
    const viewObject* after = window->pane()->view();
    EXPECT_NE(after, before) << "built again from the edited series";
    EXPECT_EQ(after->viewCode(), code);
    if (code == 24) {
      auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
      ASSERT_NE(pane, nullptr);
      std::string shown;
      for (int32_t r = 0; r < 20; ++r)
        for (int32_t c = 0; c < 4; ++c) shown += pane->cellArea()->state().cellText(c, r) + "|";
      EXPECT_NE(shown.find("Observations| 9|"), std::string::npos) << shown;
      EXPECT_NE(shown.find("Mean| 5.000000|"), std::string::npos) << shown;
    }
    window->onCommand(1000);
    EXPECT_NE(dynamic_cast<SeriesSpreadSheet*>(window->pane()->view()), nullptr);
    EXPECT_EQ(window->currentButtonBar(), sheetBar);
    window->closeWindow();
  }
  list->closeWindow();
}

// The page moves the series it lists when its range changes; the window of
// one it does not list lays it out on the new range, values at their dates.
TEST_F(SeriesWindow, APageOfANewRangeRelaysASeriesItDoesNotList) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  // Unnamed: its window owns it.
  series* loose = series::constructEmpty().release();
  ASSERT_EQ(loose->obsCount(), 10);
  for (int32_t i = 0; i < 10; ++i) loose->setValueAt(i, 2000 + i);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*loose, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  // 1998 to 2011: two observations before the old start, two after the end.
  ASSERT_EQ(activePage()->resize(vstring("1998"), 14), 1);
  ASSERT_EQ(loose->obsCount(), 14);
  EXPECT_TRUE(std::isnan(loose->valueAt(0)));
  EXPECT_TRUE(std::isnan(loose->valueAt(1)));
  for (int32_t i = 2; i < 12; ++i) EXPECT_EQ(loose->valueAt(i), 1998 + i) << i;
  EXPECT_TRUE(std::isnan(loose->valueAt(13)));
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->obsCount(), 14);
  EXPECT_EQ(x->valueAt(2), 0) << "a listed series moved once, by the page";
  window->closeWindow();
}

// The series' spreadsheet in its window: sorted through its dialog or by
// the current column, its label rows and observation numbers switched, and
// a value typed into it stored in the series at the observation shown.
TEST_F(SeriesWindow, TheSheetSortsSwitchesAndStoresFromThePane) {
  ASSERT_EQ(testing::runCommandLine("series x = 0"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  x->setLabelLine(1, vstring("prices"));
  const double values[] = {3, 1, 2, 1, NA, 5, 0, 2, 4, 1};
  for (int32_t i = 0; i < 10; ++i) x->setValueAt(i, values[i]);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*x, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  const auto sheet = [&] { return dynamic_cast<SeriesSpreadSheet*>(&pane->table()); };
  ASSERT_NE(sheet(), nullptr);
  const auto text = [&](int32_t c, int32_t r) {
    const vstring* t = sheet()->textCellText(c, r, false);
    return t != nullptr ? std::string(t->view()) : std::string();
  };
  const auto labels = [&] {
    std::string out;
    for (int32_t r = sheet()->firstDataRow(); r < sheet()->rows(); ++r) {
      out += text(0, r).substr(2) + " ";
    }
    return out;
  };
  // Descending by value from the value column: equal values in
  // observation order, the missing value last.
  pane->cellArea()->state().setCurrentCell(1, 3);
  pane->paneCommand(485);
  EXPECT_EQ(x->sortOrder(), sheetsort::kByValue | sheetsort::kDescending);
  EXPECT_EQ(labels(), "05 08 00 02 07 01 03 09 06 04 ");
  // The dialog opens on that order (setting 2) and OK with the
  // observations ascending puts them back.
  ui::DialogValues ascending;
  ascending.setNumber(sortdlg::kPrimaryKey, 0);
  ascending.setNumber(sortdlg::kPrimaryDirection, sortdlg::kAscending);
  ui_->expectDialog("SERIES_SORT", ui::kAnswerOk, ascending);
  pane->paneCommand(483);
  ASSERT_FALSE(ui_->dialogRequests().empty());
  EXPECT_EQ(ui_->dialogRequests().back().values.number(sortdlg::kPrimaryKey), 1);
  EXPECT_EQ(ui_->dialogRequests().back().values.number(sortdlg::kPrimaryDirection), sortdlg::kDescending);
  EXPECT_EQ(x->sortOrder(), 0);
  EXPECT_EQ(labels(), "00 01 02 03 04 05 06 07 08 09 ");
  // Descending by observation (484/485 on the heading's column 0).
  pane->cellArea()->state().setCurrentCell(0, 3);
  pane->paneCommand(485);
  EXPECT_EQ(x->sortOrder(), sheetsort::kDescending);
  EXPECT_EQ(labels(), "09 08 07 06 05 04 03 02 01 00 ");
  pane->paneCommand(484);

  // Label rows (231): the name, the label lines down to the description,
  // one empty line for typing.
  window->onCommand(231);
  ASSERT_TRUE(sheet()->showsLabelRows());
  const int32_t first = sheet()->firstDataRow();
  EXPECT_EQ(text(1, 1), "X");
  EXPECT_EQ(text(1, first - 2), "prices");
  EXPECT_EQ(text(1, first - 1), "");
  EXPECT_EQ(text(0, first), "2000");
  // A line typed into the empty label row joins the labels.
  sheet()->setTextChars(1, first - 1, "in dollars");
  ASSERT_EQ(sheet()->firstDataRow(), first + 1);
  EXPECT_EQ(text(1, first - 2) + "|" + text(1, first - 1), "in dollars|prices") << "the series' label lines";
  EXPECT_EQ(text(1, first), "");
  // Observation numbers (286) before the labels.
  window->onCommand(286);
  EXPECT_EQ(text(0, first + 1), "1 2000");
  EXPECT_EQ(text(0, first + 10), "10 2009");
  window->onCommand(286);
  EXPECT_EQ(text(0, first + 1), "2000");

  // Typed into the row of 2003 while sorted by value: stored at 2003.
  pane->cellArea()->state().setCurrentCell(1, 3);
  pane->paneCommand(485);
  const int32_t row = first + 1 + 6;  // 5 4 3 2 2 1 1: the second 1
  ASSERT_EQ(sheet()->observationOfRow(row), 3);
  sheet()->setTextChars(1, row, " 7.5 ");
  EXPECT_EQ(x->valueAt(3), 7.5);
  EXPECT_EQ(x->valueAt(7), 2) << "not the row's own position";
  window->closeWindow();
}

// The headers draw the sheet's column 0 (the observation labels) and row 0
// (the name); the cells begin at the first value, and neither keys nor
// the scroll bars bring the labels into the cells a second time.
TEST_F(SeriesWindow, TheSheetShowsItsLabelsAndNameOnceInTheHeaders) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*x, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->topHeader(), nullptr);
  ASSERT_NE(pane->leftHeader(), nullptr);
  const auto drawn = [&](gui::TTableWinSection* section) {
    section->painter().setRecording(true);
    (void)section->grab();
    std::multiset<std::string> texts;
    for (const auto& d : section->painter().drawn()) texts.insert(d.text);
    return texts;
  };
  const auto all = [&] {
    std::multiset<std::string> texts = drawn(pane->cellArea());
    texts.merge(drawn(pane->topHeader()));
    texts.merge(drawn(pane->leftHeader()));
    return texts;
  };
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const auto texts = all();
    EXPECT_EQ(texts.count("X"), 1u) << "the name once";
    for (const char* label : {"2000", "2001"}) EXPECT_EQ(texts.count(label), 1u) << label;
    EXPECT_EQ(drawn(pane->topHeader()).count("X"), 1u);
    EXPECT_EQ(drawn(pane->leftHeader()).count("2000"), 1u);
    EXPECT_EQ(drawn(pane->cellArea()).count("2000"), 0u);
  };
  check("opened");
  TableSection& cells = pane->cellArea()->state();
  cells.setCurrentCell(1, 3);
  for (const int key : {Qt::Key_Home, Qt::Key_Left, Qt::Key_Up}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(pane->cellArea(), &press);
  }
  EXPECT_EQ(cells.currentColumn(), 1) << "the cursor stays on the values";
  EXPECT_EQ(cells.currentRow(), 1);
  pane->scroller()->scrollTo(0, 0);
  check("scrolled to the top left");
  window->closeWindow();
}

// The strip's transform chooser reaches the sheet: differences shown,
// named before the title, typed under the code (re-levelling the series);
// under the default code a value map's label typed stores its value.
TEST_F(SeriesWindow, TheTransformChooserShowsAndTypesUnderItsCode) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend * @trend"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  ValMap* codes = ValMap::constructNamed(vstring("CODES"), true, true);
  ASSERT_NE(codes, nullptr);
  ASSERT_TRUE(codes->addEntry(vstring("100"), vstring("hundred"), false, false));
  codes->rebuildIndexes();
  x->setValMapName(vstring("CODES"));
  x->setValMap(codes);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*x, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* chooser = dynamic_cast<gui::TransformableView*>(window->pane()->view());
  ASSERT_NE(chooser, nullptr);
  auto* sheet = dynamic_cast<SeriesSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  const auto shown = [&](int32_t r) {
    auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
    return pane != nullptr ? pane->cellArea()->state().cellText(1, r) : std::string();
  };
  const auto number = [&](int32_t r) { return std::atof(shown(r).c_str()); };
  x->setSortOrder(sheetsort::kByValue);
  chooser->setTransformCode(1);
  EXPECT_EQ(x->sortOrder(), 0) << "back to the observation order";
  EXPECT_EQ(std::string(sheet->title().view()), "Differenced X");
  EXPECT_EQ(shown(1), "NA");
  for (int32_t t = 1; t < 10; ++t) EXPECT_DOUBLE_EQ(number(t + 1), 2.0 * t - 1) << t;  // t^2 - (t-1)^2
  // 2003 typed as a difference of 10: the level becomes 4 + 10 and the
  // later differences stay.
  sheet->setTextChars(1, 4, "10");
  EXPECT_DOUBLE_EQ(x->valueAt(3), 14);
  EXPECT_DOUBLE_EQ(x->valueAt(4), 14 + 7);
  EXPECT_DOUBLE_EQ(number(5), 7);
  chooser->setTransformCode(8);
  EXPECT_EQ(std::string(sheet->title().view()), "X");
  sheet->setTextChars(1, 2, "hundred");
  EXPECT_DOUBLE_EQ(x->valueAt(1), 100);
  EXPECT_EQ(shown(2), "hundred");
  window->closeWindow();
}

// Observations deleted and inserted at the selected rows from the pane
// (255, 254): outside edit mode the question first, then the count of the
// rows selected offered at the first; sorted by value it is error 1524.
TEST_F(SeriesWindow, ObservationsGoAndComeAtTheSelectedRows) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*x, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  TableSection* cells = nullptr;
  const auto select = [&](int32_t first, int32_t last) {
    cells = &pane->cellArea()->state();
    cells->setCurrentCell(1, first);
    (void)cells->extendSelectionTo(1, last);
  };
  // Missing values as -1, so that the lists compare.
  constexpr double kNA = -1;
  const auto values = [&] {
    std::vector<double> v;
    for (int32_t i = 0; i < 10; ++i) v.push_back(std::isnan(x->valueAt(i)) ? kNA : x->valueAt(i));
    return v;
  };
  // Rows 5 and 6 show 2004 and 2005 (values 5 and 6).
  select(5, 6);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui_->expectDialog("SERIES_DELETEOBS", ui::kAnswerOk);
  pane->paneCommand(255);
  ASSERT_FALSE(ui_->dialogRequests().empty());
  EXPECT_EQ(ui_->dialogRequests().back().values.text(insdel::kCountEdit), "2");
  EXPECT_EQ(ui_->dialogRequests().back().values.text(insdel::kPositionText), "2004");
  EXPECT_EQ(values(), (std::vector<double>{1, 2, 3, 4, 7, 8, 9, 10, kNA, kNA}));
  EXPECT_NE(pane->table().settings().editMode, 0) << "Yes switched edit mode on";
  // In edit mode no question: one observation opened at 2001.
  select(2, 2);
  ui_->expectDialog("SERIES_INSERTOBS", ui::kAnswerOk);
  pane->paneCommand(254);
  EXPECT_EQ(values(), (std::vector<double>{1, kNA, 2, 3, 4, 7, 8, 9, 10, kNA}));
  // Sorted by value: refused, nothing moves.
  pane->cellArea()->state().setCurrentCell(1, 3);
  pane->paneCommand(484);
  select(2, 2);
  ui_->expectDialog("SERIES_DELETEOBS", ui::kAnswerOk);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  pane->paneCommand(255);
  EXPECT_EQ(values(), (std::vector<double>{1, kNA, 2, 3, 4, 7, 8, 9, 10, kNA}));
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("sorted by observation"), std::string::npos);
  pane->cellArea()->state().setCurrentCell(0, 3);
  pane->paneCommand(484);

  // Wide (284): five years a row from 2000; two rows from the second
  // column are no run of observations (1596); a row from the first column
  // to the last deletes its five.
  window->onCommand(284);
  auto* sheet = dynamic_cast<SeriesSpreadSheet*>(&pane->table());
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->isWide());
  EXPECT_EQ(sheet->observationAt(1, 1), 0);
  EXPECT_EQ(sheet->observationAt(5, 2), 9);
  cells = &pane->cellArea()->state();
  cells->setCurrentCell(2, 1);
  (void)cells->extendSelectionTo(5, 2);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  pane->paneCommand(255);
  EXPECT_NE(ui_->shownMessages().back().text.find("non-sequential"), std::string::npos);
  cells = &pane->cellArea()->state();
  cells->setCurrentCell(1, 2);
  (void)cells->extendSelectionTo(5, 2);
  ui_->expectDialog("SERIES_DELETEOBS", ui::kAnswerOk);
  pane->paneCommand(255);
  EXPECT_EQ(ui_->dialogRequests().back().values.text(insdel::kCountEdit), "5");
  EXPECT_EQ(values(), (std::vector<double>{1, kNA, 2, 3, 4, kNA, kNA, kNA, kNA, kNA}));
  // Sample-only (230) leaves the wide layout.
  window->onCommand(230);
  EXPECT_FALSE(sheet->isWide());
  EXPECT_EQ(x->displayCodeAt(0) & 0x09, 0x01);
  window->closeWindow();
}

// A matrix's spreadsheet: label rows from the View menu's switch (231),
// a typed label line and typed elements stored in the matrix, both
// triangles of a symmetric one.
TEST_F(SeriesWindow, AMatrixSheetTakesLabelRowsAndTypedElements) {
  Matrix* m = Matrix::constructNamed(vstring("M"), 3, 2, true, true, true);
  ASSERT_NE(m, nullptr);
  gui::TBaseWindow* window = gui::showObjectWindow(*m, nullptr, true, true);
  ASSERT_NE(window, nullptr);
  auto* sheet = dynamic_cast<MatrixTable*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  window->onCommand(231);
  ASSERT_TRUE(sheet->showsLabelRows());
  ASSERT_EQ(sheet->firstDataRow(), 3) << "the name and one empty label row";
  const vstring* name = sheet->textCellText(1, 1, false);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->view()), "M");
  sheet->setTextChars(1, 2, "weights");
  EXPECT_EQ(std::string(m->labelLine(1).view()), "weights");
  EXPECT_EQ(sheet->firstDataRow(), 4);
  sheet->setTextChars(3, sheet->firstDataRow() + 1, " 7.5 ");
  EXPECT_EQ(m->elementValue(2, 1), 7.5);
  sheet->setTextChars(2, sheet->firstDataRow(), "abc");
  EXPECT_EQ(m->elementValue(1, 0), 0) << "a text that reads as no number is left";
  window->onCommand(231);
  EXPECT_EQ(sheet->firstDataRow(), 1);
  // An element changed elsewhere shows after the window's refresh.
  *m->elementAddress(0, 1) = 9;
  window->refreshFrame();
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(std::atof(pane->cellArea()->state().cellText(1, 2).c_str()), 9);
  window->closeWindow();
}

// A text vector's window opens on its spreadsheet: a text typed into a
// row is stored there, and texts and rows changed elsewhere show after a
// refresh.
TEST_F(SeriesWindow, ATextVectorWindowShowsAndTakesItsTexts) {
  ASSERT_EQ(testing::runCommandLine("svector(2) sv"), 0);
  auto* sv = dynamic_cast<vecAlpha*>(activePage()->findObject(vstring("SV"), 0, false));
  ASSERT_NE(sv, nullptr);
  gui::TBaseWindow* window = gui::showObjectWindow(*sv, nullptr, true, true);
  ASSERT_NE(window, nullptr);
  auto* sheet = dynamic_cast<MatrixTable*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->isTextVector());
  sheet->setTextChars(1, 2, " second row ");
  EXPECT_EQ(std::string(sv->textAt(1)), "second row");
  (void)sv->setElementText(0, "first");
  window->refreshFrame();
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->cellArea()->state().cellText(1, 1), "first");
  EXPECT_EQ(pane->cellArea()->state().cellText(1, 2), "second row");
  // A vector declared longer gains its rows when its window is brought up
  // to date.
  ASSERT_EQ(testing::runCommandLine("svector(3) sv"), 0);
  window->refreshIfPending();
  EXPECT_EQ(pane->cellArea()->state().cellText(0, 3), "R3");
  EXPECT_EQ(pane->cellArea()->state().cellText(1, 2), "second row");
  window->closeWindow();
}

// A series' and a matrix's sheet are spreadsheets to their pane: the
// headers show their own labels, the popup is the sheet's own, and a copy
// starts unformatted.
TEST_F(SeriesWindow, TheSheetsAreSpreadsheetsToThePane) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  Matrix* m = Matrix::constructNamed(vstring("M"), 3, 2, true, true, true);
  ASSERT_NE(m, nullptr);
  struct Case {
    nobject* object;
    int32_t valueMenu;
    int32_t labelMenu;
  };
  for (const Case& c : {Case{x, 71, 109}, Case{m, 19, 19}}) {
    SCOPED_TRACE(c.valueMenu);
    gui::TBaseWindow* window = gui::showObjectWindow(*c.object, nullptr, true, true);
    ASSERT_NE(window, nullptr);
    auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->cellArea()->state().suppliesRowLabels());
    EXPECT_TRUE(initialCopyChoice(pane->table()).unformatted);
    pane->cellArea()->state().setCurrentCell(1, 2);
    EXPECT_EQ(pane->contextMenuNumber(), c.valueMenu);
    pane->cellArea()->state().setCurrentCell(0, 2);
    EXPECT_EQ(pane->contextMenuNumber(), c.labelMenu);
  }
}

}  // namespace
}  // namespace tamrix
