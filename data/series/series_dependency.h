#pragma once
// The dependency records that recompute objects from a compiled expression:
// the formula of a series (seriesDepSpec) and, through the same base
// (RpnDepSpec), any record whose owner follows an expression over other
// objects of its page. The record compiles the text, registers the objects
// the code reads as its sources (a placeholder for a name that does not exist
// yet) and recomputes the owner when a source changes, whole or one
// observation at a time. Long numeric formulas are evaluated on the pool
// (ThreadedSerDepUpdate); nothing is named, touched or notified there.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/dependency_spec.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_pool.h"

namespace tamrix {

class CompiledExpression;
class series;

// The kinds of expression records.
namespace depkind {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kDatabaseLink = 1;
inline constexpr int32_t kCompiling = 2;
inline constexpr int32_t kFormula = 3;
// A formula taken up again (from storage, a refresh or a sample condition):
// names that do not exist yet are accepted and wait in placeholders.
inline constexpr int32_t kDeferredFormula = 4;
}  // namespace depkind

inline constexpr int32_t kNumericToTextError = 860;
inline constexpr int32_t kTextToNumericError = 861;

// Numeric formulas are split over the pool only from this many observations
// on, with one part per this many cost units at most.
inline constexpr int32_t kThreadedSeriesMinimum = 301;
inline constexpr int32_t kSeriesWorkPerPart = 25000;

class RpnDepSpec : public dependencySpec {
 public:
  RpnDepSpec(nobject* owner, const vstring& text, int32_t kind, Page* page);
  ~RpnDepSpec() override;

  int32_t rebuildSources() override;
  int32_t sourceDeleted(nobject* source) override;
  int32_t resolvePlaceholder(phantomDep* placeholder, nobject* object) override;
  void reset() override;
  bool isIdle() const override;
  int32_t refreshSources() override;
  // Compiles the text as the owner's formula; 1 on success, 0 with the
  // error pending (the kind stays 2 then). Kind 0 or an empty text drops
  // the formula and every source.
  int32_t setSpecification(const vstring& text, int32_t kind, bool recompile) override;

  // Recomputes now: update with a new stamp and reason 1.
  void updateNow();
  // Whether a source depends on the object (at any depth).
  bool sourcesDependOn(const nobject* object) const;

  int32_t kind() const { return kind_; }
  int32_t firstObservation() const { return first_; }
  int32_t lastObservation() const { return last_; }
  CompiledExpression* expression() const { return expression_.get(); }

 protected:
  // The owner's result must be text.
  virtual bool wantsTextResult() const { return false; }
  void dropExpression();
  void setRange(int32_t first, int32_t last) {
    first_ = first;
    last_ = last;
  }
  // The owner's observations a change of `source` at `observation` reaches,
  // one for each place the formula reads the source (moved back by its lag);
  // none when the record is idle or circular or the change is older than the
  // owner. The expression is bound and evaluating afterwards.
  std::vector<int32_t> observationsReachedBy(nobject* source, int32_t observation);
  // The stamp given is older than the owner's.
  bool isStale(int32_t stampSeconds, uint32_t stampSequence) const;
  // Whether the source is one of the samples and groups the expression
  // names (the extra list); a change there recomputes the whole owner.
  bool extraListHolds(const nobject* source) const;
  // When a group whose members the expression took by position has other
  // members now, the text is compiled again (kind 4); false when that fails,
  // with the error pending.
  bool recompileForChangedLists();

 private:
  // A sample or group the expression names, with the member text a group
  // had when its members were taken by position.
  struct ExtraSource {
    nobject* object = nullptr;
    vstring name;
    vstring memberText;
    bool membersTaken = false;
  };
  void buildExtraList();

  std::unique_ptr<CompiledExpression> expression_;
  std::vector<ExtraSource> extra_;
  int32_t first_ = -1;
  int32_t last_ = -1;
  int32_t kind_ = depkind::kNone;
};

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

  series* ownerSeries() const;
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
