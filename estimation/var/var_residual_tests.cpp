// Residual tests of a VAR or VEC: the multivariate portmanteau (Q) tests and
// the LM tests for serial correlation, over the residuals of the estimation
// sample.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "estimation/var/multivariate_diagnostics.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/var_codes.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using vartest::put;
using vartest::putNumber;
using vartest::kWholeNumber;

// Builds the table view of a VAR's residual autocorrelation tests. VAR::residualTestView reads the
// options, checks the lag count, lets a temporary VARWork rebuild the estimation data, takes
// residuals and regressors from residualMatrices and passes them to multivariateDiagnostics. The
// statistics may also be stored as a named matrix, and then fill the portmanteau or the LM table.
// The chosen lag count is written back into the VAR, so it is the starting point of the next run
// even when the test itself then fails.
struct LagOptions {
  int32_t lags = 0;
  std::string name;
  bool cancelled = false;
};

// A bare number sets the lags and keeps the "LagSpec" dialog closed unless
// PROMPT is given; the dialog starts from `start`, which a run without a
// user takes as its answer.
LagOptions readLagOptions(std::span<const vstring> options, int32_t& setting, int32_t start) {
  LagOptions out;
  bool numberGiven = false;
  bool prompt = false;
  for (const vstring& option : options) {
    // The whole option is put in upper case, so keywords match in any case and a SAVE or NAME
    // value arrives in upper case too. Of several numbers or names the last one counts.
    const std::string o = asciiUpperCopy(option.view());
    if (o.empty()) continue;
    if (const int32_t number = vartest::bareNumber(o); number >= 0) {
      setting = number;
      numberGiven = true;
    } else if (o == "PROMPT") {
      prompt = true;
    } else if (std::string v = asciiUpperCopy(settingValue(o, {"SAVE"_option, "NAME"_option})); !v.empty()) {
      out.name = v;
    }
  }
  out.lags = setting;
  // With 12 and no PROMPT the result is 12 at once. Otherwise `start` replaces the number; the
  // caller worked it out before these options were read.
  if (numberGiven && !prompt) return out;
  out.lags = start;
  const vstring* first = options.empty() ? nullptr : options.data();
  if (interactivePromptAllowed(first) && ui::canAskUser()) {
    ui::TextPromptRequest request;
    request.templateName = "LagSpec";
    request.initialText = std::to_string(start);
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer) {
      out.cancelled = true;
      return out;
    }
    // An answer that is not a bare number becomes 0 lags, which the portmanteau test then refuses
    // as not above the longest lag.
    out.lags = std::max(vartest::bareNumber(*answer), 0);
  }
  setting = out.lags;
  return out;
}

// True for "x" or "c x", false for "c" or an empty text. Only blanks and tabs separate items, so
// an expression with blanks inside counts as several.
bool hasExogenousBeyondConstant(const std::string& exog) {
  std::vector<std::string> tokens;
  std::string item;
  // The added blank closes the last item, which would otherwise never be pushed.
  for (const char ch : exog + " ") {
    if (ch == ' ' || ch == '\t') {
      if (!item.empty()) tokens.push_back(asciiUpperCopy(item));
      item.clear();
    } else {
      item += ch;
    }
  }
  return tokens.size() > 1 || (tokens.size() == 1 && tokens[0] != "C");
}

}  // namespace

// Fills u with the residuals and x with the regressors, both column by column over the estimation
// sample: with T = 100, row 3 of equation 1 is at 103. It needs a prepared VARWork and returns
// false without setting an error if the data columns are absent.
bool VARWork::residualMatrices(std::vector<double>& u, std::vector<double>& x) const {
  if (regressors == nullptr || dependents == nullptr) return false;
  double* const* dep = dependents->columnPointers(0);
  double* const* reg = regressors->columnPointers(0);
  if (dep == nullptr || reg == nullptr) return false;
  const auto T = static_cast<int32_t>(observations.size());
  const int32_t n = var.eqCount;
  const int32_t k = var.coefsPerEq;
  // The coefficients are indexed by regressor column below, so a specification that now gives
  // another number of regressors cannot be combined with them.
  if (k != regressorCount) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return false;
  }
  u.assign(static_cast<size_t>(T) * n, NA);
  x.assign(static_cast<size_t>(T) * k, NA);
  for (int32_t r = 0; r < T; ++r) {
    // Sample rows are packed, while the data columns are indexed by observation; this entry
    // translates one into the other.
    const int32_t t = observations[static_cast<size_t>(r)];
    for (int32_t j = 0; j < k; ++j) x[static_cast<size_t>(j) * T + r] = reg[j][t];
    for (int32_t i = 0; i < n; ++i) {
      long double fitted = 0.0L;
      for (int32_t j = 0; j < k; ++j) fitted += var.coef(j, i) * reg[j][t];
      u[static_cast<size_t>(i) * T + r] = static_cast<double>(dep[i][t] - fitted);
    }
  }
  return true;
}

viewObject* VAR::residualTestView(int32_t test, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return nullptr;
  }
  const bool portmanteau = test == varcommand::kQStatistics;
  // The proposed count is the last one used, but at least one beyond the model's lags: a stored 0
  // with maxLag 4 proposes 5. The LM test goes by the number of lags instead of the longest.
  const LagOptions read = portmanteau ? readLagOptions(options, qstatsLags, std::max(qstatsLags, maxLag + 1))
                                      : readLagOptions(options, lmLags, std::max(lmLags, lagCount + 1));
  if (read.cancelled || threadErrorPending()) return nullptr;
  const int32_t h = read.lags;
  const int32_t n = eqCount;
  const int32_t T = obsCount;
  // With maxLag 2 and 100 observations, 3 to 99 lags are accepted.
  if (portmanteau && (h >= T || h <= maxLag)) {
    threadErrorSet(errorcode::kPortmanteauLag);
    return nullptr;
  }
  if (!portmanteau && h >= T) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  // Tested before the data are built, so a name that cannot be used stops the run early.
  if (!read.name.empty() && !vartest::nameIsFree(read.name)) return nullptr;

  deleteWork();
  work = std::make_unique<VARWork>(*this);
  // Removes the work object on each way out, early returns included. The tables read
  // work->sampleLines, so it has to live until the function ends.
  struct Dropper {
    VAR& v;
    ~Dropper() { v.deleteWork(); }
  } dropper{*this};
  if (!work->ok() || !work->prepare(0)) return nullptr;
  std::vector<double> u;
  std::vector<double> x;
  if (!work->residualMatrices(u, x)) return nullptr;
  const multivariateDiagnostics diagnostics(u, static_cast<int32_t>(work->observations.size()), n);
  if (!diagnostics.ok()) return nullptr;
  std::vector<double> stats;
  // The portmanteau call yields 2 * h values, first the Q statistics and then the adjusted ones;
  // the LM call yields h. The stored matrix therefore has h rows and two columns or one.
  if (portmanteau ? !diagnostics.qStats(h, stats) : !diagnostics.lmStats(x, coefsPerEq, h, stats)) return nullptr;
  if (!read.name.empty() &&
      !vartest::placeMatrix(*this, read.name, stats, h, portmanteau ? 2 : 1,
                            (portmanteau ? ".qstats(" : ".lmstats(") + std::to_string(h) + ")"))
    return nullptr;

  const std::string kindWord = kind == 1 ? "VEC " : "VAR ";
  auto table = std::make_unique<DenseTable>();
  const double nn = static_cast<double>(n) * n;
  int32_t R = 0;
  if (portmanteau) {
    table->constructSized(6, h + 50, 80, false);
    if (threadErrorPending()) return nullptr;
    table->setColumnWidth(1, 120);
    table->setColumnWidth(3, 120);
    const std::string title = kindWord + "Residual Portmanteau Tests for Autocorrelations";
    table->setTitle(vstring(title.c_str()));
    put(*table, 0, R++, title);
    put(*table, 0, R++, "Null Hypothesis: no residual autocorrelations up to lag h");
    R = vartest::putHeader(*table, R, work->sampleLines);
    const char* heading[6] = {"Lags", "Q-Stat", "Prob.", "Adj Q-Stat", "Prob.", "df"};
    for (int32_t c = 0; c < 6; ++c) put(*table, c, R, heading[c], c == 0 ? 0 : 2);
    ++R;
    table->showRow(R++);
    // The degrees of freedom lose the short-run coefficients and, for a VEC,
    // the adjustment coefficients and the binding restrictions of the
    // cointegration step.
    const int32_t L = lagCount;
    const int32_t e = kind == 1 ? rank : n;
    const int32_t s = kind == 1 ? std::max(johansen.lrDf, 0) : 0;
    // For a VAR e equals n, so df below reduces to n * n * (j - L): with n = 2, L = 2 and j = 5,
    // base is 4 and df is 16 - 4 = 12. A VEC of rank 1 has base 2 and df 14, and one binding
    // restriction lowers that to 13.
    const double base = static_cast<double>(n) * (n * (L - 2) + e) + s;
    for (int32_t j = 1; j <= h; ++j, ++R) {
      const double q = stats[static_cast<size_t>(j - 1)];
      // The adjusted values follow the h plain ones: with h = 4, lag 2 has its Q at index 1 and
      // the adjusted Q at 5.
      const double adjusted = stats[static_cast<size_t>(h + j - 1)];
      put(*table, 0, R, std::to_string(j));
      putNumber(*table, 1, R, q, -9.0);
      putNumber(*table, 3, R, adjusted, -9.0);
      const double df = nn * (j - 1) - base;
      // With lags 1 and 4 only, L is 2 but maxLag is 4, so df is already positive at lag 3 and the
      // first condition is what holds back rows 1 to 4. The statistics themselves are still shown.
      if (j <= maxLag || df < 1) {
        for (const int32_t c : {2, 4, 5}) put(*table, c, R, "NA*", 2);
        continue;
      }
      putNumber(*table, 2, R, chiSquareUpperTail(q, df), 6.4);
      putNumber(*table, 4, R, chiSquareUpperTail(adjusted, df), 6.4);
      putNumber(*table, 5, R, df, kWholeNumber);
    }
    table->showRow(R++);
    put(*table, 0, R++, "*The test is valid only for lags larger than the VAR lag order.");
    put(*table, 0, R++, "df is degrees of freedom for (approximate) chi-square distribution");
    if (hasExogenousBeyondConstant(exogText))
      put(*table, 0, R++, "*df and Prob. may not be valid for models with exogenous variables");
  } else {
    table->constructSized(3, h + 50, 80, false);
    if (threadErrorPending()) return nullptr;
    const std::string title = kindWord + "Residual Serial Correlation LM Tests";
    table->setTitle(vstring(title.c_str()));
    put(*table, 0, R++, title);
    put(*table, 0, R++, "Null Hypothesis: no serial correlation at lag order h");
    R = vartest::putHeader(*table, R, work->sampleLines);
    put(*table, 0, R, "Lags");
    put(*table, 1, R, "LM-Stat", 2);
    put(*table, 2, R++, "Prob", 2);
    table->showRow(R++);
    for (int32_t j = 1; j <= h; ++j, ++R) {
      const double lm = stats[static_cast<size_t>(j - 1)];
      put(*table, 0, R, std::to_string(j));
      putNumber(*table, 1, R, lm, -9.0);
      // Each row uses the same n * n degrees of freedom, 9 for three equations, because each tests
      // a single lag order. A missing statistic skips the distribution and stays missing.
      putNumber(*table, 2, R, isNA(lm) ? NA : chiSquareUpperTail(lm, nn), 6.4);
    }
    table->showRow(R++);
    put(*table, 0, R++, "Probs from chi-square with " + std::to_string(n * n) + " df.");
  }
  // The table was made with h + 50 rows to leave room for the header and notes; the unused ones
  // are hidden.
  if (R < table->rows()) table->hideRowsFrom(R);
  // Ownership passes to the caller.
  return table.release();
}

}  // namespace tamrix
