#pragma once
// The window of a System: the named-object window whose Estimate button
// runs the System Estimation dialog and estimates, which can insert a text
// file into the specification, and which redraws its view when the frame
// is refreshed.

#include <cstdint>
#include <memory>

#include "gui/windows/nob_window.h"

namespace tamrix {

class System;

// The window of a System.
class TSystemWindow final : public gui::TNOBWindow {
 public:
  TSystemWindow(System& system, workbook* book);

  void estimate() override { (void)estimateFromBar(); }
  // 0 when the dialog was cancelled, else 1 after the estimation (shown on
  // the output view, or on the specification with the error shown).
  int32_t estimateFromBar();
  // Appends a chosen text file to the specification and drops the estimates.
  void loadTextFromFile() override;
  void refreshFrame() override;

 private:
  void showSystemView(int32_t code);
  System& system_;
};

// Makes Systems open in their own window class.
void installSystemWindow();

}  // namespace tamrix
