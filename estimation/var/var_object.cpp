/*
 * Turns the text specification of a VAR or, with kind 1, a vector error-correction model into
 * regressor lists and a sample, estimates it and stores the results. A command enters through
 * estimate, which moves the old state into a backup, sets the new specification and calls
 * estimateNow; a failure moves the backup back. estimateNow builds a VARWork, whose prepare fills
 * the lists, names and observations and, for kind 1, first writes the cointegrating relations into
 * the VAR it refers to. Failures travel through the thread's error record, which most steps check
 * before they go on.
 */
#include "estimation/var/var_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/johansen_engine.h"
#include "estimation/var/svar.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

std::vector<std::string> tokensOf(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Trailing blanks leave i at the end with nothing scanned, so the length test keeps an empty
    // token from being added.
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// An optional sign followed by digits only.
bool isIntegerToken(std::string_view t) {
  size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // Empty text and a lone sign are no integers. A negative number such as -1 does pass here; where
  // the value matters, the range checks of the callers deal with it.
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

// The pending error, set aside while a backup is restored.
struct HeldError {
  int32_t code = 0;
  vstring subject;
  vstring detail;
  void take() {
    ThreadErrorRecord& record = threadErrorRecord();
    code = record.code.load();
    subject = record.subject;
    detail = record.detail;
    threadErrorClear();
  }
  void putBack() const {
    // A code of 0 means that nothing was pending when take ran, as after a cancelled sheet, and
    // then no error is raised.
    if (code != 0) threadErrorSetWithTexts(code, subject, detail);
  }
};

}  // namespace

bool parseLagPairs(const std::string& text, std::vector<int32_t>& lags) {
  lags.clear();
  const std::vector<std::string> tokens = tokensOf(text);
  // A leading 0 stands for no lags and ends the parse with success and an empty list, whatever
  // follows it.
  if (tokens.empty() || tokens[0] == "0") return true;
  int32_t previousLast = 0;
  for (size_t i = 0; i < tokens.size(); i += 2) {
    if (i + 1 >= tokens.size() || !isIntegerToken(tokens[i]) || !isIntegerToken(tokens[i + 1])) {
      threadErrorSet(kVarLagError);
      lags.clear();
      return false;
    }
    // strtol saturates on a number too long for it, so an oversized text still ends in the range
    // test below. The limit on last bounds first as well, because first may not exceed it.
    const long first = std::strtol(tokens[i].c_str(), nullptr, 10);
    const long last = std::strtol(tokens[i + 1].c_str(), nullptr, 10);
    // Lags run from 1; an interval may not overlap or precede the one before.
    if (first < 1 || last < first || first <= previousLast || last > 10000) {
      threadErrorSet(kVarLagError);
      lags.clear();
      return false;
    }
    // The list comes out ascending and without duplicates: "1 2 4 4" gives 1, 2, 4, whereas "1 3 3
    // 4" is refused because 3 is not above the previous end. The VARWork constructor relies on
    // this when it takes the last entry as the longest lag.
    for (long l = first; l <= last; ++l) lags.push_back(static_cast<int32_t>(l));
    previousLast = static_cast<int32_t>(last);
  }
  return true;
}

// Formats the pairs without validating them: "1 2 4 4" becomes "1 to 2, 4 to 4", and a last token
// without a partner is dropped.
std::string describeLagPairs(const std::string& text) {
  const std::vector<std::string> tokens = tokensOf(text);
  if (tokens.empty() || tokens[0] == "0") return "No lags";
  std::string out;
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
    if (!out.empty()) out += ", ";
    out += tokens[i] + " to " + tokens[i + 1];
  }
  return out;
}

// The trend codes 0 to 4 are the option letters C, D, E, A and B. Codes 4 and 1 place a term
// inside the relations, where it is estimated as one more row of beta.
std::string vecRestrictedTerm(int32_t code) { return code == 4 ? "C" : code == 1 ? "@TREND" : ""; }

// These terms enter the short-run equations. Codes 3 and 4 have none, so case A has no
// deterministic term at all and case B has its constant in the relations alone.
std::vector<std::string> vecUnrestrictedTerms(int32_t code) {
  if (code == 0 || code == 1) return {"C"};
  if (code == 2) return {"C", "@TREND"};
  return {};
}

std::vector<std::string> vecRelationTerms(const std::vector<std::string>& names, int32_t code) {
  std::vector<std::string> out;
  // The order here is the row order of cointVectors: lagged levels, then the restricted term, then
  // the terms that runCointegrationStep computes outside beta. For Y and X under code 1 that is
  // Y(-1), X(-1), @TREND, C. Changing one side without the other would attach coefficients to the
  // wrong terms.
  for (const std::string& name : names) out.push_back(name + "(-1)");
  if (const std::string restricted = vecRestrictedTerm(code); !restricted.empty()) out.push_back(restricted);
  if (code == 0 || code == 1) out.emplace_back("C");
  if (code == 2) {
    out.emplace_back("@TREND");
    out.emplace_back("C");
  }
  return out;
}

// ---- VARWork -----------------------------------------------------------

VARWork::VARWork(VAR& v) : var(v) {
  // Each early return leaves ok_ unset, and prepare and solveForTest then refuse to run. A caller
  // has to check ok() or their result.
  if (threadErrorPending()) return;
  const std::vector<std::string> endog = tokensOf(var.endogText);
  if (endog.empty()) {
    threadErrorSet(kVarNoEndogenousError);
    return;
  }
  dependents = std::make_unique<var_list>(kGroupElementKind, static_cast<int32_t>(endog.size()) + 1);
  for (const std::string& item : endog) {
    dependents->addSpecVariables(vstring(item.c_str()));
    if (threadErrorPending()) return;
  }
  // The limit is tested on the series the list holds, not on the words typed, because one word can
  // add several series.
  if (dependents->count() > kVarMaxEndogenous) {
    threadErrorSet(kVarTooManyEndogenousError);
    return;
  }
  if (dependents->count() == 0) {
    threadErrorSet(kVarNoEndogenousError);
    return;
  }
  eqCount = dependents->count();
  var.eqCount = eqCount;
  std::vector<int32_t> lags;
  if (!parseLagPairs(var.lagText, lags)) return;
  var.lagCount = static_cast<int32_t>(lags.size());
  // parseLagPairs returns ascending lags, so the last one is the longest.
  var.maxLag = lags.empty() ? 0 : lags.back();
  ok_ = true;
}

VARWork::~VARWork() = default;

// A flag of 1 means that an estimation is under way: the text is replaced by the resolved names
// and, for kind 1, the relations are estimated. Other values rebuild the lists for results that
// already exist.
bool VARWork::prepare(int32_t flag) {
  if (!ok_ || threadErrorPending()) return false;
  if (var.kind == 1) {
    // The rank must lie between 0 and one less than the number of equations. With two series 0 and
    // 1 pass and 2 is refused; a single series leaves just 0.
    if (var.rank < 0 || var.rank >= eqCount) {
      threadErrorSet(kVarRankError);
      return false;
    }
    // Views rebuild the error-correction terms from the stored relations.
    if (flag != 1 && (!var.isEstimated || var.cointRows == 0)) {
      threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VEC"), vstring());
      return false;
    }
    return prepareErrorCorrection(flag == 1);
  }
  std::vector<int32_t> lags;
  if (!var.expandLagPairs(lags)) return false;
  dependentNames.clear();
  for (int32_t i = 0; i < dependents->count(); ++i)
    dependentNames.emplace_back(dependents->labelOrText(i).view());
  if (flag == 1) var.endogText = joinedWords(dependentNames);

  regressors = std::make_unique<var_list>(kGroupElementKind, eqCount * static_cast<int32_t>(lags.size()) + 8);
  regressorNames.clear();
  // The regressors run through all lags of the first series, then those of the next, then the
  // exogenous items: for Y, X and lags 1 and 2, Y(-1), Y(-2), X(-1), X(-2). The names are pushed
  // in step with the list, and the stored coefficients follow the same order.
  for (const std::string& name : dependentNames) {
    for (const int32_t lag : lags) {
      const std::string item = name + "(-" + std::to_string(lag) + ")";
      regressors->addSpecVariables(vstring(item.c_str()));
      if (threadErrorPending()) return false;
      regressorNames.push_back(asciiUpperCopy(item));
    }
  }
  for (const std::string& item : tokensOf(var.exogText)) {
    const int32_t before = regressors->count();
    regressors->addSpecVariables(vstring(item.c_str()));
    if (threadErrorPending()) return false;
    // An item that expands to several series is named by the label of each; an item that adds one
    // keeps its typed text in upper case.
    for (int32_t m = before; m < regressors->count(); ++m)
      regressorNames.push_back(
          regressors->count() - before > 1 ? std::string(regressors->labelOrText(m).view()) : asciiUpperCopy(item));
  }
  regressorCount = regressors->count();
  if (regressorCount == 0) {
    threadErrorSetWithTexts(kVarIncompleteError, vstring(), vstring("- no coefficients to estimate."));
    return false;
  }

  // Left-hand and right-hand series go through the sample adjustment together, so all equations
  // are fitted on the same observations and one cross-product matrix serves them all.
  var_list all(kGroupElementKind, eqCount + regressorCount + 1);
  all.appendList(*dependents);
  all.appendList(*regressors);
  if (threadErrorPending()) return false;
  return adjustSample(all);
}

bool VARWork::adjustSample(var_list& all) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(kVarIncompleteError);
    return false;
  }
  smpl = std::make_unique<sample>(page, -1, nullptr);
  smpl->setFromText(vstring(var.sampleText.c_str()), 0, false);
  if (threadErrorPending()) return false;
  smpl->adjustForLags(all, nullptr, 0);
  if (threadErrorPending()) return false;
  // Every column is read at every observation: an NA anywhere excludes it.
  double* const* columns = all.columnPointers(0);
  if (columns == nullptr) return false;
  // The loop below edits the sample's flags directly and can only switch observations off.
  // recompute has to follow before the adjusted sample is reported and the observations are
  // listed.
  uint8_t* flags = smpl->flagBytes();
  for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t) {
    if (flags[t] == 0) continue;
    for (int32_t j = 0; j < all.count(); ++j) {
      if (isNA(columns[j][t])) {
        flags[t] = 0;
        break;
      }
    }
  }
  smpl->recompute(true);
  vstring lines[2];
  (void)smpl->reportAdjustedSample(lines, false);
  sampleLines = {std::string(lines[0].view()), std::string(lines[1].view())};
  // These are indices into the series columns, not row numbers. When observation 5 is missing
  // between 4 and 6, the list holds 4, 6, and the matrices built from it get adjacent rows.
  observations.clear();
  for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t) {
    if (smpl->isIncluded(t)) observations.push_back(t);
  }
  return true;
}

// ---- VAR -----------------------------------------------------------------

VAR::VAR() {
  if (Page* page = currentPage()) sampleText = std::string(page->currentSampleText().view());
}

VAR::~VAR() = default;

// Specification, estimates and view settings are copied and the two texts are duplicated, so the
// copies can be edited apart. The work object, impulse and svarResults are not carried over. A new
// data member has to be considered here, in clearEstimates and in moveStateTo. Ownership of the
// result passes to the caller; a refused name destroys the copy and returns null.
nobject* VAR::copy(const vstring& name) const {
  auto made = std::make_unique<VAR>();
  made->kind = kind;
  made->endogText = endogText;
  made->exogText = exogText;
  made->sampleText = sampleText;
  made->lagText = lagText;
  made->rank = rank;
  made->trendCase = trendCase;
  made->isEstimated = isEstimated;
  made->coefs = coefs;
  made->stdErrors = stdErrors;
  made->eqSums = eqSums;
  made->residCov = residCov;
  made->xxInverse = xxInverse;
  made->depNames = depNames;
  made->regNames = regNames;
  made->coefsPerEq = coefsPerEq;
  made->eqCount = eqCount;
  made->obsCount = obsCount;
  made->estimatedAt = estimatedAt;
  made->sampleLines = sampleLines;
  made->lagCount = lagCount;
  made->maxLag = maxLag;
  made->cointVectors = cointVectors;
  made->adjustment = adjustment;
  made->cointStdErrors = cointStdErrors;
  made->adjustmentStdErrors = adjustmentStdErrors;
  made->cointRows = cointRows;
  made->restrictCoint = restrictCoint;
  made->johansen = johansen;
  made->laglenMax = laglenMax;
  made->qstatsLags = qstatsLags;
  made->lmLags = lmLags;
  for (auto [from, to] : {std::pair{&cointText, &made->cointText}, std::pair{&svarText, &made->svarText}}) {
    if (*from == nullptr) continue;
    *to = std::make_unique<TextObject>();
    if ((*from)->length() > 0)
      (*to)->appendBuffer(std::string((*from)->text(), static_cast<size_t>((*from)->length())));
  }
  if (!name.isEmpty() && !made->rename(name, true, true)) return nullptr;
  return made.release();
}

void VAR::setSpecification(int32_t newKind, const std::string& endog, const std::string& lags,
                           const std::string& exog, const std::string& smplText, int32_t trend,
                           int32_t newRank) {
  kind = newKind;
  endogText = endog;
  lagText = lags;
  exogText = exog;
  sampleText = smplText;
  // Empty text means the page's current sample. estimate passes an empty string, so a command is
  // estimated over the sample in force when it runs.
  if (sampleText.empty()) {
    if (Page* page = currentPage()) sampleText = std::string(page->currentSampleText().view());
  }
  trendCase = trend;
  rank = newRank;
}

// Drops results but keeps the specification: the texts, lags, rank and trend case stay. Impulse
// and structural results go too, because they rest on the estimates being removed.
void VAR::clearEstimates() {
  isEstimated = false;
  coefs.clear();
  stdErrors.clear();
  eqSums.clear();
  residCov.clear();
  xxInverse.clear();
  depNames.clear();
  regNames.clear();
  sampleLines.clear();
  cointVectors.clear();
  adjustment.clear();
  cointStdErrors.clear();
  adjustmentStdErrors.clear();
  cointRows = 0;
  coefsPerEq = 0;
  eqCount = 0;
  obsCount = 0;
  impulse.reset();
  svarResults.reset();
}

// The specification strings are copied while the result vectors and the two texts are moved, so
// this VAR keeps its specification but loses its results and texts. The target must be another
// object, since its estimates are cleared before anything is read. laglenMax, qstatsLags and
// lmLags are not transferred and so stay as they are through backup and restore.
void VAR::moveStateTo(VAR& other) {
  other.deleteWork();
  other.clearEstimates();
  other.kind = kind;
  other.endogText = endogText;
  other.exogText = exogText;
  other.sampleText = sampleText;
  other.lagText = lagText;
  other.rank = rank;
  other.trendCase = trendCase;
  other.isEstimated = isEstimated;
  other.coefs = std::move(coefs);
  other.stdErrors = std::move(stdErrors);
  other.eqSums = std::move(eqSums);
  other.residCov = std::move(residCov);
  other.xxInverse = std::move(xxInverse);
  other.depNames = std::move(depNames);
  other.regNames = std::move(regNames);
  other.coefsPerEq = coefsPerEq;
  other.eqCount = eqCount;
  other.obsCount = obsCount;
  other.estimatedAt = estimatedAt;
  other.sampleLines = std::move(sampleLines);
  other.lagCount = lagCount;
  other.maxLag = maxLag;
  other.cointVectors = std::move(cointVectors);
  other.adjustment = std::move(adjustment);
  other.cointStdErrors = std::move(cointStdErrors);
  other.adjustmentStdErrors = std::move(adjustmentStdErrors);
  other.cointRows = cointRows;
  other.restrictCoint = restrictCoint;
  other.johansen = johansen;
  other.impulse = std::move(impulse);
  other.svarResults = std::move(svarResults);
  other.cointText = std::move(cointText);
  other.svarText = std::move(svarText);
  // Moved-from vectors have no promised content, and the copied flags and counts would still claim
  // an estimate; clearing brings them back into agreement.
  clearEstimates();
}

bool VAR::estimateNow() {
  deleteWork();
  clearEstimates();
  if (threadErrorPending()) return false;
  work = std::make_unique<VARWork>(*this);
  // The destructor removes the work object on each way out of the function, failures included.
  // Whatever must survive has to be copied into the VAR before the return.
  struct Dropper {
    VAR& v;
    ~Dropper() { v.deleteWork(); }
  } dropper{*this};
  // For kind 1 prepare already stores relations and adjustments in this VAR, so a failure further
  // down leaves them half filled. The callers estimate and estimateWithSheet undo that by moving
  // their backup back.
  if (!work->ok() || !work->prepare(1)) return false;
  const int32_t n = work->eqCount;
  const int32_t k = work->regressorCount;
  const int32_t T = static_cast<int32_t>(work->observations.size());
  // At least one degree of freedom must remain, because the variances are divided by T - k: 10
  // coefficients per equation need 11 observations.
  if (T <= k) {
    threadErrorSetWithTexts(
        errorcode::kInsufficientObservations, vstring(),
        vstring(("to estimate " + std::to_string(k) + " coefficients per equation in VAR.").c_str()));
    return false;
  }
  double* const* depColumns = work->dependents->columnPointers(0);
  double* const* regColumns = work->regressors->columnPointers(0);
  if (depColumns == nullptr || regColumns == nullptr) return false;
  DblMatrix x;
  DblMatrix y;
  x.allocate(T, k);
  y.allocate(T, n);
  if (threadErrorPending()) return false;
  for (int32_t r = 0; r < T; ++r) {
    const int32_t t = work->observations[static_cast<size_t>(r)];
    for (int32_t j = 0; j < k; ++j) x.at(r, j) = regColumns[j][t];
    for (int32_t i = 0; i < n; ++i) y.at(r, i) = depColumns[i][t];
  }
  LeastSquaresFit fit;
  // The regressors are the same in each equation, so a single solve handles all columns of y.
  if (!solveLeastSquares(fit, x, y, nullptr)) return false;
  // Under restrictions the adjustments are the restricted maximum's, which
  // the LR test and the relations belong to: the other coefficients are
  // those that go with them, the least squares of D(y) - alpha z on the
  // remaining regressors.
  const bool restrictedAdjustments = kind == 1 && restrictCoint && cointText != nullptr && cointText->length() > 0 &&
                                     rank >= 1 && adjustment.size() == static_cast<size_t>(n) * rank;
  LeastSquaresFit shortRun;
  if (restrictedAdjustments && !fitGivenAdjustments(x, y, shortRun)) return false;

  coefsPerEq = k;
  eqCount = n;
  obsCount = T;
  coefs.assign(static_cast<size_t>(k) * n, NA);
  stdErrors.assign(static_cast<size_t>(k) * n, NA);
  eqSums.assign(static_cast<size_t>(3) * n, 0.0);
  residCov.assign(static_cast<size_t>(n) * n, 0.0);
  xxInverse.assign(static_cast<size_t>(k) * k, 0.0);
  // The covariance is read from its lower triangle, with the larger index as the row, and written
  // out as a full symmetric matrix. It comes from the regression on all k regressors even where
  // restricted adjustments replace the coefficients.
  for (int32_t a = 0; a < k; ++a) {
    for (int32_t b = 0; b < k; ++b)
      xxInverse[static_cast<size_t>(b) * k + a] =
          *fit.covariance.elementAddress(std::max(a, b), std::min(a, b));
  }
  // The held adjustments count as estimated coefficients too: with T = 100, k = 5 and rank 1 the
  // divisor is 95, although the second regression has only 4 regressors.
  const double dof = T - k;
  for (int32_t i = 0; i < n; ++i) {
    long double sy = 0.0L;
    long double syy = 0.0L;
    for (int32_t r = 0; r < T; ++r) {
      sy += y.at(r, i);
      syy += static_cast<long double>(y.at(r, i)) * y.at(r, i);
    }
    // Each equation owns three consecutive entries: the sum of y, the sum of y squared and the sum
    // of squared residuals. The first two are accumulated in long double to limit rounding.
    eqSums[static_cast<size_t>(i) * 3] = static_cast<double>(sy);
    eqSums[static_cast<size_t>(i) * 3 + 1] = static_cast<double>(syy);
    const LeastSquaresFit& used = restrictedAdjustments ? shortRun : fit;
    eqSums[static_cast<size_t>(i) * 3 + 2] = used.ssr[i];
    const double s2 = used.ssr[i] / dof;
    const int32_t held = restrictedAdjustments ? rank : 0;
    for (int32_t j = 0; j < held; ++j) {
      // The layouts are transposed: coefs runs over the k regressors within an equation,
      // adjustment over the n equations within a relation. With n = 2 and k = 5 the first
      // relation's adjustment in the second equation moves from index 1 to index 5.
      coefs[static_cast<size_t>(i) * k + j] = adjustment[static_cast<size_t>(j) * n + i];
      stdErrors[static_cast<size_t>(i) * k + j] = adjustmentStdErrors[static_cast<size_t>(j) * n + i];
    }
    for (int32_t j = held; j < k; ++j) {
      // The restricted regression has no error-correction columns, so its regressor 0 is regressor
      // rank of the full list; the shift by held lines them up. Without restrictions held is 0.
      coefs[static_cast<size_t>(i) * k + j] = used.coefficients.at(j - held, i);
      const double v = s2 * *used.covariance.elementAddress(j - held, j - held);
      stdErrors[static_cast<size_t>(i) * k + j] = v >= 0.0 ? std::sqrt(v) : NA;
    }
  }
  const DblMatrix& residuals = restrictedAdjustments ? shortRun.residuals : fit.residuals;
  // The residuals' cross products, summed as the published results need.
  crossProductExact(residCov.data(), n, residuals.data, residuals.ld, n, residuals.data, residuals.ld, n, T);
  for (double& c : residCov) c /= dof;
  depNames = work->dependentNames;
  regNames = work->regressorNames;
  sampleLines = work->sampleLines;
  estimatedAt = static_cast<int64_t>(std::time(nullptr));
  isEstimated = true;
  touch();
  return true;
}

bool VAR::fitGivenAdjustments(const DblMatrix& x, const DblMatrix& y, LeastSquaresFit& out) const {
  const int32_t T = x.rows;
  const int32_t k = x.cols;
  const int32_t n = y.cols;
  DblMatrix rest;
  DblMatrix target;
  rest.allocate(T, std::max(k - rank, 0));
  target.allocate(T, n);
  if (threadErrorPending()) return false;
  std::vector<double> terms(static_cast<size_t>(T) * rank);
  // Relies on the first rank columns of x being the error-correction terms, the order that
  // prepareErrorCorrection builds. They are packed into a plain column-major buffer because
  // multiplyDense takes no leading dimension.
  for (int32_t j = 0; j < rank; ++j)
    for (int32_t r = 0; r < T; ++r) terms[static_cast<size_t>(j) * T + r] = x.at(r, j);
  // The error-correction terms times alpha': T x n.
  std::vector<double> explained(static_cast<size_t>(T) * n);
  multiplyDense(explained.data(), terms.data(), false, adjustment.data(), true, T, rank, n);
  for (int32_t r = 0; r < T; ++r) {
    for (int32_t j = rank; j < k; ++j) rest.at(r, j - rank) = x.at(r, j);
    // The known part is taken off the left-hand side before the regression: a term of 2 with
    // adjustment 0.3 turns a y of 1 into 0.4.
    for (int32_t i = 0; i < n; ++i) target.at(r, i) = y.at(r, i) - explained[static_cast<size_t>(i) * T + r];
  }
  return solveLeastSquares(out, rest, target, nullptr);
}

// Reads a line of lag pairs, endogenous names and an optional exogenous list after "@", then the
// options. Unless the sheet is asked for, the old state is set aside and the new specification
// estimated at once. False means that the earlier state was put back or was not yet touched.
bool VAR::estimate(int32_t newKind, const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  const bool inProgram = commandProcessorState().programRunning;
  std::string text = arguments;
  std::string exog = "C";
  bool exogGiven = true;
  // The separator is an "@" followed by a blank, so a term such as @TREND is not mistaken for it:
  // "1 2 Y X @ C @TREND" splits before C. A bare "@" at the end gives an explicitly empty list,
  // and no "@" at all gives the default constant.
  if (const size_t at = text.find("@ "); at != std::string::npos) {
    exog = joinedWords(tokensOf(text.substr(at + 1)));
    text = text.substr(0, at);
  } else if (!text.empty() && text.back() == '@') {
    exog.clear();
    text.pop_back();
  } else {
    exogGiven = false;
  }
  const std::vector<std::string> tokens = tokensOf(text);
  std::string lags;
  size_t i = 0;
  // Leading integers are consumed two at a time and the first other word starts the endogenous
  // list. "0 0 Y X" therefore asks for no lags, while "1 Y X" fails for want of a partner.
  while (i < tokens.size() && isIntegerToken(tokens[i])) {
    if (i + 1 >= tokens.size() || !isIntegerToken(tokens[i + 1])) {
      threadErrorSet(kVarLagError);
      return false;
    }
    lags += tokens[i] + " " + tokens[i + 1] + " ";
    i += 2;
  }
  if (lags.empty()) {
    if (inProgram) {
      threadErrorSet(kVarNoLagsInProgramError);
      return false;
    }
    lags = "1 2";
  }
  while (!lags.empty() && lags.back() == ' ') lags.pop_back();
  std::vector<std::string> endog(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
  // "?" first or PROMPT anywhere asks for the specification sheet, as does
  // a command without endogenous variables outside a program.
  bool dialog = false;
  for (size_t k = 0; k < options.size(); ++k) {
    const std::string o = asciiUpperCopy(options[k].view());
    if ((k == 0 && o == "?") || o == "PROMPT") dialog = true;
  }
  if (endog.empty()) {
    if (inProgram && !dialog) {
      threadErrorSet(kVarNoEndogenousError);
      return false;
    }
    dialog = true;
  }
  // The sheet keeps the VAR's exogenous list unless the line gave one.
  if (dialog)
    return estimateWithSheet(newKind, joinedWords(endog), exogGiven ? std::optional<std::string>(exog) : std::nullopt);
  int32_t trend = 0;
  int32_t newRank = 1;
  bool restrict = false;
  // The copy keeps the other fields of the current settings. The zeros mark limits that the
  // options did not give, and the global settings replace them after the loop.
  JohansenSpec spec = johansen;
  spec.maxIterations = 0;
  spec.tolerance = 0.0;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    if (o.empty()) continue;
    if (o == "RESTRICT") {
      // Only a VAR with restrictions to apply switches them on.
      restrict = cointText != nullptr && cointText->length() > 0;
      continue;
    }
    if (const size_t eq = o.find('='); eq != std::string::npos) {
      const std::string key = o.substr(0, eq);
      const std::string value = o.substr(eq + 1);
      if (key == "M" || key == "MAXITER") spec.maxIterations = std::atoi(value.c_str());
      if (key == "C" || key == "CVG") spec.tolerance = scanCNumber(value.c_str());
      continue;
    }
    if (o == "?" || o == "PROMPT") continue;  // no dialog in this version: the command runs as given
    if (o == "A" || o == "B" || o == "D" || o == "E") {
      // The letters map to the trend codes that commandOptions writes back. C has no branch
      // because it is the preset 0; "D,2" yields code 1 and rank 2.
      trend = o == "A" ? 3 : o == "B" ? 4 : o == "D" ? 1 : 2;
      continue;
    }
    if (isIntegerToken(o)) {
      // A rank below 1 is raised to 1. The upper limit is checked in prepare, once the number of
      // series is known.
      newRank = std::max(1, std::atoi(o.c_str()));
      continue;
    }
    if (o == "NOCONST") {
      std::vector<std::string> kept;
      for (const std::string& t : tokensOf(exog))
        if (asciiUpperCopy(t) != "C") kept.push_back(t);
      exog = joinedWords(kept);
    }
  }

  if (spec.maxIterations <= 0) spec.maxIterations = globalSettings().maxIterations;
  if (!(spec.tolerance > 0.0)) spec.tolerance = globalSettings().convergence;

  VAR backup;
  // This has to come before the new settings are stored, because the backup must receive the old
  // specification and restriction flag.
  moveStateTo(backup);
  // The restriction texts stay with the VAR: they are its specification.
  for (auto [from, to] : {std::pair{&backup.cointText, &cointText}, std::pair{&backup.svarText, &svarText}}) {
    if (*from == nullptr) continue;
    *to = std::make_unique<TextObject>();
    if ((*from)->length() > 0)
      (*to)->appendBuffer(std::string((*from)->text(), static_cast<size_t>((*from)->length())));
  }
  restrictCoint = restrict;
  johansen = spec;
  setSpecification(newKind, joinedWords(endog), lags, exog, std::string(), trend, newRank);
  if (!threadErrorPending() && estimateNow()) return true;
  // The error is lifted out before the old state moves back and raised again afterwards, so the
  // caller still learns why the estimation failed.
  HeldError held;
  held.take();
  backup.moveStateTo(*this);
  held.putBack();
  return false;
}

bool VAR::estimateWithSheet(int32_t newKind, const std::string& endog, const std::optional<std::string>& exog) {
  VAR backup;
  moveStateTo(backup);
  for (auto [from, to] : {std::pair{&backup.cointText, &cointText}, std::pair{&backup.svarText, &svarText}}) {
    if (*from == nullptr) continue;
    *to = std::make_unique<TextObject>();
    if ((*from)->length() > 0)
      (*to)->appendBuffer(std::string((*from)->text(), static_cast<size_t>((*from)->length())));
  }
  kind = newKind;
  // After the move this VAR still has its old specification strings, so the sheet opens with them
  // wherever the line gave nothing. For the exogenous list an absent value keeps the old one,
  // while an empty string clears it.
  if (!endog.empty()) endogText = endog;
  if (exog) exogText = *exog;
  // The order of the tests matters: estimation starts only after the sheet was accepted and left
  // no error.
  if (specificationDialog() == 1 && !threadErrorPending() && estimateNow()) return true;
  // A cancel or a failure leaves the VAR as it was; an error still reaches the user.
  HeldError held;
  held.take();
  backup.moveStateTo(*this);
  held.putBack();
  return false;
}

std::string VAR::commandOptions() const {
  if (kind != 1) return {};
  // The position in the array is the trend code, the reverse of the mapping in estimate. Code 1
  // with rank 2 gives "D,2"; a code outside 0 to 4 is written as C.
  static const char* const kLetters[] = {"C", "D", "E", "A", "B"};
  const char* letter = trendCase >= 0 && trendCase < 5 ? kLetters[trendCase] : "C";
  return std::string(letter) + "," + std::to_string(rank);
}

std::string VAR::commandArguments() const {
  std::string out = lagText + " " + endogText;
  if (!exogText.empty()) out += " @ " + exogText;
  return out;
}

std::string VAR::commandLine() const {
  // Without options the parentheses are left out altogether. For kind 1, code 1 and rank 2 the
  // command word is followed by "(D,2)" and then the lags and names.
  const std::string options = commandOptions();
  return commandWord() + (options.empty() ? "" : "(" + options + ")") + " " + commandArguments();
}

}  // namespace tamrix

namespace tamrix {
namespace {

// A number as the expression parser reads it back exactly.
std::string exactNumber(double x) { return "(" + formatRoundTrip(x) + ")"; }

// The inverse of a small symmetric matrix (column-major); false when the
// engine's near-singularity rule refuses it.
bool invertSmall(std::vector<double> a, int32_t n, std::vector<double>& inverse) {
  // The matrix arrives by value, so the inversion works on a copy and the caller can go on using
  // its own. On failure the output is left as it was.
  if (!invertSymmetric(a.data(), n)) return false;
  inverse = std::move(a);
  return true;
}

// Rounding can push a variance slightly below zero; such values, infinities and NaN give NA
// instead of a number.
double rootOrNA(double v) { return std::isfinite(v) && v >= 0.0 ? std::sqrt(v) : NA; }

}  // namespace

// Serves three uses: a test stops after the eigen-solution, an estimation computes the relations
// first, and a view takes the stored ones. In the last two cases the relations then become
// ordinary regressors in front of the short-run terms.
bool VARWork::prepareErrorCorrection(bool estimateRelations) {
  std::vector<int32_t> lags;
  if (!var.expandLagPairs(lags)) return false;
  std::vector<std::string> names;
  for (int32_t i = 0; i < dependents->count(); ++i) names.emplace_back(dependents->labelOrText(i).view());
  var.endogText = joinedWords(names);
  const int32_t n = eqCount;
  auto differences = std::make_unique<var_list>(kGroupElementKind, n + 1);
  var_list levels(kGroupElementKind, n + 1);
  auto shortRun = std::make_unique<var_list>(kGroupElementKind, n * static_cast<int32_t>(lags.size()) + 8);
  std::vector<std::string> shortNames;
  dependentNames.clear();
  for (const std::string& name : names) {
    const std::string d = "D(" + name + ")";
    differences->addSpecVariables(vstring(d.c_str()));
    if (threadErrorPending()) return false;
    dependentNames.push_back(asciiUpperCopy(d));
    levels.addSpecVariables(vstring((name + "(-1)").c_str()));
    if (threadErrorPending()) return false;
  }
  // A constant (case B) or a trend (case D) restricted to the relations is
  // one more level regressor.
  const int32_t code = var.trendCase;
  const std::string restricted = vecRestrictedTerm(code);
  if (!restricted.empty()) {
    // The restricted term must follow the lagged levels, because its place in this list fixes its
    // row in beta and has to agree with vecRelationTerms.
    levels.addSpecVariables(vstring(restricted.c_str()));
    if (threadErrorPending()) return false;
  }
  // The lags apply to the differences: with lags 1 and 2 a series Y contributes D(Y(-1)) and
  // D(Y(-2)), next to the single level Y(-1).
  for (const std::string& name : names) {
    for (const int32_t lag : lags) {
      const std::string item = "D(" + name + "(-" + std::to_string(lag) + "))";
      shortRun->addSpecVariables(vstring(item.c_str()));
      if (threadErrorPending()) return false;
      shortNames.push_back(asciiUpperCopy(item));
    }
  }
  // The trend case alone decides the deterministic terms of the equations:
  // a word C of the exogenous text is left to it.
  std::vector<std::string> exogenous;
  for (const std::string& item : tokensOf(var.exogText))
    if (asciiUpperCopy(item) != "C") exogenous.push_back(item);
  // The typed C was dropped above, so a case that has an unrestricted constant does not get it
  // twice, which would make the regressors collinear.
  for (const std::string& item : vecUnrestrictedTerms(code)) exogenous.push_back(item);
  for (const std::string& item : exogenous) {
    const int32_t before = shortRun->count();
    shortRun->addSpecVariables(vstring(item.c_str()));
    if (threadErrorPending()) return false;
    for (int32_t m = before; m < shortRun->count(); ++m)
      shortNames.push_back(shortRun->count() - before > 1 ? std::string(shortRun->labelOrText(m).view())
                                                          : asciiUpperCopy(item));
  }
  var_list all(kGroupElementKind, 2 * n + shortRun->count() + 2);
  all.appendList(*differences);
  // The levels take part in the sample adjustment although they are no regressors of their own,
  // because the relations read them at the same observations.
  all.appendList(levels);
  all.appendList(*shortRun);
  if (threadErrorPending() || !adjustSample(all)) return false;
  if (testSolution_ != nullptr) {
    // The cointegration test needs the eigen-solution only.
    JohansenData d;
    return gatherJohansenData(*differences, levels, *shortRun, d) && solveJohansen(d, *testSolution_);
  }
  if (estimateRelations && !runCointegrationStep(*differences, levels, *shortRun)) return false;

  // The error-correction terms beta' y(-1) plus the relations' deterministic
  // terms, as expressions over the lagged levels so that the short-run
  // regressions read them like any other regressor.
  const int32_t r = var.rank;
  regressors = std::make_unique<var_list>(kGroupElementKind, r + shortRun->count() + 1);
  regressorNames.clear();
  const std::vector<std::string> rowTerms = vecRelationTerms(names, code);
  // Relation values 1, -0.5, 2 over Y(-1), X(-1) and C become "((1)*Y(-1)+(-0.5)*X(-1)+(2))",
  // apart from how the numbers are printed. Numbers that read back exactly keep a view's terms
  // equal to those of the estimation.
  for (int32_t j = 0; j < r; ++j) {
    std::string term = "(";
    for (int32_t i = 0; i < var.cointRows; ++i) {
      const double b = var.cointVectors[static_cast<size_t>(j) * var.cointRows + i];
      if (i > 0) term += "+";
      term += exactNumber(b);
      const std::string& what = rowTerms[static_cast<size_t>(i)];
      if (what != "C") term += "*" + what;
    }
    term += ")";
    regressors->addSpecVariables(vstring(term.c_str()));
    if (threadErrorPending()) return false;
    regressorNames.push_back("CointEq" + std::to_string(j + 1));
  }
  // The short-run terms come after the relations. estimateNow and fitGivenAdjustments count on the
  // first rank columns being the relations.
  regressors->appendList(*shortRun);
  if (threadErrorPending()) return false;
  regressorNames.insert(regressorNames.end(), shortNames.begin(), shortNames.end());
  regressorCount = regressors->count();
  // From here on the left-hand sides are the differences, while eqCount is unchanged. The swap
  // comes last because the names above were taken from the levels; running the method again on
  // this object would difference the differences.
  dependents = std::move(differences);
  return true;
}

bool VARWork::gatherJohansenData(var_list& differences, var_list& levels, var_list& shortRun, JohansenData& d) {
  const auto T = static_cast<int32_t>(observations.size());
  d = {};
  d.T = T;
  d.k = eqCount;
  d.p1 = levels.count();
  d.m = shortRun.count();
  // The observations must outnumber the short-run regressors and levels together. Two series, two
  // lags and a constant give 5 + 2 = 7, so 8 observations are the least. This also keeps the
  // divisor of runCointegrationStep positive, as the rank is below the number of levels.
  if (T <= d.m + d.p1) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(),
                            vstring(("to estimate " + std::to_string(d.m + var.rank) +
                                     " coefficients per equation in VEC.").c_str()));
    return false;
  }
  auto gather = [&](var_list& list, std::vector<double>& out) {
    // Each series is written as one run of T values, so column j starts at j * T. The later loops
    // index z1 that way.
    double* const* columns = list.columnPointers(0);
    if (columns == nullptr) return false;
    out.clear();
    out.reserve(static_cast<size_t>(T) * list.count());
    for (int32_t j = 0; j < list.count(); ++j)
      for (const int32_t t : observations) out.push_back(columns[j][t]);
    return true;
  };
  if (!gather(differences, d.z0) || !gather(levels, d.z1)) return false;
  return d.m == 0 || gather(shortRun, d.z2);
}

bool VARWork::solveForTest(JohansenSolution& out) {
  if (!ok_ || threadErrorPending()) return false;
  // The pointer is what makes prepareErrorCorrection stop at the eigen-solution, and it is cleared
  // afterwards so that a later prepare runs in full. Going around prepare skips its rank check, so
  // the test does not need a VAR of kind 1.
  testSolution_ = &out;
  const bool done = prepareErrorCorrection(false);
  testSolution_ = nullptr;
  return done;
}

// Solves the reduced-rank problem, normalises beta, applies restrictions if they are switched on,
// and writes relations, adjustments, standard errors and fit statistics into the VAR. The
// deterministic rows and standard errors come last because they use the final beta and alpha.
bool VARWork::runCointegrationStep(var_list& differences, var_list& levels, var_list& shortRun) {
  const int32_t n = eqCount;
  const int32_t r = var.rank;
  const int32_t code = var.trendCase;
  const auto T = static_cast<int32_t>(observations.size());
  JohansenData d;
  if (!gatherJohansenData(differences, levels, shortRun, d)) return false;
  const int32_t p1 = d.p1;
  auto gather = [&](var_list& list, std::vector<double>& out) {
    double* const* columns = list.columnPointers(0);
    if (columns == nullptr) return false;
    out.clear();
    out.reserve(static_cast<size_t>(T) * list.count());
    for (int32_t j = 0; j < list.count(); ++j)
      for (const int32_t t : observations) out.push_back(columns[j][t]);
    return true;
  };
  JohansenSolution solution;
  if (!solveJohansen(d, solution)) return false;
  JohansenEstimates estimates;
  if (!normalizeAndAdjust(solution, n, p1, r, estimates)) return false;
  // This equals the T - k of estimateNow, where k counts the m short-run terms plus the r
  // relations: T = 100, m = 5 and r = 1 give 94.
  const double divisor = static_cast<double>(T) - (d.m + r);
  const double referenceLogDet = covarianceLogDeterminant(estimates.omega, n);
  JohansenSpec& spec = var.johansen;
  const bool restricted = var.restrictCoint && var.cointText != nullptr && var.cointText->length() > 0;
  RestrictedResult fit;
  if (restricted) {
    CointRestrictions restrictions;
    const std::string text(var.cointText->text(), static_cast<size_t>(var.cointText->length()));
    if (!parseCointRestrictions(text, n, p1, r, restrictions)) return false;
    if (!estimateRestricted(solution, estimates, restrictions, T, spec.maxIterations, spec.tolerance, divisor, fit))
      return false;
    // The restricted values replace the unrestricted ones, so the steps below need no further
    // distinction until the standard errors.
    estimates.beta = fit.beta;
    estimates.alpha = fit.alpha;
    estimates.omega = fit.omega;
    spec.converged = fit.converged ? 1 : 0;
    spec.identified = fit.identified ? 1 : 0;
    spec.iterations = fit.iterations;
    spec.lrDf = fit.lrDf;
    spec.lrStatistic = fit.lrStatistic;
  } else {
    spec.converged = 1;
    spec.identified = 1;
    spec.iterations = 1;
    spec.lrDf = -r * (p1 - n);
    // Without restrictions there is no statistic to report, hence NA, and the convergence flags
    // are set as for a finished one-step solution.
    spec.lrStatistic = NA;
  }
  const double logDet = restricted ? fit.logDet : referenceLogDet;
  // The Gaussian log-likelihood at its maximum. With T = 100, n = 2 and a log determinant of -10
  // it is -50 * (2 * 2.8379 - 10), about 216.2. An NA determinant is passed on as NA.
  spec.logLikelihood = isNA(logDet) ? NA : -(T / 2.0) * (n * (1.0 + kLogTwoPi) + logDet);

  // The relations' deterministic terms outside beta: the negated
  // coefficients of z = beta' y(-1) regressed on the constant (cases C and
  // D) or on the trend and the constant (case E).
  std::vector<double> trend;
  if (code == 2) {
    var_list trendList(kGroupElementKind, 2);
    trendList.addSpecVariables(vstring("@TREND"));
    if (threadErrorPending() || !gather(trendList, trend)) return false;
  }
  const int32_t extra = code == 0 || code == 1 ? 1 : code == 2 ? 2 : 0;
  // Beta has p1 rows, but the stored relations have extra more, so the two use different strides.
  // With p1 = 2 and one extra row, relation 1 starts at index 2 in beta and at index 3 in
  // cointVectors.
  var.cointRows = p1 + extra;
  var.cointVectors.assign(static_cast<size_t>(var.cointRows) * r, 0.0);
  for (int32_t j = 0; j < r; ++j) {
    std::vector<long double> z(static_cast<size_t>(T), 0.0L);
    for (int32_t i = 0; i < p1; ++i) {
      const double b = estimates.beta[static_cast<size_t>(j) * p1 + i];
      var.cointVectors[static_cast<size_t>(j) * var.cointRows + i] = b;
      for (int32_t t = 0; t < T; ++t)
        z[static_cast<size_t>(t)] += static_cast<long double>(b) * d.z1[static_cast<size_t>(i) * T + t];
    }
    double* out = var.cointVectors.data() + static_cast<size_t>(j) * var.cointRows + p1;
    long double sz = 0.0L;
    for (const long double v : z) sz += v;
    if (extra == 1) {
      // The negated mean centres the relation on zero over the sample: levels that average 3 get a
      // constant of -3.
      out[0] = -static_cast<double>(sz / T);
    } else if (extra == 2) {
      // Least squares on (trend, 1) through its 2 x 2 normal equations,
      // centred so that the trend's size costs no precision.
      long double st = 0.0L;
      for (const double t : trend) st += t;
      const long double tMean = st / T;
      const long double zMean = sz / T;
      long double stt = 0.0L;
      long double stz = 0.0L;
      for (int32_t t = 0; t < T; ++t) {
        const long double dt = trend[static_cast<size_t>(t)] - tMean;
        stt += dt * dt;
        stz += dt * (z[static_cast<size_t>(t)] - zMean);
      }
      // The sum of squares is zero if the trend does not vary over the observations, and then no
      // slope exists. The negated test catches NaN as well.
      if (!(stt > 0.0L)) {
        threadErrorSet(errorcode::kNearSingular);
        return false;
      }
      const long double slope = stz / stt;
      // Trend first, constant second, as vecRelationTerms lists them. Levels that follow 5 + 2t
      // give -2 and -5.
      out[0] = -static_cast<double>(slope);
      out[1] = -static_cast<double>(zMean - slope * tMean);
    }
  }
  var.adjustment = estimates.alpha;

  // Standard errors with m = short-run regressors per equation + r. Both
  // covariances are Kronecker products, so their inverses' diagonals are
  // products of the factors' inverse diagonals: beta's free rows from
  // (alpha' Omega^-1 alpha)^-1 and the inverse of S11's lower-right block,
  // alpha's from Omega and (beta' S11 beta)^-1.
  var.cointStdErrors.assign(var.cointVectors.size(), 0.0);
  // NA marks adjustments whose standard error could not be computed. In cointStdErrors the zeros
  // remain for the first r rows of each relation, which carry the normalisation, and for the terms
  // outside beta.
  var.adjustmentStdErrors.assign(var.adjustment.size(), NA);
  if (restricted) {
    for (int32_t j = 0; j < r; ++j)
      for (int32_t i = 0; i < p1; ++i)
        var.cointStdErrors[static_cast<size_t>(j) * var.cointRows + i] = fit.betaStdErrors[static_cast<size_t>(j) * p1 + i];
    var.adjustmentStdErrors = fit.alphaStdErrors;
    return true;
  }
  std::vector<double> omegaInv;
  const auto& beta = estimates.beta;
  const auto& alpha = estimates.alpha;
  const auto& s11 = solution.s11;
  // invertSmall gets its own copy of omega, whose diagonal is needed again below.
  if (divisor > 0.0 && invertSmall(estimates.omega, n, omegaInv)) {
    const std::vector<double> aoa =
        denseProduct(denseTranspose(alpha, n, r), r, n, denseProduct(omegaInv, n, n, alpha, r), r);
    const std::vector<double> bsb =
        denseProduct(denseTranspose(beta, p1, r), r, p1, denseProduct(s11, p1, p1, beta, r), r);
    const int32_t free = p1 - r;
    std::vector<double> s22(static_cast<size_t>(free) * free);
    // Cuts out the part of S11 that belongs to the free rows. With p1 = 3 and r = 1 it is the 2 x
    // 2 block of rows and columns 1 and 2.
    for (int32_t a = 0; a < free; ++a)
      for (int32_t b = 0; b < free; ++b)
        s22[static_cast<size_t>(b) * free + a] = s11[static_cast<size_t>(r + b) * p1 + r + a];
    std::vector<double> aoaInv;
    std::vector<double> bsbInv;
    std::vector<double> s22Inv;
    if (invertSmall(aoa, r, aoaInv) && (free == 0 || invertSmall(s22, free, s22Inv))) {
      // Row r + i of relation j combines the j-th diagonal element of one inverse with the i-th of
      // the other: 2 and 0.5 with a divisor of 100 give sqrt(0.01) = 0.1.
      for (int32_t j = 0; j < r; ++j)
        for (int32_t i = 0; i < free; ++i)
          var.cointStdErrors[static_cast<size_t>(j) * var.cointRows + r + i] = rootOrNA(
              aoaInv[static_cast<size_t>(j) * r + j] * s22Inv[static_cast<size_t>(i) * free + i] / divisor);
    }
    // Tested apart from the block above, so a singular matrix on one side does not cost the other
    // side its standard errors.
    if (invertSmall(bsb, r, bsbInv)) {
      for (int32_t j = 0; j < r; ++j)
        for (int32_t i = 0; i < n; ++i)
          var.adjustmentStdErrors[static_cast<size_t>(j) * n + i] =
              rootOrNA(estimates.omega[static_cast<size_t>(i) * n + i] *
                       bsbInv[static_cast<size_t>(j) * r + j] / divisor);
    }
  }
  return true;
}

}  // namespace tamrix
