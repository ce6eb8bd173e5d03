#pragma once
// The completion list under the word being typed in an edit control: the
// provider's entries in its order, with the entry chosen for the word so far
// selected (or only under the caret when no entry begins with the word).
// The edit control keeps the focus and hands the list its keys.

#include <QListWidget>
#include <optional>
#include <string>

#include "gui/controls/completion_list.h"

namespace tamrix::gui {

class CompletionPopup final : public QListWidget {
 public:
  CompletionPopup(QWidget* parent, const ListProvider& provider);

  // Shows the choice: selected, or the caret alone.
  void showChoice(const ListChoice& choice);
  // The selected entry's text; nothing when none is selected.
  std::optional<std::string> chosenText() const;
  // Moves the selection a row up or down.
  void step(int rows);
};

}  // namespace tamrix::gui
