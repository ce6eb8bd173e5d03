// Opening, closing and editing files, and the current folder.

#include "lang/command/workfile_file_commands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/command/command_processor.h"
#include "lang/command/object_route.h"
#include "lang/command/page_selection_commands.h"
#include "lang/program/program.h"
#include "lang/program_run_context.h"
#include "objects/nobject.h"
#include "objects/object_window.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_window.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/page_lookup.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// The longest current folder the process reports back.
constexpr size_t kMaxFolderLength = 24576;
// The file dialogs' filter lists: everything, programs, text.
constexpr int32_t kAllFilesFilter = 800;

std::vector<std::unique_ptr<OpenDocument>>& documents() {
  static std::vector<std::unique_ptr<OpenDocument>> list;
  return list;
}

std::string upperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool equalNoCase(std::string_view a, std::string_view b) { return upperCopy(a) == upperCopy(b); }

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

OpenDocument& addDocument(std::unique_ptr<OpenDocument> document) {
  ui::TextWindowRequest request;
  request.type = document->kind == OpenDocument::Kind::kProgram ? "PROGRAM" : "TEXT";
  request.title = document->title;
  request.text =
      document->program != nullptr ? std::string(document->program->text()) : document->text;
  document->window = ui::openTextWindow(request);
  documents().push_back(std::move(document));
  return *documents().back();
}

// A text document of the file: error 40 with the name when it does not open.
bool openTextDocument(const std::string& path) {
  const std::optional<std::string> text = readWholeFile(path);
  if (!text.has_value()) {
    threadErrorSetWithTexts(kPathNotFoundError, vstring(), vstring((": " + path).c_str()));
    return false;
  }
  auto document = std::make_unique<OpenDocument>();
  document->kind = OpenDocument::Kind::kText;
  document->path = path;
  document->title = path;
  document->text = *text;
  (void)addDocument(std::move(document));
  return true;
}

// A program read from the file; nothing stays open when reading fails.
bool openProgramDocument(const std::string& path) {
  auto program = std::make_unique<Program>();
  if (!program->loadFromFile(vstring(path.c_str()))) return false;
  auto document = std::make_unique<OpenDocument>();
  document->kind = OpenDocument::Kind::kProgram;
  document->path = path;
  document->title = path;
  document->program = std::move(program);
  (void)addDocument(std::move(document));
  return true;
}

// The program that runs now (the innermost), null when none.
const Program* runningProgram() {
  auto* run = dynamic_cast<ProgramRunContext*>(activeProgramRun());
  if (run == nullptr) return nullptr;
  const Program* program = run->runningProgram();
  return program != nullptr ? program : run->program();
}

std::string baseNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return std::string(path);
}

// The open program that a CLOSE name means: the one whose path is the name
// with ".PRG" added, else the first whose base name is the name exactly.
OpenDocument* findOpenProgram(const std::string& nameWithoutExtension) {
  const std::string withExtension = nameWithoutExtension + ".PRG";
  for (const auto& document : documents()) {
    if (document->kind != OpenDocument::Kind::kProgram) continue;
    if (equalNoCase(document->path, withExtension)) return document.get();
    const std::string resolved(resolveFilePath(vstring(withExtension.c_str()), vstring()).view());
    threadErrorClear();
    if (equalNoCase(document->path, resolved)) return document.get();
  }
  for (const auto& document : documents()) {
    if (document->kind != OpenDocument::Kind::kProgram) continue;
    std::string base = baseNameOf(document->path);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    if (base == nameWithoutExtension || equalNoCase(base, nameWithoutExtension)) return document.get();
  }
  return nullptr;
}

// Every open window of an object of the page.
void closeObjectWindowsOf(workfile& page) {
  const objectList& list = page.objects();
  for (int32_t i = 0; i < list.count(); ++i) {
    if (auto* o = dynamic_cast<nobject*>(list.at(i))) {
      if (ObjectWindow* window = o->window()) window->closeWindow();
    }
  }
}

void closeAllObjectWindows() {
  for (workbook* book : openWorkbooks()) {
    for (int32_t p = 0; p < book->pageCount(); ++p) {
      if (workfile* page = book->pages().pageAt(p)) closeObjectWindowsOf(*page);
    }
  }
}

// Closes the workfile once it agrees; false when it stays open.
bool closeWorkbookIfAgreed(workbook* book) {
  if (book == nullptr || !workbookAgreesToClose(*book)) return false;
  closeWorkbook(book);
  return true;
}

void closeEveryWorkbook() {
  std::vector<workbook*> books(openWorkbooks().begin(), openWorkbooks().end());
  for (workbook* book : books) {
    if (threadErrorPending()) return;
    (void)closeWorkbookIfAgreed(book);
  }
}

// CLOSE of one name: an object window of the active page, an open workfile,
// an open database, an open program, in that order.
void closeOneName(CommandProcessor& p, vstring name) {
  name.stripQuotes();
  const std::string whole(name.view());
  const std::string extension = upperCopy(getFileExtension(name).view());
  const std::string stem = whole.substr(0, whole.size() - extension.size());

  workfile* page = activePage();
  if (page != nullptr && extension.empty()) {
    nobject* object = page->findObject(name, 0, false);
    threadErrorClear();
    if (object != nullptr && object->window() != nullptr) {
      object->window()->closeWindow();
      return;
    }
  }
  if (extension.empty() || extension.rfind(".W", 0) == 0) {
    for (workbook* book : openWorkbooks()) {
      const bool named =
          equalNoCase(book->bookName().view(), stem) ||
          (!book->path().isEmpty() && equalNoCase(baseNameOf(book->path().view()), whole)) ||
          (!book->path().isEmpty() && equalNoCase(baseNameOf(book->path().view()), stem + ".WF1"));
      if (named) {
        (void)closeWorkbookIfAgreed(book);
        return;
      }
    }
  }
  if (ObjectRouteServices& route = objectRouteServices(); route.findDatabase != nullptr) {
    nobject* database = route.findDatabase(name, p.rawOptions[0]);
    threadErrorClear();
    if (database != nullptr) {
      if (ObjectWindow* window = database->window()) window->closeWindow();
      return;
    }
  }
  if (extension.empty() || extension == ".PRG") {
    if (OpenDocument* program = findOpenProgram(stem)) {
      if (program->program != nullptr && program->program.get() == runningProgram()) {
        threadErrorSetWithTexts(kProgramInUseError, vstring(program->title.c_str()), vstring());
        return;
      }
      (void)closeDocument(program);
    }
  }
}

// Saves the workfile under its file name before it closes; false when it
// has none or the save failed.
bool saveWorkbookBeforeClose(workbook& book) {
  const vstring path(book.path());
  if (path.isEmpty() || path.equalsIgnoreCase("UNTITLED")) return false;
  book.saveToFile(path);
  return !threadErrorPending();
}

// OPEN of a database file: the line is handled as DBOPEN of the path.
// False for kinds that are not databases.
bool openWorkfileKinds(CommandProcessor& p, const vstring& path, int32_t type, const vstring& /*commandText*/,
                       std::span<vstring> /*options*/, bool /*history*/) {
  if (type < filetype::kNativeDatabase || type > filetype::kOtherDatabase) return false;
  if (CommandHandler dbopen = commandHandlerOf("DBOPEN")) {
    p.arguments.assign(path);
    p.arguments.rewind();
    p.rawArguments.assign(path);
    p.rawArguments.rewind();
    dbopen(p);
  }
  return true;
}

void recordOpenedFile(const vstring& /*path*/) {}

}  // namespace

OpenDocument::OpenDocument() = default;
OpenDocument::~OpenDocument() = default;

std::span<const std::unique_ptr<OpenDocument>> openDocuments() { return documents(); }

bool closeDocument(OpenDocument* document) {
  auto& list = documents();
  const auto it = std::find_if(list.begin(), list.end(), [document](const std::unique_ptr<OpenDocument>& d) {
    return d.get() == document;
  });
  if (it == list.end()) return false;
  if ((*it)->window != nullptr && !(*it)->window->queryClose()) return false;
  list.erase(it);
  return true;
}

void closeAllDocuments() {
  std::vector<OpenDocument*> all;
  for (const auto& document : documents()) all.push_back(document.get());
  const Program* running = runningProgram();
  for (OpenDocument* document : all) {
    if (document->program != nullptr && document->program.get() == running) continue;
    (void)closeDocument(document);
  }
}

bool workbookAgreesToClose(workbook& book) {
  if (threadErrorPending()) return false;
  if (!book.isModified() || commandProcessorState().programRunning || !ui::canAskUser()) return true;
  const std::string question = "Save changes to workfile \"" + std::string(book.bookName().view()) + "\"?";
  const int32_t answer = ui::messageBox("MSG_QUESTION_YNC", question);
  if (answer == ui::kAnswerNo) return true;
  if (answer != ui::kAnswerYes) return false;
  return saveWorkbookBeforeClose(book);
}

void openCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const bool history = !p.hasOption("NOHISTORY");
  std::array<vstring, kCommandOptionSlots> options = p.options;
  const int32_t wanted = fileTypeOf(vstring(), false, options);
  if (threadErrorPending()) return;
  const int32_t dialogKind = wanted == filetype::kText      ? kTextFileDialog
                             : wanted == filetype::kProgram ? kProgramFileDialog
                                                            : kAllFilesFilter;
  vstring name;
  vstring commandText(p.rawArguments);
  int32_t type = filetype::kNone;
  bool resolve = true;
  if (!detectFileType(name, type, resolve, vstring(), dialogKind, nullptr, commandText, options)) return;
  if (name.isEmpty()) return;  // a cancelled dialog
  if (wanted != filetype::kNone && !p.hasOption("HISTORY")) type = wanted;
  name.stripQuotes();
  const std::string path(name.view());
  switch (type) {
    case filetype::kProgram: (void)openProgramDocument(path); break;
    default:
      if (!openWorkfileKinds(p, name, type, commandText, options, history)) (void)openTextDocument(path);
      break;
  }
  if (!threadErrorPending() && history) recordOpenedFile(name);
}

void editCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  p.rawArguments.rewind();
  vstring name(p.rawArguments.nextToken());
  name.stripQuotes();
  std::string path;
  std::optional<std::string> text;
  if (!name.isEmpty()) {
    path = std::string(resolveFilePath(name, vstring()).view());
    if (!threadErrorPending()) text = readWholeFile(path);
  }
  threadErrorClear();
  auto document = std::make_unique<OpenDocument>();
  document->kind = OpenDocument::Kind::kText;
  if (text.has_value()) {
    document->path = path;
    document->title = path;
    document->text = *text;
  } else {
    // A name that opens no file gives an empty window titled with it.
    document->title = std::string(name.view());
  }
  (void)addDocument(std::move(document));
}

void closeCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const std::string all = upperCopy(p.rawArguments.view());
  if (all == "@ALL") {
    closeAllObjectWindows();
    closeAllDocuments();
    closeEveryWorkbook();
    return;
  }
  if (all == "@OBJECTS") {
    closeAllObjectWindows();
    return;
  }
  command tokens(p.rawArguments);
  for (;;) {
    vstring token(tokens.nextToken());
    if (token.isEmpty() || threadErrorPending()) return;
    closeOneName(p, token);
  }
}

void closeWorkfileCommand(CommandProcessor& /*p*/) {
  if (checkActivePage(false, true) != 0) return;
  workfile* page = activePage();
  workbook* book = dynamic_cast<workbook*>(page);
  if (book == nullptr) book = page->workbookOf();
  (void)closeWorkbookIfAgreed(book);
}

void changeDirectoryCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  p.rawArguments.rewind();
  vstring name(p.rawArguments.nextToken());
  name.stripQuotes();
  std::string target;
  if (name.isEmpty()) {
    // Inside programs there is nobody to choose.
    if (p.inProgram()) return;
    ui::FolderRequest request;
    request.title = "Choose a directory";
    request.startFolder = globalSettings().defaultDataFolder;
    const std::optional<std::string> chosen = ui::chooseFolder(request);
    if (!chosen.has_value()) return;
    target = *chosen;
  } else {
    // Relative names start from the default folder, not from wherever the
    // process stands; the name keeps its case.
    const std::string& base = globalSettings().defaultDataFolder;
    if (!base.empty()) (void)chdir(base.c_str());
    if (name.view() == ".") name = vstring("./");
    if (name[0] == '.' || name[0] == '<') {
      name = vstring(resolveFilePath(name, vstring()));
      if (threadErrorPending()) return;
    }
    target = std::string(name.view());
  }
  if (chdir(target.c_str()) != 0) {
    threadErrorSetWithTexts(kPathNotFoundError, vstring(), vstring((": " + target).c_str()));
    return;
  }
  std::string current(kMaxFolderLength, '\0');
  if (getcwd(current.data(), current.size()) == nullptr) {
    threadErrorSetWithTexts(kPathNotFoundError, vstring(), vstring((": " + target).c_str()));
    return;
  }
  current.resize(current.find('\0'));
  globalSettings().defaultDataFolder = current;
}

void registerWorkfileFileCommands() {
  (void)registerCommandHandler("OPEN", openCommand);
  (void)registerCommandHandler("EDIT", editCommand);
  (void)registerCommandHandler("CLOSE", closeCommand);
  (void)registerCommandHandler("WFCLOSE", closeWorkfileCommand);
  (void)registerCommandHandler("CD", changeDirectoryCommand);
  (void)registerCommandHandler("CHDIR", changeDirectoryCommand);
}

}  // namespace tamrix
