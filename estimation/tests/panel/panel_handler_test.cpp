// The panel handler on small panel pages: specification lists rewritten
// for the effects options and read into terms, flags, PDL and AR terms;
// instrument lists with their dynamic windows; the estimation and extended
// samples; the option checks; the parsers' errors; the header and
// representation texts; the instrument question.

#include "estimation/panel/panel_handler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/pdl_list.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tests/option_slots.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tests/panel/panel_page.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "lang/rpn/arma_terms.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using Ints = std::vector<int32_t>;
using Strings = std::vector<std::string>;

using testing::pendingMessage;

using testing::optionsOf;

// N cross-sections of T periods each, cross-section by cross-section.
struct PanelShape {
  // Section numbers and periods, one entry per page row in both vectors.
  std::vector<double> cs;
  std::vector<double> per;
};
// Row numbers in the tests below come from this layout: section i and period p, both counted from
// 0, sit in row i x t + p. For shape(2, 3) the sections are 1 1 1 2 2 2 and the periods 2000 2001
// 2002 twice over.
PanelShape shape(int32_t n, int32_t t) {
  PanelShape s;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t p = 0; p < t; ++p) {
      s.cs.push_back(i + 1);
      s.per.push_back(2000 + p);
    }
  return s;
}

// A test makes its page, gives the equation a specification and then builds a handler over both,
// in this order, because the handler reads the specification against the current page. The
// equation is kept between specifications, so one test can go through a table of cases.
class PanelHandlerTest : public testing::ThreadErrorFixture {
 protected:
  // A page of n x t observations with Y, X, Z, W and V free of NAs.
  void makePage(int32_t n, int32_t t, const std::string& smpl = "@all") {
    const PanelShape s = shape(n, t);
    // Emplacing destroys the previous page before the new one is made. Tests that make a second
    // page while they hold a handler reset the handler first.
    page_.emplace(s.cs, s.per, smpl);
    const size_t rows = s.cs.size();
    std::vector<double> y(rows), x(rows), z(rows), w(rows), v(rows);
    for (size_t r = 0; r < rows; ++r) {
      // Different moduli keep the four regressors from being multiples of each other. Row 1 has X
      // 1.5, Z 5 and Y = 1 + 3 - 5 + 0.2 = -0.8. The starting values test repeats the formulas of
      // X and Y, so a change here must be made there too.
      x[r] = double(r % 7) + 0.5 * double(r);
      z[r] = double((r * 5) % 11);
      w[r] = double((r * 3) % 13) - 2.0;
      v[r] = double(r % 4);
      y[r] = 1.0 + 2.0 * x[r] - z[r] + 0.1 * double((r * 7) % 5);
    }
    testing::fillSeries("Y", y);
    testing::fillSeries("X", x);
    testing::fillSeries("Z", z);
    testing::fillSeries("W", w);
    testing::fillSeries("V", v);
  }
  // The equation given as a command gives it: method, list, options and
  // instruments; the handler of an estimation run is then built over it.
  void specify(int32_t code, const std::string& list, const Strings& options,
               const std::optional<std::string>& instruments = std::nullopt) {
    // The result is dropped on purpose; errors are read from the thread's error state. No
    // instruments and an empty instrument list are passed differently, the first as a null
    // pointer.
    const EquationOptions o = optionsOf(options);
    const std::string inst = instruments.value_or("");
    (void)equation_.specify(code, list, &o, instruments ? &inst : nullptr, nullptr, false);
  }
  std::unique_ptr<PanelHandler> estimatingHandler() {
    // An error that specify left behind is cleared here, so what a test sees afterwards comes from
    // the handler. A test of a specification error has to look before it calls this.
    threadErrorClear();
    return std::make_unique<PanelHandler>(equation_, 1, 0, 0);
  }
  static void setValue(const char* name, int32_t row, double value) {
    auto* s = dynamic_cast<series*>(currentPage()->findObject(vstring(name), 0, false));
    ASSERT_NE(s, nullptr);
    // Writes straight into the series' storage, so the row counts from 0 over the whole page,
    // whatever the sample. A failed check returns from this helper alone, and the calling test
    // goes on.
    s->elements()[row] = value;
  }
  std::vector<int32_t> includedRows(const sample& s) const {
    // Walks from the first to the last observation and skips the gaps, so the result lists page
    // rows counted from 0.
    std::vector<int32_t> rows;
    for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t)
      if (s.isIncluded(t)) rows.push_back(t);
    return rows;
  }

  // Optional, because some tests work on an ordinary or a dated workfile instead. It is declared
  // before the equation, so the equation is destroyed first.
  std::optional<testing::PanelPage> page_;
  Equation equation_;
};

TEST_F(PanelHandlerTest, ListsAreRewrittenAndReadIntoTerms) {
  makePage(4, 5);
  struct Case {
    int32_t code;
    Strings options;
    std::string list;
    std::string rewritten;
    int32_t terms;
    // One entry per term, with the dependent variable first. The cases show 0x10 for a term in
    // levels and 0x22 for the period-specific constant; @LEV(@SYSPER) has both, 0x32.
    std::vector<uint32_t> flags;
    Ints arLags;
    int32_t pdlLagTotal;
    int32_t pdlCoefficients;
  };
  // Fixed effects add a missing constant after the dependent variable, and differencing removes
  // one. The level marker is kept for differenced models and dropped in plain least squares. AR
  // terms are not counted as terms. PDL(X,4,2) covers lags 0 to 4, which is 5, with order 2 plus 1
  // = 3 coefficients; constraint 3 takes two of them away and leaves 1.
  const Case cases[] = {
      {1, {"CX=F"}, "Y X", "Y C X", 3, {0, 0, 0}, {}, 0, 0},
      {1, {"CX=F"}, "Y X C", "Y X C", 3, {0, 0, 0}, {}, 0, 0},
      {1, {"PER=R"}, "Y @SYSPER X", "Y @SYSPER X", 3, {0, 0x22, 0}, {}, 0, 0},
      {6, {"CX=FD"}, "Y C X", "Y X", 2, {0, 0}, {}, 0, 0},
      {6, {"CX=FD", "PER=F"}, "Y X", "Y X @SYSPER", 3, {0, 0, 0x22}, {}, 0, 0},
      {6, {"CX=FD", "PER=F", "LEVELPER"}, "Y X", "Y X @LEV(@SYSPER)", 3, {0, 0, 0x32}, {}, 0, 0},
      {6, {"CX=OD"}, "Y @LEV(X) Z", "Y @LEV(X) Z", 3, {0, 0x10, 0}, {}, 0, 0},
      {1, {}, "Y @LEV(X)", "Y X", 2, {0, 0}, {}, 0, 0},
      {1, {}, "Y C X AR(1) AR(2)", "Y C X AR(1) AR(2)", 3, {0, 0, 0}, {1, 2}, 0, 0},
      {1, {}, "Y C PDL(X,4,2)", "Y C PDL(X,4,2)", 2, {0, 0}, {}, 5, 3},
      {1, {}, "Y C PDL(X,4,2,3)", "Y C PDL(X,4,2,3)", 2, {0, 0}, {}, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // GMM reads the differenced models, over dynamic instruments.
    specify(c.code, c.list, c.options, c.code == 6 ? std::optional<std::string>("@DYN(Y) Z W") : std::nullopt);
    auto h = estimatingHandler();
    // Building the handler has already read the list, as tests that skip this call show. Reading
    // it again must replace the terms and not add them a second time, which the counts below would
    // reveal.
    h->parseSpecification();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    EXPECT_EQ(h->normalizedListSpec(), c.rewritten);
    EXPECT_EQ(h->termCount(), c.terms);
    for (size_t i = 0; i < c.flags.size(); ++i) EXPECT_EQ(h->termFlags[i], c.flags[i]) << "term " << i;
    EXPECT_EQ(h->arCount, int32_t(c.arLags.size()));
    for (size_t i = 0; i < c.arLags.size(); ++i) EXPECT_EQ(h->armaLags[i], c.arLags[i]);
    EXPECT_EQ(h->pdlLagTotal(), c.pdlLagTotal);
    // Without a PDL term there may be no PDL list at all, so a null pointer counts as zero
    // coefficients.
    EXPECT_EQ(h->pdlList() == nullptr ? 0 : h->pdlList()->coefficientTotal(), c.pdlCoefficients);
  }
}

TEST_F(PanelHandlerTest, ConstantFlagsFollowTheListOrTheDerivatives) {
  makePage(4, 5);
  struct Case {
    std::string spec;
    bool constant;
    bool expression;
  };
  // An explicit equation has a constant when the derivative for one of its coefficients is
  // constant. For C(1) + C(2)*X the derivative for C(1) is 1. For C(2)*X^C(1) both derivatives
  // change with X, so there is none.
  const Case cases[] = {
      {"Y C X", true, false},
      {"Y X", false, false},
      {"Y = C(1) + C(2)*X", true, true},
      {"Y = C(2)*X^C(1)", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    specify(1, c.spec, {});
    auto h = estimatingHandler();
    h->parseSpecification();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    EXPECT_EQ(h->hasConstant[0] != 0, c.constant);
    EXPECT_EQ(h->isExpression(), c.expression);
  }
}

TEST_F(PanelHandlerTest, InstrumentListsAreRewrittenAndReadIntoWindows) {
  makePage(4, 6);
  struct Case {
    Strings options;
    std::string list;
    std::string instruments;
    std::string rewritten;
    std::vector<uint32_t> flags;
    Ints low;
    Ints high;
  };
  // The two extremes stand for a window that is open at that end.
  const int32_t kMin = INT_MIN;
  const int32_t kMax = INT_MAX;
  // The order of two bounds does not matter: -2,-4 and -4,-2 both give the window -4 to -2. A
  // single bound -3 means lag 3 and everything further back, while -3,INF opens the other end.
  // Without bounds the window ends at -2, and terms that are not dynamic carry this default too.
  // The list loses its constant under differencing and gains one in levels.
  const Case cases[] = {
      {{"CX=FD"}, "Y X", "@DYN(Y)", "@DYN(Y)", {0x13}, {kMin}, {-2}},
      {{"CX=FD"}, "Y X", "@DYN(Y,-2,-4)", "@DYN(Y,-2,-4)", {0x13}, {-4}, {-2}},
      {{"CX=FD"}, "Y X", "@DYN(Y,-4,-2)", "@DYN(Y,-4,-2)", {0x13}, {-4}, {-2}},
      {{"CX=FD"}, "Y X", "@DYN(Y,-3)", "@DYN(Y,-3)", {0x13}, {kMin}, {-3}},
      {{"CX=FD"}, "Y X", "@DYN(Y,-3,INF)", "@DYN(Y,-3,INF)", {0x13}, {-3}, {kMax}},
      {{"CX=FD"}, "Y X", "C X @LEV(Z)", "X @LEV(Z)", {0, 0x10}, {kMin, kMin}, {-2, -2}},
      {{"CX=FD", "PER=F"}, "Y X", "X", "X @SYSPER", {0, 0x22}, {kMin, kMin}, {-2, -2}},
      // In levels the dynamic instruments go and the level marker means nothing.
      {{}, "Y C X", "@DYN(Y) @LEV(Z) W", "C Z W", {0, 0, 0}, {kMin, kMin, kMin}, {-2, -2, -2}},
      // PDL(*) instruments with the regressors' PDL variables, one term.
      {{}, "Y C PDL(X,2,1)", "Z PDL(*)", "C Z PDL(*)", {0, 0, 0}, {kMin, kMin, kMin}, {-2, -2, -2}},
      // The AR term brings its own instruments: each term lagged once.
      {{}, "Y C X AR(1)", "Z", "C Z", {0, 0, 0, 0, 0}, {kMin, kMin, kMin, kMin, kMin}, {-2, -2, -2, -2, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instruments);
    specify(6, c.list, c.options, c.instruments);
    auto h = estimatingHandler();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    EXPECT_EQ(h->normalizedInstrumentList(h->normalizedListSpec()), c.rewritten);
    // The AR case has two written instruments and five terms: the lagged copies of Y, C and X are
    // counted here but do not appear in the rewritten list.
    ASSERT_EQ(h->instrumentTermCount(), int32_t(c.flags.size()));
    for (size_t i = 0; i < c.flags.size(); ++i) {
      EXPECT_EQ(h->instTermFlags[i], c.flags[i]) << "term " << i;
      EXPECT_EQ(h->dynLagLow[i], c.low[i]) << "term " << i;
      EXPECT_EQ(h->dynLagHigh[i], c.high[i]) << "term " << i;
    }
  }
}

TEST_F(PanelHandlerTest, ArInstrumentsLagEveryTermUnlessNoexinst) {
  makePage(4, 6);
  specify(6, "Y C X AR(1)", {}, "Z");
  auto h = estimatingHandler();
  // Both lists are read again after construction; the lagged terms would appear twice if the
  // second reading added to the first.
  h->parseSpecification();
  h->parseInstrumentList();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  Strings members;
  for (int32_t m = 0; m < h->instrumentList()->count(); ++m)
    members.emplace_back(h->instrumentList()->memberText(m).view());
  EXPECT_EQ(members, (Strings{"C", "Z", "Y(-1)", "X(-1)"})) << "the lagged constant is the constant";

  // An explicit equation lags its dependent side and its derivatives that
  // are not constants.
  specify(2, "Y = C(1) + C(2)*X + [AR(1)=C(3)]", {}, "Z");
  // The derivative for C(1) is the constant 1 and is not lagged, and the derivative for C(2) is X,
  // which gives X(-1). The explicit form ends up with the same four members as the list form.
  h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  members.clear();
  for (int32_t m = 0; m < h->instrumentList()->count(); ++m)
    members.emplace_back(h->instrumentList()->memberText(m).view());
  EXPECT_EQ(members, (Strings{"C", "Z", "Y(-1)", "X(-1)"}));

  specify(6, "Y C X AR(1)", {"NOEXINST"}, "Z W");
  h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // The option leaves the constant, Z and W, with no lagged terms added.
  EXPECT_EQ(h->instrumentList()->count(), 3);
}

TEST_F(PanelHandlerTest, FirstDifferencesMoveEachSectionsFirstObservationToTheLevelsSample) {
  // Section 1 starts on its first page row, section 2 one period later.
  makePage(3, 5, "@all if not (cs = 2 and per = 2000)");
  // Row 5 is the first period of section 2 and lies outside the sample. With X missing there it
  // cannot supply the earlier value that row 6 would need for its difference.
  setValue("X", 5, NA);
  specify(6, "Y X", {"CX=FD"}, "@DYN(Y)");
  auto h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // Section 1 (rows 0-4) loses row 0; section 2 (rows 5-9) starts at row 6,
  // whose previous row 5 has no sample observation and is not taken in;
  // section 3 (rows 10-14) loses row 10.
  EXPECT_EQ(includedRows(*h->panelSample()), (Ints{1, 2, 3, 4, 7, 8, 9, 11, 12, 13, 14}));
  // The estimation rows and, for each section, the row before its first one: 0, 6 and 10. That
  // makes 11 + 3 = 14 observations, the count checked on the index below.
  EXPECT_EQ(includedRows(*h->extendedSample()), (Ints{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // The data are built over the levels sample, first-differenced but for
  // the dynamic instrument's own window.
  EXPECT_EQ(h->data()->dependent->columnTransform[0], panelcol::kFirstDifference);
  EXPECT_EQ(h->data()->regressors->columnTransform[0], panelcol::kFirstDifference);
  EXPECT_EQ(h->data()->instruments->columnKind[0], panelcol::kDynamic);
  EXPECT_EQ(h->extendedIndex()->observationCount(), 14);
}

TEST_F(PanelHandlerTest, LevelsRegressorsStayUntransformedInFirstDifferences) {
  makePage(3, 5);
  specify(6, "Y X @LEV(Z)", {"CX=FD"}, "@DYN(Y) @LEV(W) V");
  auto h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  EXPECT_EQ(h->data()->regressors->columnTransform, (Ints{panelcol::kFirstDifference, panelcol::kLevels}));
  // Instruments: @DYN(Y) laid out by its window, W in levels, V differenced.
  EXPECT_EQ(h->data()->instruments->columnTransform,
            (Ints{panelcol::kLevels, panelcol::kLevels, panelcol::kFirstDifference}));
  // The dynamic instrument and W share the levels transform, so the column kind is what tells them
  // apart.
  EXPECT_EQ(h->data()->instruments->columnKind[0], panelcol::kDynamic);
}

TEST_F(PanelHandlerTest, ArTermsExtendTheSampleByTheirLargestLag) {
  makePage(2, 8);
  // The lags 1 and 4 leave a gap, so the number of AR terms, 2, differs from the largest lag, 4.
  // Eight periods less 4 leave four rows in each section; extending by the number of terms would
  // give other rows.
  specify(1, "Y C X AR(1) AR(4)", {});
  auto h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // Four presample observations in each section, the AR data set over them.
  EXPECT_EQ(includedRows(*h->panelSample()), (Ints{4, 5, 6, 7, 12, 13, 14, 15}));
  EXPECT_EQ(includedRows(*h->extendedSample()), (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  ASSERT_NE(h->armaData(), nullptr);
  // Two sections of 8 periods: the presample rows are in this data set together with the
  // estimation rows.
  EXPECT_EQ(h->armaData()->dependent->panelIndex().observationCount(), 16);
  EXPECT_EQ(h->armaMaxLag(), 4);
  // Two regressors and two AR coefficients.
  EXPECT_EQ(h->panelCoefficientCount(), 4);
  EXPECT_EQ(h->regressionCoefficientCount(), 2);
}

TEST_F(PanelHandlerTest, MissingInstrumentValuesDropObservationsUnlessDynamic) {
  makePage(2, 6);
  // Row 3 is in section 1 and row 8 in section 2, the third period there. Neither is the first row
  // of its section, which differencing drops in any case.
  setValue("Z", 3, NA);
  setValue("W", 8, NA);
  specify(6, "Y X", {"CX=FD"}, "Z @DYN(W)");
  auto h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  const Ints rows = includedRows(*h->panelSample());
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 3), 0) << "the ordinary instrument's NA drops row 3";
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 8), 1) << "the dynamic instrument's NA keeps row 8";
}

TEST_F(PanelHandlerTest, ParserAndPreparationErrorsCarryTheirTexts) {
  makePage(4, 5);
  struct Case {
    int32_t code;
    Strings options;
    std::string list;
    std::optional<std::string> instruments;
    std::string message;
  };
  // Messages are compared as whole texts, so the separator counts too: some have a dash after the
  // list name and others a colon. The bound -99999999999 does not fit into 32 bits. In the order
  // condition case one instrument, V, stands against the three regressors X, Z and W.
  const Case cases[] = {
      {1, {}, "Y C @DYN(X)", std::nullopt,
       "Illegal variable list - '@DYN' keyword not valid in equation specification"},
      {1, {}, "Y C @CROSS(X)", std::nullopt, "Illegal variable list - '@CROSS' keyword not recognized"},
      {1, {}, "Y C @PER(X)", std::nullopt, "Illegal variable list - '@PER' keyword not recognized"},
      {6, {"CX=FD"}, "Y X @LEV(AR(1))", "@DYN(Y)", "Illegal variable list : '@LEV' modifier not allowed with an ARMA term"},
      {1, {}, "Y C @LEV()", std::nullopt, "Illegal variable list - '@LEV' needs a term"},
      {2, {}, "Y C X", "Z @LEV()", "Illegal variable list : '@LEV' needs an instrument"},
      {1, {}, "Y C X AR(0)", std::nullopt, "Negative or zero AR or MA term specified - ARMA terms must be positive"},
      {1, {}, "Y C PDL(X,0,2)", std::nullopt, "Incomplete PDL specification. Use PDL(series,lags,order,constraint)"},
      {1, {}, "Y C X MA(1)", std::nullopt, "MA and SMA terms are not currently supported in panel equation estimation"},
      {1, {"COEF=B"}, "Y C X AR(1)", std::nullopt,
       "Non-default coefficient vector 'B' not allowed with equations containing PDL or ARMA terms"},
      {1, {}, "Y", std::nullopt, "Equation or VAR specification is incomplete"},
      // A list member with coefficients is read again as an explicit
      // equation, which this text is not.
      {1, {}, "Y C(1)*X", std::nullopt, "Equation or VAR specification is incomplete"},
      {1, {}, "Y C X @RNORM", std::nullopt, "Random number generators not allowed in equation specification"},
      {2, {}, "Y C X", "Z AR(1)", "ARMA terms not allowed in instrument lists"},
      {2, {}, "Y C X", "@CROSS(Z)", "Illegal variable list : '@CROSS' keyword not recognized"},
      {6, {"CX=FD"}, "Y X", "@DYN(PDL(Z,2,1))", "Illegal variable list : '@DYN' modifier not allowed with a PDL term"},
      {2, {}, "Y C X", "PDL(Z,2,0)", "Incomplete PDL specification. Use PDL(series,lags,order,constraint)"},
      {6, {"CX=FD"}, "Y X AR(1)", "@DYN(Y)", "AR terms not allowed with first difference or orthogonal deviation models"},
      {6, {"CX=FD"}, "Y X", "@DYN(Y,-99999999999)", "Overflow or Illegal function call"},
      {6, {"CX=FD"}, "Y X Z W", "V", "Order condition violated - Insufficient instruments"},
      {1, {}, "RESID C X", std::nullopt, "RESID not allowed. Generate another series equal to RESID"},
  };
  // RESID gets values in all 20 rows, so its refusal is due to its name and not to missing data.
  for (int32_t r = 0; r < 20; ++r) setValue("RESID", r, 1.0 + r);
  // The limits of 24 ARMA terms and 10 PDL terms are errors, not cuts.
  std::string arTerms = "Y C X";
  // 25 lags are one more than the limit of 24, and the 11 PDL terms below are one more than 10.
  for (int32_t k = 1; k <= 25; ++k) arTerms += " AR(" + std::to_string(k) + ")";
  std::string pdlTerms = "Y C";
  for (int32_t k = 1; k <= 11; ++k) pdlTerms += " PDL(X,1,1)";
  std::vector<Case> limits = {
      {1, {}, arTerms, std::nullopt, "Too many ARMA terms"},
      {1, {}, pdlTerms, std::nullopt,
       "Incomplete PDL specification. Use PDL(series,lags,order,constraint) - at most 10 PDL terms"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), limits.begin(), limits.end());
  for (const Case& c : all) {
    SCOPED_TRACE(c.list + " @ " + c.instruments.value_or(""));
    threadErrorClear();
    specify(c.code, c.list, c.options, c.instruments);
    // The error is already there when the specification has been set; no estimating handler is
    // built in this loop.
    ASSERT_TRUE(threadErrorPending());
    EXPECT_EQ(pendingMessage(), c.message);
  }
  // AR terms meet the differenced model's refusal only through a dynamic
  // instrument; the option check refuses the rest when the estimation runs.
  threadErrorClear();
  // The same AR and differencing options as in the refused case above, but with ordinary
  // instruments, and here the specification is accepted.
  specify(6, "Y X AR(1)", {"CX=FD"}, "Z W");
  EXPECT_FALSE(threadErrorPending()) << pendingMessage();
  // The refused COEF= option is dropped from the equation.
  threadErrorClear();
  specify(1, "Y C X AR(1)", {"COEF=B"});
  // Looks at the equation's stored options, because an error alone would not show whether the
  // refused one had been kept.
  for (const std::string& o : equation_.options()) EXPECT_NE(o, "COEF=B");
}

TEST_F(PanelHandlerTest, OptionChecksRefuseWithTheLastReasonThatApplies) {
  struct Case {
    Strings options;
    PanelSpecShape shape;
    std::string message;
  };
  // Builds the facts about a specification directly, so a check can be tried with any panel size
  // and without a matching equation.
  auto spec = [](bool ar, bool expression, bool constant, int32_t n, int32_t t) {
    PanelSpecShape s;
    s.hasAr = ar;
    s.isExpression = expression;
    s.hasConstant = constant;
    s.sections = n;
    s.periods = t;
    return s;
  };
  const std::string explicitReason =
      "specifications involving an explicit equation. You must specify your equation as a dependent variable "
      "followed by a list of regressors";
  // Where several reasons apply, the expected text is the one checked last: random effects with
  // both an AR term and an explicit equation report the explicit equation. The SUR cases sit on
  // the border: 10 sections with 10 periods pass, 11 with 10 fail, and for period SUR 9 sections
  // with 10 periods fail.
  const Case cases[] = {
      {{"CX=R"}, spec(true, true, true, 5, 5), "Random effects may not be estimated in " + explicitReason},
      {{"CX=R"}, spec(true, false, true, 5, 5),
       "Random effects may not be estimated in specifications containing AR terms"},
      {{"WGT=CXSUR"}, spec(false, false, true, 10, 10), ""},
      {{"WGT=CXSUR"}, spec(false, false, true, 11, 10),
       "Insufficient number of observations for cross-section SUR estimation (number of periods must equal or "
       "exceed number of cross-sections)"},
      {{"WGT=PERSUR"}, spec(false, false, true, 9, 10),
       "Insufficient number of observations for period SUR estimation (number of cross-sections must equal or "
       "exceed number of periods)"},
      {{"WGT=PERSUR", "PER=F"}, spec(true, false, true, 10, 10),
       "AR terms not allowed with period fixed effects"},
      {{"WGT=CXDIAG", "CX=FD"}, spec(false, false, true, 10, 10),
       "First difference transformation not allowed with GLS specification"},
      {{"CX=OD", "WGT=CXSUR"}, spec(false, true, true, 10, 10),
       "Orthogonal deviation transformation not allowed with " + explicitReason},
      {{"CX=F"}, spec(false, false, false, 5, 5),
       "Cannot find constant equivalent in equation specification. Unable to normalize equation effects "
       "estimates"},
      {{"CX=F"}, spec(false, false, true, 5, 5), ""},
  };
  makePage(2, 3);
  // The 2 x 3 page serves for reading the options. The sizes that the checks compare come from the
  // shape in each case.
  const PanelIndex index = page_->index();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    threadErrorClear();
    const EquationOptions o = optionsOf(c.options);
    PanelEqTran tran;
    tran.methodKind = tscx::kGmm;
    tran.readOptions(&o);
    TsCxEqSettings settings;
    // The options are read in two stages: the first reader works out the effects, weighting
    // variant and GMM weighting, and this one takes them as arguments, so the order cannot be
    // changed.
    settings.readPanelOptions(index, tran.effectsCombination(), tran.eglsVariant(), tran.gmmWeighting, &o);
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    const bool passes = checkPanelOptions(settings, c.shape, true);
    EXPECT_EQ(passes, c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(pendingMessage(), c.message);
    }
    threadErrorClear();
    // The last argument decides whether a refusal is recorded as an error. The answer must be the
    // same either way, and the error state is cleared before this call so that a leftover cannot
    // hide a difference.
    EXPECT_EQ(checkPanelOptions(settings, c.shape, false), passes);
    EXPECT_FALSE(threadErrorPending()) << "a quiet check leaves no error";
  }
}

TEST_F(PanelHandlerTest, SettingsPredicates) {
  TsCxEqSettings s;
  s.reset();
  // 3 means fixed effects in both directions; CX=F alone reads as 1, as the failing driver below
  // checks. A two-way model is unbalanced when the balanced flag is 0.
  s.fixedEffects = 3;
  s.balanced = 0;
  EXPECT_TRUE(tscxsettings::isTwoWayFixed(s));
  EXPECT_TRUE(tscxsettings::isUnbalancedTwoWay(s));
  s.balanced = 1;
  EXPECT_FALSE(tscxsettings::isUnbalancedTwoWay(s));
  // Iteration is asked for in both checks that follow and the variant stays at 6. The GMM
  // weighting alone decides: 8 stops the weights from being iterated and 2 lets them.
  s.iterationMode = 1;
  s.glsVariant = 6;
  s.gmmWeighting = 8;
  EXPECT_TRUE(tscxsettings::hasPeriodGls(s));
  EXPECT_FALSE(tscxsettings::iteratesWeights(s)) << "period random effects with a difference weighting";
  s.gmmWeighting = 2;
  EXPECT_TRUE(tscxsettings::iteratesWeights(s));
  // Kind 12 answers to both predicates, since it is a differenced model that also has period
  // effects.
  s.effectsKind = 12;
  EXPECT_TRUE(tscxsettings::isDifferenced(s));
  EXPECT_TRUE(tscxsettings::isDifferencedWithPeriodEffects(s));
}

TEST_F(PanelHandlerTest, HeaderMessagesDescribeTheEstimation) {
  makePage(10, 20);
  struct Case {
    int32_t code;
    Strings options;
    std::optional<std::string> instruments;
    Strings lines;
    // The default list; cases that need an AR term name their own as the last member.
    std::string list = "Y C X";
  };
  // Ten sections of 20 periods give 200 observations. An AR(1) term costs each section one period,
  // which leaves 190 observations and 19 periods. It also changes the iteration text for the same
  // weighting options, since the coefficients then have to be iterated.
  const Case cases[] = {
      {1, {}, std::nullopt, {"Total panel (balanced) observations: 200"}},
      {6, {"GMM=CXSUR"}, "X Z", {"Total panel (balanced) observations: 200", "Cross-section SUR instrument weighting matrix"}},
      {1, {"CX=R", "PER=R", "RANCALC=WH"}, std::nullopt,
       {"Total panel (balanced) observations: 200", "Wallace and Hussain estimator of component variances"}},
      {1, {"CX=R", "PER=R", "ITER=NONE"}, std::nullopt,
       {"Total panel (balanced) observations: 200", "Use pre-specified random component estimates",
        "Swamy and Arora estimator of component variances"}},
      {1, {"WGT=PERDIAG", "ITER=SIM"}, std::nullopt,
       {"Total panel (balanced) observations: 200", "Iterate weights to convergence"}},
      // AR terms make the estimation iterative.
      {1, {"WGT=CXDIAG"}, std::nullopt,
       {"Total panel (balanced) observations: 190", "Iterate coefficients after one-step weighting matrix"},
       "Y C X AR(1)"},
      {1, {"WGT=CXDIAG", "ITER=SIM"}, std::nullopt,
       {"Total panel (balanced) observations: 190", "Simultaneous weighting matrix & coefficient iteration"},
       "Y C X AR(1)"},
      {1, {"WGT=CXDIAG", "COV=CXSUR", "NODF"}, std::nullopt,
       {"Total panel (balanced) observations: 200", "Linear estimation after one-step weighting matrix",
        "Cross-section SUR (PCSE) standard errors & covariance (no d.f. correction)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    specify(c.code, c.list, c.options, c.instruments);
    auto h = estimatingHandler();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    // The header lines are stored in the equation's results, so results must be in place before
    // the header is written.
    equation_.setEstimates(std::make_unique<EqEstimates>(&equation_, 2, 200));
    h->writeEstimationHeader();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    const EqEstimates* results = equation_.estimates();
    Strings lines;
    // The first lines are reserved for the sample and the counts of periods and sections, which
    // are checked one by one below; the case table lists what follows them.
    for (int32_t i = EqEstimates::kReservedHeaderLines; i < results->lineCount(); ++i)
      lines.push_back(results->headerLine(i));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(results->headerLine(0), "Sample: 1 200");
    EXPECT_EQ(results->headerLine(1), c.list == "Y C X" ? "Periods included: 20" : "Periods included: 19");
    EXPECT_EQ(results->headerLine(2), "Cross-sections included: 10");
  }
  // The header first checks the options against the specification: fixed
  // effects need a constant, which this explicit equation lacks.
  specify(1, "Y = C(1)*X", {"CX=F"});
  auto refused = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // Building the handler raises no error for this specification; the refusal comes when the header
  // is written.
  refused->writeEstimationHeader();
  EXPECT_EQ(pendingMessage(),
            "Cannot find constant equivalent in equation specification. Unable to normalize equation effects estimates");
  // The page is about to be replaced, so the handler built over it goes first.
  refused.reset();

  // An unbalanced sample says so.
  threadErrorClear();
  // One row of 12 is left out, the last period of section 1, so the sections differ in length and
  // 11 observations remain.
  makePage(3, 4, "@all if not (cs = 1 and per = 2003)");
  specify(1, "Y C X", {});
  auto h = estimatingHandler();
  equation_.setEstimates(std::make_unique<EqEstimates>(&equation_, 2, 11));
  h->writeEstimationHeader();
  EXPECT_EQ(equation_.estimates()->headerLine(EqEstimates::kReservedHeaderLines),
            "Total panel (unbalanced) observations: 11");
}

// The starting values of an AR specification: the preliminary estimate is
// least squares of the structural part over the estimation sample (each
// section's first period lost to the AR lag), pooled or within; START
// scales it, zeroes it or keeps the current values.
TEST_F(PanelHandlerTest, ArStartingValuesComeFromThePreliminaryFit) {
  makePage(4, 5);
  // The pooled and within (cross-section, overall mean added back) fits
  // of Y on C X over rows with period > 2000, from the page's formulas.
  const auto fit = [](bool within) {
    // Section means run over the 4 usable periods of a section and the overall means over all 16
    // usable rows, hence the divisors 4 and 16 below.
    double xm[4] = {}, ym[4] = {}, xall = 0.0, yall = 0.0;
    double xs[20] = {}, ys[20] = {};
    for (int32_t r = 0; r < 20; ++r) {
      // These are the formulas makePage uses for X and Y, with Z written out. They have to stay
      // the same, or the comparison is with the fit of other data.
      xs[r] = double(r % 7) + 0.5 * double(r);
      ys[r] = 1.0 + 2.0 * xs[r] - double((r * 5) % 11) + 0.1 * double((r * 7) % 5);
      // With five periods per section, rows 0, 5, 10 and 15 are the first periods, which the AR(1)
      // lag takes away. The second loop has to skip the same rows.
      if (r % 5 == 0) continue;
      xm[r / 5] += xs[r] / 4.0;
      ym[r / 5] += ys[r] / 4.0;
      xall += xs[r] / 16.0;
      yall += ys[r] / 16.0;
    }
    double sxy = 0.0, sxx = 0.0;
    for (int32_t r = 0; r < 20; ++r) {
      if (r % 5 == 0) continue;
      // The within fit takes deviations from the section's own mean and the pooled fit from the
      // overall mean; the rest of the calculation is shared.
      const double dx = xs[r] - (within ? xm[r / 5] : xall);
      const double dy = ys[r] - (within ? ym[r / 5] : yall);
      sxy += dx * dy;
      sxx += dx * dx;
    }
    const double slope = sxy / sxx;
    // Both fits get their intercept from the overall means. In the within case this puts back the
    // average level that the section means removed.
    return std::vector<double>{yall - slope * xall, slope};
  };
  for (const bool within : {false, true}) {
    SCOPED_TRACE(within ? "within" : "pooled");
    specify(1, "Y C X AR(1)", within ? Strings{"CX=F"} : Strings{});
    auto h = estimatingHandler();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    Vector start(3, true, true);
    h->preliminaryEstimate(start);
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    const std::vector<double> want = fit(within);
    EXPECT_NEAR(start.elements()[0], want[0], 1e-10);
    EXPECT_NEAR(start.elements()[1], want[1], 1e-10);
    // The third element is the AR coefficient, which the preliminary fit leaves at zero.
    EXPECT_EQ(start.elements()[2], 0.0);
  }

  struct Case {
    const char* start;
    double scale;  // of the pooled fit; NA: the current values stay
  };
  // START=2 is expected to give the full fit, the same as no START at all, while 0.5 halves it and
  // 0 clears it. START=U keeps the values the coefficients had.
  const Case cases[] = {{nullptr, 1.0}, {"START=0.5", 0.5}, {"START=2", 1.0}, {"START=0", 0.0}, {"START=U", NA}};
  const std::vector<double> pooled = fit(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start != nullptr ? c.start : "no START");
    specify(1, "Y C X AR(1)", c.start != nullptr ? Strings{c.start} : Strings{});
    auto h = estimatingHandler();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    Vector current(3, true, true);
    // The values 7, 8 and 9 match no fitted result, so it is clear whether the current values were
    // kept or replaced.
    for (int32_t i = 0; i < 3; ++i) current.elements()[i] = 7.0 + i;
    h->coefficientList()->storeVectorValues(current, false, nullptr);
    Vector start(3, true, true);
    h->applyStartOption(start);
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    Vector stored(3, true, true);
    // The result is read back from the coefficients too, because the option has to update both the
    // vector passed in and the stored values.
    h->coefficientList()->copyValuesToVector(stored);
    for (int32_t i = 0; i < 3; ++i) {
      // The kept values apply to all three coefficients, AR included. Otherwise the two regression
      // coefficients are scaled and the AR coefficient is 0 whatever the scale.
      const double want = isNA(c.scale) ? 7.0 + i : i < 2 ? c.scale * pooled[size_t(i)] : 0.0;
      EXPECT_NEAR(start.elements()[i], want, 1e-10) << "coefficient " << i;
      EXPECT_NEAR(stored.elements()[i], want, 1e-10) << "stored coefficient " << i;
    }
  }
}

TEST_F(PanelHandlerTest, RepresentationsWriteTransformsLevelsAndEffects) {
  makePage(3, 5);
  specify(6, "Y X @LEV(Z)", {"CX=FD"}, "@DYN(Y) X");
  auto h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  ASSERT_NE(equation_.estimationEquation(), nullptr);
  // Under differencing a level regressor is written bare, as Z, while the dependent variable and X
  // are wrapped in @DADJ. The marker itself survives in the labels.
  EXPECT_EQ(*equation_.estimationEquation(), "@DADJ(Y) = C(1)*@DADJ(X) + C(2)*Z");
  EXPECT_EQ(*equation_.regressorLabels(), "X @LEV(Z) ");
  // The output labels a list's coefficients by their terms.
  EXPECT_EQ(*equation_.coefficientLabels(), "X @LEV(Z)");

  specify(1, "Y X AR(1)", {"CX=F"});
  h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // The list has no constant, but fixed effects add one. X therefore becomes C(2) and the AR term
  // C(3).
  EXPECT_EQ(*equation_.estimationEquation(), "Y = C(1) + C(2)*X + [AR(1)=C(3)]");
  EXPECT_EQ(*equation_.coefficientLabels(), "C X AR(1)");
  h->addEffectsToRepresentation();
  // The effects go between the regressors and the AR term, so they cannot simply be appended to
  // the end of the text.
  EXPECT_EQ(*equation_.forecastingEquation(), "Y = C(1) + C(2)*X + [CX=F] + [AR(1)=C(3)]");

  specify(1, "Y C X", {"PER=F"});
  h = estimatingHandler();
  h->addEffectsToRepresentation();
  EXPECT_EQ(*equation_.forecastingEquation(), "Y = C(1) + C(2)*X+ [PER=F]");

  specify(1, "Y C X", {"CX=F", "PER=R"});
  h = estimatingHandler();
  h->addEffectsToRepresentation();
  EXPECT_EQ(*equation_.forecastingEquation(), "Y = C(1) + C(2)*X + [CX=F, PER=R]");

  // The period-specific constant writes one indicator per period.
  h.reset();
  // The handler has been reset before this, because the page under it is replaced.
  makePage(2, 3);
  specify(6, "Y X", {"CX=FD", "PER=F"}, "@DYN(Y) X @SYSPER");
  h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // The differenced sample starts in the second period of the undated page.
  EXPECT_EQ(*equation_.estimationEquation(),
            "@DADJ(Y) = C(1)*@DADJ(X) + C(2)*@DADJ(@ISPERIOD(\"2\")) + C(3)*@DADJ(@ISPERIOD(\"3\"))");
  // One coefficient for X and one for each of periods 2 and 3; differencing loses period 1.
  EXPECT_EQ(h->panelCoefficientCount(), 3) << "one coefficient per period of the constant";

  // Setting the specification alone (the PDL layout read again without
  // its expanded terms) writes the same texts as an estimation run.
  specify(1, "Y C PDL(X,2,1)", {});
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  ASSERT_NE(equation_.forecastingEquation(), nullptr);
  // The two PDL coefficients are C(2) and C(3), so the lag coefficients are numbered on from C(4),
  // starting with the longest lag: C(4) for X(-2) up to C(6) for X itself.
  EXPECT_EQ(*equation_.forecastingEquation(), "Y = C(1) + C(4)*X(-2) + C(5)*X(-1) + C(6)*X");
  EXPECT_EQ(*equation_.regressorLabels(), "C PDL01 PDL02 @ X(-2) X(-1) X ");
  h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // The estimation equation has the PDL variables that are actually fitted, while the forecasting
  // equation has the lags they stand for.
  EXPECT_EQ(*equation_.estimationEquation(), "Y = C(1) + C(2)*PDL01 + C(3)*PDL02");
  EXPECT_EQ(*equation_.forecastingEquation(), "Y = C(1) + C(4)*X(-2) + C(5)*X(-1) + C(6)*X");
}

TEST_F(PanelHandlerTest, DatedPanelsLabelPeriodsByTheirDates) {
  // Three cross-sections of five years, as WFCREATE makes a dated panel.
  testing::CreatedWorkfile dated("a 2000 2004 3");
  // Three sections of five years make 15 rows.
  std::vector<double> x(15), y(15);
  for (size_t r = 0; r < 15; ++r) {
    x[r] = double(r % 4) + 0.3 * double(r);
    y[r] = 2.0 * x[r] + double(r % 3);
  }
  testing::fillSeries("X", x);
  testing::fillSeries("Y", y);
  specify(1, "Y C X", {"PER=F"});
  {
    // The inner block ends the handler's life before the equation gets its next specification.
    auto h = estimatingHandler();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    equation_.setEstimates(std::make_unique<EqEstimates>(&equation_, 2, 15));
    h->writeEstimationHeader();
    ASSERT_FALSE(threadErrorPending()) << pendingMessage();
    ASSERT_TRUE(equation_.panelEstimates()->periodList.has_value());
    // The period list is looked up after the header has been written, and for a dated page it
    // holds the years themselves, not period numbers.
    EXPECT_EQ(*equation_.panelEstimates()->periodList, "2000 2001 2002 2003 2004");
  }
  specify(6, "Y X", {"CX=FD", "PER=F"}, "@DYN(Y) X");
  auto h = estimatingHandler();
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // Differencing loses 2000, so the indicators run from 2001 to 2004 and take C(2) to C(5) after
  // the coefficient of X.
  EXPECT_EQ(*equation_.estimationEquation(),
            "@DADJ(Y) = C(1)*@DADJ(X) + C(2)*@DADJ(@ISPERIOD(\"2001\")) + C(3)*@DADJ(@ISPERIOD(\"2002\")) + "
            "C(4)*@DADJ(@ISPERIOD(\"2003\")) + C(5)*@DADJ(@ISPERIOD(\"2004\"))");
}

TEST_F(PanelHandlerTest, ManyInstrumentsAskOutsideProgramsOnly) {
  // Instruments X and the period-specific constant: one column per period
  // and one for X, over two cross-sections.
  struct Case {
    int32_t periods;
    bool program;
    std::optional<int32_t> answer;
    int32_t error;
  };
  // With 499 periods there are 500 instrument columns and no question; 500 periods make 501, and
  // the question comes. Answering no ends in error 1306, and a running program goes on without
  // being asked.
  const Case cases[] = {
      {499, false, std::nullopt, 0},
      {500, false, ui::kAnswerYes, 0},
      {500, false, ui::kAnswerNo, 1306},
      {500, true, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.periods);
    makePage(2, c.periods);
    testing::ScopedScriptedUi ui;
    if (c.answer) ui->expectMessage("MSG_QUESTION_YN", *c.answer);
    // This state is shared by the whole process, so it is set just for the specification and
    // cleared right after it. Left on, it would suppress the question in later work.
    commandProcessorState().programRunning = c.program;
    threadErrorClear();
    specify(2, "Y C X", {}, "X @SYSPER");
    commandProcessorState().programRunning = false;
    EXPECT_EQ(currentThreadErrorCode(), c.error) << pendingMessage();
    threadErrorClear();
  }
}

TEST_F(PanelHandlerTest, MoreInstrumentColumnsThanObservationsIsRefusedBeforeAsking) {
  makePage(2, 3);
  testing::ScopedScriptedUi ui;
  // The lag X(-1) costs each section its first period, so 4 of the 6 rows remain for the five
  // instruments listed. No answer is scripted, since the refusal has to come before any question.
  specify(2, "Y C X", {}, "X Z W V X(-1)");
  EXPECT_EQ(pendingMessage(), "Number of instruments greater than number of observations");
}

TEST_F(PanelHandlerTest, ConstructionRefusals) {
  makePage(2, 5);
  // Method 5 is refused on a panel page when the specification is set, before any estimation is
  // tried.
  specify(5, "Y C X", {});
  EXPECT_EQ(pendingMessage(), "ARCH estimation not available in a workfile with a panel structure");
  threadErrorClear();
  // The driver is the estimation's own slot; without it an estimation ends
  // in 400 and leaves the equation unestimated.
  specify(1, "Y C X", {"CX=F"});
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  auto h = estimatingHandler();
  // Installing a driver returns the one it replaces. That one is kept and put back after the call,
  // because the slot is shared with the other tests.
  const PanelEstimationDriver installed = installPanelEstimationDriver(nullptr);
  EXPECT_EQ(h->estimate(nullptr), 1);
  (void)installPanelEstimationDriver(installed);
  EXPECT_EQ(currentThreadErrorCode(), 400);
  EXPECT_FALSE(equation_.estimated());
  threadErrorClear();
  std::unique_ptr<sample> smpl;
  std::unique_ptr<series> resid;
  std::unique_ptr<series> actual;
  // Without results there is nothing to compute residuals from, so the next call fails with 77.
  equation_.setEstimates(nullptr);
  EXPECT_FALSE(h->makeResidualSeries(smpl, resid, actual, 0));
  EXPECT_EQ(currentThreadErrorCode(), 77);
  threadErrorClear();
  // A forecast needs estimates.
  PanelForecastHandler forecast(equation_, 0, 0);
  // The error comes from the constructor itself; no forecast has been asked for yet.
  EXPECT_EQ(currentThreadErrorCode(), 53);
}

// A driver that fails as an estimator would, after seeing its handler
// prepared: the data sets over the index and the settings read.
int32_t failingDriver(PanelHandler& handler, std::vector<int32_t>* results) {
  // This driver is reached through estimateInto, which collects no test results, so the pointer
  // must be null.
  EXPECT_EQ(results, nullptr);
  EXPECT_NE(handler.data(), nullptr);
  EXPECT_EQ(handler.settings.fixedEffects, 1);
  // A failure is reported in two ways, by the error code and by the nonzero return value.
  threadErrorSet(15);
  return 1;
}
int32_t quietDriver(PanelHandler& handler, std::vector<int32_t>* results) {
  // The list is there when the run was started with estimateForTest and null otherwise. The 1
  // shows that the list handed to the driver is the caller's own.
  if (results != nullptr) results->push_back(1);
  // Gives the AR coefficient a known value in place of a fit, so the root that the handler stores
  // afterwards can be checked exactly.
  if (handler.armaTerms() != nullptr) *handler.armaTerms()->coefficientList()[0].value = 0.5;
  handler.writeEstimationHeader();
  return threadErrorPending() ? 1 : 0;
}

TEST_F(PanelHandlerTest, TheEstimateRunsTheInstalledDriverBetweenItsSteps) {
  makePage(2, 5);
  specify(1, "Y C X", {"CX=F"});
  // W was filled by makePage, so the NAs checked after the failed run show that its old values
  // were overwritten.
  auto* target = dynamic_cast<series*>(currentPage()->findObject(vstring("W"), 0, false));
  ASSERT_NE(target, nullptr);
  // The driver found here is put back near the end of the test, after the two test drivers have
  // had their turn.
  const PanelEstimationDriver before = installPanelEstimationDriver(failingDriver);
  auto h = estimatingHandler();
  EXPECT_EQ(h->estimateInto(target), 1);
  EXPECT_FALSE(equation_.estimated());
  for (int32_t r = 0; r < 10; ++r) EXPECT_TRUE(isNA(target->elements()[r])) << "row " << r;
  // As the equation drops the results of a failed estimation.
  threadErrorClear();
  // The next run starts from an equation without results, as it would after a real failure.
  equation_.setEstimates(nullptr);

  (void)installPanelEstimationDriver(quietDriver);
  h = estimatingHandler();
  EXPECT_EQ(h->estimate(nullptr), 0);
  EXPECT_TRUE(equation_.estimated());
  std::vector<int32_t> results;
  h = estimatingHandler();
  EXPECT_EQ(h->estimateForTest(results), 0);
  EXPECT_EQ(results, (Ints{1}));
  // The AR root the estimate stores is the AR(1) coefficient itself.
  specify(1, "Y C X AR(1)", {});
  h = estimatingHandler();
  EXPECT_EQ(h->estimate(nullptr), 0) << pendingMessage();
  ASSERT_TRUE(equation_.estimates()->extraMatrix.has_value());
  // For one AR term the root equals the coefficient, 0.5. It is real, so the second number of the
  // pair is 0.
  EXPECT_DOUBLE_EQ(equation_.estimates()->extraMatrix->at(0, 0), 0.5);
  EXPECT_DOUBLE_EQ(equation_.estimates()->extraMatrix->at(0, 1), 0.0);
  (void)installPanelEstimationDriver(before);
  EXPECT_FALSE(threadErrorPending()) << pendingMessage();

  // Too few observations stop before the driver.
  h.reset();
  // Two sections with two periods each leave 4 observations for the five regressors C, X, Z, W and
  // V.
  makePage(2, 5, "@all if per <= 2001");
  specify(1, "Y C X Z W V", {});
  h = estimatingHandler();
  EXPECT_EQ(h->estimate(nullptr), 1);
  EXPECT_EQ(currentThreadErrorCode(), 29);
}

TEST_F(PanelHandlerTest, PanelViewsOutsideAPanelPageAreRefused) {
  testing::CreatedWorkfile regular("u 10");
  testing::fillSeries("Y", std::vector<double>(10, 1.0));
  specify(1, "Y C", {});
  ASSERT_FALSE(threadErrorPending()) << pendingMessage();
  // The constructor's flags decide which page check is made. The same equation on the same
  // ordinary page passes with all of them clear and is refused when the first one is set.
  PanelHandler quiet(equation_, 0, 0, 0);
  EXPECT_FALSE(threadErrorPending()) << "both flags clear: nothing is refused";
  PanelHandler refused(equation_, 1, 0, 0);
  EXPECT_EQ(pendingMessage(), "This panel equation view or procedure requires workfile with a panel structure");
}

TEST_F(PanelHandlerTest, AnOrdinaryEstimationRefusesPanelViews) {
  {
    // The ordinary workfile lives in this block alone. The equation outlives it and carries its
    // ordinary results over to the panel page made afterwards.
    testing::CreatedWorkfile regular("u 10");
    std::vector<double> x(10), y(10);
    for (size_t r = 0; r < 10; ++r) {
      x[r] = double(r);
      // The remainder term keeps Y off a straight line in X.
      y[r] = 1.0 + double(r * r % 5);
    }
    testing::fillSeries("X", x);
    testing::fillSeries("Y", y);
    ASSERT_EQ(equation_.estimateWithRollback(1, "Y C X", nullptr, nullptr, nullptr, nullptr), 0) << pendingMessage();
    ASSERT_TRUE(equation_.estimated());
  }
  makePage(2, 5);
  // Here the first flag is clear and the other two are set: a view of existing results and not a
  // new estimation. The results came from an ordinary page, so the panel page refuses them.
  PanelHandler view(equation_, 0, 1, 1);
  EXPECT_EQ(pendingMessage(), "Ordinary equation views and procedures not available in a workfile with a panel structure");
}

}  // namespace
}  // namespace tamrix
