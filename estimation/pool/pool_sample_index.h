#pragma once
// Which observations of which cross-section members enter a pool
// estimation. Members are numbered in identifier order; periods are the page
// observations at least one member uses, numbered from 0 in time order. A
// balanced index has one shared sample for all members; an unbalanced one
// keeps one sample per member and, once finished, their union as the shared
// sample. Dimension 1 groups by member, 2 by period; stacking order 1 puts
// the rows of one member together, 2 those of one period.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tamrix {

class sample;

class PoolSampleIndex {
 public:
  // Over the estimation sample (the caller's) and the member count; error 29
  // when there is no member or no observation.
  PoolSampleIndex(sample* shared, int32_t memberCount);
  ~PoolSampleIndex();
  PoolSampleIndex(const PoolSampleIndex&) = delete;
  PoolSampleIndex& operator=(const PoolSampleIndex&) = delete;

  // One copy of the shared sample per member, for the caller to narrow.
  void makeMemberSamples();
  // Counts, the balance test (dropping identical member samples), the union
  // and the period tables.
  void finish();
  void dropMemberSamples();

  bool balanced() const { return balanced_; }
  int32_t observationCount() const { return observationCount_; }
  int32_t memberCount() const { return memberCount_; }
  int32_t periodCount() const;
  sample* sharedSample() const { return shared_; }
  // Member i's sample: the shared one when balanced.
  sample* memberValidity(int32_t i) const;

  int32_t groupCount(int32_t d) const;
  int32_t groupLength(int32_t d) const;
  int32_t groupStart(int32_t g, int32_t d, int32_t order) const;
  int32_t groupStride(int32_t d, int32_t order) const;
  int32_t periodOf(int32_t observation) const;
  int32_t periodObservation(int32_t period) const;
  int32_t memberObservationCount(int32_t i) const;
  int32_t groupSize(int32_t g, int32_t d) const;
  // Presence flags: per period of member i, or per member at a page
  // observation (all 0 and 0 returned outside the shared sample); the
  // count of those present.
  int32_t memberIndicators(int32_t i, std::span<int32_t> out) const;
  int32_t periodIndicators(int32_t observation, std::span<int32_t> out) const;
  int32_t groupIndicators(int32_t g, std::span<int32_t> out, int32_t d) const;
  int32_t memberIndicatorVector(int32_t i, std::span<double> out) const;
  int32_t periodIndicatorVector(int32_t observation, std::span<double> out) const;
  int32_t groupIndicatorVector(int32_t g, std::span<double> out, int32_t d) const;
  // Observations both members (or both periods' member sets) share; -1
  // while an error is pending.
  int32_t memberOverlap(int32_t i, int32_t j) const;
  int32_t periodOverlap(int32_t a, int32_t b) const;

 private:
  bool present(int32_t member, int32_t observation) const;

  sample* shared_;
  std::unique_ptr<sample> union_;
  std::vector<std::unique_ptr<sample>> memberSamples_;
  int32_t observationCount_ = 0;
  int32_t memberCount_ = 0;
  bool balanced_ = false;
  std::vector<int32_t> periodMemberCounts_;
  std::vector<int32_t> periodObservations_;
  std::vector<int32_t> periodMap_;
  int32_t mapFirst_ = 0;
};

}  // namespace tamrix
