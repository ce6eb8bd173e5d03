#include "gui/dialogs/multi_dialog.h"

namespace tamrix::gui {

MultiDialogHost::~MultiDialogHost() {
  for (QPointer<DialogWindow>& child : children_) delete child.data();
}

DialogWindow* MultiDialogHost::child(int32_t index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)].data();
}

int32_t MultiDialogHost::addChild(std::unique_ptr<DialogWindow> child) {
  children_.emplace_back(child.release());
  return childCount() - 1;
}

void MultiDialogHost::createChildren(int32_t shownIndex) {
  createChildDialogs();
  QWidget* host = hostWindow();
  for (int32_t i = 0; i < childCount(); ++i) {
    DialogWindow* page = child(i);
    if (page == nullptr) continue;
    // A child window of the host, not a dialog of its own.
    page->setParent(host, Qt::Widget);
    page->setModal(false);
    page->setCentre(false);
    page->initialise();
    const Point origin = childOrigin(i);
    page->move(origin.x, origin.y);
    page->raise();
    page->setVisible(i == shownIndex);
  }
  current_ = child(shownIndex) != nullptr ? shownIndex : -1;
}

void MultiDialogHost::showChild(int32_t index) {
  DialogWindow* page = child(index);
  if (page == nullptr || index == current_) return;
  page->show();
  current_ = index;
  hostWindow()->update();
}

void MultiDialogHost::hideChild(int32_t index) {
  DialogWindow* page = child(index);
  if (page == nullptr) return;
  if (index == current_) {
    current_ = -1;
    for (int32_t i = 0; i < childCount(); ++i) {
      if (child(i) != nullptr && !child(i)->isHidden()) {
        current_ = i;
        break;
      }
    }
  }
  page->hide();
}

bool MultiDialogHost::exchangeChildren(bool save) {
  bool accepted = true;
  for (int32_t i = 0; i < childCount(); ++i) {
    if (DialogWindow* page = child(i)) accepted = page->updateData(save) && accepted;
  }
  return accepted;
}

MultiDialog::MultiDialog(std::string_view templateName, QWidget* owner, int32_t shownIndex)
    : DialogWindow(templateName, owner), shownIndex_(shownIndex) {}

QWidget* MultiDialog::item(int32_t id) const {
  if (QWidget* own = DialogWindow::item(id)) return own;
  for (int32_t i = 0; i < childCount(); ++i) {
    if (DialogWindow* page = child(i)) {
      if (QWidget* control = page->item(id)) return control;
    }
  }
  return nullptr;
}

void MultiDialog::onInitialise() { createChildren(shownIndex_); }

bool MultiDialog::exchangeData(bool save) { return exchangeChildren(save); }

}  // namespace tamrix::gui
