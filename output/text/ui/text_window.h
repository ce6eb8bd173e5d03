#pragma once
// Text panes and text windows. TTextSubWindow shows one text object (or
// program) in an editor control and keeps the object current: the object
// takes the control's edits back whenever it must be read. TTextEditWindow
// is a free-standing text window with a file name (kind 3; program windows
// are kind 4), the window that OPEN and EDIT open for their documents.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gui/windows/base_window.h"
#include "gui/windows/sub_window.h"
#include "output/text/text_pane_link.h"

namespace tamrix {

class TextObject;
class TEditClient;

// The line a protected program's pane shows instead of its text.
inline constexpr const char* kProtectedPlaceholder = "Encrypted program";

// The control's text as the object stores it: each line end (a paragraph
// end of the control, or a lone CR) as CR LF, a lone LF kept, trailing bytes
// 0x00 to 0x20 removed (bytes 0x80 and up stop the trimming), one CR LF at
// the end.
std::string committedText(std::string_view controlText);

// The pane that shows one text object or program in an editor control.
class TTextSubWindow : public gui::TSubWindow, public TextPaneLink {
 public:
  TTextSubWindow(gui::TBaseWindow* owner, TextObject* text, bool commandMode, bool coloring);
  ~TTextSubWindow() override;

  TEditClient& editor() { return *editor_; }
  TextObject* textObject() const { return text_; }
  bool isProtected() const { return protectedText_; }

  // Shows the object's text (the placeholder for a protected program).
  void loadFromObject();
  void setPaneText(std::string_view text);
  // Takes the control's text back into the object: 1 when taken. Nothing is
  // taken from a protected pane or an unchanged control (unless forced).
  int32_t commitEdits(bool force);
  // From now on the pane shows only the placeholder; the program is marked.
  void protectText();
  // Adds a line at the end in the colour (RGB).
  void addPaneLine(std::string_view text, uint32_t colour, bool addLineEnd);
  // Scales below 0.1 are refused (0); otherwise the font follows the scale.
  int32_t setScale(double scale);
  double scale() const { return scale_; }
  // The height of the control's content in pixels, measured now.
  int32_t measureContentHeight() const;
  // Empties the control and commits the empty text.
  void clear();
  // TextPaneLink: the stored text shown again; the owner window in front.
  void discardEdits() override { loadFromObject(); }
  void bringToFront() override;
  void markLine(int32_t line) override;
  // The text is going: the pane lets go of it without taking anything back.
  void detachText();
  // Prints the object with its edits.
  void print() override;

  // TSubWindow.
  gui::PaneKind paneKind() const override { return gui::PaneKind::Text; }
  // Repaints; a view of another object's text that read it again first
  // shows the new text.
  void invalidateContents() override;
  int32_t onCreated() override;
  void onDestroying() override;
  bool isEditablePane() const override { return !protectedText_; }
  bool hasEditControl() const override { return true; }
  void cut() override;
  void copy() override;
  void paste() override;
  void selectAll() override;
  // The window's edit commands go to the control; in command mode 7 and 8
  // recall the older and the newer command.
  void paneCommand(int32_t code) override;

  // TextPaneLink.
  bool hasPendingEdits() const override;
  std::string selectedText() const override;
  std::string takeText() override;
  void insertAtCaret(std::string_view text) override;
  void appendAtEnd(std::string_view text) override;
  void clearAll() override;
  void addColouredLine(std::string_view text, uint32_t rgb, bool addLineEnd) override {
    addPaneLine(text, rgb, addLineEnd);
  }
  int32_t removeLeadingLines(int32_t cut) override;

 protected:
  void onResized(int32_t width, int32_t height) override;

 private:
  TextObject* text_;
  TEditClient* editor_;
  bool protectedText_ = false;
  double scale_ = 1.0;
};

// A free-standing text window with a file name, as OPEN and EDIT open it.
class TTextEditWindow : public gui::TBaseWindow {
 public:
  // Kind 3 shows a text, kind 4 a program; the window owns its text.
  TTextEditWindow(std::string_view title, std::string_view fileName, int32_t kind, std::unique_ptr<TextObject> text);
  // A window on a text it does not own (a log).
  TTextEditWindow(std::string_view title, std::string_view fileName, int32_t kind, TextObject& shown);
  ~TTextEditWindow() override;

  int32_t kind() const { return kind_; }
  TTextSubWindow* textPane() const;
  TextObject* text() const { return shown_; }
  bool isModified() const;
  // Writes the text to the window's file (replacing it whole); 1 on success.
  int32_t writeFile() override;
  bool needsSaving() const override { return isModified(); }
  vstring typeNameText() const override { return vstring(kind_ == 4 ? "Program" : "File"); }

 protected:
  // The shown text is going: the pane and the window let go of it.
  void detachShownText();

 private:
  int32_t kind_;
  std::unique_ptr<TextObject> text_;
  TextObject* shown_;
};

class MessageLog;

// The window of a message log: its pane shows the lines in their levels'
// colours and is not edited; it never reports unsaved changes. Save writes
// plain text, or coloured RTF for a name ending in ".rtf".
class TMessageLogWindow : public TTextEditWindow {
 public:
  TMessageLogWindow(MessageLog& log, std::string_view title, std::string_view fileName);

  MessageLog& log() const { return log_; }
  bool isSaved() const { return saved_; }
  void updateCaption() override;
  int32_t writeFile() override;
  bool needsSaving() const override { return false; }
  // The log is going before its window: the window lets go of it and closes.
  void closeForGoneLog();
  // The pane lets go of the log at once: the log may go (with its program)
  // before the closed window is deleted.
  void closeWindow() override;

 private:
  MessageLog& log_;
  bool logGone_ = false;
  std::string title_;
  bool saved_ = false;
};

// Opens a log window (the log shows in it and its pane takes the log's
// later lines); null when it cannot be made.
TMessageLogWindow* openMessageLogWindow(MessageLog& log, std::string_view title, std::string_view fileName);
// Opens a window of a class of its own that shows a log the same way.
TMessageLogWindow* openMessageLogWindow(std::unique_ptr<TMessageLogWindow> window);

// Registers the text pane for text objects and programs, and installs the
// factory of the windows OPEN and EDIT open.
void installTextWindows();

}  // namespace tamrix
