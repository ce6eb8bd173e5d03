#pragma once
// A named object that is shown as a view in a window: tables, graphs, text
// objects, spools. It keeps the view's button bar, the code of the view it
// shows, its window and frame, and the group it was built from.

#include <cstdint>

#include "objects/nobject.h"

namespace tamrix {

class ButtonBarBinding;
class OutputFilter;
class Spool;
class ViewFrame;
struct OutputRange;

// What a view needs of the frame that shows it: the frame keeps a back
// reference to the view, which the view clears when it goes.
class ViewFrame {
 public:
  virtual ~ViewFrame() = default;
  virtual const nobject* shownView() const = 0;
  virtual void clearShownView() = 0;
};

// A named object shown as a view in a window: tables, graphs, texts, spools.
class viewObject : public nobject {
 public:
  explicit viewObject(int32_t payloadBytes = 0);
  // Clears the back reference of the frame that shows this view.
  ~viewObject() override;

  bool hasViews() const override { return true; }
  // Prints the view; the default says that the object does not print.
  virtual void print();
  // A new copy of the view for the page to keep under a name (a frozen
  // copy), owned by the caller; null for a class that makes none.
  virtual nobject* frozenCopy() { return nullptr; }
  // Writes the view's content through an output filter into a spool; false
  // when the class has no output of that kind (the caller then prints it).
  virtual bool writeOutput(OutputFilter& /*filter*/, Spool& /*spool*/, const OutputRange& /*range*/) {
    return false;
  }
  // The object the view was built from; null for the default.
  virtual nobject* sourceObject() const { return nullptr; }
  // Forgets the group the view was built from.
  virtual bool detachView();
  // Whether the view may go (its window closes or shows another view): a
  // view holding edits its object has not taken asks whether to give them
  // (without a question while a program runs: they are given); false keeps
  // the view and its edits. Views without edits of their own go.
  virtual bool closeQuery() { return true; }
  // Forgets the group and, when the group's dependency record holds this
  // view, that record forgets it too.
  void detachFromGroup();
  // When the group's record holds another view, it forgets that one.
  void clearGroupViewIfOther();
  virtual int32_t viewProperty() const { return 8; }
  virtual double viewScale() const { return 1.0; }
  virtual int32_t viewWidthProperty() const { return 300; }
  virtual int32_t viewHeightProperty() const { return 300; }

  ButtonBarBinding* buttonBar() const { return buttonBar_; }
  void setButtonBar(ButtonBarBinding* bar) { buttonBar_ = bar; }
  int32_t viewCode() const { return viewCode_; }
  void setViewCode(int32_t code) { viewCode_ = code < 0 ? 0 : code; }
  ObjectWindow* viewWindow() const { return viewWindow_; }
  void setViewWindow(ObjectWindow* window) { viewWindow_ = window; }
  ViewFrame* frame() const { return frame_; }
  void setFrame(ViewFrame* frame) { frame_ = frame; }
  nobject* builtFrom() const { return builtFrom_; }
  void setBuiltFrom(nobject* group) { builtFrom_ = group; }
  bool isViewEnabled() const { return viewEnabled_ != 0; }
  void setViewEnabled(bool enabled) { viewEnabled_ = enabled ? 1 : 0; }
  // Set while the pane that shows the view owns it and deletes it when the
  // pane closes; an owner that keeps the view (a spool, a named object, a
  // frozen copy) clears it.
  bool ownedByPane() const { return ownedByPane_; }
  void setOwnedByPane(bool owned) { ownedByPane_ = owned; }

 private:
  ButtonBarBinding* buttonBar_ = nullptr;
  int32_t viewCode_ = 0;
  ObjectWindow* viewWindow_ = nullptr;
  ViewFrame* frame_ = nullptr;
  nobject* builtFrom_ = nullptr;
  int32_t viewEnabled_ = 1;
  bool ownedByPane_ = false;
};

}  // namespace tamrix
