#pragma once
// The columns of a table as the formats keep them: one column description
// per column, each owned by the list.

#include <cstdint>
#include <memory>
#include <vector>

#include "dataset/core/field_types.h"

namespace tamrix::dataset {

class DsVariableList {
 public:
  // A list of n new empty descriptions.
  void createVariables(int32_t n);
  // Shrinking destroys the descriptions beyond n; growing appends empty ones.
  void resizeVariables(int32_t n);
  void destroyVariables();

  int32_t count() const { return static_cast<int32_t>(variables_.size()); }
  // i must lie below count().
  DsVariable& at(int32_t i) { return *variables_[static_cast<size_t>(i)]; }
  const DsVariable& at(int32_t i) const { return *variables_[static_cast<size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<DsVariable>> variables_;
};

}  // namespace tamrix::dataset
