#pragma once
// A text pane double for tests: it holds edits the text object has not
// taken back, handed over once.

#include <string>
#include <string_view>
#include <utility>

#include "output/text/text_pane_link.h"

namespace tamrix::testing {

class EditedPane final : public TextPaneLink {
 public:
  explicit EditedPane(std::string text) : text_(std::move(text)) {}
  bool hasPendingEdits() const override { return !text_.empty(); }
  std::string takeText() override { return std::exchange(text_, std::string()); }
  void insertAtCaret(std::string_view) override {}
  void appendAtEnd(std::string_view) override {}
  void clearAll() override {}

 private:
  std::string text_;
};

}  // namespace tamrix::testing
