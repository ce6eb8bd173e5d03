#pragma once
// One dialog that shows one of several child dialogs in the same place: the
// children are built from their own templates, embedded in the host at the
// origins the host gives, and shown one at a time. The host's data exchange
// runs every child's, shown or not, in the same direction.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/dialogs/dialog_window.h"
#include "gui/layout/geometry.h"

namespace tamrix::gui {

class MultiDialogHost {
 public:
  MultiDialogHost() = default;
  // Destroys every child, in order.
  virtual ~MultiDialogHost();
  MultiDialogHost(const MultiDialogHost&) = delete;
  MultiDialogHost& operator=(const MultiDialogHost&) = delete;

  // Builds the children (createChildDialogs), embeds each in the host at its
  // origin and shows only the child `shownIndex`, which becomes current.
  void createChildren(int32_t shownIndex);
  // Appends a child and answers its index.
  int32_t addChild(std::unique_ptr<DialogWindow> child);
  // Shows a child and makes it current; ignored out of range or when it is
  // current already. The previous child stays as it is: callers hide it.
  void showChild(int32_t index);
  // Hides a child; ignored out of range. When it is the current one, the
  // first child not hidden at that moment (possibly this one) becomes
  // current, or none (-1).
  void hideChild(int32_t index);

  int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
  int32_t currentChild() const { return current_; }
  DialogWindow* child(int32_t index) const;

 protected:
  virtual void createChildDialogs() = 0;
  // The top-left corner of a child in the host's client coordinates, pixels.
  virtual Point childOrigin(int32_t index) const = 0;
  virtual QWidget* hostWindow() = 0;

  // Every child's data exchange in the same direction; false when one
  // refused a value (the rest still run).
  bool exchangeChildren(bool save);

 private:
  std::vector<QPointer<DialogWindow>> children_;
  int32_t current_ = -1;
};

// A template dialog that hosts child dialogs; its controls and those of its
// children are found by id (its own first).
class MultiDialog : public DialogWindow, public MultiDialogHost {
 public:
  MultiDialog(std::string_view templateName, QWidget* owner, int32_t shownIndex = 0);

  QWidget* item(int32_t id) const override;

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;
  QWidget* hostWindow() override { return this; }

 private:
  int32_t shownIndex_;
};

}  // namespace tamrix::gui
