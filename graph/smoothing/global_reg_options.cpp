#include "graph/smoothing/global_reg_options.h"

#include "runtime/records/disk_buffer.h"
#include "runtime/thread_error.h"

namespace tamrix {

GlobalRegOptions::GlobalRegOptions(const char* optionText) {
  const FitTransformSpec linear;
  xTransform.setFromSpec(linear);
  yTransform.setFromSpec(linear);
  if (optionText != nullptr) setFromText(optionText);
}

GlobalRegOptions::GlobalRegOptions(OptionList list) : GlobalRegOptions() { setFromOptionList(list); }

GlobalRegOptions::GlobalRegOptions(diskBuffer& record) {
  GlobalRegFields fields;
  fields.readFields(record);
  if (threadErrorPending()) return;
  // A kind the line does not know is damage: the defaults stay.
  if (fields.xTransform.kind > 5 || fields.yTransform.kind > 5) return;
  xTransform = fields.xTransform;
  yTransform = fields.yTransform;
  iterations = fields.robustIterations;
  legendStyle = fields.legend;
}

void GlobalRegOptions::setFromOptionList(OptionList list) {
  if (threadErrorPending()) return;
  // The settings start from their defaults, then the text is read.
  const RegressionLineSpec spec(list);
  setFromSpec(spec);
}

void GlobalRegOptions::setFromSpec(const RegressionLineSpec& spec) {
  if (threadErrorPending()) return;
  GlobalRegFields fields;
  spec.toFields(fields);
  xTransform = fields.xTransform;
  yTransform = fields.yTransform;
  iterations = fields.robustIterations;
  legendStyle = fields.legend;
}

void GlobalRegOptions::toSpec(RegressionLineSpec& spec) const {
  if (threadErrorPending()) return;
  GlobalRegFields fields;
  fields.xTransform = xTransform;
  fields.yTransform = yTransform;
  fields.robustIterations = iterations;
  fields.legend = legendStyle;
  spec.fromFields(fields);
}

bool GlobalRegOptions::equals(const GlobalRegOptions& o) const {
  // As for the other layers, the legend choice is no option of the fit.
  return xTransform.equals(o.xTransform) && yTransform.equals(o.yTransform) && iterations == o.iterations;
}

bool GlobalRegOptions::isDefault() const { return equals(GlobalRegOptions()); }

int32_t GlobalRegOptions::validate(int32_t commandMode) {
  RegressionLineSpec spec;
  toSpec(spec);
  if (spec.validate(commandMode) != 0) return 1;
  const ThreadErrorScope keep;
  setFromSpec(spec);
  return 0;
}

void GlobalRegOptions::writeFields(diskBuffer& record, workIOFile&) const {
  // The shared layout less the legend byte, which the base writes last.
  record.writeInt32(iterations);
  record.writeDouble(yTransform.parameter);
  record.writeDouble(xTransform.parameter);
  record.writeByte(yTransform.kind);
  record.writeByte(xTransform.kind);
}

}  // namespace tamrix
