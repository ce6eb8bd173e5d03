#pragma once
// The completion list under the word being typed in an edit control: the
// provider's entries in its order, with the entry chosen for the word so far
// selected (or only under the caret when no entry begins with the word),
// each entry after the picture its code names in object lists.
// The edit control keeps the focus and hands the list its keys.

#include <QImage>
#include <QListWidget>
#include <optional>
#include <string>

#include "gui/controls/completion_list.h"

namespace tamrix::gui {

// The picture of a provider's entry: the object list's for its code; an
// empty image without a code, a picture, or the shared resources.
QImage entryPicture(const ListProvider& provider, int32_t i);

class CompletionPopup final : public QListWidget {
 public:
  CompletionPopup(QWidget* parent, const ListProvider& provider);

  // Shows the choice: selected, or the caret alone.
  void showChoice(const ListChoice& choice);
  // The selected entry's text; nothing when none is selected.
  std::optional<std::string> chosenText() const;
  // Moves the selection a row up or down.
  void step(int rows);
  // The size of the entries' pictures, taken from the first entry that has
  // one; empty when none has.
  QSize pictureSize() const { return pictureSize_; }

 private:
  QSize pictureSize_;
};

}  // namespace tamrix::gui
