#pragma once
// The live IF condition of a sample: a compiled condition over the series of
// the page, recomputed as a dependency. When a series in the condition
// changes, the sample selects again the observations of its date ranges
// where the condition is neither NA nor 0 (all of them, or only the
// observations that the change can affect).

#include <cstdint>

#include "objects/expression_dependency.h"

namespace tamrix {

class sample;

// The live IF condition of a sample.
class sampleDepSpec : public RpnDepSpec {
 public:
  sampleDepSpec(sample* owner, const vstring& text, int32_t kind, Page* page);

  void update(int32_t stampSeconds, uint32_t stampSequence, int32_t reason) override;
  int32_t updateObservation(nobject* source, int32_t observation, int32_t reason) override;

  // Whether the observation lies in one of the date ranges of the sample's
  // stored text (the part before "IF"); always for a text starting "@ALL".
  bool observationInRanges(int32_t observation) const;

  sample* ownerSample() const;

 private:
  // Selects the observation when the condition there is neither NA nor 0.
  void evaluateAt(int32_t t);
  bool updating_ = false;
};

// The range part of a sample text: everything before " IF " (blank-trimmed,
// compared without case); the whole text when it has no condition. The
// condition itself goes to `condition` (empty when none).
vstring sampleRangePart(const vstring& text, vstring* condition);

}  // namespace tamrix
