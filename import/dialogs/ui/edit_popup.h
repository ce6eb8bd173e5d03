#pragma once
// A completion list on a one-line edit: typing the first letter of a word
// opens the provider's list under the edit with the entry the word chooses;
// the arrow keys move in it, Enter, Tab or Space put the chosen entry in place
// of the word (a Space after it), Escape closes it, and so does Backspace at
// the word's start, which then deletes nothing. Ctrl+Space completes a word that only one entry
// begins with, or opens the list.

#include <QObject>
#include <cstdint>

class QLineEdit;

namespace tamrix::gui {
class CompletionPopup;
class ListProvider;
}  // namespace tamrix::gui

namespace tamrix::importui {

// The completion list on a one-line edit.
class CEditCtlPopup final : public QObject {
 public:
  // Neither the edit nor the provider is owned; the list closes with the edit.
  CEditCtlPopup(QLineEdit& edit, const gui::ListProvider& provider);
  ~CEditCtlPopup() override;
  bool isOpen() const { return popup_ != nullptr; }
  gui::CompletionPopup* popup() const { return popup_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void open();
  void close();
  void follow();
  void replaceWord(const std::string& text);

  QLineEdit& edit_;
  const gui::ListProvider& provider_;
  gui::CompletionPopup* popup_ = nullptr;
  // Where the word the open list completes begins.
  int32_t wordStart_ = -1;
};

}  // namespace tamrix::importui
