// The estimated variance model as the output shows it: the table of the
// variance coefficients the free parameters define (values, delta-method
// standard errors, z-statistics and probabilities, with their labels), and
// the variance and covariance equations written with the coefficient names
// and with the estimates put in.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "estimation/equation/equation_texts.h"
#include "estimation/system/arch/ccc_var_spec.h"
#include "estimation/system/arch/diag_vech_var_spec.h"
#include "estimation/system/arch/vech_term_set.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

constexpr const char* kCoefficientRule = "=====================";

// Position of element (i, j) when the lower triangle is packed column by column. For n = 3,
// element (2,1) sits at 1*3 + 2 - 1 = 4, and the diagonal sits at 0, 3 and 5. The swap lets
// callers name either triangle. The loops below that run c, then r from c up, visit these
// positions as 0, 1, 2 and so on, and rows and labels rely on that to stay aligned.
int32_t reportPackedIndex(int32_t i, int32_t j, int32_t n) {
  if (i < j) std::swap(i, j);
  return j * n + i - j * (j + 1) / 2;
}

// Element (i, j) of a packed symmetric matrix, in either order.
double at(const SymmMatrix& s, int32_t i, int32_t j) { return i >= j ? *s.elementAddress(i, j) : *s.elementAddress(j, i); }

// A row from a value and its variance: z and probability from the normal
// test when the variance is not negative.
ArchCoefficientRow rowOf(double value, double variance) {
  ArchCoefficientRow r{value, NA, NA, NA};
  // A missing or negative variance leaves the row with its value alone. A variance of exactly zero
  // passes and goes to the test with a standard error of 0.
  if (isNA(value) || isNA(variance) || variance < 0.0) return r;
  r.se = std::sqrt(variance);
  // The test hands z back through this argument, and the row takes it only after the call.
  double z = NA;
  r.prob = normalTestProbability(value, r.se, z, 0);
  r.z = z;
  return r;
}

std::string number(double v, const char* format) { return std::string(formatWithDisplayFormat(v, format).view()); }
std::string integer(int32_t v) { return std::to_string(v); }

// The names of a blank-separated list.
std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  // Runs of blanks are skipped here, so an empty name never enters the list. For the last name,
  // find returns npos and the min cuts it back to the text length.
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const size_t end = std::min(text.find(' ', at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

}  // namespace

// Walks the free parameters once, in the order the specification stores them: for each equation
// the constant, the A, D and B lags and its own regressors; then the shared regressors, the
// correlations and the degrees of freedom. Each row pushed is matched by one label, and
// representationText takes the names in the same order, so a change of order here has to be made
// there too.
void MVArchVarSpecCCC::coefficientStatistics(const DblVector& params, const SymmMatrix& paramCov,
                                             const SymmMatrix& sampleCov, std::vector<ArchCoefficientRow>& rows,
                                             std::vector<std::string>& labels) {
  if (threadErrorPending()) return;
  const CccTermSet& t = *terms;
  const int32_t n = equationCount;
  int32_t p = 0;
  // Consumes one parameter: its row comes from the parameter and its diagonal covariance element,
  // and p moves on. Callers that need only the row discard the returned value.
  auto take = [&]() {
    const ArchCoefficientRow r = rowOf(params[p], *paramCov.elementAddress(p, p));
    ++p;
    rows.push_back(r);
    return r.value;
  };
  int32_t exogCounter = 1;
  for (int32_t i = 0; i < n; ++i) {
    const std::string eq = integer(i + 1);
    // An index rather than a reference, since the push_back calls that follow may reallocate the
    // vector. It is taken from the current size, so rows already present on entry do no harm.
    size_t targetRow = rows.size();
    bool target = false;
    if (t.hasConstant != 0) {
      (void)take();
      labels.push_back("M(" + eq + ")");
    } else if (t.varianceTarget != 0) {
      // Holds the place of the implied constant, which can be computed only after this equation's
      // lags are read. No parameter is consumed, so p stays where it is.
      rows.push_back({NA, NA, NA, NA});
      target = true;
      labels.push_back("M(" + eq + ")");
    }
    // The share of the sample variance left to the implied constant. With one A of 0.05 and one B
    // of 0.90 it ends at 0.05, so a sample variance of 2 gives M = 0.1.
    double s = 1.0;
    auto lagTerms = [&](const BitVector& lags, const char* letter) {
      // Lags may have gaps: the label carries the lag k itself, not a running count, so lags 1 and
      // 3 give A1 and A3.
      for (int32_t k = 1; k <= CccTermSet::highestLag(lags); ++k) {
        if (!CccTermSet::hasLag(lags, k)) continue;
        s -= take();
        labels.push_back(letter + integer(k) + "(" + eq + ")");
      }
    };
    lagTerms(t.archLags, "A");
    lagTerms(t.tarchLags, "D");
    lagTerms(t.garchLags, "B");
    // Only the value is filled in. The implied constant is not an estimated parameter, so its
    // standard error, z and probability stay NA.
    if (target) rows[targetRow].value = *sampleCov.elementAddress(i, i) * s;
    for (int32_t k = 0; k < t.individualExogCount; ++k) {
      (void)take();
      labels.push_back("X" + integer(k + 1) + "(" + integer(exogCounter++) + ")");
    }
  }
  for (int32_t k = 0; k < t.commonExogCount; ++k) {
    (void)take();
    labels.push_back("E" + integer(k + 1));
  }
  // The correlations run over the upper pairs row by row: for three equations (1,2), (1,3), (2,3).
  // A single equation has none.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      (void)take();
      labels.push_back("R(" + integer(i + 1) + "," + integer(j + 1) + ")");
    }
  if (t.studentT != 0) {
    (void)take();
    labels.push_back("T-DIST-D.F.");
  }
}

// Expands each term into the elements of its coefficient matrix and gives a row to every element,
// even where several elements share parameters. With a variance target the implied constant fills
// rows 0 to m-1, and the last step addresses them from 0, so rows has to be empty on entry. The
// labels are read back by representationText and their form must stay in step with its parser.
void MVArchVarSpecDiagVech2::coefficientStatistics(const DblVector& params, const SymmMatrix& paramCov,
                                                   const SymmMatrix& sampleCov,
                                                   std::vector<ArchCoefficientRow>& rows,
                                                   std::vector<std::string>& labels) {
  if (threadErrorPending()) return;
  const VechTermSet& t = *terms;
  const int32_t n = equationCount;
  const int32_t m = blockSize();
  const bool target = t.varianceTarget != 0;
  // Per packed element, one less the ARCH and GARCH coefficients seen so far. It stays at ones and
  // goes unused without a target.
  std::vector<double> v(static_cast<size_t>(m), 1.0);
  if (target) {
    for (int32_t c = 0; c < n; ++c)
      for (int32_t r = c; r < n; ++r) {
        labels.push_back("M(" + integer(c + 1) + "," + integer(r + 1) + ")");
        rows.push_back({NA, NA, NA, NA});
      }
  }
  int32_t p = 0;
  // Indexed by the term kind, as is the letter string below, so both must follow the same order of
  // kinds. Slot 0 belongs to the constant, which carries no number. The number counts terms of one
  // kind as they occur: the second ARCH term becomes A2.
  int32_t counters[5] = {0, 1, 1, 1, 1};
  for (int32_t i = 0; i < t.termCount; ++i) {
    const int32_t kind = t.termKinds[i];
    // Under a target the constant owns no free parameter and its rows were pushed above, so p must
    // not move.
    if (target && kind == kArchTermConstant) continue;
    std::string stem = "M";
    if (kind != kArchTermConstant) {
      const char* letters = "MADBE";
      stem = std::string(1, letters[kind]) + integer(counters[kind]++);
    }
    const bool subtracts = target && (kind == kArchTermArch || kind == kArchTermGarch);
    const int32_t type = t.termTypes[i];
    auto paired = [&](int32_t c, int32_t r) { return stem + "(" + integer(c + 1) + "," + integer(r + 1) + ")"; };
    // One parameter stands for the whole matrix, so it lowers every element of v. The label has no
    // parentheses, and that is how representationText recognizes a scalar.
    if (type == kVechTypeScalar) {
      rows.push_back(rowOf(params[p], *paramCov.elementAddress(p, p)));
      if (subtracts)
        for (double& x : v) x -= params[p];
      ++p;
      labels.push_back(stem);
    } else if (type == kVechTypeDiagonal ||
               (type == kVechTypeRank && isBekk != 0 && kind != kArchTermConstant && kind != kArchTermExog)) {
      // Only the n diagonal elements have parameters, and the off-diagonal entries of v keep their
      // value. For n = 3 the entries touched are 0, 3 and 5.
      for (int32_t k = 0; k < n; ++k) {
        rows.push_back(rowOf(params[p + k], *paramCov.elementAddress(p + k, p + k)));
        if (subtracts) v[static_cast<size_t>(reportPackedIndex(k, k, n))] -= params[p + k];
        labels.push_back(paired(k, k));
      }
      p += n;
    } else if (type == kVechTypeRank || type == kVechTypeIndefinite) {
      // Rank one is stored as a vector of n values. Any other rank of this type is read as a
      // packed lower triangular factor of m values, and the indefinite type as the m elements
      // themselves.
      const bool rankOne = type == kVechTypeRank && t.termRanks[i] == 1;
      const int32_t count = rankOne ? n : m;
      // The packed elements and their Jacobian by the term's parameters.
      std::vector<double> values(static_cast<size_t>(m), 0.0);
      // Stored row by row: element e of the matrix has its derivatives by the term's parameters at
      // e*count to e*count + count - 1.
      std::vector<double> jacobian(static_cast<size_t>(m) * count, 0.0);
      for (int32_t c = 0; c < n; ++c)
        for (int32_t r = c; r < n; ++r) {
          const int32_t e = reportPackedIndex(r, c, n);
          if (type == kVechTypeIndefinite) {
            // The parameters are already the packed elements, so the Jacobian is the identity and
            // each variance below reduces to that parameter's own.
            values[static_cast<size_t>(e)] = params[p + e];
            jacobian[static_cast<size_t>(e * count + e)] = 1.0;
          } else if (rankOne) {
            // The matrix is a a' for the parameter vector a: a = (0.5, 0.4) gives the packed
            // elements 0.25, 0.20 and 0.16.
            values[static_cast<size_t>(e)] = params[p + r] * params[p + c];
            // Both derivatives are added, not assigned, because on the diagonal r and c hit the
            // same entry: a_r squared has the derivative 2 a_r, so 0.5 gives 0.5 + 0.5 = 1.
            jacobian[static_cast<size_t>(e * count + r)] += params[p + c];
            jacobian[static_cast<size_t>(e * count + c)] += params[p + r];
          } else {
            // (L L')_rc = sum_k L_rk L_ck over k <= c.
            for (int32_t k = 0; k <= c; ++k) {
              // The factor is zero above its diagonal, which is why k stops at c. With L = (0.5;
              // 0.2, 0.3), element (1,1) is 0.04 + 0.09 = 0.13, and its derivative by L_10 adds up
              // to 0.2 + 0.2 = 0.4.
              const double lr = params[p + reportPackedIndex(r, k, n)];
              const double lc = params[p + reportPackedIndex(c, k, n)];
              values[static_cast<size_t>(e)] += lr * lc;
              jacobian[static_cast<size_t>(e * count + reportPackedIndex(r, k, n))] += lc;
              jacobian[static_cast<size_t>(e * count + reportPackedIndex(c, k, n))] += lr;
            }
          }
        }
      // Delta method: the variance of element e is J_e V J_e', with V the covariance block of this
      // term's parameters. For a rank one element 0.5^2 with a parameter variance of 0.01, the
      // derivative 1 gives a variance of 0.01 and a standard error of 0.1. The double sum visits
      // both triangles, hence the order-free accessor.
      for (int32_t e = 0; e < m; ++e) {
        double variance = 0.0;
        for (int32_t a = 0; a < count; ++a)
          for (int32_t b = 0; b < count; ++b)
            variance += jacobian[static_cast<size_t>(e * count + a)] * at(paramCov, p + a, p + b) *
                        jacobian[static_cast<size_t>(e * count + b)];
        rows.push_back(rowOf(values[static_cast<size_t>(e)], variance));
        if (subtracts) v[static_cast<size_t>(e)] -= values[static_cast<size_t>(e)];
      }
      // The same column-then-row walk as the packed index, so the labels meet the rows just pushed
      // in order of e.
      for (int32_t c = 0; c < n; ++c)
        for (int32_t r = c; r < n; ++r) labels.push_back(paired(c, r));
      // The step is the number of stored parameters, not of rows: a rank one term in three
      // equations yields six rows but moves p by three.
      p += count;
    }
  }
  // Done after all terms because any of them may still lower v. The element-wise product takes the
  // sample covariance's packed data in the same order as v. Only the value is set; the other
  // columns stay NA.
  if (target)
    for (int32_t e = 0; e < m; ++e) rows[static_cast<size_t>(e)].value = v[static_cast<size_t>(e)] * sampleCov.data[e];
  if (t.studentT != 0) {
    rows.push_back(rowOf(params[p], *paramCov.elementAddress(p, p)));
    ++p;
    labels.push_back("T-DIST-D.F.");
  }
}

// Builds each equation with coefficient names, a generic version with the index i, and last a copy
// with estimates put in. The names are consumed by a running cursor in the parameter order of
// coefficientStatistics, so every nextName call must match one parameter there.
std::vector<std::string> MVArchVarSpecCCC::representationText(const DblVector& coefValues, const std::string& coefNames,
                                                              int32_t meanCoefCount,
                                                              const std::vector<ArchCoefficientRow>& /*rows*/,
                                                              const std::vector<std::string>& /*labels*/,
                                                              bool brief) {
  std::vector<std::string> out;
  if (threadErrorPending()) return out;
  const CccTermSet& t = *terms;
  const int32_t n = equationCount;
  const std::vector<std::string> names = tokens(coefNames);
  // The list begins with the mean equation coefficients, which are skipped.
  size_t next = static_cast<size_t>(meanCoefCount);
  // Once the names run out this returns an empty string instead of reading past the list.
  auto nextName = [&]() { return next < names.size() ? names[next++] : std::string(); };
  // The common exogenous names follow every per-equation name.
  const int32_t perEquation = (t.hasConstant != 0 ? 1 : 0) + CccTermSet::lagCount(t.archLags) +
                              CccTermSet::lagCount(t.tarchLags) + CccTermSet::lagCount(t.garchLags) +
                              t.individualExogCount;
  std::vector<std::string> common;
  for (int32_t k = 0; k < t.commonExogCount; ++k) {
    // Looked up by position, since each equation prints these names before the cursor gets that
    // far. With 2 mean coefficients, 2 equations and 3 names per equation, the first one is at 2 +
    // 2*3 = 8.
    const size_t at = static_cast<size_t>(meanCoefCount + n * perEquation + k);
    common.push_back(at < names.size() ? names[at] : std::string());
  }
  std::vector<std::string> equations;
  std::string generic;
  std::string targetLine;
  for (int32_t i = 0; i < n; ++i) {
    const std::string eq = integer(i + 1);
    std::vector<std::string> parts;
    std::vector<std::string> genericParts;
    std::string collected;
    std::string genericCollected;
    if (t.hasConstant != 0) {
      parts.push_back(nextName());
      genericParts.push_back("M(i)");
    }
    // Lags are taken in ascending order per letter, and a name is consumed only for a lag that is
    // present, which keeps the cursor aligned when lags have gaps.
    auto lagTerms = [&](const BitVector& lags, char letter) {
      for (int32_t k = 1; k <= CccTermSet::highestLag(lags); ++k) {
        if (!CccTermSet::hasLag(lags, k)) continue;
        const std::string name = nextName();
        const std::string lag = "(-" + integer(k) + ")";
        const std::string kk = integer(k);
        if (letter == 'A') {
          parts.push_back(name + "*RESID" + eq + lag + "^2");
          genericParts.push_back("A" + kk + "(i)*RESID(i)" + lag + "^2");
        } else if (letter == 'D') {
          parts.push_back(name + "*RESID" + eq + lag + "^2*(RESID" + eq + lag + "<0)");
          genericParts.push_back("D" + kk + "(i)*RESID(i)" + lag + "^2*(RESID(i)" + lag + "<0)");
        } else {
          parts.push_back(name + "*GARCH" + eq + lag);
          genericParts.push_back("B" + kk + "(i)*GARCH(i)" + lag);
        }
        if (t.varianceTarget != 0 && letter != 'D') {
          collected += " - " + name;
          genericCollected += " - " + std::string(1, letter) + kk + "(i)";
        }
      }
    };
    lagTerms(t.archLags, 'A');
    lagTerms(t.tarchLags, 'D');
    lagTerms(t.garchLags, 'B');
    for (int32_t s = 0; s < t.individualExogCount; ++s) {
      const std::string x(exogName(s).view());
      parts.push_back(nextName() + "*" + x);
      genericParts.push_back("X" + integer(s + 1) + "(i)*" + x);
    }
    for (int32_t s = 0; s < t.commonExogCount; ++s) {
      const std::string x(commonExogName(s).view());
      parts.push_back(common[static_cast<size_t>(s)] + "*" + x);
      genericParts.push_back("E" + integer(s + 1) + "*" + x);
    }
    std::string right;
    for (size_t k = 0; k < parts.size(); ++k) right += (k > 0 ? " + " : "") + parts[k];
    std::string genericRight;
    for (size_t k = 0; k < genericParts.size(); ++k) genericRight += (k > 0 ? " + " : "") + genericParts[k];
    // The equation itself shows the residual variance as a figure times the bracket, while the
    // generic line says M(i) and leaves its definition to targetLine. All equations share the same
    // lag sets, so the first one serves for both generic texts.
    if (t.varianceTarget != 0) {
      right = number(*residualCov.elementAddress(i, i), "g.10") + "*(1" + collected + ") + " + right;
      genericRight = "M(i) + " + genericRight;
      if (i == 0) targetLine = "M(i) = [uncond var(i)]*(1" + genericCollected + ")";
    }
    equations.push_back("GARCH" + eq + " = " + right);
    if (i == 0) generic = "GARCH(i) = " + genericRight;
  }
  // The cursor now stands behind the last per-equation name. The shared regressor names were read
  // by position, so they are stepped over to reach the correlations.
  next += static_cast<size_t>(t.commonExogCount);
  std::vector<std::string> covariances;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      covariances.push_back("COV" + number(i + 1, "g.10") + "_" + number(j + 1, "g.10") + " = " + nextName() +
                            "*@sqrt(GARCH" + number(i + 1, "g.10") + "*GARCH" + number(j + 1, "g.10") + ")");
  const std::string covarianceGeneric = "COV(i,j) = R(i,j)*@SQRT(GARCH(i)*GARCH(j))";
  if (brief) {
    out.push_back(n > 1 ? "Covariance specification: Constant Conditional Correlation"
                        : "Variance specification: Constant Conditional Correlation");
    out.push_back(generic);
    if (n > 1) out.push_back(covarianceGeneric);
    if (t.varianceTarget != 0) {
      out.push_back(targetLine);
      out.push_back("");
    }
    return out;
  }
  if (n >= 2) {
    out.push_back("Variance and Covariance Representations:");
    out.push_back(kCoefficientRule);
    out.push_back(generic);
    out.push_back("");
    out.push_back(covarianceGeneric);
    out.push_back("");
    if (t.varianceTarget != 0) {
      out.push_back(targetLine);
      out.push_back("");
    }
  }
  out.push_back(n == 1 ? "Variance Equation:" : "Variance and Covariance Equations:");
  out.push_back(kCoefficientRule);
  std::vector<std::string> lines;
  // Upper-cased to match the names in the substitution list below, which are upper-cased as well.
  for (const std::string& e : equations) lines.push_back(asciiUpperOutsideQuotes(e));
  for (const std::string& c : covariances) lines.push_back(asciiUpperOutsideQuotes(c));
  for (const std::string& l : lines) {
    out.push_back(l);
    out.push_back("");
  }
  out.push_back("Substituted Coefficients:");
  out.push_back(kCoefficientRule);
  std::vector<CoefficientReference> references;
  // A name without a matching value is paired with NA, so a short value vector is not read past
  // its end.
  for (size_t k = 0; k < names.size(); ++k)
    references.push_back({asciiUpperCopy(names[k]), static_cast<int32_t>(k) < coefValues.length ? coefValues[static_cast<int32_t>(k)] : NA});
  // Longer names come first, so that a name which is the beginning of another, as AB is of ABC,
  // stands after it in the list. The stable sort leaves names of equal length in coefficient
  // order.
  std::stable_sort(references.begin(), references.end(),
                   [](const CoefficientReference& a, const CoefficientReference& b) { return a.name.size() > b.name.size(); });
  for (const std::string& l : lines) {
    const std::string s = buildSubstitutedSpecText(l, references, false);
    const size_t first = s.find_first_not_of(" \t");
    out.push_back(first == std::string::npos ? std::string() : s.substr(first));
    out.push_back("");
  }
  return out;
}

// Works from the table alone: each label is parsed back into letter, number and element, and its
// estimate is taken from the row of the same index. Labels and rows must therefore come as a pair
// from coefficientStatistics. The named and the substituted equations grow side by side, term by
// term.
std::vector<std::string> MVArchVarSpecDiagVech2::representationText(const DblVector& /*coefValues*/,
                                                                    const std::string& /*coefNames*/,
                                                                    int32_t /*meanCoefCount*/,
                                                                    const std::vector<ArchCoefficientRow>& rows,
                                                                    const std::vector<std::string>& labels,
                                                                    bool brief) {
  std::vector<std::string> out;
  if (threadErrorPending()) return out;
  const int32_t n = equationCount;
  const bool bekk = isBekk != 0;
  // One label taken apart. "A1(1,2)" gives the letter A, the number "1", r = 1 and c = 2, both
  // counted from one; "A1" alone is a scalar and keeps r and c at -1.
  struct Parsed {
    char letter = 0;
    std::string number;
    int32_t r = -1;
    int32_t c = -1;
    bool scalar = false;
    bool skip = false;
  };
  std::vector<Parsed> parsed;
  for (const std::string& label : labels) {
    Parsed p;
    if (label == "T-DIST-D.F.") {
      p.skip = true;
    } else {
      const size_t open = label.find('(');
      // Without a parenthesis, open is npos and substr returns the whole label.
      const std::string stem = label.substr(0, open);
      p.letter = stem.empty() ? 0 : stem[0];
      p.number = stem.size() > 1 ? stem.substr(1) : std::string();
      if (open == std::string::npos) {
        p.scalar = true;
      } else {
        const size_t comma = label.find(',', open);
        p.r = std::atoi(label.c_str() + open + 1);
        p.c = std::atoi(label.c_str() + comma + 1);
      }
    }
    parsed.push_back(p);
  }
  auto isLag = [](char letter) { return letter == 'A' || letter == 'B' || letter == 'D'; };
  // The regressor text behind a coefficient in equation (i, j), with i and j counted from one. The
  // constant adds nothing. Regressor labels count from one while exogName counts from zero, hence
  // the minus one.
  auto variablePart = [&](const Parsed& p, int32_t i, int32_t j) {
    const std::string lag = "(-" + p.number + ")";
    const std::string ri = "RESID" + integer(i) + lag;
    const std::string rj = "RESID" + integer(j) + lag;
    switch (p.letter) {
      case 'A': return i == j ? "*" + ri + "^2" : "*" + ri + "*" + rj;
      case 'D':
        // Off the diagonal the term counts only when both residuals are negative, so both
        // indicators are written.
        return i == j ? "*" + ri + "^2*(" + ri + "<0)" : "*" + ri + "*(" + ri + "<0)*" + rj + "*(" + rj + "<0)";
      case 'B': return i == j ? "*GARCH" + integer(i) + lag : "*COV" + integer(i) + "_" + integer(j) + lag;
      case 'E': return "*" + std::string(exogName(std::atoi(p.number.c_str()) - 1).view());
      default: return std::string();
    }
  };
  std::string generic = "GARCH = ";
  std::string targetLine = "M = [uncond var].*(i*i' ";
  std::vector<std::string> variances, covariances, substitutedVariances, substitutedCovariances;
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = i; j <= n; ++j) {
      // The brief form needs just the generic line, which is put together during the (1,1) pass.
      if (brief && (i != 1 || j != 1)) continue;
      std::string line = i == j ? "GARCH" + integer(i) + " =" : "COV" + integer(i) + "_" + integer(j) + " =";
      std::string sub = line;
      bool first = true;
      bool genericFirst = true;
      std::string rememberedLabel;
      double rememberedValue = NA;
      for (size_t t = 0; t < parsed.size(); ++t) {
        const Parsed& p = parsed[t];
        if (p.skip) continue;
        const std::string& label = labels[t];
        const double value = rows[t].value;
        // A coefficient matrix appears once in the generic line however many elements it has, so
        // this runs in one pass only.
        if (i == 1 && j == 1) {
          // The generic line of the matrix form.
          std::string part;
          const std::string k = p.number;
          switch (p.letter) {
            case 'M': part = "M"; break;
            case 'A': part = bekk ? "A" + k + "*RESID(-" + k + ")*RESID(-" + k + ")'*A" + k
                                  : "A" + k + ".*RESID(-" + k + ")*RESID(-" + k + ")'"; break;
            case 'D': {
              const std::string neg = "(RESID(-" + k + ")*(RESID(-" + k + ")<0))";
              part = bekk ? "D" + k + "*" + neg + "*" + neg + "'*D" + k : "D" + k + ".*" + neg + "*" + neg + "'";
              break;
            }
            case 'B': part = bekk ? "B" + k + "*GARCH(-" + k + ")*B" + k : "B" + k + ".*GARCH(-" + k + ")"; break;
            case 'E': part = "E" + k + ".*" + std::string(exogName(std::atoi(k.c_str()) - 1).view()); break;
            default: break;
          }
          // A term of a matrix enters the generic line once, at its (1,1)
          // element or as its scalar.
          const bool once = p.scalar || (p.r == 1 && p.c == 1);
          if (once && !part.empty()) {
            generic += p.letter == 'M' ? part : (genericFirst ? "" : " + ") + part;
            genericFirst = false;
            if (p.letter == 'A' || p.letter == 'B') targetLine += " - " + std::string(1, p.letter) + k;
          }
        }
        // Adds one term to both texts. Names are joined by a plus, while a negative estimate
        // brings its own sign: 0.5 and then -0.2 read "0.5 -0.2". Squared coefficients cannot be
        // negative and take a plain plus.
        auto write = [&](const std::string& term, double v, bool bekkLag) {
          line += (first ? " " : " + ") + term;
          if (first) {
            sub += " " + number(v, "g.12");
          } else if (bekkLag) {
            sub += "+" + number(v, "g.12");
          } else if (v < 0) {
            sub += " " + number(v, "g.12");
          } else {
            sub += " + " + number(v, "g.12");
          }
          first = false;
        };
        // A scalar belongs to every element, so it enters each variance and covariance equation
        // without a test of r and c.
        if (p.scalar) {
          line += (first ? " " : " + ") + label;
          if (first) {
            sub += " " + number(value, "g.12");
          } else if (value < 0) {
            sub += " - " + number(std::fabs(value), "g.12");
          } else {
            sub += " + " + number(value, "g.12");
          }
          first = false;
          const std::string var = variablePart(p, i, j);
          line += var;
          sub += var;
          continue;
        }
        const bool bekkLag = bekk && isLag(p.letter);
        // In the BEKK form the coefficient of a covariance is the product of two diagonal
        // elements. The (i,i) label comes before (j,j) within a term, so the first is remembered
        // and the product written at the second: A1(1,1) = 0.3 and A1(2,2) = 0.9 give 0.27 in
        // COV1_2.
        if (bekkLag && i < j) {
          if (p.r == i && p.c == i) {
            rememberedLabel = label;
            rememberedValue = value;
          } else if (p.r == j && p.c == j && !rememberedLabel.empty()) {
            write(rememberedLabel + "*" + label, rememberedValue * value, false);
            const std::string var = variablePart(p, i, j);
            line += var;
            sub += var;
            // Cleared so that the next term starts its own pair.
            rememberedLabel.clear();
          }
          continue;
        }
        // Labels put the smaller index first, as i and j do here, so each element lands in exactly
        // one equation. A diagonal term has no (1,2) label and adds nothing to COV1_2.
        if (p.r != i || p.c != j) continue;
        // A BEKK diagonal element enters its variance squared: an estimate of 0.3 is shown as
        // 0.09.
        write(bekkLag ? label + "^2" : label, bekkLag ? value * value : value, bekkLag);
        const std::string var = variablePart(p, i, j);
        line += var;
        sub += var;
      }
      (i == j ? variances : covariances).push_back(line);
      (i == j ? substitutedVariances : substitutedCovariances).push_back(sub);
    }
  }
  targetLine += ") ";
  const bool target = terms->varianceTarget != 0;
  if (brief) {
    out.push_back(bekk ? "Covariance specification: Diagonal BEKK" : "Covariance specification: Diagonal VECH");
    out.push_back(generic);
    if (target) {
      out.push_back(targetLine);
      out.push_back("");
    }
    return out;
  }
  out.push_back("Variance-Covariance Representation:");
  out.push_back(kCoefficientRule);
  out.push_back(generic);
  out.push_back("");
  if (target) {
    out.push_back(targetLine);
    out.push_back("");
  }
  out.push_back("Variance and Covariance Equations:");
  out.push_back(kCoefficientRule);
  // The loops above build the equations in element order, but the listing puts all variances
  // before the covariances.
  for (const auto* group : {&variances, &covariances})
    for (const std::string& l : *group) {
      out.push_back(l);
      out.push_back("");
    }
  out.push_back("Substituted Coefficients:");
  out.push_back(kCoefficientRule);
  for (const auto* group : {&substitutedVariances, &substitutedCovariances})
    for (const std::string& l : *group) {
      out.push_back(l);
      out.push_back("");
    }
  return out;
}

}  // namespace tamrix
