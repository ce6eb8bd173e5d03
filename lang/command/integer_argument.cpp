#include "lang/command/integer_argument.h"

#include <string_view>

#include "lang/rpn/rpn_drivers.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A signed run of digits, blanks around it allowed.
bool isIntegerLiteral(std::string_view text) {
  size_t p = text.find_first_not_of(" \t");
  const size_t end = text.find_last_not_of(" \t");
  if (p == std::string_view::npos) return false;
  if (text[p] == '+' || text[p] == '-') ++p;
  if (p > end) return false;
  for (; p <= end; ++p) {
    if (text[p] < '0' || text[p] > '9') return false;
  }
  return true;
}

}  // namespace

bool readIntegerArgument(const vstring& text, int32_t& value) {
  value = evaluateTextInteger(text);
  if (threadErrorPending()) {
    // A name that names nothing gives no number either.
    if (currentThreadErrorCode() != errorcode::kNotDefined) return false;
    threadErrorClear();
    threadErrorSet(errorcode::kIntegerExpected);
    return false;
  }
  if (value != 0 || isIntegerLiteral(text.view())) return true;
  // Evaluating again is harmless: a text that fails fails the same way.
  if (isNA(evaluateTextNumber(text))) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kIntegerExpected);
    return false;
  }
  return !threadErrorPending();
}

}  // namespace tamrix
