#pragma once
// Estimation method codes of an equation. The full code fixes the method and
// its distribution variant (a binary logit, a negative binomial count with a
// fixed variance); the main code selects handler paths, menus and the
// command keyword.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

inline constexpr int32_t kEquationOptionCount = 20;
using EquationOptions = std::array<std::string, kEquationOptionCount>;

// The methods are the rows of objects/keywords/estimation_methods.def.

// The main code of a full code: 3, 4 and 26 give 15; 27-29 give 12; 30-32
// give 13; 33-37 give 14; 38-40 give 5; every other code is its own.
int32_t mainMethodCode(int32_t code);
// Whether a main code estimates with instruments (TSLS, GMM, LIML).
bool isInstrumentalMethod(int32_t mainCode);
// Whether a main code is a model of an index (censored, ordered, count,
// binary, GLM), whose derivatives are those of the index.
bool isIndexMethod(int32_t mainCode);
// Whether a main code is a model of a limited dependent variable estimated
// by maximum likelihood (censored, ordered, count, binary).
bool isLimitedDependentMethod(int32_t mainCode);
// Whether a main code estimates one equation of its own (every method but
// the pool's), whose specification has derivatives.
bool isSingleEquationMethod(int32_t mainCode);
// Whether a code is the one an estimation word names (LS, LOGIT, TOBIT ...).
bool isEstimationWordCode(int32_t code);
// The code of a command word (compared exactly, upper case), passed through
// methodVariantCode; 0 for a word that names no method.
int32_t methodCodeFromKeyword(std::string_view word, const EquationOptions& options);
// The distribution variant that the options select for ARCH and the
// binary, censored, ordered and count models; other codes unchanged.
int32_t methodVariantCode(int32_t code, const EquationOptions& options);
// The command keyword of a main code ("LS", "TSLS", ...; "EST" for the
// system and pool codes 7 to 10); empty for 0, 3, 4 and 11.
std::string_view methodKeywordOfMain(int32_t mainCode);
// The output-header text of a full code; empty for a code without a method
// and for the ARCH codes, whose header is written from their options.
std::string_view methodTextOfCode(int32_t code);
// The text of a variant's own row (an ARCH variant's distribution); empty
// for a main code.
std::string_view methodVariantText(int32_t code);
// The "D=" prefix of the option text of a full code; empty when none.
std::string_view distributionOptionOfCode(int32_t code);

// The estimation words and the codes they name, in the rows' order.
struct MethodWord {
  std::string_view word;
  int32_t code;
};
std::span<const MethodWord> methodWords();

}  // namespace tamrix
