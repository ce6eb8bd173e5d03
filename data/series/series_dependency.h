#pragma once
// The formula of a series (seriesDepSpec), an expression record
// (objects/expression_dependency.h) that recomputes the series when a
// source changes, whole or one observation at a time. Long numeric formulas
// are evaluated on the pool (ThreadedSerDepUpdate); nothing is named,
// touched or notified there.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/expression_dependency.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_pool.h"

namespace tamrix {

class CompiledExpression;
class series;

// Numeric formulas are split over the pool only from this many observations
// on, with one part per this many cost units at most.
inline constexpr int32_t kThreadedSeriesMinimum = 301;
inline constexpr int32_t kSeriesWorkPerPart = 25000;

// The formula (or database link) of a series.
class seriesDepSpec : public RpnDepSpec {
 public:
  seriesDepSpec(series* owner, const vstring& text, int32_t kind, Page* page);

  int32_t rebuildSources() override;
  void update(int32_t stampSeconds, uint32_t stampSequence, int32_t reason) override;
  int32_t updateObservation(nobject* source, int32_t observation, int32_t reason) override;
  int32_t sourceDeleted(nobject* source) override;
  int32_t resolvePlaceholder(phantomDep* placeholder, nobject* object) override;
  CompiledExpression* compiledExpression() const override { return expression(); }
  // A database link (kind 1, or a formula that is one "database::name") is
  // fetched rather than compiled; with recompile its values are fetched at
  // once. Every other text is compiled as a formula.
  int32_t setSpecification(const vstring& text, int32_t kind, bool recompile) override;

  series* ownerSeries() const;
  // An unnamed series, when no error is pending, joins its page's list of
  // unnamed derived series (unnamedDerivedSeries below).
  void ensureListed();
  // The number of pool parts the last whole recomputation used (1 on the
  // calling thread, 0 when nothing was evaluated).
  int32_t lastPartCount() const { return lastPartCount_; }

 protected:
  bool wantsTextResult() const override;

 private:
  void recomputeAll();
  // Evaluates one observation into the series; errors are gathered into
  // `saved` (and, for an unnamed series, NA carrying the code is stored).
  void evaluateInto(int32_t t, class SavedError& saved);

  int32_t lastPartCount_ = 0;
  bool updating_ = false;
};

// The unnamed formula and linked series of a page, which the page brings up
// to date with its objects; a series leaves the list when it is destroyed.
// The list owns nothing.
std::vector<series*> unnamedDerivedSeries(const Page* page);
void forgetUnnamedDerived(const series* s);
// A page that goes lets go of its list.
void forgetUnnamedDerivedOf(const Page* page);

// Recomputes a numeric formula series over the pool: the observations are
// split into contiguous parts, each written by one part only.
class ThreadedSerDepUpdate : public ThreadedTask {
 public:
  ThreadedSerDepUpdate(CompiledExpression* expression, series* target);

  bool runPart(int32_t part, uintptr_t key) override;
  // Runs every part and waits for them; the first error of any part is
  // pending afterwards.
  void run();

  int32_t partCount() const { return parts_; }
  int32_t partFirst(int32_t part) const { return first_[static_cast<size_t>(part)]; }
  int32_t partLast(int32_t part) const { return last_[static_cast<size_t>(part)]; }

 private:
  CompiledExpression* expression_;
  double* values_;
  bool unnamed_;
  int32_t parts_ = 1;
  std::array<int32_t, kMaxPoolThreads> first_{};
  std::array<int32_t, kMaxPoolThreads> last_{};
};

// The partition of n observations into at most `parts` pieces (the pool's
// thread count, limited by the cost): first and last of each; a part that
// would start beyond n - 1 is empty (first > last). Returns the part count.
int32_t splitSeriesParts(int32_t n, int32_t poolThreads, int32_t cost,
                         std::array<int32_t, kMaxPoolThreads>& first,
                         std::array<int32_t, kMaxPoolThreads>& last);

}  // namespace tamrix
