/*
 * Turns the values of a key into dense integer codes with a hash table that lives for one call.
 * The free function checks the key, feeds the entries to the table in order and stops once the
 * limit is passed; the coder class offers the same function, and the grouping of tied runs,
 * through the interface the sorts use. The table stores entry indexes instead of values, so the
 * key's arrays must stay unchanged during a call.
 */
#include "import/services/distinct_values.h"

#include <bit>
#include <cstring>
#include <vector>

#include "tabulation/grouping_kernels.h"

namespace tamrix {
namespace {

// The table picks a slot from the low bits alone, and small whole numbers stored as doubles have
// only zeros there. Without this mixing 1.0, 2.0 and 3.0 would all start at the same slot.
uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

// One bit pattern per number value: -0 is 0 and every NaN the same NaN.
uint64_t numberBits(double x) {
  if (x != x) return 0x7FF8000000000000ull;
  if (x == 0.0) return 0;
  return std::bit_cast<uint64_t>(x);
}

// A text that fills its whole width has no NUL, so the search must stop at the width.
size_t textLength(const char* text, int32_t width) {
  const void* end = std::memchr(text, 0, static_cast<size_t>(width));
  return end == nullptr ? static_cast<size_t>(width)
                        : static_cast<size_t>(static_cast<const char*>(end) - text);
}

uint64_t textHash(const char* text, size_t length) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < length; ++i) {
    h ^= static_cast<unsigned char>(text[i]);
    h *= 0x100000001B3ull;
  }
  return mix(h);
}

// An open-addressed table of codes; each code remembers the entry that
// brought it, against which later entries are compared.
class CodeTable {
 public:
  explicit CodeTable(const CodingKey& key) : key_(key) { rebuild(1024); }

  // The code of entry e, adding one when its value is new.
  int32_t codeOf(int32_t e, bool& added) {
    const uint64_t h = hashOf(e);
    size_t slot = static_cast<size_t>(h) & mask_;
    // A slot of -1 is free and ends the probe. There is always one to find, because the table is
    // kept at most half full.
    while (slots_[slot] >= 0) {
      const int32_t code = slots_[slot];
      // The stored hash rules out most mismatches cheaply, but different values can share a hash,
      // so the values are compared as well.
      if (hashes_[static_cast<size_t>(code)] == h && same(representatives_[static_cast<size_t>(code)], e)) {
        added = false;
        return code;
      }
      slot = (slot + 1) & mask_;
    }
    const auto code = static_cast<int32_t>(representatives_.size());
    representatives_.push_back(e);
    hashes_.push_back(h);
    slots_[slot] = code;
    added = true;
    // The 513th code doubles the first 1024 slots to 2048.
    if (representatives_.size() * 2 > slots_.size()) rebuild(slots_.size() * 2);
    return code;
  }

 private:
  uint64_t hashOf(int32_t e) const {
    if (key_.numbers != nullptr) return mix(numberBits(key_.numbers[e]));
    const char* text = key_.texts + static_cast<ptrdiff_t>(e) * key_.width;
    return textHash(text, textLength(text, key_.width));
  }
  bool same(int32_t a, int32_t b) const {
    if (key_.numbers != nullptr) return numberBits(key_.numbers[a]) == numberBits(key_.numbers[b]);
    const char* x = key_.texts + static_cast<ptrdiff_t>(a) * key_.width;
    const char* y = key_.texts + static_cast<ptrdiff_t>(b) * key_.width;
    const size_t lx = textLength(x, key_.width);
    return lx == textLength(y, key_.width) && std::memcmp(x, y, lx) == 0;
  }
  // The capacity must be a power of two, since capacity - 1 serves as the bit mask. Codes keep
  // their numbers, and no values are compared because each code already stands for a different
  // one.
  void rebuild(size_t capacity) {
    slots_.assign(capacity, -1);
    mask_ = capacity - 1;
    for (size_t code = 0; code < hashes_.size(); ++code) {
      size_t slot = static_cast<size_t>(hashes_[code]) & mask_;
      while (slots_[slot] >= 0) slot = (slot + 1) & mask_;
      slots_[slot] = static_cast<int32_t>(code);
    }
  }

  CodingKey key_;
  std::vector<int32_t> slots_;
  // Indexed by code in step with hashes_, while slots_ holds the codes themselves.
  std::vector<int32_t> representatives_;
  std::vector<uint64_t> hashes_;
  size_t mask_ = 0;
};

class HashingCoder final : public DistinctValueCoder {
 public:
  int32_t codeDistinctValues(const CodingKey& key, std::span<const int32_t> entries, int32_t limit,
                             int32_t* codes) override {
    // The qualification matters: the bare name would find this member and call it again without
    // end.
    return tamrix::codeDistinctValues(key, entries, limit, codes);
  }
  int32_t groupOrderByCodes(int32_t n, int32_t* order, int8_t* levels, const int32_t* codes,
                            int32_t G) override {
    return groupTieRunsByCode(n, order, levels, codes, G);
  }
};

}  // namespace

int32_t codeDistinctValues(const CodingKey& key, std::span<const int32_t> entries, int32_t limit,
                           int32_t* codes) {
  // Exactly one of the two arrays may be set, so a key with both is refused too, and texts need a
  // positive width.
  if ((key.numbers == nullptr) == (key.texts == nullptr) || (key.texts != nullptr && key.width <= 0))
    return -1;
  CodeTable table(key);
  int32_t count = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    bool added = false;
    const int32_t code = table.codeOf(entries[i], added);
    if (added) {
      count = code + 1;
      // With a limit of 2 and the values 5, 7, 5, 9, the codes 0, 1, 0 are already written when 9
      // returns -1, so a failed call leaves codes partly filled.
      if (limit > 0 && count > limit) return -1;
    }
    if (codes != nullptr) codes[i] = code;
  }
  return count;
}

DistinctValueCoder& importDistinctValueCoder() {
  static HashingCoder coder;
  return coder;
}

}  // namespace tamrix
