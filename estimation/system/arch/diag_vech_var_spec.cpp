/*
 * Turns text terms into an element-by-element multivariate GARCH recursion and moves between its
 * compact free parameters and one packed matrix per term. parseTerm fills the shared term set,
 * validateSpecification checks it, and countCoefficients flattens it into the ordered term list
 * that the later methods walk. Those walks share one convention: block i of the full vector
 * belongs to flattened term i, while a running cursor consumes the free vector, so their order and
 * skip rules must agree. For each observation shiftLags opens a zeroed column 0 and
 * computeVariance adds the terms into it. contractGradient carries derivatives back along the path
 * that expandParameters took.
 */
#include "estimation/system/arch/diag_vech_var_spec.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "estimation/system/arch/arch_arrays.h"
#include "estimation/system/arch/arch_term_token.h"
#include "estimation/system/arch/obs_evaluators.h"
#include "matrix/factorisations/triangular_solves.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr double kPsdTolerance = 1e-12;

bool isOneOf(const vstring& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.equalsIgnoreCase(w); });
}

// vech(x x') into a packed column.
void setOuterProduct(const DblVector& column, const DblVector& x, int32_t n) {
  // The running index k gives the packed position, lower triangle by columns. For x = (1, -2) the
  // column receives 1, -2, 4, the elements (0,0), (1,0) and (1,1).
  int32_t k = 0;
  for (int32_t c = 0; c < n; ++c) {
    for (int32_t r = c; r < n; ++r) column[k++] = x[r] * x[c];
  }
}

// Whether the packed matrix factors with pivots above the tolerance times
// their own diagonal.
bool passesCholesky(const SymmMatrix& m) {
  // choleskyFactor overwrites the matrix it is called on with the factor, so the test runs on a
  // clone and the caller's coefficients survive.
  SymmMatrix copy = m.clone();
  // A clone whose order differs from the source was not made properly; reporting failure here
  // keeps an empty matrix from passing as factorable.
  if (copy.order != m.order) return false;
  return copy.choleskyFactor(0, false, kPsdTolerance) == 0;
}

// block := L L' for L packed lower by columns in `l`.
void setLowerProduct(SymmMatrix& block, const double* l, int32_t n) {
  // The factor is first copied into the block and then replaced there by its product, so `l`
  // itself stays unchanged. For n = 2 and l = (1, 2, 3), L has rows (1, 0) and (2, 3), and the
  // block ends as (1, 2, 13).
  std::copy(l, l + static_cast<ptrdiff_t>(n) * (n + 1) / 2, block.data);
  packedFactorTimesTranspose(block);
}

// Type word of a lag term: type code and rank.
bool lagTypeOf(const vstring& word, bool bekk, int32_t n, int32_t& type, int32_t& rank) {
  // A word that matches none of the branches, the empty word included, takes the default of the
  // last branch, so this function returns true for every input. The rank is 1 or n, and for scalar
  // and diagonal types it is set to 1.
  if (word.equalsIgnoreCase("SCALAR")) {
    type = kVechTypeScalar;
    rank = 1;
  } else if (isOneOf(word, {"DIAG", "DIAGONAL"})) {
    // In the BEKK form a diagonal matrix with entries a_i turns e e' into elements a_i a_j e_i
    // e_j, which is the element-by-element product with a a'. That is why DIAG means rank one
    // here, whereas in the VECH form it means a matrix with zeros off the diagonal.
    type = bekk ? kVechTypeRank : kVechTypeDiagonal;
    rank = 1;
  } else if (isOneOf(word, {"VECTOR", "RANK1", "MATRIX"})) {
    type = kVechTypeRank;
    rank = 1;
  } else if (word.equalsIgnoreCase("FULLRANK")) {
    type = kVechTypeRank;
    rank = n;
  } else if (word.equalsIgnoreCase("INDEF")) {
    type = kVechTypeIndefinite;
    rank = n;
  } else {
    type = bekk ? kVechTypeRank : kVechTypeIndefinite;
    rank = bekk ? 1 : n;
  }
  return true;
}

// Type word of an exogenous term; false for a word outside the list.
bool exogTypeOf(const vstring& word, bool bekk, int32_t n, int32_t& type, int32_t& rank) {
  // Only an empty word gets the lag-term default: rank one under BEKK, otherwise indefinite. From
  // here on the words are strict, and DIAG stays a truly diagonal matrix under BEKK too, unlike
  // for a lag term.
  if (word.isEmpty()) return lagTypeOf(word, bekk, n, type, rank);
  if (word.equalsIgnoreCase("SCALAR")) {
    type = kVechTypeScalar;
    rank = 1;
  } else if (isOneOf(word, {"DIAG", "DIAGONAL"})) {
    type = kVechTypeDiagonal;
    rank = 1;
  } else if (isOneOf(word, {"VECTOR", "RANK1", "MATRIX"})) {
    type = kVechTypeRank;
    rank = 1;
  } else if (word.equalsIgnoreCase("FULLRANK")) {
    type = kVechTypeRank;
    rank = n;
  } else if (word.equalsIgnoreCase("INDEF")) {
    type = kVechTypeIndefinite;
    rank = n;
  } else {
    return false;
  }
  return true;
}

}  // namespace

MVArchVarSpecDiagVech2::MVArchVarSpecDiagVech2()
    : terms(std::make_unique<VechTermSet>()), exog(std::make_unique<series_list>(30)) {}

// Defined here and not in the header because series_list is only forward declared there, and
// destroying a unique_ptr needs the complete type.
MVArchVarSpecDiagVech2::~MVArchVarSpecDiagVech2() = default;

void MVArchVarSpecDiagVech2::setSample(const sample& estimationSample) {
  ownedSample = std::make_unique<sample>(estimationSample);
}

// An index outside the list yields an empty string and raises no error.
vstring MVArchVarSpecDiagVech2::exogName(int32_t k) const {
  if (k < 0 || k >= exog->count()) return vstring();
  return exog->memberText(k);
}

// Reads one token into the term set. equationCount and isBekk must be set beforehand, because the
// default types and the full rank n are fixed at this point and are not revised later. Nothing is
// flattened or counted here; that waits for countCoefficients.
void MVArchVarSpecDiagVech2::parseTerm(const vstring& token) {
  if (threadErrorPending()) return;
  VechTermSet& t = *terms;
  const int32_t n = equationCount;
  const bool bekk = isBekk != 0;
  const ArchTermToken term = splitArchTerm(token);
  if (threadErrorPending()) return;
  const vstring& name = term.name;
  const bool arch = isOneOf(name, {"ARCH", "@ARCH"});
  const bool tarch = isOneOf(name, {"TARCH", "@TARCH"});
  const bool garch = isOneOf(name, {"GARCH", "@GARCH"});
  const bool exogTerm = isOneOf(name, {"EXOG", "@EXOG"});
  // Tokens without arguments are plain switches, a backcast setting or a bare constant, which
  // becomes an indefinite matrix. A bare lag or exogenous name is an error since it lacks its
  // order or series; other unknown tokens are ignored.
  if (!term.hasArguments) {
    double backcast = 0.0;
    if (isOneOf(token, {"CONST", "C", "@C"})) {
      t.setConstant(kVechTypeIndefinite, n);
    } else if (backcastSetting(token, backcast)) {
      t.backcastParameter = backcast;
    } else if (token.equalsIgnoreCase("NOPSD")) {
      t.psdRestricted = 0;
    } else if (token.equalsIgnoreCase("TDIST")) {
      t.studentT = 1;
    } else if (arch || tarch || garch || exogTerm) {
      threadErrorSetWithTexts(kArchBadOrder, token, vstring());
    }
    return;
  }
  if (arch || tarch || garch) {
    // Orders 1 to 9 are accepted. Order 0 or 10 sets the error and leaves the term set as it was.
    if (term.order < 1 || term.order > 9) {
      threadErrorSetWithTexts(kArchBadOrder, name, vstring());
      return;
    }
    int32_t type = 0;
    int32_t rank = 0;
    (void)lagTypeOf(term.second, bekk, n, type, rank);
    if (arch) t.setArch(term.order, type, rank);
    if (tarch) t.setTarch(term.order, type, rank);
    if (garch) t.setGarch(term.order, type, rank);
    return;
  }
  if (isOneOf(name, {"CONST", "C", "@C"})) {
    const vstring& word = term.first;
    if (word.equalsIgnoreCase("VT")) {
      // Variance targeting derives the constant from the ARCH and GARCH blocks in
      // expandParameters, which is refused for BEKK. The VT word only sets the flag and leaves the
      // type of the constant untouched.
      if (bekk) {
        threadErrorSet(kArchBekkTarget);
      } else {
        t.varianceTarget = 1;
      }
    } else if (word.equalsIgnoreCase("SCALAR")) {
      t.setConstant(kVechTypeScalar, 1);
    } else if (isOneOf(word, {"DIAG", "DIAGONAL"})) {
      t.setConstant(kVechTypeDiagonal, 1);
    } else if (isOneOf(word, {"VECTOR", "RANK1"})) {
      t.setConstant(kVechTypeRank, 1);
    } else if (word.equalsIgnoreCase("MATRIX")) {
      t.setConstant(kVechTypeRank, term.second.toInt());
    } else if (word.equalsIgnoreCase("FULLRANK")) {
      t.setConstant(kVechTypeRank, n);
    } else {
      t.setConstant(kVechTypeIndefinite, n);
    }
    return;
  }
  if (exogTerm) {
    int32_t type = 0;
    int32_t rank = 0;
    if (!exogTypeOf(term.second, bekk, n, type, rank)) {
      threadErrorSetWithTexts(kArchBadOrder, name, vstring());
      return;
    }
    // One term can append several series, so the count before the call marks where its own begin.
    // If it adds two, the loop below adds two coefficient matrices, keeping series k paired with
    // exogenous term k, the pairing on which computeVariance's exogIndex relies.
    const int32_t before = exog->count();
    addExogSeries(*exog, term.first);
    // One coefficient matrix per series, so that every series the term
    // names enters the recursion.
    for (int32_t k = before; k < exog->count(); ++k) t.addExog(type, rank);
  }
}

void MVArchVarSpecDiagVech2::validateSpecification() {
  if (threadErrorPending()) return;
  const VechTermSet& t = *terms;
  const int32_t n = equationCount;
  // The accepted range is above 0 up to and including 1. Writing the lower bound as a negated
  // comparison also rejects NaN, for which `<= 0.0` would be false.
  if (t.backcastParameter > 1.0 || !(t.backcastParameter > 0.0)) threadErrorSet(kArchBadBackcast);
  if (t.highestLag(kArchTermArch, true) > 9 || t.highestLag(kArchTermGarch, true) > 9 ||
      t.highestLag(kArchTermTarch, true) > 9) {
    threadErrorSet(kArchOrderTooHigh);
  }
  if (t.countTerms(true, false, false) == 0) threadErrorSet(kArchNoArchOrGarchTerm);
  if (!t.ranksValid(n)) threadErrorSet(kArchBadRank);
  if (t.constType[0] == kVechTypeNone) threadErrorSet(kArchNeedsConstant);
  if (t.constType[0] == kVechTypeNone && t.varianceTarget != 0) threadErrorSet(kArchTargetNeedsConstant);
}

int32_t MVArchVarSpecDiagVech2::termParameters(int32_t i) const {
  return vechTermParameterCount(terms->termTypes[i], equationCount, terms->termRanks[i]);
}

// True for the constant under variance targeting. Such a term keeps its block in the full vector
// but owns no free parameters, so each walk over the free vector has to skip it or its cursor
// would drift.
bool MVArchVarSpecDiagVech2::skipsTerm(int32_t i) const {
  return terms->varianceTarget != 0 && terms->termKinds[i] == kArchTermConstant;
}

// Must run after parsing and before the methods that loop over termCount or use the two counts,
// because flatten builds the list they read.
void MVArchVarSpecDiagVech2::countCoefficients() {
  if (threadErrorPending()) return;
  VechTermSet& t = *terms;
  t.flatten(equationCount);
  // When the targeting check fails, both counts keep their earlier values.
  if (!t.checkVarianceTarget()) return;
  int32_t count = t.studentT != 0 ? 1 : 0;
  for (int32_t i = 0; i < t.termCount; ++i) {
    if (!skipsTerm(i)) count += termParameters(i);
  }
  paramCount = count;
  // The full vector holds a block for every term, even for the skipped constant. With n = 2,
  // Student's t, an indefinite constant, a rank-one ARCH term and a scalar GARCH term, there are 3
  // + 2 + 1 + 1 = 7 free parameters and 3 * 3 + 1 = 10 full ones; under targeting the free count
  // drops to 4 and the full count stays 10.
  fullParamCount = (t.studentT != 0 ? 1 : 0) + t.termCount * blockSize();
}

// Walks the terms once, reading `free` in order and writing each matrix straight into `full`,
// which must already have room for fullParamCount values. `s` matters only under variance
// targeting. When notPsd is given, it gets one bit per term, set where the block failed the
// positivity test for its type.
void MVArchVarSpecDiagVech2::expandParameters(DblVector& full, const DblVector& free, const SymmMatrix& s,
                                              BitVector* notPsd) {
  if (threadErrorPending()) return;
  const VechTermSet& t = *terms;
  const int32_t n = equationCount;
  const int32_t m = blockSize();
  const bool target = t.varianceTarget != 0;
  auto blockOf = [&](int32_t i) { return SymmMatrix::overData(&full[i * m], n); };
  if (notPsd != nullptr) {
    notPsd->allocate(t.termCount);
    if (threadErrorPending()) return;
    notPsd->fill(false);
  }
  // Bit i lives in word i / 32 at position i % 32, so term 33 is bit 1 of word 1.
  auto mark = [&](int32_t i, bool set) {
    if (notPsd == nullptr) return;
    if (set) {
      notPsd->words[i / 32] |= 1u << (i % 32);
    } else {
      notPsd->words[i / 32] &= ~(1u << (i % 32));
    }
  };
  SymmMatrix targetBlock;
  if (target) {
    // Under targeting the constant is block 0. It starts as all ones, loses each ARCH and GARCH
    // block inside the loop, and is multiplied by s afterwards. With n = 1, s = 2, ARCH 0.1 and
    // GARCH 0.8 it ends as 2 * (1 - 0.9) = 0.2.
    targetBlock = blockOf(0);
    targetBlock.fill(1.0);
  }
  int32_t f = 0;
  for (int32_t i = 0; i < t.termCount; ++i) {
    if (skipsTerm(i)) continue;
    // Each term starts out marked as failing and a branch clears the mark once its test holds, so
    // a type that no branch handles stays marked.
    mark(i, true);
    SymmMatrix block = blockOf(i);
    const int32_t type = t.termTypes[i];
    if (type == kVechTypeScalar) {
      const double v = free[f++];
      block.fill(v);
      // A scalar fills the whole block with one value, and a matrix of equal elements is positive
      // semidefinite exactly when that value is not negative, so zero passes. The diagonal branch
      // below is stricter and needs every element above zero.
      if (v >= 0.0) mark(i, false);
    } else if (type == kVechTypeDiagonal) {
      block.fill(0.0);
      bool positive = true;
      for (int32_t k = 0; k < n; ++k) {
        const double d = free[f++];
        *block.elementAddress(k, k) = d;
        positive = positive && d > 0.0;
      }
      if (positive) mark(i, false);
    } else if (type == kVechTypeRank && t.termRanks[i] == 1) {
      // Rank one reads the same n parameters for every column, so the cursor moves past them only
      // after both loops.
      for (int32_t c = 0; c < n; ++c) {
        for (int32_t r = c; r < n; ++r) *block.elementAddress(r, c) = free[f + r] * free[f + c];
      }
      f += n;
      mark(i, false);
    } else if (type == kVechTypeRank) {
      setLowerProduct(block, &free[f], n);
      f += m;
      // A product L L' cannot be indefinite, whatever the parameters are, so no factorisation is
      // needed to clear the mark.
      mark(i, false);
    } else if (type == kVechTypeIndefinite) {
      for (int32_t k = 0; k < m; ++k) block.data[k] = free[f++];
      if (passesCholesky(block)) mark(i, false);
    } else {
      block.fill(0.0);
    }
    const int32_t kind = t.termKinds[i];
    // Which kinds are deducted here has to match the `targeted` test in contractGradient; changing
    // one alone would make the gradient disagree with the expansion.
    if (target && (kind == kArchTermArch || kind == kArchTermGarch)) {
      for (int32_t k = 0; k < m; ++k) targetBlock.data[k] -= block.data[k];
    }
  }
  if (target) {
    // This has to wait until the loop has deducted every block, and so does the test of the
    // constant. The derived constant can fail that test even when each ARCH and GARCH block passes
    // its own.
    targetBlock.multiplyByPower(s, 1.0);
    mark(0, true);
    if (passesCholesky(targetBlock)) mark(0, false);
  }
  if (t.studentT != 0) full[t.termCount * m] = free[f];
}

// Applies the chain rule to expandParameters, term by term and with the same cursor moves.
// fullGradient holds derivatives by packed element, so an off-diagonal pair counts once. The
// result must have room for paramCount values.
void MVArchVarSpecDiagVech2::contractGradient(DblVector& freeGradient, const DblVector& fullGradient,
                                              const DblVector& freeParameters) {
  const VechTermSet& t = *terms;
  const int32_t n = equationCount;
  const int32_t m = blockSize();
  const bool target = t.varianceTarget != 0;
  std::vector<double> w(static_cast<size_t>(m), 0.0);
  if (target) {
    // Under targeting, raising element k of an ARCH or GARCH block lowers the constant by S_k, so
    // the constant's gradient times S_k is taken off that block's own. S is residualCov here, so
    // this fits an expansion that was given residualCov as `s`.
    for (int32_t k = 0; k < m; ++k) w[k] = residualCov.data[k] * fullGradient[k];
  }
  std::vector<double> g(static_cast<size_t>(m));
  int32_t f = 0;
  for (int32_t i = 0; i < t.termCount; ++i) {
    if (skipsTerm(i)) continue;
    const int32_t kind = t.termKinds[i];
    const bool targeted = target && (kind == kArchTermArch || kind == kArchTermGarch);
    for (int32_t k = 0; k < m; ++k) g[k] = fullGradient[i * m + k] - (targeted ? w[k] : 0.0);
    const SymmMatrix gm = SymmMatrix::overData(g.data(), n);
    const int32_t type = t.termTypes[i];
    if (type == kVechTypeScalar) {
      double sum = 0.0;
      // Every packed element equals the same scalar, so its derivative is the sum over the block.
      for (double v : g) sum += v;
      freeGradient[f++] = sum;
    } else if (type == kVechTypeDiagonal) {
      for (int32_t k = 0; k < n; ++k) freeGradient[f++] = *gm.elementAddress(k, k);
    } else if (type == kVechTypeRank && t.termRanks[i] == 1) {
      for (int32_t k = 0; k < n; ++k) {
        // With M_ij = a_i a_j, the diagonal element a_k squared contributes 2 g_kk a_k and each
        // other element of row or column k contributes g_jk a_j. For n = 2, the derivative by a_0
        // is 2 g_00 a_0 + g_10 a_1.
        double sum = 2.0 * *gm.elementAddress(k, k) * freeParameters[f + k];
        for (int32_t j = 0; j < n; ++j) {
          if (j != k) sum += *gm.elementAddress(std::max(j, k), std::min(j, k)) * freeParameters[f + j];
        }
        freeGradient[f + k] = sum;
      }
      f += n;
    } else if (type == kVechTypeRank) {
      // d/dL_pc of sum over packed (i >= j) of G_ij (L L')_ij = ((G + diag G) L)_pc,
      // G read as a full symmetric matrix.
      DblMatrix lower;
      lower.initLowerFromPacked(SymmMatrix::overData(const_cast<double*>(&freeParameters[f]), n));
      DblMatrix doubled;
      doubled.initFromSymm(gm);
      if (threadErrorPending()) return;
      // Doubling the diagonal forms G + diag G: a diagonal element of L L' holds squares of L's
      // elements, while a packed off-diagonal element is counted once.
      for (int32_t k = 0; k < n; ++k) doubled.at(k, k) *= 2.0;
      std::vector<double> product(static_cast<size_t>(n) * n);
      multiplyDense(product.data(), doubled.data, false, lower.data, false, n, n, n);
      // The product is stored by columns, so element (p, c) sits at c * n + p. Only p >= c is
      // copied, in the packed order in which the free vector keeps L.
      for (int32_t c = 0, k = 0; c < n; ++c)
        for (int32_t p = c; p < n; ++p) freeGradient[f + k++] = product[static_cast<size_t>(c) * n + p];
      f += m;
    } else if (type == kVechTypeIndefinite) {
      for (int32_t k = 0; k < m; ++k) freeGradient[f++] = g[k];
    }
  }
  if (t.studentT != 0) freeGradient[f] = fullGradient[t.termCount * m];
}

// Expands a whole array of parameter vectors, one per column and slice. fullParamCount sets the
// row count, so countCoefficients must have run.
void MVArchVarSpecDiagVech2::expandParameterArray(MatrixArray3& full, const MatrixArray3& free,
                                                  const MatrixArray3* covariances, int32_t slices) {
  if (threadErrorPending()) return;
  full.resize(fullParamCount, free.cols, free.slices);
  if (threadErrorPending()) return;
  for (int32_t j = 0; j < slices; ++j) {
    for (int32_t i = 0; i < free.cols; ++i) {
      DblVector out = full.column(i, j);
      SymmMatrix s = residualCov;
      // With targeting each parameter vector may come with its own covariance; without an array
      // they share residualCov.
      if (covariances != nullptr) s.initOverStorage(covariances->column(i, j), equationCount);
      expandParameters(out, free.column(i, j), s, nullptr);
    }
  }
}

void MVArchVarSpecDiagVech2::allocateLagBuffers(DblMatrix& variance, DblMatrix& residual,
                                                DblMatrix& asymmetric) {
  if (threadErrorPending()) return;
  const VechTermSet& t = *terms;
  const int32_t m = blockSize();
  // One column more than the highest lag, because column 0 holds the current observation. A kind
  // with highest lag 0 still gets that one column.
  variance.setSize(m, t.highestLag(kArchTermGarch, true) + 1);
  residual.setSize(m, t.highestLag(kArchTermArch, true) + 1);
  asymmetric.setSize(m, t.highestLag(kArchTermTarch, true) + 1);
}

void MVArchVarSpecDiagVech2::initPresample(DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric,
                                           const SymmMatrix& presample, bool resize) {
  if (threadErrorPending()) return;
  if (resize) allocateLagBuffers(variance, residual, asymmetric);
  if (threadErrorPending()) return;
  const DblVector p = presample.asVector();
  // Each column, whatever its lag, starts at the same presample matrix, while the asymmetric
  // buffer starts at zero.
  for (int32_t j = 0; j < variance.cols; ++j) variance.column(j).assign(p);
  for (int32_t j = 0; j < residual.cols; ++j) residual.column(j).assign(p);
  asymmetric.fill(0.0);
}

void MVArchVarSpecDiagVech2::initPresampleDerivatives(MatrixArray3& variance, MatrixArray3& residual,
                                                      MatrixArray3& asymmetric, const DblMatrix& presamples) {
  if (threadErrorPending()) return;
  for (int32_t s = 0; s < variance.slices; ++s) {
    DblMatrix v = variance.slice(s);
    DblMatrix r = residual.slice(s);
    DblMatrix a = asymmetric.slice(s);
    SymmMatrix p;
    p.initOverStorage(presamples.column(s), equationCount);
    // The buffers arrive already sized and the slices stand for parts of them, so resizing is
    // switched off.
    initPresample(v, r, a, p, false);
  }
}

// Moves the buffers on by one observation. `e` is the residual of the observation now entering
// column 0; computeVariance reads lags from column 1 on, so this residual does not enter its own
// variance.
void MVArchVarSpecDiagVech2::shiftLags(DblMatrix& variance, DblMatrix& residual, const DblVector& e,
                                       DblMatrix& asymmetric) {
  if (threadErrorPending()) return;
  const VechTermSet& t = *terms;
  const int32_t n = equationCount;
  if (t.highestLag(kArchTermTarch, true) > 0) {
    // The negative parts are formed on a clone because `e` is needed unchanged for the ARCH column
    // below. For e = (0.5, -2), f becomes (0, -2).
    DblVector f = e.clone();
    for (int32_t i = 0; i < n; ++i) f[i] = std::min(f[i], 0.0);
    shiftLagColumns(asymmetric);
    setOuterProduct(asymmetric.column(0), f, n);
  }
  if (t.highestLag(kArchTermArch, true) > 0) {
    shiftLagColumns(residual);
    setOuterProduct(residual.column(0), e, n);
  }
  shiftLagColumns(variance);
  // computeVariance only adds to column 0, so the old content has to be cleared first.
  variance.column(0).fill(0.0);
}

// Adds each term's contribution to column 0 of `variance`. shiftLags must have run for this
// observation, and `full` must come from expandParameters for the same term list.
void MVArchVarSpecDiagVech2::computeVariance(DblMatrix& variance, const DblMatrix& residual,
                                             const DblMatrix& asymmetric, const DblVector& full, int32_t t) {
  if (threadErrorPending()) return;
  VechTermSet& terms_ = *terms;
  const int32_t m = blockSize();
  double* h = &variance.at(0, 0);
  int32_t lag = 0;
  int32_t exogIndex = 0;
  for (int32_t i = 0; i < terms_.termCount; ++i) {
    // sameKindAsPrevious takes no index, so the cursor in the shared term set tells it which term
    // to look at. The lag restarts at 1 when the kind changes and otherwise counts up: ARCH, ARCH,
    // GARCH get lags 1, 2, 1. This needs the terms of one kind to stand together in lag order.
    terms_.termCursor = i;
    lag = terms_.sameKindAsPrevious() ? lag + 1 : 1;
    const double* block = &full[i * m];
    switch (terms_.termKinds[i]) {
      case kArchTermConstant:
        for (int32_t k = 0; k < m; ++k) h[k] += block[k];
        break;
      case kArchTermExog: {
        const double z = exogValueAt(*exog, exogIndex++, t);
        for (int32_t k = 0; k < m; ++k) h[k] += z * block[k];
        break;
      }
      case kArchTermArch:
        for (int32_t k = 0; k < m; ++k) h[k] += block[k] * residual.at(k, lag);
        break;
      case kArchTermTarch:
        for (int32_t k = 0; k < m; ++k) h[k] += block[k] * asymmetric.at(k, lag);
        break;
      case kArchTermGarch:
        for (int32_t k = 0; k < m; ++k) h[k] += block[k] * variance.at(k, lag);
        break;
      default: break;
    }
  }
}

// Places the matrices of one kind side by side as full symmetric squares, in term order. Two ARCH
// terms with n = 2 give a 2 by 4 matrix. `full` serves as work space and is overwritten; a kind
// without terms raises an error and leaves `out` alone.
void MVArchVarSpecDiagVech2::coefficientMatrix(DblVector& full, const DblVector& free, const SymmMatrix& s,
                                               int32_t kind, DblMatrix& out) {
  if (threadErrorPending()) return;
  const VechTermSet& t = *terms;
  const int32_t n = equationCount;
  const int32_t m = blockSize();
  expandParameters(full, free, s, nullptr);
  if (threadErrorPending()) return;
  const int32_t count = static_cast<int32_t>(std::count(t.termKinds.begin(), t.termKinds.end(), kind));
  if (count == 0) {
    threadErrorSet(kArchNotAMember);
    return;
  }
  out.allocate(n, n * count);
  if (threadErrorPending()) return;
  int32_t at = 0;
  for (int32_t i = 0; i < t.termCount; ++i) {
    if (t.termKinds[i] != kind) continue;
    const SymmMatrix block = SymmMatrix::overData(&full[i * m], n);
    for (int32_t c = 0; c < n; ++c) {
      for (int32_t r = 0; r < n; ++r)
        out.at(r, at + c) = *block.elementAddress(std::max(r, c), std::min(r, c));
    }
    at += n;
  }
}

// Writes starting values in free-parameter order, under the same skip rule as expandParameters.
// Estimates in `preliminary` have one row per equation, with columns 0, 1 and 2 for constant, ARCH
// and GARCH, held as roots p_i whose squares are the coefficients. Without them the starts come
// from a template and residualCov.
void MVArchVarSpecDiagVech2::startingValues(DblVector& out, const DblMatrix* preliminary,
                                            const DblMatrix* /*exogStart*/, const DblMatrix* pairwise) {
  if (threadErrorPending()) return;
  VechTermSet& t = *terms;
  const int32_t n = equationCount;
  const int32_t m = blockSize();
  // The pairwise starts take their diagonal from the univariate estimates, so they are dropped
  // when those are absent. Later branches can then read `preliminary` after testing `pairwise`
  // alone.
  if (preliminary == nullptr) pairwise = nullptr;
  SymmMatrix correlation = residualCov.clone();
  covarianceToCorrelationPacked(correlation, 1);
  // The packed matrix of column `col` of the pairwise starts: each
  // equation's univariate coefficient p_i^2 on the diagonal, the pair's
  // estimate off it, and where a pair gave none what the univariate
  // estimates alone give (p_i p_j, the constant scaled by the correlation).
  // Pairs fitted apart need not make a positive definite whole: such a
  // matrix starts from the univariate estimates alone.
  auto pairMatrix = [&](int32_t col, const std::vector<double>& p) {
    SymmMatrix h = residualCov.clone();
    SymmMatrix fallback = residualCov.clone();
    for (int32_t c = 0; c < n; ++c) {
      for (int32_t r = c; r < n; ++r) {
        // Packed position of (r, c), which is also the row of the pairwise table. For n = 3,
        // element (2, 1) gives 3 + 2 - 1 = 4, following (0,0), (1,0), (2,0) and (1,1).
        const int32_t e = c * n + r - c * (c + 1) / 2;
        fallback.data[e] = p[r] * p[c] * (col == 0 ? *correlation.elementAddress(r, c) : 1.0);
        const double pair = pairwise->at(e, col);
        h.data[e] = r == c || !std::isfinite(pair) ? fallback.data[e] : pair;
      }
    }
    SymmMatrix check = h.clone();
    return check.choleskyFactor(0, false, 0.0) == 0 ? h : fallback;
  };
  // A full-rank factor L with L L' the pairwise matrix; false when that
  // matrix is not positive definite.
  auto pairFactor = [&](int32_t col, const std::vector<double>& p, int32_t& o) {
    SymmMatrix h = pairMatrix(col, p);
    // The factor replaces h in place, and `o` moves only after success, so on failure the caller
    // can write its own starts from the same position.
    if (h.choleskyFactor(0, false, 0.0) != 0) return false;
    for (int32_t k = 0; k < m; ++k) out[o++] = h.data[k];
    return true;
  };
  const bool target = t.varianceTarget != 0;
  const int32_t d = t.constType[0] != kVechTypeNone && !target ? 1 : 0;
  const int32_t a = t.highestLag(kArchTermArch, false);
  const int32_t tr = t.highestLag(kArchTermTarch, false);
  const int32_t g = t.highestLag(kArchTermGarch, false);
  // One slot per flattened term other than exogenous ones and a skipped constant, in the order
  // constant, ARCH, TARCH, GARCH. With a constant, one ARCH and one GARCH term, v = 0.4 / 8 = 0.05
  // and the slots become 0.65, 0.15 and 0.6. Only the first ARCH and first GARCH slot are raised;
  // later lags keep v.
  std::vector<double> templ(static_cast<size_t>(a + tr + g + d));
  const double v = 0.4 / (a + g + 6);
  std::fill(templ.begin(), templ.end(), v);
  if (a > 0) templ[d] *= 3.0;
  if (g > 0) templ[d + a + tr] *= 12.0;
  if (d == 1) templ[0] = 1.0 - (g + 6) * v;
  std::vector<double> diag(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) diag[i] = *residualCov.elementAddress(i, i);
  int32_t next = 0;
  int32_t o = 0;
  for (int32_t i = 0; i < t.termCount; ++i) {
    const int32_t type = t.termTypes[i];
    if (type == kVechTypeNone || skipsTerm(i)) continue;
    const int32_t kind = t.termKinds[i];
    t.termCursor = i;
    // Exogenous terms start at zero and leave before the template is read, since they have no slot
    // in it.
    if (kind == kArchTermExog) {
      for (int32_t k = 0, count = termParameters(i); k < count; ++k) out[o++] = 0.0;
      continue;
    }
    const double c = templ[next++];
    const bool rankOne = type == kVechTypeRank && t.termRanks[i] == 1;
    if (kind == kArchTermConstant) {
      if (type == kVechTypeScalar) {
        double mean = 0.0;
        for (double x : diag) mean += x;
        out[o++] = c * mean / n;
      } else if (type == kVechTypeDiagonal) {
        for (int32_t k = 0; k < n; ++k) out[o++] = c * diag[k];
      } else if (type == kVechTypeRank && preliminary != nullptr) {
        std::vector<double> p0(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) p0[k] = preliminary->at(k, 0);
        if (rankOne) {
          for (int32_t k = 0; k < n; ++k) out[o++] = p0[k];
        } else if (pairwise == nullptr || !pairFactor(0, p0, o)) {
          for (int32_t col = 0; col < n; ++col) {
            for (int32_t row = col; row < n; ++row)
              out[o++] = row == col ? preliminary->at(row, 0) : diag[0] / 10.0;
          }
        }
      } else if (type == kVechTypeRank) {
        if (rankOne) {
          // Rank-one parameters are multiplied with each other, so the root is stored: the
          // diagonal of a a' then equals c * diag[k].
          for (int32_t k = 0; k < n; ++k) out[o++] = std::sqrt(c * diag[k]);
        } else {
          SymmMatrix factor = residualCov.clone();
          factor.scale(c);
          // The factor of the scaled residual covariance gives L with L L' = c * S. When it fails,
          // the error is set but the values are still written, so the vector keeps its layout.
          if (factor.choleskyFactor(0, false, 0.0) != 0) threadErrorSet(errorcode::kNearSingular);
          for (int32_t k = 0; k < m; ++k) out[o++] = factor.data[k];
        }
      } else if (pairwise != nullptr) {
        std::vector<double> p0(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) p0[k] = preliminary->at(k, 0);
        const SymmMatrix h = pairMatrix(0, p0);
        for (int32_t k = 0; k < m; ++k) out[o++] = h.data[k];
      } else if (preliminary != nullptr) {
        for (int32_t col = 0; col < n; ++col) {
          for (int32_t row = col; row < n; ++row) {
            out[o++] = preliminary->at(row, 0) * preliminary->at(col, 0) * *correlation.elementAddress(row, col);
          }
        }
      } else {
        for (int32_t k = 0; k < m; ++k) out[o++] = residualCov.data[k];
      }
      continue;
    }
    if (type == kVechTypeScalar) {
      out[o++] = c;
      continue;
    }
    if (type == kVechTypeDiagonal) {
      for (int32_t k = 0; k < n; ++k) out[o++] = c;
      continue;
    }
    // The first ARCH term starts at each equation's ARCH estimate, the first
    // GARCH term at its GARCH estimate.
    std::vector<double> p(static_cast<size_t>(n), 0.001);
    const bool first = preliminary != nullptr && !t.sameKindAsPrevious();
    // -1 marks a kind for which `preliminary` has no column, and the copy loop and `paired` both
    // test for it.
    const int32_t column = kind == kArchTermArch ? 1 : (kind == kArchTermGarch ? 2 : -1);
    if (first)
      for (int32_t k = 0; column >= 0 && k < n; ++k) p[k] = preliminary->at(k, column);
    const bool paired = pairwise != nullptr && first && column >= 0;
    if (type == kVechTypeRank && preliminary != nullptr) {
      if (rankOne) {
        for (int32_t k = 0; k < n; ++k) out[o++] = p[k];
      } else if (!paired || isBekk != 0 || !pairFactor(column, p, o)) {
        for (int32_t col = 0; col < n; ++col) {
          for (int32_t row = col; row < n; ++row) out[o++] = row == col ? p[row] : 0.001;
        }
      }
    } else if (type == kVechTypeRank) {
      const int32_t count = rankOne ? n : m;
      for (int32_t k = 0; k < count; ++k) out[o++] = std::sqrt(c);
    } else if (paired) {
      const SymmMatrix h = pairMatrix(column, p);
      for (int32_t k = 0; k < m; ++k) out[o++] = h.data[k];
    } else if (preliminary != nullptr) {
      for (int32_t col = 0; col < n; ++col) {
        // An indefinite term stores the matrix itself, so the roots are multiplied out here,
        // whereas the rank branches above store p directly.
        for (int32_t row = col; row < n; ++row) out[o++] = p[row] * p[col];
      }
    } else {
      for (int32_t k = 0; k < m; ++k) out[o++] = c;
    }
  }
  // The degrees of freedom come last, where expandParameters and contractGradient look for them
  // once all terms are consumed.
  if (t.studentT != 0) out[o++] = 7.0;
}

void MVArchVarSpecDiagVech2::resetEvaluator(const SymmMatrix& presample,
                                            const DblVector* presampleResiduals) {
  if (threadErrorPending()) return;
  // The observation evaluator is built from ARCH and GARCH lags alone, so a model with TARCH or
  // exogenous terms is refused.
  if (hasAsymmetricTerms() || hasExogenous()) {
    threadErrorSet(kArchInternalError);
    return;
  }
  // Built on first use and then reused. The equation count, lags and distribution are read at that
  // moment; later calls only restart it from the new presample.
  if (vechObsEvaluator == nullptr) {
    vechObsEvaluator =
        std::make_unique<VechObsEvaluator>(equationCount, terms->highestLag(kArchTermArch, true),
                                           terms->highestLag(kArchTermGarch, true), terms->studentT != 0);
  }
  vechObsEvaluator->restart(presample, presampleResiduals);
}

double MVArchVarSpecDiagVech2::observationLogDensity(const DblVector& e, const DblVector& full) {
  // resetEvaluator has to come first; without it the call sets an error and returns NA.
  if (vechObsEvaluator == nullptr) {
    threadErrorSet(kArchInternalError);
    return NA;
  }
  return vechObsEvaluator->logDensity(e, full);
}

double MVArchVarSpecDiagVech2::observationLogDensityWithDerivatives(const DblVector& e, const DblVector& full,
                                                                    DblVector& gradient,
                                                                    DblVector* meanGradient) {
  if (vechObsEvaluator == nullptr) {
    threadErrorSet(kArchInternalError);
    return NA;
  }
  return vechObsEvaluator->logDensityWithDerivatives(e, full, gradient, meanGradient);
}

// The symmetric matrix is read from its lower triangle for either index order. For n = 2 the entry
// at (0, 0) is A_00 + A_00, and the one in row (1,1), column (1,0) is A_10 + A_10.
void MVArchVarSpecDiagVech2::vechProductJacobian(const SymmMatrix& a, DblMatrix& out) {
  const int32_t n = a.order;
  auto elementOf = [&](int32_t i, int32_t j) { return *a.elementAddress(std::max(i, j), std::min(i, j)); };
  // (I ⊗ A)[r][c] and (A ⊗ I)[r][c] for positions r = r1 + r2 n, c = c1 + c2 n.
  auto identityKronA = [&](int32_t r, int32_t c) { return r / n == c / n ? elementOf(r % n, c % n) : 0.0; };
  auto aKronIdentity = [&](int32_t r, int32_t c) { return r % n == c % n ? elementOf(r / n, c / n) : 0.0; };
  std::vector<int32_t> packed;
  for (int32_t c = 0; c < n; ++c) {
    // Positions in the n * n column-stacked vector that belong to the lower triangle; for n = 2
    // these are 0, 1 and 3.
    for (int32_t r = c; r < n; ++r) packed.push_back(r + c * n);
  }
  const auto m = static_cast<int32_t>(packed.size());
  out.allocate(m, m);
  // A size that does not match shows that the allocation failed, so nothing is written.
  if (out.rows != m) return;
  for (int32_t l = 0; l < m; ++l) {
    // The permuted column j n + i of I ⊗ A is its column i n + j.
    const int32_t column = packed[l];
    // Swaps row and column of the position: for n = 2, position 1, element (1, 0), maps to 2,
    // element (0, 1).
    const int32_t source = (column % n) * n + column / n;
    for (int32_t k = 0; k < m; ++k) {
      out.at(k, l) = identityKronA(packed[k], source) + aKronIdentity(packed[k], column);
    }
  }
}

void MVArchVarSpecDiagVech2::diagonalProductJacobian(DblMatrix& out, const DblVector& v) {
  const int32_t n = v.length;
  const int32_t m = n * (n + 1) / 2;
  out.allocate(m, m);
  if (out.rows != m) return;
  out.fill(0.0);
  int32_t k = 0;
  for (int32_t c = 0; c < n; ++c) {
    // k advances with r and so follows the packed order. For v = (2, 3) the diagonal is 4, 6, 9.
    for (int32_t r = c; r < n; ++r, ++k) out.at(k, k) = v[r] * v[c];
  }
}

}  // namespace tamrix
