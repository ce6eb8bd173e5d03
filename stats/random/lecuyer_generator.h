#pragma once
// L'Ecuyer's combined multiple recursive generator MRG32k5a (1999): two
// recurrences of order 5 modulo primes just below 2^32, combined by their
// difference. Period about 2^319; values in the open interval (0, 1).

#include <array>
#include <cstdint>
#include <memory>

#include "stats/random/rnd_gen.h"

namespace tamrix {

class RndGenLecuyer final : public RndGen {
 public:
  // Seeded with 0x98761234, so that a generator drawn from at once has a
  // valid state (an all-zero state would stay zero).
  RndGenLecuyer();

  [[nodiscard]] std::unique_ptr<RndGen> clone() const override;
  int32_t kind() const override { return 2; }
  // Fills the ten state values from the congruential sequence
  // x = 1664525 x + 1013904223 started at the seed.
  void seed(int32_t seed) override;
  double nextUniform() override;

 private:
  // Draws made ahead at a time; the stream is the same, drawn in batches.
  static constexpr int32_t kBatch = 60;
  // Makes the next kBatch draws.
  void refill();

  // Component 1's last five values, oldest first, then component 2's; each
  // below its modulus. They are the state after the last draw of the batch.
  std::array<uint32_t, 10> state_{};
  std::array<double, kBatch> batch_{};
  int32_t next_ = kBatch;  // the next draw handed out; kBatch when none is left
};

}  // namespace tamrix
