#pragma once
// The weight vectors an estimator reads: the first (variance) weights and
// the second (frequency) weights over the sample's observations, and on
// request their product, or the first times the square root of the second.
// Index lists give each sample observation's position in a vector; an empty
// list means the observations are the vector's elements in order.

#include <cstdint>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix {

// Parts of a combined vector.
inline constexpr int32_t kFirstWeights = 1;
inline constexpr int32_t kSecondWeights = 2;

// The variance and frequency weight vectors an estimator reads.
class stat_weights {
 public:
  // Views of the given vectors (null: none). The first weights are used only
  // when parts has bit 1; they also start as the combined vector with that
  // parts word.
  stat_weights(const DblVector* first, const IntVector* firstIndex, int32_t parts, const DblVector* second,
               const IntVector* secondIndex);
  ~stat_weights();
  stat_weights(const stat_weights&) = delete;
  stat_weights& operator=(const stat_weights&) = delete;

  // Makes the combined vector hold the parts asked for (those that exist),
  // keeping one that already holds them.
  void combinedWeights(int32_t parts);
  // Builds the square-root vector once: first times sqrt(second).
  void sqrtCombinedWeights();
  void freeVectors();
  // Whether the first or the second weights are present.
  [[nodiscard]] bool hasWeights() const { return hasFirst() || hasSecond(); }

  DblVector first;
  IntVector firstIndex;
  DblVector second;
  IntVector secondIndex;
  DblVector combined;
  IntVector combinedIndex;
  int32_t combinedParts = 0;
  DblVector sqrtCombined;
  IntVector sqrtCombinedIndex;
  int32_t sqrtCombinedParts = 0;

 private:
  [[nodiscard]] bool hasFirst() const { return first.length > 0; }
  [[nodiscard]] bool hasSecond() const { return second.length > 0; }
  // The count of sample observations of a vector and its index list.
  [[nodiscard]] static int32_t observations(const DblVector& v, const IntVector& index);
  [[nodiscard]] static double at(const DblVector& v, const IntVector& index, int32_t i);
};

}  // namespace tamrix
