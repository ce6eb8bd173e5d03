/*
 * Hashes keys and sizes bucket arrays; a power of two lets the map mask hashes.
 */
#include "dataset/core/string_hash_map.h"

namespace tamrix::dataset {

uint32_t stringKeyHash(const counted_string& key) { return counted_string_hash(key, 0); }

int32_t hashBucketCountFor(int32_t sizeHint) {
  // A hint of 9 gives 16; zero or less gives 8.
  int32_t n = kLeastHashBuckets;
  while (n < sizeHint && n < kMostHashBuckets) n *= 2;
  return n;
}

}  // namespace tamrix::dataset
