#pragma once
// The program's message and question boxes: a dialog on the template of a
// named style (message_styles.h) whose layout is worked out for its text
// when it opens, by the rules of gui/layout/message_layout.h, with the text
// in the message font of the options. Never the toolkit's own message box.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/dialogs/dialog_window.h"
#include "gui/layout/message_layout.h"
#include "platform/ui/message_styles.h"

namespace tamrix::gui {

// Control ids shared by every message template.
inline constexpr int32_t kMessageTextId = 101;
inline constexpr int32_t kMessageIconId = 102;
inline constexpr int32_t kMessageGroupId = 103;
inline constexpr int32_t kSaveAsNameId = 340;

class MessageBoxDialog : public DialogWindow {
 public:
  // `style` names a message style; an unknown name shows the plain
  // exclamation style.
  MessageBoxDialog(QWidget* owner, std::string_view style, std::string_view text, bool boxed);

  // The text as laid out, with the line feeds the wrapping inserted.
  const std::string& shownText() const { return text_; }
  const MessageBoxLayout& layout() const { return layout_; }
  int32_t lineCount() const { return lineCount_; }

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  std::string text_;
  bool boxed_;
  MessageBoxLayout layout_;
  int32_t lineCount_ = 0;
};

// The message font of the options (its face, size, weight and slant) in
// pixels at the screen's resolution.
draw::FontSpec messageFont();

// Registers the template of every message style, as the first box does;
// for checks that look at every template.
void registerMessageBoxTemplatesForTest();

// Shows a box in a style over `owner` (null: the main frame) through
// runModalDialog and answers the button pressed; Cancel unseen while an
// error is pending.
int32_t showMessageBox(QWidget* owner, std::string_view style, std::string_view text, bool repaint = false,
                       bool boxed = true);

}  // namespace tamrix::gui
