/*
 * Works out which member uses which observation and answers layout and counting questions from
 * that. The constructor takes one sample for all members; a caller with differing members then
 * calls makeMemberSamples, narrows the copies it gets from memberValidity, and calls finish.
 * finish replaces the shared sample by the union of the copies and builds the period tables, which
 * the period, indicator and overlap queries read, so these belong after it. Starts and strides
 * describe a full member by period rectangle, even when some cells are absent.
 */
#include "estimation/pool/pool_sample_index.h"

#include "runtime/error_codes.h"
#include "sets/samples/sample.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

}  // namespace

PoolSampleIndex::PoolSampleIndex(sample* shared, int32_t memberCount) : shared_(shared), memberCount_(memberCount) {
  periodMemberCounts_.reserve(100);
  periodObservations_.reserve(100);
  periodMap_.reserve(100);
  if (threadErrorPending()) return;
  if (memberCount > 0 && shared != nullptr && shared->includedCount() > 0) {
    // Until member samples are made, everyone uses the same observations, so the total is a plain
    // product: 3 members over 20 observations give 60.
    balanced_ = true;
    observationCount_ = memberCount * shared->includedCount();
  } else {
    threadErrorSet(errorcode::kInsufficientObservations);
  }
}

PoolSampleIndex::~PoolSampleIndex() { dropMemberSamples(); }

void PoolSampleIndex::makeMemberSamples() {
  if (threadErrorPending()) return;
  // Clearing the flag makes memberValidity hand out the individual copies instead of the shared
  // sample; finish decides the flag again.
  balanced_ = false;
  memberSamples_.clear();
  for (int32_t i = 0; i < memberCount_ && !threadErrorPending(); ++i)
    memberSamples_.push_back(std::make_unique<sample>(*shared_));
}

void PoolSampleIndex::dropMemberSamples() { memberSamples_.clear(); }

void PoolSampleIndex::finish() {
  if (threadErrorPending()) return;
  if (!memberSamples_.empty()) {
    observationCount_ = 0;
    balanced_ = true;
    for (const auto& m : memberSamples_) {
      observationCount_ += m->includedCount();
      // Comparing each sample with the first is enough, since samples equal to the first are equal
      // to one another.
      balanced_ = balanced_ && m->sameSelection(*memberSamples_.front());
    }
    // The union over the whole page: every observation some member uses.
    union_ = std::make_unique<sample>(*memberSamples_.front());
    uint8_t* flags = union_->flagBytes();
    const int32_t n = union_->obsCount();
    for (int32_t t = 0; t < n; ++t) {
      bool any = false;
      for (const auto& m : memberSamples_) any = any || m->isIncluded(t);
      flags[t] = any ? 1 : 0;
    }
    // The flags were written directly into the byte array, so the sample must be recomputed before
    // its bounds and count are read below.
    union_->recompute(true);
    // From here the index refers to its own union and no longer to the caller's sample.
    shared_ = union_.get();
    // With identical members the union equals each of them, so the copies can go. This must follow
    // the union, which is built from them.
    if (balanced_) dropMemberSamples();
  }
  const int32_t first = shared_->firstObservation();
  const int32_t last = shared_->lastObservation();
  mapFirst_ = first;
  periodMemberCounts_.clear();
  periodObservations_.clear();
  // The map spans first to last, with -1 for observations nobody uses. If 10, 12 and 14 are
  // included, it holds 0, -1, 1, -1, 2 and periodObservations_ holds 10, 12, 14.
  periodMap_.assign(last >= first ? static_cast<size_t>(last - first + 1) : 0, -1);
  for (int32_t t = first; t <= last; ++t) {
    if (!shared_->isIncluded(t)) continue;
    int32_t count = memberCount_;
    if (!balanced_) {
      count = 0;
      for (const auto& m : memberSamples_) count += m->isIncluded(t) ? 1 : 0;
    }
    periodMap_[static_cast<size_t>(t - first)] = static_cast<int32_t>(periodObservations_.size());
    periodMemberCounts_.push_back(count);
    periodObservations_.push_back(t);
  }
}

int32_t PoolSampleIndex::periodCount() const { return shared_ != nullptr ? shared_->includedCount() : 0; }

// The result stays owned by the index or by the caller of the constructor. The member number is
// not range-checked.
sample* PoolSampleIndex::memberValidity(int32_t i) const {
  if (balanced_ || memberSamples_.empty()) return shared_;
  return memberSamples_[static_cast<size_t>(i)].get();
}

bool PoolSampleIndex::present(int32_t member, int32_t observation) const {
  return shared_->isIncluded(observation) && memberValidity(member)->isIncluded(observation);
}

int32_t PoolSampleIndex::groupCount(int32_t d) const { return d == 1 ? memberCount_ : periodCount(); }

int32_t PoolSampleIndex::groupLength(int32_t d) const { return d == 1 ? periodCount() : memberCount_; }

// Row of a group's first cell. With 3 members and 4 periods in order 1, member 2 starts at row 8
// and period 2 at row 2; in order 2, member 2 starts at row 2 and period 2 at row 6.
int32_t PoolSampleIndex::groupStart(int32_t g, int32_t d, int32_t order) const {
  if (d == 1) return order == 1 ? g * periodCount() : g;
  return order == 1 ? g : g * memberCount_;
}

// Distance between neighbouring cells of a group. In the 3 by 4 case in order 1, period 2 steps by
// 4 through rows 2, 6 and 10.
int32_t PoolSampleIndex::groupStride(int32_t d, int32_t order) const {
  if (d == 1) return order == 1 ? 1 : memberCount_;
  return order == 1 ? periodCount() : 1;
}

int32_t PoolSampleIndex::periodOf(int32_t observation) const {
  const int32_t k = observation - mapFirst_;
  if (k < 0 || k >= static_cast<int32_t>(periodMap_.size())) return -1;
  return periodMap_[static_cast<size_t>(k)];
}

int32_t PoolSampleIndex::periodObservation(int32_t period) const {
  return periodObservations_[static_cast<size_t>(period)];
}

int32_t PoolSampleIndex::memberObservationCount(int32_t i) const { return memberValidity(i)->includedCount(); }

// Counts the observations really present, whereas groupLength counts the cells of the rectangle;
// the two differ only when members are missing.
int32_t PoolSampleIndex::groupSize(int32_t g, int32_t d) const {
  return d == 1 ? memberObservationCount(g) : periodMemberCounts_[static_cast<size_t>(g)];
}

// Fills as many periods as fit and leaves any further elements of out untouched; the returned
// count covers the whole member sample even when out is shorter.
int32_t PoolSampleIndex::memberIndicators(int32_t i, std::span<int32_t> out) const {
  for (size_t t = 0; t < periodObservations_.size() && t < out.size(); ++t)
    out[t] = present(i, periodObservations_[t]) ? 1 : 0;
  return memberObservationCount(i);
}

int32_t PoolSampleIndex::periodIndicators(int32_t observation, std::span<int32_t> out) const {
  for (int32_t& x : out) x = 0;
  if (!shared_->isIncluded(observation)) return 0;
  for (int32_t i = 0; i < memberCount_ && i < static_cast<int32_t>(out.size()); ++i)
    out[static_cast<size_t>(i)] = present(i, observation) ? 1 : 0;
  // The inclusion test above guarantees a valid period number here, provided finish has built the
  // map.
  return periodMemberCounts_[static_cast<size_t>(periodOf(observation))];
}

// g is a group number in either dimension, so a period has to be translated to its page
// observation first.
int32_t PoolSampleIndex::groupIndicators(int32_t g, std::span<int32_t> out, int32_t d) const {
  return d == 1 ? memberIndicators(g, out) : periodIndicators(periodObservation(g), out);
}

int32_t PoolSampleIndex::memberIndicatorVector(int32_t i, std::span<double> out) const {
  for (size_t t = 0; t < periodObservations_.size() && t < out.size(); ++t)
    out[t] = present(i, periodObservations_[t]) ? 1.0 : 0.0;
  return memberObservationCount(i);
}

int32_t PoolSampleIndex::periodIndicatorVector(int32_t observation, std::span<double> out) const {
  for (double& x : out) x = 0.0;
  if (!shared_->isIncluded(observation)) return 0;
  for (int32_t i = 0; i < memberCount_ && i < static_cast<int32_t>(out.size()); ++i)
    out[static_cast<size_t>(i)] = present(i, observation) ? 1.0 : 0.0;
  return periodMemberCounts_[static_cast<size_t>(periodOf(observation))];
}

int32_t PoolSampleIndex::groupIndicatorVector(int32_t g, std::span<double> out, int32_t d) const {
  return d == 1 ? memberIndicatorVector(g, out) : periodIndicatorVector(periodObservation(g), out);
}

int32_t PoolSampleIndex::memberOverlap(int32_t i, int32_t j) const {
  if (threadErrorPending()) return -1;
  if (i == j) return memberObservationCount(i);
  int32_t n = 0;
  for (int32_t t : periodObservations_) n += present(i, t) && present(j, t) ? 1 : 0;
  return n;
}

// a and b are period numbers, not page observations; the result is the number of members present
// in both.
int32_t PoolSampleIndex::periodOverlap(int32_t a, int32_t b) const {
  if (threadErrorPending()) return -1;
  const int32_t ta = periodObservation(a);
  const int32_t tb = periodObservation(b);
  int32_t n = 0;
  for (int32_t i = 0; i < memberCount_; ++i) n += present(i, ta) && present(i, tb) ? 1 : 0;
  return n;
}

}  // namespace tamrix
