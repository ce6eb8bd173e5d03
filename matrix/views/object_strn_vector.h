#pragma once
// The texts of an alpha series read with a lag: text t is that of
// observation t + offset, and the data address already starts there. Like
// the other object views it holds the shared empty block.

#include <cstdint>

#include "matrix/views/strn_vector.h"

namespace tamrix {

class ILagContext;

class ObjectStrnVector : public StrnVector {
 public:
  int32_t observationOffset = 0;
  const ILagContext* lagContext = nullptr;  // the page's lag rules; none outside a page

  // Whether observation obs may be read at the vector's offset, by the rule
  // of ObjectDblVector with the text count as the length.
  [[nodiscard]] bool isValidObservation(int32_t obs) const;
};

}  // namespace tamrix
