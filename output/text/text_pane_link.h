#pragma once
// What a text object asks of the text pane that shows it. While a pane shows
// the object, the pane's edit control holds the live text: the object takes
// edits back before it reads, and commands that change the text go through
// the pane so the user sees them. The text pane implements it; the object
// keeps a plain pointer that the pane sets and clears.

#include <string>
#include <string_view>

namespace tamrix {

class TextPaneLink {
 public:
  virtual ~TextPaneLink() = default;

  // True when the edit control holds changes the object has not taken back.
  virtual bool hasPendingEdits() const = 0;
  // The control's text with CR LF line ends, trailing white space removed
  // and one CR LF at the end; taking it clears the pending-edits state.
  virtual std::string takeText() = 0;
  // Inserts Windows-1252 text at the caret.
  virtual void insertAtCaret(std::string_view text) = 0;
  // Adds text at the end of the control.
  virtual void appendAtEnd(std::string_view text) = 0;
  // Empties the control and marks it changed.
  virtual void clearAll() = 0;
};

}  // namespace tamrix
