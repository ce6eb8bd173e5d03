#pragma once
// What a text object asks of the text pane that shows it. While a pane shows
// the object, the pane's edit control holds the live text: the object takes
// edits back before it reads, and commands that change the text go through
// the pane so the user sees them. The text pane implements it; the object
// keeps a plain pointer that the pane sets and clears.

#include <cstdint>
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
  // Drops the control's edits: it shows the object's stored text again and
  // holds no pending edits.
  virtual void discardEdits() {}
  // The control's selected text as the object stores text (CR LF line
  // ends, one at the end); empty without a selection.
  virtual std::string selectedText() const { return {}; }
  // Brings the window that shows the pane to the front.
  virtual void bringToFront() {}
  // Shows the text's line `line` (from 1) to the user: the window in front,
  // the line selected with the caret at its start, scrolled into view.
  virtual void markLine(int32_t /*line*/) {}
  // Inserts Windows-1252 text at the caret.
  virtual void insertAtCaret(std::string_view text) = 0;
  // Adds text at the end of the control.
  virtual void appendAtEnd(std::string_view text) = 0;
  // Empties the control and marks it changed.
  virtual void clearAll() = 0;
  // Adds a line at the end in the colour (RGB), for logs; plain by default.
  virtual void addColouredLine(std::string_view text, uint32_t /*rgb*/, bool addLineEnd) {
    appendAtEnd(std::string(text) + (addLineEnd ? "\r\n" : ""));
  }
  // Removes the lines from the start through the one holding character
  // cut - 1, with its line end; the characters removed, counted as text
  // plus 2 per line. A pane that keeps everything removes nothing.
  virtual int32_t removeLeadingLines(int32_t /*cut*/) { return 0; }
};

}  // namespace tamrix
