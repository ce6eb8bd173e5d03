#pragma once
// What panel code asks of a page's identifier part: how many observations,
// cross-sections and periods it has, and the cell, cross-section and period
// of an observation.

#include <cstdint>

namespace tamrix {

// What panel code asks of a page's identifier part.
class IPanelStructure {
 public:
  virtual ~IPanelStructure() = default;
  virtual int32_t observationCount() const = 0;
  virtual int32_t crossSectionCount() const = 0;
  virtual int32_t periodCount() const = 0;
  // False when the observation has no cell.
  virtual bool cellOf(int32_t obs, int32_t& crossSection, int32_t& period) const = 0;
  virtual int32_t crossSectionOf(int32_t obs) const = 0;
  virtual int32_t periodOf(int32_t obs) const = 0;
};

}  // namespace tamrix
