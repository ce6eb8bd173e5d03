/*
 * Keeps a seed as text beside a generator kind and turns the two into options or into a seeded
 * generator. parse fills them, value reduces the text to a non-negative integer or kNoSeed, and
 * writeOptions and createGenerator build on that result. createGenerator passes on whatever value
 * answers, so fillIfMissing has to come first when a run without a given seed should use a drawn
 * one.
 */
#include "estimation/dialogs/random_seed_option.h"

#include <cstdlib>

#include "estimation/equation/option_list_texts.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/random/random_seed.h"

namespace tamrix {
namespace {

std::string upperPrefixed(const char* prefix, const char* name) {
  return optiontexts::upperOutsideQuotes(std::string(prefix) + name);
}

}  // namespace

void RandomSeedOption::reset() {
  generator = currentRandomGenerator().kind();
  seedText = "";
}

void RandomSeedOption::parse(std::span<const vstring> options, const char* prefix) {
  if (threadErrorPending() || options.empty()) return;
  // The count is capped at kCommandOptionSlots, so entries beyond that many are not searched.
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const std::string p(prefix);
  vstring seed(optionValue((p + "seed").c_str(), options.data(), n));
  seed.lowerCaseOutsideQuotes();
  if (!seed.isEmpty()) seedText = optiontexts::nameCased(seed.view(), kSeedLimit);
  vstring rng(optionValue((p + "rng").c_str(), options.data(), n));
  rng.lowerCaseOutsideQuotes();
  const int32_t k = optiontexts::indexOfCode(std::string(rng.view()), kCodes, 5);
  // A missing or unknown code matches no index and leaves the generator as it was. With the prefix
  // "bt", an option btrng=le selects kind 2.
  if (k >= 0) generator = k;
}

void RandomSeedOption::parse(const EquationOptions* options, const char* prefix) {
  if (options == nullptr) return;
  const auto list = optiontexts::commandOptionsOf(*options);
  parse(std::span<const vstring>(list), prefix);
}

int32_t RandomSeedOption::value() const {
  if (threadErrorPending() || seedText.view().empty()) return kNoSeed;
  int32_t v = 0;
  if (!optiontexts::integerOf(seedText, v)) return kNoSeed;
  // The absolute value of INT32_MIN does not fit in 32 bits, so it is mapped to INT32_MAX. As
  // evaluated seeds are never negative, kNoSeed cannot be confused with one: the text "-999" gives
  // 999.
  return v == INT32_MIN ? INT32_MAX : std::abs(v);
}

void RandomSeedOption::fillIfMissing() {
  if (value() != kNoSeed) return;
  seedText = std::to_string(randomSeedInteger());
}

bool RandomSeedOption::isValid() const {
  if (threadErrorPending()) return false;
  // value cannot serve for this test, because it answers kNoSeed both for an empty text, which is
  // valid, and for one that does not evaluate, which is not.
  if (seedText.view().empty()) return true;
  int32_t v = 0;
  return optiontexts::integerOf(seedText, v);
}

int32_t RandomSeedOption::validate(bool report) const {
  if (threadErrorPending()) return 0;
  // A text that does not evaluate would otherwise pass as "no seed" and be
  // replaced by a drawn one without a word.
  if (isValid()) return 1;
  return optiontexts::reportInvalid(report, 713, "", "for the random number seed.",
                                    "Please enter a valid integer value ", "for the random number seed.");
}

int32_t RandomSeedOption::writeOptions(EquationOptions* options, const char* prefix, int32_t entry) const {
  if (threadErrorPending() || options == nullptr) return entry;
  // The value is negative only when it is kNoSeed, so a text that does not evaluate adds no seed
  // entry and the generator entry takes its place.
  if (!seedText.view().empty() && value() >= 0)
    entry = optiontexts::put(*options, entry,
                             upperPrefixed(prefix, "SEED=") + optiontexts::upperOutsideQuotes(seedText.view()));
  return optiontexts::put(*options, entry,
                          upperPrefixed(prefix, "RNG=") + optiontexts::upperOutsideQuotes(code()));
}

void RandomSeedOption::fillOptionList(EquationOptions* options, const char* prefix) const {
  if (threadErrorPending() || options == nullptr) return;
  // The search runs afresh for each option: once RNG has filled entry 1, the seed goes to the next
  // empty one. A full list answers null, and the option is then left out.
  const auto firstFree = [options]() -> std::string* {
    for (size_t i = 1; i < options->size(); ++i) {
      if ((*options)[i].empty()) return &(*options)[i];
    }
    return nullptr;
  };
  const std::string p(prefix);
  if (optiontexts::valueOfName(*options, p + "rng").empty()) {
    if (std::string* free = firstFree())
      *free = upperPrefixed(prefix, "RNG=") + optiontexts::upperOutsideQuotes(code());
  }
  // An empty seed text would only take an entry that reads back as no seed.
  if (!seedText.view().empty() && optiontexts::valueOfName(*options, p + "seed").empty()) {
    if (std::string* free = firstFree()) *free = upperPrefixed(prefix, "SEED=") + std::string(seedText.view());
  }
}

std::unique_ptr<RndGen> RandomSeedOption::createGenerator() const {
  std::unique_ptr<RndGen> g = makeRndGen(generator);
  if (g != nullptr) g->seed(value());
  return g;
}

}  // namespace tamrix
