#pragma once
// Where an iterative distribution fit finds the user's starting values when
// its options ask to start from the coefficient vector (option "S"): the
// leading elements C(1) .. C(k) of the active page's default coefficient
// vector. The coefficient vector lives above the statistics floor and
// installs its reader at start-up; until one is installed such a fit fails
// with error 500.

#include <cstdint>
#include <span>

namespace tamrix {

class CoefficientSource {
 public:
  virtual ~CoefficientSource() = default;
  // Copies C(1) .. C(out.size()) into out. False, with the reason left in the
  // calling thread's error record, when they cannot be read.
  [[nodiscard]] virtual bool readLeadingCoefficients(std::span<double> out) = 0;
};

// Installs the reader (null removes it) and returns the one it replaces. The
// reader is not owned.
CoefficientSource* installCoefficientSource(CoefficientSource* source);
// The installed reader, or null.
CoefficientSource* coefficientSource();

}  // namespace tamrix
