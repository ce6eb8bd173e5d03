#pragma once
// Knuth's floating-point lagged-Fibonacci generator, x(j) = (x(j-100) +
// x(j-37)) mod 1, as given with The Art of Computer Programming, Vol. 2,
// section 3.6: the state, its array step and his 2002 seeding, and the
// generator kinds built on them.

#include <array>
#include <cstdint>
#include <memory>

#include "stats/random/rnd_gen.h"

namespace tamrix {

inline constexpr int32_t kKnuthLongLag = 100;
inline constexpr int32_t kKnuthShortLag = 37;
// Values produced per refill of a generator; only the first 100 are handed out.
inline constexpr int32_t kKnuthQuality = 1009;

// The generator's state: the last 100 values of the sequence.
struct KnuthLaggedFibonacci {
  std::array<double, kKnuthLongLag> ranU{};

  // Writes the next n (at least 100) values of the sequence into aa and
  // advances the state past them.
  void fillArray(double* aa, int32_t n);
  // Seeds the state as Knuth's 2002 revision does: 30 bits of the seed
  // select one of 2^30 streams kept far apart.
  void start2002(int32_t seed);
  // Seeds the state as Knuth's first version did, before that revision: the
  // same squarings, tracked with the low-order bit of each value, and no
  // warm-up. Kept so that streams seeded in older sessions repeat.
  void startOriginal(int32_t seed);
};

// The Knuth forms' refill and cursor. The kinds differ only in their seeding.
class RndGenKnuthForm : public RndGen {
 public:
  void seed(int32_t seed) final;
  double nextUniform() final {
    if (cursor_ >= 0 && buffer_[static_cast<size_t>(cursor_)] >= 0.0) {
      return buffer_[static_cast<size_t>(cursor_++)];
    }
    return refill();
  }

 protected:
  // Runs the kind's seeding on the state.
  virtual void start(int32_t seed) = 0;
  KnuthLaggedFibonacci& state() { return state_; }

 private:
  // The markers make the next draw refill; the first seeds with the default
  // seed beforehand, the second with the seed given last (a seeding runs at
  // the first draw after it: a start seeds a generator for every worker,
  // most of which never draw).
  static constexpr int32_t kUnstarted = -3;
  static constexpr int32_t kSeeded = -2;
  static constexpr int32_t kStarted = -1;
  static constexpr int32_t kDefaultSeed = 314159;
  static constexpr int32_t kDroppedAfterSeeding = 253;

  double refill();

  KnuthLaggedFibonacci state_;
  std::array<double, kKnuthQuality> buffer_{};
  int32_t cursor_ = kUnstarted;
  int32_t seed_ = kDefaultSeed;
};

// Kind 0: the generator with Knuth's first seeding.
class RndGenKnuth final : public RndGenKnuthForm {
 public:
  [[nodiscard]] std::unique_ptr<RndGen> clone() const override;
  int32_t kind() const override { return 0; }

 protected:
  void start(int32_t seed) override;
};

// Kind 3: the generator with Knuth's 2002 seeding.
class RndGenKnuth02 final : public RndGenKnuthForm {
 public:
  [[nodiscard]] std::unique_ptr<RndGen> clone() const override;
  int32_t kind() const override { return 3; }

 protected:
  void start(int32_t seed) override;
};

}  // namespace tamrix
