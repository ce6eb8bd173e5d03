/*
 * Reduces a run of numbers or fixed-width texts to one value chosen by a method code. Two kernels
 * do the work, one for doubles and one for texts; the entry points build a rule set, move to the
 * start of the run and pass it on. The numeric kernel settles special cases first, hands order
 * statistics to the quantile routines, and bases the other methods on one counting and summing
 * pass. The text kernel answers with an entry number, which its wrappers turn into a pointer into
 * the caller's storage. Two further functions translate option bits and method words into codes.
 */
#include "tabulation/contraction.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "runtime/missing_value.h"
#include "tabulation/conversion_methods.h"
#include "tabulation/quantiles.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Reads the run without copying: entry i is values[at(i)].
struct RunView {
  const double* values;
  const int32_t* index;
  int32_t n;
  // Without an index the position itself is the observation number, so first and last can compare
  // at(i) in both cases.
  int32_t at(int32_t i) const { return index != nullptr ? index[i] : i; }
  double operator[](int32_t i) const { return values[at(i)]; }
};

// With no checks a NaN counts as used and runs through the sums, and the number of missing values
// stays 0.
bool isMissing(const ContractionRules& rules, double x) {
  if (rules.naMode == kNaNoChecks) return false;
  return rules.naByExponent ? isNA(x) : std::isnan(x);
}

// Methods that give a lone value back unchanged. The others alter it: for the single value 3 the
// sum of squares is 9, the variance 0 and the count 1.
bool keepsSingleEntry(int32_t code) {
  switch (code) {
    case kContractMean:
    case kContractMedian:
    case kContractMax:
    case kContractMin:
    case kContractSum:
    case kContractFirst:
    case kContractLast:
    case kContractUnique:
    case kContractNotAllowed: return true;
    default: return false;
  }
}

// The central moments of the used values (two passes; the first pass's
// rounding is removed through a = sum(d)/m).
struct Moments {
  // a is the mean deviation left over from the provisional mean; b, s3 and s4 are sums of the
  // second, third and fourth powers about the corrected mean. They are not yet divided by m.
  double m = 0, a = 0, b = 0, s3 = 0, s4 = 0;
};

// Needs m of at least 1, since it divides by it; m must be the count of values that isMissing lets
// through.
Moments centralMoments(const ContractionRules& rules, const RunView& run, double mean, int32_t m) {
  Moments out;
  out.m = m;
  double sd = 0, sd2 = 0, sd3 = 0, sd4 = 0;
  for (int32_t i = 0; i < run.n; ++i) {
    const double x = run[i];
    if (isMissing(rules, x)) continue;
    const double d = x - mean;
    const double d2 = d * d;
    sd += d;
    sd2 += d2;
    sd3 += d2 * d;
    sd4 += d2 * d2;
  }
  const double fm = m;
  out.a = sd / fm;
  // Moves the sums from the provisional mean to mean + a. For 1, 2, 6 with a provisional mean of
  // 2, sd is 3 and a is 1, so b = 17 - 3 = 14, the sum of squares about 3. In the same way s3 = 63
  // - 45 = 18 and s4 = 257 - 72 - 84 - 3 = 98. The order matters: s3 needs b, and s4 needs both.
  out.b = sd2 - fm * out.a * out.a;
  out.s3 = sd3 - out.a * (fm * out.a * out.a + 3.0 * out.b);
  out.s4 = sd4 - 4.0 * out.a * out.s3 - 6.0 * out.a * out.a * out.b - fm * out.a * out.a * out.a * out.a;
  return out;
}

double selectOrderStatistic(const ContractionRules& rules, const RunView& run, int32_t code,
                            double probability, int32_t* scratch) {
  std::vector<int32_t> own;
  if (scratch == nullptr) {
    own.resize(static_cast<size_t>(run.n));
    scratch = own.data();
  }
  // Without an index this writes 0, 1, 2 and so on, so the selection routines get an index array
  // in both cases.
  for (int32_t i = 0; i < run.n; ++i) scratch[i] = run.at(i);
  const bool median = code == kContractMedian;
  if (rules.naMode == kNaNoChecks) {
    return median ? medianIndexed(run.n, scratch, run.values, nullptr, false)
                  : quantileIndexed(run.n, scratch, run.values, probability, rules.quantileMethod, nullptr,
                                    false);
  }
  // NaN only, whatever the rule set: infinities are ordered values here.
  int32_t naCount = 0;
  const double result = median ? medianIndexedSkipNA(run.n, scratch, run.values, nullptr, &naCount)
                               : quantileIndexedSkipNA(run.n, scratch, run.values, probability,
                                                       rules.quantileMethod, nullptr, &naCount);
  // The skipping routine serves propagation too, because it reports how many NaN it left out; a
  // single one turns the result into NA.
  if (rules.naMode == kNaPropagate && naCount > 0) return NA;
  return result;
}

}  // namespace

double contractRun(const ContractionRules& rules, const double* values, const int32_t* index, int32_t n,
                   int32_t code, double probability, int32_t* scratch) {
  if (n < 0) n = 0;
  const RunView run{values, index, n};
  // Comes before the missing-value tests, so a lone NaN is returned as it is. Under skipping with
  // emptyTotalsZero, the sum of one NaN is therefore NaN, while the sum of two is 0.
  if (rules.oneEntryRule && n == 1 && !rules.incomplete && keepsSingleEntry(code)) return run[0];
  // An incomplete group is NA whatever its values. With no contraction allowed, even one entry
  // reports the error here, whereas a complete group needs two.
  if (rules.naMode == kNaPropagate && rules.incomplete) {
    if (code == kContractNotAllowed && n >= 1) threadErrorSet(kContractionDisallowedError);
    return NA;
  }
  // kContractDefault and kContractUnrecognised lie above the last usable code, so they must be
  // resolved before the call or they end here.
  if (code < 0 || code > kContractNotAllowed) {
    threadErrorSet(rules.badCodeError);
    return NA;
  }
  if (code == kContractMedian || code == kContractQuantile) {
    if (n == 0) return NA;
    return selectOrderStatistic(rules, run, code, probability, scratch);
  }

  // One pass: the count of used values, their sum and their sum of squares.
  int32_t m = 0;
  double sum = 0, sumsq = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = run[i];
    if (isMissing(rules, x)) continue;
    ++m;
    sum += x;
    sumsq += x * x;
  }
  const int32_t missing = n - m;
  const bool propagate = rules.naMode == kNaPropagate && missing > 0;

  switch (code) {
    case kContractMean: {
      if (m < 1 || propagate) return NA;
      const double v = sum / m;
      // An infinite mean has no rounding to correct (inf - inf would be NaN).
      if (!std::isfinite(v)) return v;
      // Deviations from an exact mean sum to 0, so d / m is the rounding error of v.
      double d = 0;
      for (int32_t i = 0; i < n; ++i)
        if (!isMissing(rules, run[i])) d += run[i] - v;
      return v + d / m;
    }
    case kContractSum:
    case kContractSumsq:
      if (propagate) return NA;
      if (m < 1) return rules.emptyTotalsZero ? 0.0 : NA;
      return code == kContractSum ? sum : sumsq;
    case kContractVar:
    case kContractStdev:
    case kContractSkew:
    case kContractKurt: {
      if (m < 1 || propagate) return NA;
      const Moments mo = centralMoments(rules, run, sum / m, m);
      if (code == kContractVar) return mo.b / m;
      // The divisor differs from that of the variance, so this is not its square root: 2, 4, 6
      // have variance 8 / 3 but standard deviation 2. A single used value has variance 0 and no
      // standard deviation.
      if (code == kContractStdev) return m < 2 ? NA : std::sqrt(mo.b / (m - 1));
      const double m2 = mo.b / m;
      // Equal values give m2 = 0, which the ratios below would divide by; the negated test also
      // turns away a NaN.
      if (!(m2 > 0)) return NA;
      return code == kContractSkew ? (mo.s3 / m) / std::pow(m2, 1.5) : (mo.s4 / m) / (m2 * m2);
    }
    case kContractMax:
    case kContractMin: {
      if (propagate) return NA;
      // A flag records whether a value has been used, because best may itself hold a NaN when
      // nothing is checked.
      bool have = false;
      double best = NA;
      for (int32_t i = 0; i < n; ++i) {
        const double x = run[i];
        if (isMissing(rules, x)) continue;
        if (!have || (code == kContractMax ? x > best : x < best)) best = x;
        have = true;
      }
      return best;
    }
    case kContractNobs: return m;
    case kContractNAs: return missing;
    case kContractFirst:
    case kContractLast: {
      // By observation number: the smallest (largest) one, valid or not when
      // NA is not skipped.
      const bool first = code == kContractFirst;
      const bool skip = rules.naMode == kNaSkip;
      // Observation numbers must not be negative, since -1 means none picked yet. The pick is such
      // a number and not a position in the run: with index 7, 3, 9 the first value is values[3].
      int32_t pick = -1;
      for (int32_t i = 0; i < n; ++i) {
        if (skip && isMissing(rules, run[i])) continue;
        const int32_t obs = run.at(i);
        if (pick < 0 || (first ? obs < pick : obs > pick)) pick = obs;
      }
      return pick < 0 ? NA : values[pick];
    }
    case kContractUnique: {
      if (n == 0) return NA;
      const double head = run[0];
      // Skipping does not pass over missing values here: one of them makes the answer NA under
      // kNaSkip as well.
      if (rules.naMode != kNaNoChecks && missing > 0) return NA;
      for (int32_t i = 1; i < n; ++i)
        if (!(run[i] == head)) return NA;
      return head;
    }
    case kContractNotAllowed:
      if (n == 0) return NA;
      if (n > 1) {
        threadErrorSet(kContractionDisallowedError);
        return NA;
      }
      return run[0];
    default: return NA;
  }
}

// The result starts as entry -1 and count 0, so each early return below means the empty text, or a
// count of 0.
TextContraction contractTextRun(const ContractionRules& rules, const char* base, int32_t width,
                                const int32_t* index, int32_t n, int32_t code) {
  TextContraction out;
  if (n < 0) n = 0;
  auto at = [&](int32_t i) { return index != nullptr ? index[i] : i; };
  auto cell = [&](int32_t e) {
    // The offset is computed in ptrdiff_t because width * e can exceed 32 bits: width 100 and
    // entry 30000000 give 3000000000.
    return StrnRef{const_cast<char*>(base) + static_cast<ptrdiff_t>(width) * e, width};
  };
  auto empty = [&](int32_t e) { return cell(e).isEmpty(); };
  if (rules.naMode == kNaPropagate && rules.incomplete) return out;
  if (n == 0) return out;

  switch (code) {
    case kContractMax:
    case kContractMin: {
      const bool max = code == kContractMax;
      bool metEmpty = false;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t e = at(i);
        // With no checks an empty cell competes like any other text.
        if (rules.naMode != kNaNoChecks && empty(e)) {
          metEmpty = true;
          continue;
        }
        if (out.entry < 0) {
          out.entry = e;
          continue;
        }
        const int32_t c = cell(e).compare(cell(out.entry));
        // The strict comparison keeps the earliest entry among texts that compare equal.
        if (max ? c > 0 : c < 0) out.entry = e;
      }
      if (rules.naMode == kNaPropagate && metEmpty) out.entry = -1;
      return out;
    }
    case kContractFirst:
    case kContractLast: {
      const bool first = code == kContractFirst;
      const bool skip = rules.naMode == kNaSkip;
      int32_t pickPos = -1;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t e = at(i);
        if (skip && empty(e)) continue;
        // With index 7, 9, 3 run order gives 7 as first and 3 as last, while observation numbers
        // give 3 and 9. pickPos holds a position in the run, so it goes through at() before use.
        if (rules.textFirstInRunOrder) {
          if (pickPos < 0 || !first) pickPos = i;
        } else if (pickPos < 0 || (first ? e < at(pickPos) : e > at(pickPos))) {
          pickPos = i;
        }
      }
      // With every cell empty while skipping, the matrix engine answers one
      // of the empty cells; the run-time family the empty text.
      if (pickPos < 0 && !rules.textFirstInRunOrder) pickPos = first ? 0 : n - 1;
      out.entry = pickPos < 0 ? -1 : at(pickPos);
      return out;
    }
    case kContractUnique: {
      if (rules.textUniqueByCollation) {
        const StrnRef head = cell(at(0));
        for (int32_t i = 1; i < n; ++i)
          if (cell(at(i)).compare(head) != 0) return out;
        out.entry = head.isEmpty() ? -1 : at(0);
        return out;
      }
      if (rules.naMode == kNaNoChecks) {
        // Comparing neighbours is enough, as equality carries along the run.
        for (int32_t i = 1; i < n; ++i)
          if (!cell(at(i)).equals(cell(at(i - 1)))) return out;
        out.entry = at(0);
        return out;
      }
      // head is the first cell with text. When all cells are empty it stays -1, and the result is
      // the empty text.
      int32_t head = -1;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t e = at(i);
        if (empty(e)) {
          if (rules.naMode == kNaPropagate) return out;
          continue;
        }
        if (head < 0) {
          head = e;
        } else if (!cell(e).equals(cell(head))) {
          return out;
        }
      }
      out.entry = head;
      return out;
    }
    case kContractNobs:
    case kContractNAs:
      if (rules.textCounts) {
        int32_t missing = 0;
        for (int32_t i = 0; i < n; ++i) missing += empty(at(i)) ? 1 : 0;
        out.count = code == kContractNobs ? n - missing : missing;
        return out;
      }
      // Without text counts these codes are treated like the other numeric methods after the
      // switch.
      break;
    case kContractNotAllowed:
      if (n > 1) {
        threadErrorSet(kContractionDisallowedError);
        return out;
      }
      out.entry = at(0);
      return out;
    default: break;
  }
  // A numeric method cannot reduce several texts, but a single text needs no reducing and is
  // returned. The early return for n == 0 guarantees that at(0) exists.
  if (n > 1) {
    threadErrorSet(kContractionNotForAlphaError);
    return out;
  }
  out.entry = at(0);
  return out;
}

// ---- The run-time family ----------------------------------------------

namespace {

// The fields left at their defaults matter too: without the one-entry rule a lone infinity is
// missing, so its sum is NA, and totals over no used value are NA.
ContractionRules runtimeRules(bool strict, bool indexed) {
  ContractionRules rules;
  rules.naByExponent = true;
  rules.naMode = strict ? kNaPropagate : kNaSkip;
  rules.quantileMethod = 0;
  rules.badCodeError = indexed ? kBadContractionCodeIndexedError : kBadContractionCodePlainError;
  rules.textFirstInRunOrder = true;
  rules.textUniqueByCollation = true;
  rules.textCounts = true;
  return rules;
}

// base must be the pointer the kernel was given, since entries are counted from it. The text
// returned stays valid only as long as that storage.
TextContractionResult textResult(const TextContraction& t, const char* base, int32_t width) {
  TextContractionResult r;
  r.count = t.count;
  r.text = t.entry < 0 ? emptyContractionText() : base + static_cast<ptrdiff_t>(width) * t.entry;
  return r;
}

}  // namespace

double contractValues(const double* values, int32_t n, int32_t code, bool strict, double probability,
                      int32_t* scratch) {
  return contractRun(runtimeRules(strict, false), values, nullptr, n, code, probability, scratch);
}

double contractValuesIndexed(const double* values, const int32_t* index, int32_t n, int32_t code, bool strict,
                             double probability, int32_t* scratch) {
  return contractRun(runtimeRules(strict, true), values, index, n, code, probability, scratch);
}

const char* emptyContractionText() {
  // One byte long, so readers must stop at the terminator and not read a full cell width. Being
  // static, it outlives the call and must not be freed.
  static const char empty[1] = {0};
  return empty;
}

TextContractionResult contractTexts(const char* base, int32_t width, int32_t n, int32_t code, bool strict) {
  return textResult(contractTextRun(runtimeRules(strict, false), base, width, nullptr, n, code), base, width);
}

TextContractionResult contractTextsIndexed(const char* base, int32_t width, const int32_t* index, int32_t n,
                                           int32_t code, bool strict) {
  return textResult(contractTextRun(runtimeRules(strict, true), base, width, index, n, code), base, width);
}

int32_t contractionMethodCode(int32_t option) {
  // Only the low four bits choose the method: 0x13 is looked up as 3. On failure the whole option
  // is returned, so the result alone does not show the error.
  const int32_t code = contractionOfHighToLowMethod(option & 0xF);
  if (code >= 0) return code;
  threadErrorSet(errorcode::kInvalidContraction);
  return option;
}

// ---- The matrix-engine family -----------------------------------------

bool ContractionSpec::isNumericOnly() const {
  // The counts are numeric only here, in line with engineRules, which leaves textCounts off.
  switch (method) {
    case kContractMax:
    case kContractMin:
    case kContractFirst:
    case kContractLast:
    case kContractUnique:
    case kContractNotAllowed: return false;
    default: return true;
  }
}

int32_t parseContractionMethod(std::string_view text, bool* outPropagate) {
  if (outPropagate != nullptr) *outPropagate = false;
  // Drops leading blanks and control characters only. The unsigned cast keeps bytes above 127 from
  // turning negative and being dropped with them.
  size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
  const std::string_view word = text.substr(start);
  if (const ConversionMethod* m = conversionMethodOfWord(word); m != nullptr && m->contraction >= 0)
    return m->contraction;
  // The letters of the high-to-low methods, in lower case only.
  auto letterCode = [](char c) -> int32_t {
    const ConversionMethod* m = c >= 'a' && c <= 'z' ? conversionMethodOfLetter(c) : nullptr;
    return m != nullptr && m->contraction >= 0 ? m->contraction : kContractUnrecognised;
  };
  if (word.size() == 1) return letterCode(word[0]);
  if (word.size() == 2) {
    // The n may stand on either side of the letter, so nx and xn both look up x. With no n the
    // letter becomes a null character, which fails the range test and gives kContractUnrecognised.
    const char letter = word[0] == 'n' ? word[1] : (word[1] == 'n' ? word[0] : '\0');
    const int32_t code = letterCode(letter);
    // The flag is raised only for a recognised letter; otherwise it keeps the false set on entry.
    if (code != kContractUnrecognised && outPropagate != nullptr) *outPropagate = true;
    return code;
  }
  return kContractUnrecognised;
}

namespace {

// The text fields keep their defaults, so first and last go by observation number and counting
// texts is an error for more than one cell.
ContractionRules engineRules(const ContractionSpec& spec, bool incomplete) {
  ContractionRules rules;
  rules.naByExponent = false;
  rules.naMode = spec.naMode;
  rules.emptyTotalsZero = true;
  rules.oneEntryRule = true;
  rules.incomplete = incomplete;
  rules.quantileMethod = spec.quantileMethod;
  rules.badCodeError = kBadContractionCodeIndexedError;
  return rules;
}

}  // namespace

double contractGroup(int32_t count, const double* values, const int32_t* index, const ContractionSpec& spec,
                     int32_t offset, int32_t* workspace, bool incomplete) {
  const ContractionRules rules = engineRules(spec, incomplete);
  // With an index the offset moves the index alone, because its entries already number values from
  // the start; without one it moves values.
  if (index != nullptr)
    return contractRun(rules, values, index + offset, count, spec.method, spec.quantile, workspace);
  return contractRun(rules, values + offset, nullptr, count, spec.method, spec.quantile, workspace);
}

StrnRef contractTextGroup(int32_t count, const StrnVector& cells, const int32_t* index,
                          const ContractionSpec& spec, int32_t offset, bool incomplete) {
  const ContractionRules rules = engineRules(spec, incomplete);
  const char* base = cells.data;
  const int32_t* run = index != nullptr ? index + offset : nullptr;
  // Without an index, entries count from the shifted base, and the returned pointer must use the
  // same one: width 8 and offset 3 move base by 24 bytes, so entry 2 starts at byte 40 of the
  // cells.
  if (index == nullptr) base += static_cast<ptrdiff_t>(cells.width) * offset;
  const TextContraction t = contractTextRun(rules, base, cells.width, run, count, spec.method);
  if (t.entry < 0) return StrnRef{};
  return StrnRef{const_cast<char*>(base) + static_cast<ptrdiff_t>(cells.width) * t.entry, cells.width};
}

}  // namespace tamrix
