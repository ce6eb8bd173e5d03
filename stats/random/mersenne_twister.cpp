/*
 * Keeps the 624 state words of the twister and renews them a whole block at a time. Seeding fills
 * the words and marks the block as used up, so the next draw runs twist() before it reads one.
 */
#include "stats/random/mersenne_twister.h"

#include <new>

namespace tamrix {
namespace {

constexpr int32_t N = kTwisterWords;
constexpr int32_t M = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

inline uint32_t twisted(uint32_t upper, uint32_t lower, uint32_t far) {
  // The top bit of one word joins the low 31 bits of its neighbour.
  const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return far ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrixA : 0u);
}

}  // namespace

void RndGenTwisterForm::seed(int32_t seed) {
  fill(static_cast<uint32_t>(seed));
  index_ = N;
  emptyNormalCache();
}

void RndGenTwisterForm::twist() {
  if (index_ == kUnseeded) fill(defaultSeed());
  auto& w = words_;
  int32_t k = 0;
  for (; k < N - M; ++k) w[k] = twisted(w[k], w[k + 1], w[k + M]);
  // From k = 227 on, k + M passes the end, so the far word is w[k - 227], already renewed in this
  // pass; the ascending order matters.
  for (; k < N - 1; ++k) w[k] = twisted(w[k], w[k + 1], w[k + (M - N)]);
  w[N - 1] = twisted(w[N - 1], w[0], w[M - 1]);
  index_ = 0;
}

void RndGenMTwister::fill(uint32_t seed) {
  uint32_t x = seed;
  for (uint32_t& word : words()) {
    // Each word takes the high halves of two successive x.
    word = x & 0xFFFF0000u;
    x = 69069u * x + 1u;
    word |= (x & 0xFFFF0000u) >> 16;
    x = 69069u * x + 1u;
  }
}

std::unique_ptr<RndGen> RndGenMTwister::clone() const {
  return std::unique_ptr<RndGen>(new (std::nothrow) RndGenMTwister(*this));
}

void RndGenMTwister02::fill(uint32_t seed) {
  auto& w = words();
  w[0] = seed;
  for (uint32_t i = 1; i < static_cast<uint32_t>(N); ++i)
    w[i] = 1812433253u * (w[i - 1] ^ (w[i - 1] >> 30)) + i;
}

std::unique_ptr<RndGen> RndGenMTwister02::clone() const {
  return std::unique_ptr<RndGen>(new (std::nothrow) RndGenMTwister02(*this));
}

}  // namespace tamrix
