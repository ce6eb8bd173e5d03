/*
 * Answers questions about estimation codes from three constant tables, which one .def list fills
 * by being included once per table with a different macro defined. A command word goes through
 * kWords to a code, and methodVariantCode refines that code with the equation's options by
 * matching a selector in kVariants. The way back runs from a full code through its variant row to
 * the main code, whose kMains row gives the kind, keyword and header text. Lookups are linear
 * scans that keep no state between calls.
 */
#include "estimation/equation/method_codes.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"

namespace tamrix {
namespace {

enum class MethodKind : uint8_t { plain, instruments, index, limited, pool };

struct MainRow {
  int32_t code;
  std::string_view word;
  MethodKind kind;
  std::string_view text;
};

// The .def must give the row macros not defined here an empty meaning and undefine them at its
// end, or rows of another sort would land in this table.
constexpr MainRow kMains[] = {
#define METHOD(id, code, word, kind, text) {code, word, MethodKind::kind, text},
#include "objects/keywords/estimation_methods.def"
};

struct VariantRow {
  int32_t code;
  int32_t main;
  std::string_view selector;
  std::string_view text;
};

// The order of the rows of one main code matters: the first is the fallback of variantSelectedBy,
// so moving it changes the default distribution.
constexpr VariantRow kVariants[] = {
#define VARIANT(id, code, main, selector, text) {code, method::main, selector, text},
#include "objects/keywords/estimation_methods.def"
};

struct WordRow {
  std::string_view word;
  int32_t code;
};

constexpr WordRow kWords[] = {
#define METHOD_WORD(word, id) {word, method::id},
#include "objects/keywords/estimation_methods.def"
};

// The letters a D= option may give a distribution by: a later D= with any
// other letter leaves the one before it.
constexpr std::string_view kDistributionLetters = "BEGLNPX";

const MainRow* mainRowOf(int32_t code) {
  for (const MainRow& row : kMains)
    if (row.code == code) return &row;
  return nullptr;
}

const VariantRow* variantRowOf(int32_t code) {
  for (const VariantRow& row : kVariants)
    if (row.code == code) return &row;
  return nullptr;
}

// The variant of the main code whose selector is the text; the main code's
// first variant (the one without a selector's option) when none is.
int32_t variantSelectedBy(int32_t main, std::string_view selector) {
  // Doubles as a flag: while first equals main no row has been seen, which needs variant codes
  // that differ from their main code. A main code without rows comes back as itself.
  int32_t first = main;
  for (const VariantRow& row : kVariants) {
    if (row.main != main) continue;
    if (first == main) first = row.code;
    if (!selector.empty() && row.selector == selector) return row.code;
  }
  return first;
}

bool hasVariants(int32_t main) {
  for (const VariantRow& row : kVariants)
    if (row.main == main) return true;
  return false;
}

std::string_view optionValue(const std::string& option) { return optionParts(option).value; }
std::string_view optionName(const std::string& option) { return optionParts(option).name; }

bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  // scanCNumber reads a zero-terminated text, which a string_view does not promise; the copy
  // supplies the end. Characters left after the number, as in 0.5X, make the test fail, and so do
  // infinities and NaN.
  const std::string copy(text);
  const char* end = nullptr;
  const double v = scanCNumber(copy.c_str(), &end);
  return end != copy.c_str() && *end == 0 && std::isfinite(v);
}

}  // namespace

int32_t mainMethodCode(int32_t code) {
  const VariantRow* variant = variantRowOf(code);
  return variant != nullptr ? variant->main : code;
}

bool isInstrumentalMethod(int32_t mainCode) {
  const MainRow* row = mainRowOf(mainCode);
  return row != nullptr && row->kind == MethodKind::instruments;
}

bool isIndexMethod(int32_t mainCode) {
  const MainRow* row = mainRowOf(mainCode);
  return row != nullptr && (row->kind == MethodKind::index || row->kind == MethodKind::limited);
}

bool isLimitedDependentMethod(int32_t mainCode) {
  const MainRow* row = mainRowOf(mainCode);
  return row != nullptr && row->kind == MethodKind::limited;
}

bool isSingleEquationMethod(int32_t mainCode) {
  const MainRow* row = mainRowOf(mainCode);
  return row != nullptr && row->kind != MethodKind::pool;
}

bool isEstimationWordCode(int32_t code) {
  for (const WordRow& row : kWords)
    if (row.code == code) return true;
  return false;
}

int32_t methodCodeFromKeyword(std::string_view word, const EquationOptions& options) {
  for (const WordRow& row : kWords) {
    if (word == row.word) return methodVariantCode(row.code, options);
  }
  return 0;
}

int32_t methodVariantCode(int32_t code, const EquationOptions& options) {
  if (code == method::kArch) {
    // The last of TDIST and GED given selects the distribution.
    std::string_view selector;
    for (const std::string& option : options) {
      const std::string_view name = optionName(option);
      // An option counts only if its name picks something other than the default row, so unrelated
      // options cannot displace a selector found earlier.
      if (variantSelectedBy(code, name) != variantSelectedBy(code, {})) selector = name;
    }
    return variantSelectedBy(code, selector);
  }
  // The range test relies on the codes from kCensored to kBinary standing together; a model
  // numbered outside it would be returned without a look at its options.
  if (code < method::kCensored || code > method::kBinary || !hasVariants(code)) return code;
  char distribution = 0;
  for (const std::string& option : options) {
    if (option.empty()) continue;
    if (option[0] == 'D') {
      const std::string_view value = optionValue(option);
      if (!value.empty() && kDistributionLetters.find(value[0]) != std::string_view::npos)
        distribution = value[0];
    } else if (option[0] == 'V') {
      // A fixed variance parameter makes the negative binomial a QML model,
      // whatever options follow.
      if (code == method::kCount && distribution == 'B' && isNumber(optionValue(option)))
        return method::kFixedVarianceNegativeBinomialCount;
    }
  }
  const char selector[] = {'D', '=', distribution, 0};
  return variantSelectedBy(code, distribution == 0 ? std::string_view() : std::string_view(selector));
}

std::string_view methodKeywordOfMain(int32_t mainCode) {
  const MainRow* row = mainCode == method::kNone ? nullptr : mainRowOf(mainCode);
  return row != nullptr ? row->word : std::string_view();
}

std::string_view methodTextOfCode(int32_t code) {
  // The variant row is tried before the main row, so a full code gets the text of its own
  // distribution.
  if (const VariantRow* variant = variantRowOf(code)) return variant->main == method::kArch ? "" : variant->text;
  const MainRow* row = mainRowOf(code);
  return row != nullptr ? row->text : std::string_view();
}

std::string_view methodVariantText(int32_t code) {
  const VariantRow* variant = variantRowOf(code);
  return variant != nullptr ? variant->text : std::string_view();
}

std::string_view distributionOptionOfCode(int32_t code) {
  const VariantRow* variant = variantRowOf(code);
  if (variant == nullptr || !variant->selector.starts_with("D=")) return {};
  return variant->selector;
}

std::span<const MethodWord> methodWords() {
  // Built once on the first call and not changed afterwards, so the returned span stays valid when
  // a caller keeps it.
  static const std::vector<MethodWord> words = [] {
    std::vector<MethodWord> out;
    for (const WordRow& row : kWords) out.push_back({row.word, row.code});
    return out;
  }();
  return words;
}

}  // namespace tamrix
