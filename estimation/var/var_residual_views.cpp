// Residual diagnostics of a VAR or VEC beside the autocorrelation tests:
// the cross-correlations of the residuals, the multivariate normality tests
// under four orthogonalisations, and White's heteroskedasticity tests.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "estimation/var/multivariate_diagnostics.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/option_words.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using vartest::put;
using vartest::putNumber;
using vartest::kWholeNumber;

// The estimation context of a view with the residuals and regressors over
// its sample; the context goes when the holder does.
struct ResidualData {
  // The reference ties the holder to a VAR that must outlive it, because the destructor still
  // calls into it.
  VAR& var;
  std::vector<double> u;
  std::vector<double> x;
  // Null until load() reaches its last step, so callers use it only after load() has returned
  // true.
  std::unique_ptr<multivariateDiagnostics> diagnostics;
  explicit ResidualData(VAR& v) : var(v) {}
  // Runs on every way out of a view, early returns included. The views read work->sampleLines
  // while building their tables, so the holder has to stay in scope until the header is written.
  ~ResidualData() { var.deleteWork(); }
  // A copy would delete the same estimation context when it went, while the other holder might
  // still be using it.
  ResidualData(const ResidualData&) = delete;
  ResidualData& operator=(const ResidualData&) = delete;
  bool load() {
    // The explicit delete comes first because make_unique builds the new context before the
    // assignment would drop the old one; without it both would exist at once.
    var.deleteWork();
    var.work = std::make_unique<VARWork>(var);
    // The order is fixed by short-circuiting: the context must be sound, then prepared, before the
    // residuals and regressors are extracted. A false result needs no cleanup by the caller, since
    // the destructor does it.
    if (!var.work->ok() || !var.work->prepare(0) || !var.work->residualMatrices(u, x)) return false;
    diagnostics = std::make_unique<multivariateDiagnostics>(u, static_cast<int32_t>(var.work->observations.size()),
                                                            var.eqCount);
    return diagnostics->ok();
  }
};

// True means the caller must return nullptr at once. An error already pending is left as it is, so
// the first failure is the one reported.
bool refuseUnestimated(const VAR& var) {
  if (threadErrorPending()) return true;
  if (!var.isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return true;
  }
  return false;
}

// The last non-empty setting wins, whether it came as SAVE or NAME, and the name is returned in
// upper case. An empty result tells the views that nothing is to be saved.
std::string saveNameOf(std::span<const vstring> options) {
  std::string name;
  for (const vstring& option : options)
    if (std::string v = asciiUpperCopy(settingValue(option.view(), {"SAVE"_option, "NAME"_option}));
        !v.empty())
      name = v;
  return name;
}

// Null means an error is pending and the half-built table has been freed. Callers pass a generous
// row count and later hide what they did not fill.
std::unique_ptr<DenseTable> newTable(int32_t columns, int32_t rows, const std::string& title) {
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, rows, 80, false);
  if (threadErrorPending()) return nullptr;
  table->setTitle(vstring(title.c_str()));
  return table;
}

// The trailing blank belongs to the result, so that titles can be appended directly.
std::string kindWord(const VAR& var) { return var.kind == 1 ? "VEC " : "VAR "; }

// Lag 0 gives the bare name and lag 2 of GDP gives GDP(-2). A compound expression is parenthesised
// first, so that the lag applies to the whole of it and not to its last term.
std::string lagged(const std::string& name, int32_t L) {
  if (L == 0) return name;
  return parenthesizeIfCompound(name) + "(-" + std::to_string(L) + ")";
}

}  // namespace

// Factor codes and dialog buttons differ in the middle two places: code 1 sets flags[2] and code 2
// sets flags[1]. Out-of-range codes are clamped, so exactly one flag is set. The table must stay
// the inverse of normalityFactorFromDialog().
void VAR::normalityFactorToDialog(int32_t factor, int32_t flags[4]) {
  static constexpr int32_t kFlagOf[4] = {0, 2, 1, 3};  // Cholesky, covariance, correlation, structural
  for (int32_t i = 0; i < 4; ++i) flags[i] = 0;
  flags[kFlagOf[std::clamp(factor, 0, 3)]] = 1;
}

// Undoes the swap made by normalityFactorToDialog(): flags[1] gives code 2 and flags[2] gives code
// 1. If several flags are set the first one tested wins, and with none of these three set the
// answer is 0, Cholesky, without looking at flags[0].
int32_t VAR::normalityFactorFromDialog(const int32_t flags[4]) {
  if (flags[1] != 0) return 2;
  if (flags[2] != 0) return 1;
  if (flags[3] != 0) return 3;
  return 0;
}

namespace {

// Installed at start-up by the graph subsystem.
constinit VarCorrelogramGraphBuilder correlogramGraphBuilder = nullptr;

}  // namespace

// Hands back the builder that was installed before, so a caller can put it back later.
VarCorrelogramGraphBuilder installVarCorrelogramGraphBuilder(VarCorrelogramGraphBuilder builder) {
  return std::exchange(correlogramGraphBuilder, builder);
}

VarCorrelogramGraphBuilder installedVarCorrelogramGraphBuilder() { return correlogramGraphBuilder; }

// The mode is 0 for a table by lag, 1 for a table by variable and 2 for the graph, which is also
// the default. The lag count is kept in correlLags between calls, while the mode starts at 2 each
// time and is recorded in correlMode once settled.
viewObject* VAR::correlView(std::span<const vstring> options) {
  if (refuseUnestimated(*this)) return nullptr;
  int32_t mode = 2;
  bool numberGiven = false;
  bool prompt = false;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTab));
    if (o.empty()) continue;
    // A result below zero means the option is not taken as a number, and it goes on to the keyword
    // tests. Words that match none of them are ignored without an error.
    if (const int32_t number = vartest::bareNumber(o); number >= 0) {
      // A negative lag count counts as its absolute value.
      correlLags = number;
      numberGiven = true;
    } else if (o == "G" || o == "GRAPH") {
      mode = 2;
    } else if (o == "BYLAG") {
      mode = 0;
    } else if (o == "BYSER" || o == "BYVAR") {
      mode = 1;
    } else if (o == "PROMPT") {
      prompt = true;
    }
  }
  const std::string name = saveNameOf(options);
  const vstring* first = options.empty() ? nullptr : options.data();
  // The user is asked only if no lag count was given or PROMPT was, and then only where prompting
  // is possible. Otherwise the stored correlLags serves as the lag count.
  if ((!numberGiven || prompt) && interactivePromptAllowed(first) && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = "MRES_MultCorrelogram";
    request.values.setText(1, std::to_string(correlLags));
    request.values.setNumber(2, mode);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return nullptr;
    // Text without a leading number becomes 0 through atoi, and -4 becomes 4, so the lag count is
    // not negative from here on.
    correlLags = std::abs(std::atoi(answer.values.text(1).c_str()));
    mode = std::clamp(answer.values.number(2, mode), 0, 2);
  }
  correlMode = mode;
  // Work goes on with a local copy, so raising it to 2 for the graph does not alter the remembered
  // lag count.
  int32_t p = correlLags;
  if (mode == 2) {
    // The graph needs two lags at least.
    p = std::max(p, 2);
    // With 10 observations 9 lags pass and 10 are refused. Both this test and the lookup of the
    // builder come before load(), so a hopeless request costs no residual computation.
    if (p >= obsCount) {
      threadErrorSet(errorcode::kInsufficientObservations);
      return nullptr;
    }
    const VarCorrelogramGraphBuilder builder = correlogramGraphBuilder;
    if (builder == nullptr) {
      threadErrorSet(errorcode::kNotYetImplemented);
      return nullptr;
    }
    ResidualData data(*this);
    if (!data.load()) return nullptr;
    VarCorrelogramGraphRequest request;
    request.names = depNames;
    request.lags = p;
    request.observations = data.diagnostics->observations();
    // False asks for the same ordering by lag that the table uses in mode 0.
    if (!data.diagnostics->crossCorrelations(p, false, request.correlations)) return nullptr;
    viewObject* drawn = builder(request);
    // The builder can return an object and still have raised an error; the object is then owned
    // here and must be deleted. Deleting null is harmless.
    if (threadErrorPending()) {
      delete drawn;
      return nullptr;
    }
    return drawn;
  }
  // The name is tested before the residuals are computed, so that a clash is reported early and
  // nothing is built in vain.
  if (!name.empty() && !vartest::nameIsFree(name)) return nullptr;
  ResidualData data(*this);
  if (!data.load()) return nullptr;
  const bool byVariable = mode == 1;
  std::vector<double> r;
  if (!data.diagnostics->crossCorrelations(p, byVariable, r)) return nullptr;
  const int32_t n = eqCount;
  // One row for each variable at each lag from 0 to p: 3 variables and 2 lags give 9 rows. The
  // array r holds n such columns, one after the other.
  const int32_t rows = n * (p + 1);
  if (!name.empty() &&
      !vartest::placeMatrix(*this, name, r, rows, n,
                            ".correl(" + std::to_string(p) + (byVariable ? ",V)" : ",L)")))
    return nullptr;
  auto table = newTable(n + 1, (p + 1) * (n + 1) + 20, "VAR Residual Cross-Correlations");
  if (table == nullptr) return nullptr;
  table->setColumnWidth(0, 190);
  for (int32_t c = 1; c <= n; ++c) table->setColumnWidth(c, 150);
  int32_t R = 0;
  put(*table, 0, R++, "VAR Residual Cross-Correlations");
  put(*table, 0, R++, std::string("Ordered by: ") + (byVariable ? "variables" : "lags"));
  // Valid only because data.load() has filled work and data is still in scope.
  R = vartest::putHeader(*table, R, work->sampleLines);
  for (int32_t b = 0; b < n; ++b) put(*table, b + 1, R, depNames[static_cast<size_t>(b)], 2);
  ++R;
  table->showRow(R++);
  // Both orderings share one pair of loops: the outer loop runs over the groups, the inner one
  // over the lines of a group.
  const int32_t outer = byVariable ? n : p + 1;
  const int32_t inner = byVariable ? p + 1 : n;
  for (int32_t o = 0; o < outer; ++o) {
    for (int32_t i = 0; i < inner; ++i, ++R) {
      const int32_t a = byVariable ? o : i;
      const int32_t L = byVariable ? i : o;
      // This has to match the layout that crossCorrelations() was asked for. With n = 2 and p = 3,
      // variable 1 at lag 2 is row 1 * 4 + 2 = 6 by variable and row 2 * 2 + 1 = 5 by lag.
      const int32_t row = byVariable ? a * (p + 1) + L : L * n + a;
      put(*table, 0, R, lagged(depNames[static_cast<size_t>(a)], L));
      for (int32_t b = 0; b < n; ++b) putNumber(*table, b + 1, R, r[static_cast<size_t>(b) * rows + row], -9.0);
    }
    // Takes one extra row after each group, which is why the table was sized with more rows than r
    // has.
    table->showRow(R++);
  }
  // The figure is one over the root of the number of observations, 0.1 for 100 of them. It
  // concerns lagged correlations only, so a table with lag 0 alone leaves it out.
  if (p > 0) {
    put(*table, 0, R++,
        "Asymptotic standard error (lag>0): " +
            vartest::digits(1.0 / std::sqrt(static_cast<double>(data.diagnostics->observations())), -9));
  }
  if (R < table->rows()) table->hideRowsFrom(R);
  return table.release();
}

// Settles the factor from options or dialog, keeps it in normalityFactor for the next call, then
// computes the statistics and lays them out. The codes are 0 Cholesky, 1 covariance, 2 correlation
// and 3 structural.
viewObject* VAR::normalityView(std::span<const vstring> options) {
  if (refuseUnestimated(*this)) return nullptr;
  bool factorGiven = false;
  bool prompt = false;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTab));
    if (o == "PROMPT") prompt = true;
    const std::string v = asciiUpperCopy(settingValue(o, {"F"_option, "FACTOR"_option}));
    if (v.empty()) continue;
    static constexpr struct {
      const char* word;
      int32_t code;
    } kFactors[] = {{"CHOL", 0}, {"COV", 1}, {"COR", 2}, {"SVAR", 3}};
    int32_t code = -1;
    for (const auto& f : kFactors)
      if (v == f.word) code = f.code;
    // An unknown word stops the view before normalityFactor is touched, so the remembered choice
    // survives a mistyped option.
    if (code < 0) {
      threadErrorSetWithTexts(errorcode::kMessageText, vstring(("Invalid factor option: " + v).c_str()),
                              vstring());
      return nullptr;
    }
    normalityFactor = code;
    factorGiven = true;
  }
  const vstring* first = options.empty() ? nullptr : options.data();
  if ((!factorGiven || prompt) && interactivePromptAllowed(first) && ui::canAskUser()) {
    int32_t flags[4];
    normalityFactorToDialog(normalityFactor, flags);
    ui::DialogRequest request;
    request.templateName = "MultJBera";
    // The dialog counts its items from 1, the flags from 0.
    for (int32_t i = 0; i < 4; ++i) request.values.setNumber(i + 1, flags[i]);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return nullptr;
    for (int32_t i = 0; i < 4; ++i) flags[i] = answer.values.number(i + 1, flags[i]);
    normalityFactor = normalityFactorFromDialog(flags);
  }
  const std::string name = saveNameOf(options);
  if (!name.empty() && !vartest::nameIsFree(name)) return nullptr;
  // Structural factors come from SVAR estimates; without them the
  // Cholesky factor stands in.
  const bool structural = normalityFactor == 3 && svarResults != nullptr && svarResults->hasEstimates() &&
                          svarResults->k == eqCount;
  // Only this local code falls back to 0; normalityFactor stays 3, so structural factors are used
  // as soon as matching SVAR estimates exist. The computation and the heading below go by the
  // local code.
  const int32_t factor = normalityFactor == 3 ? (structural ? 3 : 0) : normalityFactor;
  ResidualData data(*this);
  if (!data.load()) return nullptr;
  std::vector<double> stats;
  // Codes 0 and 3 share one routine, with an empty factor for Cholesky. Codes 1 and 2 go through
  // normalityFromMoments(), where true selects the covariance variant.
  const bool ok = factor == 0   ? data.diagnostics->normalityWithFactor({}, stats)
                  : factor == 3 ? data.diagnostics->normalityWithFactor(svarResults->factor, stats)
                                : data.diagnostics->normalityFromMoments(factor == 1, stats);
  if (!ok) return nullptr;
  const int32_t n = eqCount;
  const int32_t rows = n + 1;
  static constexpr const char* kSuffix[4] = {"(factor=chol)", "(factor=cov)", "(factor=cor)", "(factor=svar)"};
  if (!name.empty() &&
      !vartest::placeMatrix(*this, name, stats, rows, 4, std::string(".jbera") + kSuffix[normalityFactor]))
    return nullptr;
  // The statistics are stored column by column. With n = 2 there are 3 rows, so at(2, 1) reads
  // stats[1 * 3 + 2], element 5.
  auto at = [&](int32_t r, int32_t c) { return stats[static_cast<size_t>(c) * rows + r]; };
  auto table = newTable(5, 3 * n + 68, kindWord(*this) + "Residual Normality Tests");
  if (table == nullptr) return nullptr;
  int32_t R = 0;
  put(*table, 0, R++, kindWord(*this) + "Residual Normality Tests");
  static constexpr const char* kNames[4] = {"Cholesky (Lutkepohl)", "Residual Covariance (Urzua)",
                                            "Residual Correlation (Doornik-Hansen)", "Estimated from Structural VAR"};
  put(*table, 0, R++, std::string("Orthogonalization: ") + kNames[factor]);
  put(*table, 0, R++, "Null Hypothesis: residuals are multivariate normal");
  R = vartest::putHeader(*table, R, work->sampleLines);
  table->showRow(R++);
  R = vartest::putNormalityBlocks(*table, R, n, at, factor == 1, false);
  if (R < table->rows()) table->hideRowsFrom(R);
  return table.release();
}

// Cross terms can be requested by the argument or by an option, and no option switches them off
// again.
viewObject* VAR::whiteView(std::span<const vstring> options, bool cross) {
  if (refuseUnestimated(*this)) return nullptr;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTab));
    if (o == "C" || o == "CROSS") cross = true;
  }
  const std::string name = saveNameOf(options);
  if (!name.empty() && !vartest::nameIsFree(name)) return nullptr;
  ResidualData data(*this);
  if (!data.load()) return nullptr;
  std::vector<double> stats;
  std::string names;
  if (!data.diagnostics->whiteTests(data.x, coefsPerEq, cross, stats, names)) return nullptr;
  const int32_t n = eqCount;
  // One test for each distinct product of two residuals, squares included: 3 equations give 3 * 4
  // / 2 = 6. The joint test sits in the row after them, hence m + 1 rows.
  const int32_t m = n * (n + 1) / 2;
  const int32_t rows = m + 1;
  if (!name.empty() && !vartest::placeMatrix(*this, name, stats, rows, 5, ".white")) return nullptr;
  auto at = [&](int32_t r, int32_t c) { return stats[static_cast<size_t>(c) * rows + r]; };
  const std::string title = kindWord(*this) + "Residual Heteroskedasticity Tests: " +
                            (cross ? "Includes Cross Terms" : "No Cross Terms (only levels and squares)");
  auto table = newTable(6, m + 21, title);
  if (table == nullptr) return nullptr;
  table->setColumnWidth(0, 120);
  int32_t R = 0;
  put(*table, 0, R++, title);
  R = vartest::putHeader(*table, R, work->sampleLines);
  table->showRow(R++);
  put(*table, 0, R++, "   Joint test:");
  table->showRow(R++);
  put(*table, 0, R, "Chi-sq");
  put(*table, 1, R, "df", 2);
  put(*table, 2, R++, "Prob.", 2);
  table->showRow(R++);
  putNumber(*table, 0, R, at(m, 0), -9.0, 0);
  putNumber(*table, 1, R, at(m, 1), 0.0);
  // The joint probability is derived here from the statistic and its degrees of freedom, whereas
  // those of the components are read from stats.
  putNumber(*table, 2, R++, chiSquareUpperTail(at(m, 0), at(m, 1)), 6.4);
  table->showRow(R++);
  put(*table, 0, R++, "   Individual components:");
  table->showRow(R++);
  // Degrees of freedom are stored as doubles; the cast drops the fraction so that the headings
  // show whole numbers.
  const auto whole = [](double x) { return std::to_string(static_cast<int64_t>(x)); };
  // The two blanks in columns 2 and 4 are overwritten just below with headings that carry the
  // degrees of freedom, taken from the joint row.
  const char* fixed[6] = {"Dependent", "R-squared", "", "Prob.", "", "Prob."};
  for (int32_t c = 0; c < 6; ++c) put(*table, c, R, fixed[c], c == 0 ? 0 : 2);
  put(*table, 2, R, "F(" + whole(at(m, 2)) + "," + whole(at(m, 3)) + ")", 2);
  put(*table, 4, R++, "Chi-sq(" + whole(at(m, 4)) + ")", 2);
  table->showRow(R++);
  std::vector<std::string> labels;
  std::string item;
  // The names come as one text separated by blanks. The blank added at the end flushes the last
  // label, and repeated blanks produce no empty ones.
  for (const char ch : names + " ") {
    if (ch == ' ') {
      if (!item.empty()) labels.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  for (int32_t r = 0; r < m; ++r, ++R) {
    // If there are fewer labels than components the cell is left blank, so the index never runs
    // past the list.
    put(*table, 0, R, r < static_cast<int32_t>(labels.size()) ? labels[static_cast<size_t>(r)] : std::string());
    putNumber(*table, 1, R, at(r, 0), -9.0);
    putNumber(*table, 2, R, at(r, 1), -9.0);
    putNumber(*table, 3, R, at(r, 2), 6.4);
    putNumber(*table, 4, R, at(r, 3), -9.0);
    putNumber(*table, 5, R, at(r, 4), 6.4);
  }
  table->showRow(R++);
  if (R < table->rows()) table->hideRowsFrom(R);
  return table.release();
}

}  // namespace tamrix
