#pragma once
// The window of a state-space object: the named-object window of bar 872
// whose Spec and Stats buttons show the editable text and the output,
// whose Estimate button runs the Estimate dialog ("SSPACE_ESTIMATE") and
// estimates, and whose Forecast button runs the Forecast dialog
// ("SSPACE_FORECAST").

#include <cstdint>

#include "estimation/ui/specification_window.h"

namespace tamrix {

class StateSpace;

// The window of a state-space object.
class TStateSpaceWindow final : public TSpecificationObjectWindow {
 public:
  TStateSpaceWindow(StateSpace& object, workbook* book);

  void estimate() override { (void)estimateFromBar(); }
  void forecast() override { (void)forecastFromBar(); }
  // 0 when the dialog was cancelled, else 1 after the run (the estimation
  // shown on the output view, or the error shown on the specification).
  int32_t estimateFromBar();
  int32_t forecastFromBar();

 private:
  StateSpace& object_;
};

// Makes state-space objects open in their own window class, and registers
// the two dialogs.
void installStateSpaceWindow();

}  // namespace tamrix
