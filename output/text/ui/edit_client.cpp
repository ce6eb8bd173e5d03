/*
 * Implements the text editor control, which edits programs and plain text and, in command mode,
 * takes and runs command lines. A key press goes first to the completion list, then in command
 * mode to the command keys, then to the editor's own handling of Tab, Enter, Home, Escape and the
 * search keys, and what is left goes to Qt. Cursor positions count units of the document's
 * QString, while the word, command and colouring helpers count bytes of program text, so offsets
 * must be converted whenever they pass between the two. Commands on whole lines find their range
 * with selectedBlocks and change the document inside one edit block, which makes each of them a
 * single Undo step.
 */
#include "output/text/ui/edit_client.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <vector>

#include "gui/controls/completion_popup.h"
#include "gui/look/program_fonts.h"
#include "gui/menus/menu_command_ids.h"
#include "objects/object_list.h"
#include "output/text/block_editing.h"
#include "output/text/program_colorizer.h"
#include "output/text/ui/find_dialog.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/qt/qt_fonts.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace cmd = gui::menucommand;

// The value is laid out as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0.
QColor colourOf(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Colours each logical line (a block of the document) by the colorizer's
// rules. Its formats are layout formats: they never enter the undo history.
class ProgramHighlighter final : public QSyntaxHighlighter {
 public:
  explicit ProgramHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    comment_.setForeground(colourOf(kCommentColour));
    string_.setForeground(colourOf(kStringColour));
    keyword_.setForeground(colourOf(kKeywordColour));
  }

 protected:
  void highlightBlock(const QString& text) override {
    // The spans count bytes of the line's program text.
    for (const ColourSpan& s : programColorizer().colourLine(ui::qt::fromQString(text))) {
      // Any kind other than Comment and String takes the keyword format, so a new kind would be
      // coloured as a keyword until it is given a case here.
      const QTextCharFormat& f = s.kind == ColourKind::Comment  ? comment_
                                 : s.kind == ColourKind::String ? string_
                                                                : keyword_;
      // Start and end are converted separately and the length is their difference, because a
      // number of program bytes need not equal the number of QString units.
      const auto start = ui::qt::positionOfProgramOffset(text, static_cast<size_t>(s.start));
      const auto end = ui::qt::positionOfProgramOffset(text, static_cast<size_t>(s.start) + static_cast<size_t>(s.length));
      setFormat(static_cast<int>(start), static_cast<int>(end - start), f);
    }
  }

 private:
  QTextCharFormat comment_;
  QTextCharFormat string_;
  QTextCharFormat keyword_;
};

// A setting of 0 or less counts as 1, so tab stops keep a width and the indent helpers get a
// positive size.
int32_t tabSize() { return std::max(1, globalSettings().programTabSize); }

// The command history as the completion list's entries, newest first.
class HistoryProvider final : public gui::ListProvider {
 public:
  // Only a reference is kept, so the history must outlive the provider; here both belong to the
  // same editor.
  explicit HistoryProvider(const CommandHistory& history) : history_(history) {}
  std::optional<std::string> entryText(int32_t i) const override { return history_.entry(i); }
  int32_t entryCount() const override { return history_.count(); }

 private:
  const CommandHistory& history_;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

}  // namespace

// Font and colouring are set up before the document is marked unmodified, so that the preparation
// does not count as an edit. Only command mode sets a completion source here, namely its own
// history.
TEditClient::TEditClient(QWidget* parent, bool commandMode, bool coloring, bool fixedFont)
    : QPlainTextEdit(parent), commandMode_(commandMode), fixedFont_(fixedFont) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  applyFont();
  setColoring(coloring);
  (void)registerDropTarget(viewport(), gui::dropflag::kAcceptObjects | gui::dropflag::kAcceptData);
  document()->setModified(false);
  if (commandMode_) {
    historyProvider_ = std::make_unique<HistoryProvider>(history_);
    provider_ = historyProvider_.get();
  }
}

TEditClient::~TEditClient() {
  closeCompletion();
  // The dialog searches this editor: it goes with it.
  delete findDialog_;
}

// A hidden dialog still exists and is used again by onCommand, but callers get null for it.
FindReplaceDialog* TEditClient::findDialog() const {
  return findDialog_ != nullptr && findDialog_->isVisible() ? findDialog_ : nullptr;
}

int32_t TEditClient::caretOffset() const {
  return static_cast<int32_t>(ui::qt::programOffsetOfPosition(toPlainText(), textCursor().position()));
}

// A negative offset counts as 0; cast to size_t unchecked, it would become a huge position.
int TEditClient::positionOfOffset(int32_t offset) const {
  return static_cast<int>(ui::qt::positionOfProgramOffset(toPlainText(), static_cast<size_t>(std::max(0, offset))));
}

std::string TEditClient::currentWord() const {
  const std::string all = text();
  const gui::WordBounds w = gui::wordAt(all, caretOffset());
  return all.substr(static_cast<size_t>(w.start), static_cast<size_t>(w.end - w.start));
}

// The word's bounds are worked out afresh rather than taken from wordStart_, since typing with the
// list open may have lengthened the word. Inserting over the selected word replaces it.
void TEditClient::insertChoice(const std::string& choice) {
  const gui::WordBounds w = gui::wordAt(text(), caretOffset());
  QTextCursor c(document());
  c.setPosition(positionOfOffset(w.start));
  c.setPosition(positionOfOffset(w.end), QTextCursor::KeepAnchor);
  c.insertText(ui::qt::toQString(choice));
  setTextCursor(c);
}

// An open list is kept and only its choice moves. On first opening, wordStart_ records where the
// word begins, which places the list below it and later tells Backspace where to stop. provider_
// is dereferenced here, so it must be set before the call.
void TEditClient::openCompletion(const gui::ListChoice& at) {
  if (popup_ == nullptr) {
    wordStart_ = positionOfOffset(gui::wordAt(text(), caretOffset()).start);
    popup_ = new gui::CompletionPopup(viewport(), *provider_);
    QTextCursor start(document());
    start.setPosition(wordStart_);
    const QRect place = cursorRect(start);
    popup_->move(place.left(), place.bottom() + 1);
    popup_->show();
  }
  popup_->showChoice(at);
}

// Deleting a null pointer does nothing, so callers need not test whether a list is open. A
// wordStart_ of -1 stands for no list.
void TEditClient::closeCompletion() {
  delete popup_;
  popup_ = nullptr;
  wordStart_ = -1;
}

// With alwaysOpen the list is shown even when the word has only one possible completion; otherwise
// completeWord decides between inserting the entry, opening the list and doing nothing.
void TEditClient::completeAtCaret(bool alwaysOpen) {
  const std::string word = currentWord();
  if (alwaysOpen) {
    // An empty source, or one with more entries than the list takes, opens nothing and reports no
    // error.
    if (provider_ != nullptr && provider_->entryCount() >= 1 && provider_->entryCount() <= gui::kMostCompletionEntries) {
      openCompletion(gui::choiceForWord(*provider_, word));
    }
    return;
  }
  const gui::CompletionAction action = gui::completeWord(provider_, word);
  if (action.kind == gui::CompletionAction::Kind::Complete) {
    closeCompletion();
    insertChoice(action.text);
  } else if (action.kind == gui::CompletionAction::Kind::Open) {
    openCompletion(action.at);
  }
}

// Keys of the completion list; false for those the editor handles as usual.
bool TEditClient::completionKey(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const int key = event->key();
  if (ctrl && key == Qt::Key_Space) {
    completeAtCaret(false);
    return true;
  }
  if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    completeAtCaret(true);
    return true;
  }
  // The two Ctrl shortcuts above work without a list; the keys from here on act on an open one.
  if (popup_ == nullptr) return false;
  switch (key) {
    // The list has one column: Left and Right move in it as Up and Down do.
    case Qt::Key_Left:
    case Qt::Key_Up: popup_->step(-1); return true;
    case Qt::Key_Right:
    case Qt::Key_Down: popup_->step(1); return true;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
      // The chosen entry replaces the word. Tab ends there; Space and Enter
      // go on to the editor (the blank, the line break), except that Enter
      // in command mode took an entry in place of running the line.
      const std::optional<std::string> chosen = popup_->chosenText();
      // Closing deletes the popup, so the chosen text has to be fetched before this call.
      closeCompletion();
      if (chosen) insertChoice(*chosen);
      if (key == Qt::Key_Tab) return true;
      // With no entry chosen the key is passed on, so Enter in command mode still runs the line.
      return chosen.has_value() && commandMode_ && key != Qt::Key_Space;
    }
    case Qt::Key_Escape: closeCompletion(); return true;
    case Qt::Key_Backspace:
      // At the word's start the list closes and nothing is deleted.
      if (textCursor().position() <= wordStart_) {
        closeCompletion();
        return true;
      }
      QPlainTextEdit::keyPressEvent(event);
      // The character is already gone from the document here, so the choice follows the shortened
      // word.
      popup_->showChoice(gui::choiceForWord(*provider_, currentWord()));
      return true;
    // A modifier pressed alone leaves the list open; otherwise typing a capital letter would close
    // it at the Shift.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt: return false;
    default: break;
  }
  const QString typed = event->text();
  if (!typed.isEmpty() && typed[0].isPrint() && !typed[0].isSpace()) {
    QPlainTextEdit::keyPressEvent(event);
    popup_->showChoice(gui::choiceForWord(*provider_, currentWord()));
    return true;
  }
  // Keys such as Home or F4 close the list and then do their usual work.
  closeCompletion();
  return false;
}

void TEditClient::applyFont() {
  draw::FontSpec spec = gui::screenFontOf(globalSettings().editorFont);
  // Only the face is replaced, so the size and style of the editor font setting still apply.
  if (fixedFont_) spec.face = "Courier New";
  QFont font = ui::qt::toQFont(spec);
  if (fixedFont_) font.setFixedPitch(true);
  setFont(font);
  // Tab stops are measured in the current font, so they must be set again after each font change.
  setTabStops();
}

void TEditClient::setTabStops() {
  const QFontMetricsF metrics(font());
  // The distance is the width of tabSize() blanks: with a tab size of 4 and blanks 7 pixels wide,
  // a stop comes every 28 pixels.
  setTabStopDistance(metrics.horizontalAdvance(QString(tabSize(), ' ')));
}

void TEditClient::setFixedFont(bool on) {
  fixedFont_ = on;
  applyFont();
}

void TEditClient::setColoring(bool on) {
  // Without this test, switching colouring on twice would put a second highlighter on the document
  // and lose the pointer to the first.
  if (on == isColoring()) return;
  if (on) {
    highlighter_ = new ProgramHighlighter(document());
  } else {
    delete highlighter_;
    highlighter_ = nullptr;
  }
}

// Text beyond kEditTextLimit bytes is cut off. setPlainText also clears the undo history, so Undo
// cannot go back past this call.
void TEditClient::setText(std::string_view text) {
  std::string_view kept = text.substr(0, std::min<size_t>(text.size(), kEditTextLimit));
  QString q = ui::qt::toQString(kept);
  // CR LF pairs go first: were single CRs replaced before them, each pair would become two line
  // breaks. "a\r\nb\rc" ends up as three lines.
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace('\r', '\n');
  setPlainText(q);
}

std::string TEditClient::text() const { return ui::qt::fromQString(toPlainText()); }

bool TEditClient::hasRoomFor(int64_t n) const {
  // characterCount includes the final paragraph separator and is 1 for an empty document, hence
  // the - 1.
  return document()->characterCount() - 1 + n <= kEditTextLimit;
}

// The text goes in whole or not at all, where setText cuts it. The selection is about to be
// replaced, so its length is credited: 10 characters over a selection of 4 need room for 6 more.
void TEditClient::insertText(std::string_view text) {
  QString q = ui::qt::toQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const int64_t selected = textCursor().selectionEnd() - textCursor().selectionStart();
  if (!hasRoomFor(q.size() - selected)) return;
  textCursor().insertText(q);
}

// Gives block numbers, which count from 0. A selection from the middle of the second line to the
// start of the fourth yields 1 and 2; without a selection both are the caret's line.
void TEditClient::selectedBlocks(int32_t& first, int32_t& last) const {
  const QTextCursor c = textCursor();
  first = document()->findBlock(c.selectionStart()).blockNumber();
  QTextBlock end = document()->findBlock(c.selectionEnd());
  // A selection that ends at the start of a line leaves that line out.
  if (c.hasSelection() && end.position() == c.selectionEnd() && end.blockNumber() > first) end = end.previous();
  last = end.blockNumber();
}

// The new lines may differ in number from the old ones. The result is left selected, so that a
// repeated Tab or Shift+Tab works on the same lines again.
void TEditClient::replaceBlocks(int32_t first, int32_t last, const std::vector<std::string>& lines) {
  QTextBlock a = document()->findBlockByNumber(first);
  QTextBlock b = document()->findBlockByNumber(last);
  QString joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += ui::qt::toQString(lines[i]);
  }
  // Block handles go stale with the edit: keep the start as a position.
  const int start = a.position();
  QTextCursor c(document());
  c.beginEditBlock();
  c.setPosition(start);
  // A block's length includes its separator, which must stay so that the next line is not joined
  // on. For "abc" at position 10 the length is 4 and the selection ends at 13.
  c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  c.insertText(joined);
  c.endEditBlock();
  c.setPosition(start);
  c.setPosition(start + static_cast<int>(joined.size()), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

// True means the command must stop, and the user has already been told. The measure is the
// selected characters, not the full lines they touch.
bool TEditClient::refuseLargeSelection() const {
  const QTextCursor c = textCursor();
  if (c.selectionEnd() - c.selectionStart() < kLargestBlock) return false;
  threadErrorSet(kBlockTooLarge);
  showThreadError();
  return true;
}

// Lines count whole even where the selection covers only part of them. The result is false only
// when the selection was too large.
bool TEditClient::indentBlock(bool outdent) {
  if (refuseLargeSelection()) return false;
  int32_t first = 0;
  int32_t last = 0;
  selectedBlocks(first, last);
  std::vector<std::string> lines;
  for (int32_t i = first; i <= last; ++i) lines.push_back(ui::qt::fromQString(document()->findBlockByNumber(i).text()));
  replaceBlocks(first, last, outdent ? outdentLines(lines, tabSize()) : indentLines(lines));
  return true;
}

bool TEditClient::formatBlock() {
  if (refuseLargeSelection()) return false;
  int32_t first = 0;
  int32_t last = 0;
  selectedBlocks(first, last);
  std::string previous;
  // The nearest line above that is not blank is handed to formatLines as context for the block's
  // indent; at the top of the text it stays empty.
  for (QTextBlock b = document()->findBlockByNumber(first).previous(); b.isValid(); b = b.previous()) {
    if (!b.text().trimmed().isEmpty()) {
      previous = ui::qt::fromQString(b.text());
      break;
    }
  }
  std::vector<std::string> lines;
  for (int32_t i = first; i <= last; ++i) lines.push_back(ui::qt::fromQString(document()->findBlockByNumber(i).text()));
  const auto formatted = formatLines(lines, previous, tabSize());
  // Nothing has been written to the document yet, so a refusal leaves the text as it was.
  if (!formatted) {
    threadErrorSet(kBlockTooLarge);
    showThreadError();
    return false;
  }
  replaceBlocks(first, last, *formatted);
  return true;
}

void TEditClient::commentBlock() {
  int32_t first = 0;
  int32_t last = 0;
  selectedBlocks(first, last);
  QTextCursor c(document());
  // One Undo takes every apostrophe back.
  c.beginEditBlock();
  // Inserting an apostrophe adds no line, so the block numbers stay valid throughout the loop.
  // Blank lines get one too.
  for (int32_t i = first; i <= last; ++i) {
    c.setPosition(document()->findBlockByNumber(i).position());
    c.insertText(QStringLiteral("'"));
  }
  c.endEditBlock();
}

void TEditClient::uncommentBlock() {
  int32_t first = 0;
  int32_t last = 0;
  selectedBlocks(first, last);
  QTextCursor c(document());
  c.beginEditBlock();
  for (int32_t i = first; i <= last; ++i) {
    const QTextBlock b = document()->findBlockByNumber(i);
    // The first apostrophe goes, wherever it stands, and the indent before it stays: "  'x = 1"
    // becomes "  x = 1". Lines without one are left alone.
    const int at = static_cast<int>(b.text().indexOf('\''));
    if (at < 0) continue;
    c.setPosition(b.position() + at);
    c.deleteChar();
  }
  c.endEditBlock();
}

// Selects the match and returns true; on failure the selection stays as it was. The search ends at
// the edge of the text and does not wrap round.
bool TEditClient::findText(std::string_view what, bool down, bool wholeWord, bool matchCase) {
  lastFind_ = std::string(what);
  lastDown_ = down;
  lastWholeWord_ = wholeWord;
  lastMatchCase_ = matchCase;
  if (what.empty()) return false;
  const QString all = toPlainText();
  const QString needle = ui::qt::toQString(what);
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QTextCursor c = textCursor();
  // The start steps off a selected match so that it is not found again: with 10 to 13 selected,
  // the search down begins at 11 and the search up at 9.
  qsizetype at = down ? c.selectionStart() + (c.hasSelection() ? 1 : 0) : c.selectionStart() - 1;
  while (true) {
    // lastIndexOf takes a negative start as counted from the end of the text, so an upward search
    // that has passed position 0 must be stopped here.
    at = down ? all.indexOf(needle, at, cs) : (at < 0 ? -1 : all.lastIndexOf(needle, at, cs));
    if (at < 0) return false;
    // The start and the end of the text count as word boundaries.
    const bool startsWord = at == 0 || !isWordChar(all[at - 1]);
    const qsizetype end = at + needle.size();
    const bool endsWord = end >= all.size() || !isWordChar(all[end]);
    if (!wholeWord || (startsWord && endsWord)) break;
    // A hit inside a longer word is skipped by moving one position and searching again.
    at += down ? 1 : -1;
    if (at < 0) return false;
  }
  QTextCursor found(document());
  found.setPosition(static_cast<int>(at));
  found.setPosition(static_cast<int>(at + needle.size()), QTextCursor::KeepAnchor);
  setTextCursor(found);
  return true;
}

bool TEditClient::findNext() { return findText(lastFind_, lastDown_, lastWholeWord_, lastMatchCase_); }

// Replaces only when the selection already equals the search text, so the first call usually just
// finds a match and the next one replaces it. The result tells whether another match follows, not
// whether something was replaced.
bool TEditClient::replaceText(std::string_view what, std::string_view with, bool wholeWord, bool matchCase) {
  const QString selected = textCursor().selectedText();
  const QString needle = ui::qt::toQString(what);
  if (!selected.isEmpty() && selected.compare(needle, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
    textCursor().insertText(ui::qt::toQString(with));
  }
  return findText(what, true, wholeWord, matchCase);
}

int32_t TEditClient::replaceAll(std::string_view what, std::string_view with, bool wholeWord, bool matchCase) {
  if (what.empty()) return 0;
  QTextCursor start(document());
  // The caret moves to the start so that the search covers the whole text and not just the part
  // below the caret.
  setTextCursor(start);
  int32_t count = 0;
  QTextCursor group(document());
  // Edit blocks belong to the document, so this one also takes in the changes made through the
  // other cursors, and one Undo reverts them together.
  group.beginEditBlock();
  while (findText(what, true, wholeWord, matchCase)) {
    QTextCursor c = textCursor();
    c.insertText(ui::qt::toQString(with));
    // The caret now stands behind the inserted text, so the replacement itself is not searched.
    // Replacing "a" with "aa" therefore ends.
    setTextCursor(c);
    ++count;
  }
  group.endEditBlock();
  return count;
}

// True means the command was one of the editor's, even if it had no effect, as when nothing more
// is found; false leaves it to the caller.
bool TEditClient::onCommand(int32_t id) {
  switch (id) {
    case cmd::kUndo: undo(); return true;
    case cmd::kFindNext: (void)findNext(); return true;
    case cmd::kCut: cut(); return true;
    case cmd::kCopy: copy(); return true;
    case cmd::kPaste: paste(); return true;
    case cmd::kClear: textCursor().removeSelectedText(); return true;
    case cmd::kFind:
    case cmd::kReplace: {
      // The selection's first line, at most 239 characters, starts the search.
      QString seed = textCursor().selectedText().section(QChar::ParagraphSeparator, 0, 0).left(239);
      // Without a selection the previous search text is offered again.
      if (!seed.isEmpty()) lastFind_ = ui::qt::fromQString(seed);
      lastDown_ = true;
      // One dialog at a time, of the kind asked for; the user goes on
      // editing while it shows.
      const bool replace = id == cmd::kReplace;
      if (findDialog_ != nullptr && findDialog_->isReplace() != replace) {
        delete findDialog_;
        findDialog_ = nullptr;
      }
      if (findDialog_ == nullptr) {
        findDialog_ = new FindReplaceDialog(*this, replace);
        // Its owner window may take it down first.
        connect(findDialog_, &QObject::destroyed, this, [this] { findDialog_ = nullptr; });
      }
      findDialog_->start(lastFind_);
      findDialog_->show();
      findDialog_->raise();
      return true;
    }
    default: return false;
  }
}

// Home alternates between the first character that is not blank and column 0. In "    x = 1" it
// goes from column 9 to 4, then to 0, then to 4 again.
void TEditClient::homeToIndent(bool extend) {
  QTextCursor c = textCursor();
  const QTextBlock b = c.block();
  const QString line = b.text();
  int indent = 0;
  while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
  const int target = c.positionInBlock() == indent ? 0 : indent;
  c.setPosition(b.position() + target, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  setTextCursor(c);
}

// indentAfterEnter sees only the text before the caret and answers with up to three parts: that
// text, perhaps rewritten, the indent of the new line, and a closing line to go below it. The edit
// block makes them one Undo step.
void TEditClient::enterWithIndent() {
  QTextCursor c = textCursor();
  const QTextBlock b = c.block();
  const std::string ended = ui::qt::fromQString(b.text().left(c.positionInBlock()));
  const bool restIsEmpty = c.positionInBlock() >= b.text().size();
  const EnterIndent e = indentAfterEnter(ended, globalSettings().programAutoIndent, tabSize(), restIsEmpty);
  c.beginEditBlock();
  if (e.endedLine != ended) {
    // In the document's own units: the line as it stands up to the caret.
    const QString endedLine = ui::qt::toQString(e.endedLine);
    QTextCursor line(b);
    line.setPosition(b.position() + c.positionInBlock(), QTextCursor::KeepAnchor);
    line.insertText(endedLine);
    // The rewritten line may have another length, so the insertion point is set to its new end.
    c.setPosition(b.position() + static_cast<int>(endedLine.size()));
  }
  c.insertText(QStringLiteral("\n") + ui::qt::toQString(e.newIndent));
  if (!e.closingLine.empty()) {
    // The closing line goes in below, and the caret then returns to the indented line between the
    // two.
    const int caret = c.position();
    c.insertText(QStringLiteral("\n") + ui::qt::toQString(e.closingLine));
    c.setPosition(caret);
  }
  c.endEditBlock();
  setTextCursor(c);
}

void TEditClient::mousePressEvent(QMouseEvent* event) {
  // A click may move the caret away from the word the list was opened for.
  closeCompletion();
  QPlainTextEdit::mousePressEvent(event);
}

void TEditClient::focusOutEvent(QFocusEvent* event) {
  // The list takes no focus: the focus leaving the editor leaves the list.
  closeCompletion();
  QPlainTextEdit::focusOutEvent(event);
}

void TEditClient::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  // A window made lower keeps its top line, which would leave the line
  // being typed out of sight, and a click on the line shown would edit a
  // command run before.
  if (commandMode_) ensureCursorVisible();
}

bool TEditClient::event(QEvent* event) {
  // Shift+Tab outdents here rather than moving the focus.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backtab) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QPlainTextEdit::event(event);
}

// Moves the caret as well as the view and drops any selection, so the next text typed goes to the
// end.
void TEditClient::scrollToEnd() {
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::End);
  setTextCursor(c);
  ensureCursorVisible();
}

// The new text and the caret are in place before the runner is called, so that lines the command
// adds at the end come below its own line.
void TEditClient::runCommandAtCaret() {
  const CommandEntry entry = enterCommand(text(), caretOffset());
  setText(entry.text);
  scrollToEnd();
  if (entry.command.empty()) return;
  // A command enters the history only if the runner took it; the command window's runner refuses
  // while a program is running.
  if (runner_ && runner_(entry.command)) history_.add(entry.command);
}

// The last line becomes the entry (empty past the newest).
void TEditClient::recallHistory(bool older) {
  const std::optional<std::string> entry = older ? history_.older() : history_.newer();
  QTextCursor c(document());
  c.beginEditBlock();
  c.movePosition(QTextCursor::End);
  // Only the last line is replaced, whichever line the caret was on, so the lines above it stay.
  c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  c.insertText(ui::qt::toQString(entry.value_or(std::string())));
  c.endEditBlock();
  scrollToEnd();
}

// The keys of command mode; false for the keys it leaves to the editor.
bool TEditClient::commandKey(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const int key = event->key();
  // The Ctrl that comes before Ctrl+Up is no key of its own.
  const bool modifierOnly = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
  if (!modifierOnly && key != Qt::Key_F7 && key != Qt::Key_F8 && !(ctrl && (key == Qt::Key_Up || key == Qt::Key_Down))) {
    // Any key other than those excepted above ends the walk through the history; F7 and F8 leave
    // it as it is.
    history_.stopBrowsing();
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: runCommandAtCaret(); return true;
    case Qt::Key_F4:
      if (!dockingToggle_) return false;
      dockingToggle_();
      return true;
    case Qt::Key_Up:
      if (!ctrl) return false;
      recallHistory(true);
      return true;
    case Qt::Key_Down: {
      if (ctrl) {
        recallHistory(false);
        return true;
      }
      // On any other line Down just moves the caret, so the key is left to the editor.
      if (textCursor().block() != document()->lastBlock()) return false;
      // Down on the last line opens a fresh one below a line with text.
      const bool holdsText = !document()->lastBlock().text().isEmpty();
      scrollToEnd();
      if (holdsText) textCursor().insertText(QStringLiteral("\n"));
      return true;
    }
    case Qt::Key_Escape: {
      // Selecting from the start to the end of the block leaves out the separator, so the line is
      // emptied but not removed.
      QTextCursor c = textCursor();
      c.movePosition(QTextCursor::StartOfBlock);
      c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      c.removeSelectedText();
      setTextCursor(c);
      return true;
    }
    default: return false;
  }
}

void TEditClient::keyPressEvent(QKeyEvent* event) {
  // The list must come before the command keys: with a list open, Enter takes an entry and the
  // arrows move in it instead of running or leaving the line.
  if (completionKey(event)) return;
  if (commandMode_ && commandKey(event)) return;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const int32_t autoIndent = globalSettings().programAutoIndent;
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const QTextCursor c = textCursor();
      if (c.hasSelection() &&
          document()->findBlock(c.selectionStart()) != document()->findBlock(c.selectionEnd())) {
        (void)indentBlock(shift || event->key() == Qt::Key_Backtab);
        return;
      }
      break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Shift+Enter gets past this test and gives a plain line break without an indent.
      if (!commandMode_ && programEditor_ && autoIndent > 0 && !shift) {
        if (hasRoomFor(1)) enterWithIndent();
        return;
      }
      break;
    case Qt::Key_Home:
      if (!commandMode_ && programEditor_ && autoIndent > 0 && !ctrl) {
        homeToIndent(shift);
        return;
      }
      break;
    case Qt::Key_Escape: {
      QTextCursor c = textCursor();
      int at = c.position();
      // A selection that takes in its closing line break ends at the start of the next line;
      // stepping back keeps the caret on the selected line. With a first line of 5 characters
      // selected whole, the caret goes from 6 to 5.
      if (at == c.selectionEnd() && c.hasSelection() && document()->characterAt(at - 1) == QChar::ParagraphSeparator) --at;
      c.setPosition(at);
      setTextCursor(c);
      return;
    }
    case Qt::Key_F:
      if (ctrl) {
        (void)onCommand(cmd::kFind);
        return;
      }
      break;
    case Qt::Key_H:
    case Qt::Key_R:
      if (ctrl) {
        (void)onCommand(cmd::kReplace);
        return;
      }
      break;
    default: break;
  }
  if (!event->text().isEmpty() && !hasRoomFor(event->text().size())) return;
  QPlainTextEdit::keyPressEvent(event);
}

bool TEditClient::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void TEditClient::insertFromMimeData(const QMimeData* source) {
  // Plain text only, within the limit.
  if (!source->hasText()) return;
  insertText(ui::qt::fromQString(source->text()));
}

int32_t TEditClient::dragOverData(const QMimeData* data, int32_t, int32_t) {
  return data != nullptr && data->hasText() ? gui::kDropCopy : gui::kDropNone;
}

void TEditClient::dropData(const QMimeData* data, int32_t x, int32_t y, int32_t* effect) {
  if (data == nullptr || !data->hasText()) return;
  // The cursor at the drop point has no selection, so the dropped text is inserted there and
  // replaces nothing.
  setTextCursor(cursorForPosition(QPoint(x, y)));
  insertText(ui::qt::fromQString(data->text()));
  if (effect != nullptr) *effect = gui::kDropCopy;
}

int32_t TEditClient::dragOverObjects(const void*, objectList* objects, int32_t, int32_t, bool) {
  return objects != nullptr ? gui::kDropCopy : gui::kDropNone;
}

void TEditClient::dropObjects(const void*, objectList* objects, int32_t x, int32_t y, int32_t* effect, bool) {
  if (objects == nullptr) return;
  std::string names;
  for (int32_t i = 0;; ++i) {
    object* o = objects->nthObject(i, false, false);
    // The list is walked without asking for its size: the first null ends it.
    if (o == nullptr) break;
    // Each name is followed by a blank, so objects a and b give "a b "; an object without a name
    // is passed over.
    if (o->name() != nullptr) names += std::string(o->name()) + " ";
  }
  // An error left by the walk, which asks once past the last object, must not stay pending after
  // the drop.
  threadErrorClear();
  setTextCursor(cursorForPosition(QPoint(x, y)));
  insertText(names);
  if (effect != nullptr) *effect = gui::kDropCopy;
}

}  // namespace tamrix
