#pragma once
// What splitting work over a sample needs of it: its first and last
// observation and, for a sample with gaps, the positions of its included
// observations. Sample objects implement it.

#include <cstdint>

namespace tamrix {

class SampleObservations {
 public:
  virtual ~SampleObservations() = default;

  // Positions in the page of the first and the last included observation.
  virtual int32_t firstObservation() const = 0;
  virtual int32_t lastObservation() const = 0;
  // True when the included observations between first and last have gaps, so
  // that work runs through the observation index.
  virtual bool hasObservationIndex() const = 0;
  // The number of included observations.
  virtual int32_t includedCount() const = 0;
  // The positions of the included observations in ascending order,
  // includedCount() of them; null when the index cannot be built.
  virtual const int32_t* observationIndex() = 0;
};

}  // namespace tamrix
