#include "gui/dialogs/file_chooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "gui/dialogs/modal_run.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_names.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_store.h"

namespace tamrix::gui {
namespace {

int32_t updateState = 0;

// The toolkit reads a filter's patterns from its last parentheses,
// separated by blanks; the program's own description stays what the user
// reads.
std::string toolkitFilter(const FilterEntry& entry) {
  std::string patterns;
  for (const char c : entry.patterns) patterns += (c == ';' || c == ',') ? ' ' : c;
  while (patterns.find("  ") != std::string::npos) patterns.erase(patterns.find("  "), 1);
  return entry.description + " (" + patterns + ")";
}

QAbstractButton* dialogButton(const QFileDialog& files, QDialogButtonBox::StandardButton which) {
  const auto* box = files.findChild<QDialogButtonBox*>();
  return box == nullptr ? nullptr : box->button(which);
}

}  // namespace

int32_t updateDefaultDirectoryState() { return updateState; }
void setUpdateDefaultDirectoryState(int32_t state) { updateState = state; }

FileChooser::FileChooser(QWidget* owner, std::string_view filterText, const ui::FileDialogRequest& request,
                         FileChoice* choice, bool folders)
    : ModalWindow(owner),
      filterText_(filterText),
      specialCount_(request.specialCount),
      choice_(choice),
      open_(request.open),
      folders_(folders) {
  choice_->typeIndex = request.initialIndex;
  choice_->chosen.clear();
  files_ = new QFileDialog(this);
  files_->setWindowFlags(Qt::Widget);
  files_->setOption(QFileDialog::DontUseNativeDialog, true);
  files_->setOption(QFileDialog::DontConfirmOverwrite, true);
  files_->setOption(QFileDialog::HideNameFilterDetails, true);
  files_->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (folders) {
    files_->setFileMode(QFileDialog::Directory);
    files_->setOption(QFileDialog::ShowDirsOnly, true);
    setWindowTitle(QStringLiteral("Choose a folder"));
  } else {
    files_->setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    setWindowTitle(request.open ? QStringLiteral("Open") : QStringLiteral("Save"));
    const std::vector<FilterEntry> entries = splitFilterText(filterText_);
    entries_ = static_cast<int32_t>(entries.size());
    QStringList filters;
    for (const FilterEntry& entry : entries) {
      qtFilters_.push_back(toolkitFilter(entry));
      filters << ui::qt::toQString(qtFilters_.back());
    }
    files_->setNameFilters(filters);
    const int32_t first = choice_->typeIndex;
    if (first >= 1 && first <= entries_) files_->selectNameFilter(filters[first - 1]);
    // The signal carries the text the list shows, without the patterns;
    // the entry is the list's position.
    connect(files_, &QFileDialog::filterSelected, this, [this](const QString&) {
      if (const auto* types = files_->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        typeChanged(types->currentIndex() + 1);
      }
    });
  }
  const std::string directory =
      request.initialDirectory.empty() ? std::string(defaultDirectory().view()) : request.initialDirectory;
  if (!directory.empty()) files_->setDirectory(ui::qt::toQString(directory));
  std::string name = request.initialName;
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
    const std::string folder = name.substr(0, slash + 1);
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
      files_->setDirectory(ui::qt::toQString(folder));
      name = name.substr(slash + 1);
    }
  }
  if (!name.empty()) files_->selectFile(ui::qt::toQString(name));

  updateDirectory_ = new QCheckBox(QStringLiteral("Update &default directory"), files_);
  updateDirectory_->setChecked(updateState == 1);
  connect(updateDirectory_, &QCheckBox::toggled, this, [](bool on) { updateState = on ? 1 : 0; });
  if (auto* grid = qobject_cast<QGridLayout*>(files_->layout())) {
    grid->addWidget(updateDirectory_, grid->rowCount(), 0, 1, grid->columnCount());
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(files_);
  connect(files_, &QFileDialog::finished, this, [this](int result) { finished(result); });
}

FileChooser::~FileChooser() = default;

QWidget* FileChooser::item(int32_t id) const {
  switch (id) {
    case 1: return dialogButton(*files_, open_ || folders_ ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    case 2: return dialogButton(*files_, QDialogButtonBox::Cancel);
    case kUpdateDefaultDirectoryId: return updateDirectory_;
    case kFileNameId: return files_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    case kFileTypeId: return files_->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    default: return nullptr;
  }
}

std::string FileChooser::scriptName() const { return folders_ ? "FolderDialog" : "FileDialog"; }

void FileChooser::onInitialise() {}

void FileChooser::typeChanged(int32_t newIndex) {
  if (newIndex < 1) return;
  const int32_t previous = choice_->typeIndex;
  choice_->typeIndex = newIndex;
  if (newIndex - 1 >= entries_ - specialCount_) {
    // A special entry is no file type: picking it ends the dialog at once.
    choice_->chosen.clear();
    done(2);
    return;
  }
  if (auto* name = files_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    const std::string text = ui::qt::fromQString(name->text());
    if (!text.empty()) {
      const std::string adjusted = adjustNameToFilter(text, filterPatternAt(filterText_, previous),
                                                      filterPatternAt(filterText_, newIndex));
      name->setText(ui::qt::toQString(adjusted));
    }
  }
}

void FileChooser::finished(int result) {
  choice_->chosen.clear();
  if (result == QDialog::Accepted) {
    for (const QString& path : files_->selectedFiles()) choice_->chosen.push_back(ui::qt::fromQString(path));
  }
  done(result == QDialog::Accepted ? 1 : 2);
}

ui::FileDialogAnswer runFileChooser(QWidget* owner, const ui::FileDialogRequest& request) {
  ui::FileDialogAnswer answer;
  answer.chosenIndex = request.initialIndex;
  ui::FileDialogRequest asked = request;
  const std::optional<std::string> filter =
      filterTextForKind(request.kind, request.open, &asked.initialIndex);
  if (!filter) return answer;
  FileChoice choice;
  (void)runModalDialog(std::make_unique<FileChooser>(owner, *filter, asked, &choice));
  const FileDialogOutcome outcome =
      finishFileDialog(*filter, choice.typeIndex, request.specialCount, request.multiSelect, choice.chosen);
  answer.path = outcome.path;
  answer.chosenIndex = outcome.chosenIndex;
  answer.chosenExtension = outcome.extension;
  if (updateState == 1 && !outcome.directory.empty()) {
    SettingsStore(globalSettings()).setDefaultPath(outcome.directory, true);
  }
  if (!dataFileCodes(request.kind).empty()) {
    answer.filterCode = filterIndexToFileType(request.kind, outcome.chosenIndex, &answer.datasetFormat);
  }
  return answer;
}

std::optional<std::string> runFolderChooser(QWidget* owner, std::string_view title, std::string_view start) {
  ui::FileDialogRequest request;
  request.initialDirectory = start;
  FileChoice choice;
  auto chooser = std::make_unique<FileChooser>(owner, "", request, &choice, true);
  if (!title.empty()) chooser->setWindowTitle(ui::qt::toQString(title));
  if (runModalDialog(std::move(chooser)) != 1 || choice.chosen.empty()) return std::nullopt;
  return choice.chosen.front();
}

}  // namespace tamrix::gui
