/*
 * Carries a dialog through its life: showing it initialises it once and centres it, a click
 * reaches onCommand with the button's id, and done ends it with the result. Scripts take the same
 * path through clickButton and fillItem. The methods that take an id find their control through
 * item(), which the derived class supplies.
 */
#include "gui/dialogs/modal_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

#include "gui/layout/centring.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {
namespace {

// Turns null by itself when the frame is destroyed, so mainFrameWindow never answers a dangling
// pointer.
QPointer<QWidget> theMainFrame;

Rect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

void setMainFrameWindow(QWidget* frame) { theMainFrame = frame; }
QWidget* mainFrameWindow() { return theMainFrame.data(); }

// The main frame becomes the parent when there is no owner, but owner_ stays null.
ModalWindow::ModalWindow(QWidget* owner, bool centre)
    : QDialog(owner != nullptr ? owner : mainFrameWindow()), owner_(owner), centre_(centre) {
  setModal(true);
}

ModalWindow::~ModalWindow() = default;

void ModalWindow::initialise() {
  if (initialised_) return;
  // Set before the hooks run, so a call to initialise from within onInitialise returns at once.
  // The data is loaded last, into controls that onInitialise has prepared.
  initialised_ = true;
  ensurePolished();
  onInitialise();
  (void)exchangeData(false);
}

std::string ModalWindow::describe() const {
  std::string text = ui::qt::fromQString(windowTitle());
  for (const QLabel* label : findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    text += " | " + ui::qt::fromQString(label->text());
  }
  return text;
}

// The click is handled before this returns, so the dialog may already have ended when the answer
// is true.
bool ModalWindow::clickButton(int32_t id) {
  auto* button = qobject_cast<QAbstractButton*>(item(id));
  if (button == nullptr || !button->isEnabled()) return false;
  button->click();
  return true;
}

bool ModalWindow::fillItem(int32_t id, std::string_view text) {
  QWidget* control = item(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(ui::qt::toQString(text));
    return true;
  }
  if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
    lines->setPlainText(ui::qt::toQString(text));
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const int index = combo->findText(ui::qt::toQString(text));
    if (index < 0) return false;
    // As the user's choice: the list's own signals of a pick follow.
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit these two signals, which Qt keeps for picks by the user;
    // without them, handlers connected to them would not run.
    Q_EMIT combo->activated(index);
    Q_EMIT combo->textActivated(combo->itemText(index));
    return true;
  }
  if (auto* list = qobject_cast<QListWidget*>(control)) {
    const QList<QListWidgetItem*> found = list->findItems(ui::qt::toQString(text), Qt::MatchExactly);
    if (found.isEmpty()) return false;
    // As the user's choice: the list's own signal of a new row follows.
    list->setCurrentItem(found.front());
    return true;
  }
  // A plain push button is not checkable and falls through to false.
  if (auto* button = qobject_cast<QAbstractButton*>(control); button != nullptr && button->isCheckable()) {
    button->setChecked(text == "1");
    return true;
  }
  return false;
}

void ModalWindow::enableItem(int32_t id, bool enable) {
  if (QWidget* control = item(id)) control->setEnabled(enable);
}

void ModalWindow::showItem(int32_t id, bool show) {
  if (QWidget* control = item(id)) control->setVisible(show);
}

// A null control does nothing: the casts all give null and the last branch tests for it.
void setControlText(QWidget* control, std::string_view text) {
  const QString q = ui::qt::toQString(text);
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(q);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(q);
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
    lines->setPlainText(q);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(q);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(q);
  } else if (control != nullptr) {
    control->setWindowTitle(q);
  }
}

void ModalWindow::setItemText(int32_t id, std::string_view text) { setControlText(item(id), text); }

// An unknown id, or a control of another kind, gives an empty text.
std::string ModalWindow::itemText(int32_t id) const {
  const QWidget* control = item(id);
  if (auto* label = qobject_cast<const QLabel*>(control)) return ui::qt::fromQString(label->text());
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return ui::qt::fromQString(edit->text());
  if (auto* lines = qobject_cast<const QPlainTextEdit*>(control)) {
    return ui::qt::fromQString(lines->toPlainText());
  }
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return ui::qt::fromQString(combo->currentText());
  if (auto* button = qobject_cast<const QAbstractButton*>(control))
    return ui::qt::fromQString(button->text());
  if (auto* group = qobject_cast<const QGroupBox*>(control)) return ui::qt::fromQString(group->title());
  return {};
}

// The base has no data to move; answering true lets OK close the dialog.
bool ModalWindow::exchangeData(bool) { return true; }

void ModalWindow::onCommand(int32_t id) {
  if (id == 1) {
    // A refused value leaves the dialog open. Cancel below saves nothing, and other ids are
    // ignored here.
    if (exchangeData(true)) done(1);
  } else if (id == 2) {
    done(2);
  }
}

void ModalWindow::showEvent(QShowEvent* event) {
  // Initialising may change the dialog's size, so it must come before the centring. A later show
  // centres again but does not initialise again.
  initialise();
  if (centre_) centreOverOwner();
  QDialog::showEvent(event);
}

void ModalWindow::done(int result) {
  // Set first, because QDialog::done emits signals whose handlers may ask hasEnded.
  ended_ = true;
  QDialog::done(result);
}

// Esc and the close box answer Cancel. A dialog embedded in another (a
// child of a multi-dialog) passes Esc on to the dialog it sits in.
void ModalWindow::reject() {
  if (!isWindow()) {
    if (auto* host = qobject_cast<QDialog*>(window())) host->reject();
    return;
  }
  // Goes straight to done, so an override of onCommand does not see Esc or the close box.
  done(2);
}

void ModalWindow::connectButton(QAbstractButton* button, int32_t id) {
  // With the dialog as context object, the connection ends when the dialog is destroyed.
  connect(button, &QAbstractButton::clicked, this, [this, id] { onCommand(id); });
}

// Gathers the rectangles of the dialog, its owner, the main frame and the screens, and leaves the
// choice of position to centredPosition.
void ModalWindow::centreOverOwner() {
  CentringScene scene;
  scene.window = {frameGeometry().width(), frameGeometry().height()};
  QWidget* frame = mainFrameWindow();
  if (frame != nullptr) {
    scene.mainFrame = rectOf(frame->frameGeometry());
    scene.mainFrameHidden = !frame->isVisible() || frame->isMinimized();
  }
  if (owner_ != nullptr && owner_->isVisible()) {
    // An owner inside another window (an object window in the frame's
    // area, a pane) is placed by its parent: its place on the screen is
    // the one the dialog is centred on.
    scene.owner = owner_->isWindow() ? rectOf(owner_->frameGeometry())
                                     : rectOf(QRect(owner_->mapToGlobal(QPoint(0, 0)), owner_->size()));
  }
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    scene.primaryScreen = rectOf(primary->geometry());
    scene.systemWorkArea = rectOf(primary->availableGeometry());
  }
  // A hidden owner was not entered above, so the main frame stands in for it.
  const std::optional<Rect> reference = scene.owner ? scene.owner : scene.mainFrame;
  if (reference) {
    const QPoint middle(reference->x + reference->width / 2, reference->y + reference->height / 2);
    // The screen is the one under the middle of the reference: a window at x = 100, 800 wide, is
    // looked up at x = 500. If that point lies on no screen, the monitor's work area stays unset.
    if (QScreen* nearest = QGuiApplication::screenAt(middle)) {
      scene.ownerMonitorWorkArea = rectOf(nearest->availableGeometry());
    }
  }
  const Point at = centredPosition(scene);
  move(at.x, at.y);
}

}  // namespace tamrix::gui
