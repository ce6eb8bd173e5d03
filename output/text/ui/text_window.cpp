/*
 * Joins text objects to Qt editor controls and builds the windows around them. installTextWindows
 * registers the makers; opening a window then leads to makeTextPane, and the new pane links itself
 * to its text with setPane. Edits stay in the control until commitEdits has the text fetch them
 * through the pane's takeText, and the document's modified flag records whether there is anything
 * to fetch. A pane or its text may go first, so the link is cut while both still exist. Message
 * logs use the same panes, read-only and filled line by line in colour.
 */
#include "output/text/ui/text_window.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "gui/menus/menu_command_ids.h"
#include "gui/windows/base_window.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/window_collection.h"
#include "lang/program/program.h"
#include "lang/program/ui/program_window.h"
#include "output/text/message_log.h"
#include "output/text/text_object.h"
#include "output/text/ui/command_window.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_file_save_dialog.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/text_window.h"
#include "runtime/files/file_filters.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

bool isProtectedProgram(const TextObject* text) {
  const auto* program = dynamic_cast<const Program*>(text);
  return program != nullptr && program->encrypted();
}

}  // namespace

// Brings the line ends to one form: a, CR LF, b, LF, c and two blanks become a, CR LF, b, CR LF,
// c, CR LF. A zero byte ends the text, and empty input still gives one CR LF.
std::string committedText(std::string_view controlText) {
  std::string out;
  out.reserve(controlText.size() + controlText.size() / 8 + 2);
  for (size_t i = 0; i < controlText.size(); ++i) {
    const char c = controlText[i];
    if (c == '\0') break;
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < controlText.size() && controlText[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      // The control's paragraph end stands for the rich edit's CR.
      out += "\r\n";
    } else {
      out += c;
    }
  }
  while (!out.empty() && static_cast<unsigned char>(out.back()) <= 0x20) out.pop_back();
  // The trimming above removes closing blank lines too, so exactly one line end closes the text.
  // It compares as unsigned because UTF-8 bytes from 0x80 up would be negative in a signed char
  // and be cut off.
  out += "\r\n";
  return out;
}

// ---- TTextSubWindow --------------------------------------------------------

TTextSubWindow::TTextSubWindow(gui::TBaseWindow* owner, TextObject* text, bool commandMode, bool coloring)
    : TSubWindow(owner, text),
      text_(text),
      editor_(new TEditClient(this, commandMode, coloring, text != nullptr && text->fixedFont())) {
  setObjectName(QStringLiteral("TextSubwindow"));
  // The keys a focused pane takes go to its editor.
  setFocusProxy(editor_);
  editor_->setProgramEditor(dynamic_cast<Program*>(text) != nullptr);
  if (text_ != nullptr) {
    editor_->setLineWrapMode(text_->noWrap() ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // A later pane on the same text makes the same call, which is why the teardown code compares
    // pane() with this before it commits or unlinks.
    text_->setPane(this);
  }
}

// Does the work of onDestroying for a pane that goes without that call; once the link is cut the
// condition is false and nothing is committed twice.
TTextSubWindow::~TTextSubWindow() {
  // A text that belongs to a page stays, with the last edits in it.
  if (text_ != nullptr && text_->pane() == this) {
    (void)commitEdits(false);
    text_->setPane(nullptr);
  }
}

int32_t TTextSubWindow::onCreated() {
  onResized(width(), height());
  loadFromObject();
  editor_->show();
  editor_->setFocus();
  return 1;
}

// The last edits are committed before the link is cut, because the text fetches them through the
// pane it is linked to.
void TTextSubWindow::onDestroying() {
  if (text_ == nullptr || text_->pane() != this) return;
  (void)commitEdits(false);
  text_->setPane(nullptr);
}

void TTextSubWindow::paneCommand(int32_t code) {
  const bool recall =
      code == gui::menucommand::kRecallOlderLine || code == gui::menucommand::kRecallNewerLine;
  if (recall && editor_->isCommandMode()) {
    editor_->recallHistory(code == gui::menucommand::kRecallOlderLine);
    return;
  }
  if (!protectedText_ || code == gui::menucommand::kFind || code == gui::menucommand::kFindNext)
    (void)editor_->onCommand(code);
}

// With text_ null, the destructor, onDestroying and commitEdits no longer reach for the text.
void TTextSubWindow::detachText() {
  if (text_ != nullptr && text_->pane() == this) text_->setPane(nullptr);
  text_ = nullptr;
}

void TTextSubWindow::onResized(int32_t w, int32_t h) {
  editor_->setGeometry(1, 1, std::max(0, w - 2), std::max(0, h - 1));
}

void TTextSubWindow::loadFromObject() {
  // Protection comes first, so the real text of an encrypted program is not put into the control:
  // setPaneText then shows the placeholder whatever it is given.
  if (isProtectedProgram(text_)) protectText();
  if (text_ != nullptr && text_->length() > 1) setPaneText(text_->view());
  editor_->document()->setModified(false);
}

void TTextSubWindow::invalidateContents() {
  if (text_ != nullptr && !protectedText_ && text_->resync()) {
    setPaneText(text_->view());
    editor_->document()->setModified(false);
  }
  update();
}

void TTextSubWindow::setPaneText(std::string_view text) {
  if (protectedText_) {
    editor_->setText(std::string(kProtectedPlaceholder).append("\r\n"));
    editor_->setReadOnly(true);
  } else {
    editor_->setText(text);
  }
}

// The modified flag carries the result. It is set before syncFromWindow so that a forced commit
// counts as pending, takeText clears it, and a flag still set afterwards means the text fetched
// nothing, hence 0. A protected pane gives nothing and puts its placeholder back.
int32_t TTextSubWindow::commitEdits(bool force) {
  if (protectedText_) {
    setPaneText({});
    editor_->document()->setModified(false);
    return 0;
  }
  if (text_ == nullptr || (!force && !editor_->document()->isModified())) return 0;
  // The object reads the edits through its pane.
  editor_->document()->setModified(true);
  text_->syncFromWindow();
  return editor_->document()->isModified() ? 0 : 1;
}

void TTextSubWindow::protectText() {
  if (protectedText_) return;
  (void)commitEdits(false);
  // Set after the commit: with this flag up commitEdits takes nothing, and the last edits would be
  // lost.
  protectedText_ = true;
  if (auto* program = dynamic_cast<Program*>(text_); program != nullptr && !program->encrypted()) {
    program->markEncrypted();
  }
  setPaneText({});
}

void TTextSubWindow::addPaneLine(std::string_view text, uint32_t colour, bool addLineEnd) {
  QTextCursor c(editor_->document());
  c.movePosition(QTextCursor::End);
  const QString all = editor_->toPlainText();
  // Starts a new block only if the last line was left open. After a line with its end the text
  // closes with a line feed, which is not printable, so no blank line appears; after "ab" without
  // an end, the next full line gets its own block.
  if (all.size() > 1 && addLineEnd && all.back().isPrint()) c.insertBlock();
  QTextCharFormat format;
  format.setForeground(QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  c.insertText(ui::qt::toQString(text), format);
  if (addLineEnd) c.insertBlock();
}

int32_t TTextSubWindow::setScale(double scale) {
  // Written as a negation so that NaN, for which >= is false, is refused as well.
  if (!(scale >= 0.1)) return 0;
  scale_ = scale;
  QFont f = editor_->font();
  // Starts from the font size in the settings, not the current one, so scales do not build up: at
  // a base of 16 pixels, 1.5 gives 24 and a following 1.0 gives 16 again.
  f.setPixelSize(std::max(1, static_cast<int>(draw::pointsToPixels(globalSettings().editorFont.heightPoints, 96) * scale)));
  editor_->setFont(f);
  editor_->setTabStops();
  return 1;
}

int32_t TTextSubWindow::measureContentHeight() const {
  const QSizeF size = editor_->document()->documentLayout()->documentSize();
  // The plain-text layout counts lines; the control's line height turns them into pixels.
  return static_cast<int32_t>(size.height() * editor_->fontMetrics().lineSpacing()) + 2;
}

void TTextSubWindow::clear() {
  clearAll();
  (void)commitEdits(true);
}

void TTextSubWindow::print() {
  if (text_ != nullptr) {
    (void)commitEdits(false);
    text_->print();
    return;
  }
  TextObject temporary;
  temporary.appendBuffer(committedText(editor_->text()));
  temporary.print();
}

void TTextSubWindow::cut() { editor_->cut(); }
void TTextSubWindow::copy() { editor_->copy(); }
void TTextSubWindow::paste() { editor_->paste(); }
void TTextSubWindow::selectAll() { editor_->selectAll(); }

std::string TTextSubWindow::selectedText() const {
  if (protectedText_ || !editor_->textCursor().hasSelection()) return {};
  // The cursor ends the selection's paragraphs with U+2029.
  QString selected = editor_->textCursor().selectedText();
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  // The selection takes the form of stored text, so even one inside a line ends in CR LF: "abc"
  // comes back as "abc" and a line end.
  return committedText(ui::qt::fromQString(selected));
}

bool TTextSubWindow::hasPendingEdits() const { return !protectedText_ && editor_->document()->isModified(); }

std::string TTextSubWindow::takeText() {
  editor_->document()->setModified(false);
  return committedText(editor_->text());
}

void TTextSubWindow::bringToFront() {
  if (owner() != nullptr) (void)owner()->activate(false);
}

// Lines count from 1; a number outside the text finds no valid block and changes nothing.
void TTextSubWindow::markLine(int32_t line) {
  // A line of the text is a block of the control: the pane shows the
  // object's lines one to a block, whatever their characters.
  const QTextBlock block = editor_->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  // Selected from the end back to the start, so the caret stands at the line's beginning.
  QTextCursor c(block);
  c.movePosition(QTextCursor::EndOfBlock);
  c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  editor_->setTextCursor(c);
  editor_->ensureCursorVisible();
  // In front with the keys once the run has ended: no window takes the
  // front from the work while a program runs.
  QTimer::singleShot(0, this, [this] {
    // The timer has this pane as its context, so the call is dropped if the pane is deleted first.
    bringToFront();
    if (QMdiSubWindow* sub = owner() != nullptr ? owner()->subWindow() : nullptr; sub != nullptr && sub->mdiArea())
      sub->mdiArea()->setActiveSubWindow(sub);
    editor_->setFocus();
    editor_->ensureCursorVisible();
  });
}

void TTextSubWindow::insertAtCaret(std::string_view text) { editor_->insertText(text); }

void TTextSubWindow::appendAtEnd(std::string_view text) {
  QTextCursor c(editor_->document());
  c.movePosition(QTextCursor::End);
  QString q = ui::qt::toQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  c.insertText(q);
}

// Removes whole lines until at least cut characters are gone, each line counted with 2 more for
// its CR LF, and returns the count. With "abc", "de", "f" and a cut of 6, the first line makes 5
// and the second 9, so two lines go and 9 is returned. If the text is shorter than the cut, the
// last line goes too.
int32_t TTextSubWindow::removeLeadingLines(int32_t cut) {
  QTextDocument* document = editor_->document();
  int32_t counted = 0;
  for (QTextBlock b = document->firstBlock(); b.isValid(); b = b.next()) {
    counted += static_cast<int32_t>(b.text().size()) + 2;
    if (counted < cut && b.next().isValid()) continue;
    QTextCursor c(document);
    c.setPosition(0);
    // Through the line's end: the start of the next line, or the end.
    const QTextBlock next = b.next();
    // A block's length includes its separator, so for the last block the selection stops one
    // short, at the end of the document.
    c.setPosition(next.isValid() ? next.position() : b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return counted;
  }
  return 0;
}

void TTextSubWindow::clearAll() {
  editor_->clear();
  // Set after the clearing, so that the empty control counts as an edit and an unforced commit
  // takes it too.
  editor_->document()->setModified(true);
}

// ---- TTextEditWindow -------------------------------------------------------

TTextEditWindow::TTextEditWindow(std::string_view title, std::string_view fileName, int32_t kind,
                                 std::unique_ptr<TextObject> text)
    : TBaseWindow(title, fileName, nullptr, 0), kind_(kind), text_(std::move(text)), shown_(text_.get()) {
  setWindowKind(kind == 4 ? gui::WindowKind::Program : gui::WindowKind::TextEdit);
  // The pane's constructor reads noWrap, so it is set before a pane can be made for the view.
  if (shown_ != nullptr) shown_->setNoWrap(globalSettings().programWordWrap == 0);
  setInitialView(shown_);
}

// text_ stays empty here: the shown text must outlive the window, or detachShownText must run
// before it goes.
TTextEditWindow::TTextEditWindow(std::string_view title, std::string_view fileName, int32_t kind, TextObject& shown)
    : TBaseWindow(title, fileName, nullptr, 0), kind_(kind), shown_(&shown) {
  // The exit's round of text windows finds it by its kind.
  setWindowKind(kind == 4 ? gui::WindowKind::Program : gui::WindowKind::TextEdit);
  setInitialView(shown_);
}

TTextEditWindow::~TTextEditWindow() {
  // The pane reaches its text as it goes: it goes before the text.
  delete textPane();
}

TTextSubWindow* TTextEditWindow::textPane() const { return dynamic_cast<TTextSubWindow*>(pane()); }

bool TTextEditWindow::isModified() const {
  if (shown_ != nullptr && shown_->isModified()) return true;
  TTextSubWindow* p = textPane();
  return p != nullptr && p->hasPendingEdits();
}

void TTextEditWindow::detachShownText() {
  // The pane goes now, while the text it shows is still there to let go of.
  if (TTextSubWindow* p = textPane()) {
    // Detached first, or the pane's destructor would commit edits into a text that is on its way
    // out.
    p->detachText();
    delete p;
  }
  setInitialView(nullptr);
  shown_ = nullptr;
}

int32_t TTextEditWindow::writeFile() {
  if (shown_ == nullptr) return 0;
  if (TTextSubWindow* p = textPane()) (void)p->commitEdits(false);
  return shown_->saveToFile(name());
}

// ---- TMessageLogWindow -----------------------------------------------------

TMessageLogWindow::TMessageLogWindow(MessageLog& log, std::string_view title, std::string_view fileName)
    : TTextEditWindow(title, fileName, 3, log), log_(log), title_(title) {}

// The title "Log" with the saved file "/logs/Run1.log" gives "Log: RUN1 - (/logs/Run1.log)". The
// path shows only after a successful write, and not when it equals the bare name; an untitled log
// reads "Log: UNTITLED".
void TMessageLogWindow::updateCaption() {
  const std::string path = isUntitled() ? std::string() : std::string(name().view());
  std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
  std::string caption = title_ + ": " + (base.empty() ? std::string("UNTITLED") : asciiUpperCopy(base));
  // The saved file as its path reads, not folded to lower case.
  if (saved_ && !path.empty() && path != base) caption += " - (" + path + ")";
  applyCaption(caption);
}

int32_t TMessageLogWindow::writeFile() {
  const std::string path(name().view());
  const bool rtf = asciiLowerCopy(path).ends_with(".rtf");
  // Asked before log_ is used, as the reference is no longer valid once the log is gone;
  // closeForGoneLog sets the flag before it closes the window.
  if (logGone_) return 0;
  saved_ = log_.writeLog(path, rtf);
  updateCaption();
  return saved_ ? 1 : 0;
}

void TMessageLogWindow::closeForGoneLog() {
  logGone_ = true;
  closeWindow();
}

void TMessageLogWindow::closeWindow() {
  detachShownText();
  TTextEditWindow::closeWindow();
}

TMessageLogWindow* openMessageLogWindow(MessageLog& log, std::string_view title, std::string_view fileName) {
  return openMessageLogWindow(std::make_unique<TMessageLogWindow>(log, title, fileName));
}

TMessageLogWindow* openMessageLogWindow(std::unique_ptr<TMessageLogWindow> made) {
  MessageLog& log = made->log();
  TMessageLogWindow* window = made.get();
  if (gui::openObjectWindow(std::move(made), &log, true) == nullptr) return nullptr;
  window->updateCaption();
  if (TTextSubWindow* pane = window->textPane()) {
    // The lines so far in their colours; later ones come through the log.
    pane->editor().setReadOnly(true);
    pane->clearAll();
    const std::vector<std::string> lines = log.allLines();
    for (size_t i = 0; i < lines.size(); ++i) {
      const int32_t level = i < log.levels().size() ? log.levels()[i] : loglevel::kProgram;
      pane->addPaneLine(lines[i], MessageLog::colourOfLevel(level), true);
    }
    // clearAll set the flag; left set, it would make a later commit send the displayed lines back
    // to the log.
    pane->editor().document()->setModified(false);
    log.setPaneLimit(kEditTextLimit);
  }
  return window;
}

namespace {

gui::TSubWindow* makeTextPane(gui::TBaseWindow& owner, viewObject& view) {
  auto* text = dynamic_cast<TextObject*>(&view);
  if (text == nullptr) return nullptr;
  const auto* window = dynamic_cast<TTextEditWindow*>(&owner);
  const bool program = dynamic_cast<Program*>(text) != nullptr || (window != nullptr && window->kind() == 4);
  // The command window's editor is in command mode, without colouring.
  if (dynamic_cast<const CommandWindow*>(&owner) != nullptr) return new TTextSubWindow(&owner, text, true, false);
  return new TTextSubWindow(&owner, text, false, program && globalSettings().programColoring != 0);
}

// The window of a text object: Insert Text File reads a file chosen and
// puts its text into the shown object, at the caret of its pane.
class TTextObjectWindow final : public gui::TNOBWindow {
 public:
  TTextObjectWindow(TextObject& text, workbook* book) : TNOBWindow(text, book), text_(text) {}

  void loadTextFromFile() override {
    if (dynamic_cast<TTextSubWindow*>(pane()) == nullptr) return;
    ui::FileDialogRequest request;
    request.kind = kTextFiles;
    request.open = true;
    const ui::FileDialogAnswer answer = ui::runFileDialog(request, this);
    if (!answer.path.empty()) {
      // Read into a separate object first, so a failed load adds nothing to the shown text.
      TextObject read;
      if (read.loadFromFile(vstring(answer.path.c_str()), false, false, true) != 0) text_.appendTextObject(&read);
    }
    refreshActiveWindow(false);
    if (threadErrorPending()) showThreadError(this);
  }

 private:
  TextObject& text_;
};

std::unique_ptr<gui::TNOBWindow> makeTextObjectWindow(nobject& object, workbook* book) {
  auto* text = dynamic_cast<TextObject*>(&object);
  if (text == nullptr || dynamic_cast<Program*>(text) != nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TTextObjectWindow>(*text, book);
}

// What OPEN and EDIT keep for the window they opened: the window closes
// itself, so the handle only watches it.
class TextWindowHandle final : public ui::TextWindow {
 public:
  explicit TextWindowHandle(TTextEditWindow* window) : window_(window) {}
  // QPointer turns null when the window is deleted, and a window already gone does not stop the
  // closing.
  bool queryClose() override { return window_.isNull() || window_->canClose(); }

 private:
  QPointer<TTextEditWindow> window_;
};

std::unique_ptr<ui::TextWindow> openTextEditWindow(const ui::TextWindowRequest& request) {
  if (request.type == "PROGRAM") {
    auto program = std::make_unique<Program>();
    program->appendBuffer(request.text);
    // The request's text is the starting state, not an edit, so a freshly opened document does not
    // count as modified.
    program->clearModified();
    TProgramWindow* window = openProgramWindow(std::move(program), request.title);
    if (window == nullptr) return nullptr;
    return std::make_unique<TextWindowHandle>(window);
  }
  auto text = std::make_unique<TextObject>();
  text->appendBuffer(request.text);
  text->clearModified();
  auto made = std::make_unique<TTextEditWindow>("Text", request.title, 3, std::move(text));
  TTextEditWindow* window = made.get();
  if (gui::openObjectWindow(std::move(made), window->text(), true) == nullptr) return nullptr;
  return std::make_unique<TextWindowHandle>(window);
}

// A log that begins showing gets its window: a program's log its "Program
// Log" window, another a log window under its own name.
bool openLogWindow(MessageLog& log) {
  // Qt widgets may be made only in the application's main thread; a log started elsewhere, or
  // without an application, gets no window and the answer is false.
  if (QCoreApplication::instance() == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread())
    return false;
  if (auto* program = dynamic_cast<Program*>(log.owner())) return openProgramLogWindow(*program) != nullptr;
  return openMessageLogWindow(log, "Log", log.name()) != nullptr;
}

void closeLogWindow(MessageLog& log) {
  for (gui::TBaseWindow* w : gui::openWindows()) {
    auto* window = dynamic_cast<TMessageLogWindow*>(w);
    if (window != nullptr && &window->log() == &log) {
      // The loop is left right after this call, since closing can change the list of open windows
      // being walked.
      window->closeForGoneLog();
      return;
    }
  }
}

}  // namespace

// The static's initialiser runs on the first call only, so repeated calls register nothing twice.
void installTextWindows() {
  static const bool installed = [] {
    (void)gui::registerPaneMaker(typecode::kText, makeTextPane);
    (void)gui::registerPaneMaker(typecode::kProgram, makeTextPane);
    (void)gui::installObjectWindowMaker(typecode::kText, makeTextObjectWindow);
    (void)ui::installTextWindowFactory(openTextEditWindow);
    installTextFileSaveDialog();
    (void)MessageLog::installWindowHooks({openLogWindow, closeLogWindow});
    return true;
  }();
  (void)installed;
}

}  // namespace tamrix
