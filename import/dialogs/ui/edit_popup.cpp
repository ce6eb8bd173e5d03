/*
 * Watches a line edit through an event filter and keeps a completion list beside it in step with
 * the word at the caret. Keys that steer the open list are consumed here, while ordinary typing
 * goes on to the edit and the list is updated afterwards from a zero timer. Positions come in two
 * units, the edit's own and byte offsets of the program text, and are converted wherever they
 * cross. A null popup pointer means the list is closed.
 */
#include "import/dialogs/ui/edit_popup.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <optional>
#include <string>

#include "gui/controls/completion_list.h"
#include "gui/controls/completion_popup.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::importui {

namespace {

// The word at the edit's caret, in bytes of its program text.
gui::WordBounds wordAtCaret(const QLineEdit& edit) {
  const auto caret = ui::qt::programOffsetOfPosition(edit.text(), edit.cursorPosition());
  return gui::wordAt(ui::qt::fromQString(edit.text()), static_cast<int32_t>(caret));
}

}  // namespace

CEditCtlPopup::CEditCtlPopup(QLineEdit& edit, const gui::ListProvider& provider)
    : QObject(&edit), edit_(edit), provider_(provider) {
  edit_.installEventFilter(this);
}

// This object is a child of the edit and can be destroyed from within the edit's destructor, so
// close must not touch edit_.
CEditCtlPopup::~CEditCtlPopup() { close(); }

void CEditCtlPopup::open() {
  // Does nothing when a list is already open or when the provider has no entries or too many, so
  // callers must test popup_ afterwards.
  if (popup_ != nullptr || provider_.entryCount() == 0 || provider_.entryCount() > gui::kMostCompletionEntries) return;
  QWidget* host = edit_.parentWidget() != nullptr ? edit_.parentWidget() : &edit_;
  // Kept in the edit's units, not in bytes, because the Backspace case compares it with
  // cursorPosition.
  wordStart_ = static_cast<int>(
      ui::qt::positionOfProgramOffset(edit_.text(), static_cast<size_t>(wordAtCaret(edit_).start)));
  popup_ = new gui::CompletionPopup(host, provider_);
  // The edit's x and y are relative to its parent, which is why the list is made a child of that
  // parent. A child of the edit itself would be clipped to the edit's borders.
  popup_->move(edit_.x(), edit_.y() + edit_.height() + 1);
  popup_->raise();
  popup_->show();
}

void CEditCtlPopup::close() {
  // Deleting null is harmless, so this may be called with no list open, as happens on each loss of
  // focus.
  delete popup_;
  popup_ = nullptr;
  wordStart_ = -1;
}

void CEditCtlPopup::follow() {
  if (popup_ == nullptr) return;
  const std::string text = ui::qt::fromQString(edit_.text());
  const gui::WordBounds w = wordAtCaret(edit_);
  popup_->showChoice(gui::choiceForWord(provider_, text.substr(static_cast<size_t>(w.start),
                                                                static_cast<size_t>(w.end - w.start))));
}

void CEditCtlPopup::replaceWord(const std::string& entry) {
  // In the edit's own units: the entry and the text may be in different forms.
  const QString text = edit_.text();
  const gui::WordBounds w = wordAtCaret(edit_);
  const qsizetype start = ui::qt::positionOfProgramOffset(text, static_cast<size_t>(w.start));
  const qsizetype end = ui::qt::positionOfProgramOffset(text, static_cast<size_t>(w.end));
  const QString put = ui::qt::toQString(entry);
  // With the text "x = gd", a word from 4 to 6 and the entry "gdp", the edit becomes "x = gdp"
  // with the caret at 7. The caret is set explicitly because setText moves it to the end of the
  // whole text.
  edit_.setText(text.left(start) + put + text.mid(end));
  edit_.setCursorPosition(static_cast<int>(start + put.size()));
  // Qt sends textEdited only for the user's typing, not for setText, so it is emitted here to let
  // listeners see the completion as an edit.
  Q_EMIT edit_.textEdited(edit_.text());
}

bool CEditCtlPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &edit_) return false;
  if (event->type() == QEvent::FocusOut) {
    // The event is not consumed, because the edit still has to handle losing the focus itself.
    close();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
  if (ctrl && key->key() == Qt::Key_Space) {
    const std::string text = ui::qt::fromQString(edit_.text());
    const gui::WordBounds w = wordAtCaret(edit_);
    const gui::CompletionAction action = gui::completeWord(
        &provider_, text.substr(static_cast<size_t>(w.start), static_cast<size_t>(w.end - w.start)));
    if (action.kind == gui::CompletionAction::Kind::Complete) replaceWord(action.text);
    if (action.kind == gui::CompletionAction::Kind::Open) {
      open();
      // Tested again because open may have declined.
      if (popup_ != nullptr) popup_->showChoice(action.at);
    }
    return true;
  }
  if (popup_ != nullptr) {
    switch (key->key()) {
      // The list has one column: Left and Right move in it as Up and Down do.
      case Qt::Key_Left:
      case Qt::Key_Up: popup_->step(-1); return true;
      case Qt::Key_Right:
      case Qt::Key_Down: popup_->step(1); return true;
      case Qt::Key_Tab:
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // The choice is copied out before close, which deletes the popup that holds it. With
        // nothing chosen the list still closes and the key is still consumed.
        const std::optional<std::string> chosen = popup_->chosenText();
        close();
        if (chosen) replaceWord(*chosen);
        return true;
      }
      case Qt::Key_Space: {
        // The chosen entry goes in and the blank after it.
        const std::optional<std::string> chosen = popup_->chosenText();
        close();
        if (chosen) replaceWord(*chosen);
        // False passes the key on to the edit, which types the blank itself at the caret that
        // replaceWord left behind the entry.
        return false;
      }
      case Qt::Key_Backspace:
        // At the word's start the list closes and nothing is deleted.
        if (edit_.cursorPosition() <= wordStart_) {
          close();
          return true;
        }
        break;
      case Qt::Key_Escape: close(); return true;
      default: break;
    }
  }
  const QString typed = key->text();
  if (typed.size() == 1 && typed[0].isPrint()) {
    // The list opens on the word this key begins, once the edit holds it.
    const char c = static_cast<char>(typed[0].toLatin1());
    // The filter sees the key before the edit does, so the text is read from a zero timer, after
    // the edit has taken the key in. Passing this as context drops the call if the object is
    // destroyed first. An open list is not reopened; follow just moves its choice.
    QTimer::singleShot(0, this, [this, c] {
      const std::string text = ui::qt::fromQString(edit_.text());
      const auto caret = ui::qt::programOffsetOfPosition(edit_.text(), edit_.cursorPosition());
      if (popup_ == nullptr && gui::startsWord(text, static_cast<int32_t>(caret), c)) open();
      follow();
    });
  } else if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
    // Deferred for the same reason: the word must be read after the deletion.
    QTimer::singleShot(0, this, [this] { follow(); });
  }
  return false;
}

}  // namespace tamrix::importui
