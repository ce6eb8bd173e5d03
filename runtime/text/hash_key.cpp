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

uint32_t foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

#ifdef TAMRIX_HASH_VECTORS

// 33 to the power n, modulo 2^32 as every step of the hash is.
constexpr uint32_t powerOf33(int n) {
  uint32_t p = 1;
  for (int i = 0; i < n; ++i) p *= 33u;
  return p;
}

constexpr int32_t kVectorStep = 32;

// Bytes 8 r to 8 r + 7 from p, one to a lane of 32 bits.
__attribute__((target("avx2"))) inline __m256i lanesOf(const unsigned char* p, int r) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8 * r)));
}

// The accumulator times 33^t, plus the bytes of the lanes past `first`.
__attribute__((target("avx2"))) inline __m256i withTail(__m256i acc, __m256i power, __m256i bytes, __m256i lanes,
                                                        __m256i first) {
  return _mm256_add_epi32(_mm256_mullo_epi32(acc, power), _mm256_and_si256(bytes, _mm256_cmpgt_epi32(lanes, first)));
}

// The steps of h = byte + 33 h over every byte, on 256-bit vectors, for
// lengths of 64 bytes and more. Byte j of each whole group of 32 goes to
// lane j of four accumulators, each multiplied by 33^32 at every group, so
// that after the last group lane j holds the sum of its bytes times the
// powers of 33^32 they would be multiplied by. The t bytes after the last
// whole group multiply the lanes and h by 33^t and are added to the last t
// lanes, loaded as the last 32 bytes of the text with the lanes before
// them cleared. Weighted by 33^(31 - j) and added up, the lanes give what
// the steps add to h 33^(length): the same word, modulo 2^32, as the steps
// one byte at a time.
__attribute__((target("avx2"))) uint32_t vectorSteps(const unsigned char* b, int32_t length, uint32_t h) {
  constexpr uint32_t kStepPower = powerOf33(kVectorStep);
  const int32_t groups = length / kVectorStep;
  const int32_t tail = length - groups * kVectorStep;
  // The four accumulators are named, not indexed, so that they stay in
  // registers through the loop.
  const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(kStepPower));
  __m256i acc0 = _mm256_setzero_si256();
  __m256i acc1 = acc0;
  __m256i acc2 = acc0;
  __m256i acc3 = acc0;
  const unsigned char* p = b;
  for (int32_t g = 0; g < groups; ++g, p += kVectorStep) {
    acc0 = _mm256_add_epi32(_mm256_mullo_epi32(acc0, step), lanesOf(p, 0));
    acc1 = _mm256_add_epi32(_mm256_mullo_epi32(acc1, step), lanesOf(p, 1));
    acc2 = _mm256_add_epi32(_mm256_mullo_epi32(acc2, step), lanesOf(p, 2));
    acc3 = _mm256_add_epi32(_mm256_mullo_epi32(acc3, step), lanesOf(p, 3));
    h *= kStepPower;
  }
  // 33^t for the bytes after the last whole group.
  static constexpr auto powers = [] {
    std::array<uint32_t, kVectorStep> w{};
    for (int t = 0; t < kVectorStep; ++t) w[static_cast<size_t>(t)] = powerOf33(t);
    return w;
  }();
  if (tail > 0) {
    const uint32_t power = powers[static_cast<size_t>(tail)];
    const __m256i tailPower = _mm256_set1_epi32(static_cast<int32_t>(power));
    // Lane j of the last 32 bytes is a tail byte from lane 32 - t on.
    const __m256i first = _mm256_set1_epi32(kVectorStep - tail - 1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i eight = _mm256_set1_epi32(8);
    const unsigned char* last = b + length - kVectorStep;
    const __m256i lanes1 = _mm256_add_epi32(lanes, eight);
    const __m256i lanes2 = _mm256_add_epi32(lanes1, eight);
    acc0 = withTail(acc0, tailPower, lanesOf(last, 0), lanes, first);
    acc1 = withTail(acc1, tailPower, lanesOf(last, 1), lanes1, first);
    acc2 = withTail(acc2, tailPower, lanesOf(last, 2), lanes2, first);
    acc3 = withTail(acc3, tailPower, lanesOf(last, 3), _mm256_add_epi32(lanes2, eight), first);
    h *= power;
  }
  // Lane j's weight 33^(31 - j), as words for the vector loads.
  static constexpr auto weights = [] {
    std::array<uint32_t, kVectorStep> w{};
    for (int j = 0; j < kVectorStep; ++j) w[static_cast<size_t>(j)] = powerOf33(kVectorStep - 1 - j);
    return w;
  }();
  const auto* weight = reinterpret_cast<const __m256i*>(weights.data());
  const __m256i sum =
      _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(acc0, _mm256_loadu_si256(weight)),
                                        _mm256_mullo_epi32(acc1, _mm256_loadu_si256(weight + 1))),
                       _mm256_add_epi32(_mm256_mullo_epi32(acc2, _mm256_loadu_si256(weight + 2)),
                                        _mm256_mullo_epi32(acc3, _mm256_loadu_si256(weight + 3))));
  const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  const __m128i pairs = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
  const __m128i one = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1));
  return h + static_cast<uint32_t>(_mm_cvtsi128_si32(one));
}

bool hasVectorSteps() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

uint32_t hashMix(uint32_t value) {
  const uint32_t c = value * 4256657u;
  return c * 8513314u - (c / 1021u) * 51079501u;
}

uint32_t hashKey(const char* bytes, int32_t length, uint32_t seed) {
  // Eight steps of h = byte + 33 h at once, modulo 2^32 as each is: h 33^8
  // plus each byte times the power of 33 it would be multiplied by after
  // it. The terms do not wait on one another, so long texts (the pages a
  // journal saves) hash several times faster than step by step.
  constexpr uint32_t p1 = 33u, p2 = p1 * 33u, p3 = p2 * 33u, p4 = p3 * 33u, p5 = p4 * 33u, p6 = p5 * 33u,
                     p7 = p6 * 33u, p8 = p7 * 33u;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  uint32_t h = seed ^ kKeySeedWord;
  int32_t i = 0;
#ifdef TAMRIX_HASH_VECTORS
  // Records of the native database (a header of some 250 bytes at every
  // read) take groups of 32 bytes on vectors where the processor has them.
  if (length >= 2 * kVectorStep && hasVectorSteps()) return hashMix(vectorSteps(b, length, h));
#endif
  for (; i + 8 <= length; i += 8) {
    h = h * p8 + (b[i] * p7 + b[i + 1] * p6) + (b[i + 2] * p5 + b[i + 3] * p4) +
        (b[i + 4] * p3 + b[i + 5] * p2) + (b[i + 6] * p1 + b[i + 7]);
  }
  for (; i < length; ++i) h = h * 33u + b[i];
  return hashMix(h);
}

uint32_t hashKeyNoCase(const char* bytes, int32_t length, uint32_t seed) {
  uint32_t h = seed ^ kKeySeedWord;
  for (int32_t i = 0; i < length; ++i) h = h * 33u + foldAscii(static_cast<unsigned char>(bytes[i]));
  return hashMix(h);
}

}  // namespace tamrix
