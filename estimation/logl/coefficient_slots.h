#pragma once
// The coefficient vector elements that the lines of a likelihood object or
// of a state space read, bound by the coefficients' names: set at each
// evaluation, and given back the values they held when bound as the handler
// goes, unless the estimates are kept.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "estimation/logl/logl_specification.h"

namespace tamrix {

class coef_list;

class CoefficientSlots {
 public:
  CoefficientSlots();
  ~CoefficientSlots();
  CoefficientSlots(const CoefficientSlots&) = delete;
  CoefficientSlots& operator=(const CoefficientSlots&) = delete;

  // Binds the names (upper case, as the lines write them); false with the
  // specification error for a name whose element cannot be set.
  [[nodiscard]] bool bind(const std::vector<std::string>& names);
  [[nodiscard]] size_t size() const { return slots_.size(); }
  double* operator[](size_t i) const { return slots_[i]; }
  // The values the elements held when bound.
  [[nodiscard]] const std::vector<double>& saved() const { return saved_; }
  void set(const std::vector<double>& theta) const;
  // The saved values back into the elements (none once kept).
  void restore() const;
  void keep() { saved_.clear(); }

 private:
  std::unique_ptr<coef_list> list_;
  std::vector<double*> slots_;
  std::vector<double> saved_;
};

// The start values of the named coefficients: the values bound, each that
// @PARAM gives over it; false with the specification error for a @PARAM
// coefficient that no line uses.
bool startValuesOf(const std::vector<std::string>& names, const CoefficientSlots& slots,
                   const std::vector<LoglStartValue>& given, std::vector<double>& coefficients);

}  // namespace tamrix
