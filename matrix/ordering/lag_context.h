#pragma once
// The lag rules of a workfile page, which the page implements: whether an
// observation shifted by an offset is one that can be read.

#include <cstdint>

namespace tamrix {

class ILagContext {
 public:
  virtual ~ILagContext() = default;
  // Nonzero when observation obs + offset is a usable observation of the
  // page: inside the page and, on a panel page, in obs's cross-section.
  [[nodiscard]] virtual int32_t isValidLag(int32_t obs, int32_t offset) const = 0;
};

}  // namespace tamrix
