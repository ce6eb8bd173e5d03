// Views and procedures of series, matrices, scalars and strings through
// the object command route: FILL, the display settings, the spreadsheet,
// scalar and string views shown, printed and frozen without a window
// system, the statistics table of a matrix, the seasonal adjustment front
// end and the entry table of the views other subsystems build.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/string/string_object.h"
#include "data/views/object_tables.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_route.h"
#include "objects/object_view_services.h"
#include "objects/sample_range.h"
#include "output/spool/print_destination.h"
#include "output/table/table.h"
#include "output/table/table_section.h"
#include "output/text/text_object.h"
#include "platform/testing/edited_text_pane.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::str;

#include "data/tests/data/matrix_stats_table.inc"

struct Outcome {
  int32_t error = 0;
  std::string message;
};

// Windows for the route: records what it was asked to show and takes over
// the unnamed views, as an object window does.
class ShownViews : public ObjectViewServices {
 public:
  ShownViews() : previous_(installObjectViewServices(this)) {}
  ~ShownViews() override {
    owned_.clear();
    installObjectViewServices(previous_);
  }
  bool showInNewWindow(nobject& o) override {
    shown.push_back(&o);
    if (!o.hasName()) owned_.emplace_back(&o);
    return true;
  }
  std::vector<nobject*> shown;

 private:
  ObjectViewServices* previous_;
  std::vector<std::unique_ptr<nobject>> owned_;
};

// The values with NA as kMissing, so that they compare.
constexpr double kMissing = -999;
std::vector<double> valuesWithMissingCode(const series& s) {
  std::vector<double> v;
  for (int32_t i = 0; i < s.obsCount(); ++i) v.push_back(isNA(s.valueAt(i)) ? kMissing : s.valueAt(i));
  return v;
}

std::string cellText(Table& t, int32_t c, int32_t r) {
  const cell* x = t.cellAt(c, r);
  const vstring* text = x == nullptr ? nullptr : x->text(false, nullptr);
  return text == nullptr ? std::string() : str(*text);
}

class ObjectViews : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    usePage("q 1990q1 1992q2");
  }
  void TearDown() override {
    threadErrorClear();
    theCommandProcessor().setInProgram(false);
  }

  // A new workfile of the WFCREATE specification in place of the last.
  void usePage(const std::string& spec) {
    made_.reset();  // first, so that the old page's end leaves the new one active
    made_.emplace(spec);
    page_ = &made_->page();
  }

  // Runs a line as a program line; the error it leaves, pending or shown.
  Outcome run(const std::string& line, bool inProgram = true) {
    programErrorCounter().forgetLast();
    CommandProcessor& p = theCommandProcessor();
    p.setInProgram(inProgram);
    vstring text(line.c_str());
    p.dispatch(text, nullptr, false);
    p.setInProgram(false);
    Outcome o;
    o.error = currentThreadErrorCode();
    if (o.error != 0) {
      o.message = str(formatThreadErrorMessage(false));
      threadErrorClear();
    } else {
      o.error = programErrorCounter().lastCode;
      o.message = str(programErrorCounter().lastMessage);
    }
    return o;
  }

  nobject* find(const char* name) {
    nobject* o = page_->findObjectOfType(vstring(name), 0, false);
    threadErrorClear();
    return o;
  }
  template <class T>
  T* findAs(const char* name) {
    return dynamic_cast<T*>(find(name));
  }
  series* addSeries(const char* name) { return series::constructNamed(vstring(name), true, true, 0); }
  Matrix* addMatrix(const char* name, int32_t columns, int32_t rows) {
    return Matrix::constructNamed(vstring(name), columns, rows, true, true, true);
  }

  // What the lines, run outside a program, print to a text file of the
  // name; each must run without an error.
  std::string printedToFile(const char* file, std::initializer_list<const char*> lines) {
    PrintSettings saved = printSettings();
    const std::filesystem::path out = testing::testRunDirectory() / file;
    std::filesystem::remove(out);
    printSettings().toPrinter = false;
    printSettings().destination = printdestination::kTextFile;
    printSettings().textFile = out.string();
    for (const char* line : lines) {
      const Outcome printed = run(line, false);
      EXPECT_EQ(printed.error, 0) << line << ": " << printed.message;
    }
    printSettings() = saved;
    return testing::readFileBytes(out);
  }

  std::optional<testing::TestPage> made_;
  workfile* page_ = nullptr;
  ShownViews windows_;
};

TEST_F(ObjectViews, ObjectCommandsAsAProgram) {
  series* x = addSeries("X");
  Matrix* m = addMatrix("M", 2, 2);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(m, nullptr);
  struct Case {
    const char* line;
    int32_t error;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"x.fill 1, 2, 3", 0,
       [&] {
         EXPECT_THAT(valuesWithMissingCode(*x),
                     ::testing::ElementsAre(1, 2, 3, kMissing, kMissing, kMissing, kMissing, kMissing,
                                            kMissing, kMissing));
       }},
      {"x.fill(l) 1, 2, 3", 0,
       [&] { EXPECT_THAT(valuesWithMissingCode(*x), ::testing::ElementsAre(1, 2, 3, 1, 2, 3, 1, 2, 3, 1)); }},
      {"x.fill(o=1990q3) 7, 2*4", 0,
       [&] { EXPECT_THAT(valuesWithMissingCode(*x), ::testing::ElementsAre(1, 2, 7, 8, 2, 3, 1, 2, 3, 1)); }},
      // Too many elements: the first ten are kept all the same.
      {"x.fill 10,11,12,13,14,15,16,17,18,19,20,21", 282,
       [&] { EXPECT_EQ(valuesWithMissingCode(*x).back(), 19); }},
      {"x.fill", 282, [] {}},
      {"x.fill(o=) 1", 286, [] {}},
      {"x.fill(o=2010q1) 1", 33, [] {}},
      {"x.fill(b) 1", 285, [] {}},
      {"m.fill 1, 2, 3, 4", 0, [&] { EXPECT_EQ(m->elementValue(1, 0), 3); }},
      {"m.setwidth 0", 0, [&] { EXPECT_EQ(m->displayFormat().columnWidth, 0); }},
      {"m.setwidth 200", 0, [&] { EXPECT_EQ(m->displayFormat().columnWidth, 2000); }},
      {"m.setwidth 200.5", 1506, [&] { EXPECT_EQ(m->displayFormat().columnWidth, 2000); }},
      {"m.setwidth -1", 1506, [] {}},
      // NA passes no range test and leaves the width as it was.
      {"m.setwidth na", 1506, [&] { EXPECT_EQ(m->displayFormat().columnWidth, 2000); }},
      {"x.setwidth 14.25", 0, [&] { EXPECT_EQ(x->displayFormat().columnWidth, 142); }},
      {"m.setindent 3.7", 0, [&] { EXPECT_EQ(m->displayFormat().settings[0], 3); }},
      {"m.setindent abc", 1501, [&] { EXPECT_EQ(m->displayFormat().settings[0], 3); }},
      {"m.setjust c", 0, [&] { EXPECT_EQ(m->displayFormat().settings[1], 4); }},
      {"x.setjustification right", 0, [&] { EXPECT_EQ(x->displayFormat().settings[1], 2); }},
      {"m.setjust middle", 109, [] {}},
      {"m.setjust", 109, [] {}},
      {"m.setformat f.3", 0,
       [&] {
         EXPECT_EQ(str(vstring(formatValueByDisplayCode(2.5, m->displayFormat().numberWord, false))),
                   " 2.500");
       }},
      {"m.setformat", 1502, [] {}},
      {"m.setjust(x) left", 1510, [&] { EXPECT_EQ(m->displayFormat().settings[1], 4); }},
      {"x.setwidth(w) 5", 1510, [] {}},
      {"x.setconvert s", 0, [] {}},
      // Kept for old programs: it does nothing.
      {"x.html", 0, [] {}},
      {"x.sort(obs)", 0, [] {}},
  };
  for (const Case& c : cases) {
    const Outcome o = run(std::string("DO ") + c.line);
    EXPECT_EQ(o.error, c.error) << c.line << ": " << o.message;
    c.check();
  }
  EXPECT_EQ(run("DO m.setwidth 300").message, "Invalid column width  Value must be >0 and <200.");
  EXPECT_EQ(run("DO m.setjust(x) left").message, "Unnecessary argument(s), X, specified.");
  EXPECT_THAT(run("DO m.setindent abc").message, ::testing::HasSubstr("ABC"));
  // Alpha series refuse options to their justification as well.
  ASSERT_EQ(run("ALPHA A").error, 0);
  EXPECT_EQ(run("DO a.setjust(x) left").error, 1510);
  EXPECT_EQ(run("DO a.setjust left").error, 0);
}

TEST_F(ObjectViews, FillOverASampleAndProtectedSeries) {
  series* x = addSeries("X");
  ASSERT_EQ(run("SAMPLE S 1990Q2 1990Q3 1991Q1 1991Q2").error, 0);
  EXPECT_EQ(run("DO x.fill(s=s,l) 5, 6").error, 0);
  EXPECT_THAT(valuesWithMissingCode(*x),
              ::testing::ElementsAre(kMissing, 5, 6, kMissing, 5, 6, kMissing, kMissing, kMissing, kMissing));
  ASSERT_EQ(run("SERIES Y = 1").error, 0);
  ASSERT_EQ(run("FRML Z = Y + 1").error, 0);
  EXPECT_EQ(run("DO z.fill 1").error, 481);
}

TEST_F(ObjectViews, SpreadsheetWordsAndViewCodes) {
  series* x = addSeries("X");
  ASSERT_EQ(run("DO x.fill 1.5, 2, 3").error, 0);
  ASSERT_EQ(run("DO x.setformat f.2").error, 0);
  // "TABLE" and "SHEET" reach the same spreadsheet.
  ASSERT_EQ(run("FREEZE(T1) x.table").error, 0);
  ASSERT_EQ(run("FREEZE(T2) x.sheet").error, 0);
  Table* t1 = findAs<Table>("T1");
  Table* t2 = findAs<Table>("T2");
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(t2, nullptr);
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(cellText(*t1, c, r), cellText(*t2, c, r)) << c << "," << r;
  }
  EXPECT_EQ(cellText(*t1, 1, 0), "X");
  EXPECT_EQ(cellText(*t1, 0, 1), "1990Q1");
  EXPECT_EQ(cellText(*t1, 1, 1), "1.50");
  EXPECT_EQ(cellText(*t1, 1, 4), "NA");

  Matrix* m = addMatrix("M", 2, 3);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(run("DO m.fill 1, 2, 3, 4, 5, 6").error, 0);
  ASSERT_EQ(run("FREEZE(TM) m.sheet").error, 0);
  Table* tm = findAs<Table>("TM");
  ASSERT_NE(tm, nullptr);
  EXPECT_EQ(cellText(*tm, 1, 0), "C1");
  EXPECT_EQ(cellText(*tm, 2, 0), "C2");
  EXPECT_EQ(cellText(*tm, 0, 3), "R3");
  EXPECT_EQ(cellText(*tm, 2, 3), "6.000000") << "a column of nine characters, the default";

  // A correlogram whose first option is a number stores the lag count, and
  // one with D= the difference order, whether or not the table can be made:
  // the second difference of three values leaves one, too few.
  EXPECT_EQ(run("DO x.correl(24)").error, 0);
  EXPECT_EQ(x->displayCodeAt(1), 24);
  EXPECT_EQ(run("DO x.correl(8, d=2)").error, 29);
  EXPECT_EQ(x->displayCodeAt(2) / 7, 2);

  // A view that fails gives way to the spreadsheet in the object's window;
  // the histogram's entry is taken out to show it.
  const ViewEntryHandler histogram = installViewEntry(ViewEntry::kHistogram, nullptr);
  viewObject* shown = x->showView(3, false);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(dynamic_cast<SeriesSpreadSheet*>(shown), nullptr);
  EXPECT_EQ(x->lastViewCode(), 0);
  delete shown;
  // An installed entry serves its view and the code is recorded.
  const ViewEntryHandler previous = installViewEntry(ViewEntry::kHistogram, [](const ViewEntryCall& call) {
    return static_cast<viewObject*>(new SeriesSpreadSheet(*dynamic_cast<series*>(call.object)));
  });
  shown = x->showView(3, false);
  EXPECT_NE(shown, nullptr);
  EXPECT_EQ(x->lastViewCode(), 3);
  delete shown;
  (void)installViewEntry(ViewEntry::kHistogram, previous);
  // A view word whose view is installed nowhere refuses even where no
  // window would show it, naming the word.
  EXPECT_EQ(run("DO x.hist").message, "HIST Not yet implemented in this version.");
  (void)installViewEntry(ViewEntry::kHistogram, histogram);
  // Matrices: the eigen view is for symmetric matrices only.
  EXPECT_EQ(run("DO m.eigen").error, 1324);
  const ViewEntryHandler components = installViewEntry(ViewEntry::kPrincipalComponents, nullptr);
  EXPECT_EQ(run("DO m.pcomp").error, errorcode::kNotYetImplemented);
  (void)installViewEntry(ViewEntry::kPrincipalComponents, components);
}

TEST_F(ObjectViews, ScalarAndStringViewsHeadless) {
  auto* s = new Scalar(2.5);
  ASSERT_TRUE(s->assignName(vstring("S"), true, true));
  auto* missing = new Scalar(NA);
  ASSERT_TRUE(missing->assignName(vstring("SNA"), true, true));
  auto* text = new StringObj(vstring("alpha   beta (x y) \"c d\""));
  ASSERT_TRUE(text->assignName(vstring("STR"), true, true));

  ASSERT_EQ(run("FREEZE(TS) s", false).error, 0);
  Table* ts = findAs<Table>("TS");
  ASSERT_NE(ts, nullptr);
  EXPECT_EQ(cellText(*ts, 1, 0), "Value");
  EXPECT_EQ(cellText(*ts, 0, 1), "S");
  const auto* value = dynamic_cast<const numCell*>(ts->cellAt(1, 1));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->value(), 2.5);
  ASSERT_EQ(run("FREEZE(TNA) sna.table", false).error, 0);
  Table* tna = findAs<Table>("TNA");
  ASSERT_NE(tna, nullptr);
  EXPECT_EQ(cellText(*tna, 1, 1), "NA");

  ASSERT_EQ(run("FREEZE(W1) str", false).error, 0);
  ASSERT_EQ(run("FREEZE(W2) str.list", false).error, 0);
  auto* w1 = findAs<TextObject>("W1");
  auto* w2 = findAs<TextObject>("W2");
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(w2, nullptr);
  EXPECT_THAT(w1->allLines(), ::testing::ElementsAre("alpha   beta (x y) \"c d\""));
  EXPECT_THAT(w2->allLines(), ::testing::ElementsAre("alpha", "beta", "(x y)", "\"c d\""));

  // SHOW opens the object's window on the view; PRINT writes the view
  // where printing goes.
  windows_.shown.clear();
  ASSERT_EQ(run("SHOW s", false).error, 0);
  ASSERT_EQ(run("SHOW str.list", false).error, 0);
  EXPECT_THAT(windows_.shown, ::testing::ElementsAre(s, text));
  EXPECT_EQ(text->lastViewCode(), 1);
  std::unique_ptr<viewObject> listView(text->makeView(-1, 1));
  EXPECT_NE(dynamic_cast<StringDefView*>(listView.get()), nullptr);
  std::unique_ptr<viewObject> scalarView(s->makeView(-1, 1));
  EXPECT_NE(dynamic_cast<ScalarTable*>(scalarView.get()), nullptr);
  // The windows come from the window service.
  EXPECT_EQ(s->createWindow(), 1);
  EXPECT_EQ(windows_.shown.back(), s);

  const std::string printed = printedToFile("printed_views.txt", {"PRINT sna", "PRINT str.list"});
  EXPECT_THAT(printed, ::testing::HasSubstr("Value"));
  EXPECT_THAT(printed, ::testing::HasSubstr("SNA"));
  EXPECT_THAT(printed, ::testing::HasSubstr("NA"));
  EXPECT_THAT(printed, ::testing::HasSubstr("(x y)"));
}

TEST_F(ObjectViews, TextVectorSheetShowsAndTakesTexts) {
  ASSERT_EQ(run("SVECTOR(3) SV").error, 0);
  auto* sv = findAs<vecAlpha>("SV");
  ASSERT_NE(sv, nullptr);
  (void)sv->setElementText(0, "alpha");
  (void)sv->setElementText(2, "a text of 23 characters");

  // FREEZE and SHOW reach the spreadsheet, the one view.
  ASSERT_EQ(run("FREEZE(TV) sv").error, 0);
  Table* tv = findAs<Table>("TV");
  ASSERT_NE(tv, nullptr);
  EXPECT_EQ(tv->columns(), 2);
  EXPECT_EQ(tv->rows(), 4);
  EXPECT_EQ(cellText(*tv, 1, 0), "") << "no column heading";
  EXPECT_EQ(cellText(*tv, 0, 1), "R1");
  EXPECT_EQ(cellText(*tv, 1, 1), "alpha");
  EXPECT_EQ(cellText(*tv, 1, 2), "");
  EXPECT_EQ(cellText(*tv, 1, 3), "a text of 23 characters");
  windows_.shown.clear();
  ASSERT_EQ(run("SHOW sv", false).error, 0);
  EXPECT_THAT(windows_.shown, ::testing::ElementsAre(sv));
  EXPECT_EQ(run("FREEZE(TL) sv.list").error, errorcode::kNotYetImplemented) << "no other view";

  MatrixTable view(*sv);
  EXPECT_TRUE(view.isTextVector());
  EXPECT_EQ(view.layoutKind(), tablekind::kMatrixSheet);
  // 12 units a character of the longest text, from 16 to 160 characters.
  EXPECT_EQ(view.columnWidth(1), 23 * 12);
  // Typed texts go into the rows, trimmed, the vector widening; heading,
  // label column and cells past the rows take nothing.
  const std::string wide(200, 'w');
  view.enterCellText(1, 2, ("  " + wide + " ").c_str());
  EXPECT_EQ(std::string(sv->textAt(1)), wide);
  EXPECT_EQ(cellText(view, 1, 2), wide);
  EXPECT_EQ(view.columnWidth(1), 1600);
  view.enterCellText(1, 1, "");
  EXPECT_EQ(std::string(sv->textAt(0)), "");
  view.enterCellText(0, 3, "x");
  view.enterCellText(1, 0, "x");
  view.enterCellText(1, 4, "x");
  EXPECT_EQ(std::string(sv->textAt(2)), "a text of 23 characters");
  EXPECT_EQ(sv->cellCount(), 3);
  view.enterCellText(1, 2, "b");
  EXPECT_EQ(view.columnWidth(1), 23 * 12) << "narrowed again to the longest";

  // With the label rows shown, the name and the label lines come first;
  // a line typed there becomes the label.
  view.toggleLabelRows();
  EXPECT_EQ(cellText(view, 1, 1), "SV");
  EXPECT_EQ(view.firstDataRow(), 3);
  view.enterCellText(1, 2, "names");
  EXPECT_EQ(str(sv->labelLine(1)), "names");
  EXPECT_EQ(cellText(view, 1, view.firstDataRow() + 2), "a text of 23 characters");

  EXPECT_THAT(printedToFile("printed_text_vector.txt", {"PRINT sv"}), ::testing::HasSubstr("a text of 23 characters"));

  view.enterCellText(1, view.firstDataRow() + 2, "c");
  EXPECT_EQ(view.columnWidth(1), 160) << "the narrowest column";
}

TEST_F(ObjectViews, ScalarTableTakesTypedValues) {
  Scalar s(1.0);
  ScalarTable t(s);
  struct Case {
    int32_t c, r;
    const char* typed;
    double expected;
  } cases[] = {
      {1, 1, " 1,234.5 ", 1234.5}, {1, 1, "$-2", -2}, {0, 1, "7", -2}, {1, 0, "7", -2}, {1, 1, "none", NA},
  };
  for (const Case& c : cases) {
    t.enterCellText(c.c, c.r, c.typed);
    const double v = s.value();
    EXPECT_TRUE(v == c.expected || (isNA(v) && isNA(c.expected))) << c.typed << " gave " << v;
  }
  EXPECT_EQ(cellText(t, 1, 1), "NA");
}

TEST_F(ObjectViews, StringViewsCommitTheirLines) {
  StringObj s(vstring("a   b  c"));
  {
    StringDefView words(s, true);
    EXPECT_THAT(words.allLines(), ::testing::ElementsAre("a", "b", "c"));
    EXPECT_TRUE(words.commit());
    EXPECT_EQ(str(vstring(s.text())), "a b c");
  }
  struct Case {
    bool wordList;
    const char* lines;
    const char* expected;
  } cases[] = {
      {true, " a\r\n b\r\n", "a  b"}, {false, " a\r\n b\r\n", " a  b"}, {true, " a\r\n", " a"},
      {false, " a\r\n", " a"},        {true, "\r\nx\r\n", "x"},         {false, "\r\nx\r\n", "x"},
  };
  for (const Case& c : cases) {
    StringDefView view(s, c.wordList);
    view.clearText();
    view.appendBuffer(c.lines);
    EXPECT_TRUE(view.commit());
    EXPECT_EQ(str(vstring(s.text())), c.expected) << c.lines << (c.wordList ? " as words" : " whole");
  }
  StringObj empty(vstring(""));
  EXPECT_EQ(StringDefView(empty, false).length(), 0);
  EXPECT_EQ(StringDefView(empty, true).length(), 0);
  // Inside a program an edited view commits on closing without a question.
  StringDefView edited(s, false);
  testing::EditedPane pane("new text\r\n");
  edited.setPane(&pane);
  theCommandProcessor().setInProgram(true);
  EXPECT_TRUE(edited.closeQuery());
  theCommandProcessor().setInProgram(false);
  edited.setPane(nullptr);
  EXPECT_EQ(str(vstring(s.text())), "new text");
  EXPECT_FALSE(edited.isModified());
}

// The statistics table against numpy and scipy (make_matrix_stats_table.py).
void expectStatsTable(Table& t, const double (*expected)[12], int32_t columns) {
  EXPECT_EQ(t.columns(), columns + 1);
  const char* labels[] = {" Mean",        " Median",   " Maximum",      " Minimum",
                          " Std. Dev.",   " Skewness", " Kurtosis",     " Jarque-Bera",
                          " Probability", " Sum",      " Sum Sq. Dev.", " Observations"};
  const int32_t rows[] = {3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 17};
  for (int32_t k = 0; k < 12; ++k) EXPECT_EQ(cellText(t, 0, rows[k]), labels[k]);
  for (int32_t r : {10, 13, 16}) EXPECT_EQ(cellText(t, 0, r), "");
  for (int32_t c = 1; c <= columns; ++c) {
    EXPECT_EQ(cellText(t, c, 2), "C" + std::to_string(c));
    for (int32_t k = 0; k < 12; ++k) {
      const auto* x = dynamic_cast<const numCell*>(t.cellAt(c, rows[k]));
      ASSERT_NE(x, nullptr);
      EXPECT_NEAR(x->value(), expected[c - 1][k], 1e-10 * (1 + std::fabs(expected[c - 1][k])))
          << labels[k] << " of column " << c;
    }
  }
  EXPECT_TRUE(t.visibleRowCount(1) <= 18);
  EXPECT_THAT(cellText(t, 0, 0), ::testing::StartsWith("Date: "));
}

TEST_F(ObjectViews, StatsTableOfMatrixColumns) {
  Matrix* m = addMatrix("M", 3, 7);
  ASSERT_NE(m, nullptr);
  std::copy(std::begin(kStatsInput), std::end(kStatsInput), m->elements());
  std::unique_ptr<Table> t(m->makeStatsTable());
  ASSERT_NE(t, nullptr);
  expectStatsTable(*t, kStatsExpected, 3);
  EXPECT_EQ(str(vstring(t->title())), "M");

  // A symmetric matrix is described in full.
  TriangularMatrix s(3);
  std::copy(std::begin(kSymmetricInput), std::end(kSymmetricInput), s.elements());
  std::unique_ptr<Table> st(s.makeStatsTable());
  ASSERT_NE(st, nullptr);
  expectStatsTable(*st, kSymmetricExpected, 3);

  // Through the route: FREEZE keeps the table.
  ASSERT_EQ(run("FREEZE(MS) m.stats", false).error, 0);
  Table* frozen = findAs<Table>("MS");
  ASSERT_NE(frozen, nullptr);
}

TEST_F(ObjectViews, SeasonalAdjustmentFrontEnd) {
  series* g = addSeries("GDPGROWTH");
  ASSERT_EQ(run("DO gdpgrowth.fill(l) 1, 2, 3, 4").error, 0);

  // The adjustment itself is another subsystem's: a double records its call.
  static std::string received;
  static int32_t receivedMode = -1;
  const ViewEntryHandler previous =
      installViewEntry(ViewEntry::kSeasonalMovingAverage, [](const ViewEntryCall& call) -> viewObject* {
        received = str(*call.arguments);
        receivedMode = call.mode;
        return nullptr;
      });
  EXPECT_EQ(run("DO gdpgrowth.seas(m)").error, 0);
  EXPECT_EQ(received, "GDPGROWSA");
  EXPECT_EQ(receivedMode & seasonalmode::kAdditive, 0);
  EXPECT_NE(find("GDPGROWSA"), nullptr);
  EXPECT_EQ(run("DO gdpgrowth.seas(a) adj fac").error, 0);
  EXPECT_EQ(received, "ADJ FAC");
  EXPECT_EQ(receivedMode & seasonalmode::kAdditive, 1);
  EXPECT_EQ(run("DO gdpgrowth.seas(m) gdpgrowth").error, 451);
  // X11 reaches its own entry; an output made for a run that failed goes again.
  EXPECT_NE(run("DO gdpgrowth.x11(m) out").error, 0);
  EXPECT_EQ(find("OUT"), nullptr);

  // Not installed: the error, and no output left behind.
  (void)installViewEntry(ViewEntry::kSeasonalMovingAverage, nullptr);
  EXPECT_EQ(run("DO gdpgrowth.seas(m) other").error, errorcode::kNotYetImplemented);
  EXPECT_EQ(find("OTHER"), nullptr);
  (void)installViewEntry(ViewEntry::kSeasonalMovingAverage, previous);
  // A missing value inside the sample is a break.
  g->setNAAt(4);
  EXPECT_EQ(run("DO gdpgrowth.seas(m) other").error, 99);

  usePage("a 1990 1999");
  ASSERT_NE(addSeries("GDPGROWTH"), nullptr);
  EXPECT_EQ(run("DO gdpgrowth.seas(m)").error, 403);
}

}  // namespace
}  // namespace tamrix
