// The graph procedures as a program gives them: each line runs through the
// command processor on graphs of a small page, and the attribute values or
// the error it must give are checked.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/build/live_graph.h"
#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/options/save_settings.h"
#include "runtime/missing_value.h"
#include "objects/change_stamp.h"
#include "data/series/fstring_array.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Runs graph command lines against a fresh ten-year page and reads the outcome back from the graph
// objects themselves. SetUp builds the series x (0 to 9) and y (its square), a frozen graph, a
// two-line graph, a box plot and a merge of the first two. A test sends a line through run, which
// returns the error code, then looks at the attributes through a or at the object through graph.
// State builds up within one test, so a command starts from what the commands before it left.
class GraphCommands : public testing::ThreadErrorFixture {
 protected:
  // The lines depend on their order: the series come before the graphs that draw them, and m.merge
  // needs both g and g1. A failed ASSERT leaves SetUp at that line, so the later objects are not
  // made.
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    page_ = std::make_unique<testing::CreatedWorkfile>("a 1990 1999");
    for (const char* line : {"series x = @trend", "series y = x^2", "freeze(g1) x.line", "line(n=g) x y",
                             "boxplot(n=bp) x y", "graph m.merge g g1"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  // The page goes first, while the base fixture is still set up, which reverses the order of
  // SetUp. Pointers obtained from graph dangle after this.
  void TearDown() override {
    page_.reset();
    testing::ThreadErrorFixture::TearDown();
  }
  // A live graph is a wrapper that holds its Graph, so that cast is tried first and the inner
  // graph returned; a frozen graph is a Graph itself. An object of another kind, or a null lookup,
  // gives null because dynamic_cast passes null through. The result is borrowed from the page.
  Graph* graph(const char* name) {
    nobject* o = (*page_)->findObject(vstring(name), typecode::kGraph, false);
    if (auto* live = dynamic_cast<LiveGraph*>(o)) return live->graph();
    return dynamic_cast<Graph*>(o);
  }
  // The graph must exist, since the pointer is dereferenced at once. Calling this again after a
  // command looks the object up anew instead of relying on an older reference.
  GrAttributes& a(const char* name = "G") { return *graph(name)->attributes(); }
  // Object commands run as a program line runs them.
  int32_t run(const std::string& line) { return testing::runCommandLine("do " + line); }

  std::unique_ptr<testing::CreatedWorkfile> page_;
};

// A command line with the error it must give (0 for none) and a check of
// what it leaves.
struct Case {
  // Written without the leading "do ", which the run callback puts in front.
  const char* line;
  int32_t error;
  // A null function skips the check. When one is given it runs even if the line was expected to
  // fail, so a row can also test what an error leaves behind.
  std::function<bool(GrAttributes&)> holds;
};

// Cases run in order on the same graph, so a row may rely on the row before it and reordering a
// table can change its meaning. The attributes and the runner come in as callbacks because this
// free function cannot reach the fixture's protected members. EXPECT is used so that one failed
// row does not stop the rest.
void runCases(GraphCommands& f, const std::vector<Case>& cases, const std::function<GrAttributes&()>& attributes,
              const std::function<int32_t(const std::string&)>& run) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.line), c.error);
    if (c.holds) {
      EXPECT_TRUE(c.holds(attributes())) << "type word " << std::hex << attributes().types[0].type;
    }
  }
  (void)f;
}

// Rows come in opposing pairs so that a value is seen to change: -inbox gives frame style 0 and
// inbox gives 1, dash2 gives pattern 2 and none gives 0. After framewidth(1), framewidth(12) must
// still end at the code of 1 point. The two fades share one flag word, so their row compares the
// whole 0xF000 field and would catch one overwriting the other.
TEST_F(GraphCommands, OptionsKeywordsLettersAndFrameCodes) {
  const std::vector<Case> cases = {
      {"g.options -inbox", 0, [](GrAttributes& s) { return s.frameStyle == 0; }},
      {"g.options inbox", 0, [](GrAttributes& s) { return s.frameStyle == 1; }},
      {"g.options frameaxes(lb)", 0, [](GrAttributes& s) { return s.frameStyle == 6; }},
      {"g.options frameaxes(xyz)", 0, [](GrAttributes& s) { return s.frameStyle == 16; }},
      {"g.options frameaxes(all)", 0, [](GrAttributes& s) { return s.frameStyle == 1; }},
      {"g.options framewidth(1)", 0, [](GrAttributes& s) { return s.frameLineWidth == widthCodeOfPoints(1); }},
      {"g.options framewidth(12)", 0, [](GrAttributes& s) { return s.frameLineWidth == widthCodeOfPoints(1); }},
      {"g.options gridpat(dash2)", 0, [](GrAttributes& s) { return s.gridPattern == 2; }},
      {"g.options gridpat(none)", 0, [](GrAttributes& s) { return s.gridPattern == 0; }},
      {"g.options gridcust(q, 2)", 0, [](GrAttributes& s) { return s.gridOption == 4 && s.dateLabelOption == 2; }},
      {"g.options gridcust(w)", 831, nullptr},
      {"g.options antialias(sometimes)", 831, nullptr},
      {"g.options interpolate(med)", 0, [](GrAttributes& s) { return (s.seriesGroupMode >> 4) == 2; }},
      {"g.options fillfade(dtop) backfade(ltop)", 0,
       [](GrAttributes& s) { return (s.frameFlags & 0xF000) == (0x2000 | 0x4000); }},
      {"g.options barfade(lzero)", 0, [](GrAttributes& s) { return (s.displayFlags & 3) == 3; }},
      {"g.options(-b)", 0, [](GrAttributes& s) { return s.frameStyle == 0; }},
      {"g.options(b) -inbox", 0, [](GrAttributes& s) { return s.frameStyle == 0; }},
      {"g.options(v)", 0, [](GrAttributes& s) { return (s.axes[0].axisFlags & kAxisGridLines) != 0; }},
      {"g.options size(auto, 4)", 0, [](GrAttributes& s) { return (s.frameFlags & 0x02) != 0; }},
  };
  runCases(*this, cases, [this]() -> GrAttributes& { return a(); }, [this](const std::string& l) { return run(l); });
}

TEST_F(GraphCommands, OptionsErrorNamesTheTokenAndStillMarksTheGraph) {
  ASSERT_EQ(run("g1.options stack"), 0);
  // Held by value, so the stamp read after the failing command can be compared with it. The stack
  // option set just above gives -stack a bit to clear; without it the 0x2000 check would pass even
  // if nothing had been applied.
  const ChangeStamp before = graph("G1")->stamp();
  EXPECT_EQ(run("g1.options -stack nosuch color"), 831);
  EXPECT_EQ((a("G1").types[0].type & 0x2000), 0u) << "tokens before the error still apply";
  EXPECT_TRUE(before.isOlderThan(graph("G1")->stamp()));
}

TEST_F(GraphCommands, OptionsSizeReachesEveryMember) {
  ASSERT_EQ(run("m.options size(5, 4)"), 0);
  int32_t members = 0;
  Graph* cursor = nullptr;
  Graph* top = graph("M");
  // The loop does not assign cursor itself: nextMemberOf advances it, starting from null. The walk
  // may also hand back the merged graph, which is skipped so that the count covers g and g1 alone.
  // Sizes are stored in hundredths, so size(5, 4) reads back as 500 and 400.
  for (Graph* g = top->nextMemberOf(cursor); g != nullptr; g = top->nextMemberOf(cursor)) {
    if (g == top) continue;
    ++members;
    EXPECT_EQ(g->attributes()->frameWidth, 500);
    EXPECT_EQ(g->attributes()->frameHeight, 400);
  }
  EXPECT_EQ(members, 2);
}

// The letter in parentheses picks the axis record: r is index 1 and t is index 3. With no letter,
// or with x, the command reaches indexes 0, 1 and 2 and leaves 3 alone, which is why index 3 is
// checked for staying at mode 0 before the t command touches it.
TEST_F(GraphCommands, ScaleChoosesItsAxes) {
  ASSERT_EQ(run("g.scale(r) range(0, 10)"), 0);
  EXPECT_EQ(a().axes[1].rangeMode, 2);
  EXPECT_EQ(a().axes[1].userMin, 0);
  EXPECT_EQ(a().axes[1].userMax, 10);
  EXPECT_EQ(a().axes[0].rangeMode, 0);
  ASSERT_EQ(run("g.scale range(-1, 5)"), 0);
  for (const int32_t i : {0, 1, 2}) EXPECT_EQ(a().axes[i].userMin, -1) << i;
  EXPECT_EQ(a().axes[3].rangeMode, 0);
  ASSERT_EQ(run("g.scale(t) grid"), 0);
  EXPECT_NE(a().axes[3].axisFlags & kAxisGridLines, 0);
  ASSERT_EQ(run("g.scale(x) grid"), 0);
  for (const int32_t i : {0, 1, 2}) EXPECT_NE(a().axes[i].axisFlags & kAxisGridLines, 0) << i;

  // The later rows lean on the earlier ones. The -label row sets the hidden-labels bit, the next
  // row must clear it while setting 0x80, and zeroback must then clear 0x80. A range needs two
  // readable numbers: range(10) and range(1, x) both give 839.
  const std::vector<Case> cases = {
      {"g.scale(l) range(10)", 839, nullptr},
      {"g.scale(l) range(1, x)", 839, nullptr},
      {"g.scale(l) nosuch", 839, nullptr},
      {"g.scale(l) log -label", 0,
       [](GrAttributes& s) { return s.axes[0].scaleKind == 2 && (s.axes[0].axisFlags & kAxisLabelsHidden) != 0; }},
      {"g.scale(l) label zerotop", 0,
       [](GrAttributes& s) { return (s.axes[0].axisFlags & (kAxisLabelsHidden | 0x80)) == 0x80; }},
      {"g.scale(l) zeroback", 0, [](GrAttributes& s) { return (s.axes[0].axisFlags & 0x80) == 0; }},
      {"g.scale(l) -minor ticksin", 0,
       [](GrAttributes& s) { return (s.scaleFlags & 0x08) != 0 && s.axes[0].tickStyle == 1; }},
  };
  runCases(*this, cases, [this]() -> GrAttributes& { return a(); }, [this](const std::string& l) { return run(l); });
}

// A lone log on a box plot is an error and leaves the scale kind at 0, but the same word followed
// by grid reports no error.
TEST_F(GraphCommands, ScaleOnABoxPlotRefusesLogAlone) {
  EXPECT_EQ(run("bp.scale log"), 839);
  EXPECT_EQ(a("BP").axes[0].scaleKind, 0);
  EXPECT_EQ(run("bp.scale log grid"), 0);
}

TEST_F(GraphCommands, DateLabelFormatsAndIntervals) {
  // Splits the packed 64-bit rule: bits 60 to 63 hold the group, bits 56 to 59 the entry within
  // it, and bit 52 is set for a four-digit year. A rule whose top hexadecimal digits are 601 is
  // therefore group 6, entry 0, four digits, as expected for mm/dd/YYYY.
  const auto rule = [](GrAttributes& s, uint64_t group, uint64_t entry, uint64_t four) {
    return (s.dateLabelRule >> 60) == group && ((s.dateLabelRule >> 56) & 0xF) == entry &&
           ((s.dateLabelRule >> 52) & 1) == four;
  };
  // Quotes matter in a date picture: the quoted mm gives entry 0 of group 5 and the bare mm gives
  // entry 1. An interval step of 0 is refused while 5 is stored as given. The -minor row checks
  // the same scaleFlags bit that the scale command's -minor sets.
  const std::vector<Case> cases = {
      {"g.datelabel format(\"mm/dd/YYYY\")", 0, [&](GrAttributes& s) { return rule(s, 6, 0, 1); }},
      {"g.datelabel format(YY)", 0, [&](GrAttributes& s) { return rule(s, 1, 0, 0); }},
      {"g.datelabel format(Q)", 0, [&](GrAttributes& s) { return rule(s, 3, 0, 0); }},
      {"g.datelabel format(\"mm\")", 0, [&](GrAttributes& s) { return rule(s, 5, 0, 0); }},
      {"g.datelabel format(mm)", 0, [&](GrAttributes& s) { return rule(s, 5, 1, 0); }},
      {"g.datelabel interval(y, 5)", 0,
       [](GrAttributes& s) { return s.obsLabelOption == 4 && s.dateLabelStep == 5; }},
      {"g.datelabel interval(y, 0)", 846, nullptr},
      {"g.datelabel interval(w)", 846, nullptr},
      {"g.datelabel -minor", 0, [](GrAttributes& s) { return (s.scaleFlags & 0x08) != 0; }},
      {"g.datelabel -span", 0, [](GrAttributes& s) { return s.obsTickMode() == 1; }},
      {"g.datelabel span", 0, [](GrAttributes& s) { return s.obsTickMode() == 0; }},
      {"g.datelabel nosuch", 846, nullptr},
  };
  runCases(*this, cases, [this]() -> GrAttributes& { return a(); }, [this](const std::string& l) { return run(l); });
  // A date picture outside the tables is kept as the custom format.
  ASSERT_EQ(run("g.datelabel format(\"YYYY'\")"), 0);
  // Group 10 marks a custom picture, whose text lies in obsLabelBlock from byte 16. The first 16
  // bytes are the alignment field, so an alignment text longer than its 15 characters would run
  // into the picture.
  EXPECT_EQ(a().dateLabelRule >> 60, 10u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a().obsLabelBlock + 16)), "YYYY'");
  // The alignment field keeps 15 characters and its terminator.
  ASSERT_EQ(run("g.datelabel interval(obs, 1, abcdefghijklmnopqrst)"), 0);
  // The command passes twenty letters, a to t, and the text must stop at the fifteenth, O. The
  // unquoted word also arrives in capitals.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a().obsLabelBlock)), "ABCDEFGHIJKLMNO");
}

TEST_F(GraphCommands, SetElemOnSeries) {
  // Saved to show that setelem(3) on a graph of two lines changes neither of them, although it
  // reports no error. Command numbers start at 1 and lineStyle at 0, so setelem(2) is read back
  // from lineStyle(1).
  const uint32_t colours[2] = {a().lineStyle(0)->lineColour, a().lineStyle(1)->lineColour};
  EXPECT_EQ(run("g.setelem(3) lcolor(red)"), 0);
  EXPECT_EQ(a().lineStyle(0)->lineColour, colours[0]);
  EXPECT_EQ(a().lineStyle(1)->lineColour, colours[1]);
  ASSERT_EQ(run("g.setelem(2) symbol(circle) lwidth(2)"), 0);
  EXPECT_EQ(a().lineStyle(1)->symbol, 0);
  EXPECT_EQ(a().lineStyle(1)->lineWidth, widthCodeOfPoints(2));
  // Presets also count from 1 in the command and from 0 in the record: preset(3) stores line
  // pattern 2 and symbol 2, the symbol carrying the kHidden flag as well.
  ASSERT_EQ(run("g.setelem(1) preset(3) default(x)"), 0);
  EXPECT_EQ(a().lineStyle(0)->linePattern, 2);
  EXPECT_EQ(a().lineStyle(0)->symbol, (2 | GrLineStyle::kHidden));
  // The quotes protect the comma, which would otherwise separate arguments, and keep the mixed
  // case of the text.
  ASSERT_EQ(run("g.setelem(1) legend(\"Real GDP, 2010 Prices\")"), 0);
  EXPECT_EQ(std::string(a().lineStyle(0)->legendText.view()), "Real GDP, 2010 Prices");
  // Three different refusals: a box element named on a line graph gives 832, an unknown property
  // gives 831, and a property without its value gives 832.
  EXPECT_EQ(run("g.setelem(mean) symbol(star)"), 832);
  EXPECT_EQ(run("g.setelem(1) nosuch(1)"), 831);
  EXPECT_EQ(run("g.setelem(1) lcolor"), 832);
}

TEST_F(GraphCommands, SetElemAndSetBpElemOnABoxPlot) {
  ASSERT_EQ(run("bp.setelem(mean) symbol(star)"), 0);
  EXPECT_EQ(a("BP").boxSymbol(kBoxMean), 3);
  // An element takes just some of the properties: mean accepts a symbol but no line pattern, and
  // box refuses both a symbol and a fill colour. Colours keep red in the low byte, so red reads as
  // 0x0000FF.
  const std::vector<Case> cases = {
      {"bp.setelem(box) symbol(star)", 831, nullptr},
      {"bp.setelem(mean) lpat(dash1)", 831, nullptr},
      {"bp.setelem(box) fcolor(red)", 831, nullptr},
      {"bp.setelem(whiskers) lcolor(red)", 1810, nullptr},
      {"bp.setelem(1) lcolor(red)", 832, nullptr},
      // A word that is no element's is refused before the procedure runs.
      {"bp.setelem(nosuch) lcolor(red)", 1014, nullptr},
      {"bp.setelem(median) lcolor(red)", 0, [](GrAttributes& s) { return s.boxColour(kBoxMedian) == 0x0000FF; }},
      {"bp.setbpelem -far", 0, [](GrAttributes& s) { return !s.isBoxShown(kBoxFar); }},
      {"bp.setbpelem -whiskers", 0, [](GrAttributes& s) { return !s.isBoxShown(kBoxWhiskers); }},
      {"bp.setbpelem -box", 831, nullptr},
      {"bp.setbpelem width", 832, nullptr},
      {"bp.setbpelem ci(notch)", 0, [](GrAttributes& s) { return s.boxConfidence == 2; }},
      {"bp.setbpelem ci(sometimes)", 831, nullptr},
  };
  runCases(*this, cases, [this]() -> GrAttributes& { return a("BP"); },
           [this](const std::string& l) { return run(l); });
}

TEST_F(GraphCommands, LegendPlacesAndStylesTheLegend) {
  const std::vector<Case> cases = {
      {"g.legend(off)", 0, [](GrAttributes& s) { return (s.legendFlags & 1) == 0; }},
      {"g.legend(1.5, 2)", 0,
       [](GrAttributes& s) {
         // Coordinates are stored in hundredths, so (1.5, 2) becomes 150 and 200 with position
         // code 5 for a user position. The row before switched the legend off, so the last
         // condition shows that placing a legend makes it visible again.
         return s.legendPosition == 5 && s.legendX == 150 && s.legendY == 200 && s.legendBox == 0 &&
                (s.legendFlags & 1) != 0;
       }},
      {"g.legend columns(3) position(bl)", 0,
       [](GrAttributes& s) { return s.legendOption == 3 && s.legendPosition == 1; }},
      {"g.legend position(left, 1)", 0, [](GrAttributes& s) { return s.legendPosition == 3; }},
      {"g.legend position(1)", 840, nullptr},
      {"g.legend columns(x)", 0, [](GrAttributes& s) { return s.legendOption == 0; }},
      {"g.legend -inbox textcolor(red)", 0,
       [](GrAttributes& s) { return s.legendBox == 0 && s.legendTextColour == 0x0000FF; }},
      {"g.legend nosuch", 840, nullptr},
  };
  runCases(*this, cases, [this]() -> GrAttributes& { return a(); }, [this](const std::string& l) { return run(l); });
}

// The low digits hold the kind (0x10 line, 0x20 bar, 0x30 area) and 0x2000 is the stacking bit. In
// bar(s, l) the second letter wins: the result is 0x1020, without the 0x2000 that s alone gives.
// The line(x) row sets scaleFlags bit 0x20 so that line(n) has something to clear.
TEST_F(GraphCommands, TypeWordsAndTheirLetters) {
  const std::vector<Case> cases = {
      {"g1.type(s) bar", 0, [](GrAttributes& s) { return s.types[0].type == 0x2020; }},
      {"g1.type(b) scat", 0, [](GrAttributes& s) { return s.types[0].type == 0x20002; }},
      {"g1.type(l) line", 0, [](GrAttributes& s) { return s.types[0].type == 0x10; }},
      {"g1.type boxplot", 838, nullptr},
      {"g1.bar(s, l)", 0, [](GrAttributes& s) { return s.types[0].type == 0x1020; }},
      {"g1.bar(s)", 0, [](GrAttributes& s) { return s.types[0].type == 0x2020; }},
      {"g1.area(s)", 0, [](GrAttributes& s) { return s.types[0].type == 0x2030; }},
      {"g1.line(x)", 0, [](GrAttributes& s) { return s.types[0].type == 0x10 && (s.scaleFlags & 0x20) != 0; }},
      {"g1.line(n)", 0, [](GrAttributes& s) { return (s.scaleFlags & 0x20) == 0 && s.axes[0].scaleKind == 3; }},
      {"g1.boxplot", 2127, nullptr},
  };
  runCases(*this, cases, [this]() -> GrAttributes& { return a("G1"); },
           [this](const std::string& l) { return run(l); });
}

TEST_F(GraphCommands, TypeChangeOfASpecialGraphIsRefused) {
  Graph* box = graph("BP");
  // Confirms that the box plot carries a special kind in these bits; on an ordinary graph the
  // refusal below would not be put to the test.
  ASSERT_NE(box->attributes()->types[0].type & 0x0FF00000u, 0u);
  const uint32_t type = box->attributes()->types[0].type;
  // The procedure is called by number, past the command processor, so the error is read from the
  // thread instead of from a return code. A refusal still returns the graph itself, not null, so
  // callers cannot detect it from the result.
  EXPECT_EQ(box->runProc(230, {}, vstring()), box);
  EXPECT_EQ(currentThreadErrorCode(), 1801);
  EXPECT_EQ(box->attributes()->types[0].type, type);
}

TEST_F(GraphCommands, FontArgumentsAndSetFont) {
  // Heights are stored negative and in hundredths of a point, so 12 becomes -1200. The word all
  // must reach every axis label font as well as the legend and text fonts.
  ASSERT_EQ(run("g.setfont all(12)"), 0);
  for (const GrAxisRecord& r : a().axes) EXPECT_EQ(r.labelFont.height, -1200);
  EXPECT_EQ(a().legendFont.height, -1200);
  EXPECT_EQ(a().textFont.height, -1200);
  ASSERT_EQ(run("g.legend font(12pt, b)"), 0);
  LogFont f = graphDefaultFont();
  resolveFont(a().legendFont, f);
  EXPECT_EQ(f.weight, 700);
  ASSERT_EQ(run("g.legend font(-b, i)"), 0);
  // Reset before resolving again, because resolveFont fills in an existing LogFont and the 700
  // weight of the first call could otherwise linger and hide a missing change.
  f = graphDefaultFont();
  resolveFont(a().legendFont, f);
  EXPECT_EQ(f.weight, 400);
  EXPECT_EQ(f.italic, 1);
  const GrFontRef kept = a().legendFont;
  EXPECT_EQ(run("g.legend font(nosuchface)"), 1507);
  EXPECT_EQ(a().legendFont, kept);
  EXPECT_EQ(run("g.setfont nosuch(12)"), 840);
}

TEST_F(GraphCommands, AddTextPositionsEscapesAndReplacement) {
  Graph* g = graph("G");
  // Collects the text objects of one placement code, in slot order, starting at kFirstUserSlot. It
  // scans afresh on each call because addtext can replace an object, which would leave an earlier
  // pointer dangling. The pointers belong to the graph.
  const auto texts = [g](int32_t placement) {
    std::vector<GrTextObject*> out;
    for (int32_t i = kFirstUserSlot; i < g->childCount(); ++i) {
      auto* t = dynamic_cast<GrTextObject*>(g->childAt(i));
      if (t != nullptr && t->placement == placement) out.push_back(t);
    }
    return out;
  };
  ASSERT_EQ(run("g.addtext(t) \"first\""), 0);
  // A second text at the top replaces the first, so one remains, unless keep is given. C++
  // escaping doubles the backslashes: the command holds a backslash and n, which becomes a
  // carriage return and line feed, and in the next text two backslashes become one.
  ASSERT_EQ(run("g.addtext(t) \"Top a\\nb\""), 0);
  ASSERT_EQ(texts(3).size(), 1u);
  EXPECT_EQ(texts(3)[0]->text, "Top a\r\nb");
  ASSERT_EQ(run("g.addtext(t, keep) \"More\\\\\""), 0);
  ASSERT_EQ(texts(3).size(), 2u);
  EXPECT_EQ(texts(3)[1]->text, "More\\");
  ASSERT_EQ(run("g.addtext(1.5, 2, x, textcolor(red), just(c)) \"At\""), 0);
  ASSERT_EQ(texts(4).size(), 1u);
  // Positions are stored at 7200 to the unit: 1.5 gives 10800 and 2 gives 14400.
  EXPECT_EQ(texts(4)[0]->x, 10800);
  EXPECT_EQ(texts(4)[0]->y, 14400);
  EXPECT_EQ(texts(4)[0]->inBox, 1);
  EXPECT_EQ(texts(4)[0]->textColour, 0x0000FFu);
  EXPECT_EQ(texts(4)[0]->justification, 2);
  EXPECT_EQ(texts(3).size(), 2u) << "a user position removes nothing";
}

TEST_F(GraphCommands, DrawLinesAndShades) {
  Graph* g = graph("G1");
  const auto objects = [g]() {
    std::vector<DrawObj*> out;
    for (int32_t i = kFirstUserSlot; i < g->childCount(); ++i) {
      if (auto* d = dynamic_cast<DrawObj*>(g->childAt(i))) out.push_back(d);
    }
    return out;
  };
  // Colour parts are brought into range instead of refused: 300 becomes 255, -5 becomes 0 and the
  // unreadable x becomes 0. With red in the low byte that makes 0x0000FF.
  ASSERT_EQ(run("g1.draw(line, left, rgb(300, -5, x)) 3"), 0);
  ASSERT_EQ(objects().size(), 1u);
  EXPECT_EQ(objects()[0]->isLine, 1);
  EXPECT_EQ(objects()[0]->axis, 0);
  EXPECT_EQ(objects()[0]->beginValue, 3);
  EXPECT_EQ(objects()[0]->lineColour, 0x0000FFu);
  ASSERT_EQ(run("g1.draw(shade, bottom) 1992 1995"), 0);
  ASSERT_EQ(objects().size(), 2u);
  EXPECT_EQ(objects()[1]->isLine, 0);
  EXPECT_EQ(objects()[1]->onObsAxis, 1);
  // An unknown kind or axis letter reports no error and adds nothing, so the object count is the
  // sole sign that the line had no effect. An unknown colour, by contrast, gives 833.
  EXPECT_EQ(run("g1.draw(q, left) 1"), 0);
  EXPECT_EQ(run("g1.draw(line, q) 1"), 0);
  EXPECT_EQ(objects().size(), 2u);
  EXPECT_EQ(run("g1.draw(dashline, left, width(2), color(nosuch)) 1"), 833);
  EXPECT_EQ(objects().size(), 2u) << "a failed colour adds nothing";
}

TEST_F(GraphCommands, DrawAndTextDefaults) {
  ASSERT_EQ(run("g.drawdefault linecolor(red) shadecolor(blue) width(2) pattern(dash3)"), 0);
  // The numbering runs against the order of the command: the line colour is kept in panelColour2
  // and the shade colour in panelColour1.
  EXPECT_EQ(a().panelColour2, 0x0000FFu);
  EXPECT_EQ(a().panelColour1, 0xFF0000u);
  EXPECT_EQ(a().panelLineWidth, widthCodeOfPoints(2));
  EXPECT_EQ(a().panelOption, 3);
  EXPECT_EQ(run("g.drawdefault linecolor(green) shadecolor(nosuch) width(1)"), 833);
  EXPECT_EQ(a().panelColour2, 0x008000u) << "values before the failed token still apply";
  EXPECT_EQ(a().panelColour1, 0u) << "a failed colour counts as black";
  EXPECT_EQ(a().panelLineWidth, widthCodeOfPoints(2)) << "tokens after it are not read";
  ASSERT_EQ(run("g.textdefault textcolor(red) font(14)"), 0);
  EXPECT_EQ(a().panelColour5, 0x0000FFu);
  EXPECT_EQ(a().panelFont.height, -1400);
}

TEST_F(GraphCommands, NameAndAlign) {
  ASSERT_EQ(run("g.name(2) Real GDP"), 0);
  EXPECT_EQ(std::string(a().lineStyle(1)->legendText.view()), "Real GDP");
  const std::string kept(a().lineStyle(0)->legendText.view());
  // The graph has two lines, so element 3 does not exist; the command reports no error and the
  // first line's name must stay. The name is copied to a string beforehand because a view could
  // follow a rewritten text.
  EXPECT_EQ(run("g.name(3) Other"), 0);
  EXPECT_EQ(std::string(a().lineStyle(0)->legendText.view()), kept);
  Graph* m = graph("M");
  const int16_t columns = m->columns;
  // A missing value among the align arguments leaves the column count as it was, again without an
  // error.
  EXPECT_EQ(run("m.align(2, 0.5, na)"), 0);
  EXPECT_EQ(m->columns, columns);
}

TEST_F(GraphCommands, MetafileAndPostScriptNeedAName) {
  EXPECT_EQ(run("g.metafile"), 465);
  EXPECT_EQ(run("g.ps(c)"), 465);
  EXPECT_EQ(run("g.save"), 465);
  EXPECT_EQ(run("g.bplabel"), 1811);
}

// The observation sort over a graph of series values: x ascending and y
// with ties and a missing value.
class GraphSort : public GraphCommands {
 protected:
  // The recode gives k the value 1 in 1991 and 1994, a missing value in 1998 and 2 in the other
  // years; v falls from 10 to 1. So k tests ties and missing values, while v is already in
  // descending order.
  void SetUp() override {
    GraphCommands::SetUp();
    for (const char* line : {"series k = @recode(@trend = 8, na, 2 - (@trend = 1) - (@trend = 4))",
                             "series v = 10 - @trend",
                             "line(n=s) k v", "do s.setupdate(off)"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  // An empty result means that the graph has no labels of its own, which the tests use to tell
  // whether a sort has given it any.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    Graph* g = graph("S");
    if (g->obsLabels == nullptr) return out;
    for (int32_t i = 0; i < g->obsLabels->cellCount(); ++i) out.emplace_back(g->obsLabels->textAt(i));
    return out;
  }
};

TEST_F(GraphSort, AscendingKeepsTiesInOrderAndDescendingPutsMissingLast) {
  // The two years with k = 1 come first in calendar order, then the seven with k = 2, also in
  // calendar order, and 1998 with its missing k closes the list.
  ASSERT_EQ(run("s.sort(1)"), 0);
  EXPECT_THAT(labels(), ::testing::ElementsAre("1991", "1994", "1990", "1992", "1993", "1995", "1996", "1997", "1999",
                                             "1998"));
  ASSERT_EQ(run("s.sort(-1, 2)"), 0);
  // Within k = 2, v ascending reverses the years; the missing k stays last.
  EXPECT_THAT(labels(), ::testing::ElementsAre("1999", "1997", "1996", "1995", "1993", "1992", "1990", "1994", "1991",
                                             "1998"));
  // Element 0 is k. Its missing value must now be the last code, matching the 1998 label; sorting
  // the labels alone would leave it in ninth place.
  const std::vector<uint16_t> codes = graph("S")->layer(0)->element(0)->codes();
  EXPECT_EQ(codes.back(), kNACode) << "the data moved with the labels";
}

TEST_F(GraphSort, AlreadySortedIsUnchangedAndKeysAreChecked) {
  const std::vector<uint16_t> before = graph("S")->layer(0)->element(1)->codes();
  ASSERT_EQ(run("s.sort(0)"), 0);
  EXPECT_TRUE(labels().empty()) << "a graph without its own labels keeps its order";
  ASSERT_EQ(run("s.sort(-2)"), 0);
  EXPECT_EQ(graph("S")->layer(0)->element(1)->codes(), before) << "v is already descending";
  // The same command left no labels before sort(-2) ran; now it must list all ten years in order.
  ASSERT_EQ(run("s.sort(0)"), 0);
  EXPECT_THAT(labels(), ::testing::ElementsAre("1990", "1991", "1992", "1993", "1994", "1995", "1996", "1997", "1998",
                                               "1999"));
  // Each kind of bad key has its own code: a number past the two series gives 1807, an empty key
  // 1805, an unknown name 1806 and stray quotes 14. The words obs label are accepted as a key.
  const std::vector<Case> cases = {
      {"s.sort(3)", 1807, nullptr},
      {"s.sort(\"\")", 1805, nullptr},
      {"s.sort(nosuch)", 1806, nullptr},
      {"s.sort(ab\"c\")", 14, nullptr},
      {"s.sort(obs label)", 0, nullptr},
  };
  runCases(*this, cases, [this]() -> GrAttributes& { return a("S"); },
           [this](const std::string& l) { return run(l); });
}

TEST_F(GraphSort, DialogAsksFirstAndAnUntouchedTertiaryRowAddsNothing) {
  testing::ScopedScriptedUi ui;
  // Keys (series 1, series 1, series 2) descending on the first row: the
  // tertiary row follows the primary, so the ties of k keep their order.
  ui::DialogValues keys;
  // The controls count series from 0, so 0, 0, 1 choose series 1, 1 and 2, and the 1 in control
  // 6465 makes the first row descending.
  keys.setNumber(6462, 0);
  keys.setNumber(6463, 0);
  keys.setNumber(6464, 1);
  keys.setNumber(6465, 1);
  ui->expectDialog("GROUP_SORT", ui::kAnswerOk, keys);
  // Answering No brings the dialog back instead of sorting, so a second dialog and question are
  // scripted and two dialog requests are expected. The sort goes ahead on Yes.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  ui->expectDialog("GROUP_SORT", ui::kAnswerOk, keys);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_TRUE(graph("S")->sortDialog());
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(6462), "Series 1 - K\nSeries 2 - V");
  // Years with k = 2 lead in calendar order. Had the third row counted, ascending v would have
  // reversed them to begin with 1999, as sort(-1, 2) does.
  EXPECT_THAT(labels(), ::testing::ElementsAre("1990", "1992", "1993", "1995", "1996", "1997", "1999", "1991", "1994",
                                               "1998"));
  ui->expectDialog("GROUP_SORT", ui::kAnswerCancel);
  EXPECT_FALSE(graph("S")->sortDialog());
}

// With 600 undated observations the sort is refused with 1809 until the graph carries labels of
// its own. x falls with the trend, so the ascending sort has real reordering to do.
TEST(GraphSortLimit, SixHundredObservationsNeedTheirOwnLabels) {
  testing::CreatedWorkfile page("u 600");
  for (const char* line : {"series x = -@trend", "line(n=s) x", "do s.setupdate(off)"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  EXPECT_EQ(testing::runCommandLine("do s.sort(1)"), 1809);
  ASSERT_EQ(testing::runCommandLine("do s.setobslabel(obsnum)"), 0);
  EXPECT_EQ(testing::runCommandLine("do s.sort(1)"), 0);
}

TEST_F(GraphCommands, SetObsLabelSlotsAndSteps) {
  ASSERT_EQ(run("g.setupdate(off)"), 0);
  // Start 3 and step 2 fill places 3, 5, 7 and 9, which are indexes 2, 4, 6 and 8. The fifth word
  // would land on index 10, past the ten observations, and is dropped without an error. Skipped
  // places read as empty text.
  ASSERT_EQ(run("g.setobslabel(3, 2) a b c d e"), 0);
  Graph* g = graph("G");
  ASSERT_NE(g->obsLabels, nullptr);
  EXPECT_EQ(g->obsLabels->textAt(2), "A");
  EXPECT_EQ(g->obsLabels->textAt(4), "B");
  EXPECT_EQ(g->obsLabels->textAt(6), "C");
  EXPECT_EQ(g->obsLabels->textAt(8), "D");
  EXPECT_EQ(g->obsLabels->textAt(3), "");
  EXPECT_EQ(run("g.setobslabel(999) x"), 831);
  ASSERT_EQ(run("g.setobslabel(obsnum)"), 0);
  EXPECT_EQ(g->obsLabels->textAt(0), "1");
  EXPECT_EQ(run("g.setobslabel(nosuch)"), 1014) << "a word no option row takes is refused before the procedure runs";
  ASSERT_EQ(testing::runCommandLine("alpha names = \"n\" + @str(@trend)"), 0);
  ASSERT_EQ(run("g.setobslabel(series) names"), 0);
  EXPECT_EQ(g->obsLabels->textAt(3), "n3");
  EXPECT_EQ(run("g.setobslabel(series) x"), 0) << "a numeric series makes no labels";
  EXPECT_EQ(g->obsLabels->textAt(3), "n3");
  EXPECT_EQ(run("bp.setobslabel(series) nosuch"), 831) << "a live graph keeps only a series that exists";
  ASSERT_EQ(run("bp.setobslabel(series) names"), 0);
  // For a live graph the name of the label series is kept in the title attribute, not as label
  // texts.
  EXPECT_EQ(std::string(a("BP").title.view()), "NAMES");
  ASSERT_EQ(run("g.setobslabel(clear)"), 0);
  // Clearing removes the label array itself, so readers of obsLabels must allow for null.
  EXPECT_EQ(g->obsLabels, nullptr);
  EXPECT_EQ(run("m.setobslabel(blank)"), 1812);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

std::vector<vstring> optionList(std::initializer_list<const char*> texts) {
  std::vector<vstring> out;
  for (const char* t : texts) out.emplace_back(t);
  return out;
}

TEST(GraphSaveOptions, KindsUnitsAndResolution) {
  struct Row {
    // An initializer_list refers to an array it does not own. Here the arrays live as long as the
    // rows table they initialise; a Row copied out of the table would not keep them alive.
    std::initializer_list<const char*> options;
    int32_t error;
    int32_t kind;
    int32_t unit;
    int32_t dotsPerInch;  // -1: the screen's
  };
  // With pixels the resolution is the screen's and D=300 is ignored. D must lie from 1 to 9999,
  // loses its fraction (150.7 becomes 150) and leaves the preset 96 when refused. A failed read
  // still stores the kind and unit, as the EPS row shows with 2 and 4. Unknown words are passed
  // over.
  const Row rows[] = {
      {{}, 0, 1, 0, 96},
      {{"T=XYZ"}, 0, 1, 0, 96},
      {{"T=PNG", "W=800", "U=PIXELS", "D=300"}, 0, 6, 4, -1},
      {{"T=EPS", "U=PIXELS"}, 1580, 2, 4, 96},
      {{"T=WMF", "D=0"}, 1535, 0, 0, 96},
      {{"T=PNG", "D=10000"}, 1535, 6, 0, 96},
      {{"T=PNG", "D=9999"}, 0, 6, 0, 9999},
      {{"T=JPG", "D=150.7", "U=CM"}, 0, 5, 1, 150},
      {{"T = postscript", "U=PICAS", "NOSUCH=1"}, 0, 2, 3, 96},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(r.options.begin(), r.options.end())));
    // The code is checked after each row, so an error left by an earlier row must not carry over.
    // This test has no thread error fixture to do it.
    threadErrorClear();
    const std::vector<vstring> options = optionList(r.options);
    SaveSettings s;
    s.dotsPerInch = 96;
    EXPECT_EQ(readSaveSettings(options, s), r.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), r.error);
    EXPECT_EQ(s.kind, r.kind);
    EXPECT_EQ(s.unit, r.unit);
    EXPECT_EQ(s.dotsPerInch, r.dotsPerInch < 0 ? Graph::screenPixelsPerInch() : r.dotsPerInch);
  }
  threadErrorClear();
}

TEST(GraphSaveOptions, SwitchesTakeTheirSign) {
  const std::vector<vstring> options = optionList({"-C", "LAND", "-BB", "TRANS"});
  SaveSettings s;
  ASSERT_TRUE(readSaveSettings(options, s));
  EXPECT_EQ(s.colour, 0);
  EXPECT_EQ(s.landscape, 1);
  EXPECT_EQ(s.boundingBox, 0);
  EXPECT_EQ(s.transparent, 1);
  // Read into the same settings, so PORT and -TRANS must actively undo LAND and TRANS and cannot
  // pass on default values.
  const std::vector<vstring> portrait = optionList({"PORT", "-TRANS"});
  ASSERT_TRUE(readSaveSettings(portrait, s));
  EXPECT_EQ(s.landscape, 0);
  EXPECT_EQ(s.transparent, 0);
}

TEST(GraphSaveOptions, SizesKeepTheAspectOrScaleTheAxes) {
  // A graph whose natural size is 5 by 3 inches.
  struct Row {
    // A size of -1 stands for one not given; the results are in inches whatever the unit.
    double width, height;
    int32_t unit;
    double outWidth, outHeight, xScale, yScale;
  };
  // One side alone keeps the 5 by 3 shape: width 6 gives height 3.6. Two sides stretch an axis: at
  // 6 by 2 the height would have been 3.6, so x is scaled by 3.6 / 2 = 1.8; at 2 by 6 it would
  // have been 1.2, so y is scaled by 5. A zero width brings back the natural size, while NA counts
  // as not given. In pixels, 192 at 96 per inch is 2 inches.
  const Row rows[] = {
      {-1, -1, 0, 5, 3, 1, 1},   {6, -1, 0, 6, 3.6, 1, 1},      {-1, 1.5, 0, 2.5, 1.5, 1, 1},
      {6, 2, 0, 6, 2, 1.8, 1},   {2, 6, 0, 2, 6, 1, 6 / 1.2},   {0, 4, 0, 5, 3, 1, 1},
      {NA, 4, 0, 5 * 4 / 3.0, 4, 1, 1}, {360, -1, 2, 360 * 0.013889, 3 * 360 * 0.013889 / 5, 1, 1},
      {192, -1, 4, 2, 1.2, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.width << " x " << r.height << " unit " << r.unit);
    SaveSettings s;
    s.width = r.width;
    s.height = r.height;
    s.unit = r.unit;
    s.dotsPerInch = 96;
    SaveSize size;
    saveExportSize(s, 5, 3, size);
    EXPECT_NEAR(size.width, r.outWidth, 1e-12);
    EXPECT_NEAR(size.height, r.outHeight, 1e-12);
    EXPECT_NEAR(size.xScale, r.xScale, 1e-12);
    EXPECT_NEAR(size.yScale, r.yScale, 1e-12);
  }
}

// The kind decides the extension and replaces one already typed. The dot in dir.v2 belongs to the
// folder and must survive, and enclosing quotes are dropped.
TEST(GraphSaveOptions, FileNamesKeepTheirCase) {
  EXPECT_EQ(saveFileName(vstring("MYFILE"), 4), "MYFILE.gif");
  EXPECT_EQ(saveFileName(vstring("Out.PNG"), 1), "Out.emf");
  EXPECT_EQ(saveFileName(vstring("dir.v2/Chart"), 2), "dir.v2/Chart.eps");
  EXPECT_EQ(saveFileName(vstring("\"My Chart.x\""), 6), "My Chart.png");
}

// Bytes go through uint8_t first because char may be signed, and a byte of 0x80 or more would
// otherwise spread its sign over the upper bits. The caller must make sure that four bytes exist
// from at onward.
uint32_t bigEndian32(const std::string& b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | static_cast<uint8_t>(b[at + 3]);
}

// The lowest byte comes first, as metafiles store their numbers: D7 CD C6 9A reads as 0x9AC6CDD7.
uint32_t littleEndian32(const std::string& b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at + 3])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 2])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 1])} << 8) | static_cast<uint8_t>(b[at]);
}

TEST(GraphSaveFiles, EachKindIsWrittenAndDecodes) {
  testing::CreatedWorkfile page("a 1990 1999");
  for (const char* line : {"series x = @trend", "freeze(g) x.line"}) ASSERT_EQ(testing::runCommandLine(line), 0);
  const std::string dir = testing::testRunDirectory().string() + "/";
  ASSERT_EQ(testing::runCommandLine("do g.save(t=png, w=800, u=pixels, d=50) " + dir + "Pix"), 0);
  const std::string png = testing::readFileBytes(dir + "Pix.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // In a PNG the width follows the 8-byte signature and the 8 bytes of length and type of the
  // header chunk, hence offset 16. The 800 must come through unchanged although d=50 was also
  // given.
  EXPECT_EQ(bigEndian32(png, 16), 800u) << "pixels at the screen's resolution";

  ASSERT_EQ(testing::runCommandLine("do g.save(t=eps, w=6, h=2) " + dir + "wide"), 0);
  const std::string eps = testing::readFileBytes(dir + "wide.eps");
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
  // At 72 points to the inch, 6 by 2 inches is 432 by 144. The box runs from 648 to 792, so the
  // drawing sits at the top of a page 792 points high.
  EXPECT_NE(eps.find("%%BoundingBox: 0 648 432 792\n"), std::string::npos) << eps.substr(0, 120);

  ASSERT_EQ(testing::runCommandLine("do g.save " + dir + "plain"), 0);
  const std::string emf = testing::readFileBytes(dir + "plain.emf");
  ASSERT_GT(emf.size(), 48u);
  // An enhanced metafile header carries its signature at offset 40; the size check above keeps
  // this read inside the data.
  EXPECT_EQ(littleEndian32(emf, 40), 0x464D4520u);
  // The metafile command replaces the typed .png with .wmf, so the result is looked for under the
  // new extension.
  ASSERT_EQ(testing::runCommandLine("do g.metafile(o) " + dir + "Old.png"), 0);
  const std::string wmf = testing::readFileBytes(dir + "Old.wmf");
  ASSERT_GT(wmf.size(), 22u);
  EXPECT_EQ(littleEndian32(wmf, 0), 0x9AC6CDD7u);
  ASSERT_EQ(testing::runCommandLine("do g.ps " + dir + "Post"), 0);
  EXPECT_EQ(testing::readFileBytes(dir + "Post.eps").rfind("%!PS-Adobe", 0), 0u);
}

// A T= word that names no offered kind keeps the enhanced metafile; a run
// without windows is told which kind was written, and one with its main
// window shown is not (its status line and file name say it).
TEST(GraphSaveFiles, AnUnofferedTypeWritesAMetafileAndSaysSo) {
  testing::CreatedWorkfile page("a 1990 1999");
  for (const char* line : {"series x = @trend", "freeze(g) x.line"}) ASSERT_EQ(testing::runCommandLine(line), 0);
  const std::string dir = testing::testRunDirectory().string() + "/";
  // Both unoffered words fall back to .emf. In the last row the later t= replaces the unknown one,
  // so an EPS file is written and no message is due.
  struct Case {
    const char* options;
    bool windows;
    const char* file;
    const char* told;  // the type word the message names, or null
  } cases[] = {{"t=xyz", false, "xyz.emf", "XYZ"},
               {"t=pdf, trans", false, "pdf.emf", "PDF"},
               {"t=xyz", true, "shown.emf", nullptr},
               {"t=png", false, "known.png", nullptr},
               {"t=xyz, t=eps", false, "later.eps", nullptr}};
  // TRANS sets a process-wide switch; the later tests draw without it.
  const int32_t transparent = exportTransparentBackground;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Made anew for each case, so the message counts below start from zero.
    testing::ScopedScriptedUi ui;
    ui->setMainFrameVisible(c.windows);
    if (c.told != nullptr) ui->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
    // Cuts the extension off, so the save has to choose it: xyz.emf is requested as xyz, and
    // reading xyz.emf back proves the choice.
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
    (void)testing::freshTestPath(c.file);  // the file is new, so no question asks to replace it
    ASSERT_EQ(testing::runCommandLine(std::string("do g.save(") + c.options + ") " + dir + stem), 0);
    const std::string bytes = testing::readFileBytes(dir + c.file);
    ASSERT_GT(bytes.size(), 48u);
    EXPECT_TRUE(ui->unexpectedMessages().empty());
    ASSERT_EQ(ui->shownMessages().size(), c.told != nullptr ? 1u : 0u);
    if (c.told != nullptr) {
      EXPECT_EQ(littleEndian32(bytes, 40), 0x464D4520u);
      EXPECT_EQ(ui->shownMessages()[0].text, std::string("File type ") + c.told + " is not offered: " + dir +
                                                 c.file + " was written as an enhanced metafile.");
    }
  }
  exportTransparentBackground = transparent;
}

}  // namespace
}  // namespace tamrix
