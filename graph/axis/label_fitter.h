#pragma once
// The room an axis label may take before it is drawn smaller: the widest
// label's width times the scale with a margin of half a blank plus one
// (2 when a blank is narrower than 4 units), left out on request.

#include <string_view>

#include "graph/device/draw_context.h"

namespace tamrix {

class LabelFitter {
 public:
  LabelFitter(double width, bool noMargin, double scale, DrawContext& dc) : dc_(dc) {
    const int32_t blank = dc.measureText(" ");
    const double margin = blank >= 4 ? blank / 2.0 + 1 : 2;
    allowance_ = width * scale + (noMargin ? 0 : margin);
  }
  double allowance() const { return allowance_; }
  // 1 when the text fits the allowance, else the factor that makes it fit.
  double shrinkFactor(std::string_view text) const {
    const int32_t w = dc_.measureText(text);
    return allowance_ > w || w <= 0 ? 1 : allowance_ / w;
  }

 private:
  DrawContext& dc_;
  double allowance_ = 0;
};

}  // namespace tamrix
