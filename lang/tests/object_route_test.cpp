// Command lines through the processor: object commands, declarations,
// matrix declarations and the transfers between matrices and series, with
// the objects, values and errors each line leaves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "lang/command/matrix_declarations.h"
#include "lang/command/object_route.h"
#include "objects/label_record.h"
#include "objects/sample_range.h"
#include "output/table/label_table.h"
#include "output/table/label_view_service.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/prog_registry.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::str;

struct RouteOutcome {
  int32_t error = 0;
  std::string message;
};

// Windows for the route: records what it was asked to show and takes over
// the unnamed objects, as an object window does.
class ShownObjects : public LabelViewServices {
 public:
  ShownObjects() : previous_(installObjectViewServices(this)) {}
  ~ShownObjects() override {
    owned_.clear();
    installObjectViewServices(previous_);
  }
  bool showInNewWindow(nobject& o) override {
    shown.push_back(&o);
    if (!o.hasName()) owned_.emplace_back(&o);
    return true;
  }
  bool showInObjectWindow(nobject& o, viewObject* view) override {
    shownIn.emplace_back(&o, view);
    if (view != nullptr) owned_.emplace_back(view);
    return true;
  }
  std::vector<nobject*> shown;
  std::vector<std::pair<nobject*, viewObject*>> shownIn;

 private:
  ObjectViewServices* previous_;
  std::vector<std::unique_ptr<nobject>> owned_;
};

// An object whose default view records the print orientation it is printed with.
int32_t printedOrientation = -99;
class PrintRecorder final : public viewObject {
 public:
  void print() override { printedOrientation = printOrientationOverride; }
};
class Printable final : public nobject {
 public:
  int32_t typeCode() const override { return typecode::kNoType; }
  viewObject* runView(int32_t code, int32_t) override { return code == 0 ? new PrintRecorder : nullptr; }
};

class CommandRoute : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override {
    threadErrorClear();
    defaultGroup() = nullptr;
    theCommandProcessor().setInProgram(false);
  }

  // Runs a line as the command processor gets it; the error it leaves,
  // pending or shown.
  RouteOutcome run(const std::string& line, bool inProgram = false) {
    programErrorCounter().forgetLast();
    CommandProcessor& p = theCommandProcessor();
    p.setInProgram(inProgram);
    vstring text(line.c_str());
    p.dispatch(text, nullptr, false);
    p.setInProgram(false);
    RouteOutcome o;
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

  series* addSeries(const char* name, std::initializer_list<double> values) {
    series* s = series::constructNamed(vstring(name), true, true, 0);
    int32_t i = 0;
    for (double x : values) s->elements()[i++] = x;
    return s;
  }
  Table* addTable(const char* name) {
    EXPECT_EQ(run(std::string("NEW TABLE ") + name).error, 0);
    return findAs<Table>(name);
  }

  testing::TestPage page_{"q 1990q1 1991q4"};  // eight quarters
  ShownObjects windows_;
};

TEST_F(CommandRoute, SplittingTheObjectWord) {
  struct Case {
    const char* arguments;
    const char* name;
    const char* qualifier;
    const char* firstOption;
    const char* rest;
    int32_t error;
  } cases[] = {
      {"X.2", "X.2", "", "", "", 0},           {"X.1E+5 A", "X.1E+5", "", "", "A", 0},
      {"X.1ABC", "X", "1ABC", "", "", 0},      {"G(2).SHEET(T, B) R S", "G(2)", "SHEET", "T", "R S", 0},
      {"EQ.X.LS Y", "EQ.X", "LS", "", "Y", 0}, {"M(1.5).V", "M(1.5)", "V", "", "", 0},
      {".LABEL", "", "", "", "", 189},
  };
  for (const Case& c : cases) {
    CommandProcessor p;
    p.options[0] = vstring("KEPT");
    p.arguments.setText(vstring(c.arguments));
    p.rawArguments.setText(vstring(c.arguments));
    splitObjectCommand(p);
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.arguments;
    threadErrorClear();
    if (c.error != 0) continue;
    EXPECT_EQ(str(p.objectName), c.name) << c.arguments;
    EXPECT_EQ(str(p.objectQualifier), c.qualifier) << c.arguments;
    EXPECT_EQ(str(p.arguments.remainder()), c.rest) << c.arguments;
    // Without an object word the command keeps its own options.
    EXPECT_EQ(str(p.options[0]), *c.qualifier == 0 ? "KEPT" : c.firstOption) << c.arguments;
  }
}

TEST_F(CommandRoute, LabelViewsAndLabelFields) {
  series* x = addSeries("X", {1});
  addSeries("Y", {2});
  EXPECT_EQ(run("GROUP G X Y").error, 0);

  // DO never opens a window; the typed form opens it on the view.
  EXPECT_EQ(run("DO x.label").error, 0);
  EXPECT_TRUE(windows_.shown.empty());
  EXPECT_EQ(run("DO_ g(2).label").error, 0);
  ASSERT_EQ(windows_.shown.size(), 1u);
  EXPECT_EQ(windows_.shown[0], find("Y")) << "g(2) is the group's second member";
  EXPECT_EQ(find("Y")->lastViewCode(), kLabelViewCode) << "its window opens on the label view";
  EXPECT_EQ(find("X")->lastViewCode(), 0) << "DO leaves the view of an object without a window";

  // LABEL with a text sets a field and shows nothing.
  EXPECT_EQ(run("DO_ x.label Quarterly data").error, 0);
  EXPECT_EQ(str(x->labelRecord()->description), "Quarterly data");
  EXPECT_EQ(windows_.shown.size(), 1u);

  const RouteOutcome bad = run("DO_ x.nosuchview");
  EXPECT_EQ(bad.error, 187);
  EXPECT_EQ(bad.message, "NOSUCHVIEW is not a valid view for X.");
  EXPECT_EQ(run("DO_ g(5).label").error, 6) << "no fifth member";
  const RouteOutcome database = run("DO_ mydb::.open");
  EXPECT_EQ(database.error, 479);
  EXPECT_EQ(database.message, "MYDB:: is not an open database.");
}

TEST_F(CommandRoute, FreezeReplacesOnlyOnceTheNewViewExists) {
  addSeries("X", {1});
  Table* t1 = addTable("T1");
  ASSERT_NE(t1, nullptr);

  const RouteOutcome mode = run("FREEZE(MODE=X) x.label");
  EXPECT_EQ(mode.error, 1558);
  EXPECT_EQ(mode.message, "Invalid freeze mode MODE=X.");
  EXPECT_EQ(find("T1"), t1);

  // A view that cannot be built leaves the object under the name as it was.
  EXPECT_EQ(run("FREEZE(MODE=O, T1) x.nosuchview").error, 187);
  EXPECT_EQ(find("T1"), t1);
  // Without overwriting, a taken name refuses the frozen view.
  EXPECT_NE(run("FREEZE(T1) x.label").error, 0);
  EXPECT_EQ(find("T1"), t1);

  EXPECT_EQ(run("FREEZE(MODE=O, T1) x.label").error, 0);
  auto* frozen = findAs<Table>("T1");
  ASSERT_NE(frozen, nullptr);
  EXPECT_EQ(dynamic_cast<LabelTable*>(frozen), nullptr) << "a frozen label view is a sheet of its own";
  EXPECT_EQ(frozen->rows(), LabelTable::kRows);

  // A table is its own default view: the freeze is a copy under the new name.
  EXPECT_EQ(run("FREEZE(T3) T1").error, 0);
  auto* copy = findAs<Table>("T3");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, findAs<Table>("T1"));

  // A freeze for a spool returns an unnamed copy its caller owns.
  CommandProcessor p;
  std::unique_ptr<nobject> embedded(freezeForEmbedding(p, vstring("x.label")));
  ASSERT_NE(embedded, nullptr);
  EXPECT_FALSE(embedded->hasName());
  EXPECT_EQ(embedded->typeCode(), typecode::kTable);
}

TEST_F(CommandRoute, RewritesOntoTheDefaultObjects) {
  // A page without equations has no default equation for the equation words.
  const RouteOutcome wald = run("WALD C(1)=0");
  EXPECT_EQ(wald.error, 6);
  EXPECT_EQ(wald.message, "DefaultEq is not defined.");
  EXPECT_EQ(run("DO_ defaulteq.wald").message, "DEFAULTEQ is not defined.")
      << "a typed name never reaches the default equation";
  {
    // Without the equation subsystem the words say that they are not built.
    const DeclarationCreator previous = installDeclarationCreator(decltype_::kEquation, nullptr);
    EXPECT_EQ(run("WALD C(1)=0").message, "WALD Not yet implemented in this version.");
    (void)installDeclarationCreator(decltype_::kEquation, previous);
  }

  addSeries("A", {1, 2});
  addSeries("B", {3, 4});
  // CROSSTAB over two series builds the default group and runs its view on
  // it, which this run takes away; the group no window took goes.
  const ViewEntryHandler crossTab = installViewEntry(ViewEntry::kCrossTabulation, nullptr);
  EXPECT_EQ(run("CROSSTAB A B").message, "CROSSTAB Not yet implemented in this version.");
  EXPECT_EQ(defaultGroup(), nullptr);
  EXPECT_TRUE(windows_.shown.empty());
  EXPECT_EQ(run("CROSSTAB A B").error, 400) << "a second time, with no group left over from the first";
  (void)installViewEntry(ViewEntry::kCrossTabulation, crossTab);
}

// What EXEC was given.
std::vector<std::string> execLines;
void recordRouteExec(CommandProcessor& p) { execLines.push_back(str(p.rawArguments.remainder())); }

TEST_F(CommandRoute, ObjectAddinsRunTheirProgram) {
  MemoryProgRegistry registry;
  ProgRegistry* previousRegistry = installProgRegistry(&registry);
  registry.add({kAddinCommand, typecode::kSeries, "Series tool", "SERTOOL", "/tools/Ser \"x\".prg"});
  const CommandHandler previousExec = registerCommandHandler("EXEC", recordRouteExec);
  execLines.clear();
  series* x = addSeries("X", {1});
  EXPECT_EQ(run("DO_ x.sertool(a, \"b\") y z").error, 0);
  EXPECT_THAT(execLines, ::testing::ElementsAre("\"/tools/Ser \"\"x\"\".prg(A,\"\"b\"\")\" y z"));
  EXPECT_EQ(page_->thisObject(), x);
  registerCommandHandler("EXEC", previousExec);
  installProgRegistry(previousRegistry);
}

TEST_F(CommandRoute, SolveNeedsAModel) {
  page_.add("MOD1", typecode::kModel);
  addSeries("X", {1});
  // The route reaches the model, whose stand-in here carries out no SOLVE.
  EXPECT_EQ(run("SOLVE MOD1").message, "SOLVE Not yet implemented in this version.");
  // Systems are built: a name that is none is refused by name.
  EXPECT_EQ(run("SYS NOSUCH").message, "NOSUCH is not defined.");
  const DeclarationCreator previous =
      installDeclarationCreator(decltype_::kModel, [](CommandProcessor&, const DeclarationRequest&) {});
  const RouteOutcome wrong = run("SOLVE X");
  EXPECT_EQ(wrong.error, 72);
  EXPECT_EQ(wrong.message, "X already exists and is a different type.");
  EXPECT_EQ(run("SOLVE NOSUCH").error, 6) << "no model file can be read in this run";
  (void)installDeclarationCreator(decltype_::kModel, previous);
  // The series words prompt for their series; nobody answers in this run.
  EXPECT_EQ(run("HIST").error, 80);
  EXPECT_EQ(run("COR").error, 80);
}

TEST_F(CommandRoute, ShowPicksTheObjectOfAList) {
  addSeries("A", {1});
  addSeries("B", {2});
  Table* t1 = addTable("T1");
  Table* t2 = addTable("T2");
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(run("SHOW A B").error, 0);
  ASSERT_EQ(windows_.shown.size(), 1u);
  auto* group = dynamic_cast<var_list*>(windows_.shown[0]);
  ASSERT_NE(group, nullptr) << "two series show as a new untitled group";
  EXPECT_EQ(group->count(), 2);
  EXPECT_FALSE(group->hasName());

  EXPECT_EQ(run("SHOW T1 T2").error, 0);
  ASSERT_EQ(windows_.shown.size(), 2u);
  EXPECT_EQ(windows_.shown[1], t1) << "two tables show the first";
  EXPECT_EQ(run("SHOW A T1").error, 73);
  // Without a window to take it, the untitled group of a list goes with the command.
  EXPECT_EQ(run("DO A B").error, 0);
  // The untitled group prints its spreadsheet.
  // The untitled group prints its spreadsheet: it reaches the printer,
  // which a test run has none of.
  EXPECT_EQ(run("PRINT A B").error, 500);
  EXPECT_EQ(windows_.shown.size(), 2u);

  // Nobody can answer the prompt of an empty SHOW in a run without a user.
  EXPECT_EQ(run("SHOW").error, 80);
  testing::ScopedScriptedUi ui;
  ui->expectTextPrompt("T2");
  EXPECT_EQ(run("SHOW").error, 0);
  ASSERT_EQ(ui->textPrompts().size(), 1u);
  EXPECT_EQ(ui->textPrompts()[0].templateName, "OBJ_SHOW");
  EXPECT_EQ(windows_.shown.back(), t2);
}

// A view that an object builds for a view word, with no window of the
// object open, opens in the object's window, as it switches an open one;
// it does not stand alone as an untitled table.
TEST_F(CommandRoute, ShowOpensTheViewOfAViewWordInTheObjectsWindow) {
  series* x = addSeries("X", {1, 3, 2, 5, 4, 6, 5, 8});
  EXPECT_EQ(run("SHOW X.CORREL(2)").error, 0);
  EXPECT_TRUE(windows_.shown.empty());
  ASSERT_EQ(windows_.shownIn.size(), 1u);
  EXPECT_EQ(windows_.shownIn[0].first, x);
  EXPECT_NE(windows_.shownIn[0].second, nullptr);
}

TEST_F(CommandRoute, PrintOrientation) {
  auto* x = new Printable;
  ASSERT_TRUE(x->assignName(vstring("X"), true, true));
  struct Case {
    const char* line;
    int32_t orientation;
  } cases[] = {{"PRINT x", 0}, {"PRINT(p) x", 1}, {"PRINT(l) x", -1}, {"PRINT(l,p) x", 0}};
  for (const Case& c : cases) {
    printedOrientation = -99;
    EXPECT_EQ(run(c.line).error, 0) << c.line;
    EXPECT_EQ(printedOrientation, c.orientation) << c.line;
    EXPECT_EQ(printOrientationOverride, 0) << "reset after the command";
  }
}

TEST_F(CommandRoute, Declarations) {
  Table* t = addTable("T");
  ASSERT_NE(t, nullptr);
  struct Row {
    const char* line;
    int32_t error;
    const char* name;  // the object the line leaves, or null
    int32_t type;
  } rows[] = {
      {"NEW S X", 0, "X", typecode::kSample},
      {"NEW SER X2", 0, "X2", typecode::kSeries},
      {"SERIES X3=1", 0, "X3", typecode::kSeries},
      {"SERIES X4 Y", 14, nullptr, 0},
      {"SERIES T=1", 83, nullptr, 0},
      {"ALPHA NAMES", 0, "NAMES", typecode::kAlpha},
      {"NEW SCALAR SC", 0, "SC", typecode::kScalar},
      {"NEW STRING STR1", 0, "STR1", typecode::kString},
      {"VALMAP VM", 0, "VM", typecode::kValueMap},
      {"TEXT TX", 0, "TX", typecode::kText},
      {"NEW SVECTOR(3) SV", 0, "SV", typecode::kStringVector},
      {"NEW MATRIX(3,4) M", 0, "M", typecode::kMatrix},
      {"MODEL M1", 0, "M1", typecode::kModel},
      {"SPOOL S1", 0, "S1", typecode::kSpool},
      {"LOGL L1", 0, "L1", typecode::kLogLikelihood},
      {"SSPACE SS1", 0, "SS1", typecode::kStateSpace},
      {"STATESPACE SS2", 0, "SS2", typecode::kStateSpace},
  };
  for (const Row& r : rows) {
    const RouteOutcome o = run(r.line);
    EXPECT_EQ(o.error, r.error) << r.line << ": " << o.message;
    if (r.name == nullptr) continue;
    nobject* made = find(r.name);
    ASSERT_NE(made, nullptr) << r.line;
    EXPECT_EQ(made->typeCode(), r.type) << r.line;
  }
  EXPECT_EQ(run("SERIES T=1").message, "T  already exists and is of the wrong type.");
  EXPECT_EQ(find("X4"), nullptr) << "a failed declaration leaves nothing";
  EXPECT_EQ(find("T"), t);

  auto* x3 = findAs<series>("X3");
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(x3->elements()[i], 1.0);
  // A failing assignment is shown, and the declared series stays.
  const RouteOutcome failed = run("SERIES X5=LOG(");
  EXPECT_NE(failed.error, 0);
  EXPECT_NE(find("X5"), nullptr);
  EXPECT_EQ(findAs<vecAlpha>("SV")->rowCount(), 3);
  EXPECT_EQ(run("NEW SVECTOR(5) M").error, 72);
}

TEST_F(CommandRoute, DeclarationsByTypeWordAndSize) {
  EXPECT_EQ(declarationTypeOf("S"), decltype_::kSample);
  EXPECT_EQ(declarationTypeOf("ser"), decltype_::kSeries);
  EXPECT_EQ(declarationTypeOf("V"), decltype_::kValMap);
  EXPECT_EQ(declarationTypeOf("Sym"), decltype_::kMatrix);
  EXPECT_EQ(declarationTypeOf("ROWVECTOR"), decltype_::kMatrix);
  EXPECT_EQ(declarationTypeOf("STATESPACE"), decltype_::kStateSpace);
  EXPECT_EQ(declarationTypeOf("LINK"), decltype_::kLink);
  EXPECT_EQ(declarationTypeOf("ALPHA"), decltype_::kAlpha);
  EXPECT_EQ(declarationTypeOf("NOSUCH"), -1);

  struct Row {
    const char* line;
    const char* name;
    int32_t type, rows, columns;
  } rows[] = {
      {"NEW TABLE(0,0) T0", "T0", typecode::kTable, 1, 1},
      {"NEW TABLE(3,2) T1", "T1", typecode::kTable, 3, 2},
      {"NEW MATRIX(3,4) M", "M", typecode::kMatrix, 3, 4},
      {"NEW VECTOR(5) V", "V", typecode::kVector, 5, 1},
      {"NEW ROWVECTOR(5) R", "R", typecode::kVector, 1, 5},
      {"NEW SYM(3) S", "S", typecode::kSymmetricMatrix, 3, 3},
      {"NEW COEF(4) CF", "CF", typecode::kCoefficientVector, 4, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(run(r.line).error, 0) << r.line;
    nobject* o = find(r.name);
    ASSERT_NE(o, nullptr) << r.line;
    EXPECT_EQ(o->typeCode(), r.type) << r.line;
    if (auto* t = dynamic_cast<Table*>(o)) {
      EXPECT_EQ(t->rows(), r.rows) << r.line;
      EXPECT_EQ(t->columns(), r.columns) << r.line;
    } else {
      auto* m = dynamic_cast<BaseMatrix*>(o);
      ASSERT_NE(m, nullptr) << r.line;
      EXPECT_EQ(m->rowCount(), r.rows) << r.line;
      EXPECT_EQ(m->columnCount(), r.columns) << r.line;
    }
  }
}

TEST_F(CommandRoute, SamplesTakeTheNextFreeSmplName) {
  EXPECT_EQ(run("SAMPLE SMPL1").error, 0);
  EXPECT_EQ(run("SAMPLE SMPL2 1990Q2 1990Q4").error, 0);
  EXPECT_EQ(run("SAMPLE").error, 0);
  auto* third = findAs<sample>("SMPL3");
  ASSERT_NE(third, nullptr);
  auto* second = findAs<sample>("SMPL2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->firstObservation(), 1);
  EXPECT_EQ(second->lastObservation(), 3);
  EXPECT_EQ(third->includedCount(), 8);
}

TEST_F(CommandRoute, TextAndProgramDeclarations) {
  EXPECT_EQ(run("TEXT TX").error, 0);
  nobject* text = find("TX");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(run("TEXT TX").error, 0);
  EXPECT_EQ(find("TX"), text) << "an existing text is the source and nothing is made";
  EXPECT_EQ(declarationSourceObject(), text);

  static std::vector<std::string> created;
  created.clear();
  const DeclarationCreator program = [](CommandProcessor&, const DeclarationRequest& r) {
    created.push_back(str(r.path));
  };
  const DeclarationCreator equation = [](CommandProcessor& p, const DeclarationRequest& r) {
    created.push_back(str(r.name) + "." + str(p.word) + " " + str(p.arguments.remainder()));
  };
  const DeclarationCreator previousProgram = installDeclarationCreator(decltype_::kProgram, program);
  const DeclarationCreator previousEquation = installDeclarationCreator(decltype_::kEquation, equation);
  EXPECT_EQ(run("PROGRAM MyProg").error, 0);
  EXPECT_EQ(run("PROGRAM Dir/Test.PRG").error, 0);
  EXPECT_EQ(run("EQUATION eq1.ls y c x").error, 0);
  EXPECT_THAT(created, ::testing::ElementsAre("MyProg.prg", "Dir/Test.PRG", "EQ1.LS Y C X"));
  (void)installDeclarationCreator(decltype_::kProgram, previousProgram);
  (void)installDeclarationCreator(decltype_::kEquation, previousEquation);
}

TEST_F(CommandRoute, DialogsAndPrompts) {
  // Nobody can answer in a run without a user; a program asks nobody.
  EXPECT_EQ(run("NEW").error, 80);
  EXPECT_EQ(run("NEW MATRIX(3) M").error, 80) << "the columns are missing";
  EXPECT_EQ(run("NEW SVECTOR SV").error, 80);
  EXPECT_EQ(run("NEW SVECTOR SV", true).error, 113);
  EXPECT_EQ(find("M"), nullptr);

  testing::ScopedScriptedUi ui;
  ui::DialogValues table;
  table.setNumber(332, decltype_::kTable);
  table.setText(333, "tab9");
  ui->expectDialog("OBJ_NEW", ui::kAnswerOk, table);
  EXPECT_EQ(run("NEW").error, 0);
  EXPECT_NE(findAs<Table>("TAB9"), nullptr);
  EXPECT_EQ(newObjectTypeIndex, decltype_::kTable);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(333), "Untitled");

  // The dialog opens on the type last chosen; cancelling ends the command silently.
  ui->expectDialog("OBJ_NEW", ui::kAnswerCancel);
  EXPECT_EQ(run("NEW").error, 999) << "the silent code, which the processor shows as nothing";
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(ui->dialogRequests()[1].values.number(332), decltype_::kTable);

  // The matrix dialog: a row count of 0 is taken as 1.
  ui::DialogValues size;
  size.setText(775, "0");
  size.setText(774, "4");
  ui->expectDialog("OBJ_NEWMATRIX", ui::kAnswerOk, size);
  EXPECT_EQ(run("NEW MATRIX(3) M").error, 0);
  auto* m = findAs<Matrix>("M");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_EQ(m->columnCount(), 4);

  ui->expectTextPrompt("2");
  EXPECT_EQ(run("NEW SVECTOR SV").error, 0);
  ASSERT_FALSE(ui->textPrompts().empty());
  EXPECT_EQ(ui->textPrompts().back().templateName, "ROWINIT");
  EXPECT_EQ(ui->textPrompts().back().initialText, "1");
  EXPECT_EQ(findAs<vecAlpha>("SV")->rowCount(), 2);
}

TEST_F(CommandRoute, MatrixSeriesTransfers) {
  const double N = NA;
  addSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
  addSeries("W", {1, N, 3, 4, N, 6, 7, 8});
  Matrix* m = Matrix::constructNamed(vstring("M"), 2, 8, true, true, true);
  for (int32_t i = 0; i < 8; ++i) {
    *m->elementAddress(0, i) = 10 + i;
    *m->elementAddress(1, i) = 20 + i;
  }

  EXPECT_EQ(run("MTOS(M, G)").error, 0);
  auto* g = findAs<var_list>("G");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->count(), 2);
  for (int32_t j = 0; j < 2; ++j) {
    auto* member = dynamic_cast<series*>(g->memberAt(j));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(str(member->nameTempString()).substr(0, 3), "SER");
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(member->elements()[i], 10 * (j + 1) + i);
  }

  const RouteOutcome refused = run("STOM(M, V)");
  EXPECT_EQ(refused.error, 241);
  EXPECT_EQ(run("MTOS(X, V)").error, 240);
  EXPECT_EQ(run("MTOS(NOSUCH, V)").error, 6);

  // STOM leaves out the observations with NA; STOMNA keeps them.
  EXPECT_EQ(run("STOM(W, V1)").error, 0);
  auto* v1 = findAs<Vector>("V1");
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->elementCount(), 6);
  EXPECT_EQ(v1->elements()[1], 3.0);
  EXPECT_EQ(run("STOMNA(W, V2)").error, 0);
  auto* v2 = findAs<Vector>("V2");
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->elementCount(), 8);
  EXPECT_TRUE(isNA(v2->elements()[1]));

  // From a later source observation, and back into a series from a position.
  EXPECT_EQ(run("STOM(X(3), V3)").error, 0);
  auto* v3 = findAs<Vector>("V3");
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(v3->elementCount(), 6);
  EXPECT_EQ(v3->elements()[0], 3.0);
  EXPECT_EQ(run("MTOS(V3, Z)").error, 0);
  auto* z = findAs<series>("Z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->elements()[0], 3.0);
  EXPECT_EQ(z->elements()[5], 8.0);
  EXPECT_TRUE(isNA(z->elements()[6]));
  EXPECT_EQ(run("MTOS(V3, X(7))").error, 0);
  auto* x = findAs<series>("X");
  EXPECT_EQ(x->elements()[5], 6.0);
  EXPECT_EQ(x->elements()[6], 3.0);
  EXPECT_EQ(x->elements()[7], 4.0) << "the copy stops at the sample's end";

  // A group into a matrix over a named sample.
  EXPECT_EQ(run("SAMPLE SM 1990Q3 1991Q1").error, 0);
  EXPECT_EQ(run("STOM(G, MG, SM)").error, 0);
  auto* mg = findAs<Matrix>("MG");
  ASSERT_NE(mg, nullptr);
  EXPECT_EQ(mg->rowCount(), 3);
  EXPECT_EQ(mg->columnCount(), 2);
  EXPECT_EQ(*mg->elementAddress(1, 0), 22.0);
}

}  // namespace
}  // namespace tamrix
