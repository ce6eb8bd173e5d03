#pragma once
// The program's named message-box styles: every message, warning, error and
// yes/no question is shown in one of them. A style fixes the box's title,
// its buttons from left to right (the first is the default) and its sign.
// Every backend reads this one table: the window backend to build the box,
// the others to know each style's default answer.

#include <cstdint>
#include <span>
#include <string_view>

namespace tamrix::ui {

// Buttons a message box or dialog answers with.
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerCancel = 2;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;
inline constexpr int32_t kAnswerYesToAll = 160;

enum class MessageSign : uint8_t { Exclamation, Question };

struct MessageButton {
  int32_t id;
  std::string_view label;  // with "&" before the mnemonic
};

struct MessageStyle {
  std::string_view name;
  std::string_view title;
  std::span<const MessageButton> buttons;
  MessageSign sign;
  // The style's larger template, for long texts.
  bool big = false;
  // A "Save as:" field under the text.
  bool nameField = false;
  // The buttons stand one choice to a row, each "All" beside the choice it
  // repeats for the rest (the overwrite questions), not in one row.
  bool rows = false;

  int32_t defaultAnswer() const { return buttons.front().id; }
  // More than one button: somebody has to choose.
  bool asksQuestion() const { return buttons.size() > 1; }
};

// The style of a name; null for a name that is no style.
const MessageStyle* findMessageStyle(std::string_view name);
std::span<const MessageStyle> messageStyles();

}  // namespace tamrix::ui
