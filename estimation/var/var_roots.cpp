// The stability check of a VAR: the eigenvalues of the companion matrix of
// its levels form, as a table, or saved as a matrix of real and imaginary
// parts in decreasing modulus.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/matrix/matrix.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "matrix/decompositions/eigen_decompositions.h"
#include "matrix/products/dense_products.h"
#include "matrix/products/var_autocovariances.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using vartest::put;

// Gives number text that can be joined into a longer string: padding on the left is removed, a
// missing value reads NA and text of blanks alone becomes empty.
std::string leftTrimmedDigits(double x, int32_t code) {
  if (isNA(x)) return "NA";
  vstring s;
  s.assignNumberDigits(x, code);
  std::string out(s.view());
  const auto first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace

// On success f holds the order x order matrix column by column. Success with order 0 means there
// are no lags and hence no roots, so callers must test order before using f.
bool VAR::companionMatrix(std::vector<double>& f, int32_t& order) const {
  order = 0;
  f.clear();
  std::vector<int32_t> lags;
  if (!expandLagPairs(lags)) return false;
  const int32_t n = eqCount;
  const int32_t L = static_cast<int32_t>(lags.size());
  // A VEC has to branch off before the test for no lags: its levels form still has one lag when
  // the list of differences is empty.
  if (kind == 1) return vecCompanionMatrix(f, order, lags);
  // The last entry is used as the largest lag, so the list must be ascending. A larger lag earlier
  // in it would write past the rows allocated for stacked.
  const int32_t p = lags.empty() ? 0 : lags.back();
  if (p == 0) return true;
  // The lag blocks spread over lags 1..p (zero where the list skips a lag),
  // stacked as the companion builder reads them: row block j holds A_j'.
  DblMatrix stacked;
  stacked.allocate(n * p, n);
  DblMatrix companion;
  companion.allocate(n * p, n * p);
  if (threadErrorPending()) return false;
  // Lags that the list skips are never written below, so their blocks must be cleared here to
  // count as zero coefficients.
  for (int32_t c = 0; c < n; ++c)
    for (int32_t r = 0; r < n * p; ++r) stacked.at(r, c) = 0.0;
  // Coefficients are grouped by variable and, within it, by position in the lag list. With 2
  // variables and lags 1 and 3, variable 1 at lag 3 is coefficient 1 * 2 + 1 = 3 and goes to row
  // (3 - 1) * 2 + 1 = 5, while rows 2 and 3 for lag 2 stay zero.
  for (int32_t q = 0; q < L; ++q) {
    const int32_t lag = lags[static_cast<size_t>(q)];
    for (int32_t i = 0; i < n; ++i)
      for (int32_t v = 0; v < n; ++v) stacked.at((lag - 1) * n + v, i) = coef(v * L + q, i);
  }
  varCompanionMatrix(companion, stacked, 0, -1.0, 1.0);
  if (threadErrorPending()) return false;
  order = n * p;
  // The result is copied out by columns because the local matrix goes when the method returns.
  f.assign(static_cast<size_t>(order) * order, 0.0);
  for (int32_t c = 0; c < order; ++c)
    for (int32_t r = 0; r < order; ++r) f[static_cast<size_t>(c) * order + r] = companion.at(r, c);
  return true;
}

// Builds the levels coefficients from the error-correction estimates and hands them to the same
// companion builder as a plain VAR. The order is n * (p + 1), one block more than the lags in
// differences: 2 equations with p = 1 give order 4.
bool VAR::vecCompanionMatrix(std::vector<double>& f, int32_t& order, const std::vector<int32_t>& lags) const {
  // The levels form of  dy = alpha beta' y(-1) + sum_j G_j dy(-j):
  // A_1 = I + Pi + G_1, A_j = G_j - G_(j-1), A_(p+1) = -G_p, with the lag
  // list's blocks spread over lags 1..p (zero where it skips one).
  const int32_t n = eqCount;
  const int32_t r = rank;
  const int32_t L = static_cast<int32_t>(lags.size());
  const int32_t p = lags.empty() ? 0 : lags.back();
  // The product below reads n * r adjustment coefficients, and the loop after it reads the first n
  // columns of pi. Smaller arrays would be read past their end.
  if (cointRows < n || adjustment.size() != static_cast<size_t>(n) * r) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VEC"), vstring());
    return false;
  }
  // gamma[j] (n x n, column-major) for lag j = 1..p; gamma[0] and gamma[p+1] stay zero.
  std::vector<std::vector<double>> gamma(static_cast<size_t>(p) + 2,
                                         std::vector<double>(static_cast<size_t>(n) * n, 0.0));
  // The first r coefficients of an equation belong to the cointegrating relations, so the lagged
  // differences start at index r. From there they are grouped as in companionMatrix(), by variable
  // and then by lag position.
  for (int32_t q = 0; q < L; ++q) {
    const int32_t lag = lags[static_cast<size_t>(q)];
    for (int32_t i = 0; i < n; ++i)
      for (int32_t v = 0; v < n; ++v)
        gamma[static_cast<size_t>(lag)][static_cast<size_t>(v) * n + i] = coef(r + v * L + q, i);
  }
  const int32_t blocks = p + 1;
  DblMatrix stacked;
  stacked.allocate(n * blocks, n);
  DblMatrix companion;
  companion.allocate(n * blocks, n * blocks);
  if (threadErrorPending()) return false;
  // Pi = alpha beta' over the endogenous rows of beta (n x cointRows, by columns).
  std::vector<double> pi(static_cast<size_t>(n) * cointRows);
  // Multiplies the n x r adjustment matrix by the transpose of the cointRows x r vectors. Rows of
  // the vectors beyond the first n give further columns of pi, which are not used below.
  multiplyDense(pi.data(), adjustment.data(), false, cointVectors.data(), true, n, r, cointRows);
  for (int32_t lag = 1; lag <= blocks; ++lag)
    for (int32_t i = 0; i < n; ++i)
      for (int32_t v = 0; v < n; ++v) {
        const size_t at = static_cast<size_t>(v) * n + i;
        // The zero matrices at both ends spare special cases. With p = 1, lag 1 gives G_1 - 0 and
        // lag 2 gives 0 - G_1; with p = 0 only lag 1 remains, and it becomes I + Pi.
        double a = gamma[static_cast<size_t>(lag)][at] - gamma[static_cast<size_t>(lag) - 1][at];
        if (lag == 1) {
          a += i == v ? 1.0 : 0.0;
          a += pi[at];
        }
        // Row and column are exchanged on the way in, since stacked holds the transposed blocks.
        stacked.at((lag - 1) * n + v, i) = a;
      }
  varCompanionMatrix(companion, stacked, 0, -1.0, 1.0);
  if (threadErrorPending()) return false;
  order = n * blocks;
  f.assign(static_cast<size_t>(order) * order, 0.0);
  for (int32_t c = 0; c < order; ++c)
    for (int32_t rr = 0; rr < order; ++rr) f[static_cast<size_t>(c) * order + rr] = companion.at(rr, c);
  return true;
}

// Returns real and imaginary parts as two parallel lists. Success with both lists empty means the
// model has no lags; on failure an error has stopped the computation.
bool VAR::arRoots(std::vector<double>& re, std::vector<double>& im) const {
  re.clear();
  im.clear();
  std::vector<double> f;
  int32_t order = 0;
  if (!companionMatrix(f, order)) return false;
  if (order == 0) return true;
  DblMatrix a = DblMatrix::overData(f.data(), order, order, order);
  DblVector wr;
  DblVector wi;
  wr.allocate(order);
  wi.allocate(order);
  if (threadErrorPending()) return false;
  // A nonzero result is treated as an iteration that did not converge, and wr and wi are then not
  // used.
  if (generalEigenvalues(wr, wi, a) != 0) {
    threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(), vstring(" (Eigenvalue Decomposition)"));
    return false;
  }
  // Positions are sorted in place of the values, so that wr and wi can afterwards be read in the
  // same order and each real part keeps its imaginary part.
  std::vector<int32_t> index(static_cast<size_t>(order));
  for (int32_t i = 0; i < order; ++i) index[static_cast<size_t>(i)] = i;
  // Decreasing modulus; a pair keeps its order (positive imaginary part first).
  std::stable_sort(index.begin(), index.end(),
                   [&](int32_t x, int32_t y) { return std::hypot(wr[x], wi[x]) > std::hypot(wr[y], wi[y]); });
  for (const int32_t i : index) {
    re.push_back(wr[i]);
    im.push_back(wi[i]);
  }
  return true;
}

namespace {

// Installed at start-up by the graph subsystem.
constinit VarRootsGraphBuilder varRootsGraphBuilder = nullptr;

}  // namespace

// Returns the previously installed builder, which lets the caller restore it.
VarRootsGraphBuilder installVarRootsGraphBuilder(VarRootsGraphBuilder builder) {
  return std::exchange(varRootsGraphBuilder, builder);
}

// Computes the roots once, saves them if a name was given, then shows them as a graph or a table.
// Saving comes first, so it takes place for either form of output.
viewObject* VAR::arRootsView(std::span<const vstring> options, bool graph) {
  if (threadErrorPending()) return nullptr;
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return nullptr;
  }
  // Without lags a VAR has no companion matrix. A VEC is let through because its levels form has
  // at least one lag.
  if (kind != 1 && maxLag == 0) {
    threadErrorSet(errorcode::kNoLags);
    return nullptr;
  }
  std::string saveName;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    // The view v points into o, which lives for one pass of the loop; assigning it to saveName
    // makes the copy that is needed later.
    if (const std::string_view v = settingValue(o, {"SAVE"_option, "NAME"_option}); !v.empty()) saveName = v;
    if (o == "G" || o == "GRAPH") graph = true;
  }
  std::vector<double> re;
  std::vector<double> im;
  if (!arRoots(re, im)) return nullptr;
  const auto count = static_cast<int32_t>(re.size());
  if (!saveName.empty()) {
    Page* page = currentPage();
    if (page == nullptr) return nullptr;
    nobject* existing = page->findObject(vstring(saveName.c_str()), 0, false);
    // Drops any error left by the lookup. If it stayed pending, the later tests of
    // threadErrorPending() would take it for a failure of this view.
    threadErrorClear();
    if (existing != nullptr) {
      threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(saveName.c_str()), vstring());
      return nullptr;
    }
    // Two columns, real parts then imaginary parts, with one row for each root in the order set by
    // arRoots().
    auto roots = std::make_unique<Matrix>(2, count, true);
    for (int32_t i = 0; i < count; ++i) {
      *roots->elementAddress(0, i) = re[static_cast<size_t>(i)];
      *roots->elementAddress(1, i) = im[static_cast<size_t>(i)];
    }
    if (!roots->rename(vstring(saveName.c_str()), true, true) || threadErrorPending()) return nullptr;
    // The unique_ptr gives up the matrix only after the rename has succeeded; the labels are then
    // set through the plain pointer, and nothing here frees it any more.
    Matrix* placed = roots.release();
    placed->setSourceLabel(nameTempString());
    placed->setDescriptionLabel(
        vstring(("Created by " + asciiLowerCopy(nameTempString().view()) + ".arroots").c_str()));
  }
  if (graph) {
    const VarRootsGraphBuilder builder = varRootsGraphBuilder;
    if (builder == nullptr) {
      refuseNotYetImplemented("ARROOTS(GRAPH)");
      return nullptr;
    }
    viewObject* drawn = builder(re, im);
    // An error raised by the builder outweighs what it returned, so a graph that came with one is
    // deleted and not shown.
    if (threadErrorPending()) {
      delete drawn;
      return nullptr;
    }
    return drawn;
  }
  auto table = std::make_unique<DenseTable>();
  // The 30 rows beyond the roots leave room for the heading and the verdict; those not used are
  // hidden at the end.
  table->constructSized(2, count + 30, 180, false);
  if (threadErrorPending()) return nullptr;
  const char* title = kind == 1 ? "VEC Stability Condition Check" : "VAR Stability Condition Check";
  table->setTitle(vstring(title));
  put(*table, 0, 0, "Roots of Characteristic Polynomial");
  put(*table, 0, 1, "Endogenous variables: " + endogText);
  put(*table, 0, 2, "Exogenous variables: " + exogText);
  put(*table, 0, 3, "Lag specification: " + lagText);
  put(*table, 0, 4, std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  table->showRow(5);
  put(*table, 0, 6, "     Root");
  put(*table, 1, 6, "Modulus", 2);
  table->showRow(7);
  double largest = 1.0;
  int32_t r = 8;
  for (int32_t i = 0; i < count; ++i, ++r) {
    const double x = re[static_cast<size_t>(i)];
    const double y = im[static_cast<size_t>(i)];
    std::string text = leftTrimmedDigits(x, -9);
    // The sign is written apart from the magnitude, so x = 0.3 and y = -0.5 read like 0.3 - 0.5i
    // instead of showing a plus followed by a minus. A real root has no second part.
    if (y != 0.0)
      text += std::string(" ") + (y > 0.0 ? "+" : "-") + " " + leftTrimmedDigits(std::fabs(y), -9) + "i";
    put(*table, 0, r, text);
    // The distance from the origin, for example 0.5 for 0.3 + 0.4i; both roots of a conjugate pair
    // show the same value.
    const double modulus = std::hypot(x, y);
    table->isValidCell(1, r, false);
    table->setNumberJustified(1, r, modulus, -9.0, 2);
    largest = std::max(largest, modulus);
  }
  table->showRow(r++);
  table->setColumnWidth(0, 250);
  // The count is the number of equations less the cointegrating rank: 3 equations with rank 1 give
  // 2 unit roots. At full rank it is 0 and the line is left out.
  if (kind == 1) {
    // The unit roots a VEC imposes make the plain stability verdict moot.
    if (const int32_t u = eqCount - rank; u >= 1)
      put(*table, 0, r++, " VEC specification imposes " + std::to_string(u) + " unit root(s).");
  } else if (largest > 1.0) {
    put(*table, 0, r++, " Warning: At least one root outside the unit circle.");
    put(*table, 0, r++, " VAR does not satisfy the stability condition.");
  } else {
    put(*table, 0, r++, " No root lies outside the unit circle.");
    put(*table, 0, r++, " VAR satisfies the stability condition.");
  }
  if (r < table->rows()) table->hideRowsFrom(r);
  return table.release();
}

}  // namespace tamrix
