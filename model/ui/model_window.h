#pragma once
// The window of a model: the named-object window whose Solve button checks
// that the model compiles, asks for the solve options and solves, and
// which rebuilds its text view when the frame is refreshed.

#include <cstdint>
#include <memory>

#include "gui/windows/nob_window.h"
#include "model/model_dialogs.h"

namespace tamrix {

class Model;

// The window of a model.
class TModelWindow final : public gui::TNOBWindow {
 public:
  TModelWindow(Model& model, workbook* book);

  // The bar's Solve button.
  void forecast() override { (void)solveFromBar(); }
  // 0 when the model does not compile or the options were cancelled, else
  // 1 after the solve (an error then is shown and cleared).
  int32_t solveFromBar();
  void refreshFrame() override;
  const Model& model() const { return model_; }

 private:
  Model& model_;
};


// Makes models open in their own window class, with the panes of the
// equation and variables views, and the Solve button ask the "Model
// Solution" sheet.
void installModelWindow();

}  // namespace tamrix
