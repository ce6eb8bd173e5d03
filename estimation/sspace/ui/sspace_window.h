#pragma once
// The window of a state-space object: the named-object window of bar 872
// whose Spec and Stats buttons show the editable text and the output,
// whose Estimate button runs the Estimate dialog ("SSPACE_ESTIMATE") and
// estimates, and whose Forecast button runs the Forecast dialog
// ("SSPACE_FORECAST").

#include <cstdint>

#include "gui/windows/nob_window.h"

namespace tamrix {

class StateSpace;

class TStateSpaceWindow final : public gui::TNOBWindow {
 public:
  TStateSpaceWindow(StateSpace& object, workbook* book);

  void estimate() override { (void)estimateFromBar(); }
  void forecast() override { (void)forecastFromBar(); }
  // 0 when the dialog was cancelled, else 1 after the run (the estimation
  // shown on the output view, or the error shown on the specification).
  int32_t estimateFromBar();
  int32_t forecastFromBar();
  void refreshFrame() override;

 private:
  void showStateSpaceView(int32_t code);
  StateSpace& object_;
};

// Makes state-space objects open in their own window class, and registers
// the two dialogs.
void installStateSpaceWindow();

}  // namespace tamrix
