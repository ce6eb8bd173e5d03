#pragma once
// The creation options of box plots: the quantile method of the box
// statistics and whether the outliers' values are kept.

#include <cstdint>

#include "graph/model/gr_create_opt.h"

namespace tamrix {

// The creation options of box plots.
class BPAttributes : public GrCreateOpt {
 public:
  GrCreateOpt* clone() const override { return new BPAttributes(*this); }
  int64_t kind() const override { return kBoxPlotOptionKind; }

  // Record 106: the two bytes. Record 70, the older empty form, reads as
  // the defaults.
  void writeRecord(workIOFile& file, ObjRef& ref) override;

  uint8_t quantileMethod = 0;  // index of the six quantile methods
  uint8_t keepOutliers = 1;
};

}  // namespace tamrix
