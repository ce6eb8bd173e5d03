#pragma once
// The random-number choice that resampling features share: a generator kind
// and a seed text, read from an option list under a caller's prefix ("bt"
// for "btseed" and "btrng"), written back, and turned into a seeded
// generator of the run's own.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "estimation/equation/method_codes.h"
#include "runtime/text/number_evaluation.h"

namespace tamrix {

class RndGen;
class vstring;

class RandomSeedOption {
 public:
  // The generators by kind code: display names and option codes.
  static constexpr const char* kNames[5] = {"Knuth (Tamrix 4)", "Mersenne (Tamrix 4)", "L'Ecuyer", "Knuth",
                                            "Mersenne"};
  static constexpr const char* kCodes[5] = {"kn4", "mt4", "le", "kn", "mt"};
  static constexpr size_t kSeedLimit = 10;
  // The value of a seed text that gives none.
  static constexpr int32_t kNoSeed = -999;

  int32_t generator = 3;
  // Evaluated once for the text as set: the check, the seed used and the
  // one shown take the same value.
  TextNumber seedText{evaluateOptionNumber};

  // The calling thread's generator kind and no seed.
  void reset();
  // The prefix's "seed" (lower-cased outside quotes, first 10 characters,
  // when not empty) and "rng" (a code selects its generator) options.
  // Nothing while an error is pending or without options.
  void parse(std::span<const vstring> options, const char* prefix);
  void parse(const EquationOptions* options, const char* prefix);
  // The absolute integer value of the seed text; kNoSeed without one, while
  // an error is pending, or when the text does not evaluate (its error is
  // cleared).
  int32_t value() const;
  // Without a seed, a drawn one (randomSeedInteger) becomes the seed text.
  void fillIfMissing();
  // Whether the seed text is empty or evaluates to an integer.
  bool isValid() const;
  // 1 for an empty seed text or one that reads as a seed; otherwise 0 after
  // error 713 (report) or a status-line message. 0 while an error is pending.
  [[nodiscard]] int32_t validate(bool report) const;
  // PREFIXSEED= with a seed text of a value, then always PREFIXRNG= with the
  // generator's code, from options[entry] on; answers the next entry.
  int32_t writeOptions(EquationOptions* options, const char* prefix, int32_t entry) const;
  // Adds PREFIXRNG= and PREFIXSEED= where the list has no such value, each
  // into the first empty entry after the first, which is never used.
  void fillOptionList(EquationOptions* options, const char* prefix) const;
  // A generator of the kind seeded with the value; null when none can be made.
  [[nodiscard]] std::unique_ptr<RndGen> createGenerator() const;
  const char* code() const { return kCodes[generator >= 0 && generator < 5 ? generator : 3]; }
  const char* name() const { return kNames[generator >= 0 && generator < 5 ? generator : 3]; }
};

}  // namespace tamrix
