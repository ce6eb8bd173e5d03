/*
 * Sizes a list of separately allocated column descriptions; growth moves only the pointers, so
 * references to surviving descriptions stay valid.
 */
#include "dataset/core/variable_list.h"

#include <algorithm>

namespace tamrix::dataset {

void DsVariableList::createVariables(int32_t n) {
  // Clearing first keeps old descriptions from surviving the resize.
  destroyVariables();
  resizeVariables(n);
}

void DsVariableList::resizeVariables(int32_t n) {
  const auto wanted = static_cast<size_t>(std::max(n, 0));
  if (wanted < variables_.size()) {
    variables_.resize(wanted);
    return;
  }
  variables_.reserve(wanted);
  while (variables_.size() < wanted) variables_.push_back(std::make_unique<DsVariable>());
}

void DsVariableList::destroyVariables() { variables_.clear(); }

}  // namespace tamrix::dataset
