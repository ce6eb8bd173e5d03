#pragma once
// The rules of the time-series operators: lags applied to the symbols and
// differences put into a normal form when simplifying, "dlog" as "d" of
// "log" in the primitive form, differences back in their shortest form for
// display, and every operator written out as sums and quotients of shifted
// copies of its series when time is expanded. "@expandtime" chooses the
// subtrees that are expanded.
//
// Orders, spans and window lengths must be integer nodes; other operand
// kinds leave the operator as it is.

#include <cstdint>

#include "formulon/rules/rule_support.h"

namespace tamrix::formulon {

// The longest window or difference that is written out: beyond it the
// operator stays as it is, so that a short formula cannot ask for millions
// of terms.
inline constexpr int32_t kMaxWrittenOutLength = 10000;

// "@lag"(x, n), simplify: x shifted by -n. "@lag"(y, 2) is y(-2).
class LagRule final : public EntryRule {
 public:
  explicit LagRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@lag"(x, {n1, n2 ...}), time expansion: the list of the lags.
class LagByListRule final : public EntryRule {
 public:
  explicit LagByListRule(const RuleEntries& entries) : EntryRule(ModeTimeExpand, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "d", simplify: d(x) is d(x, 1); d(x, 0) is x; d(x, 0, 0) is x and
// d(x, 0, 1) is d(x, 1).
class DifferenceNormalFormRule final : public EntryRule {
 public:
  explicit DifferenceNormalFormRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "d", simplify: d(d(x, p, s...), q, t...) is d(x, q + p, s..., t...).
class NestedDifferencesRule final : public EntryRule {
 public:
  explicit NestedDifferencesRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "d", display: the spans after the first become differences of order 0
// around the series: d(x, n, s1, s2, s3) shows as
// d(d(d(x, 0, s3), 0, s2), n, s1).
class DifferenceSpansFormRule final : public EntryRule {
 public:
  explicit DifferenceSpansFormRule(const RuleEntries& entries) : EntryRule(ModeDisplay, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "d", display: d(x, 1) shows as d(x).
class DifferenceOrderOneFormRule final : public EntryRule {
 public:
  explicit DifferenceOrderOneFormRule(const RuleEntries& entries) : EntryRule(ModeDisplay, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "d", display: d(log(x), ...) shows as dlog(x, ...).
class DifferenceOfLogFormRule final : public EntryRule {
 public:
  explicit DifferenceOfLogFormRule(const RuleEntries& entries) : EntryRule(ModeDisplay, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "d", time expansion: d(x, n, s...) as the sum of shifted copies of x,
// (1 - L)^n (1 - L^s)... x. Every operand after x must be an integer node.
// An order of 0 or less leaves d(x', n) for simplification to finish.
class DifferenceWriteOutRule final : public EntryRule {
 public:
  explicit DifferenceWriteOutRule(const RuleEntries& entries) : EntryRule(ModeTimeExpand, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "dlog", primitive: dlog(x, ...) is d(log(x), ...).
class LogDifferenceRule final : public EntryRule {
 public:
  explicit LogDifferenceRule(const RuleEntries& entries) : EntryRule(ModePrimitive, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@movsum"(x, n) and "@movav"(x, n), time expansion: x + x(-1) + ... +
// x(-(n - 1)), and that times n^-1 for the average.
class MovingSumWriteOutRule final : public EntryRule {
 public:
  MovingSumWriteOutRule(const RuleEntries& entries, bool average)
      : EntryRule(ModeTimeExpand, entries), average_(average) {}
  int32_t apply(RewriteContext& context) override;

 private:
  bool average_;
};

// The percentage changes, time expansion:
// "@pch"(x) is (x - x(-1)) / x(-1);
// "@pchy"(x, f) is (x - x(-f)) / x(-f);
// "@pcha"(x, f) is (x / x(-1))^f - 1, the one-period change compounded
// over f periods.
enum class PercentChange { OnePeriod, OverPeriods, Annualised };

class PercentChangeWriteOutRule final : public EntryRule {
 public:
  PercentChangeWriteOutRule(const RuleEntries& entries, PercentChange kind)
      : EntryRule(ModeTimeExpand, entries), kind_(kind) {}
  int32_t apply(RewriteContext& context) override;

 private:
  PercentChange kind_;
};

// "@expandtime"(e), simplify: e with every time-series operator written
// out. "@expandtime"(e, v), v a symbol or a list of symbols: only the
// operators whose series contain one of them (any lag of a series).
class ExpandTimeRule final : public EntryRule {
 public:
  explicit ExpandTimeRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

}  // namespace tamrix::formulon
