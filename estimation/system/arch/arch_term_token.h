#pragma once
// One term of a variance specification text split into its parts: NAME or
// NAME(first, second). A numeric first argument is the order k with an empty
// first word; otherwise k is 0 and the first argument is the first word.

#include <cstdint>

#include "runtime/text/vstring.h"

namespace tamrix {

class var_list;

struct ArchTermToken {
  vstring name;
  bool hasArguments = false;
  int32_t order = 0;
  vstring first;
  vstring second;
};

// Splits the token; the argument splitter's errors are left pending.
[[nodiscard]] ArchTermToken splitArchTerm(const vstring& token);

// For a token NAME=VALUE: true with the value when NAME is BACKCAST (any case)
// and the value numeric.
[[nodiscard]] bool backcastSetting(const vstring& token, double& value);

// The value of member k of a list of series at observation t (its lag
// applied); NA outside the series.
[[nodiscard]] double exogValueAt(const var_list& list, int32_t k, int32_t t);
// Adds the series a list text names to the list (groups expand to their
// members); the list's errors are left pending.
void addExogSeries(var_list& list, const vstring& names);

}  // namespace tamrix
