#include "stats/random/knuth_generator.h"

#include <new>

namespace tamrix {
namespace {

constexpr int32_t KK = kKnuthLongLag;
constexpr int32_t LL = kKnuthShortLag;
// Rounds of squaring kept after the seed's bits are used up; they keep the
// streams of different seeds apart.
constexpr int32_t TT = 70;
constexpr double kUlp = 1.0 / (1LL << 52);

// (x + y) mod 1 for x, y in [0, 1).
inline double modSum(double x, double y) {
  const double s = x + y;
  return s - static_cast<int32_t>(s);
}

// The squaring buffer of both seedings.
using SeedBuffer = std::array<double, KK + KK - 1>;

// Spreads the 30 bits of the seed over u[0 .. KK-1]: (seed + 2) ulps doubled
// from value to value, shifted cyclically within 51 bits; u[1], and only
// u[1], is odd. Returns the masked seed whose bits drive the squarings.
uint32_t spreadSeed(SeedBuffer& u, int32_t seed) {
  const uint32_t masked = static_cast<uint32_t>(seed) & 0x3FFFFFFFu;
  double ss = 2.0 * kUlp * (masked + 2.0);
  for (int32_t j = 0; j < KK; ++j) {
    u[j] = ss;
    ss += ss;
    if (ss >= 1.0) ss -= 1.0 - 2.0 * kUlp;  // a cyclic shift of 51 bits
  }
  u[1] += kUlp;
  return masked;
}

// The state from the squared buffer: its first LL values go last.
void storeSeeded(const SeedBuffer& u, std::array<double, KK>& ranU) {
  for (int32_t j = 0; j < LL; ++j) ranU[j + KK - LL] = u[j];
  for (int32_t j = LL; j < KK; ++j) ranU[j - LL] = u[j];
}

}  // namespace

void KnuthLaggedFibonacci::fillArray(double* aa, int32_t n) {
  int32_t i = 0;
  int32_t j = 0;
  for (; j < KK; ++j) aa[j] = ranU[j];
  for (; j < n; ++j) aa[j] = modSum(aa[j - KK], aa[j - LL]);
  for (; i < LL; ++i, ++j) ranU[i] = modSum(aa[j - KK], aa[j - LL]);
  for (; i < KK; ++i, ++j) ranU[i] = modSum(aa[j - KK], ranU[i - LL]);
}

void KnuthLaggedFibonacci::start2002(int32_t seed) {
  SeedBuffer u{};
  uint32_t s = spreadSeed(u, seed);
  for (int32_t t = TT - 1; t != 0;) {
    for (int32_t j = KK - 1; j > 0; --j) {  // square
      u[2 * j] = u[j];
      u[2 * j - 1] = 0.0;
    }
    for (int32_t j = KK + KK - 2; j >= KK; --j) {
      u[j - (KK - LL)] = modSum(u[j - (KK - LL)], u[j]);
      u[j - KK] = modSum(u[j - KK], u[j]);
    }
    if ((s & 1u) != 0) {  // multiply by z
      for (int32_t j = KK; j > 0; --j) u[j] = u[j - 1];
      u[0] = u[KK];
      u[LL] = modSum(u[LL], u[KK]);
    }
    if (s != 0)
      s >>= 1;
    else
      --t;
  }
  storeSeeded(u, ranU);
  for (int32_t j = 0; j < 10; ++j) fillArray(u.data(), KK + KK - 1);  // warm up
}

void KnuthLaggedFibonacci::startOriginal(int32_t seed) {
  SeedBuffer u{};
  uint32_t s = spreadSeed(u, seed);
  // ul[j] is the low-order bit that u[j] carries (0 or 2^-52).
  SeedBuffer ul{};
  ul[1] = kUlp;
  for (int32_t t = TT - 1; t != 0;) {
    for (int32_t j = KK - 1; j > 0; --j) {  // square
      ul[2 * j] = ul[j];
      u[2 * j] = u[j];
    }
    for (int32_t j = KK + KK - 2; j > KK - LL; j -= 2) {
      ul[KK + KK - 1 - j] = 0.0;
      u[KK + KK - 1 - j] = u[j] - ul[j];
    }
    for (int32_t j = KK + KK - 2; j >= KK; --j) {
      if (ul[j] == 0.0) continue;
      ul[j - (KK - LL)] = kUlp - ul[j - (KK - LL)];
      u[j - (KK - LL)] = modSum(u[j - (KK - LL)], u[j]);
      ul[j - KK] = kUlp - ul[j - KK];
      u[j - KK] = modSum(u[j - KK], u[j]);
    }
    if ((s & 1u) != 0) {  // multiply by z
      for (int32_t j = KK; j > 0; --j) {
        ul[j] = ul[j - 1];
        u[j] = u[j - 1];
      }
      ul[0] = ul[KK];
      u[0] = u[KK];
      if (ul[KK] != 0.0) {
        ul[LL] = kUlp - ul[LL];
        u[LL] = modSum(u[LL], u[KK]);
      }
    }
    if (s != 0)
      s >>= 1;
    else
      --t;
  }
  storeSeeded(u, ranU);
}

void RndGenKnuthForm::seed(int32_t seed) {
  seed_ = seed;
  cursor_ = kSeeded;
  emptyNormalCache();
}

double RndGenKnuthForm::refill() {
  if (cursor_ == kUnstarted) {
    start(kDefaultSeed);
    cursor_ = kStarted;
  } else if (cursor_ == kSeeded) {
    start(seed_);
    cursor_ = kStarted;
    for (int32_t dropped = 0; dropped < kDroppedAfterSeeding; ++dropped) (void)nextUniform();
    return nextUniform();
  }
  state_.fillArray(buffer_.data(), kKnuthQuality);
  buffer_[KK] = -1.0;  // ends the part that is handed out
  cursor_ = 1;
  return buffer_[0];
}

std::unique_ptr<RndGen> RndGenKnuth::clone() const {
  return std::unique_ptr<RndGen>(new (std::nothrow) RndGenKnuth(*this));
}

void RndGenKnuth::start(int32_t seed) { state().startOriginal(seed); }

std::unique_ptr<RndGen> RndGenKnuth02::clone() const {
  return std::unique_ptr<RndGen>(new (std::nothrow) RndGenKnuth02(*this));
}

void RndGenKnuth02::start(int32_t seed) { state().start2002(seed); }

}  // namespace tamrix
