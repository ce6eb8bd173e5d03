#pragma once
// Running estimates of the two tail quantiles of each observation's values
// over the repetitions of a stochastic solve: exact, from the k smallest and
// k largest values kept in two heaps, or approximate, by the P-squared
// method with seven markers in constant memory.

#include <cstdint>
#include <memory>
#include <vector>

namespace tamrix {

class QuantileFilter {
 public:
  virtual ~QuantileFilter() = default;
  // Adds one value of slot j (the j-th observation of the solve sample).
  virtual void add(int32_t slot, double value) = 0;
  // The upper and lower bounds of slot j; NA while too few values came.
  virtual void bounds(int32_t slot, double& upper, double& lower) = 0;
};

// An approximate (P-squared) filter when asked, else the exact one; x is
// the tail probability of each bound.
[[nodiscard]] std::unique_ptr<QuantileFilter> makeQuantileFilter(bool approximate, int32_t slots, double x,
                                                                 int32_t repetitions);

class SampleQuantileFilter final : public QuantileFilter {
 public:
  SampleQuantileFilter(int32_t slots, double x, int32_t repetitions);
  void add(int32_t slot, double value) override;
  void bounds(int32_t slot, double& upper, double& lower) override;
  int32_t kept() const { return k_; }

 private:
  double x_;
  int32_t k_;
  // Per slot a max-heap of the k smallest values and one of the negated k
  // largest.
  std::vector<std::vector<double>> low_;
  std::vector<std::vector<double>> high_;
  std::vector<int32_t> counts_;
};

class UpdateQuantileFilter final : public QuantileFilter {
 public:
  UpdateQuantileFilter(int32_t slots, double x);
  void add(int32_t slot, double value) override;
  void bounds(int32_t slot, double& upper, double& lower) override;

 private:
  struct Markers {
    double height[7] = {};
    int32_t position[7] = {};
    int32_t count = 0;
  };
  double x_;
  double probability_[7];
  std::vector<Markers> slots_;
};

}  // namespace tamrix
