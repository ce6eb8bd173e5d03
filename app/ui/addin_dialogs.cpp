/*
 * Runs the add-in manager and supplies the windows for editing an entry and choosing an install
 * folder. The manager works straight on the registry it is given: adding, removing, moving and
 * editing change it at once, OK saves it, and runAddinManager() undoes any other ending by loading
 * the file again. List rows and registry entries share one index, so changes to the entries are
 * followed by fill(), which rebuilds the rows and selects row_ again. The other two dialogs are
 * request dialogs, created through factories that installAddinDialogs() registers by template
 * name, so that call has to come before a request for either of them.
 */
#include "app/ui/addin_dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/addins/addin_registry.h"
#include "app/ui/main_frame.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/look/shared_resources.h"
#include "platform/text/code_page.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_names.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::resources {
// The extern matters: a const array at namespace scope would otherwise be private to this file and
// would need its contents here.
extern const char kArrowPicturesText[];
}  // namespace tamrix::resources

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
namespace al = addinlist;
namespace ad = addindialog;

constexpr int32_t kAddinsHelpContext = 2200;
constexpr int32_t kNoDocumentation = 2139;
constexpr int32_t kCannotOpenDocumentation = 2140;
constexpr int32_t kTextCapacity = 2048;
// One more than the text may hold: the folder field is cut to 512 characters where it is read.
constexpr int32_t kFolderCapacity = 513;

// The list of add-ins.
constexpr ControlTemplate kListControls[] = {
    {al::kList, ControlKind::ListBox, "", {7, 7, 400, 110}},
    {al::kUp, ControlKind::Button, "", {414, 7, 21, 20}},
    {al::kDown, ControlKind::Button, "", {414, 30, 21, 20}},
    {al::kAdd, ControlKind::Button, "Add", {414, 56, 50, 14}},
    {al::kRemove, ControlKind::Button, "Remove", {414, 74, 50, 14}},
    {al::kEdit, ControlKind::Button, "Edit", {414, 92, 50, 14}},
    {al::kDocs, ControlKind::Button, "Docs", {414, 110, 50, 14}},
    {al::kDescription, ControlKind::Static, "", {7, 122, 400, 20}},
    {-1, ControlKind::Static, "Default Add-ins directory", {7, 148, 120, 9}},
    {al::kFolder, ControlKind::Edit, "", {7, 159, 376, 12}},
    {al::kBrowseFolder, ControlKind::Button, "...", {387, 158, 20, 14}},
    {al::kHelp, ControlKind::Button, "Add-ins Help", {7, 180, 60, 14}},
    {1, ControlKind::DefaultButton, "OK", {357, 180, 50, 14}},
    {2, ControlKind::Button, "Cancel", {414, 180, 50, 14}},
};
constexpr gui::DialogTemplate kListTemplate{kAddinManagerTemplate, "Add-ins", {471, 201}, "MS Shell Dlg", 8,
                                            kListControls};
const gui::DialogTemplateRegistration kListRegistered{kListTemplate};

// The entry editor.
constexpr ControlTemplate kEntryControls[] = {
    {-1, ControlKind::Static, "Program file:", {7, 7, 120, 9}},
    {ad::kProgramFile, ControlKind::Edit, "", {7, 18, 250, 12}},
    {ad::kBrowseProgram, ControlKind::Button, "...", {262, 17, 20, 14}},
    {-1, ControlKind::Static, "Documentation file:  (PDF, Text, RTF, Word, URL, ...)", {7, 36, 250, 9}},
    {ad::kDocFile, ControlKind::Edit, "", {7, 47, 250, 12}},
    {ad::kBrowseDoc, ControlKind::Button, "...", {262, 46, 20, 14}},
    {-1, ControlKind::Static, "Menu/Procedure type:", {7, 66, 120, 9}},
    {ad::kTypeList, ControlKind::ComboBox, "", {7, 77, 130, 150}},
    {ad::kAssignCheck, ControlKind::CheckBox, "Assign as Command or Proc", {7, 97, 135, 10}},
    {-1, ControlKind::Static, "Proc name:", {17, 112, 45, 9}},
    {ad::kProcName, ControlKind::Edit, "", {64, 110, 73, 12}},
    {ad::kMenuCheck, ControlKind::CheckBox, "Include in Add-ins menu", {150, 97, 132, 10}},
    {-1, ControlKind::Static, "Menu text:", {160, 112, 45, 9}},
    {ad::kMenuText, ControlKind::Edit, "", {207, 110, 75, 12}},
    {-1, ControlKind::Static, "Brief description", {7, 130, 120, 9}},
    {ad::kDescription, ControlKind::Edit, "", {7, 141, 275, 12}},
    {1, ControlKind::DefaultButton, "OK", {176, 162, 50, 14}},
    {2, ControlKind::Button, "Cancel", {232, 162, 50, 14}},
};
constexpr gui::DialogTemplate kEntryTemplate{ad::kEntryTemplate, "Add/Edit Program", {289, 183}, "MS Shell Dlg", 8,
                                             kEntryControls};
const gui::DialogTemplateRegistration kEntryRegistered{kEntryTemplate};

// The install location.
constexpr int32_t kInstallPrompt = 367;
constexpr ControlTemplate kInstallControls[] = {
    {kInstallPrompt, ControlKind::Static, "Specify the folder this add-in should be installed in:", {7, 7, 250, 9}},
    {-1, ControlKind::Static, "&Location:", {7, 22, 36, 9}},
    {ad::kLocation, ControlKind::Edit, "", {45, 20, 190, 12}},
    {ad::kBrowseLocation, ControlKind::Button, "...", {239, 19, 20, 14}},
    {1, ControlKind::DefaultButton, "OK", {153, 42, 50, 14}},
    {2, ControlKind::Button, "Cancel", {209, 42, 50, 14}},
};
constexpr gui::DialogTemplate kInstallTemplate{ad::kInstallTemplate, "Install Add-in", {266, 63}, "MS Shell Dlg", 8,
                                               kInstallControls};
const gui::DialogTemplateRegistration kInstallRegistered{kInstallTemplate};

// The view points into the local v, so the result is copied out before v is destroyed.
std::string withoutQuotes(std::string text) {
  vstring v;
  v.assignView(text);
  v.unquoteDoubled();
  return std::string(v.view());
}

// Both kinds of slash end the folder part, and the last dot starts the extension:
// "C:\tools\solver.v2.xll" gives "solver.v2". A dot in first place is kept as part of the name, so
// ".tools" stays whole.
std::string baseNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

// The pictures are parsed on the first call and shared by later ones. An unknown name gives an
// empty icon, which leaves the button usable without a picture.
QIcon arrowIcon(const char* name) {
  static const auto pictures = gui::parsePictures(resources::kArrowPicturesText);
  const auto found = pictures.find(name);
  return found != pictures.end() ? QIcon(QPixmap::fromImage(found->second.scaled(28, 26))) : QIcon();
}

// The file dialog over programs (or all files) in the add-ins folder.
std::string chooseAddinFile(int32_t filter, const std::string& start, const std::string& folder) {
  ui::FileDialogRequest request;
  request.kind = filter;
  request.open = true;
  request.initialName = start;
  request.initialDirectory = folder;
  const ui::FileDialogAnswer answer = ui::runFileDialog(request);
  // A pending thread error is reported to the callers as an empty path, which they treat as
  // nothing chosen.
  if (threadErrorPending()) return {};
  return withoutQuotes(answer.path);
}

// The entry editor: the request's values, with the menu text and the proc
// name open only while their boxes are checked.
class AddinEntryDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return kTextCapacity; }

  // The base class goes first, and the boxes are connected after it. The toggled signal reports
  // changes from then on, so the closing enableFields() call is needed to match the two text
  // fields to the state the boxes already have.
  void onInitialise() override {
    RequestDialog::onInitialise();
    for (const int32_t id : {ad::kMenuCheck, ad::kAssignCheck}) {
      if (auto* box = qobject_cast<QAbstractButton*>(item(id)))
        QObject::connect(box, &QAbstractButton::toggled, this, [this] { enableFields(); });
    }
    enableFields();
  }

  void onCommand(int32_t id) override {
    AddinRegistry* registry = installedAddinRegistry();
    const std::string folder = registry != nullptr ? registry->folder() : std::string();
    if (id == ad::kBrowseProgram) {
      std::string chosen = chooseAddinFile(kProgramFiles, itemText(ad::kProgramFile), folder);
      // The path is made relative before the test for empty, so a cancelled choice passes through
      // here as well and must come back empty for the field to keep its text.
      if (registry != nullptr) chosen = registry->makeAddinRelative(chosen);
      if (!chosen.empty()) setItemText(ad::kProgramFile, chosen);
      return;
    }
    if (id == ad::kBrowseDoc) {
      const std::string chosen = chooseAddinFile(kAnyFiles, itemText(ad::kProgramFile), folder);
      if (!chosen.empty()) setItemText(ad::kDocFile, chosen);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  // A control that is missing or is not a button counts as unchecked, which disables the field
  // that depends on it.
  bool checked(int32_t id) const {
    const auto* box = qobject_cast<QAbstractButton*>(item(id));
    return box != nullptr && box->isChecked();
  }
  void enableFields() {
    enableItem(ad::kMenuText, checked(ad::kMenuCheck));
    enableItem(ad::kProcName, checked(ad::kAssignCheck));
  }
};

// The deepest folder of the path that exists; empty when none does.
std::string deepestExistingFolder(std::string path) {
  // Cuts one trailing part per round. With only "/opt" present, "/opt/a/b" becomes "/opt/a" and
  // then "/opt". A path whose last slash is its first character ends at "/" without a further
  // test, and a name without any slash gives an empty string.
  while (!path.empty() && !folderExists(path)) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0) return slash == 0 ? "/" : std::string();
    path.resize(slash);
  }
  return path;
}

// Handles the browse button itself and leaves the other commands to the request dialog. The
// location field changes only at the end of a completed choice, so each early return keeps what
// the user had typed.
class InstallLocationDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return 261; }

  void onCommand(int32_t id) override {
    if (id != ad::kBrowseLocation) {
      RequestDialog::onCommand(id);
      return;
    }
    AddinRegistry* registry = installedAddinRegistry();
    std::string start = trimmedText(itemText(ad::kLocation), BlankSet::kSpaceTab);
    // The folder chooser needs an existing place to start. A typed "/opt/tools/new" starts it at
    // "/opt/tools" if that is the deepest folder present; if nothing usable is left, the
    // registry's folder takes over.
    if (!start.empty() && !folderExists(start)) start = deepestExistingFolder(start);
    if (start.empty() && registry != nullptr) start = registry->folder();
    ui::FolderRequest request;
    request.title = "Specify the folder this add-in should be installed in:";
    request.startFolder = start;
    const std::optional<std::string> chosen = ui::chooseFolder(request);
    if (!chosen) return;
    if (!folderExists(*chosen)) {
      const std::string question = "\"" + *chosen + "\" does not exist.\n\nCreate this directory?";
      // A no leaves the field as it was. A yes puts the path into the field; this method itself
      // makes no folder.
      if (!ui::askYesNo(question)) return;
    }
    setItemText(ad::kLocation, *chosen);
  }
};

// The list of add-ins over the registry.
class AddinManagerDialog final : public gui::DialogWindow {
 public:
  // Puts a four-column tree where the template has its plain list box, taking over that control's
  // geometry and hiding it. The placeholder is fetched through DialogWindow::item() because the
  // override below answers kList with list_, which is still null at that point. The registry is
  // held by reference and must outlive the dialog.
  explicit AddinManagerDialog(AddinRegistry& registry)
      : gui::DialogWindow(kAddinManagerTemplate, nullptr), registry_(registry) {
    QWidget* place = DialogWindow::item(al::kList);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderLabels({"Proc", "Type", "File name", "Menu Text"});
    const int widths[] = {60, 50, 250, 296};
    for (int c = 0; c < 4; ++c) list_->setColumnWidth(c, widths[c]);
    if (place != nullptr) {
      list_->setGeometry(place->geometry());
      place->hide();
    }
    QObject::connect(list_, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    QObject::connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { onCommand(al::kEdit); });
  }

  // Sends requests for the list's id to the tree, so callers that look controls up by id do not
  // get the hidden placeholder.
  QWidget* item(int32_t id) const override { return id == al::kList ? list_ : DialogWindow::item(id); }
  int32_t selectedRow() const { return row_; }

 protected:
  // Needs the tree that the constructor made, since fill() writes into it. An arrow button that is
  // missing or of another class is passed over.
  void onInitialise() override {
    setItemText(al::kFolder, registry_.folder());
    for (const auto& [id, name] : {std::pair{al::kUp, "EXCEL_UPARROW"}, std::pair{al::kDown, "EXCEL_DOWNARROW"}}) {
      if (auto* button = qobject_cast<QPushButton*>(item(id))) {
        button->setIcon(arrowIcon(name));
        button->setIconSize(QSize(28, 26));
        button->setFixedSize(32, 32);
      }
    }
    fill();
  }

  void onCommand(int32_t id) override {
    switch (id) {
      case al::kUp:
        move(-1);
        return;
      case al::kDown:
        move(1);
        return;
      case al::kAdd:
        add();
        return;
      case al::kRemove:
        remove();
        return;
      case al::kEdit:
        edit();
        return;
      case al::kDocs:
        docs();
        return;
      case al::kBrowseFolder:
        browseFolder();
        return;
      case al::kHelp:
        showHelpContext(kAddinsHelpContext);
        return;
      case 1:
        // The folder goes into the registry before the save, so that the saved state includes it.
        applyFolder();
        (void)registry_.save();
        endDialog(1);
        return;
      default:
        gui::DialogWindow::onCommand(id);
    }
  }

 private:
  // Rebuilds the rows from the registry in entry order. Row i must stand for entry i, because the
  // other methods pass row numbers straight to the registry; sorting or filtering here would make
  // them act on the wrong entries.
  void fill() {
    list_->clear();
    const QFontMetrics metrics(list_->font());
    // Two and a half inches in pixels, multiplied before dividing to keep whole numbers exact: 96
    // dots per inch give 480 / 2 = 240, just inside the 250 pixel column. Longer paths lose their
    // middle, so the start and the file name's end stay readable.
    const int fileWidth = logicalDpiX() * 5 / 2;
    for (int32_t i = 0; i < registry_.entryCount(); ++i) {
      const AddinEntry& e = *registry_.entry(i);
      auto* row = new QTreeWidgetItem(list_);
      row->setText(0, ui::qt::toQString(asciiLowerCopy(e.procName)));
      row->setText(1, ui::qt::toQString(asciiLowerCopy(addinTypeLabel(e.objectType))));
      row->setText(2, metrics.elidedText(ui::qt::toQString(e.programPath), Qt::ElideMiddle, fileWidth));
      row->setText(3, ui::qt::toQString(e.menuText));
    }
    // An empty registry has to leave here: the clamp below would get an upper bound of -1 under a
    // lower bound of 0, which std::clamp does not allow.
    if (registry_.entryCount() == 0) {
      setItemText(al::kDescription, "");
      return;
    }
    // Brings a remembered row back into range after the list has shrunk: row 4 with three entries
    // left becomes row 2.
    row_ = std::clamp(row_, 0, registry_.entryCount() - 1);
    list_->setCurrentItem(list_->topLevelItem(row_));
    showDescription();
    list_->setFocus();
  }

  void selectionChanged() {
    const int row = list_->currentItem() != nullptr ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    // With no current item the row is -1 and the remembered one stays, so fill() can still return
    // to it.
    if (row >= 0) row_ = row;
    showDescription();
  }

  void showDescription() {
    const AddinEntry* e = current();
    // A missing entry and a description of nothing but blanks both end as empty text and show the
    // same fallback.
    const std::string text = e != nullptr ? trimmedText(e->description, BlankSet::kSpaceTab) : std::string();
    setItemText(al::kDescription, text.empty() ? "No description available" : text);
  }

  // The pointer refers to the registry's own entry, so it should not be kept across a change to
  // the registry.
  const AddinEntry* current() const {
    if (list_->currentItem() == nullptr) return nullptr;
    return registry_.entry(list_->indexOfTopLevelItem(list_->currentItem()));
  }
  int32_t currentRow() const {
    return list_->currentItem() != nullptr ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  }

  // Swaps the selected entry with its neighbour and lets the selection follow it: row 2 with step
  // -1 swaps entries 2 and 1 and selects row 1. At either end, or with nothing selected, only the
  // focus returns to the list.
  void move(int32_t step) {
    const int32_t row = currentRow();
    const int32_t other = row + step;
    if (row >= 0 && other >= 0 && other < registry_.entryCount()) {
      registry_.swapEntries(row, other);
      row_ = other;
      fill();
    }
    list_->setFocus();
  }

  // The folder field: a folder that exists, or could be made, becomes the
  // registry's; one that cannot is passed over without a message.
  void applyFolder() {
    std::string folder = itemText(al::kFolder).substr(0, kFolderCapacity - 1);
    // One closing slash is dropped, so "/addins/" becomes "/addins"; the length test keeps a lone
    // "/" whole.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    if (folder.empty()) return;
    if (!folderExists(folder)) (void)makeFolder(folder);
    if (folderExists(folder)) registry_.setFolder(folder);
  }
  static bool makeFolder(const std::string& folder) {
    // mkdir makes a single level, so a path whose parent is missing fails and the registry keeps
    // its old folder.
    return QDir().mkdir(ui::qt::toQString(folder));
  }

  // The new entry stays a local until addEntry() accepts it, so cancelling the editor leaves the
  // registry's entries untouched. A refused entry goes back to the editor, and the loop ends on
  // success or on cancel.
  void add() {
    applyFolder();
    const std::string chosen = chooseAddinFile(kProgramFiles, "", registry_.folder());
    if (chosen.empty()) return;
    AddinEntry entry;
    entry.programPath = registry_.makeAddinRelative(chosen);
    // The suggested menu text and proc name come from the chosen file's bare name; "solver.xll"
    // supplies "solver" to both.
    const std::string base = baseNameOf(chosen);
    entry.menuText = defaultMenuText(base);
    entry.procName = defaultProcName(base);
    entry.flags = kAddinMenuEntry | kAddinCommand;
    while (true) {
      if (!editAddinEntry(entry)) break;
      if (registry_.addEntry(entry)) {
        row_ = registry_.entryCount() - 1;
        break;
      }
    }
    fill();
  }

  void remove() {
    const int32_t row = currentRow();
    if (row < 0) return;
    registry_.removeEntry(row);
    // The selection stays at the same place, or moves to the new last row: removing row 2 of three
    // gives min(2, 1) = 1. Removing the sole entry gives max(0, -1) = 0.
    row_ = std::max(0, std::min(row, registry_.entryCount() - 1));
    fill();
  }

  void edit() {
    applyFolder();
    const int32_t row = currentRow();
    AddinEntry* entry = registry_.mutableEntry(row);
    if (entry == nullptr) return;
    row_ = row;
    // The editor works on the registry's entry itself, so a copy is taken first. It is needed even
    // after several rounds: a rejected proc name reopens the editor on the changed entry, and a
    // later cancel must still bring back the values from before the first round.
    const AddinEntry kept = *entry;
    while (true) {
      if (!editAddinEntry(*entry)) {
        *entry = kept;
        break;
      }
      if (AddinRegistry::validateProcName(*entry)) break;
    }
    fill();
  }

  void docs() {
    const AddinEntry* e = current();
    if (e == nullptr) return;
    row_ = currentRow();
    if (e->docFile.empty()) {
      threadErrorSet(kNoDocumentation);
      showThreadError();
      return;
    }
    // Text containing "://" is opened as it stands; anything else is resolved to a full path
    // through the registry. The path is worked out before fill() rebuilds the list.
    const std::string path = isAddress(e->docFile) ? e->docFile : registry_.fullAddinPath(e->docFile, "");
    fill();
    if (!openOnDesktop(platform::utf8OfProgramText(path))) {
      vstring detail;
      detail.assignView(path);
      threadErrorSetWithTexts(kCannotOpenDocumentation, vstring(), detail);
      showThreadError();
    }
  }
  static bool isAddress(const std::string& text) { return text.find("://") != std::string::npos; }

  // Changes the field alone. The registry takes the folder over at the next applyFolder(), so
  // browsing has no effect by itself.
  void browseFolder() {
    ui::FolderRequest request;
    request.title = "Default Add-ins directory";
    request.startFolder = itemText(al::kFolder).substr(0, kFolderCapacity - 1);
    if (const std::optional<std::string> chosen = ui::chooseFolder(request)) setItemText(al::kFolder, *chosen);
  }

  AddinRegistry& registry_;
  QTreeWidget* list_ = nullptr;
  // The row to select after a rebuild. It outlives the tree items, which fill() destroys, and
  // fill() brings it into range before use.
  int32_t row_ = 0;
};

}  // namespace

// Returns the base type, which keeps the dialog class private to this file.
std::unique_ptr<gui::ModalWindow> makeAddinManagerDialog(AddinRegistry& registry) {
  return std::make_unique<AddinManagerDialog>(registry);
}

void runAddinManager() {
  AddinRegistry* registry = installedAddinRegistry();
  if (registry == nullptr) return;
  // The dialog has already changed the registry in memory, so a cancel is carried out by reading
  // the saved state back.
  if (gui::runModalDialog(makeAddinManagerDialog(*registry)) != 1) registry->load();
}

void installAddinDialogs() {
  (void)kListRegistered;
  (void)kEntryRegistered;
  (void)kInstallRegistered;
  // The factory builds a new window per request. The manager needs no factory, as
  // makeAddinManagerDialog() constructs it directly.
  gui::registerRequestDialog(ad::kEntryTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<AddinEntryDialog>(request, owner);
  });
  gui::registerRequestDialog(ad::kInstallTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<InstallLocationDialog>(request, owner);
  });
}

}  // namespace tamrix
