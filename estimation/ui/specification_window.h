#pragma once
// What the windows of the estimation objects that keep their
// specification as text share (Systems, likelihood and state-space
// objects): the width they open with, the text file the user picks to
// insert into the specification, and the window of a likelihood or state
// space, whose Estimate button runs a dialog and shows the output.

#include <cstdint>
#include <memory>

#include "gui/windows/nob_window.h"

namespace tamrix {

class TextObject;
namespace gui {
class TBaseWindow;
}

// The named-object window of an object whose view 0 is its specification
// and view 1 its output; it reopens on the view shown last.
class TSpecificationObjectWindow : public gui::TNOBWindow {
 public:
  TSpecificationObjectWindow(nobject& object, workbook* book);
  void refreshFrame() override;

 protected:
  // Shows the view and makes its code the object's, so that the window
  // reopens on it.
  void showRememberedView(int32_t code);
  // After an estimation dialog that answered ran (1) or cancelled (0):
  // a pending error is shown once and the specification comes back (1),
  // an estimation shows the output (1), a cancel changes nothing (0).
  int32_t finishEstimation(int32_t ran);
};

// A scroll bar and 63 character widths.
int32_t specificationWindowWidth();
// The specification view of the objects of the type shows their text in an
// editor that takes typing; the object takes the typing back before it
// reads its text.
void installSpecificationPane(int32_t typeCode);
// The text file chosen in the open dialog (the text-file filter), read;
// null when none was chosen or it could not be read.
[[nodiscard]] std::unique_ptr<TextObject> chooseTextFile(gui::TBaseWindow& owner);

}  // namespace tamrix
