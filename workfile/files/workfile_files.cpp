// Opening and saving workfiles by file type: the open operation with its
// list of open workfiles, loading into an existing workbook, saving in the
// form the path names with the overwrite question and the backup, the save
// dialogs, and the recent files.
//
// A workfile file is never rewritten in place: the file writer puts the new
// file beside the old one, syncs it, renames it over the old one and syncs
// the folder, so a save that fails or is killed part-way leaves the previous
// file whole. The backup that "Backup WF" asks for is a second name (or a
// copy) of the old file, never made by moving the old file away.

#include "workfile/files/workfile_files.h"
#include "objects/keywords/option_words.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "import/services/foreign_data_writer.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/program_state.h"
#include "runtime/records/save_choices.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/databank_files.h"
#include "workfile/files/legacy_route.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// The dataset format whose files end in ".dat" and are saved with a "TYPE="
// option naming it.
constexpr int32_t kDatDatasetFormat = 104;

bool isLegacyType(int32_t type) {
  return type == filetype::kOldWorkfile || type == filetype::kMacintoshWorkfile;
}
bool isWorkfileType(int32_t type) { return type == filetype::kWorkfile || type == filetype::kWorkfile2; }

bool programRunning() { return commandProcessorState().programRunning; }

// The built-in recorder keeps the settings record's list.
void keepRecentFile(std::string_view path) {
  if (threadErrorPending() || programRunning() || path.empty()) return;
  auto& slots = globalSettings().recentFiles;
  const auto same = std::find(slots.begin(), slots.end(), path);
  const auto last = same == slots.end() ? slots.end() - 1 : same;
  std::move_backward(slots.begin(), last, last + 1);
  slots.front() = std::string(path);
}

RecentFileRecorder& recorder() {
  static RecentFileRecorder installed;
  return installed;
}

// The file's name without folder and extension: the workbook's name.
vstring baseNameOf(const vstring& path) {
  vstring name(path);
  (void)name.toBaseFileName();
  return name;
}

// A page of the holder that loaded partially from the very file the path
// names: its objects that could not be read live on only in that file.
bool partiallyLoadedFrom(workfile& holder, const vstring& path) {
  std::vector<workfile*> pages{&holder};
  if (auto* book = dynamic_cast<workbook*>(&holder)) {
    for (int32_t i = 0; i < book->pageCount(); ++i) pages.push_back(book->pages().pageAt(i));
  }
  return std::any_of(pages.begin(), pages.end(),
                     [&](workfile* p) { return p->loadedPartially() && p->path().view() == path.view(); });
}

}  // namespace

RecentFileRecorder installRecentFileRecorder(RecentFileRecorder next) {
  return std::exchange(recorder(), std::move(next));
}

void recordRecentFile(const vstring& path) {
  if (threadErrorPending() || path.isEmpty()) return;
  if (recorder()) {
    recorder()(path.view());
  } else {
    keepRecentFile(path.view());
  }
}

workbook* findOpenWorkfile(const vstring& name) {
  for (workbook* book : openWorkbooks()) {
    if (asciiEqualsNoCase(book->bookName().view(), name.view())) return book;
    if (!book->path().isEmpty() && asciiEqualsNoCase(baseNameOf(book->path()).view(), name.view())) return book;
  }
  return nullptr;
}

workbook* openWorkfileFile(const vstring& path, int32_t type, std::span<const vstring> options,
                           workbook* into, bool addToRecent, bool hidden) {
  if (threadErrorPending()) return nullptr;
  if (static_cast<int32_t>(openWorkbooks().size()) >= kMaxOpenWorkfiles) {
    threadErrorSet(kTooManyOpenWorkfilesError);
    return nullptr;
  }
  // A name without an extension takes ".wf" for type 3 and ".wf1" for every
  // type but 5; one with an extension keeps it.
  const bool hasExtension = !getFileExtension(path).isEmpty();
  const char* extension = hasExtension || type == filetype::kMacintoshWorkfile ? ""
                          : type == filetype::kOldWorkfile                     ? ".wf"
                                                                               : ".wf1";
  // The path keeps its case: file systems that tell case apart find it so.
  const vstring full(makeFilePath(path, vstring(extension), vstring()));
  if (threadErrorPending()) return nullptr;
  const ui::BusyCursorScope busy;

  if (into != nullptr) {
    (void)into->loadByFileType(full, type, options);
    return into;
  }

  workfile* previous = activePage();
  auto book = std::make_unique<workbook>();
  if (isLegacyType(type)) {
    (void)book->loadLegacyWorkfile(full, type);
  } else {
    (void)book->loadFromFile(full, !options.empty(), addToRecent);
    if (addToRecent && !threadErrorPending()) recordRecentFile(full);
  }
  const bool partial = currentThreadErrorCode() == errorcode::kCannotBeLoaded;
  if (partial) threadErrorClear();
  if (threadErrorPending() || book->pageCount() == 0) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), full);
    book.reset();
    (void)setActivePage(previous);
    return nullptr;
  }

  book->setBookName(baseNameOf(full));
  book->setPath(full);
  workfile* stored = book->currentPage();
  workbook* opened = openWorkbook(std::move(book));
  if (stored != nullptr) opened->activatePage(stored);
  if (!hidden) (void)opened->createWindow();
  if (!partial) {
    opened->setWindowPath(full);
    opened->setModified(false);
  }
  opened->setConvertedFromLegacy(isLegacyType(type));
  if (partial) threadErrorSet(errorcode::kCannotBeLoaded);
  return opened;
}

bool workbook::loadByFileType(const vstring& path, int32_t type, std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  if (isLegacyType(type)) return loadLegacyWorkfile(path, type);
  if (isWorkfileType(type)) {
    (void)loadFromFile(path, !options.empty(), true);
    if (!threadErrorPending()) recordRecentFile(path);
    return !threadErrorPending();
  }
  threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), path);
  return false;
}

bool workbook::loadLegacyWorkfile(const vstring& path, int32_t type) {
  if (threadErrorPending()) return false;
  const ui::BusyCursorScope busy;
  workfile* previous = activePage();
  if (!isLegacyType(type)) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  auto page = std::make_unique<workfile>(this);
  (void)setActivePage(page.get());
  const bool read = readLegacyWorkfile(*page, path, type);
  if (read && !threadErrorPending()) {
    page->setPath(path);
    addPage(page.release());
    (void)setActivePage(this);
    return true;
  }
  if (currentThreadErrorCode() == errorcode::kCannotBeLoaded) {
    page->setPath(path);
    addPage(page.release());
    (void)setActivePage(this);
    return false;
  }
  page.reset();
  (void)setActivePage(previous);
  return false;
}

int32_t workfile::saveByFileType(const vstring& path, int32_t type, const vstring& sourcePath,
                                 std::span<const vstring> options, bool confirm) {
  if (threadErrorPending()) return 0;
  const int32_t detected = path.isEmpty() ? filetype::kDataset : fileTypeOf(path, true, options);
  if (threadErrorPending()) return 0;

  // Text and datasets confirm where they are written.
  const auto confirmsElsewhere = [](int32_t t) { return t == filetype::kText || t == filetype::kDataset; };
  if (confirm && !confirmsElsewhere(detected) && !confirmsElsewhere(type) && fileExists(path)) {
    if (!programRunning()) {
      if (!confirmOverwrite(path)) return 0;
    } else {
      vstring mode(optionValue("mode"_option, options.data(), static_cast<int32_t>(options.size())));
      mode.lowerCaseAll();
      if (mode.equalsChars("create")) {
        threadErrorSetWithTexts(errorcode::kAlreadyExists, path, vstring());
        return 0;
      }
    }
  }

  switch (detected) {
    case filetype::kOldWorkfile:
    case filetype::kMacintoshWorkfile: (void)writeLegacyWorkfile(*this, path, detected); break;
    case filetype::kWorkfile: {
      SaveChoices choices;
      if (!applySeriesSaveOptions(options, choices)) return 0;
      const SaveChoicesScope chosen(choices);
      // A page that loaded partially keeps the file it came from as its
      // backup, whatever the setting says: the objects that could not be
      // read are still in it.
      const bool mustKeep = partiallyLoadedFrom(*this, path);
      // The older backup's space goes back while the new file is written.
      RemovedFileRelease olderBackup;
      if ((globalSettings().backupWorkfile != 0 || mustKeep) && fileExists(path)) {
        if (!renameToBackup(path, &olderBackup) && mustKeep) {
          if (!threadErrorPending())
            threadErrorSetWithTexts(errorcode::kWritingFile, vstring(),
                                    vstring((std::string(backupFileName(path).view()) +
                                             " - the backup of a partially loaded workfile could not be made")
                                                .c_str()));
          return 0;
        }
      }
      // The file writer replaces the old file only once the new one is
      // whole; after a failure the old file (and its backup) stay.
      saveToFile(path);
      if (!threadErrorPending()) setModified(false);
      break;
    }
    case filetype::kRats:
    case filetype::kRatsPortable:
    case filetype::kTsd:
    case filetype::kTspPortable:
    case filetype::kGiveWin: {
      const workbook* book = dynamic_cast<const workbook*>(this);
      if (book == nullptr) book = workbookOf();
      (void)databankFiles().writeDatabank(path, detected, *this,
                                          book != nullptr ? book->sourceText() : vstring());
      break;
    }
    default:
      if (ForeignDataWriter* writer = foreignDataWriter()) {
        (void)writer->exportForeignDataset(sourcePath.isEmpty() ? path : sourcePath, *this, options);
      } else {
        // Only a build without the import subsystem lacks the export.
        threadErrorSetWithTexts(errorcode::kWritingFile, vstring(),
                                vstring((std::string(path.view()) + " - no foreign data export is installed").c_str()));
      }
      break;
  }
  if (!path.isEmpty()) recordRecentFile(path);
  return threadErrorPending() ? 0 : 1;
}

int32_t workfile::saveAsWithDialog(vstring& pathOut, int32_t& typeOut, const vstring& proposedPath,
                                   std::span<const vstring> options, std::span<const vstring> extraOptions) {
  if (threadErrorPending()) return 0;
  vstring chosen;
  int32_t type = filetype::kNone;
  int32_t datasetFormat = -1;
  if (ui::canAskUser()) {
    ui::FileDialogRequest request;
    // The save list: the workfile first, no "All files".
    request.kind = kDataFilesToSave;
    request.open = false;
    // The first save of a page that has no file yet.
    request.variant = path().isEmpty() || path().equalsIgnoreCase("UNTITLED") ? 1 : 0;
    request.initialName = std::string(proposedPath.view());
    const ui::FileDialogAnswer answer = ui::runFileDialog(request);
    if (answer.path.empty() || threadErrorPending()) return 0;
    chosen = vstring(answer.path.c_str());
    datasetFormat = answer.datasetFormat;
    type = answer.filterCode != 0 ? answer.filterCode : fileTypeOf(chosen, true, options);
  } else {
    // Nobody can answer: the proposal is taken.
    if (proposedPath.isEmpty()) return 0;
    chosen = makeFilePath(proposedPath, vstring(".wf1"), vstring());
    type = fileTypeOf(chosen, true, options);
  }
  if (threadErrorPending()) return 0;

  std::vector<vstring> saveOptions(options.begin(), options.end());
  if (type == filetype::kDataset && asciiEqualsNoCase(getFileExtension(chosen).view(), ".dat") &&
      datasetFormat == kDatDatasetFormat) {
    if (const auto row = datasetFormatRow(kDatDatasetFormat)) {
      vstring typeOption(("TYPE=" + row->description).c_str());
      typeOption.upperCaseAll();
      saveOptions.insert(saveOptions.begin(), typeOption);
      if (saveOptions.size() > kCommandOptionSlots) saveOptions.resize(kCommandOptionSlots);
    }
  }
  pathOut = chosen;
  typeOut = type;
  // What the dialog chose is written, not the proposal it started from;
  // an export takes the extra clauses (" @keep NAMES") after the file.
  vstring exportText;
  if (!extraOptions.empty()) {
    std::string text(chosen.view());
    if (text.find(' ') != std::string::npos) text = "\"" + text + "\"";
    for (const vstring& extra : extraOptions) text += " " + std::string(extra.view());
    exportText = vstring(text.c_str());
  }
  return saveByFileType(chosen, type, exportText, saveOptions, true);
}

int32_t workfile::saveAsCommand(int32_t type, std::span<const vstring> options,
                                std::span<const vstring> extraOptions) {
  (void)type;
  if (threadErrorPending()) return 0;
  // The proposal is the current page's name; the save is the workbook's.
  auto* book = dynamic_cast<workbook*>(this);
  if (book == nullptr) book = workbookOf();
  workfile* holder = book != nullptr ? static_cast<workfile*>(book) : this;
  const workfile* page = book != nullptr && book->currentPage() != nullptr ? book->currentPage() : this;
  vstring chosen;
  int32_t chosenType = filetype::kNone;
  return holder->saveAsWithDialog(chosen, chosenType, vstring(page->name()), options, extraOptions);
}

int32_t workbook::saveWithDialog(std::span<const vstring> options, std::span<const vstring> extraOptions) {
  if (threadErrorPending()) return 0;
  // The proposal: the one word of the source text, the window's path when
  // there is none, no proposal for a list of words. Names keep their case.
  vstring proposal;
  const int32_t words = sourceText().countWords();
  if (words == 1) {
    proposal = applyDefaultExtension(sourceText(), vstring(".txt"));
  } else if (words == 0) {
    proposal = windowPath();
    // A workfile not saved yet is proposed under its own name, as a workfile.
    if (proposal.isEmpty() && !bookName().isEmpty() && !bookName().equalsIgnoreCase("UNTITLED"))
      proposal = vstring(bookName()).concatChars(".wf1");
  }
  if (!proposal.isEmpty() && convertedFromLegacy()) {
    // A workfile read from the earlier product's forms is proposed as a workfile.
    proposal = stripExtension(proposal).concatChars(".wf1");
  }
  if (!proposal.isEmpty() && getFileDirectory(proposal).isEmpty() && !windowPath().isEmpty()) {
    proposal = resolveFilePath(proposal, getFileDirectory(windowPath()));
  }
  vstring chosen;
  int32_t type = filetype::kNone;
  const int32_t saved = saveAsWithDialog(chosen, type, proposal, options, extraOptions);
  if (saved != 0) {
    if (isWorkfileType(type)) takeSavedFile(chosen);
    setConvertedFromLegacy(false);
  }
  return saved;
}

void workbook::takeSavedFile(const vstring& path) {
  setWindowPath(path);
  setPath(path);
  setBookName(baseNameOf(path));
  setModified(false);
}

}  // namespace tamrix
