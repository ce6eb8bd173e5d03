#include "estimation/system/arch/arch_spec_text.h"

#include <algorithm>
#include <string>

#include "estimation/system/arch/arch_term_token.h"
#include "estimation/system/arch/ccc_var_spec.h"
#include "estimation/system/arch/diag_vech_var_spec.h"
#include "matrix/ordering/bit_vector.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxOptionWords = 20;
constexpr const char* kDefaultTerms = "C ARCH(1) GARCH(1)";

bool isWord(const vstring& text, const char* word) { return text.equalsIgnoreCase(word); }

void parseEveryToken(MVArchVarSpec& spec, command& text) {
  text.rewind();
  for (vstring token = text.nextToken(); !token.isEmpty() && !threadErrorPending();
       token = text.nextToken()) {
    spec.parseTerm(token);
  }
}

const char* describeTypeWord(const vstring& word) {
  // The parser's synonyms read as the words they stand for.
  if (isWord(word, "RANK1") || isWord(word, "VECTOR")) return "a rank one matrix";
  if (isWord(word, "FULLRANK")) return "a full rank matrix";
  if (isWord(word, "INDEF")) return "an indefinite matrix";
  if (isWord(word, "SCALAR")) return "a scalar";
  if (isWord(word, "DIAG") || isWord(word, "DIAGONAL")) return "a diagonal matrix";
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
  if (isWord(model, "@CCC")) {
    spec = std::make_unique<MVArchVarSpecCCC>();
  } else if (isWord(model, "@DIAGVECH") || isWord(model, "@DIAGBEKK")) {
    auto vech = std::make_unique<MVArchVarSpecDiagVech2>();
    vech->isBekk = isWord(model, "@DIAGBEKK") ? 1 : 0;
    spec = std::move(vech);
  } else {
    threadErrorSetWithTexts(errorcode::kInvalidOption, model, vstring());
    return nullptr;
  }
  spec->setEquationCount(n);
  upper.rewind();
  if (upper.nextToken().isEmpty()) {
    command defaults(kDefaultTerms);
    parseEveryToken(*spec, defaults);
  } else {
    parseEveryToken(*spec, upper);
  }
  for (int32_t i = 0; i < static_cast<int32_t>(options.size()) && i < kMaxOptionWords; ++i) {
    if (threadErrorPending() || options[i].isEmpty()) break;
    spec->parseTerm(options[i]);
  }
  return spec;
}

std::vector<vstring> archTermDescriptionLines(const vstring& text, const BitVector* notPsd) {
  std::vector<vstring> lines;
  command upper(text.text());
  upper.upperCaseOutsideQuotes();
  upper.rewind();
  const vstring model = upper.nextToken();
  const bool bekk = isWord(model, "@DIAGBEKK");
  if (!bekk && !isWord(model, "@DIAGVECH")) return lines;
  int32_t term = 0;
  int32_t exogNumber = 0;
  for (vstring token = upper.nextToken(); !token.isEmpty(); token = upper.nextToken()) {
    const bool bareConstant = isWord(token, "C");
    if (token.findChar('(') == 0 && !bareConstant) continue;
    const ArchTermToken parts = splitArchTerm(token);
    if (threadErrorPending()) break;
    const vstring& name = parts.name;
    const bool constant = bareConstant || isWord(name, "C") || isWord(name, "CONST") || isWord(name, "@C");
    const vstring& typeWord = constant ? parts.first : parts.second;
    vstring description(describeTypeWord(typeWord));
    const bool marked = notPsd != nullptr && term < notPsd->bitCount && notPsd->isSet(term);
    if (marked && !isWord(typeWord, "SCALAR")) description = description.concatChar('*');
    vstring label;
    const vstring order(std::to_string(parts.order).c_str());
    if (isWord(name, "ARCH") || isWord(name, "@ARCH")) {
      label = vstring("A").concat(order);
    } else if (isWord(name, "GARCH") || isWord(name, "@GARCH")) {
      label = vstring("B").concat(order);
    } else if (isWord(name, "TARCH") || isWord(name, "@TARCH")) {
      label = vstring("D").concat(order);
    } else if (constant) {
      if (!isWord(typeWord, "VT")) label = "M";
    } else if (isWord(name, "EXOG") || isWord(name, "@EXOG")) {
      label = vstring("E").concat(vstring(std::to_string(++exogNumber).c_str()));
    }
    const bool lagTerm = isWord(name, "ARCH") || isWord(name, "@ARCH") || isWord(name, "GARCH") ||
                         isWord(name, "@GARCH") || isWord(name, "TARCH") || isWord(name, "@TARCH");
    if (bekk && lagTerm) description = "a diagonal matrix";
    lines.push_back(label.isEmpty() ? vstring() : label.concatChars(" is ").concat(description));
    ++term;
  }
  return lines;
}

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
  spec.expandParameters(full, free, spec.residualCov, nullptr);
  spec.coefficientMatrix(full, free, spec.residualCov, kind, out);
}

}  // namespace tamrix
