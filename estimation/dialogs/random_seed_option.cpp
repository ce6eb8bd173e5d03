#include "estimation/dialogs/random_seed_option.h"

#include <cstdlib>

#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/random/random_seed.h"

namespace tamrix {

void RandomSeedOption::reset() {
  generator = currentRandomGenerator().kind();
  seedText.clear();
}

void RandomSeedOption::parse(std::span<const vstring> options, const char* prefix) {
  if (threadErrorPending() || options.empty()) return;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const std::string p(prefix);
  vstring seed(optionValue((p + "seed").c_str(), options.data(), n));
  seed.lowerCaseOutsideQuotes();
  if (!seed.isEmpty()) {
    seedText = std::string(seed.view());
    if (seedText.size() > kSeedLimit) seedText.resize(kSeedLimit);
  }
  vstring rng(optionValue((p + "rng").c_str(), options.data(), n));
  rng.lowerCaseOutsideQuotes();
  for (int32_t k = 0; k < 5; ++k) {
    if (rng.view() == kCodes[k]) generator = k;
  }
}

int32_t RandomSeedOption::value() const {
  if (threadErrorPending() || seedText.empty()) return kNoSeed;
  vstring text(seedText.c_str());
  text.upperCaseOutsideQuotes();
  const int32_t v = evaluateInteger(text);
  if (threadErrorPending()) return kNoSeed;
  return v == INT32_MIN ? INT32_MAX : std::abs(v);
}

void RandomSeedOption::fillIfMissing() {
  if (value() != kNoSeed) return;
  seedText = std::to_string(randomSeedInteger());
}

bool RandomSeedOption::isValid() const {
  if (threadErrorPending()) return false;
  if (seedText.empty()) return true;
  vstring text(seedText.c_str());
  text.upperCaseOutsideQuotes();
  int32_t literal = 0;
  if (readIntegerLiteral(text, literal)) return true;
  (void)evaluateInteger(text);
  if (threadErrorPending()) {
    clearThreadErrorUnlessBreak();
    return false;
  }
  return true;
}

std::unique_ptr<RndGen> RandomSeedOption::createGenerator() const {
  std::unique_ptr<RndGen> g = makeRndGen(generator);
  if (g != nullptr) g->seed(value());
  return g;
}

}  // namespace tamrix
