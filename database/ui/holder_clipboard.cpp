#include "database/ui/holder_clipboard.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "database/database_files.h"
#include "database/db_io_specification.h"
#include "database/object_paste.h"
#include "database/object_store.h"
#include "database/transfer_state.h"
#include "database/tx_database.h"
#include "database/ui/db_window.h"
#include "dataset/api/dataset_exports.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/look/shared_resources.h"
#include "import/services/dataset_formats.h"
#include "import/services/foreign_data_transfer.h"
#include "import/services/ole_data_object.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "output/spool/spool_paste.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/object.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_copy.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {
namespace {

constexpr int32_t kTextFormatId = 0;
constexpr int32_t kExcelFormatId = 1;
constexpr int32_t kExcelDatasetFormat = 115;
constexpr size_t kGroupLabelLimit = 64;

struct Owner {
  TOHWindow* window = nullptr;
  HolderRef holder;
  std::vector<std::unique_ptr<dbEntry>> copied;
};

Owner& owner() {
  static Owner o;
  return o;
}

struct PendingDrop {
  bool active = false;
  workbook* target = nullptr;
  HolderRef source;
  std::vector<std::string> names;
};

PendingDrop& pendingDrop() {
  static PendingDrop drop;
  return drop;
}

bool isOpenBook(const workbook* book) {
  if (book == nullptr) return false;
  const std::span<workbook* const> open = openWorkbooks();
  return std::find(open.begin(), open.end(), book) != open.end();
}

std::string typeWordOf(int32_t code) {
  struct Word {
    int32_t code;
    const char* word;
  };
  static constexpr Word kWords[] = {
      {typecode::kSeries, "series"}, {typecode::kAlpha, "alpha"},    {typecode::kGroup, "group"},
      {typecode::kGroupWithData, "group"}, {typecode::kGroupVariant, "group"}, {typecode::kMatrix, "matrix"},
      {typecode::kVector, "vector"}, {typecode::kScalar, "scalar"},  {typecode::kEquation, "equation"},
      {typecode::kGraph, "graph"},   {typecode::kTable, "table"},    {typecode::kText, "text"},
      {typecode::kString, "string"}, {typecode::kLink, "link"},      {typecode::kSymmetricMatrix, "sym"},
      {typecode::kModel, "model"},   {typecode::kSystem, "system"},  {typecode::kVar, "var"}};
  for (const Word& w : kWords)
    if (w.code == code) return w.word;
  return "object";
}

// The description fields of an object's list line, tab-separated.
std::string describedFields(const object& o) {
  char buffer[512] = {};
  ObjectListLine line;
  line.buffer = buffer;
  line.capacity = sizeof buffer;
  o.describeForList(line);
  std::string text(buffer);
  for (char& c : text)
    if (c == '\x01') c = '\t';
  return text;
}

void showPendingPasteError(TBaseWindow* window) {
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  if (threadErrorPending()) showThreadError(window);
}

bool hasClipboardFormat(std::string_view format) {
  std::string bytes;
  return ui::clipboard().data(format, bytes);
}

// The dropped or copied file's long name, quoted; empty without one.
std::string clipboardFileName() {
  const OleDataObject source("<clipboard>");
  std::string name;
  if (!source.droppedFileName(name)) return {};
  return "\"" + name + "\"";
}

// Imports the foreign source into the workbook (null: a new workfile).
void importForeign(const std::string& sourceText, workbook* book) {
  (void)foreignDataTransfer().transferForeignDataset(
      vstring(sourceText.c_str()), {}, book,
      book != nullptr ? ForeignDestination::kActivePage : ForeignDestination::kNewWorkfile);
  if (currentThreadErrorCode() == 999) threadErrorClear();
}

bool datasetLibraryKnows(const std::string& name) {
  (void)datasetLibraryFormats();  // hands the library the clipboard
  int format = 0;
  return DsFormatFromFilename(&format, name.c_str()) == 1;
}

workbook* bookOfWindow(TOHWindow& window) {
  if (auto* wf = dynamic_cast<TWFWindow*>(&window); wf != nullptr && wf->hasBook()) return &wf->book();
  return nullptr;
}

// database -> page: each name fetched from the database into the active page.
void pasteFromDatabase(workbook& book, txDatabase& source, const std::vector<std::string>& names) {
  (void)setActivePage(&book);
  workfile* page = activePage();
  if (page == nullptr) return;
  TransferState& state = transferState();
  const vstring alias(source.entry().alias.c_str());
  {
    DatabaseFetchScope scope(true);
    for (const std::string& name : names) {
      if (name.empty() || pumpMessagesAndCheckBreak() != 0) break;
      if (state.mode == transfer::kCancelled || state.currentAnswer == transfer::kCancelled) break;
      state.fromDatabase = true;
      state.databaseLinkName = alias;
      (void)fetchNamed(*page, vstring(asciiUpperCopy(name).c_str()), alias, 0);
      state.noteFailure();
      if (threadErrorPending()) break;
    }
  }
  ui::clearStatusText();
}

// page -> database: one STORE of all the names.
void pasteIntoDatabase(txDatabase& database, const std::vector<std::string>& names, workbook* from) {
  if (from != nullptr) (void)setActivePage(from);
  const bool plain = transferState().currentAnswer == transfer::kNoDialog;
  const std::string line = composeDatabaseCommand("STORE", database.entry().alias, plain ? "NP" : "", names);
  vstring text(line.c_str());
  executeCommand(text, true);
  // The stored objects join the listing.
  if (threadErrorPending()) return;
  ThreadErrorScope keep;
  for (const std::string& name : names) database.replaceEntry(asciiUpperCopy(name));
  threadErrorClear();
}

// The group's members and the group, as the GROUP_PASTE choice has them.
bool expandGroups(std::vector<nobject*>& objects, workfile& from, bool sameWorkfile) {
  std::vector<nobject*> out;
  bool all = false;
  int32_t choice = 0;
  for (nobject* o : objects) {
    if (o->typeCode() != typecode::kGroup || sameWorkfile) {
      out.push_back(o);
      continue;
    }
    if (!all) {
      ui::DialogRequest request;
      request.templateName = kGroupPasteTemplate;
      std::string name = o->name();
      if (name.size() > kGroupLabelLimit) name.resize(kGroupLabelLimit);
      request.values.setText(kGroupPasteLabel, "Group: " + name);
      request.values.setNumber(kGroupPasteChoice, choice);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (answer.button != ui::kAnswerOk && answer.button != kGroupPasteOkToAll) return false;
      all = answer.button == kGroupPasteOkToAll;
      choice = answer.values.number(kGroupPasteChoice, 0);
    }
    if (choice != 1) out.push_back(o);
    if (choice != 2) {
      if (auto* group = dynamic_cast<var_list*>(o)) {
        std::istringstream members{std::string(group->referencedNames().view())};
        for (std::string m; members >> m;) {
          nobject* member = from.findObject(vstring(m.c_str()), 0, false);
          if (member != nullptr && std::find(out.begin(), out.end(), member) == out.end() &&
              std::find(objects.begin(), objects.end(), member) == objects.end())
            out.push_back(member);
        }
      }
    }
  }
  // Series first, groups after them, so that a group finds its members.
  std::stable_partition(out.begin(), out.end(), [](const nobject* o) { return o->typeCode() != typecode::kGroup; });
  objects = std::move(out);
  return true;
}

// page -> page.
void pasteBetweenPages(TOHWindow& window, workbook& into, workfile& from, workbook* fromBook,
                       const std::vector<std::string>& names) {
  const bool sameWorkfile = fromBook == &into;
  std::vector<nobject*> objects;
  for (const std::string& name : names) {
    if (isValidObjectName(vstring(name.c_str()), false) != 0) continue;
    if (nobject* o = from.findObject(vstring(name.c_str()), 0, false)) objects.push_back(o);
  }
  if (!expandGroups(objects, from, sameWorkfile)) return;
  transferState().setSource(&from);
  if (sameWorkfile) {
    // Within one workfile each object is copied under a free name.
    bool all = false;
    workfile* page = into.pageOf();
    if (page == nullptr) return;
    for (nobject* o : objects) {
      int32_t counter = 1;
      std::string to(page->uniqueObjectName(vstring(o->name()), &counter).view());
      if (!all) {
        ui::DialogRequest request;
        request.templateName = dbwindow::kCopyTemplate;
        request.values.setText(dbwindow::kCopySourceEdit, o->name());
        request.values.setText(dbwindow::kCopyDestinationEdit, to);
        const ui::DialogAnswer answer = ui::runModalDialog(request);
        if (answer.button == transfer::kCancelAll || answer.button == dbwindow::kCopyCancelAll) break;
        if (answer.button != ui::kAnswerOk && answer.button != dbwindow::kCopyOkToAll) continue;
        all = answer.button == dbwindow::kCopyOkToAll;
        to = trimmedText(answer.values.text(dbwindow::kCopyDestinationEdit), BlankSet::kSpaceTab);
        if (to.empty()) continue;
      }
      std::string source = o->name();
      if (&from != page && from.name() != nullptr) source = std::string(from.name()) + "\\" + source;
      const std::string line = "COPY " + commandQuotedName(source) + " " + commandQuotedName(to);
      theCommandProcessor().executeTextForWindow(line.c_str(), &window, false);
      if (threadErrorPending()) break;
    }
  } else if (ObjectPaste* paste = objectPaste()) {
    (void)paste->pasteObjects(objects, &from, into);
  }
}

// The transfer of the table above, with the transfer state's answers.
void transfer(TOHWindow& window, const HolderRef& source, const std::vector<std::string>& names, bool special) {
  if (threadErrorPending() || names.empty() || source.empty()) return;
  const HolderRef destination = holderOf(window);
  ui::pushBusyCursor();
  TransferState& state = transferState();
  state.reset();
  state.setStandingAnswer(special);
  if (destination.isDatabase()) {
    if (source.isDatabase()) {
      std::vector<dbEntry*> entries;
      for (const std::string& name : names)
        for (dbEntry* e : source.database->entries())
          if (asciiEqualsNoCase(e->name(), name)) entries.push_back(e);
      if (auto* db = dynamic_cast<TDBWindow*>(&window)) db->copyInto(source.database, entries);
    } else {
      pasteIntoDatabase(*destination.database, names, source.book);
    }
  } else if (destination.book != nullptr) {
    if (source.isDatabase()) {
      pasteFromDatabase(*destination.book, *source.database, names);
    } else if (workfile* from = source.page()) {
      pasteBetweenPages(window, *destination.book, *from, source.book, names);
    }
  }
  state.mode = transfer::kOrdinary;
  state.currentAnswer = transfer::kSkip;
  if (!threadErrorPending()) state.reportFailures();
  ui::popBusyCursor();
  showPendingPasteError(&window);
  window.refreshFrame();
}

std::vector<std::string> copiedNames() {
  std::vector<std::string> names;
  for (const std::unique_ptr<dbEntry>& e : owner().copied) names.emplace_back(e->name());
  return names;
}

constexpr ControlTemplate kFormatControls[] = {
    {kPasteFormatList, ControlKind::ListBox, "", {7, 7, 150, 60}},
    {1, ControlKind::DefaultButton, "OK", {164, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {164, 24, 50, 14}},
};
constexpr ControlTemplate kGroupControls[] = {
    {kGroupPasteLabel, ControlKind::Static, "", {7, 7, 200, 8}},
    {kGroupPasteChoice, ControlKind::RadioButton, "Paste &both group definition && series", {14, 22, 190, 10},
     kGroupStart},
    {kGroupPasteChoice + 1, ControlKind::RadioButton, "Paste only the &series in the group", {14, 34, 190, 10}},
    {kGroupPasteChoice + 2, ControlKind::RadioButton, "Paste only the group &definition", {14, 46, 190, 10}},
    {1, ControlKind::DefaultButton, "OK", {214, 7, 50, 14}},
    {kGroupPasteOkToAll, ControlKind::Button, "OK to All", {214, 24, 50, 14}},
    {2, ControlKind::Button, "Cancel", {214, 41, 50, 14}},
};
constexpr DialogTemplate kPasteTemplates[] = {
    {kPasteFormatTemplate, "Paste Special", {221, 74}, "MS Shell Dlg", 8, kFormatControls},
    {kGroupPasteTemplate, "Group Paste Options", {271, 64}, "MS Shell Dlg", 8, kGroupControls},
};
const bool kPasteTemplatesRegistered = [] {
  for (const DialogTemplate& t : kPasteTemplates) registerDialogTemplate(t);
  return true;
}();

}  // namespace

workfile* HolderRef::page() const {
  if (!isOpenBook(book)) return nullptr;
  if (pageName.empty()) return book->pageOf();
  return book->findPageByName(vstring(pageName.c_str()));
}

HolderRef holderOf(TOHWindow& window) {
  HolderRef ref;
  if (auto* db = dynamic_cast<TDBWindow*>(&window)) {
    ref.database = db->database();
  } else if (workbook* book = bookOfWindow(window)) {
    ref.book = book;
    if (const workfile* page = book->currentPage(); page != nullptr && page->name() != nullptr)
      ref.pageName = page->name();
  }
  return ref;
}

TOHWindow* clipboardOwner() { return owner().window; }

const std::vector<std::unique_ptr<dbEntry>>& clipboardCopyList() { return owner().copied; }

void copySelectedObjects(TOHWindow& window, bool detailed) {
  (void)kPasteTemplatesRegistered;
  Owner& o = owner();
  o.copied.clear();
  objectList* selection = window.selectedObjects(0);
  if (selection == nullptr || selection->count() == 0) {
    o.window = nullptr;
    o.holder = HolderRef{};
    return;
  }
  std::string text;
  HolderClipboard record;
  for (int32_t i = 0; i < selection->count(); ++i) {
    const object* item = selection->at(i);
    if (item == nullptr || item->name() == nullptr) continue;
    const auto* entry = dynamic_cast<const dbEntry*>(item);
    const int32_t type = entry != nullptr ? entry->objectType() : item->typeCode();
    o.copied.push_back(std::make_unique<dbEntry>(item->name(), type));
    record.names.emplace_back(item->name());
    if (detailed) {
      text += std::string(item->name()) + "\t" + typeWordOf(type) + "\t" + describedFields(*item) + "\r\n";
    } else {
      if (!text.empty()) text += ' ';
      text += item->name();
    }
  }
  o.window = &window;
  o.holder = holderOf(window);
  if (o.holder.book != nullptr) {
    record.workfile = std::string(o.holder.book->bookName().view());
    record.page = o.holder.pageName;
  } else if (o.holder.database != nullptr) {
    record.workfile = o.holder.database->entry().alias;
  }
  const std::string holderBytes = writeHolderClipboard(record);
  const ui::ClipboardItem items[] = {{ui::kPlainTextFormat, text},
                                     {SharedResources::kHolderFormat, holderBytes}};
  if (!ui::clipboard().setContents(items)) {
    o.window = nullptr;
    o.copied.clear();
  }
}

bool ownClipboardValid() { return owner().window != nullptr && hasClipboardFormat(SharedResources::kHolderFormat); }

void releaseClipboardOwner(TOHWindow* window) {
  Owner& o = owner();
  if (window == nullptr || o.window != window) return;
  if (hasClipboardFormat(SharedResources::kHolderFormat)) (void)ui::clipboard().setContents({});
  o.window = nullptr;
  o.holder = HolderRef{};
  o.copied.clear();
}

std::string clipboardNamesText() {
  if (threadErrorPending() || !ownClipboardValid() || owner().copied.empty()) return {};
  std::string text;
  ui::pushBusyCursor();
  const bool read = ui::clipboard().data(ui::kPlainTextFormat, text);
  ui::popBusyCursor();
  if (!read) {
    threadErrorSet(errorcode::kCannotPaste);
    showThreadError();
    return {};
  }
  return text;
}

void pasteOwnObjects(TOHWindow& window, bool special) {
  if (threadErrorPending() || !ownClipboardValid() || owner().copied.empty()) return;
  // The list is taken first: the transfer may change the clipboard.
  const HolderRef source = owner().holder;
  transfer(window, source, copiedNames(), special);
}

void dropHolderObjects(TOHWindow& window, const HolderRef& source, const std::vector<std::string>& names,
                       bool special) {
  transfer(window, source, names, special);
}

void pasteIntoHolder(TOHWindow& window) {
  const OleDataObject clipboard("<clipboard>");
  if (!clipboard.isBound()) return;
  if (clipboard.hasFormat(SharedResources::kHolderFormat)) {
    pasteOwnObjects(window, false);
    return;
  }
  workbook* book = bookOfWindow(window);
  if (book == nullptr) return;
  (void)setActivePage(book);
  if (const std::string file = clipboardFileName(); !file.empty()) {
    importForeign(file, book);
  } else if (datasetLibraryKnows("<clipboard>")) {
    importForeign("<clipboard>", book);
  } else {
    threadErrorSet(kNoClipboardDataError);
  }
  showPendingPasteError(&window);
  window.refreshFrame();
}

std::vector<PasteFormat> offeredPasteFormats() {
  std::vector<PasteFormat> formats;
  const OleDataObject clipboard("<clipboard>");
  if (!clipboard.isBound()) return formats;
  if (clipboard.hasFormat(ui::kPlainTextFormat)) formats.push_back({kTextFormatId, "Text"});
  if (clipboard.hasDatasetFormat(datasetLibraryFormats(), kExcelDatasetFormat))
    formats.push_back({kExcelFormatId, "Excel Binary Format"});
  return formats;
}

void pasteSpecialIntoHolder(TOHWindow& window) {
  if (owner().window != nullptr && ownClipboardValid()) {
    pasteOwnObjects(window, true);
    return;
  }
  const std::vector<PasteFormat> formats = offeredPasteFormats();
  if (formats.empty()) return;
  std::string labels;
  for (const PasteFormat& f : formats) labels += (labels.empty() ? "" : "\n") + f.label;
  int32_t chosen = -1;
  for (;;) {
    ui::DialogRequest request;
    request.templateName = kPasteFormatTemplate;
    request.values.setText(kPasteFormatList, labels);
    request.values.setNumber(kPasteFormatList, -1);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) return;
    chosen = answer.values.number(kPasteFormatList, -1);
    if (chosen >= 0 && chosen < static_cast<int32_t>(formats.size())) break;
    (void)ui::messageBox("MSG_EXCLAMATION", "No format selected");
  }
  const std::string name =
      std::string("<clipboard>") + (formats[static_cast<size_t>(chosen)].id == kTextFormatId ? ".txt" : ".xls");
  workbook* book = bookOfWindow(window);
  if (book == nullptr) return;
  (void)setActivePage(book);
  if (datasetLibraryKnows(name)) {
    importForeign(name, book);
  } else {
    threadErrorSet(kNoClipboardDataError);
  }
  showPendingPasteError(&window);
  window.refreshFrame();
}

bool holderPasteEnabled(bool special) {
  const OleDataObject clipboard("<clipboard>");
  if (!clipboard.isBound()) return false;
  if (!special) return true;
  if (ownClipboardValid()) return true;
  return clipboard.hasFormat(ui::kPlainTextFormat) &&
         clipboard.hasDatasetFormat(datasetLibraryFormats(), kExcelDatasetFormat);
}

void beginDrop(TSubWindow* menuOwner, workbook* target, const HolderRef& source, std::vector<std::string> names,
               const Point* at) {
  PendingDrop& drop = pendingDrop();
  drop.active = true;
  drop.target = target;
  drop.source = source;
  drop.names = std::move(names);
  if (source.empty() || menuOwner == nullptr) {
    executeDrop();
    return;
  }
  Point place{0, 0};
  if (at != nullptr) place = {at->x - 45, at->y - 12};
  menuOwner->showContextMenu(target == nullptr ? kDropToNewWorkfileMenu : kDropToNewPageMenu, &place);
}

void executeDrop() {
  PendingDrop drop = std::move(pendingDrop());
  pendingDrop() = PendingDrop{};
  if (!drop.active) return;
  HolderRef source = drop.source;
  if (source.empty()) source = owner().holder;
  if (drop.names.empty() && !owner().copied.empty()) drop.names = copiedNames();
  if (source.empty() || drop.names.empty()) return;
  if (source.isDatabase()) {
    std::vector<dbEntry*> entries;
    for (const std::string& name : drop.names)
      for (dbEntry* e : source.database->entries())
        if (asciiEqualsNoCase(e->name(), name)) entries.push_back(e);
    DatabasePageRequest request;
    request.workfileName = drop.target != nullptr ? std::string(drop.target->bookName().view())
                                                  : source.database->entry().alias;
    request.target = drop.target;
    if (makePageForDatabaseObjects(*source.database, entries, request) != nullptr && !threadErrorPending()) {
      std::vector<std::string> lower;
      for (const std::string& n : drop.names) lower.push_back(asciiLowerCopy(n));
      const std::string line = composeDatabaseCommand("FETCH", source.database->entry().alias, "", lower);
      executeCommandText(line.c_str(), false);
    }
  } else if (workfile* from = source.page()) {
    // Over the whole range, into a new page of the target or a new workfile.
    ExtractRequest request;
    request.init(from, false);
    request.sampleText = "@all";
    request.listedOnly = true;
    for (const std::string& n : drop.names) request.objectList += (request.objectList.empty() ? "" : " ") + n;
    request.destination.newWorkfile = drop.target == nullptr;
    request.destination.holder = drop.target;
    (void)copyPage(*from, request);
  }
  if (workbook* active = activeWorkbook(); active != nullptr) {
    if (TWFWindow* shown = findWorkfileWindow(*active); shown != nullptr && shown->subWindow() != nullptr)
      shown->subWindow()->raise();
  }
  showPendingPasteError(nullptr);
}

void cancelDrop() { pendingDrop() = PendingDrop{}; }

void pasteIntoWorkfile(workbook* book) {
  const OleDataObject clipboard("<clipboard>");
  const bool foreignHolder = clipboard.hasFormat(SharedResources::kHolderFormat) && owner().window == nullptr;
  const bool offered = foreignHolder || clipboard.hasFormat(ui::kPlainTextFormat) ||
                       clipboard.hasFormat(ui::kCsvFormat) || clipboard.hasFormatNamed(kFileNameFormatName) ||
                       clipboard.hasFormatNamed(kWideFileNameFormatName);
  if (!offered) return;
  if (foreignHolder) {
    beginDrop(nullptr, book, HolderRef{}, {}, nullptr);
  } else if (const std::string file = clipboardFileName(); !file.empty()) {
    if (book != nullptr) {
      (void)setActivePage(book);
      importForeign(file, book);
    } else {
      executeCommandText(("WFOPEN(HISTORY) " + file).c_str(), false);
    }
  } else {
    if (book != nullptr) (void)setActivePage(book);
    importForeign("<clipboard>", book);
  }
  showPendingPasteError(nullptr);
}

void openFromClipboard() {
  if (const std::string file = clipboardFileName(); !file.empty()) {
    executeCommandText(("OPEN() " + file).c_str(), false);
    showPendingPasteError(nullptr);
    return;
  }
  pasteIntoWorkfile(nullptr);
}

void registerHolderPasteDialogs() {
  (void)kPasteTemplatesRegistered;
  registerRequestDialog(kPasteFormatTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<RequestDialog>(request, owner);
  });
  // "OK to All" ends the group question with its id.
  class GroupPasteDialog final : public RequestDialog {
   public:
    using RequestDialog::RequestDialog;

   protected:
    void onCommand(int32_t id) override {
      if (id == kGroupPasteOkToAll) {
        endWithValues(id);
        return;
      }
      RequestDialog::onCommand(id);
    }
  };
  registerRequestDialog(kGroupPasteTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<GroupPasteDialog>(request, owner);
  });
}

bool dropPending() { return pendingDrop().active; }

}  // namespace tamrix::gui
