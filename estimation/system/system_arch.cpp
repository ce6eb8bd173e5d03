// The multivariate ARCH variance model of an estimated System: the
// specification rebuilt from the ARCH text and option words, its
// coefficient matrices for the data members, the transformed coefficients
// and the representation text of the output.

#include <string>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/system/arch/arch_spec_text.h"
#include "estimation/system/arch/mv_arch_var_spec.h"
#include "estimation/system/system.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The two classes are addressed from opposite triangles, so the indices swap: element (2, 0) of
// the result is read from (0, 2) of the source. The loop covers j <= i, diagonal included.
SymmMatrix packedOf(const TriangularMatrix& t) {
  const int32_t n = t.order();
  SymmMatrix s;
  s.allocate(n);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= i; ++j) *s.elementAddress(i, j) = *t.elementAddress(j, i);
  return s;
}

// Gives exactly count entries whatever the length of v, filling the tail with NA: 3 rows and a
// count of 5 leave out[3] and out[4] as NA.
DblVector vectorOf(const Vector& v, int32_t count) {
  DblVector out;
  out.allocate(count);
  for (int32_t i = 0; i < count; ++i) out[i] = i < v.rows() ? *v.elementAddress(0, i) : NA;
  return out;
}

}  // namespace

void System::buildArchSpec() {
  if (threadErrorPending()) return;
  // The old specification goes first, so a failed build leaves none behind rather than one that no
  // longer matches the text.
  archSpec.reset();
  std::string text = asciiUpperOutsideQuotes(archSpecText);
  archSpecText = text;
  // The default model goes only into the local text; a blank archSpecText stays blank in the
  // System.
  if (std::string(trimmedView(text, BlankSet::kSpaceTab)).empty()) text = "@DIAGVECH";
  std::vector<vstring> words;
  for (const std::string& o : options) {
    // Option words are packed from the first slot, so an empty one ends the list.
    if (o.empty()) break;
    words.emplace_back(o.c_str());
  }
  archSpec = buildVarianceSpec(vstring(text.c_str()), words, equationCount);
  if (archSpec != nullptr) archSpec->setEquationCount(equationCount);
}

void System::releaseArchSpec() {
  ui::clearStatusText();
  archSpec.reset();
}

// Without a built specification this returns quietly and leaves out untouched; a specification
// without estimates raises the not-estimated error.
void System::archCoefficientMatrix(int32_t kind, DblMatrix& out, bool covariance) {
  if (threadErrorPending() || archSpec == nullptr) return;
  if (coefValues == nullptr || coefCovariance == nullptr) {
    threadErrorSetWithTexts(kSystemNotEstimatedError, vstring("System"), vstring());
    return;
  }
  // A missing residual covariance is passed on as an empty matrix, a missing presample one as a
  // null pointer.
  const SymmMatrix residual = archResidualCov != nullptr ? packedOf(*archResidualCov) : SymmMatrix();
  const SymmMatrix presample = archPresampleCov != nullptr ? packedOf(*archPresampleCov) : SymmMatrix();
  const SymmMatrix cov = packedOf(*coefCovariance);
  if (covariance) ui::setStatusText("calculating SEs...", false);
  // The qualifier is needed because the member function of the same name hides the free one.
  tamrix::archCoefficientMatrix(*archSpec, equationCount, residual, archPresampleCov != nullptr ? &presample : nullptr,
                                vectorOf(*coefValues, coefCount), &cov, kind, covariance, out);
  if (covariance) ui::clearStatusText();
}

// Works from the stored text rather than archSpec, so it needs neither a built specification nor
// estimates.
std::vector<std::string> System::archTermDescriptions(const BitVector* notPsd) {
  std::vector<std::string> out;
  for (const vstring& line : archTermDescriptionLines(vstring(asciiUpperOutsideQuotes(archSpecText).c_str()), notPsd))
    out.emplace_back(line.view());
  return out;
}

// Returns no lines on failure, so callers tell an error from the thread error state. The status
// text is left set on the way out; transformedArchCoefficients clears it after the call.
std::vector<std::string> System::archCoefficientReport(std::vector<ArchCoefficientRow>& rows,
                                                       std::vector<std::string>& labels, bool brief,
                                                       BitVector* notPsd) {
  rows.clear();
  labels.clear();
  if (threadErrorPending() || archSpec == nullptr) return {};
  if (archPresampleCov == nullptr) {
    threadErrorSetWithTexts(kArchInternalError, vstring("initial arch cov missing"), vstring());
    return {};
  }
  if (equationCount < 1) {
    threadErrorSetWithTexts(kArchInternalError, vstring("invalid equations"), vstring());
    return {};
  }
  MVArchVarSpec& spec = *archSpec;
  spec.setEquationCount(equationCount);
  spec.setCovariancePair(packedOf(*archResidualCov), packedOf(*archPresampleCov));
  spec.countCoefficients();
  if (threadErrorPending() || coefValues == nullptr || coefCovariance == nullptr) return {};
  const int32_t p = spec.freeParameterCount();
  const int32_t f = spec.fullCoefficientCount();
  // Keeps coefCount - p from going negative, as it is the starting index of the copies below.
  if (p > coefCount) {
    threadErrorSet(kArchInternalError);
    return {};
  }
  const DblVector all = vectorOf(*coefValues, coefCount);
  DblVector free;
  free.allocate(p);
  // The variance parameters are the last p coefficients, after those of the mean equations: with
  // coefCount 10 and p 4, free takes all[6] to all[9].
  for (int32_t i = 0; i < p; ++i) free[i] = all[coefCount - p + i];
  DblVector full;
  full.allocate(f);
  spec.expandParameters(full, free, spec.residualCov, notPsd);
  SymmMatrix paramCov;
  paramCov.allocate(p);
  // Cuts the matching lower right p by p block out of the coefficient covariance, so row i here
  // belongs to free[i]. The source is again addressed with the smaller index first.
  for (int32_t i = 0; i < p; ++i)
    for (int32_t j = 0; j <= i; ++j)
      *paramCov.elementAddress(i, j) = *coefCovariance->elementAddress(coefCount - p + j, coefCount - p + i);
  ui::setStatusText("calculating SEs...", false);
  spec.coefficientStatistics(free, paramCov, spec.residualCov, rows, labels);
  if (threadErrorPending()) return {};
  ui::setStatusText("Generating text...", false);
  std::vector<std::string> text = spec.representationText(all, coefNames, coefCount - p, rows, labels, brief);
  if (threadErrorPending()) return {};
  return text;
}

// Runs the whole report for its rows and labels and drops the text. The status line is cleared
// here on success and on error alike.
void System::transformedArchCoefficients(std::vector<ArchCoefficientRow>& rows, std::vector<std::string>& labels) {
  (void)archCoefficientReport(rows, labels, true, nullptr);
  ui::clearStatusText();
}

}  // namespace tamrix
