// The model's lines and variables as the views list them, and the editing
// operations on the lines.

#include "model/model_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/model_views.h"
#include "model/scenarios.h"
#include "objects/page.h"
#include "platform/testing/edited_text_pane.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/break_check.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::str;

struct Row {
  std::string name;
  int32_t kind = 0;
  std::string description;
};

Row rowOf(const object& o) {
  char buffer[512] = {};
  ObjectListLine line;
  line.buffer = buffer;
  line.capacity = sizeof buffer;
  o.describeForList(line);
  return {line.name != nullptr ? line.name : "", line.typeCode, buffer};
}

class ModelLines : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    for (const char* name : {"X", "Y", "Z", "W", "A", "B", "K", "CONS", "GDP"})
      ASSERT_NE(series::constructNamed(vstring(name), true, true, serieskind::kNumeric), nullptr);
  }
  static Model* named(const char* name, const std::vector<std::string>& lines) {
    auto* m = new Model();
    for (const std::string& l : lines) m->appendLine(vstring(l.c_str()), true, false);
    EXPECT_TRUE(m->rename(vstring(name), true, true));
    return m;
  }
  static std::vector<std::string> lines(Model& m) { return m.allLines(); }
  testing::TestPage page_{"a 1950 1960"};
  testing::ScopedScriptedUi ui_;
};

TEST_F(ModelLines, RowsOfEquationsCommentsLinksAndErrors) {
  named("M0", {"a = x + 1", "b = a(-1) * 2", "k = b + z"});
  Model m;
  for (const char* l : {"' the first block", "", "", "' goes on", "y=x+2", "", "z = y(-1) + w", "@ x", "@identity w = 3",
                        ":M0", "gdp = (x + 1"})
    m.appendLine(vstring(l), true, false);
  EXPECT_FALSE(m.rebuildLineList());
  ASSERT_FALSE(threadErrorPending());
  const ModEqSpec& list = m.lineList();
  ASSERT_EQ(list.count(), 9);
  struct Case {
    int32_t row;
    Row want;
  };
  const Case cases[] = {
      {0, {"", 205, " the first block"}},
      // The blank lines between two comments are one empty comment.
      {1, {"", 205, ""}},
      {2, {"", 205, " goes on"}},
      {3, {"\"y = x + 2 \"", 6, "Eq1:\x01\x08y  =  F( x )"}},
      {4, {"\"z = y(-1) + w \"", 6, "Eq2:\x01\x08z  =  F( w, y )"}},
      // An at sign and a blank starts a comment.
      {5, {"", 205, " x"}},
      // An identity's row leaves out its prefix.
      {6, {"\"w = 3 \"", 6, "Eq3:\x01\x08w"}},
      // The linked model's three equations follow as the fourth to sixth.
      {7, {"M0", 8, "Eq4..\x01\x08" "a, b, k  =  F( a, b, x, z )"}},
  };
  for (const Case& c : cases) {
    const Row got = rowOf(*list.at(c.row));
    EXPECT_EQ(got.name, c.want.name) << c.row;
    EXPECT_EQ(got.kind, c.want.kind) << c.row;
    EXPECT_EQ(got.description, c.want.description) << c.row;
  }
  const Row error = rowOf(*list.at(8));
  EXPECT_EQ(error.kind, 206);
  EXPECT_NE(error.description.find(" in  \"gdp = (x + 1 \""), std::string::npos) << error.description;
  EXPECT_EQ(list.at(8)->textColour(), 0x000000FFu);
  EXPECT_EQ(list.at(3)->textColour(), kWindowTextColour);
  EXPECT_EQ(equationViewHeader(list), "Equations: 6    Errors: 1");
}

TEST_F(ModelLines, OnlyCommentsGiveNoEquations) {
  Model m;
  for (const char* l : {"' one", "@", "' two"}) m.appendLine(vstring(l), true, false);
  EXPECT_TRUE(m.rebuildLineList());
  EXPECT_EQ(m.lineList().count(), 3);
  EXPECT_EQ(equationViewHeader(m.lineList()), "Equations: 0");
  EXPECT_TRUE(m.variableList().all.empty());
}

TEST_F(ModelLines, AScalarIsNoEndogenousVariable) {
  auto* s = new Scalar(2.0);
  ASSERT_TRUE(s->rename(vstring("S"), true, true));
  ASSERT_NE(currentPage()->findObject(vstring("S"), 0, false), nullptr);
  Model m;
  for (const char* l : {"s = x + 1", "y = s * x"}) m.appendLine(vstring(l), true, false);
  EXPECT_FALSE(m.rebuildLineList());
  threadErrorClear();
  ASSERT_EQ(m.lineList().count(), 2);
  EXPECT_EQ(m.lineList().at(0)->kind, 206);
  EXPECT_NE(m.lineList().at(0)->errorText.find("Invalid endogenous variable specification"), std::string::npos)
      << m.lineList().at(0)->errorText;
  EXPECT_EQ(m.lineList().at(1)->kind, 6) << "a scalar on the right is fine";
}

TEST_F(ModelLines, HeaderForTwelveEquationsAndOneError) {
  for (int32_t i = 0; i < 12; ++i)
    ASSERT_NE(series::constructNamed(vstring(("X" + std::to_string(i)).c_str()), true, true, serieskind::kNumeric), nullptr);
  Model m;
  for (int32_t i = 0; i < 12; ++i) m.appendLine(vstring(("x" + std::to_string(i) + " = y + " + std::to_string(i)).c_str()), true, false);
  // A second equation of an endogenous variable is the line in error.
  m.appendLine(vstring("x3 = 2 * y"), true, false);
  EXPECT_FALSE(m.rebuildLineList());
  EXPECT_EQ(equationViewHeader(m.lineList()), "Equations: 12    Errors: 1");
  // The status line named each equation as it was read.
  const std::vector<std::string>& status = ui_->statusTexts();
  EXPECT_NE(std::find(status.begin(), status.end(), "Processing    Eq: 13"), status.end());
  EXPECT_NE(m.lineList().at(12)->errorText.find("is specified as endogenous in another equation"), std::string::npos)
      << m.lineList().at(12)->errorText;
}

TEST_F(ModelLines, AddFactorAndInnovationLinesAttachOrFail) {
  struct Case {
    const char* line;
    bool fails;
    const char* message;
  };
  const Case cases[] = {
      {"@ADD Y Y_A", false, ""},
      {"@ADD(V) Z Z_A", false, ""},
      // Any word beginning @ADD starts an add-factor line.
      {"@ADDX Z Z_A", false, ""},
      {"@ADD X X_A", true, "is not endogenous"},
      {"@ADD Y X", true, "appears as both an add factor and a variable"},
      {"@ADD Y", true, "Illegal Add Factor specification"},
      {"@INNOV Y 0.5", false, ""},
      {"@INNOV Y", true, "Illegal @INNOV specification"},
  };
  for (const Case& c : cases) {
    Model m;
    for (const char* l : {"y = x + 1", "z = y * 2"}) m.appendLine(vstring(l), true, false);
    m.appendLine(vstring(c.line), true, false);
    EXPECT_EQ(m.rebuildLineList(), !c.fails) << c.line;
    ASSERT_EQ(m.lineList().count(), c.fails ? 3 : 2) << c.line;
    if (c.fails) {
      EXPECT_NE(m.lineList().at(2)->errorText.find(c.message), std::string::npos) << m.lineList().at(2)->errorText;
    }
  }
  // A second add factor of one equation.
  Model twice;
  for (const char* l : {"y = x + 1", "@ADD Y Y_A", "@ADD Y Y_B"}) twice.appendLine(vstring(l), true, false);
  EXPECT_FALSE(twice.rebuildLineList());
  EXPECT_NE(twice.lineList().at(1)->errorText.find("Multiple add factors"), std::string::npos);
}

TEST_F(ModelLines, VariablesFromNamesAndPatterns) {
  Model m;
  for (const char* l : {"y = x + z + w", "cons = y + gdp"}) m.appendLine(vstring(l), true, false);
  ASSERT_TRUE(m.rebuildLineList());
  const auto names = [&](const char* text) {
    std::vector<std::string> out;
    for (const ModSeries* v : m.variablesFromText(vstring(text))) out.push_back(v->variableName());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names("z x"), (Names{"Z", "X"})) << "names in their order";
  EXPECT_EQ(names("c* g?p nosuch"), (Names{"CONS", "GDP"})) << "patterns; a word matching nothing is skipped";
  EXPECT_EQ(names("w(\"1951 1952\") w ?"), (Names{"W", "Y", "X", "Z"})) << "the sample cut off, each once, in the list's order";
  EXPECT_TRUE(names("").empty());
  threadErrorSet(1017);
  EXPECT_TRUE(names("x").empty()) << "nothing while an error is pending";
  threadErrorClear();

  // The marks follow patterns of both scenarios; an endogenous variable
  // is never marked.
  m.scenarios.active = m.scenarios.at(2);
  m.scenarios.active->overrideList = vstring("g* *");
  m.scenarios.alternate = m.scenarios.at(1);
  m.scenarios.alternate->overrideList = vstring("?");
  m.applyScenarioMarks();
  const ModSerList& v = m.variableList();
  EXPECT_EQ(v.find("GDP")->overrideMarks, 1);
  EXPECT_EQ(v.find("X")->overrideMarks, 3);
  EXPECT_EQ(v.find("Y")->overrideMarks, 0);
  EXPECT_EQ(v.find("CONS")->overrideMarks, 0);
}

// Window repaints the model asks for, as the window library would get them.
std::vector<Model*> gRefreshed;
void recordRefresh(Model* model) { gRefreshed.push_back(model); }

TEST_F(ModelLines, TrackingAndScenarioChangesRefreshMarksAndWindows) {
  Model m;
  m.appendLine(vstring("y = x + 1"), true, false);
  m.solveSpec.trackAll = 1;
  ASSERT_TRUE(m.rebuildLineList());
  ASSERT_TRUE(m.variableList().find("Y")->tracked);
  // Yes to turning Track All off refreshes the marks at once.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_EQ(m.setTracked(vstring("Y"), false), 1);
  EXPECT_FALSE(m.variableList().find("Y")->tracked);

  gRefreshed.clear();
  const ModelWindowRefresher previous = installModelWindowRefresher(recordRefresh);
  Scenario* mine = m.scenarios.at(2);
  mine->overrideList = vstring("X");
  ScenarioCopyTransfer t;
  t.list = &m.scenarios;
  t.model = &m;
  t.sourceIndex = 2;
  t.destinationIndex = 1;
  t.createSeries = 0;
  Scenario* other = m.scenarios.addNew();
  t.destinationIndex = 3;
  other->mergeFrom(t);
  EXPECT_EQ(str(other->overrideList), "X");
  ui_->expectMessage("MSG_EXCLAMATION_OC", ui::kAnswerOk);
  mine->applyOverridesToActuals();
  (void)installModelWindowRefresher(previous);
  EXPECT_EQ(gRefreshed, (std::vector<Model*>{nullptr, nullptr})) << "the current object window, each time";
}

TEST_F(ModelLines, VariablesKindsLagsDependentsAndColours) {
  Model m;
  for (const char* l : {"y = x(-2) + z(1)", "cons = y + w", "@ADD CONS CONS_A"}) m.appendLine(vstring(l), true, false);
  m.scenarios.active = m.scenarios.at(2);
  m.scenarios.active->overrideList = vstring("X");
  m.solveSpec.trackAll = 0;
  m.solveSpec.trackedList = vstring("CONS");
  ASSERT_TRUE(m.rebuildLineList());
  const ModSerList& v = m.variableList();
  EXPECT_EQ(v.endogenousCount, 2);
  EXPECT_EQ(v.exogenousCount, 3);
  EXPECT_EQ(v.addFactorCount, 1);
  const ModSeries* x = v.find("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->minLag, -2);
  EXPECT_EQ(v.find("Z")->maxLead, 1);
  EXPECT_EQ(v.find("Y")->dependents, (std::vector<std::string>{"CONS"}));
  EXPECT_EQ(v.find("CONS_A")->equation, 1);
  EXPECT_EQ(v.find("CONS")->textColour(), 0x00FF0000u);  // tracked: blue
  EXPECT_EQ(v.find("Y")->textColour(), kWindowTextColour);
  EXPECT_EQ(x->textColour(), 0x000000FFu);  // overridden: red
  EXPECT_EQ(rowOf(*x).description, "Exog  \x01\x08");
  EXPECT_EQ(rowOf(*x).kind, 201);
  EXPECT_EQ(rowOf(*v.find("CONS")).description, "Eq2  \x01\x08");
}

TEST_F(ModelLines, TheViewListSortsFiltersAndFollowsDependencies) {
  Model m;
  for (const char* l : {"y = x + z", "cons = y + w", "k = cons(-1)"}) m.appendLine(vstring(l), true, false);
  ASSERT_TRUE(m.rebuildLineList());
  ModSerView view(m);
  const auto names = [&] {
    std::vector<std::string> out;
    for (ModSeries* s : view.list().variables) out.push_back(s->variableName());
    return out;
  };
  // The default keys sort by name only.
  EXPECT_EQ(names(), (std::vector<std::string>{"CONS", "K", "W", "X", "Y", "Z"}));
  EXPECT_EQ(view.title(), "All Model Variables");
  EXPECT_EQ(view.countLine(), "Variables: 6  (Endog = 3 , Exog = 3 , Adds = 0)");
  ModSerList& v = m.variableList();
  v.sortKeys = sortkey::kType | (sortkey::kEquation << 4);
  view.rebuild();
  EXPECT_EQ(names(), (std::vector<std::string>{"Y", "CONS", "K", "W", "X", "Z"}));
  v.sortKeys = 16;
  v.namePattern = "c*";
  view.rebuild();
  EXPECT_EQ(names(), (std::vector<std::string>{"CONS"}));
  EXPECT_EQ(view.title(), "All Variables with Names Matching c*");
  v.namePattern = "*";
  v.dependencyMode = 1;
  v.referenceName = "CONS";
  view.rebuild();
  EXPECT_EQ(names(), (std::vector<std::string>{"W", "Y"}));
  EXPECT_EQ(view.title(), "Variables in the CONS Equation");
  v.dependencyMode = 2;
  v.referenceName = "Y";
  view.rebuild();
  EXPECT_EQ(names(), (std::vector<std::string>{"CONS"}));
  EXPECT_EQ(view.title(), "Endogenous that Depend On Y");
  // An exogenous reference has no equation; a name no variable bears
  // lists every variable.
  v.dependencyMode = 1;
  v.referenceName = "X";
  view.rebuild();
  EXPECT_TRUE(names().empty());
  v.referenceName = "NOSUCH";
  view.rebuild();
  EXPECT_EQ(v.dependencyMode, 0);
  EXPECT_EQ(names().size(), 6u);
}

TEST_F(ModelLines, EditingLinesThroughTheEditor) {
  Model m;
  for (const char* l : {"y = x + 1", "z = y * 2"}) m.appendLine(vstring(l), true, false);
  ASSERT_TRUE(m.rebuildLineList());
  // Editing a line into two keeps the first in its place.
  ui::DialogValues two;
  two.setText(lineeditdlg::kText, "y = x + 5\r\nw = y");
  ui_->expectDialog(lineeditdlg::kInsertTemplate, ui::kAnswerOk, two);
  m.editNodeLines(*m.lineList().at(0));
  EXPECT_EQ(lines(m), (std::vector<std::string>{"y = x + 5", "w = y", "z = y * 2"}));
  EXPECT_EQ(m.lineList().equationCount, 3);
  // Three lines with an empty one between insert an empty comment.
  m.editLines(1, true, "a = 1\r\n\r\nb = 2", false);
  EXPECT_EQ(lines(m), (std::vector<std::string>{"y = x + 5", "a = 1", "'", "b = 2", "w = y", "z = y * 2"}));
  // Cancel changes nothing.
  ui_->expectDialog(lineeditdlg::kInsertTemplate, ui::kAnswerCancel);
  m.editLines(32000, true, std::string(), true);
  EXPECT_EQ(lines(m).size(), 6u);
  // Deleting a line takes its add-factor and innovation lines with it.
  for (const char* l : {"@ADD Z Z_A", "@INNOV Z 0.3"}) m.appendLine(vstring(l), true, false);
  ASSERT_TRUE(m.rebuildLineList());
  m.deleteNodes({m.lineList().at(m.lineList().count() - 1), m.lineList().at(1)});
  EXPECT_EQ(lines(m), (std::vector<std::string>{"y = x + 5", "'", "b = 2", "w = y"}));
  EXPECT_EQ(deleteLineQuestion(std::string(50, 'q')), "Delete \"" + std::string(32, 'q') + "..\" from model ?");
  EXPECT_EQ(deleteLineQuestion(std::string(40, 'q')), "Delete \"" + std::string(40, 'q') + "\" from model ?");
}

TEST_F(ModelLines, LinksInsertedWithAllAndBroken) {
  named("M1", {"a = x + 1", "b = a * 2", "@IDENTITY k = b + z"});
  named("M2", {"w = x"});
  Model m;
  m.appendLine(vstring("y = x"), true, false);
  ASSERT_TRUE(m.rebuildLineList());
  // "All" at the first question links both without asking again; a series
  // is not linkable and is skipped unasked.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  m.insertObjectLinks(0, {"x", "m1", "m2"});
  EXPECT_EQ(lines(m), (std::vector<std::string>{":M1", ":M2", "y = x"}));
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].text, "Insert link to Model: M1 into model?");
  // Breaking the link writes its three equations out in its place; the
  // parse before it wrote the text from the lists, the linked identity as
  // its @INNOV line.
  ASSERT_TRUE(m.rebuildLineList());
  m.breakLink(*m.lineList().at(0));
  EXPECT_EQ(lines(m), (std::vector<std::string>{"a = x + 1", "b = a * 2", "@IDENTITY k = b + z", "@INNOV K  IDENTITY",
                                                "", ":M2", "", "y = x"}));
  ASSERT_TRUE(m.rebuildLineList());
  EXPECT_EQ(m.lineList().equationCount, 5);
  m.breakAllLinks();
  const std::vector<std::string> broken = lines(m);
  EXPECT_EQ(broken, (std::vector<std::string>{"a = x + 1", "", "b = a * 2", "", "@IDENTITY k = b + z", "", "w = x",
                                              "", "y = x"}));
  // Cancel inserts nothing.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerCancel);
  m.insertObjectLinks(0, {"m1"});
  EXPECT_EQ(lines(m), broken);
}

TEST_F(ModelLines, TheDisplayAndDependencyDialogs) {
  Model m;
  for (const char* l : {"y = x + z", "cons = y + w"}) m.appendLine(vstring(l), true, false);
  ASSERT_TRUE(m.rebuildLineList());
  ui::DialogValues sort;
  sort.setNumber(sortdlg::kFirst, sortkey::kType);
  sort.setNumber(sortdlg::kSecond, sortkey::kName);
  sort.setText(sortdlg::kPattern, "   ");
  ui_->expectDialog(sortdlg::kTemplate, ui::kAnswerOk, sort);
  m.variableList().namePattern = "C*";
  EXPECT_TRUE(m.sortDialog());
  EXPECT_EQ(m.variableList().sortKeys & 0xFF, 0x01);
  // Blanks only are every name.
  EXPECT_EQ(m.variableList().namePattern, "*");

  // An exogenous reference cannot go down; "&Up" lists its dependents.
  ui::DialogValues dep;
  dep.setNumber(dependsdlg::kReference, 2);  // X, in the list's order Y, CONS, X, Z, W
  ui_->expectDialog(dependsdlg::kTemplate, dependsdlg::kDown, dep);
  m.showDependencies("X");
  EXPECT_EQ(m.variableList().dependencyMode, 0);
  ui_->expectDialog(dependsdlg::kTemplate, dependsdlg::kUp);
  m.showDependencies("X");
  EXPECT_EQ(m.variableList().dependencyMode, 2);
  EXPECT_EQ(m.variableList().referenceName, "X");
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Regenerating the text from the lists: comments with one empty comment
// between them, equations spaced and identities behind their prefix, each
// equation's add-factor and @INNOV lines after its line (a deviation that
// is negative changes nothing), a linked model's equations with the
// deviations that model gives them, and the exogenous innovations last.
// Read back, the text gives the same nodes and the same text again.
TEST_F(ModelLines, TheTextRegeneratedFromTheListsReadsBackTheSame) {
  named("M0", {"k = b + z", "@INNOV K 2"});
  Model m;
  for (const char* l : {"' head", "", "", "' more", "y=x+2", "@identity w=3", "", "z = y(-1) + w", "@ADD(V) Y Y_A",
                        "@INNOV Z 0.5", "@INNOV Y -1", "@INNOV X 0.3", ":M0"})
    m.appendLine(vstring(l), true, false);
  ASSERT_TRUE(m.rebuildLineList());
  const std::vector<std::string> want{"' head", "'", "' more", "", "y = x + 2", "@ADD(V) Y  Y_A", "",
                                      "@IDENTITY w = 3", "", "z = y(-1) + w", "@INNOV Z  0.5", "", ":M0",
                                      "@INNOV K  2", "", "@INNOV X 0.3"};
  const std::vector<std::string> first = m.regeneratedLines();
  EXPECT_EQ(first, want);
  const ModelEquation* y = m.lineList().equationNumbered(0);
  ASSERT_NE(y, nullptr);
  EXPECT_TRUE(isNA(y->innovationSD));
  EXPECT_EQ(y->addFactorType, 2);
  const ModelEquation* k = m.lineList().equationNumbered(3);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->sourceName, "M0");
  EXPECT_DOUBLE_EQ(k->innovationSD, 2.0);
  EXPECT_TRUE(isNA(k->estimatedSE));

  std::vector<int32_t> kinds;
  for (const auto& node : m.lineList().nodes) kinds.push_back(node->kind);
  m.setTextLines(first);
  ASSERT_TRUE(m.rebuildLineList());
  std::vector<int32_t> again;
  for (const auto& node : m.lineList().nodes) again.push_back(node->kind);
  EXPECT_EQ(again, kinds);
  EXPECT_EQ(m.lineList().equationCount, 4);
  EXPECT_EQ(m.regeneratedLines(), first);
}

// The text a parsed model shows is written from its lists; shown again
// after another parse it is the same.
TEST_F(ModelLines, TheShownTextOfAParsedModel) {
  named("M0", {"k = b + z", "@ADD K K_A"});
  named("M1", {"w = x"});
  struct Case {
    std::vector<std::string> text;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{"@identity y=x"}, {"@IDENTITY y = x"}},
      // Blank lines between two comments are one empty comment, the others go.
      {{"' a", "", "", "' b", "", "y=x+1", "", "", "z = y"}, {"' a", "'", "' b", "", "y = x + 1", "", "z = y"}},
      {{"@", "@ note"}, {"'", "' note"}},
      // Keyword lines live on in the scenario and the solve options.
      {{"@TRACE Y", "y = x", "@EXCLUDE Y"}, {"y = x"}},
      // A negative deviation changes nothing; add-factor and innovation lines
      // follow their equation.
      {{"@INNOV Y -1", "y=x"}, {"y = x"}},
      {{"@INNOV Y 0.5", "@ADD Y Y_A", "y = x", "z = y"}, {"y = x", "@ADD Y  Y_A", "@INNOV Y  0.5", "", "z = y"}},
      // A linked model's own add factor comes back with its lines; one this
      // model gives it stays.
      {{":M0"}, {":M0"}},
      {{":M1", "@ADD W W_A"}, {":M1", "@ADD W  W_A"}},
      // A line in error keeps its text.
      {{"y = x", "y = z"}, {"y = x", "", "y = z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.front());
    Model m;
    for (const std::string& l : c.text) m.appendLine(vstring(l.c_str()), true, false);
    (void)m.rebuildLineList();
    ASSERT_TRUE(m.textParsed());
    EXPECT_EQ(m.runView(modelcommand::kTextView, 0), &m);
    EXPECT_EQ(lines(m), c.shown);
    (void)m.rebuildLineList();
    EXPECT_EQ(m.regeneratedLines(), c.shown);
  }
}

// Parsed, the lists stand for the model: copies take the text written from
// them, the written text still finds each node's line, and a reset writes
// it before it lets the lists go. Text changed behind the lists' back, or
// typed in the text pane, is kept and read again.
TEST_F(ModelLines, TheParsedListsStandForTheText) {
  Model m;
  for (const char* l : {"' c", "", "", "y=x+1", "@ADD Y Y_A", "z=y*2"}) m.appendLine(vstring(l), true, false);
  ASSERT_TRUE(m.ensureParsed());
  EXPECT_TRUE(m.textParsed());
  EXPECT_EQ(lines(m)[3], "y=x+1") << "written when shown, copied or saved";
  const std::vector<std::string> written{"' c", "", "y = x + 1", "@ADD Y  Y_A", "", "z = y * 2"};
  std::unique_ptr<TextObject> copy(m.clone());
  EXPECT_EQ(copy->allLines(), written);
  EXPECT_FALSE(dynamic_cast<Model&>(*copy).textParsed());
  std::unique_ptr<nobject> frozen(m.frozenCopy());
  EXPECT_EQ(dynamic_cast<TextObject&>(*frozen).allLines(), written);
  EXPECT_TRUE(m.textParsed());

  m.writeTextFromEquations();
  EXPECT_EQ(lines(m), written);
  m.deleteNodes({m.lineList().at(1)});
  EXPECT_EQ(lines(m), (std::vector<std::string>{"' c", "", "", "z = y * 2"}));

  ASSERT_TRUE(m.ensureParsed());
  EXPECT_EQ(m.equations().count(), 1);
  m.resetParsedState();
  EXPECT_FALSE(m.textParsed());
  EXPECT_EQ(m.equations().count(), 0);
  EXPECT_EQ(lines(m), (std::vector<std::string>{"' c", "", "z = y * 2"}));
  ASSERT_FALSE(m.variableList().all.empty());
  for (const auto& v : m.variableList().all) EXPECT_EQ(v->kind, ModSeries::kUnassigned) << v->variableName();

  ASSERT_TRUE(m.ensureParsed());
  m.appendLine(vstring("w=3"), true, false);
  EXPECT_FALSE(m.textParsed());
  EXPECT_EQ(m.runView(modelcommand::kTextView, 0), &m);
  EXPECT_EQ(lines(m).back(), "w=3");
  ASSERT_TRUE(m.ensureParsed());
  m.appendLine(vstring("v=4"), true, false);
  ASSERT_TRUE(m.ensureParsed());
  EXPECT_EQ(m.equations().count(), 3);
  EXPECT_EQ(m.lineList().equationCount, 3);
  testing::EditedPane pane("a = 1\r\n");
  m.setPane(&pane);
  m.syncFromWindow();
  m.setPane(nullptr);
  EXPECT_FALSE(m.textParsed());
  EXPECT_EQ(lines(m), std::vector<std::string>{"a = 1"});
  ASSERT_TRUE(m.ensureParsed());
  EXPECT_EQ(m.lineList().equationCount, 1);
}

// The @INNOV line of an equation's record: none when the deviation is its
// estimate's (two NA agree), NA against a number differs, a linked
// identity says so.
TEST(ModelEquationRecord, InnovationLines) {
  struct Case {
    double sd, se;
    int32_t type;
    bool identity;
    std::string want;
  };
  const Case cases[] = {
      {NA, NA, 6, false, ""},
      {1.5, 1.5, 3, false, ""},
      {0.25, NA, 6, false, "@INNOV Y  0.25"},
      {NA, 0.7, 3, false, "@INNOV Y  NA"},
      {0.123456789012345678, 0.2, 3, false, "@INNOV Y  0.123456789012346"},
      {0.2, 0.2, 3, true, "@INNOV Y  IDENTITY"},
      {NA, NA, 6, true, ""},
  };
  for (const Case& c : cases) {
    ModelEquation e;
    e.endogenous = "Y";
    e.innovationSD = c.sd;
    e.estimatedSE = c.se;
    e.sourceType = c.type;
    e.identity = c.identity;
    EXPECT_EQ(e.innovationLine(), c.want) << c.sd << " " << c.se;
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

int32_t lockDepth = 0;
int32_t deepestLock = 0;
void countingLock(int32_t delta) {
  lockDepth += delta;
  deepestLock = std::max(deepestLock, lockDepth);
}

// A parse holds the focus lock and lets it go on every exit; Esc stops it
// and leaves the model without lists.
TEST_F(ModelLines, TheParseHoldsTheFocusLockAndStopsAtABreak) {
  const ModelFocusLock previous = installModelFocusLock(countingLock);
  Model m;
  for (const char* l : {"y = x + 1", "z = y * 2"}) m.appendLine(vstring(l), true, false);
  EXPECT_TRUE(m.rebuildLineList());
  EXPECT_TRUE(m.ensureParsed());
  EXPECT_EQ(deepestLock, 1);
  EXPECT_EQ(lockDepth, 0);

  ui::UiEvent escape;
  escape.kind = ui::UiEventKind::KeyPress;
  escape.key = ui::Key::Escape;
  ui_->postEvent(escape);
  // The parse above drained the queue a moment ago: the break checks wait
  // out their pacing before they drain it again.
  std::this_thread::sleep_for(std::chrono::milliseconds(kBreakCheckPacingMs + 1));
  EXPECT_FALSE(m.rebuildLineList());
  EXPECT_EQ(currentThreadErrorCode(), 1);
  EXPECT_EQ(m.lineList().count(), 0);
  EXPECT_EQ(lockDepth, 0);
  threadErrorClear();
  EXPECT_TRUE(m.rebuildLineList());
  EXPECT_EQ(m.lineList().equationCount, 2);
  (void)installModelFocusLock(previous);
}

}  // namespace
}  // namespace tamrix
