/*
 * Cuts one term of a variance specification into its name, order and words, and reads the series
 * values that exogenous terms bring in.
 */
#include "estimation/system/arch/arch_term_token.h"

#include <cmath>

#include "runtime/missing_value.h"
#include "runtime/text/argument_list.h"
#include "sets/lists/var_list.h"

namespace tamrix {

ArchTermToken splitArchTerm(const vstring& token) {
  ArchTermToken term;
  term.name = token;
  if (token.findChar('(') == 0) return term;
  term.hasArguments = true;
  vstring slots[2];
  (void)term.name.splitArguments(slots, 2);
  if (slots[0].isNumericText()) {
    // The fraction is cut toward zero, so an order of 2.7 becomes 2, and a missing value becomes
    // 0.
    const double k = slots[0].toDouble();
    // Orders far outside any lag range stay outside it as integers.
    term.order = isNA(k) ? 0 : static_cast<int32_t>(std::fmax(-1e6, std::fmin(1e6, std::trunc(k))));
  } else {
    term.first = slots[0];
  }
  term.second = slots[1];
  return term;
}

// The output value is written on success only, so the caller's default survives a token that does
// not match.
bool backcastSetting(const vstring& token, double& value) {
  if (token.findChar('=') == 0) return false;
  if (!nameBeforeEquals(token).equalsIgnoreCase("BACKCAST")) return false;
  const vstring text = valueAfterEquals(token);
  if (!text.isNumericText()) return false;
  value = text.toDouble();
  return true;
}

double exogValueAt(const var_list& list, int32_t k, int32_t t) {
  if (k < 0 || k >= list.count()) return NA;
  const double* data = list.memberData(k);
  // With t = 5 and a member lag of -1, row 4 is read.
  const int32_t at = t + list.memberLag(k);
  if (data == nullptr || at < 0 || at >= list.memberRows(k)) return NA;
  return data[at];
}

void addExogSeries(var_list& list, const vstring& names) {
  (void)list.addSpecList(names, false, true, 0, true, false);
}

}  // namespace tamrix
