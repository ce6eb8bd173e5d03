#pragma once
// The commands that open, save, import, export and close files: LOAD
// (WFLOAD, WFOPEN), PAGELOAD (PAGEOPEN, LOADPAGE), IMPORT, OPEN, EDIT, SAVE
// (WFSAVE), PAGESAVE (SAVEPAGE), READ, WRITE, CLOSE, WFCLOSE and CD
// (CHDIR). They decide what kind of file is meant and hand the work to the
// workfile files, the database subsystem, the foreign-data transfer or the
// windows. Failures are left in the thread's error record.
//
// Programs and text files that OPEN and EDIT open are kept in the list of
// open documents, with a window where the window system gives one (a run
// without windows keeps them without).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class CommandProcessor;
class Program;
class workbook;
namespace ui {
class TextWindow;
}

// Errors of these commands.
inline constexpr int32_t kProgramInUseError = 222;

// A program or text file that OPEN or EDIT opened.
struct OpenDocument {
  enum class Kind { kProgram, kText };
  Kind kind = Kind::kText;
  std::string path;   // the resolved path; empty for a new text
  std::string title;  // what the window shows as its title
  std::unique_ptr<Program> program;
  std::string text;                        // a text file's contents as read
  std::unique_ptr<ui::TextWindow> window;  // null without a window system
  OpenDocument();
  ~OpenDocument();
};

// The open documents, in the order they were opened.
std::span<const std::unique_ptr<OpenDocument>> openDocuments();
// Closes the document after its window agrees (it may ask to save); false
// when the window refuses. The document is gone after true.
bool closeDocument(OpenDocument* document);
// Closes every document whose window agrees.
void closeAllDocuments();

// Whether a workfile may close: outside programs, and when someone can
// answer, a modified workfile asks whether to save it first (Cancel keeps
// it open; Yes saves and keeps it open when the save fails).
bool workbookAgreesToClose(workbook& book);

// LOAD, WFLOAD, WFOPEN (no target), PAGELOAD, PAGEOPEN, LOADPAGE and IMPORT
// (the current workbook, into a page). A name that is an http, https or ftp
// URL is downloaded first.
void openWorkfileCommand(CommandProcessor& p, workbook* target, bool intoPage);
void saveWorkfileCommand(CommandProcessor& p);           // SAVE, WFSAVE
void savePageCommand(CommandProcessor& p);               // PAGESAVE, SAVEPAGE
void readWriteCommand(CommandProcessor& p, bool write);  // READ, WRITE
void openCommand(CommandProcessor& p);                   // OPEN
void editCommand(CommandProcessor& p);                   // EDIT
void closeCommand(CommandProcessor& p);                  // CLOSE
void closeWorkfileCommand(CommandProcessor& p);          // WFCLOSE
void changeDirectoryCommand(CommandProcessor& p);        // CD, CHDIR

// Puts the handlers beside their words.
void registerWorkfileFileCommands();

}  // namespace tamrix
