#pragma once
// The edit control of every text pane (program editors, text object
// windows, message logs, the command window): a plain-text editor with the
// command language's colouring per logical line, automatic and block
// indentation, block comments undone in one step, find and replace, a
// fixed-pitch option, tab stops of "Program TabSize" blanks, at most
// 1,000,000 characters, and text and object drops.

#include <QPlainTextEdit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/controls/completion_list.h"
#include "gui/windows/drag_drop.h"
#include "output/text/command_entry.h"

class QSyntaxHighlighter;

namespace tamrix::gui {
class CompletionPopup;
}

namespace tamrix {

class FindReplaceDialog;

inline constexpr int32_t kEditTextLimit = 1000000;

// The edit control of every text pane.
class TEditClient : public QPlainTextEdit, public gui::DragDropInterface {
 public:
  TEditClient(QWidget* parent, bool commandMode, bool coloring, bool fixedFont);
  ~TEditClient() override;

  // The program's text in and out; the control's line ends are LF.
  void setText(std::string_view text);
  std::string text() const;
  // Inserts at the caret, replacing the selection.
  void insertText(std::string_view text);

  bool isColoring() const { return highlighter_ != nullptr; }
  void setColoring(bool on);
  bool isFixedFont() const { return fixedFont_; }
  void setFixedFont(bool on);
  bool isCommandMode() const { return commandMode_; }
  // Whether this editor edits a program (auto-indent applies).
  void setProgramEditor(bool on) { programEditor_ = on; }
  // Tab stops of "Program TabSize" blanks in the current font.
  void setTabStops();

  // Block operations over the logical lines of the selection. The indents
  // and the format refuse selections of 10,000 characters or more with
  // error 2013, shown at once, the text unchanged. Each is one undo step.
  bool indentBlock(bool outdent);
  bool formatBlock();
  void commentBlock();
  void uncommentBlock();

  // Find: selects the next match from the selection (upwards when !down);
  // false when there is none, nothing changed.
  bool findText(std::string_view what, bool down, bool wholeWord, bool matchCase);
  bool findNext();
  // Replaces the selection when it is a match of `what`, then finds the next.
  bool replaceText(std::string_view what, std::string_view with, bool wholeWord, bool matchCase);
  int32_t replaceAll(std::string_view what, std::string_view with, bool wholeWord, bool matchCase);

  // Command mode: what runs the command Enter takes from the line at the
  // caret (the history keeps what ran), and the history Ctrl+Up and
  // Ctrl+Down recall into the last line.
  using CommandRunner = std::function<bool(const std::string& command)>;
  void setCommandRunner(CommandRunner runner) { runner_ = std::move(runner); }
  void runCommandAtCaret();
  CommandHistory& history() { return history_; }
  // What F4 asks of the window in command mode (docking toggled).
  void setDockingToggle(std::function<void()> toggle) { dockingToggle_ = std::move(toggle); }
  void recallHistory(bool older);
  // The caret after the last character, brought into view.
  void scrollToEnd();

  // Completion: the entries offered for the word at the caret (the command
  // history in command mode; null: none). Ctrl+Space completes the one
  // entry that begins with the word, else opens the list; Ctrl+Enter opens
  // it always. While it is open the arrow keys move in it; Tab, Space and
  // Enter put the chosen entry in, Space and Enter then going on to the
  // editor (in command mode an Enter that took an entry runs nothing).
  void setCompletionProvider(const gui::ListProvider* provider) { provider_ = provider; }
  void completeAtCaret(bool alwaysOpen);
  gui::CompletionPopup* completionPopup() const { return popup_; }
  void closeCompletion();
  // The find or replace dialog Find and Replace open; null when none is open.
  FindReplaceDialog* findDialog() const;

  // The commands of the control's menu and accelerators; false for others.
  bool onCommand(int32_t id);

  // Drops: text at the point, object names each followed by a blank.
  int32_t dragOverData(const QMimeData* data, int32_t x, int32_t y) override;
  void dropData(const QMimeData* data, int32_t x, int32_t y, int32_t* effect) override;
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y, bool rightButton) override;
  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool rightButton) override;

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // In command mode the line being typed stays in view at any height.
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  // The selection widened to whole logical lines: first and last block numbers.
  void selectedBlocks(int32_t& first, int32_t& last) const;
  // Replaces blocks first..last with the lines in one undo step, selecting them.
  void replaceBlocks(int32_t first, int32_t last, const std::vector<std::string>& lines);
  bool refuseLargeSelection() const;
  void enterWithIndent();
  bool commandKey(QKeyEvent* event);
  void homeToIndent(bool extend);
  // The caret in bytes of text(), and the document position of such an
  // offset: the one conversion between the two.
  int32_t caretOffset() const;
  int positionOfOffset(int32_t offset) const;
  // Room for n more characters under the limit.
  bool hasRoomFor(int64_t n) const;
  void applyFont();

  bool commandMode_;
  bool fixedFont_;
  bool programEditor_ = false;
  QSyntaxHighlighter* highlighter_ = nullptr;
  std::string lastFind_;
  bool lastDown_ = true;
  bool lastWholeWord_ = false;
  bool lastMatchCase_ = false;
  CommandHistory history_{30};
  bool completionKey(QKeyEvent* event);
  void insertChoice(const std::string& text);
  void openCompletion(const gui::ListChoice& at);
  std::string currentWord() const;

  CommandRunner runner_;
  const gui::ListProvider* provider_ = nullptr;
  std::unique_ptr<gui::ListProvider> historyProvider_;
  gui::CompletionPopup* popup_ = nullptr;
  int32_t wordStart_ = -1;
  std::function<void()> dockingToggle_;
  FindReplaceDialog* findDialog_ = nullptr;
};

}  // namespace tamrix
