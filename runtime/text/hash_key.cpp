#include "runtime/text/hash_key.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAMRIX_HASH_VECTORS 1
#endif

namespace tamrix {
namespace {

constexpr uint32_t kKeySeedWord = 0xFE51983Bu;

// The final mixing step (hashMix).
inline uint32_t mixed(uint32_t value) {
  const uint32_t c = value * 4256657u;
  return c * 8513314u - (c / 1021u) * 51079501u;
}

// The steps of hashKey's definition, eight bytes at a time.
uint32_t wordSteps(const unsigned char* b, int32_t length, uint32_t h) {
  // Eight steps of h = byte + 33 h at once, modulo 2^32 as each is: h 33^8
  // plus each byte times the power of 33 it would be multiplied by after
  // it. The terms do not wait on one another, so long texts hash several
  // times faster than step by step.
  constexpr uint32_t p1 = 33u, p2 = p1 * 33u, p3 = p2 * 33u, p4 = p3 * 33u, p5 = p4 * 33u, p6 = p5 * 33u,
                     p7 = p6 * 33u, p8 = p7 * 33u;
  int32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    h = h * p8 + (b[i] * p7 + b[i + 1] * p6) + (b[i + 2] * p5 + b[i + 3] * p4) +
        (b[i + 4] * p3 + b[i + 5] * p2) + (b[i + 6] * p1 + b[i + 7]);
  }
  for (; i < length; ++i) h = h * 33u + b[i];
  return h;
}

uint32_t foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

#ifdef TAMRIX_HASH_VECTORS

// 33 to the power n, modulo 2^32 as every step of the hash is.
constexpr uint32_t powerOf33(int n) {
  uint32_t p = 1;
  for (int i = 0; i < n; ++i) p *= 33u;
  return p;
}

constexpr int32_t kVectorStep = 32;

// 32 bytes of clear bits, then 32 of set bits: the 32 from offset t on set
// the last t bytes of a vector.
constexpr auto tailMasks = [] {
  std::array<unsigned char, 2 * kVectorStep> m{};
  for (int j = kVectorStep; j < 2 * kVectorStep; ++j) m[static_cast<size_t>(j)] = 0xFF;
  return m;
}();

// The texts of at most this many whole groups of 32 bytes, and fewer than
// 32 bytes before them, take endWeightedSteps.
constexpr int32_t kEndGroups = 8;

// 33^n for every n below 32 (kEndGroups + 1).
constexpr auto kPowers = [] {
  std::array<uint32_t, kVectorStep*(kEndGroups + 1)> p{};
  uint32_t x = 1;
  for (auto& power : p) {
    power = x;
    x *= 33u;
  }
  return p;
}();

// 32 bytes as eight words, word k the steps over bytes 4 k to 4 k + 3
// alone: ((b0 33 + b1) 33 + b2) 33 + b3, as (b0 33 + b1) 33^2 + (b2 33 + b3).
// The pairs are at most 8670 and the words below 2^24, so neither
// multiply-add saturates or overflows, and the words are exact. The first
// of each pair of bytes or halves is the low one, weighted 33 or 33^2.
__attribute__((target("avx2"))) inline __m256i quadsOf(__m256i bytes) {
  const __m256i pairWeights = _mm256_set1_epi16(static_cast<int16_t>(256 + 33));
  const __m256i quadWeights = _mm256_set1_epi32(static_cast<int32_t>(65536 + 33 * 33));
  return _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, pairWeights), quadWeights);
}

// quadsOf the 32 bytes at p.
__attribute__((target("avx2"))) inline __m256i wordsAt(const unsigned char* p) {
  return quadsOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// The steps of h = byte + 33 h over every byte, on 256-bit vectors, for
// the lengths longer than endWeightedSteps takes. Each whole group of 32
// bytes becomes eight words of four bytes' steps (quadsOf), which go to the
// eight lanes of an accumulator multiplied by 33^32 at every group, so that
// after the last group lane k holds the sum of its words times the powers
// of 33^32 they would be multiplied by. The t bytes after the last whole
// group multiply the lanes and h by 33^t and are added as the words of the
// last 32 bytes of the text with the bytes before them cleared. Weighted by
// 33^(28 - 4 k) and added up, the lanes give what the steps add to
// h 33^(length): the same word, modulo 2^32, as the steps one byte at a
// time.
__attribute__((target("avx2"))) uint32_t vectorSteps(const unsigned char* b, int32_t length, uint32_t h) {
  constexpr uint32_t kStepPower = powerOf33(kVectorStep);
  const int32_t groups = length / kVectorStep;
  const int32_t tail = length - groups * kVectorStep;
  const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(kStepPower));
  // The groups go in pairs to two sums, each multiplied by 33^64 at every
  // pair, that the one before joins times 33^32: the multiplications of the
  // two do not wait on each other.
  const __m256i pairStep = _mm256_set1_epi32(static_cast<int32_t>(kStepPower * kStepPower));
  __m256i acc = _mm256_setzero_si256();
  __m256i odd = acc;
  const unsigned char* p = b;
  int32_t g = 0;
  for (; g + 2 <= groups; g += 2, p += 2 * kVectorStep) {
    acc = _mm256_add_epi32(_mm256_mullo_epi32(acc, pairStep), wordsAt(p));
    odd = _mm256_add_epi32(_mm256_mullo_epi32(odd, pairStep), wordsAt(p + kVectorStep));
    h *= kStepPower * kStepPower;
  }
  acc = _mm256_add_epi32(_mm256_mullo_epi32(acc, step), odd);
  if (g < groups) {
    acc = _mm256_add_epi32(_mm256_mullo_epi32(acc, step), wordsAt(p));
    h *= kStepPower;
  }
  if (tail > 0) {
    // Byte j of the last 32 is a tail byte from j = 32 - t on: the mask's
    // bytes are those of tailMasks from t on.
    const uint32_t power = kPowers[static_cast<size_t>(tail)];
    const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tailMasks.data() + tail));
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + length - kVectorStep));
    acc = _mm256_add_epi32(_mm256_mullo_epi32(acc, _mm256_set1_epi32(static_cast<int32_t>(power))),
                           quadsOf(_mm256_and_si256(last, mask)));
    h *= power;
  }
  // Lane k's weight 33^(28 - 4 k).
  const __m256i weights =
      _mm256_setr_epi32(static_cast<int32_t>(powerOf33(28)), static_cast<int32_t>(powerOf33(24)),
                        static_cast<int32_t>(powerOf33(20)), static_cast<int32_t>(powerOf33(16)),
                        static_cast<int32_t>(powerOf33(12)), static_cast<int32_t>(powerOf33(8)),
                        static_cast<int32_t>(powerOf33(4)), 1);
  const __m256i sum = _mm256_mullo_epi32(acc, weights);
  const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  const __m128i pairs = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
  const __m128i one = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1));
  return h + static_cast<uint32_t>(_mm_cvtsi128_si32(one));
}

// Lane k of group g of 32 bytes, counted from the end of the text: the
// steps of its word's bytes are multiplied by 33 once for each byte after
// them, 32 g + 28 - 4 k.
alignas(32) constexpr auto kEndWeights = [] {
  std::array<uint32_t, 8 * kEndGroups> w{};
  for (size_t lane = 0; lane < w.size(); ++lane) w[lane] = kPowers[32 * (lane / 8) + 28 - 4 * (lane % 8)];
  return w;
}();

// Group g of 32 bytes, counted from `end` back, weighted by its powers of 33.
__attribute__((target("avx2"))) inline __m256i endGroup(const unsigned char* end, const __m256i* weights,
                                                        uint32_t g) {
  return _mm256_mullo_epi32(wordsAt(end - kVectorStep * (g + 1)), _mm256_load_si256(weights + g));
}

// The same word as vectorSteps, for lengths from 64 bytes to 32
// (kEndGroups + 1) - 1, such as the header of a record of the native
// database: what a word adds to h 33^(length) is its quadsOf times its
// power of 33 from kEndWeights, so the groups, taken from the end, are
// weighted and added with no multiplication that waits on another. The
// bytes before the whole groups are taken as the text's first 32 bytes
// with those after them cleared; their lanes are followed by length - 4 -
// 4 k bytes, 33^(length - 32) times the last group's powers.
__attribute__((target("avx2"))) uint32_t endWeightedSteps(const unsigned char* b, int32_t length,
                                                          uint32_t h) {
  const auto n = static_cast<uint32_t>(length);
  const uint32_t groups = n / kVectorStep;
  const uint32_t front = n % kVectorStep;
  const auto* weights = reinterpret_cast<const __m256i*>(kEndWeights.data());
  const unsigned char* end = b + n;
  __m256i acc = _mm256_setzero_si256();
  // Each group from the first on, at most kEndGroups of them, at least two.
  switch (groups) {
    case 8: acc = _mm256_add_epi32(acc, endGroup(end, weights, 7)); [[fallthrough]];
    case 7: acc = _mm256_add_epi32(acc, endGroup(end, weights, 6)); [[fallthrough]];
    case 6: acc = _mm256_add_epi32(acc, endGroup(end, weights, 5)); [[fallthrough]];
    case 5: acc = _mm256_add_epi32(acc, endGroup(end, weights, 4)); [[fallthrough]];
    case 4: acc = _mm256_add_epi32(acc, endGroup(end, weights, 3)); [[fallthrough]];
    case 3: acc = _mm256_add_epi32(acc, endGroup(end, weights, 2)); [[fallthrough]];
    default:
      acc = _mm256_add_epi32(acc, endGroup(end, weights, 1));
      acc = _mm256_add_epi32(acc, endGroup(end, weights, 0));
  }
  static_assert(kEndGroups == 8, "a case for every count of groups");
  if (front > 0) {
    // Byte j of the mask is set from j = front on.
    const __m256i after =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tailMasks.data() + kVectorStep - front));
    const __m256i first = _mm256_andnot_si256(after, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
    const __m256i firstWeights = _mm256_mullo_epi32(
        _mm256_load_si256(weights), _mm256_set1_epi32(static_cast<int32_t>(kPowers[n - kVectorStep])));
    acc = _mm256_add_epi32(acc, _mm256_mullo_epi32(quadsOf(first), firstWeights));
  }
  const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  const __m128i pairs = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
  const __m128i one = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1));
  return h * kPowers[n] + static_cast<uint32_t>(_mm_cvtsi128_si32(one));
}

// Whether the processor has the vectors, asked as the library loads. A hash
// taken before that (by another file's start-up) steps one word at a time,
// to the same word.
const bool hasVectorSteps = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

#endif

}  // namespace

uint32_t hashMix(uint32_t value) { return mixed(value); }

uint32_t hashKey(const char* bytes, int32_t length, uint32_t seed) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  const uint32_t h = seed ^ kKeySeedWord;
#ifdef TAMRIX_HASH_VECTORS
  // Records of the native database (a header of some 250 bytes at every
  // read) take groups of 32 bytes on vectors where the processor has them.
  if (length >= 2 * kVectorStep && hasVectorSteps)
    return mixed(length < kVectorStep * (kEndGroups + 1) ? endWeightedSteps(b, length, h)
                                                         : vectorSteps(b, length, h));
#endif
  return mixed(wordSteps(b, length, h));
}

uint32_t hashKeyNoCase(const char* bytes, int32_t length, uint32_t seed) {
  uint32_t h = seed ^ kKeySeedWord;
  for (int32_t i = 0; i < length; ++i) h = h * 33u + foldAscii(static_cast<unsigned char>(bytes[i]));
  return mixed(h);
}

}  // namespace tamrix
