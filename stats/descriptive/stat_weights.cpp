/*
 * Holds the weight vectors in forms ready to read and builds their products on request. The
 * constructor takes in the given weights, and the two build methods derive further vectors from
 * them, reading each observation through its index list when there is one. Derived vectors are
 * kept until freeVectors, so a repeated request costs nothing.
 */
#include "stats/descriptive/stat_weights.h"

#include <cmath>

namespace tamrix {
namespace {

void copyIndex(const IntVector& from, IntVector& to) {
  // Emptying first means an empty source leaves an empty list, which reads as elements in order.
  to.initEmpty();
  if (from.length == 0) return;
  to.allocate(from.length);
  for (int32_t i = 0; i < from.length && to.length == from.length; ++i) to[i] = from[i];
}

}  // namespace

stat_weights::stat_weights(const DblVector* firstWeights, const IntVector* firstPositions, int32_t parts,
                           const DblVector* secondWeights, const IntVector* secondPositions) {
  if (firstWeights != nullptr && (parts & kFirstWeights) != 0) {
    first.initShared(*firstWeights);
    if (firstPositions != nullptr) copyIndex(*firstPositions, firstIndex);
    combined.initShared(*firstWeights);
    if (firstPositions != nullptr) copyIndex(*firstPositions, combinedIndex);
    // The parts word is stored whole: with parts 3, the first weights stand as the finished
    // product, and combinedWeights(3) returns at once.
    combinedParts = parts;
  }
  if (secondWeights != nullptr) {
    second.initShared(*secondWeights);
    if (secondPositions != nullptr) copyIndex(*secondPositions, secondIndex);
  }
}

stat_weights::~stat_weights() = default;

int32_t stat_weights::observations(const DblVector& v, const IntVector& index) {
  return index.length > 0 ? index.length : v.length;
}

double stat_weights::at(const DblVector& v, const IntVector& index, int32_t i) {
  // With index {4, 2}, observation 1 reads v[2]; with no index it reads v[1].
  return index.length > 0 ? v[index[i]] : v[i];
}

void stat_weights::combinedWeights(int32_t parts) {
  int32_t wanted = 0;
  if ((parts & kFirstWeights) != 0 && hasFirst()) wanted |= kFirstWeights;
  if ((parts & kSecondWeights) != 0 && hasSecond()) wanted |= kSecondWeights;
  if (wanted == 0) return;
  if (combined.length > 0 && (combinedParts & wanted) == wanted) return;
  combined.initEmpty();
  combinedIndex.initEmpty();
  combinedParts = 0;
  if (wanted == (kFirstWeights | kSecondWeights)) {
    // The first weights set the length, so the second must cover at least as many observations.
    const int32_t n = observations(first, firstIndex);
    combined.allocate(n);
    if (combined.length != n) return;
    for (int32_t i = 0; i < n; ++i) combined[i] = at(first, firstIndex, i) * at(second, secondIndex, i);
  } else if (wanted == kFirstWeights) {
    combined.initShared(first);
    copyIndex(firstIndex, combinedIndex);
  } else {
    combined = second.clone();
    copyIndex(secondIndex, combinedIndex);
  }
  // Set last, so a build that stopped on a wrong length stays marked as holding nothing.
  combinedParts = wanted;
}

void stat_weights::sqrtCombinedWeights() {
  if (sqrtCombined.length > 0 || (!hasFirst() && !hasSecond())) return;
  if (hasFirst() && !hasSecond()) {
    sqrtCombined.initShared(first);
    copyIndex(firstIndex, sqrtCombinedIndex);
    sqrtCombinedParts = kFirstWeights;
    return;
  }
  const int32_t n = hasFirst() ? observations(first, firstIndex) : observations(second, secondIndex);
  sqrtCombined.allocate(n);
  if (sqrtCombined.length != n) return;
  for (int32_t i = 0; i < n; ++i) {
    // Weights 2 and 9 give 2 * 3 = 6; without first weights the result is 3.
    const double f = hasFirst() ? at(first, firstIndex, i) : 1.0;
    sqrtCombined[i] = f * std::sqrt(at(second, secondIndex, i));
  }
  sqrtCombinedParts = hasFirst() ? kFirstWeights | kSecondWeights : kSecondWeights;
}

void stat_weights::freeVectors() {
  for (DblVector* v : {&first, &second, &combined, &sqrtCombined}) v->initEmpty();
  for (IntVector* v : {&firstIndex, &secondIndex, &combinedIndex, &sqrtCombinedIndex}) v->initEmpty();
  combinedParts = 0;
  sqrtCombinedParts = 0;
}

}  // namespace tamrix
