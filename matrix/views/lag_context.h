#pragma once
// The lag rules of a workfile page, which the page implements: whether an
// observation shifted by an offset is one that can be read. The workfile
// installs the active page's rules here, where the matrix engine reads them.

#include <cstdint>

namespace tamrix {

// The lag rules of a page, which the page implements.
class ILagContext {
 public:
  virtual ~ILagContext() = default;
  // Nonzero when observation obs + offset is a usable observation of the
  // page: inside the page and, on a panel page, in obs's cross-section.
  [[nodiscard]] virtual int32_t isValidLag(int32_t obs, int32_t offset) const = 0;
};

// The active page's lag rules, as the matrix engine reads series lists under
// them; null while no workfile is open. Pool workers read it.
[[nodiscard]] const ILagContext* activePageLagContext();
void setActivePageLagContext(const ILagContext* context);

}  // namespace tamrix
