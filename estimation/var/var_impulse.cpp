// The VAR's side of impulse responses: the moving-average coefficients and
// their derivatives in a variable order, the covariances of the lag
// coefficients and of the residual covariance, the long-run multiplier and
// responses, and the IMPULSE and DECOMP views over the impulse engine.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_analysis_dialogs.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/option_words.h"
#include "output/table/table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

using varnum::Dense;

namespace {

// True tells the caller to stop: either an error was already pending and is left as it is, or the
// "not estimated" error has just been set. A VAR flagged as estimated but without a residual
// covariance counts as not estimated.
bool notEstimated(const VAR& var) {
  if (threadErrorPending()) return true;
  if (!var.isEstimated || var.residCov.empty()) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return true;
  }
  return false;
}

// The identity ordering: position i holds variable i, so n = 3 gives 0, 1, 2.
std::vector<int32_t> naturalOrder(int32_t n) {
  std::vector<int32_t> ord(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) ord[static_cast<size_t>(i)] = i;
  return ord;
}

}  // namespace

// Cuts the companion matrix into one n by n block per lag and permutes its rows and columns by
// ord, where ord[i] is the variable standing at position i. Element (i, j) of block l is then the
// effect of the variable at position j, l + 1 periods back, on the equation at position i.
bool VAR::orderedLagBlocks(const std::vector<int32_t>& ord, std::vector<Dense>& blocks) const {
  if (notEstimated(*this)) return false;
  std::vector<double> f;
  int32_t order = 0;
  if (!companionMatrix(f, order)) return false;
  const int32_t n = eqCount;
  // The companion matrix has n rows per lag, so its order over n is the lag count; an empty system
  // would otherwise divide by zero.
  const int32_t p = n == 0 ? 0 : order / n;
  blocks.assign(static_cast<size_t>(p), Dense(n, n));
  // The coefficients sit in the first n rows of the column-major matrix. With n = 2, order = 4 and
  // ord = {1, 0}, block 1 element (0, 0) comes from column 1 * 2 + 1 = 3, row 1, which is index
  // 13.
  for (int32_t l = 0; l < p; ++l)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i)
        blocks[static_cast<size_t>(l)](i, j) =
            f[static_cast<size_t>(l * n + ord[static_cast<size_t>(j)]) * order + ord[static_cast<size_t>(i)]];
  return true;
}

bool VAR::maCoefficients(const std::vector<int32_t>& ord, Dense& phi, int32_t H) const {
  std::vector<Dense> blocks;
  if (!orderedLagBlocks(ord, blocks)) return false;
  phi = varnum::maCoefficients(blocks, eqCount, H);
  return true;
}

// Both outputs come from the same ordered blocks, so phi and its derivatives g follow the same
// variable order.
bool VAR::maDerivatives(int32_t H, const std::vector<int32_t>& ord, Dense& phi, Dense& g) const {
  std::vector<Dense> blocks;
  if (!orderedLagBlocks(ord, blocks)) return false;
  phi = varnum::maCoefficients(blocks, eqCount, H);
  g = varnum::maDerivatives(blocks, phi, eqCount, H);
  return true;
}

// Builds the Kronecker product of T (X'X)^-1 and the residual covariance, both rearranged to ord.
// The result is scaled up by T, so a caller wanting variances divides by obsCount at the end, as
// longRunResponses does.
bool VAR::lagCoefCovariance(Dense& out, const std::vector<int32_t>& ord, int32_t impulseKind, bool expand) const {
  if (notEstimated(*this)) return false;
  std::vector<double> structural;
  if (impulseKind == varnum::kImpulseStructural) {
    // Sigma = S S' of the structural factor S.
    if (svarResults == nullptr || !svarResults->hasEstimates() || svarResults->k != eqCount) {
      threadErrorSetWithTexts(errorcode::kMessageText, vstring("SVAR factorization matrix not valid."),
                              vstring());
      return false;
    }
    const Dense s = Dense(eqCount, eqCount);
    Dense f = s;
    f.v = svarResults->factor;
    structural = varnum::multiply(f, varnum::transpose(f)).v;
  }
  const int32_t k = coefsPerEq;
  // The lookups below index xxInverse as a full k by k matrix, so any other size is refused before
  // the first read.
  if (xxInverse.size() != static_cast<size_t>(k) * k) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return false;
  }
  std::vector<int32_t> lags;
  if (!expandLagPairs(lags)) return false;
  const int32_t n = eqCount;
  const auto L = static_cast<int32_t>(lags.size());
  // Reads the highest lag from the end of the list, which therefore has to be in ascending order.
  const int32_t p = lags.empty() ? 0 : lags.back();
  // In a VEC the first rank regressors are not lag terms, so the lag coefficients start after
  // them.
  const int32_t offset = kind == 1 ? rank : 0;
  const double T = obsCount;
  const std::vector<double>& cov = structural.empty() ? residCov : structural;
  auto sigma = [&](int32_t a, int32_t b) {
    return cov[static_cast<size_t>(ord[static_cast<size_t>(b)]) * n + ord[static_cast<size_t>(a)]];
  };
  // Regressors are grouped by variable, with that variable's lags side by side. With L = 2 and no
  // offset, lag index 0 of variable 1 is regressor 1 * 2 + 0 = 2. The output is grouped by lag
  // first, so this lambda translates between the two layouts.
  auto w = [&](int32_t q, int32_t c, int32_t q2, int32_t c2) {
    const int32_t a = offset + ord[static_cast<size_t>(c)] * L + q;
    const int32_t b = offset + ord[static_cast<size_t>(c2)] * L + q2;
    return T * xxInverse[static_cast<size_t>(b) * k + a];
  };
  // With expand, there is a block for every lag up to the highest one, and otherwise just for the
  // lags in the model. Lags 1 and 3 give 3 blocks or 2.
  const int32_t blocksOut = expand ? p : L;
  const int32_t m = n * n * blocksOut;
  out = Dense(m, m);
  for (int32_t q = 0; q < L; ++q)
    for (int32_t q2 = 0; q2 < L; ++q2) {
      // For lags 1 and 3, q = 1 goes to block 2 when expanding and to block 1 otherwise. Expanded
      // block 1, for the absent lag 2, is never written by these loops.
      const int32_t bq = expand ? lags[static_cast<size_t>(q)] - 1 : q;
      const int32_t bq2 = expand ? lags[static_cast<size_t>(q2)] - 1 : q2;
      for (int32_t c = 0; c < n; ++c)
        for (int32_t c2 = 0; c2 < n; ++c2) {
          const double wv = w(q, c, q2, c2);
          // A coefficient's place is (lag block * n + regressor variable) * n + equation, the
          // column-major stacking of the lag matrices one after another. With n = 2, block 1,
          // variable 0 and equation 1 it is (1 * 2 + 0) * 2 + 1 = 5.
          for (int32_t r = 0; r < n; ++r)
            for (int32_t r2 = 0; r2 < n; ++r2)
              out((bq * n + c) * n + r, (bq2 * n + c2) * n + r2) = wv * sigma(r, r2);
        }
    }
  return true;
}

// The residual covariance is permuted before vechCovariance sees it, so the result refers to the
// distinct elements of the reordered matrix, not of residCov as stored.
bool VAR::residCovCovariance(const std::vector<int32_t>& ord, Dense& out) const {
  if (notEstimated(*this)) return false;
  const int32_t n = eqCount;
  Dense s(n, n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      s(i, j) = residCov[static_cast<size_t>(ord[static_cast<size_t>(j)]) * n + ord[static_cast<size_t>(i)]];
  out = varnum::vechCovariance(s);
  return true;
}

// Forms I - A1 - ... - Ap in the natural variable order, and its inverse on request. With one
// equation and coefficients 0.5 and 0.2 the matrix is 0.3 and the inverse about 3.33.
bool VAR::longRunMultiplier(Dense& out, bool invertIt) const {
  std::vector<Dense> blocks;
  if (!orderedLagBlocks(naturalOrder(eqCount), blocks)) return false;
  Dense m = Dense::identity(eqCount);
  for (const Dense& a : blocks)
    for (size_t x = 0; x < m.v.size(); ++x) m.v[x] -= a.v[x];
  if (!invertIt) {
    out = m;
    return true;
  }
  // Coefficients that sum to a unit root leave a singular matrix with no finite long-run effect;
  // in one equation this is a sum of exactly 1.
  if (!varnum::invert(m, out)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  return true;
}

// One equation's coefficient covariance is its own residual variance times the shared (X'X)^-1,
// since every equation has the same regressors. The equation number e counts from 0.
bool VAR::equationCoefCovariance(int32_t e, std::vector<double>& out) const {
  if (threadErrorPending()) return false;
  if (!isEstimated || eqSums.empty()) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return false;
  }
  if (e < 0 || e >= eqCount) {
    threadErrorSetWithTexts(errorcode::kMessageText, vstring("Equation number (0-based) out of range."),
                            vstring());
    return false;
  }
  const int32_t k = coefsPerEq;
  if (xxInverse.size() != static_cast<size_t>(k) * k) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return false;
  }
  // eqSums holds three numbers per equation and the third is the one scaled by the degrees of
  // freedom, so equation 1 reads index 5.
  const double s2 = eqSums[static_cast<size_t>(e) * 3 + 2] / (obsCount - k);
  out.resize(xxInverse.size());
  for (size_t x = 0; x < out.size(); ++x) out[x] = s2 * xxInverse[x];
  return true;
}

// A rough measure of the work in the standard errors, 0 when none are asked for. With 3 equations,
// 13 coefficients and 10 periods the product is 1170, which truncates to 0; 100 Monte Carlo
// repetitions raise it to 11700 and the result to 6.
int32_t VAR::impulseCost() const {
  if (impulse == nullptr || impulse->seKind == ImpRsp::kSeNone) return 0;
  double cost = static_cast<double>(eqCount) * eqCount * coefsPerEq * impulse->periods;
  if (impulse->seKind == ImpRsp::kSeMonteCarlo) cost *= impulse->repetitions / 10.0;
  // The cap is applied while the value is still a double, so a huge product cannot overflow the
  // conversion to int32_t.
  return static_cast<int32_t>(std::min(cost / 1800.0, 30000.0));
}

bool VAR::impulseFactor(std::vector<double>& out) const {
  if (notEstimated(*this)) return false;
  // Without kept settings the defaults of a fresh ImpRsp decide which factor is returned.
  const ImpRsp settings = impulse != nullptr ? *impulse : ImpRsp();
  Dense f;
  if (!settings.factor(*this, f)) return false;
  out = f.v;
  return true;
}

// Multiplies the inverse of I - A1 - ... - Ap by the impulse factor P. The output holds either
// these responses or, with se, their standard errors in the same layout: column-major, response in
// the row and impulse in the column, in the VAR's own variable order.
bool VAR::longRunResponses(bool se, std::vector<double>& out) const {
  if (notEstimated(*this)) return false;
  const ImpRsp settings = impulse != nullptr ? *impulse : ImpRsp();
  const int32_t n = eqCount;
  std::vector<int32_t> ord;
  Dense sigma;
  Dense P;
  // The settings choose the order, and the lag blocks below must be fetched with this same ord;
  // otherwise the inverse and P would refer to different variables at the same position.
  if (!settings.orderedParts(*this, ord, sigma, P)) return false;
  std::vector<Dense> blocks;
  if (!orderedLagBlocks(ord, blocks)) return false;
  Dense m = Dense::identity(n);
  for (const Dense& a : blocks)
    for (size_t x = 0; x < m.v.size(); ++x) m.v[x] -= a.v[x];
  Dense lr;
  if (!varnum::invert(m, lr)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  const Dense theta = varnum::multiply(lr, P);
  Dense value = theta;
  if (se) {
    // d vec(LR P) / d vec(A_l) = (LR P)' (x) LR for every lag l, and the
    // factor's part (I (x) LR) dvec P / dvech Sigma.
    if (kind == 1) {
      threadErrorSetWithTexts(errorcode::kMessageText,
                              vstring("Standard errors are not available for VEC models."), vstring());
      return false;
    }
    Dense sigmaAlpha;
    if (!lagCoefCovariance(sigmaAlpha, ord, settings.impulseKind)) return false;
    const auto p = static_cast<int32_t>(blocks.size());
    const int32_t n2 = n * n;
    const Dense one = varnum::kronecker(varnum::transpose(theta), lr);
    // The multiplier depends on the lag matrices just through their sum, so the derivative is the
    // same for each lag and is repeated p times side by side.
    Dense d(n2, n2 * p);
    for (int32_t l = 0; l < p; ++l)
      for (int32_t j = 0; j < n2; ++j)
        for (int32_t i = 0; i < n2; ++i) d(i, l * n2 + j) = one(i, j);
    // The delta method: derivative times covariance times transposed derivative, here for the
    // uncertainty in the lag coefficients.
    const Dense a = varnum::multiply(varnum::multiply(d, sigmaAlpha), varnum::transpose(d));
    Dense hf;
    Dense factorCov;
    if (!ImpRsp::factorCovariancePart(*this, settings.impulseKind, P, sigma, hf, factorCov)) return false;
    const Dense c = varnum::multiply(varnum::kronecker(Dense::identity(n), lr), hf);
    const Dense b = varnum::multiply(varnum::multiply(c, factorCov), varnum::transpose(c));
    // The two variance parts add up, with no cross term between lag coefficients and residual
    // covariance. Dividing by obsCount undoes the scaling by T, and the floor of 0 keeps a tiny
    // negative rounding result from turning into a NaN.
    for (int32_t x = 0; x < n2; ++x) value.v[static_cast<size_t>(x)] = std::sqrt(std::max(0.0, (a(x, x) + b(x, x)) / obsCount));
  }
  out.assign(static_cast<size_t>(n) * n, NA);
  // Moves each value from its position in ord back to its variable number. With n = 2 and ord =
  // {1, 0}, value(0, 1) lands in column 0, row 1, index 1.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      out[static_cast<size_t>(ord[static_cast<size_t>(j)]) * n + ord[static_cast<size_t>(i)]] = value(i, j);
  return true;
}

namespace {

// Installed at start-up by the graph subsystem.
constinit VarImpulseGraphBuilder impulseGraphBuilder = nullptr;

// The impulse-response sheet or the decomposition dialog on the settings;
// false after a cancel (quietly) or with the error pending.
bool askImpulseSettings(VAR& var, ImpRsp& work, bool decomposition) {
  const VarAnalysisRunners& runners = varAnalysisRunners();
  if (!canRunVarDialog(decomposition ? runners.decomposition != nullptr : runners.impulse != nullptr)) return false;
  if (work.endogNames.empty()) work.endogNames = var.depNames;
  if (decomposition) {
    VarianceDecompositionRecord record;
    writeDecompositionRecord(work, record);
    // The dialog edits a separate record, so a cancel leaves the settings in work as they were
    // before it opened.
    if (runners.decomposition(nullptr, record, var) != 1) return false;
    return readDecompositionRecord(record, work);
  }
  ImpulseResponseRecord record;
  writeImpulseRecord(work, record);
  if (runners.impulse(nullptr, record, var, work) != 1) return false;
  return readImpulseRecord(record, work);
}

}  // namespace

// Works on a copy of the settings through options, dialog, computation and display, and stores it
// in the VAR after a view exists. A null return means either an error is pending or the user
// cancelled.
viewObject* VAR::impulseView(std::span<const vstring> options, const std::string& arguments, int32_t view) {
  if (notEstimated(*this)) return nullptr;
  const bool decomposition = view == 1;
  // A command's options describe the whole run; the kept settings serve a
  // view that is shown again without any.
  bool anyOption = !arguments.empty();
  for (const vstring& option : options) anyOption = anyOption || !option.view().empty();
  ImpRsp work = impulse != nullptr && !anyOption ? *impulse : ImpRsp();
  if (!work.readOptions(options, decomposition)) return nullptr;
  std::string saveName;
  std::string seName;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    // The v declared in this condition stays in scope in the else branch, which reuses it. When a
    // name is given twice, the last one wins.
    if (std::string v = asciiUpperCopy(settingValue(o, {"SESAVE"_option})); !v.empty()) {
      seName = v;
    } else if (v = asciiUpperCopy(settingValue(o, {"SAVE"_option, "NAME"_option})); !v.empty()) {
      saveName = v;
    }
  }
  // Arguments: the responses (or the decomposed variables), then after "@"
  // the impulses.
  std::string left = arguments;
  std::string right;
  if (const size_t at = arguments.find('@'); at != std::string::npos) {
    left = arguments.substr(0, at);
    right = arguments.substr(at + 1);
  }
  // Giving either side replaces both texts: "Y1 Y2 @ Y3" sets responses and impulses, while "Y1"
  // alone also clears the impulses.
  if (!left.empty() || !right.empty()) {
    work.responsesText = trimmedText(left, BlankSet::kSpaceTab);
    work.impulsesText = trimmedText(right, BlankSet::kSpaceTab);
  }
  bool prompt = false;
  for (const vstring& option : options) prompt = prompt || asciiUpperCopy(option.view()) == "PROMPT";
  // The view chosen by the user without options (its menu item, its
  // button, the command typed alone) asks as its dialog does; a refresh
  // and a program take the kept settings. The dialog first offers graphs,
  // with the standard errors a VAR's responses have.
  const vstring* first = options.empty() ? nullptr : options.data();
  if (!anyOption && !prompt && interactivePromptAllowed(first) && ui::canAskUser()) {
    prompt = true;
    // These starting values apply until a first view has been shown; later dialogs open with the
    // kept settings.
    if (impulse == nullptr) {
      work.display = 1;
      if (!decomposition && kind == 0) work.seKind = ImpRsp::kSeAnalytic;
    }
  }
  if (prompt && !askImpulseSettings(*this, work, decomposition)) {
    // A cancel shows nothing and is no error.
    if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
    return nullptr;
  }
  std::vector<int32_t> rows;
  std::vector<int32_t> columns;
  // Variable lists and target names are checked before compute, so a misspelt variable or a name
  // in use ends the run before any lengthy simulation.
  if (!work.variableList(*this, work.responsesText, rows)) return nullptr;
  if (!work.variableList(*this, decomposition ? std::string() : work.impulsesText, columns)) return nullptr;
  if (!saveName.empty() && !vartest::nameIsFree(saveName)) return nullptr;
  if (!seName.empty() && !vartest::nameIsFree(seName)) return nullptr;
  ImpRsp::Result result;
  if (!work.compute(*this, decomposition, result)) return nullptr;
  // The saved matrices: one row per period, one column per response and
  // impulse (response-major).
  auto place = [&](const std::string& name, const std::vector<double>& from, const std::string& suffix) {
    // No name means nothing to save and counts as success, so both calls below need no test of
    // their own.
    if (name.empty()) return true;
    const int32_t H = result.H;
    std::vector<double> values;
    // Fills the matrix column by column. With 3 impulses and H = 10, response 1, impulse 2 and
    // period index 4 land at (1 * 3 + 2) * 10 + 4 = 54.
    for (const int32_t r : rows)
      for (const int32_t s : columns)
        for (int32_t h = 0; h < H; ++h) values.push_back(result.at(from, h, r, s));
    return vartest::placeMatrix(*this, name, values, H, static_cast<int32_t>(rows.size() * columns.size()),
                                suffix);
  };
  const std::string word = decomposition ? ".decomp" : ".impulse";
  if (!place(saveName, result.values, word) || !place(seName, result.se, word + " standard errors")) return nullptr;
  viewObject* shown = nullptr;
  if (work.display != 0) {
    const VarImpulseGraphBuilder builder = impulseGraphBuilder;
    if (builder == nullptr) {
      threadErrorSet(errorcode::kNotYetImplemented);
      return nullptr;
    }
    shown = builder(work.graphRequest(*this, decomposition, result, rows, columns));
    // The builder may return a view and still leave an error pending; the view belongs to this
    // method by then and has to be deleted here.
    if (threadErrorPending()) {
      delete shown;
      return nullptr;
    }
  } else {
    shown = work.table(*this, decomposition, result, rows, columns);
  }
  if (shown == nullptr) return nullptr;
  // Comes last because work is moved from, and so that a failed or cancelled run leaves the
  // earlier settings in force.
  impulse = std::make_unique<ImpRsp>(std::move(work));
  return shown;
}

// Returns the previous builder so that a caller can put it back. Installing null makes graph
// displays fail with the not-implemented error, while tables still work.
VarImpulseGraphBuilder installVarImpulseGraphBuilder(VarImpulseGraphBuilder builder) {
  return std::exchange(impulseGraphBuilder, builder);
}

}  // namespace tamrix
