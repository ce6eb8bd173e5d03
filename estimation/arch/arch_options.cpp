/*
 * Reads the option strings of an ARCH equation into checked settings and rewrites the same strings
 * between two spellings, full words such as "THRSH=1" and single letters such as "T".
 * archVariantFromOptions is the shared reader: the parser, the test for the classic record and the
 * rewrite to letters all take variant and orders from it. Slots 0 and 1 of the list hold the ARCH
 * and GARCH orders by place, and the rewrites that move strings keep them there. Failures are left
 * pending on the thread, and the parser and the rewrites do nothing while an error is pending.
 * installArchRecordHooks hands the tests and rewrites to the record code as function pointers.
 */
#include "estimation/arch/arch_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "estimation/equation/equation.h"
#include "estimation/equation/equation_records.h"
#include "runtime/text/command_options.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// The first two codes are set together with a text naming the order at fault; the others are set
// alone.
constexpr int32_t kNegativeOrderError = 1404;
constexpr int32_t kOrderTooLargeError = 1405;
constexpr int32_t kNoTermError = 1406;
constexpr int32_t kTDistributionError = 1407;
constexpr int32_t kIntegratedWithTargetError = 1416;
constexpr int32_t kIntegratedNoGarchError = 1420;
constexpr int32_t kBackcastWeightError = 1421;
constexpr int32_t kTargetVariantError = 1436;
constexpr int32_t kIntegratedVariantError = 1437;
// The record's format error.
constexpr int32_t kRecordFormatError = errorcode::kNotAWorkfile;

// One option taken apart: pair tells a setting with a value from a bare word, so "PARCH" and
// "PARCH=2" can be treated differently.
struct Option {
  std::string name;
  std::string value;
  bool pair = false;
};

// The parts are copied into strings of their own, so a caller may overwrite the slot while it
// still holds the Option.
Option split(const std::string& text) {
  const OptionParts parts = optionParts(text);
  Option o;
  o.pair = parts.isSetting;
  o.name = std::string(parts.name);
  o.value = std::string(parts.value);
  return o;
}

// One leading sign is allowed, so "-1" passes here and reaches orderError as a negative order
// instead of being ignored. An empty text or a sign alone fails.
bool isDigitString(const std::string& text) {
  if (text.empty()) return false;
  size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  }
  return true;
}

// A number, or NA when the text is not one.
double numberOf(const std::string& text) {
  if (text.empty()) return NA;
  const char* end = nullptr;
  const double v = scanCNumber(text.c_str(), &end);
  // An end that has not moved means no number was read. Infinite values become NA too, so callers
  // need only the NA test before their range checks.
  if (end == text.c_str() || !std::isfinite(v)) return NA;
  while (*end == ' ' || *end == '\t') ++end;
  // Only blanks may follow the number: "0.7 " gives 0.7, "0.7x" gives NA.
  return *end == '\0' ? v : NA;
}

// Only the first argument is folded, so the second must be given in upper case or it can never
// match.
bool sameWord(const std::string& a, std::string_view upper) { return asciiUpperCopy(a) == upper; }

bool hasWordIgnoringCase(const EquationOptions& options, std::string_view upper) {
  for (const std::string& text : options) {
    if (!text.empty() && text.find('=') == std::string::npos && sameWord(split(text).name, upper)) return true;
  }
  return false;
}

// Case counts here, unlike in hasWordIgnoringCase: "Z" is found, "z" is not. Settings with "=" are
// passed over.
bool hasWord(const EquationOptions& options, std::string_view word) {
  for (const std::string& text : options) {
    if (!text.empty() && text.find('=') == std::string::npos && split(text).name == word) return true;
  }
  return false;
}

// The value of the last pair with this name (compared without case when
// asked), as the estimator reads it; false when there is none.
bool pairValue(const EquationOptions& options, std::string_view name, bool ignoreCase, std::string& value) {
  bool found = false;
  // The loop runs to the end so that a later pair replaces an earlier one, as in parseArchOptions:
  // "BACKCAST=0.7" followed by "BACKCAST=1" leaves "1". Without a match value keeps what the
  // caller put there.
  for (const std::string& text : options) {
    if (text.empty()) continue;
    const Option o = split(text);
    if (!o.pair) continue;
    if (ignoreCase ? sameWord(o.name, name) : o.name == name) {
      value = o.value;
      found = true;
    }
  }
  return found;
}

// The first two slots hold the ARCH and GARCH orders by place.
constexpr size_t kOrderSlots = 2;

// Closes the gaps the rewrites leave. The order slots stay where they are:
// a word moved into an empty one of them would be read as an order.
void pack(EquationOptions& options) {
  EquationOptions out;
  // next starts level with the first slot after the orders and moves only when a string is kept,
  // so it never passes i and the strings keep their sequence.
  size_t next = kOrderSlots;
  for (size_t i = 0; i < options.size(); ++i) {
    if (i < kOrderSlots) out[i] = std::move(options[i]);
    else if (!options[i].empty()) out[next++] = std::move(options[i]);
  }
  options = std::move(out);
}

// Returns true when the order is outside 0 to 9 and the error has been set, the opposite sense to
// invalid and parseArchOptions.
bool orderError(int32_t order, const char* subject) {
  if (order < 0) {
    threadErrorSetWithTexts(kNegativeOrderError, vstring(subject), vstring());
    return true;
  }
  if (order > 9) {
    threadErrorSetWithTexts(kOrderTooLargeError, vstring(subject), vstring());
    return true;
  }
  return false;
}

// The result is always false, so that a parser can set the error and leave in one return
// statement.
bool invalid(const char* subject) {
  threadErrorSetWithTexts(errorcode::kIsInvalid, vstring(subject), vstring());
  return false;
}

}  // namespace

// The order arguments are in-out: what no option sets keeps the caller's value, so the caller must
// fill them first. Options are taken in list sequence and a later one overrides an earlier one.
// The result is 0 for the plain model, 1 for EGARCH, 2 for the component model, 4 for PARCH and 8
// for NGARCH. Names are compared with case, and unknown words are passed over without an error.
int32_t archVariantFromOptions(const EquationOptions& options, int32_t& asymmetricOrder, int32_t& thresholdOrder,
                               int32_t& garchOrder, int32_t& archOrder, int32_t& archInMean) {
  // The order slots are read before the loop because "E" copies the ARCH order.
  if (isDigitString(options[0])) archOrder = std::atoi(options[0].c_str());
  if (isDigitString(options[1])) garchOrder = std::atoi(options[1].c_str());
  int32_t variant = 0;
  for (const std::string& text : options) {
    if (text.empty()) continue;
    const Option o = split(text);
    const std::string& w = o.name;
    if (!o.pair) {
      if (w == "EGARCH" || w == "E") {
        variant = 1;
        // With the options "2", "1", "E" the asymmetric order becomes 2; "EGARCH" in its place
        // leaves the caller's value.
        if (w == "E") asymmetricOrder = archOrder;
      } else if (w == "PARCH") {
        variant = 4;
      } else if (w == "NGARCH") {
        variant = 8;
      } else if (w == "CGARCH" || w == "C") {
        variant = 2;
      } else if (w == "A") {
        variant = 2;
        // This is only a starting order: a "THRSH=2" further down the list replaces the 1.
        thresholdOrder = 1;
      } else if (w == "TARCH" || w == "T") {
        thresholdOrder = 1;
      } else if (w == "R" || w == "M") {
        archInMean = 1;
      } else if (w == "V") {
        archInMean = 2;
      }
      continue;
    }
    if (w == "PARCH") {
      // Only the variant is chosen here; parseArchOptions reads the value as the fixed power.
      variant = 4;
    } else if (w == "THRSH" && isDigitString(o.value)) {
      thresholdOrder = std::atoi(o.value.c_str());
    } else if (w == "ASY" && isDigitString(o.value)) {
      asymmetricOrder = std::atoi(o.value.c_str());
    } else if (w == "ARCHM") {
      // Any other value leaves archInMean as it was.
      if (o.value == "STD" || o.value == "SD") archInMean = 1;
      if (o.value == "VAR") archInMean = 2;
      if (o.value == "LOG") archInMean = 3;
    }
  }
  return variant;
}

// Fills out from the options and checks it for the method fullCode. On false an error is pending
// and out may be partly filled. Variant and orders come first, then the remaining settings, then
// the checks that depend on the variant.
bool parseArchOptions(const EquationOptions& options, int32_t fullCode, ArchOptionSettings& out) {
  out = ArchOptionSettings();
  if (threadErrorPending()) return false;
  ArchOptionSettings& s = out;
  s.variant = archVariantFromOptions(options, s.asymmetricOrder, s.thresholdOrder, s.garchOrder, s.archOrder,
                                     s.archInMean);
  bool backcastGiven = false;
  for (const std::string& text : options) {
    if (text.empty()) continue;
    const Option o = split(text);
    if (!o.pair) {
      if (sameWord(o.name, "INTEGRATED")) s.integrated = true;
      if (sameWord(o.name, "VT")) s.varianceTargeting = true;
      if (o.name == "B") s.stepSearch = true;
      if (o.name == "H") s.robust = true;
      continue;
    }
    if (o.name == "TDIST") {
      const double v = numberOf(o.value);
      // The variance of a t distribution is finite only above 2 degrees of freedom, so 2 itself is
      // refused.
      if (isNA(v) || v <= 2.0) {
        threadErrorSet(kTDistributionError);
        return false;
      }
      // The value is checked under every method but kept only for t errors; GED below works the
      // same way with code 40.
      if (fullCode == 39) {
        s.fixedParameter = true;
        s.parameterValue = v;
      }
    } else if (o.name == "GED") {
      const double r = numberOf(o.value);
      if (isNA(r) || r <= 0.0) return invalid("Non positive GED parameter");
      if (fullCode == 40) {
        s.fixedParameter = true;
        s.parameterValue = r;
      }
    } else if (o.name == "PARCH") {
      const double d = numberOf(o.value);
      if (isNA(d) || d <= 0.0) return invalid("Non-positive Power ARCH parameter");
      s.fixedPower = true;
      s.powerValue = d;
    } else if (sameWord(o.name, "BACKCAST")) {
      backcastGiven = true;
      // An unreadable weight becomes NA here and is refused by the range check after the loop.
      s.backcast = numberOf(o.value);
    }
  }
  // "Z" means a weight of 1, but an explicit BACKCAST wins wherever it stands in the list. This
  // has to wait until the loop has seen every option.
  if (!backcastGiven && hasWord(options, "Z")) s.backcast = 1.0;

  const int32_t v = s.variant;
  // The component model is left out because its two orders are set to 1 further down, whatever the
  // slots held.
  if (v != 2 && (orderError(s.archOrder, "Arch") || orderError(s.garchOrder, "Garch"))) return false;
  if (isNA(s.backcast) || s.backcast <= 0.0 || s.backcast > 1.0) {
    threadErrorSet(kBackcastWeightError);
    return false;
  }
  if (v == 0) {
    if (orderError(s.thresholdOrder, "Threshold ARCH")) return false;
    if (s.archOrder == 0 && s.garchOrder == 0 && s.thresholdOrder == 0) {
      threadErrorSet(kNoTermError);
      return false;
    }
    // Only the first conflict found is reported, so the sequence of the tests decides the error:
    // integrated together with a variance target comes before a missing ARCH or GARCH term.
    int32_t code = 0;
    if (s.integrated && s.varianceTargeting) code = kIntegratedWithTargetError;
    else if (s.integrated && s.archOrder == 0)
      code = errorcode::kArchTermRequired;
    else if (s.integrated && s.garchOrder == 0) code = kIntegratedNoGarchError;
    else if (s.varianceTargeting && s.thresholdOrder > 0)
      code = errorcode::kTargetWithThreshold;
    if (code != 0) {
      threadErrorSet(code);
      return false;
    }
    return true;
  }
  if (v == 1 || v == 4 || v == 8) {
    if (orderError(s.asymmetricOrder, "Aysmmetric ARCH")) return false;
    // EGARCH is exempt: its asymmetric order may exceed the ARCH order.
    if (v != 1 && s.asymmetricOrder > s.archOrder) return invalid("Asymmetric order greater than Arch order");
    if (s.archOrder == 0 && s.garchOrder == 0) {
      threadErrorSet(kNoTermError);
      return false;
    }
  }
  if (v == 2) {
    if (s.archOrder == 0 && s.thresholdOrder == 0) s.archOrder = 1;
    // The component model has one lag of each part.
    s.archOrder = 1;
    s.garchOrder = 1;
    // orderError is sure to set an error for these values and return true, so this returns false.
    if (s.thresholdOrder < 0 || s.thresholdOrder > 9) return !orderError(s.thresholdOrder, "Threshold ARCH");
  }
  // The plain model has already returned, so a variance target or an integrated model is refused
  // for every variant that gets here.
  if (s.varianceTargeting) {
    threadErrorSet(kTargetVariantError);
    return false;
  }
  if (s.integrated) {
    threadErrorSet(kIntegratedVariantError);
    return false;
  }
  return true;
}

bool archBackcastFitsOlderRecords(const Equation& equation) {
  const EquationOptions& options = equation.options();
  if (hasWordIgnoringCase(options, "INTEGRATED") || hasWordIgnoringCase(options, "VT")) return false;
  std::string text;
  const bool given = pairValue(options, "BACKCAST", true, text);
  bool near07 = !given;
  bool near1 = false;
  if (given) {
    const double x = numberOf(text);
    if (!isNA(x)) {
      // 0.7 has no exact binary form, so both weights are compared within a narrow band.
      near07 = x > 0.6999999999990 && x < 0.7000000000010;
      near1 = x > 0.999999999999 && x <= 1.0;
    }
    if (!near07 && !near1) return false;
  }
  return hasWord(options, "Z") ? !near07 : !near1;
}

// True when the letters can carry the specification. Estimates up to version 4000 pass untested.
// The starting orders are those that hold when the options name none.
bool archFitsClassicRecord(const Equation& equation) {
  if (equation.estimateVersion() <= 4000) return true;
  if (!archBackcastFitsOlderRecords(equation)) return false;
  if (equation.method() == method::kArchStudentT || equation.method() == method::kArchGed) return false;
  int32_t asymmetric = 1;
  int32_t threshold = 0;
  int32_t garch = 1;
  int32_t arch = 1;
  int32_t archInMean = 0;
  switch (archVariantFromOptions(equation.options(), asymmetric, threshold, garch, arch, archInMean)) {
    case 0: return threshold <= 1 && arch > 0 && archInMean != 3;
    // The letter "E" implies equal orders: "2", "1", "EGARCH" leaves the asymmetric order at 1 and
    // fails, while adding "ASY=2" passes. An ARCHM=LOG term has no letter in any variant.
    case 1: return asymmetric == arch && arch > 0 && archInMean != 3;
    // The letters hold a threshold order of 1 only ("A").
    case 2: return archInMean != 3 && threshold <= 1;
    default: return false;
  }
}

// Rewrites the words in place and drops what has no letter, such as the fixed distribution
// parameters, ARCHM=LOG and the PARCH words. archFitsClassicRecord tells beforehand whether the
// variant and its orders survive this.
void archOptionsToLetters(EquationOptions& options) {
  if (threadErrorPending()) return;
  int32_t asymmetric = 1;
  int32_t threshold = 0;
  int32_t garch = 1;
  int32_t arch = 1;
  int32_t archInMean = 0;
  // Variant and threshold order must be read before the loop, which clears the words they come
  // from.
  const int32_t variant = archVariantFromOptions(options, asymmetric, threshold, garch, arch, archInMean);
  // The threshold words are read in turn, the last one counting. In the
  // variants with threshold terms they go, and one letter stands for the
  // order they leave: "T" in the last one's place, or the component
  // model's "A".
  const bool thresholdVariant = variant == 0 || variant == 2;
  // The list size stands for no threshold word seen.
  size_t lastThreshold = options.size();
  for (size_t i = 0; i < options.size(); ++i) {
    std::string& text = options[i];
    if (text.empty()) continue;
    const Option o = split(text);
    if (o.pair) {
      if (o.name == "THRSH") {
        text.clear();
        lastThreshold = i;
      } else if (o.name == "ARCHM") {
        if (o.value == "STD" || o.value == "SD") text = "M";
        else if (o.value == "VAR") text = "V";
        else if (o.value == "LOG") text.clear();
      } else if (o.name == "PARCH" || o.name == "NGARCH" || o.name == "TDIST" || o.name == "GED" ||
                 o.name == "ASY") {
        text.clear();
      }
    } else if (thresholdVariant && (o.name == "TARCH" || o.name == "T")) {
      text.clear();
      lastThreshold = i;
    } else if (o.name == "TARCH") {
      text = "T";
    } else if (o.name == "EGARCH") {
      text = "E";
    } else if (o.name == "CGARCH" || o.name == "C" || (o.name == "A" && variant == 2)) {
      // The threshold order of the component model goes with its letter.
      text = threshold > 0 ? "A" : "C";
    } else if (o.name == "PARCH" || o.name == "NGARCH") {
      text.clear();
    }
  }
  // "TARCH" followed by "THRSH=0" leaves order 0, so both words go and no "T" is written. With
  // "THRSH=1" last, "T" takes that slot. The component model needs nothing here, since "A" already
  // carries its order.
  if (variant == 0 && threshold > 0 && lastThreshold < options.size()) options[lastThreshold] = "T";
  pack(options);
}

namespace {

// Puts the text after slot i, past the order slots, moving the strings
// after it down into the first free slot; false (the record's format error)
// when none is free.
bool insertAfter(EquationOptions& options, size_t i, std::string text) {
  // An order slot is never the target: for i = 0 the text goes to slot 2.
  const size_t at = std::max(i + 1, kOrderSlots);
  size_t free = at;
  while (free < options.size() && !options[free].empty()) ++free;
  if (free >= options.size()) {
    threadErrorSet(kRecordFormatError);
    return false;
  }
  // The move runs from the free slot backwards so that no string is overwritten before it has
  // moved. With "EGARCH", "M" and an empty slot from slot 2 on, "M" goes to slot 4 and the new
  // text to slot 3.
  for (size_t j = free; j > at; --j) options[j] = std::move(options[j - 1]);
  options[at] = std::move(text);
  return true;
}

}  // namespace

// A slot is rewritten only when its whole text is one of the letters, so words and settings
// already in the long form stay. If an insertion finds no room, the error is pending and the list
// is left partly rewritten.
void archLettersToOptions(EquationOptions& options) {
  if (threadErrorPending()) return;
  // "E" stood for an asymmetric order equal to the ARCH order, which
  // "EGARCH" alone would reset to 1.
  const int32_t archOrder = isDigitString(options[0]) ? std::atoi(options[0].c_str()) : 1;
  for (size_t i = 0; i < options.size(); ++i) {
    std::string& text = options[i];
    if (text == "T") {
      text = "THRSH=1";
    } else if (text == "E") {
      text = "EGARCH";
      // The inserted setting is met by the next turn of the loop, but it equals no letter and
      // stays as it is. For an ARCH order of 1 it is not needed.
      if (archOrder != 1 && !insertAfter(options, i, "ASY=" + std::to_string(archOrder))) return;
    } else if (text == "C") {
      text = "CGARCH";
    } else if (text == "V") {
      text = "ARCHM=VAR";
    } else if (text == "M") {
      text = "ARCHM=SD";
    } else if (text == "A") {
      text = "CGARCH";
      if (!insertAfter(options, i, "THRSH=1")) return;
    }
  }
}

// Removes every BACKCAST setting in any case of letters, then closes the gaps; a "Z" in the list
// stays.
void dropBackcastOptions(EquationOptions& options) {
  if (threadErrorPending()) return;
  for (std::string& text : options) {
    if (text.empty()) continue;
    const Option o = split(text);
    if (o.pair && sameWord(o.name, "BACKCAST")) text.clear();
  }
  pack(options);
}

// Spells out the weight that "Z" stands for, in the first empty slot. If the list is full it stays
// unchanged and no error is set.
void addBackcastForZ(EquationOptions& options) {
  if (threadErrorPending() || !hasWord(options, "Z")) return;
  for (std::string& text : options) {
    if (text.empty()) {
      text = "BACKCAST = 1";
      return;
    }
  }
}

// The hooks are shared state reached by reference, so the assignments take effect for every user
// of equationRecordHooks. A repeated call stores the same functions again.
void installArchRecordHooks() {
  EquationRecordHooks& hooks = equationRecordHooks();
  hooks.archFitsClassicRecord = archFitsClassicRecord;
  hooks.archBackcastFitsOlderRecords = archBackcastFitsOlderRecords;
  hooks.archOptionsToLetters = archOptionsToLetters;
  hooks.archLettersToOptions = archLettersToOptions;
  hooks.dropBackcastOptions = dropBackcastOptions;
  hooks.addBackcastForZ = addBackcastForZ;
}

}  // namespace tamrix
