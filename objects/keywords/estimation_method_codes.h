#pragma once
// The estimation method codes of an equation: the main codes that select
// handlers, menus and the command word, and the full codes that add the
// distribution variant (a binary logit, a negative binomial count with a
// fixed variance). Stored with equations and written into the word table's
// estimation procedures (kFirstProcedureCode + the main code, as LS is 201),
// so their values never change; they are the rows of
// estimation_methods.def, and every reader of a method code names it here.

#include <cstdint>
#include <iterator>

namespace tamrix::method {

inline constexpr int32_t kNone = 0;

// Main codes and the full codes of their variants.
#define METHOD(id, code, word, kind, text) inline constexpr int32_t id = code;
#define VARIANT(id, code, main, selector, text) inline constexpr int32_t id = code;
#include "objects/keywords/estimation_methods.def"

namespace detail {
inline constexpr int32_t kAllCodes[] = {
#define METHOD(id, code, word, kind, text) code,
#define VARIANT(id, code, main, selector, text) code,
#include "objects/keywords/estimation_methods.def"
};
consteval int32_t largestCode() {
  int32_t largest = 0;
  for (const int32_t code : kAllCodes) largest = code > largest ? code : largest;
  return largest;
}
consteval bool codesAreUnique() {
  for (size_t i = 0; i < std::size(kAllCodes); ++i)
    for (size_t j = i + 1; j < std::size(kAllCodes); ++j)
      if (kAllCodes[i] == kAllCodes[j]) return false;
  return true;
}
static_assert(codesAreUnique(), "a method code names one method or variant");
}  // namespace detail

// One past the largest code: the size of a table indexed by method code.
inline constexpr int32_t kCodeEnd = detail::largestCode() + 1;

}  // namespace tamrix::method
