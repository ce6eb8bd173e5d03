#pragma once
// What an assignment needs of an alpha series: storing the text of one
// observation. The alpha series implements it; the evaluation drivers store
// the texts of an alpha formula through it.

#include <cstdint>

#include "runtime/text/vstring.h"

namespace tamrix {

class AlphaTextTarget {
 public:
  virtual ~AlphaTextTarget() = default;
  // Stores the text at observation obs (a position in the page).
  virtual void storeTextAt(int32_t obs, const vstring& text) = 0;
};

}  // namespace tamrix
