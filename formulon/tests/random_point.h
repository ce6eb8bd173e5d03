#pragma once
// Values of the symbols at one random point, for numeric checks of
// rewritten trees: every (name, lag) draws its own value on first use and
// keeps it; a value can also be set by hand.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "numeric_evaluator.h"

namespace tamrix::formulon::testing {

class RandomPoint {
 public:
  RandomPoint(std::mt19937& rng, double low, double high) : rng_(rng), uniform_(low, high) {}

  double operator()(std::string_view name, int32_t lag) {
    const auto key = std::make_pair(std::string(name), lag);
    auto found = values_.find(key);
    if (found == values_.end()) found = values_.emplace(key, uniform_(rng_)).first;
    return found->second;
  }
  void set(const std::string& name, int32_t lag, double value) { values_[{name, lag}] = value; }

  // The point as the evaluator takes it; valid while the point lives.
  SymbolValues values() {
    return [this](std::string_view name, int32_t lag) { return (*this)(name, lag); };
  }

 private:
  std::mt19937& rng_;
  std::uniform_real_distribution<double> uniform_;
  std::map<std::pair<std::string, int32_t>, double> values_;
};

}  // namespace tamrix::formulon::testing
