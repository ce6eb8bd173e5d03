/*
 * Classifies the equation's specification text and refuses, with the nonlinear error, one that is
 * neither a list nor linear in its coefficients.
 */
#include "estimation/equation/linear_specification.h"

#include <string>

#include "estimation/equation/equation.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kNonlinearError = errorcode::kNonlinear;

}  // namespace

bool requireLinearSpecification(const Equation& equation, const char* what, int32_t* arma) {
  if (threadErrorPending()) return false;
  int32_t isList = 0;
  int32_t isLinear = 0;
  int32_t armaFlags = 0;
  if (!vstring(equation.specification().c_str()).classifySpecification(&isList, &isLinear, &armaFlags)) return false;
  // Stored before the linearity test, so a caller gets the flags even for a refused specification;
  // a failed classification leaves *arma unwritten.
  if (arma != nullptr) *arma = armaFlags;
  if (isList == 0 && isLinear == 0) {
    threadErrorSetWithTexts(kNonlinearError, vstring(("Unable to estimate " + std::string(what)).c_str()),
                            vstring("in the parameters"));
    return false;
  }
  return true;
}

}  // namespace tamrix
