// Opening, closing and editing files, and the current folder.

#include "lang/command/workfile_file_commands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "database/database_workfile.h"
#include "import/services/foreign_data_transfer.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "lang/command/object_location.h"
#include "lang/command/object_route.h"
#include "lang/command/page_selection_commands.h"
#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "objects/keywords/option_table.h"
#include "objects/keywords/option_words.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/object_window.h"
#include "platform/net/url_download.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_window.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/files/path_rule.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/files/workfile_files.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// The longest current folder the process reports back.
constexpr size_t kMaxFolderLength = 24576;
// The file dialogs' filter lists: everything, programs, text.
// The members READ and WRITE make room for at first.
constexpr int32_t kTransferGroupCapacity = 30;

std::vector<std::unique_ptr<OpenDocument>>& documents() {
  static std::vector<std::unique_ptr<OpenDocument>> list;
  return list;
}

// Error 47 with the reason when the path names a folder.
bool refuseFolder(const std::string& path) {
  if (!platform::isDirectory(path)) return false;
  threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), fileWithSystemReason(path, EISDIR));
  return true;
}

OpenDocument& addDocument(std::unique_ptr<OpenDocument> document) {
  ui::TextWindowRequest request;
  request.type = document->kind == OpenDocument::Kind::kProgram ? "PROGRAM" : "TEXT";
  request.title = document->title;
  request.text = document->program != nullptr ? std::string(document->program->text()) : document->text;
  document->window = ui::openTextWindow(request);
  documents().push_back(std::move(document));
  return *documents().back();
}

// A text document of the file: error 40 with the name when it does not open.
bool openTextDocument(const std::string& path) {
  if (refuseFolder(path)) return false;
  const std::optional<std::string> text = platform::readWholeFile(path);
  if (!text.has_value()) {
    threadErrorSetWithTexts(errorcode::kPathNotFound, vstring(), vstring((": " + path).c_str()));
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

// PROGRAM NAME opens a program window on the file NAME (".prg" added when
// it has no extension), in the default folder unless a folder is given: a
// file already there is read into the window, so that saving the window
// cannot write an empty program over it; otherwise the window starts empty
// and its first save makes the file. PROGRAM alone opens an untitled
// program.
void declareProgram(CommandProcessor&, const DeclarationRequest& request) {
  std::string path;
  if (!request.path.isEmpty()) {
    path = std::string(resolveFilePath(request.path, defaultDirectory()).view());
    if (threadErrorPending()) return;
    if (fileExists(vstring(path.c_str()))) {
      (void)openProgramDocument(path);
      return;
    }
  }
  auto document = std::make_unique<OpenDocument>();
  document->kind = OpenDocument::Kind::kProgram;
  document->path = path;
  document->title = path;
  document->program = std::make_unique<Program>();
  (void)addDocument(std::move(document));
}

// The program that runs now (the innermost), null when none.
const Program* runningProgram() {
  auto* run = dynamic_cast<ProgramRunContext*>(activeProgramRun());
  if (run == nullptr) return nullptr;
  const Program* program = run->runningProgram();
  return program != nullptr ? program : run->program();
}

// The open program that a CLOSE name means: the one whose path is the name
// with ".PRG" added, else the first whose base name is the name exactly.
OpenDocument* findOpenProgram(const std::string& nameWithoutExtension) {
  const std::string withExtension = nameWithoutExtension + ".PRG";
  for (const auto& document : documents()) {
    if (document->kind != OpenDocument::Kind::kProgram) continue;
    if (asciiEqualsNoCase(document->path, withExtension)) return document.get();
    const std::string resolved(resolveFilePath(vstring(withExtension.c_str()), vstring()).view());
    threadErrorClear();
    if (asciiEqualsNoCase(document->path, resolved)) return document.get();
  }
  for (const auto& document : documents()) {
    if (document->kind != OpenDocument::Kind::kProgram) continue;
    std::string base(lastPathPart(document->path));
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    if (base == nameWithoutExtension || asciiEqualsNoCase(base, nameWithoutExtension)) return document.get();
  }
  return nullptr;
}

// Every open window of an object of the page.
void closeObjectWindowsOf(workfile& page) {
  const objectList& list = page.objects();
  for (int32_t i = 0; i < list.count(); ++i) {
    if (auto* o = dynamic_cast<nobject*>(list.at(i))) {
      if (ObjectWindow* window = o->window(); window != nullptr && window->letViewGo()) window->closeWindow();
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
  const std::string extension = asciiUpperCopy(getFileExtension(name).view());
  const std::string stem = whole.substr(0, whole.size() - extension.size());

  Page* page = currentPage();
  if (page != nullptr && extension.empty()) {
    // Objects are named in capitals; the command's word may be typed in
    // any case.
    nobject* object = page->findObject(vstring(asciiUpperCopy(whole).c_str()), 0, false);
    threadErrorClear();
    if (object != nullptr && object->window() != nullptr) {
      // What the user typed into the window goes to the object first.
      if (object->window()->letViewGo()) object->window()->closeWindow();
      return;
    }
  }
  if (extension.empty() || extension.rfind(".W", 0) == 0) {
    for (workbook* book : openWorkbooks()) {
      const bool named =
          asciiEqualsNoCase(book->bookName().view(), stem) ||
          (!book->path().isEmpty() && asciiEqualsNoCase(lastPathPart(book->path().view()), whole)) ||
          (!book->path().isEmpty() && asciiEqualsNoCase(lastPathPart(book->path().view()), stem + ".WF1"));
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

bool isWorkfileKind(int32_t type) {
  return type == filetype::kOldWorkfile || type == filetype::kWorkfile ||
         type == filetype::kMacintoshWorkfile || type == filetype::kWorkfile2;
}
bool isDatabaseKind(int32_t type) {
  return type >= filetype::kNativeDatabase && type <= filetype::kOtherDatabase;
}

// The command's options and "REFRESH", for opening a workfile file.
std::vector<vstring> withRefresh(std::span<const vstring> options) {
  std::vector<vstring> out;
  for (const vstring& option : options) {
    if (!option.isEmpty()) out.push_back(option);
  }
  out.emplace_back("REFRESH");
  return out;
}

// The argument text after its first token, as typed.
std::string restAfterFirstToken(const command& raw) {
  command tokens(raw);
  (void)tokens.nextToken();
  std::string_view rest =
      raw.view().substr(std::min(static_cast<size_t>(tokens.readPosition()), raw.view().size()));
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return std::string(rest);
}

// A workfile or database file is read or written whole: the words after
// its name (a spreadsheet's range=, a text file's delim=, a page or a
// clause that the other kinds read) are passed over, each named in a
// warning with the command and the kind.
void nameWordsOfOtherKinds(const CommandProcessor& p, std::string_view kind) {
  command tokens(static_cast<const vstring&>(p.arguments));
  (void)tokens.nextToken();
  const std::string owner = std::string(p.word.view()) + " of a " + std::string(kind) + " file";
  while (!threadErrorPending() && !tokens.atEnd()) {
    const int32_t from = tokens.readPosition();
    const vstring word(tokens.nextToken());
    if (!word.isEmpty()) noteIgnoredOption(word.view(), owner);
    if (tokens.readPosition() <= from) break;  // a lone "@" reads as nothing
  }
}

// What a warning calls the kind of a file.
std::string_view fileKindName(int32_t type) {
  if (isWorkfileKind(type)) return "workfile";
  if (isDatabaseKind(type)) return "database";
  if (type == filetype::kText) return "text";
  if (type == filetype::kProgram) return "program";
  return "foreign data";
}

// The options of the sets that only other kinds of file read (a workfile
// file's precision and compression, a database file's frequency) are named
// with the command and this file's kind, and passed over.
void nameOptionsOfOtherKinds(const CommandProcessor& p, std::span<const OptionSetId> sets, int32_t type) {
  const OptionSetId noSets[] = {OptionSetId::none};
  const OptionOwner ofSet{"", "", UnknownOption::kWarn, sets};
  const OptionOwner ofNone{"", "", UnknownOption::kWarn, noSets};
  const std::string owner = std::string(p.word.view()) + " of a " + std::string(fileKindName(type)) + " file";
  for (const vstring& option : p.options) {
    if (option.isEmpty()) continue;
    if (readOption(ofSet, option.view()) == OptionReading::kTaken &&
        readOption(ofNone, option.view()) != OptionReading::kTaken)
      noteIgnoredOption(option.view(), owner);
  }
}

// The folder into which URL downloads go: the setting, else the temporary folder.
std::string downloadFolder() {
  const Settings& settings = globalSettings();
  if (!settings.downloadFolder.empty()) return settings.downloadFolder;
  if (!settings.tempFolder.empty()) return settings.tempFolder;
  std::error_code failed;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(failed);
  return failed ? std::string("/tmp") : temp.string();
}

// Sets the program flag for the scope and puts it back.
class InProgramScope {
 public:
  InProgramScope(CommandProcessor& p, bool running) : p_(p), previous_(p.inProgram()) {
    p_.setInProgram(running);
  }
  ~InProgramScope() { p_.setInProgram(previous_); }
  InProgramScope(const InProgramScope&) = delete;
  InProgramScope& operator=(const InProgramScope&) = delete;

 private:
  CommandProcessor& p_;
  bool previous_;
};

// Saves the workfile before it closes: to its own file when it has one,
// else through the save dialog. False when nothing was saved.
bool saveWorkbookBeforeClose(workbook& book) {
  const vstring path(book.windowPath());
  if (!path.isEmpty()) {
    const int32_t type = fileTypeOf(path, true, {});
    return book.saveByFileType(path, type, vstring(), {}, false) != 0;
  }
  return book.saveWithDialog({}, {}) != 0;
}

// OPEN of the workfile, database and foreign kinds; false for the kinds
// that open as programs or text.
bool openWorkfileKinds(CommandProcessor& p, const vstring& path, int32_t type, const vstring& /*commandText*/,
                       std::span<vstring> options, bool history) {
  if (isWorkfileKind(type)) {
    const std::vector<vstring> refresh = withRefresh(options);
    (void)openWorkfileFile(path, type, refresh, nullptr, history, false);
    return true;
  }
  if (isDatabaseKind(type)) {
    if (CommandHandler dbopen = commandHandlerOf("DBOPEN")) {
      p.arguments.assign(path);
      p.arguments.rewind();
      p.rawArguments.assign(path);
      p.rawArguments.rewind();
      dbopen(p);
    }
    return true;
  }
  if (type == filetype::kDataset || p.hasOption("HISTORY"_option)) {
    std::string source(p.rawArguments.view());
    if (source.empty()) source = "\"" + std::string(path.view()) + "\"";
    workbook* target = p.hasOption("ASPAGE"_option) ? activeWorkbook() : nullptr;
    const ForeignDestination destination =
        target != nullptr ? ForeignDestination::kNewPage : ForeignDestination::kNewWorkfile;
    (void)foreignDataTransfer().transferForeignDataset(vstring(source.c_str()), p.rawOptions, target, destination);
    if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
    return true;
  }
  return false;
}

void recordOpenedFile(const vstring& path) { recordRecentFile(path); }

// SAVE and PAGESAVE: the holder (a workbook or one page) saved under the
// name the arguments give, else under its own file, else through the dialog.
void saveHolder(CommandProcessor& p, workfile& holder, workbook& book, bool wholeWorkfile) {
  p.rawArguments.rewind();
  vstring name(p.rawArguments.nextToken());
  name.stripQuotes();
  const std::span<const vstring> options(p.rawOptions);
  // A workfile created under a name has its file's name before any window
  // shows it (a run without windows never has one).
  if (name.isEmpty() && wholeWorkfile && book.windowPath().isEmpty() &&
      !book.path().equalsIgnoreCase("UNTITLED"))
    name = book.path();
  if (name.isEmpty()) {
    if (wholeWorkfile && !book.windowPath().isEmpty()) {
      const vstring path(book.windowPath());
      (void)book.saveByFileType(path, fileTypeOf(path, true, options), vstring(), options, false);
      return;
    }
    if (p.inProgram() && !p.hasOption("PROMPT"_option)) {
      threadErrorSet(errorcode::kNoFileName);
      return;
    }
    if (wholeWorkfile) {
      (void)book.saveWithDialog(options, {});
    } else {
      (void)holder.saveAsCommand(filetype::kWorkfile, options, {});
    }
    return;
  }
  // The name keeps its case; without an extension it is a workfile file.
  // A data source that is no file (an ODBC data source named by the TYPE
  // option) keeps its name as given, as opening it does.
  int32_t datasetFormat = -1;
  const int32_t named = fileTypeFromName(&datasetFormat, name, true, options, nullptr);
  if (threadErrorPending()) return;
  const bool source = named == filetype::kDatasetFromDialog ||
                      (named == filetype::kDataset && datasetFormat >= 0 && !datasetFormatIsFile(datasetFormat));
  const vstring path(source ? name
                            : makeFilePath(name, vstring(getFileExtension(name).isEmpty() ? ".wf1" : ""), vstring()));
  if (threadErrorPending()) return;
  int32_t type = fileTypeOf(path, true, options);
  if (threadErrorPending()) return;
  if (type == filetype::kDatasetFromDialog) type = filetype::kDataset;
  // A foreign target takes the rest of the line (table part and clauses) too.
  std::string target;
  if (type == filetype::kDataset) {
    target = "\"" + std::string(path.view()) + "\"";
    const std::string rest = restAfterFirstToken(command(static_cast<const vstring&>(p.rawArguments)));
    if (!rest.empty()) target += " " + rest;
  } else if (isWorkfileKind(type)) {
    nameWordsOfOtherKinds(p, "workfile");
  }
  if (type != filetype::kWorkfile && type != filetype::kWorkfile2) {
    constexpr OptionSetId kWorkfileSave[] = {OptionSetId::workfile_save};
    nameOptionsOfOtherKinds(p, kWorkfileSave, type);
  }
  if (holder.saveByFileType(path, type, vstring(target.c_str()), options, true) == 0) return;
  if (wholeWorkfile && isWorkfileKind(type)) {
    book.takeSavedFile(path);
  }
}

// The workfile file a WFDELETE or WFRENAME argument names: quotes
// stripped, ".wf1" when it has no extension, in the default folder unless
// it names its own. Empty, with the error pending, when it names no
// workfile file.
vstring workfileFilePath(const vstring& token) {
  vstring name(token);
  name.stripQuotes();
  if (name.isEmpty()) {
    threadErrorSet(errorcode::kNoFileName);
    return vstring();
  }
  vstring path(makeFilePath(name, vstring(getFileExtension(name).isEmpty() ? ".wf1" : ""), vstring()));
  if (threadErrorPending()) return vstring();
  // Only workfile files: a typing slip must not delete a program or data file.
  const std::array<vstring, 1> none{};
  if (!isWorkfileKind(fileTypeOf(path, true, none))) {
    threadErrorClear();
    threadErrorSetWithTexts(errorcode::kCannotOpenAsWorkfile, path, vstring());
    return vstring();
  }
  return path;
}

// The file exists, and no open workfile belongs to it: an open workfile
// would save its pages back over the deleted or renamed file.
bool isClosedWorkfileFile(const vstring& path) {
  if (!fileExists(path)) {
    threadErrorSetWithTexts(errorcode::kPathNotFound, vstring(),
                            vstring((": " + std::string(path.view())).c_str()));
    return false;
  }
  std::error_code failed;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(std::string(path.view()), failed);
  for (workbook* book : openWorkbooks()) {
    for (const vstring* own : {&book->windowPath(), &book->path()}) {
      if (own->isEmpty()) continue;
      const std::filesystem::path held = std::filesystem::weakly_canonical(std::string(own->view()), failed);
      if (!failed && held == wanted) {
        threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, path, vstring("while the workfile is open"));
        return false;
      }
    }
  }
  return true;
}

// WFDELETE name: deletes a workfile file that is not open.
void deleteWorkfileFileCommand(CommandProcessor& p) {
  p.rawArguments.rewind();
  const vstring path = workfileFilePath(vstring(p.rawArguments.nextToken()));
  if (path.isEmpty() || !isClosedWorkfileFile(path)) return;
  if (!platform::unlinkFile(path.view())) {
    threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, path, vstring());
  }
}

// WFRENAME old new: renames (or moves) a workfile file that is not open;
// the new name takes the old one's extension when it has none, and an
// existing file is never replaced.
void renameWorkfileFileCommand(CommandProcessor& p) {
  p.rawArguments.rewind();
  const vstring from = workfileFilePath(vstring(p.rawArguments.nextToken()));
  if (from.isEmpty()) return;
  vstring target(p.rawArguments.nextToken());
  target.stripQuotes();
  if (target.isEmpty()) {
    threadErrorSet(errorcode::kNoFileName);
    return;
  }
  if (getFileExtension(target).isEmpty()) target.append(getFileExtension(from));
  const vstring to = workfileFilePath(target);
  if (to.isEmpty() || !isClosedWorkfileFile(from)) return;
  if (fileExists(to)) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, to, vstring());
    return;
  }
  if (!platform::renameFileNoReplace(from.view(), to.view())) {
    threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, from, vstring());
  }
}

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

void openWorkfileCommand(CommandProcessor& p, workbook* target, bool intoPage) {
  if (threadErrorPending()) return;
  bool history = !p.hasOption("NOHISTORY"_option);
  // With PROMPT a program may open the file dialog.
  const InProgramScope programFlag(p, p.hasOption("PROMPT"_option) ? false : p.inProgram());
  std::array<vstring, kCommandOptionSlots> options = p.options;
  const std::array<vstring, kCommandOptionSlots> rawOptions = p.rawOptions;
  const std::string rest = restAfterFirstToken(p.rawArguments);
  vstring commandText(p.rawArguments);
  vstring name;
  int32_t type = filetype::kNone;
  bool resolve = true;
  if (!detectFileType(name, type, resolve, vstring(), kDataFilesToOpen, nullptr, commandText, options)) {
    if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
    return;
  }
  if (name.isEmpty()) return;  // a cancelled dialog
  name.stripQuotes();
  history = history && resolve;

  // A file on the web is fetched into a private folder and opened from
  // there; the copy goes when the command ends and is no recent file.
  platform::net::UrlDownload download;
  vstring path(name);
  const bool fromWeb = platform::net::isDownloadUrl(name.view());
  if (fromWeb) {
    platform::net::DownloadOptions fetchOptions;
    fetchOptions.proxy = globalSettings().proxyServer;
    if (!download.fetch(name.view(), downloadFolder(), fetchOptions)) {
      threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(),
                              vstring((" " + std::string(name.view()) + " - " + download.error()).c_str()));
      return;
    }
    path = vstring(download.localPath().c_str());
    type = fileTypeOf(path, !intoPage, options);
    if (threadErrorPending()) return;
    history = false;
  }

  if (isWorkfileKind(type) && (!intoPage || target != nullptr) && !p.wordIs("IMPORT")) {
    nameWordsOfOtherKinds(p, "workfile");
    constexpr OptionSetId kOtherKinds[] = {OptionSetId::database_workfile, OptionSetId::foreign_transfer,
                                           OptionSetId::foreign_import};
    nameOptionsOfOtherKinds(p, kOtherKinds, type);
    const std::vector<vstring> refresh = withRefresh(options);
    workbook* book = openWorkfileFile(path, type, refresh, intoPage ? target : nullptr, history, false);
    if (book != nullptr && fromWeb && !intoPage) {
      // Its file is gone with the download: a save asks for a name.
      book->setWindowPath(vstring());
      book->setPath(vstring("UNTITLED"));
    }
    return;
  }
  if (isDatabaseKind(type) && !intoPage) {
    nameWordsOfOtherKinds(p, "database");
    const vstring frequency(p.optionValue("FREQ"_option));
    const char letter =
        frequency.isEmpty() ? 'L' : textchars::asciiUpper(frequency[0]);
    const vstring workfileName(optionValue("WF"_option, rawOptions.data(), kCommandOptionSlots));
    (void)databaseWorkfileOpener().openAsWorkfile(path, type, letter, workfileName);
    return;
  }
  std::string source = "\"" + std::string(path.view()) + "\"";
  if (!rest.empty()) source += " " + rest;
  const ForeignDestination destination = !intoPage            ? ForeignDestination::kNewWorkfile
                                         : p.wordIs("IMPORT") ? ForeignDestination::kActivePage
                                                              : ForeignDestination::kNewPage;
  const bool opened =
      foreignDataTransfer().transferForeignDataset(vstring(source.c_str()), rawOptions, target, destination);
  if (opened && history) recordRecentFile(path);
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
}

void saveWorkfileCommand(CommandProcessor& p) {
  if (checkActivePage(false, true) != 0) return;
  workbook* book = activeWorkbook();
  if (book != nullptr) saveHolder(p, *book, *book, true);
}

void savePageCommand(CommandProcessor& p) {
  if (checkActivePage(false, true) != 0) return;
  workbook* book = activeWorkbook();
  if (book == nullptr || book->currentPage() == nullptr) return;
  saveHolder(p, *book->currentPage(), *book, false);
}

void readWriteCommand(CommandProcessor& p, bool write) {
  if (checkActivePage(false, true) != 0) return;
  series_list group(kTransferGroupCapacity);
  // The file name keeps the case it was typed in.
  const std::array<vstring, kCommandOptionSlots> options = p.rawOptions;
  if (!foreignDataTransfer().transferGroup(group, p.rawArguments, options, write)) return;
  if (!write) {
    for (int32_t i = 0; i < group.count(); ++i) {
      if (nobject* member = group.memberAt(i)) member->touch();
    }
  }
  if (ObjectWindow* window = currentPage()->window()) window->repaint(displayUpdatesWanted());
}

void openCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const bool history = !p.hasOption("NOHISTORY"_option);
  std::array<vstring, kCommandOptionSlots> options = p.options;
  const int32_t wanted = fileTypeOf(vstring(), false, options);
  if (threadErrorPending()) return;
  const int32_t dialogKind = wanted == filetype::kText      ? kTextFilesToOpen
                             : wanted == filetype::kProgram ? kProgramFiles
                                                            : kOpenableFiles;
  vstring name;
  vstring commandText(p.rawArguments);
  int32_t type = filetype::kNone;
  bool resolve = true;
  if (!detectFileType(name, type, resolve, vstring(), dialogKind, nullptr, commandText, options)) return;
  if (name.isEmpty()) return;  // a cancelled dialog
  if (wanted != filetype::kNone && !p.hasOption("HISTORY"_option)) type = wanted;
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
    if (!threadErrorPending() && refuseFolder(path)) return;
    if (!threadErrorPending()) text = platform::readWholeFile(path);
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
  const std::string all = asciiUpperCopy(p.rawArguments.view());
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

void closeWorkfileCommand(CommandProcessor& p) {
  if (checkActivePage(false, true) != 0) return;
  p.rawArguments.rewind();
  vstring name(p.rawArguments.nextToken());
  name.stripQuotes();
  workbook* book = nullptr;
  if (!name.isEmpty()) {
    // A named workfile, not the active one: closing another would lose its
    // changes unasked in a program.
    book = findOpenWorkbook(name.view());
    if (book == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotFound, name, vstring());
      return;
    }
  } else {
    workfile* page = activePage();
    book = dynamic_cast<workbook*>(page);
    if (book == nullptr) book = page->workbookOf();
  }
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
    threadErrorSetWithTexts(errorcode::kPathNotFound, vstring(), vstring((": " + target).c_str()));
    return;
  }
  std::string current(kMaxFolderLength, '\0');
  if (getcwd(current.data(), current.size()) == nullptr) {
    threadErrorSetWithTexts(errorcode::kPathNotFound, vstring(), vstring((": " + target).c_str()));
    return;
  }
  current.resize(current.find('\0'));
  globalSettings().defaultDataFolder = current;
}

void registerWorkfileFileCommands() {
  (void)installDeclarationCreator(decltype_::kProgram, declareProgram);
  for (const char* word : {"LOAD", "WFLOAD", "WFOPEN"}) {
    (void)registerCommandHandler(word, [](CommandProcessor& p) { openWorkfileCommand(p, nullptr, false); });
  }
  for (const char* word : {"PAGELOAD", "PAGEOPEN", "LOADPAGE"}) {
    (void)registerCommandHandler(word, [](CommandProcessor& p) {
      if (checkActivePage(false, true) == 0) openWorkfileCommand(p, activeWorkbook(), true);
    });
  }
  (void)registerCommandHandler("IMPORT", [](CommandProcessor& p) {
    if (checkActivePage(false, true) == 0) openWorkfileCommand(p, activeWorkbook(), true);
  });
  (void)registerCommandHandler("SAVE", saveWorkfileCommand);
  (void)registerCommandHandler("WFSAVE", saveWorkfileCommand);
  (void)registerCommandHandler("PAGESAVE", savePageCommand);
  (void)registerCommandHandler("SAVEPAGE", savePageCommand);
  (void)registerCommandHandler("READ", [](CommandProcessor& p) {
    // The series read before one that fails go with it.
    const MadeObjectsScope outputs;
    readWriteCommand(p, false);
  });
  (void)registerCommandHandler("WRITE", [](CommandProcessor& p) { readWriteCommand(p, true); });
  (void)registerCommandHandler("OPEN", openCommand);
  (void)registerCommandHandler("EDIT", editCommand);
  (void)registerCommandHandler("CLOSE", closeCommand);
  (void)registerCommandHandler("WFCLOSE", closeWorkfileCommand);
  (void)registerCommandHandler("WFDELETE", deleteWorkfileFileCommand);
  (void)registerCommandHandler("WFRENAME", renameWorkfileFileCommand);
  (void)registerCommandHandler("CD", changeDirectoryCommand);
  (void)registerCommandHandler("CHDIR", changeDirectoryCommand);
}

}  // namespace tamrix
