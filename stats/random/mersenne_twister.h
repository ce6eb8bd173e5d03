#pragma once
// Matsumoto and Nishimura's Mersenne Twister MT19937 (period 2^19937 - 1),
// with the seeding of their 1998 reference code and of its 2002 revision.

#include <array>
#include <cstdint>
#include <memory>

#include "stats/random/rnd_gen.h"

namespace tamrix {

inline constexpr int32_t kTwisterWords = 624;

// The twist and tempering that both forms share. The kinds differ only in
// how a seed fills the words.
class RndGenTwisterForm : public RndGen {
 public:
  void seed(int32_t seed) final;
  double nextUniform() final {
    if (index_ >= kTwisterWords) twist();
    uint32_t y = words_[static_cast<size_t>(index_++)];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y * (1.0 / 4294967296.0);
  }

 protected:
  // Fills the words from the seed.
  virtual void fill(uint32_t seed) = 0;
  // The seed of a generator drawn from before it was seeded.
  virtual uint32_t defaultSeed() const = 0;
  std::array<uint32_t, kTwisterWords>& words() { return words_; }

 private:
  // The index of a generator that was never seeded; 624 asks for a twist.
  static constexpr int32_t kUnseeded = kTwisterWords + 1;

  void twist();

  std::array<uint32_t, kTwisterWords> words_{};
  int32_t index_ = kUnseeded;
};

// Kind 1: seeded by sgenrand of the 1998 reference code (two steps of the
// congruential generator 69069 x + 1 per word).
class RndGenMTwister final : public RndGenTwisterForm {
 public:
  [[nodiscard]] std::unique_ptr<RndGen> clone() const override;
  int32_t kind() const override { return 1; }

 protected:
  void fill(uint32_t seed) override;
  uint32_t defaultSeed() const override { return 4357u; }
};

// Kind 4: seeded by init_genrand of the 2002 reference code.
class RndGenMTwister02 final : public RndGenTwisterForm {
 public:
  [[nodiscard]] std::unique_ptr<RndGen> clone() const override;
  int32_t kind() const override { return 4; }

 protected:
  void fill(uint32_t seed) override;
  uint32_t defaultSeed() const override { return 5489u; }
};

}  // namespace tamrix
