/*
 * Turns the text of a variance specification into a specification object, describes its terms in
 * words, and reads coefficient matrices or their covariance from a finished object. The builder
 * chooses the class by the first word and passes the words on to the object's own parser. The
 * description reads the text again by itself and needs no object. The matrix function first gives
 * the object its order and covariances, then works on the tail of the coefficient vector. Errors
 * travel through the thread's error state, which is tested between steps.
 */
#include "estimation/system/arch/arch_spec_text.h"

#include <algorithm>
#include <string>

#include "estimation/system/arch/arch_term_token.h"
#include "estimation/system/arch/ccc_var_spec.h"
#include "estimation/system/arch/diag_vech_var_spec.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxOptionWords = 20;
// Used only when the text has no words at all; a text with just a model word does not get these
// terms.
constexpr const char* kDefaultTerms = "C ARCH(1) GARCH(1)";

// Reads from the first word, so the model word reaches parseTerm too. The loop ends at the first
// empty token or as soon as a term raises an error.
void parseEveryToken(MVArchVarSpec& spec, command& text) {
  text.rewind();
  for (vstring token = text.nextToken(); !token.isEmpty() && !threadErrorPending();
       token = text.nextToken()) {
    spec.parseTerm(token);
  }
}

const char* describeTypeWord(const vstring& word) {
  // The parser's synonyms read as the words they stand for.
  if (word.equalsIgnoreCase("RANK1") || word.equalsIgnoreCase("VECTOR")) return "a rank one matrix";
  if (word.equalsIgnoreCase("FULLRANK")) return "a full rank matrix";
  if (word.equalsIgnoreCase("INDEF")) return "an indefinite matrix";
  if (word.equalsIgnoreCase("SCALAR")) return "a scalar";
  if (word.equalsIgnoreCase("DIAG") || word.equalsIgnoreCase("DIAGONAL")) return "a diagonal matrix";
  // Any unknown word, an empty one included, is described like INDEF.
  return "an indefinite matrix";
}

}  // namespace

std::unique_ptr<MVArchVarSpec> buildMVArchVarSpec(const vstring& text, std::span<const vstring> options,
                                                  int32_t n) {
  if (threadErrorPending()) return nullptr;
  command upper(text.text());
  upper.upperCaseOutsideQuotes();
  upper.rewind();
  vstring model = upper.nextToken();
  if (model.isEmpty()) model = "@DIAGVECH";
  std::unique_ptr<MVArchVarSpec> spec;
  if (model.equalsIgnoreCase("@CCC")) {
    spec = std::make_unique<MVArchVarSpecCCC>();
  } else if (model.equalsIgnoreCase("@DIAGVECH") || model.equalsIgnoreCase("@DIAGBEKK")) {
    auto vech = std::make_unique<MVArchVarSpecDiagVech2>();
    vech->isBekk = model.equalsIgnoreCase("@DIAGBEKK") ? 1 : 0;
    spec = std::move(vech);
  } else {
    threadErrorSetWithTexts(errorcode::kInvalidOption, model, vstring());
    return nullptr;
  }
  // Set before parsing, so that parseTerm works on an object that already has its order.
  spec->setEquationCount(n);
  upper.rewind();
  if (upper.nextToken().isEmpty()) {
    command defaults(kDefaultTerms);
    parseEveryToken(*spec, defaults);
  } else {
    parseEveryToken(*spec, upper);
  }
  // Options are parsed after the text. The list ends at its first empty entry, and entries past
  // the limit are ignored.
  for (int32_t i = 0; i < static_cast<int32_t>(options.size()) && i < kMaxOptionWords; ++i) {
    if (threadErrorPending() || options[i].isEmpty()) break;
    spec->parseTerm(options[i]);
  }
  // Also reached when a term raised an error, so a non-null result alone does not mean success;
  // the caller has to look at the error state.
  return spec;
}

// Gives one line per term, in text order. Bit t of notPsd belongs to term t of this count and adds
// a star to its description. Models other than the two diagonal ones give an empty list.
std::vector<vstring> archTermDescriptionLines(const vstring& text, const BitVector* notPsd) {
  std::vector<vstring> lines;
  command upper(text.text());
  upper.upperCaseOutsideQuotes();
  upper.rewind();
  const vstring model = upper.nextToken();
  const bool bekk = model.equalsIgnoreCase("@DIAGBEKK");
  if (!bekk && !model.equalsIgnoreCase("@DIAGVECH")) return lines;
  int32_t term = 0;
  int32_t exogNumber = 0;
  for (vstring token = upper.nextToken(); !token.isEmpty(); token = upper.nextToken()) {
    const bool bareConstant = token.equalsIgnoreCase("C");
    if (token.findChar('(') == 0 && !bareConstant) continue;
    const ArchTermToken parts = splitArchTerm(token);
    if (threadErrorPending()) break;
    const vstring& name = parts.name;
    const bool constant = bareConstant || name.equalsIgnoreCase("C") || name.equalsIgnoreCase("CONST") ||
                          name.equalsIgnoreCase("@C");
    // The constant has no lag order, so its type is the first argument; for the other terms it is
    // the second, as in C(SCALAR) and ARCH(1,SCALAR).
    const vstring& typeWord = constant ? parts.first : parts.second;
    vstring description(describeTypeWord(typeWord));
    // Terms beyond the end of the bit vector count as unmarked.
    const bool marked = notPsd != nullptr && term < notPsd->bitCount && notPsd->isSet(term);
    if (marked && !typeWord.equalsIgnoreCase("SCALAR")) description = description.concatChar('*');
    vstring label;
    const vstring order(std::to_string(parts.order).c_str());
    if (name.equalsIgnoreCase("ARCH") || name.equalsIgnoreCase("@ARCH")) {
      label = vstring("A").concat(order);
    } else if (name.equalsIgnoreCase("GARCH") || name.equalsIgnoreCase("@GARCH")) {
      label = vstring("B").concat(order);
    } else if (name.equalsIgnoreCase("TARCH") || name.equalsIgnoreCase("@TARCH")) {
      label = vstring("D").concat(order);
    } else if (constant) {
      // A variance-target constant keeps an empty label. It still yields an empty line and still
      // counts, so later terms keep their numbers.
      if (!typeWord.equalsIgnoreCase("VT")) label = "M";
    } else if (name.equalsIgnoreCase("EXOG") || name.equalsIgnoreCase("@EXOG")) {
      label = vstring("E").concat(vstring(std::to_string(++exogNumber).c_str()));
    }
    const bool lagTerm = name.equalsIgnoreCase("ARCH") || name.equalsIgnoreCase("@ARCH") ||
                         name.equalsIgnoreCase("GARCH") || name.equalsIgnoreCase("@GARCH") ||
                         name.equalsIgnoreCase("TARCH") || name.equalsIgnoreCase("@TARCH");
    // Replaces the whole description, including a star added above.
    if (bekk && lagTerm) description = "a diagonal matrix";
    lines.push_back(label.isEmpty() ? vstring() : label.concatChars(" is ").concat(description));
    ++term;
  }
  return lines;
}

// The variance parameters are the last p of the k coefficients. With the covariance flag, out
// receives their p x p covariance block; otherwise it receives the coefficient matrix selected by
// kind.
void archCoefficientMatrix(MVArchVarSpec& spec, int32_t n, const SymmMatrix& residualCov,
                           const SymmMatrix* presampleCov, const DblVector& coefValues,
                           const SymmMatrix* coefCovariance, int32_t kind, bool covariance, DblMatrix& out) {
  if (threadErrorPending()) return;
  if (presampleCov == nullptr) {
    threadErrorSetWithTexts(kArchInternalError, vstring("initial arch cov missing"), vstring());
    return;
  }
  if (n <= 0) {
    threadErrorSetWithTexts(kArchInternalError, vstring("invalid equations"), vstring());
    return;
  }
  spec.setEquationCount(n);
  spec.setCovariancePair(residualCov, *presampleCov);
  spec.countCoefficients();
  if (threadErrorPending()) return;
  const int32_t p = spec.freeParameterCount();
  const int32_t m = spec.fullCoefficientCount();
  const int32_t k = coefValues.length;
  // Beyond this point k - p is not negative, and it is used as an offset.
  if (p > k) {
    threadErrorSet(kArchInternalError);
    return;
  }
  if (covariance) {
    if (coefCovariance == nullptr || coefCovariance->order != k) {
      threadErrorSet(kArchInternalError);
      return;
    }
    out.allocate(p, p);
    if (threadErrorPending()) return;
    for (int32_t c = 0; c < p; ++c) {
      for (int32_t r = 0; r < p; ++r) {
        // Only the lower triangle is stored, so the larger index goes first, and out is filled as
        // a full square. With k = 10 and p = 4, entry (0, 2) reads element (8, 6).
        const int32_t i = k - p + std::max(r, c);
        const int32_t j = k - p + std::min(r, c);
        out.at(r, c) = *coefCovariance->elementAddress(i, j);
      }
    }
    return;
  }
  DblVector free = DblVector::within(coefValues, &coefValues[k - p], coefValues.stride, p);
  DblVector full;
  full.allocate(m);
  if (threadErrorPending()) return;
  // The full vector must be filled from the free one first, because the matrix is built from both.
  spec.expandParameters(full, free, spec.residualCov, nullptr);
  spec.coefficientMatrix(full, free, spec.residualCov, kind, out);
}

}  // namespace tamrix
