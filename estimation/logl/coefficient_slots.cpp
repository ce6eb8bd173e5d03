/*
 * Gives an optimizer direct access to named coefficient elements. bind turns each name into a
 * pointer and records the value found there, set writes trial values through the pointers, and
 * restore puts the recorded ones back. Pointers, saved values and the theta given to set share the
 * order of the names, so theta needs an element for every slot.
 */
#include "estimation/logl/coefficient_slots.h"

#include <algorithm>

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {

CoefficientSlots::CoefficientSlots() = default;
CoefficientSlots::~CoefficientSlots() = default;

bool CoefficientSlots::bind(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& n : names) joined += n + " ";
  list_ = std::make_unique<coef_list>(vstring(joined.c_str()));
  if (threadErrorPending()) return false;
  double* const* columns = list_->columnPointers(0);
  for (size_t i = 0; i < names.size(); ++i) {
    double* slot = columns != nullptr ? columns[i] : nullptr;
    if (slot == nullptr) return invalidSpecification("coefficient " + names[i] + " cannot be set");
    slots_.push_back(slot);
    saved_.push_back(*slot);
  }
  return true;
}

void CoefficientSlots::set(const std::vector<double>& theta) const {
  for (size_t i = 0; i < slots_.size(); ++i) *slots_[i] = theta[i];
}

void CoefficientSlots::restore() const {
  // keep() empties saved_ but not slots_, so the second bound turns this into a no-op afterwards.
  for (size_t i = 0; i < slots_.size() && i < saved_.size(); ++i) *slots_[i] = saved_[i];
}

bool startValuesOf(const std::vector<std::string>& names, const CoefficientSlots& slots,
                   const std::vector<LoglStartValue>& given, std::vector<double>& coefficients) {
  // Must run before keep(), which empties the saved values indexed below.
  coefficients = slots.saved();
  for (const LoglStartValue& s : given) {
    const auto at = std::find(names.begin(), names.end(), s.coefficient);
    if (at == names.end())
      return invalidSpecification("@PARAM names " + s.coefficient + ", which no line uses");
    coefficients[static_cast<size_t>(at - names.begin())] = s.value;
  }
  return true;
}

}  // namespace tamrix
