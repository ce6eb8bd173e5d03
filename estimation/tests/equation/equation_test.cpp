// The equation object: method codes and option texts, least squares through
// the LS command against R's lm on a small committed dataset, the errors of
// the handler, the rollback of a failed re-estimate, and copy and move.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/string/string_object.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/simulation_coef.h"
#include "estimation/equation/work_vector.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/forecast_handler.h"
#include "estimation/tests/data_columns.h"
#include "lang/command/command_processor.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Fills the slots from the front and leaves the rest as a default EquationOptions has them, so
// comparing with opts({...}) also checks that nothing is left behind the listed texts. The list
// must not be longer than the option array.
EquationOptions opts(std::initializer_list<const char*> items) {
  EquationOptions options;
  size_t i = 0;
  for (const char* item : items) options[i++] = item;
  return options;
}

// Takes each keyword through both steps: the keyword with its options gives the full code, and the
// full code alone gives the main code that variants share. BINARY with D=L gives 3 and BINARY
// without options gives 4, yet both reduce to 15.
TEST(EquationMethodCodes, WordsAndOptionsGiveTheVariant) {
  struct Case {
    const char* word;
    EquationOptions options;
    int32_t full;
    int32_t main;
  };
  // Order matters where options compete: with TDIST and GED both present the later one decides, so
  // TDIST, GED gives 40 and GED, TDIST=5 gives 39. The match is case-sensitive, and a word that is
  // not recognised, such as lower-case ls, gives 0 for both codes.
  const Case cases[] = {
      {"LS", {}, 1, 1},
      {"BINARY", opts({"D=L"}), 3, 15},
      {"BINARY", {}, 4, 15},
      {"LOGIT", {}, 3, 15},
      {"BINARY", opts({"D=X"}), 26, 15},
      {"TOBIT", opts({"D=L"}), 28, 12},
      {"ORDERED", opts({"D=X"}), 32, 13},
      // A numeric V= after D=B fixes the variance; before it, it does not.
      {"COUNT", opts({"D=B", "V=2"}), 37, 14},
      {"COUNT", opts({"V=2", "D=B"}), 34, 14},
      {"COUNT", opts({"D=B", "V=X"}), 34, 14},
      {"ARCH", {}, 38, 5},
      {"ARCH", opts({"TDIST", "GED"}), 40, 5},
      {"ARCH", opts({"GED", "TDIST=5"}), 39, 5},
      {"NLS", {}, 0, 0},
      {"ls", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const int32_t full = methodCodeFromKeyword(c.word, c.options);
    EXPECT_EQ(full, c.full);
    EXPECT_EQ(mainMethodCode(full), c.main);
  }
}

// The steps build on one object: the cleaned options feed the option text, the description and the
// iteration defaults, so the order of the calls matters.
TEST(EquationOptionText, CleaningAndTexts) {
  Equation eq;
  eq.options() = opts({"C=0", "M=-3", "X=", "ARCHM=", "B", "C=1e-6", "M=20", "D=L"});
  eq.cleanOptions();
  // Cleaning drops C=0, M=-3 and the valueless X=, and moves the remaining texts forward without
  // gaps. ARCHM= stays although nothing follows its equals sign, and so do the valid C and M.
  EXPECT_EQ(eq.options(), opts({"ARCHM=", "B", "C=1e-6", "M=20", "D=L"}));
  eq.setMethodCode(3);
  EXPECT_EQ(eq.methodKeyword(), "BINARY");
  // Method code 3 contributes a leading D=L of its own, and the option array is then appended as
  // it stands, so the D=L in the last filled slot appears a second time.
  EXPECT_EQ(eq.optionText(), "D=L,ARCHM=,B,C=1e-6,M=20,D=L");
  EXPECT_EQ(eq.methodDescription(true), "ML - Binary Logit (BHHH)");
  eq.applyIterationDefaults();
  // The limits come from the M=20 and C=1e-6 that survived cleaning. They are read from the shared
  // estimation globals and not from the equation.
  EXPECT_EQ(estimationGlobals().maxIterations, 20);
  EXPECT_DOUBLE_EQ(estimationGlobals().convergence, 1e-6);

  eq.options() = opts({"B"});
  eq.setMethodCode(39);
  EXPECT_EQ(eq.methodDescription(false), "ML - ARCH (BHHH) - Student's t distribution");
  // ARCH orders move to options 1 and 2, except for GED with order (1,1).
  EquationOptions arch = opts({"2", "", "TDIST"});
  // The blank second order is filled with 1, so the orders 2 and blank become 2 and 1 while TDIST
  // keeps its slot.
  eq.normalizeArchOptions(arch, 39);
  EXPECT_EQ(arch, opts({"2", "1", "TDIST"}));
  EquationOptions ged = opts({"1", "1", "GED"});
  // Here both orders are removed and GED moves from the third slot to the first.
  eq.normalizeArchOptions(ged, 40);
  EXPECT_EQ(ged, opts({"GED"}));
}

// Follows one list through storing, removal, missing values and sorting. Entries are looked up by
// key, while indexOf, at and removeAt work with positions, and positions shift when an entry goes.
TEST(SummaryStatList, EntriesAndOrder) {
  SummaryStatList list;
  list.setValue(0.5, 0);
  list.setValue(2.0, 3);
  list.setValue(7.0, 25);
  list.add(1.0, 19, 19, 0);
  // Storing NA under an existing key removes the entry, which is why the next lookup gives -1.
  // Three entries remain, in the order 0, 25, 19.
  list.setValue(NA, 3);
  EXPECT_EQ(list.indexOf(3), -1);
  // With the last argument 1 a missing value is kept as an entry. It lands at position 3, behind
  // keys 0, 25 and 19.
  list.setValue(NA, 8, kSameCatalogueKey, 1);
  EXPECT_TRUE(isNA(list.getValue(8)));
  EXPECT_EQ(list.indexOf(8), 3);
  list.setValue(2.0, 3);
  // Before this call the list holds the keys 0, 25, 19, 8 and 3. Ordering sorts by key and also
  // drops two entries: 8, whose value is missing, and 19, which was added with a last argument of
  // 0. That leaves 0, 3 and 25.
  list.normalizeOrder();
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.at(0).slotKey, 0);
  EXPECT_EQ(list.at(1).slotKey, 3);
  EXPECT_EQ(list.at(2).slotKey, 25);
  // Position 7 lies past the three entries left. The call reports this through the thread error,
  // which is cleared so that it does not reach the checks that follow.
  list.removeAt(7);
  EXPECT_EQ(currentThreadErrorCode(), kSummaryStatPositionError);
  threadErrorClear();

  EqEstimates results(nullptr, 2, 2);
  for (int32_t i = 0; i < 20; ++i) results.addHeaderLine("line " + std::to_string(i));
  EXPECT_EQ(results.lineCount(), EqEstimates::kHeaderLineCount);
  EXPECT_EQ(results.headerLine(14), "line 11");
}

// Reads kind,key,value rows.
struct Reference {
  // One of coef, se or stat; it decides how the key is read.
  std::string kind;
  // For coef and se the coefficient number counted from 1, for stat the key of the summary
  // statistic.
  int32_t key;
  double value;
};

// A file that cannot be opened gives an empty result and no error, so callers have to check the
// number of rows. A blank or malformed row makes stoi or stod throw.
std::vector<Reference> readReference(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  // Skips the heading row, whose key and value are not numbers.
  std::getline(in, line);
  std::vector<Reference> rows;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    Reference r;
    std::string key;
    std::string value;
    std::getline(fields, r.kind, ',');
    std::getline(fields, key, ',');
    std::getline(fields, value, ',');
    r.key = std::stoi(key);
    r.value = std::stod(value);
    rows.push_back(r);
  }
  return rows;
}

using testing::readColumns;

// Gives each test a fresh workfile of 25 undated observations with Y, X1, X2 and X1TWICE, and
// drives estimation by command text as a user would. Commands report failure through the thread
// error only, so tests read the error code after run() and before find(), which clears it.
class LeastSquaresCommand : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    const auto data = readColumns(std::string(tamrixTestDataDirectory()) + "/ls_small.csv", 3);
    const char* names[] = {"Y", "X1", "X2"};
    for (size_t j = 0; j < 3; ++j) {
      series* s = series::constructNamed(vstring(names[j]), true, true, serieskind::kNumeric);
      // A fatal assertion leaves SetUp at once, so the element writes below never go through a
      // null series.
      ASSERT_NE(s, nullptr);
      // The data file must not have more rows than the workfile has observations, since the
      // elements are written without a range check.
      for (size_t i = 0; i < data[j].size(); ++i) s->elements()[i] = data[j][i];
    }
    // A regressor that is an exact combination of two others.
    series* twice = series::constructNamed(vstring("X1TWICE"), true, true, serieskind::kNumeric);
    // Doubling is exact in floating point, so the column is collinear with X1 without rounding
    // noise and the singular case is reproducible.
    for (size_t i = 0; i < data[1].size(); ++i) twice->elements()[i] = 2.0 * data[1][i];
  }
  void TearDown() override {
    // A test that stops at a fatal assertion while the program flag is set would otherwise pass
    // that flag on to later tests through the shared command processor.
    theCommandProcessor().setInProgram(false);
    ThreadErrorFixture::TearDown();
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  Equation* find(const char* name) {
    nobject* o = page_->findObject(vstring(name), 0, false);
    // Looking up an absent name may leave an error pending; clearing it lets a test ask for an
    // equation that may not exist. It also wipes an error from an earlier command, so check that
    // first.
    threadErrorClear();
    // Gives null both when nothing is found and when the name belongs to an object of another
    // type.
    return dynamic_cast<Equation*>(o);
  }
  testing::CreatedWorkfile page_{"u 25"};
};

// Checks the whole path of a titled command: the equation is created, estimated, given its labels
// and made the default of the page, and its numbers agree with two independent references.
TEST_F(LeastSquaresCommand, MatchesReferenceFit) {
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  ASSERT_TRUE(eq->estimated());
  ASSERT_NE(eq->estimates(), nullptr);
  EXPECT_EQ(eq->estimateVersion(), kEstimateVersion);
  // The command was typed in lower case; the stored texts are in upper case, and the labels leave
  // out the dependent variable.
  EXPECT_EQ(eq->estimationCommandText(), "LS Y C X1 X2");
  EXPECT_EQ(*eq->coefficientLabels(), "C X1 X2");
  EXPECT_EQ(eq->dependentName(), "Y");
  EXPECT_EQ(page_->defaultEquation(), eq);
  const EqEstimates& r = *eq->estimates();
  // R's lm and statsmodels' OLS, each written by the script beside its file.
  std::vector<Reference> references;
  for (const char* file : {"/ls_small_reference.csv", "/ls_small_statsmodels.csv"}) {
    const std::vector<Reference> rows = readReference(std::string(tamrixTestDataDirectory()) + file);
    // Without this count a missing or shortened file would pass, because the comparison loop below
    // would have fewer rows or none to check.
    EXPECT_EQ(rows.size(), 21U) << file;
    references.insert(references.end(), rows.begin(), rows.end());
  }
  for (const Reference& ref : references) {
    SCOPED_TRACE(ref.kind + " " + std::to_string(ref.key));
    // Starting from NA for each row keeps a row of an unknown kind from being compared with a
    // value left by the row before.
    double got = NA;
    // Reference keys count from 1 and the estimates from 0: key 2 is values()[1], and its standard
    // error is the root of the diagonal element (1, 1).
    if (ref.kind == "coef") got = r.values()[static_cast<size_t>(ref.key - 1)];
    if (ref.kind == "se") got = std::sqrt(r.covariance(ref.key - 1, ref.key - 1));
    if (ref.kind == "stat") got = r.statistics().getValue(ref.key);
    // The tolerance is relative to the reference value, and key 12 gets one a hundred times wider.
    // That branch takes no absolute value, so its reference must not be negative.
    const double tolerance =
        ref.key == 12 && ref.kind == "stat" ? 1e-8 * ref.value : 1e-10 * std::fabs(ref.value);
    EXPECT_NEAR(got, ref.value, tolerance);
  }
  // The built-in coefficient vector holds the estimates.
  auto* c = dynamic_cast<Vector*>(page_->coefficients());
  ASSERT_NE(c, nullptr);
  EXPECT_DOUBLE_EQ(*c->elementAddress(0, 1), r.values()[1]);
}

TEST_F(LeastSquaresCommand, FailedReestimateKeepsResults) {
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  // Statistic 0 serves as a fingerprint of the first fit. It is later compared for exact equality,
  // so the old results have to be put back unchanged.
  const double r2 = eq->statistic(0, false);
  struct Case {
    int32_t code;
    const char* specification;
    int32_t error;
  };
  // Each specification fails for a different reason: collinear regressors, a text that is
  // incomplete under code 2 though the same text works under code 1, no regressors at all, and an
  // unknown series.
  const Case cases[] = {
      {1, "y c x1 x1twice", 15},
      {2, "y c x1", kIncompleteSpecificationError},
      {1, "y", kNoCoefficientsError},
      {1, "y c x1 nosuchseries", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.specification);
    const EquationOptions none;
    // A nonzero return and the thread error have to agree. Clearing the error afterwards ensures
    // that the next case is judged by its own code.
    EXPECT_NE(eq->estimateWithRollback(c.code, c.specification, &none, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    EXPECT_TRUE(eq->estimated());
    EXPECT_EQ(eq->statistic(0, false), r2);
    // The specification and method are rolled back together with the results. Otherwise the
    // equation would describe one model and hold the numbers of another.
    EXPECT_EQ(eq->specification(), "Y C X1 X2");
    EXPECT_EQ(eq->method(), 1);
  }
  // Through the command the failure is reported and the results stay.
  run("equation eq1.ls y c x1 x1twice");
  threadErrorClear();
  // Compares addresses: the failed command neither deletes the existing EQ1 nor replaces it with a
  // new object of the same name.
  EXPECT_EQ(find("EQ1"), eq);
  EXPECT_EQ(eq->statistic(0, false), r2);
}

TEST_F(LeastSquaresCommand, ErrorsOfUntitledCommands) {
  // Two observations cannot determine three coefficients. The sample belongs to the page, so it is
  // set back to all observations before the next command.
  page_.smpl("1 2");
  run("ls y c x1 x2");
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInsufficientObservations);
  threadErrorClear();
  page_.smpl("@all");
  // The bare command is run in program mode, where it ends in error 80. The flag is reset straight
  // away because the commands below are meant to run outside a program.
  theCommandProcessor().setInProgram(true);
  run("ls");
  EXPECT_EQ(currentThreadErrorCode(), 80);
  threadErrorClear();
  theCommandProcessor().setInProgram(false);
  // NLS is least squares; a failed command leaves no equation behind.
  run("nls y c x1");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  run("ls y c x1 x1twice");
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
  // The count covers every object on the page, so it includes the successful nls command: neither
  // that untitled equation nor the failed one may be listed.
  int32_t equations = 0;
  for (int32_t i = 0; i < page_->objects().count(); ++i) {
    const object* o = page_->objects().at(i);
    // Entries of the object list can be null, so each is tested before its type is read.
    if (o != nullptr && o->typeCode() == typecode::kEquation) ++equations;
  }
  EXPECT_EQ(equations, 0);
}

// Contrasts the two transfers: a copy has results of its own with equal values, while a move hands
// over the same results object and leaves the source without an estimate.
TEST_F(LeastSquaresCommand, CopyAndMoveKeepTheSpecification) {
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  Equation copy;
  eq->copyTo(vstring(), copy);
  EXPECT_EQ(copy.dependentName(), "Y");
  ASSERT_NE(copy.estimates(), nullptr);
  // Different addresses with equal values show a deep copy; a shared pointer would tie the two
  // equations to one results object.
  EXPECT_NE(copy.estimates(), eq->estimates());
  EXPECT_EQ(copy.estimates()->values()[2], eq->estimates()->values()[2]);

  Equation moved;
  const EqEstimates* results = eq->estimates();
  ASSERT_EQ(eq->moveEstimationTo(&moved), &moved);
  // Kept from before the move, this pointer shows that the results object itself changed owner and
  // was not duplicated.
  EXPECT_EQ(moved.estimates(), results);
  EXPECT_EQ(moved.dependentName(), "Y");
  EXPECT_TRUE(moved.estimationIsSpecification());
  ASSERT_NE(moved.estimationEquation(), nullptr);
  // When the estimation equation is the specification, the pointer has to refer to the text inside
  // the target. One carried over unchanged would still point into the source equation.
  EXPECT_EQ(moved.estimationEquation(), &moved.specification());
  EXPECT_EQ(moved.forecastingEquation(), &moved.specification());
  EXPECT_FALSE(eq->estimated());
  EXPECT_EQ(eq->estimates(), nullptr);
}

TEST_F(LeastSquaresCommand, OlsCoefficientsOfAListMatchTheEquation) {
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  var_list list(kGroupElementKind, 4);
  // The dependent variable comes first and the regressors follow, so four names give three
  // coefficients.
  list.addSpecVariables(vstring("Y C X1 X2"));
  sample smpl(&*page_, -1, nullptr);
  double b[3] = {0, 0, 0};
  ASSERT_TRUE(olsCoefficients(list, b, 3, smpl));
  for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(b[j], eq->estimates()->values()[static_cast<size_t>(j)], 1e-13);
  // The length passed must equal the number of regressors. Two for three regressors is refused
  // with an internal fault.
  EXPECT_FALSE(olsCoefficients(list, b, 2, smpl));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternalFault);
}

TEST_F(LeastSquaresCommand, ResidualKindsAndOrthogonality) {
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  EqHandler handler(*eq, 0, 0, 0, 0, 0);
  // The handler works from its own estimation, so this has to run before residuals,
  // observationCount or residualStatistics are asked for anything.
  ASSERT_EQ(handler.estimate(nullptr), 0);
  const std::vector<double> e = handler.residuals(0);
  const std::vector<double> generalized = handler.residuals(2);
  const std::vector<double> standardized = handler.residuals(3);
  const int32_t n = handler.observationCount();
  ASSERT_EQ(e.size(), static_cast<size_t>(n));
  // Kind 2 differs from kind 0 only for other methods; for least squares the two must be identical
  // element by element.
  EXPECT_EQ(generalized, e);
  // Scaled by s = sqrt(SSR / (n - k)), the squares sum to n - k exactly.
  double squares = 0.0;
  for (const double z : standardized) squares += z * z;
  // With 25 observations and three coefficients the sum of squares should be 22.
  EXPECT_NEAR(squares, n - 3, 1e-10);
  // Least squares have no J-statistic (X'e = 0 by construction): the list
  // holds none, and the statistics of the residuals alone match those of
  // the fit.
  const SummaryStatList& stats = eq->estimates()->statistics();
  EXPECT_EQ(stats.indexOf(13), -1);
  SummaryStatList again;
  // Without a dependent variable and with NA as the last argument there is nothing to report, and
  // no entries are added, not even missing ones.
  handler.residualStatistics(again, std::vector<double>(), e, NA);
  EXPECT_EQ(again.count(), 0);
  const auto ySeries = dynamic_cast<series*>(page_->findObject(vstring("Y"), 0, false));
  ASSERT_NE(ySeries, nullptr);
  // Taking the first n elements is right only because the estimation sample starts at the first
  // observation and has no gaps.
  std::vector<double> y(ySeries->elements(), ySeries->elements() + n);
  handler.residualStatistics(again, y, e, NA);
  for (const int32_t key : {0, 4, 6, 8, 11})
    EXPECT_NEAR(again.getValue(key), stats.getValue(key), 1e-9 * std::fabs(stats.getValue(key))) << key;
}

// Checks two-stage least squares from the inside: the raw and projected matrices, the properties a
// projection must have, and that a second-stage regression by hand reproduces the estimates.
TEST_F(LeastSquaresCommand, RegressorMatrixAndItsProjectionOnTheInstruments) {
  run("equation eqt.tsls y c x1 @ x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQT");
  ASSERT_NE(eq, nullptr);
  EqHandler handler(*eq, 0, 0, 0, 0, 0);
  ASSERT_EQ(handler.estimate(nullptr), 0);
  DblMatrix raw;
  DblMatrix projected;
  // The flag true asks for the data as they are and false for their projection. Column 0 is the
  // dependent variable, column 1 the constant and column 2 X1.
  ASSERT_TRUE(handler.regressorMatrix(raw, true));
  ASSERT_TRUE(handler.regressorMatrix(projected, false));
  const int32_t n = handler.observationCount();
  ASSERT_EQ(raw.rows, n);
  ASSERT_EQ(raw.cols, 3);
  ASSERT_EQ(projected.cols, 3);
  const auto x1 = dynamic_cast<series*>(page_->findObject(vstring("X1"), 0, false));
  ASSERT_NE(x1, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(raw.at(i, 2), x1->elements()[i]);
    // C and X1 are instruments themselves, so their projections are exact.
    EXPECT_NEAR(projected.at(i, 1), 1.0, 1e-12);
    EXPECT_NEAR(projected.at(i, 2), raw.at(i, 2), 1e-10 * (1.0 + std::fabs(raw.at(i, 2))));
    // The projected regressors are stored column by column without the dependent variable, so X1
    // starts at offset n. Row 4 with n = 25 is element 29 here and element (4, 2) of the matrix.
    EXPECT_EQ(handler.projectedRegressors()[static_cast<size_t>(n + i)], projected.at(i, 2));
  }
  // The residuals of the projection are orthogonal to every instrument, and
  // least squares of the projected dependent on the projected regressors
  // gives the two-stage estimates.
  const auto x2 = dynamic_cast<series*>(page_->findObject(vstring("X2"), 0, false));
  // X2 is the one to test because it is an instrument but not a regressor. The scale sums the
  // absolute products, so the tolerance follows the size of the data.
  double zu = 0.0;
  double scale = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    zu += x2->elements()[i] * (raw.at(i, 0) - projected.at(i, 0));
    scale += std::fabs(x2->elements()[i] * raw.at(i, 0));
  }
  EXPECT_NEAR(zu, 0.0, 1e-11 * scale);
  std::vector<double> b(2);
  // A view that begins at column 1 and so skips the dependent variable. It shares the storage of
  // projected, which has to outlive it.
  DblMatrix x = DblMatrix::overData(&projected.at(0, 1), n, 2, projected.rows);
  ASSERT_TRUE(olsCoefficients(&x.at(0, 0), n, 2, &projected.at(0, 0), b.data(), 2));
  for (int32_t j = 0; j < 2; ++j)
    EXPECT_NEAR(b[static_cast<size_t>(j)], eq->estimates()->values()[static_cast<size_t>(j)], 1e-10) << j;
  // The command lists two instruments, X1 and X2, and the constant makes the third.
  EXPECT_EQ(handler.instrumentRank(), 3);

  // A least-squares handler's matrix is its variable list.
  run("equation eql.ls y c x1");
  Equation* ls = find("EQL");
  ASSERT_NE(ls, nullptr);
  EqHandler lsHandler(*ls, 0, 0, 0, 0, 0);
  ASSERT_EQ(lsHandler.estimate(nullptr), 0);
  DblMatrix list;
  ASSERT_TRUE(lsHandler.regressorMatrix(list, false));
  ASSERT_EQ(list.cols, 3);
  EXPECT_EQ(list.at(4, 2), x1->elements()[4]);
  // Least squares has no instruments to project on, so the call is refused, and the error it may
  // leave is cleared.
  EXPECT_FALSE(lsHandler.projectOnInstruments(list));
  threadErrorClear();
}

TEST_F(LeastSquaresCommand, StartValuesAndSettingsLines) {
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  struct Case {
    const char* option;
    double expected;
  };
  // A value from 0 to 1 is taken as the factor, with both ends included; S=2, S=-0.5 and S=NA fall
  // back to 1. A bare s gives -1, and SHOWOPTS shows that starting with an S is not enough to
  // count as this option.
  const Case cases[] = {{"", 1.0},    {"s", -1.0},     {"S=0.25", 0.25}, {"S=1", 1.0},     {"S=0", 0.0},
                        {"S=2", 1.0}, {"S=-0.5", 1.0}, {"S=NA", 1.0},    {"SHOWOPTS", 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    eq->options()[0] = c.option;
    // A new handler is made for each case, after the option is set, so that no case sees the
    // setting of the one before.
    EqHandler handler(*eq, 0, 0, 0, 0, 0);
    EXPECT_EQ(handler.startValueOption(), c.expected);
  }
  double b[3] = {2.0, 4.0, 8.0};
  // Only the first two coefficients are scaled, 2 to 1 and 4 to 2; the third lies beyond the count
  // and stays 8.
  EqHandler::scaleStartValues(b, 0.5, 2);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 2.0);
  EXPECT_EQ(b[2], 8.0);
  // A factor of 1 changes nothing by itself, while -1 and NA are markers that must not be
  // multiplied in.
  for (const double s : {1.0, -1.0, NA}) EqHandler::scaleStartValues(b, s, 3);
  EXPECT_EQ(b[0], 1.0);

  // The settings lines are written only with SHOWOPTS.
  eq->options()[0] = "C=0.001";
  eq->options()[1] = "S=0.5";
  for (const bool shown : {false, true}) {
    eq->options()[2] = shown ? "showopts" : "";
    EqHandler handler(*eq, 0, 0, 0, 0, 0);
    // The settings are written before the estimation and read after it, so the lines have to
    // survive the estimate. The two flags ask for the second line, and the first line takes its
    // tolerance from C=0.001.
    handler.writeEstimationSettings(false, EqHandler::kSettingsMaTerms | EqHandler::kSettingsFastMaDerivatives);
    ASSERT_EQ(handler.estimate(nullptr), 0);
    const EqEstimates& r = *eq->estimates();
    std::string lines;
    // Starts behind the reserved lines, which the estimation uses for itself, so that only added
    // text is compared.
    for (int32_t i = EqEstimates::kReservedHeaderLines; i < r.lineCount(); ++i)
      lines += r.headerLine(i) + "\n";
    if (!shown) {
      EXPECT_EQ(lines, "");
      continue;
    }
    EXPECT_EQ(lines,
              "Estimation settings: tol=0.001, derivs=accurate numeric\n"
              "MA derivatives use fast numeric methods\n");
  }
}

TEST_F(LeastSquaresCommand, SimulationCoefficientsCarryTheCovarianceFactor) {
  Equation empty;
  // Without estimates there is nothing to draw from, and the result is null.
  EXPECT_EQ(empty.simulationCoefficients(), nullptr);
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  const std::unique_ptr<SimulationCoef> draws = eq->simulationCoefficients();
  ASSERT_NE(draws, nullptr);
  const EqEstimates& r = *eq->estimates();
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(draws->elements()[j], r.values()[static_cast<size_t>(j)]);
  // L L' gives the covariance back.
  const SymmMatrix* l = draws->covarianceFactor();
  ASSERT_NE(l, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      double sum = 0.0;
      // The factor is lower triangular, so the products stop at m = j. For i = 2 and j = 1 the sum
      // is L(2,0)L(1,0) + L(2,1)L(1,1).
      for (int32_t m = 0; m <= j; ++m) sum += *l->elementAddress(i, m) * *l->elementAddress(j, m);
      EXPECT_NEAR(sum, r.covariance(i, j), 1e-12 * std::fabs(r.covariance(i, i))) << i << j;
    }
  }
  // A covariance that is not positive definite, or of another order, leaves
  // no factor and no error.
  SymmMatrix bad;
  bad.allocate(3);
  // A matrix of ones has rank one: after the first step of the factorization the second pivot is 1
  // - 1 = 0. Only the lower triangle is filled, since the storage is symmetric.
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = j; i < 3; ++i) *bad.elementAddress(i, j) = 1.0;
  EXPECT_FALSE(draws->setCovariance(&bad));
  EXPECT_EQ(draws->covarianceFactor(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  SymmMatrix small;
  small.initIdentity(2);
  EXPECT_FALSE(draws->setCovariance(&small));
  // Null is a request to drop the factor and succeeds, unlike the two unusable matrices above,
  // which return false. The factor is gone in each case.
  EXPECT_TRUE(draws->setCovariance(nullptr));
  EXPECT_EQ(draws->covarianceFactor(), nullptr);
}

// Drawn coefficients have the estimates as their mean and the results'
// covariance as their covariance, within Monte Carlo error; restoring puts
// the estimates back, and without a factor nothing is drawn.
TEST_F(LeastSquaresCommand, DrawnCoefficientsHaveTheEstimatedCovariance) {
  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  const std::unique_ptr<SimulationCoef> draws = eq->simulationCoefficients();
  ASSERT_NE(draws, nullptr);
  const EqEstimates& r = *eq->estimates();
  // With 40000 draws the mean may be off by 4/200, or 0.02, standard deviations, and a covariance
  // by about 0.028 times the product of the two standard deviations.
  constexpr int32_t kDraws = 40000;
  double sum[3] = {};
  double cross[3][3] = {};
  for (int32_t d = 0; d < kDraws; ++d) {
    ASSERT_EQ(draws->drawCoefficients(), 0);
    const double* c = draws->elements();
    for (int32_t i = 0; i < 3; ++i) {
      sum[i] += c[i];
      for (int32_t j = 0; j <= i; ++j) cross[i][j] += c[i] * c[j];
    }
  }
  for (int32_t i = 0; i < 3; ++i) {
    const double mean = sum[i] / kDraws;
    const double sd = std::sqrt(r.covariance(i, i));
    EXPECT_NEAR(mean, r.values()[static_cast<size_t>(i)], 4 * sd / std::sqrt(kDraws)) << i;
    for (int32_t j = 0; j <= i; ++j) {
      // The mean of the products less the product of the means. All draws are summed by now, so
      // sum[j] is complete for every j.
      const double cov = cross[i][j] / kDraws - mean * (sum[j] / kDraws);
      const double scale = std::sqrt(r.covariance(i, i) * r.covariance(j, j));
      // The standard error of a sample covariance is at most about
      // sqrt(2 / n) times the product of the standard deviations.
      EXPECT_NEAR(cov, r.covariance(i, j), 4 * std::sqrt(2.0 / kDraws) * scale) << i << j;
    }
  }
  draws->restoreCoefficients();
  // Exact equality is meant: the estimates are put back from a stored copy and not recomputed from
  // the draws.
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(draws->elements()[j], r.values()[static_cast<size_t>(j)]);
  ASSERT_TRUE(draws->setCovariance(nullptr));
  // The return value -1 tells that nothing was drawn, and the elements still hold the restored
  // estimates.
  EXPECT_EQ(draws->drawCoefficients(), -1);
  EXPECT_EQ(draws->elements()[0], r.values()[0]);
}

TEST_F(LeastSquaresCommand, ExpressionWithBracesEstimatesItsReplacement) {
  // The string object SX holds the text x1, so {sx} in a specification stands for the series X1.
  auto* name = new StringObj(vstring("x1"));
  ASSERT_TRUE(name->rename(vstring("SX"), true, true));
  run("equation eq0.ls y c x1");
  run("equation eq1.ls y = c(1) + c(2)*x1");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* listed = find("EQ0");
  Equation* eq = find("EQ1");
  ASSERT_NE(listed, nullptr);
  ASSERT_NE(eq, nullptr);
  // A stored specification that still holds a brace name, as a text built
  // outside the command line can.
  const EquationOptions none;
  ASSERT_EQ(eq->estimateWithRollback(1, "y = c(1) + c(2)*{sx}", &none, nullptr, nullptr, nullptr), 0)
      << currentThreadErrorCode() << " " << std::string(formatThreadErrorMessage(false).view());
  ASSERT_NE(eq->estimationEquation(), nullptr);
  // The estimation equation is the text with the braces replaced, kept apart from the
  // specification. It keeps the lower case in which it was passed.
  EXPECT_EQ(*eq->estimationEquation(), "y = c(1) + c(2)*x1");
  for (int32_t j = 0; j < 2; ++j)
    EXPECT_NEAR(eq->estimates()->values()[static_cast<size_t>(j)],
                listed->estimates()->values()[static_cast<size_t>(j)], 1e-12);
}

TEST_F(LeastSquaresCommand, ResidualsAtTheEstimatesAgreeWithTheFit) {
  for (const char* specification : {"y c x1 x2", "y = c(1) + c(2)*x1 + c(3)*x2"}) {
    SCOPED_TRACE(specification);
    run((std::string("equation eq1.ls ") + specification).c_str());
    ASSERT_EQ(currentThreadErrorCode(), 0);
    Equation* eq = find("EQ1");
    ASSERT_NE(eq, nullptr);
    EqHandler handler(*eq, 0, 0, 0, 0, 0);
    // The buffer starts at 7.0, so an element that is never written shows up in the comparison
    // with the residuals below.
    std::vector<double> target(25, 7.0);
    // Asked before the handler has estimated, the function returns NA and raises an error. The
    // same handler must work afterwards, so the refusal may not spoil its state.
    EXPECT_TRUE(isNA(handler.computeResidualsSSR(target.data())));
    EXPECT_EQ(currentThreadErrorCode(), kIncompleteSpecificationError);
    threadErrorClear();
    ASSERT_EQ(handler.estimate(nullptr), 0);
    const double ssr = handler.computeResidualsSSR(target.data());
    EXPECT_NEAR(ssr, eq->estimates()->statistics().getValue(6), 1e-10 * ssr);
    const std::vector<double> e = handler.residuals(0);
    ASSERT_EQ(e.size(), target.size());
    for (size_t t = 0; t < e.size(); ++t) EXPECT_NEAR(target[t], e[t], 1e-10) << t;
  }
}

TEST_F(LeastSquaresCommand, StaticForecastAndItsVariance) {
  Equation unestimated;
  ForecastHandler none(unestimated);
  // Preparation fails for an equation without estimates, before any forecast buffer is involved.
  EXPECT_FALSE(none.prepareForecast());
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidEstimates);
  threadErrorClear();

  run("equation eq1.ls y c x1 x2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQ1");
  ASSERT_NE(eq, nullptr);
  EqHandler fit(*eq, 0, 0, 0, 0, 0);
  ASSERT_EQ(fit.estimate(nullptr), 0);
  const std::vector<double> e = fit.residuals(0);
  ForecastHandler handler(*eq);
  ASSERT_TRUE(handler.prepareForecast());
  const sample all(&*page_, -1, nullptr);
  std::vector<double> values(25, 7.0);
  std::vector<double> errors(25, 7.0);
  // The first flag false asks for a static forecast. Values and standard errors go to buffers
  // indexed by observation, so each needs room for the whole page.
  ASSERT_TRUE(handler.forecast(all, false, true, values.data(), errors.data()));
  const double* y = dynamic_cast<series*>(page_->findObject(vstring("Y"), 0, false))->elements();
  const double s = eq->estimates()->statistics().getValue(4);
  // The fitted values are y less the residuals; the leverages x'(X'X)^-1 x
  // of the estimation rows sum to k.
  double leverage = 0.0;
  for (int32_t t = 0; t < 25; ++t) {
    EXPECT_NEAR(values[static_cast<size_t>(t)], y[t] - e[static_cast<size_t>(t)], 1e-11) << t;
    // This is the part of the forecast variance that comes from the estimated coefficients, s^2
    // times the leverage. Dividing by s^2 gives the leverage back, and adding s^2 for the
    // innovation gives the squared standard error.
    const double part = handler.coefficientVariance(t);
    leverage += part / (s * s);
    EXPECT_NEAR(errors[static_cast<size_t>(t)], std::sqrt(s * s + part), 1e-13) << t;
  }
  EXPECT_NEAR(leverage, 3.0, 1e-12);
  // A missing regressor gives a missing forecast.
  dynamic_cast<series*>(page_->findObject(vstring("X1"), 0, false))->elements()[4] = NA;
  // Only X1 in row 4 changed after the estimation; the equation is not estimated again. In a
  // static forecast the gap stays in its own row, so row 5 is still present.
  ASSERT_TRUE(handler.forecast(all, false, true, values.data(), errors.data()));
  EXPECT_TRUE(isNA(values[4]));
  EXPECT_TRUE(isNA(errors[4]));
  EXPECT_FALSE(isNA(values[5]));
}

TEST_F(LeastSquaresCommand, ImpulseWeightsOfALevelThroughItsDifference) {
  // D(Y) = a + b Y(-1): the level Y(t) = (1 + b) Y(t-1) + a + u(t), so an
  // error in the level at t-1 carries into t with the weight 1 + b.
  run("smpl 2 20");
  run("equation eqd.ls d(y) c y(-1)");
  run("series ypos = y + 20");
  run("equation eql.ls log(ypos) c");
  run("smpl 1 25");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQD");
  ASSERT_NE(eq, nullptr);
  const double b = eq->estimates()->values()[1];
  sample tail(&*page_, -1, nullptr);
  // Positions count from 0 here: 20 to 24 are observations 21 to 25, the first ones after the
  // estimation sample.
  tail.setRange(20, 24);
  std::vector<double> values(25);
  std::vector<double> weights;
  std::vector<double> lagWeights;
  ForecastHandler handler(*eq);
  // The properties of the dependent variable read below are known only after preparation, so it is
  // called here ahead of the forecast.
  ASSERT_TRUE(handler.prepareForecast());
  EXPECT_TRUE(handler.isTransformedDependent());
  EXPECT_EQ(handler.maxDependentLag(), 1);
  ASSERT_TRUE(handler.forecast(tail, true, true, values.data(), nullptr));
  // Asks for the weights at position 22 in a forecast that begins at 20. The lag weights are
  // indexed by lag, so a longest lag of 1 gives two elements, and the level at 21 is itself a
  // forecast and passes its error on.
  handler.impulseWeights(weights, lagWeights, 22, 20);
  ASSERT_EQ(lagWeights.size(), 2u);
  EXPECT_NEAR(weights[0], 1.0, 1e-9);
  EXPECT_NEAR(lagWeights[1], 1.0 + b, 1e-9);
  // At the origin the lagged level is actual.
  handler.impulseWeights(weights, lagWeights, 20, 20);
  EXPECT_EQ(lagWeights[1], 0.0);
  // A static forecast uses actual lagged values, so no earlier error is carried. The weights
  // follow the latest forecast, which is why it is run again before they are asked for.
  ASSERT_TRUE(handler.forecast(tail, false, true, values.data(), nullptr));
  handler.impulseWeights(weights, lagWeights, 22, 20);
  EXPECT_EQ(lagWeights[1], 0.0);

  // The innovation of LOG(Y) reaches the level scaled by dY/dLOG(Y) = Y,
  // beyond the data too.
  ForecastHandler logHandler(*find("EQL"));
  // No separate preparation is needed here, as forecast() takes care of it itself. The values are
  // levels of YPOS and not logarithms.
  ASSERT_TRUE(logHandler.forecast(tail, true, true, values.data(), nullptr));
  logHandler.impulseWeights(weights, lagWeights, 23, 20);
  EXPECT_NEAR(weights[0], values[23], 1e-8 * values[23]);
}

TEST_F(LeastSquaresCommand, NoForecastOfDifferencesOrDeviations) {
  run("equation eqp.ls y c x1");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* eq = find("EQP");
  ASSERT_NE(eq, nullptr);
  // The representation a panel estimation in orthogonal deviations leaves.
  eq->setRepresentation(false, "@DORTHOG(Y) = C(2)*@DORTHOG(X1)", std::nullopt);
  EXPECT_EQ(eq->runProc(eqproc::kForecast, {}, vstring("YP")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kPanelDifferences);
  threadErrorClear();
  // The refusal has to come before the output series is created; otherwise an empty YP would stay
  // on the page.
  EXPECT_EQ(page_->findObject(vstring("YP"), 0, false), nullptr);
}

// Least squares standing in for the methods whose forecasts go through the
// slots: the equation carries their method code and least-squares results.
int32_t leastSquaresUnderAnotherCode(EqHandler& handler) {
  if (!handler.prepareEstimation()) return 1;
  return handler.estimateLeastSquares();
}

TEST_F(LeastSquaresCommand, MethodSlotsOfTheForecast) {
  // Each install call returns the entry it replaces. The entries outlive the test, so each one is
  // kept and put back at the end.
  const MethodEstimator archBefore = installMethodEstimator(method::kArch, &leastSquaresUnderAnotherCode);
  const MethodEstimator binaryBefore = installMethodEstimator(method::kBinary, &leastSquaresUnderAnotherCode);
  // The ARCH estimation installs its variance slot: the test starts
  // without it.
  const ArchForecastVariance archSlot = installArchForecastVariance(nullptr);
  run("equation eqa.arch y c x1 x2");
  run("equation eqb.binary y c x1");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Equation* arch = find("EQA");
  Equation* binary = find("EQB");
  ASSERT_NE(arch, nullptr);
  ASSERT_NE(binary, nullptr);
  series* y = dynamic_cast<series*>(page_->findObject(vstring("Y"), 0, false));
  auto seriesValues = [&](const char* name) {
    return dynamic_cast<series*>(page_->findObject(vstring(name), 0, false))->elements();
  };

  // Without their slots neither forecasts, and nothing is written.
  const IndexForecaster installedBinary = installIndexForecaster(method::kBinary, nullptr);
  // The two names are the series for the forecast and for its standard errors.
  EXPECT_EQ(arch->runProc(eqproc::kFit, {}, vstring("YA YASE")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotYetImplemented);
  threadErrorClear();
  EXPECT_EQ(binary->runProc(eqproc::kForecast, {}, vstring("YB")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotYetImplemented);
  threadErrorClear();
  EXPECT_EQ(page_->findObject(vstring("YA"), 0, false), nullptr);
  threadErrorClear();

  // The ARCH variance takes the place of s^2 beside the coefficient part.
  static const sample* seen = nullptr;
  const ArchForecastVariance varianceBefore =
      installArchForecastVariance([](EqHandler&, const sample& smpl, double* variance) {
        seen = &smpl;
        // The variance grows with the observation, 4 at position 0 and 28 at 24, so a value
        // written to the wrong row would be noticed.
        for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) variance[t] = 4.0 + t;
        return true;
      });
  // The caller owns what runProc returns. Only the series written to the page matter here, so the
  // result is deleted at once.
  delete arch->runProc(eqproc::kFit, {}, vstring("YA YASE"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_NE(seen, nullptr);
  // A second handler supplies the coefficient part of the variance, which cannot be read from the
  // series YASE alone.
  ForecastHandler handler(*arch);
  const sample all(&*page_, -1, nullptr);
  std::vector<double> values(25);
  std::vector<double> errors(25);
  ASSERT_TRUE(handler.forecast(all, false, true, values.data(), errors.data()));
  for (int32_t t = 0; t < 25; ++t) {
    EXPECT_NEAR(seriesValues("YASE")[t], std::sqrt(4.0 + t + handler.coefficientVariance(t)), 1e-12) << t;
    EXPECT_NEAR(seriesValues("YA")[t], values[static_cast<size_t>(t)], 1e-12) << t;
  }

  // The index forecast writes what the method gives.
  const IndexForecaster indexBefore = installIndexForecaster(
      method::kBinary, [](ForecastHandler&, const sample& smpl, bool dynamic, double* out, double*) {
        // Different constants for the two modes reveal which flag reached the slot: the forecast
        // procedure without options is dynamic and writes 0.25.
        for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t)
          out[t] = dynamic ? 0.25 : 0.5;
        return true;
      });
  delete binary->runProc(eqproc::kForecast, {}, vstring("YB"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(seriesValues("YB")[7], 0.25);
  // The forecast goes to YB, and the dependent series must not be overwritten.
  EXPECT_NE(y->elements()[7], 0.25);

  installIndexForecaster(method::kBinary, indexBefore);
  // Undone in reverse order: the entry restored just above is the null one set for the first part
  // of the test, so this call has to come last to bring back the original.
  installIndexForecaster(method::kBinary, installedBinary);
  (void)varianceBefore;
  // archSlot is the entry from before the test; varianceBefore is only the null installed at its
  // start, so it is not used.
  installArchForecastVariance(archSlot);
  installMethodEstimator(method::kBinary, binaryBefore);
  installMethodEstimator(method::kArch, archBefore);
}

TEST(OlsCoefficients, SolvesAndChecksLength) {
  // y = 1 + 2 t exactly.
  const double x[] = {1, 1, 1, 1, 0, 1, 2, 3};
  const double y[] = {1, 3, 5, 7};
  double b[2] = {0, 0};
  ASSERT_TRUE(olsCoefficients(x, 4, 2, y, b, 2));
  EXPECT_NEAR(b[0], 1.0, 1e-14);
  EXPECT_NEAR(b[1], 2.0, 1e-14);
  // The last argument is the length of the result and must match the two columns; with 1 nothing
  // is solved and an internal fault is raised.
  EXPECT_FALSE(olsCoefficients(x, 4, 2, y, b, 1));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternalFault);
  threadErrorClear();

  // The first column on the others, over rows 0, 2 and 3 only: the point
  // off the line (row 1) is left out.
  double data[] = {1, 9, 5, 7, 1, 1, 1, 1, 0, 1, 2, 3};
  const DblMatrix m = DblMatrix::overData(data, 4, 3, 4);
  int32_t chosen[] = {0, 2, 3};
  const IntVector rows = IntVector::overData(chosen, 3);
  ASSERT_TRUE(auxiliaryRegression(m, b, 2, &rows));
  EXPECT_NEAR(b[0], 1.0, 1e-14);
  EXPECT_NEAR(b[1], 2.0, 1e-14);
  // Collinear regressors.
  double flat[] = {1, 2, 3, 1, 1, 1, 2, 2, 2};
  // The third column is twice the second, so there is no unique solution and error 15 results. A
  // null row list means that all rows are used.
  EXPECT_FALSE(auxiliaryRegression(DblMatrix::overData(flat, 3, 3, 3), b, 2, nullptr));
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
}

TEST(SymmMatrixSubtract, SubtractsThePackedTriangle) {
  double a[] = {5, 4, 3, 9, 8, 7};
  double b[] = {1, 1, 1, 2, 2, 2};
  // The matrix is a view over a, six packed elements for order 3, so the subtraction shows
  // directly in the array.
  SymmMatrix s = SymmMatrix::overData(a, 3);
  s.subtract(SymmMatrix::overData(b, 3));
  const double want[] = {4, 3, 2, 7, 6, 5};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(a[i], want[i]);
}

// Gives the work vectors an annual page of ten periods; the vectors under test are shorter than
// that.
class WorkVectorCopy : public testing::ThreadErrorFixture {
 protected:
  testing::CreatedWorkfile page_{"a 2001 2010"};
};

TEST_F(WorkVectorCopy, ReadsTheSourceStrideAndFollowsItsLength) {
  // The -1 entries are filler between the wanted values, so a copy that ignored the stride would
  // pick them up.
  double flat[] = {1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5};
  WorkVector work(5);
  // The address is kept to tell whether a copy reuses the observation frame or builds a new one.
  const sample* frame = &work.observations();
  // Same length: the frame stays, every third element is taken.
  work.copyFrom(DblVector::overData(flat, 5, 3));
  EXPECT_EQ(&work.observations(), frame);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(work.elements()[i], i + 1.0);
  // Another length re-creates the vector over a frame of that length.
  work.copyFrom(DblVector::overData(flat, 2, 6));
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(work.elementCount(), 2);
  EXPECT_EQ(work.observations().includedCount(), 2);
  EXPECT_EQ(work.elements()[0], 1.0);
  EXPECT_EQ(work.elements()[1], 3.0);
  // An empty source is refused and the vector keeps what it held.
  work.copyFrom(DblVector());
  EXPECT_TRUE(threadErrorPending());
  threadErrorClear();
  EXPECT_EQ(work.elementCount(), 2);
  EXPECT_EQ(work.elements()[1], 3.0);
}

}  // namespace
}  // namespace tamrix
