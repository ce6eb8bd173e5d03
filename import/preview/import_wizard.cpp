#include "import/preview/import_wizard.h"

#include <memory>
#include <utility>

#include "import/preview/data_preview.h"
#include "import/preview/ds_data_preview.h"
#include "import/preview/read_spec.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/display_formats.h"
#include "import/transfer/foreign_import.h"
#include "import/transfer/transfer_spec.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

ImportWizardRunner& installedRunner() {
  static ImportWizardRunner runner;
  return runner;
}

// The wizard over a dataset of the load commands: text sources
// whose table nobody named, while a user can answer; a Back from the import
// engine opens it again on its last page, at the same place.
class DatasetWizardSession final : public ImportWizardSession {
 public:
  bool applies(const TransferSpec& spec) const override {
    if (!importWizardInstalled() || !ui::canAskUser()) return false;
    // The sources the wizard's pages divide: text and binary files,
    // workbooks and HTML documents.
    switch (spec.formatId) {
      case kReadSpecText:
      case kReadSpecBinary:
      case kReadSpecExcel97:
      case kReadSpecHtml:
      case kReadSpecLotus:
      case kReadSpecExcel: break;
      default: return false;
    }
    return runs_ > 0 || spec.table.empty() || spec.table == kDefaultTable;
  }

  bool chooseTable(Dataset_r& dataset, bool intoExistingPage) override {
    TransferSpec& spec = dataset.spec;
    if (readSpec_ == nullptr) readSpec_ = std::make_unique<ReadSpec>(spec.formatId);
    DsDataPreview preview(dataset.handle);
    ImportWizardRequest request;
    request.preview = &preview;
    request.spec = readSpec_.get();
    request.startAtLastPage = runs_ > 0;
    request.extraSteps = intoExistingPage ? 1 : 0;
    extraSteps_ = request.extraSteps;
    request.fromFile = spec.name.find('<') == std::string::npos;
    request.pageCount = &pages_;
    request.windowPosition = &position_;
    request.captionFormatId = spec.formatId;
    ++runs_;
    const int32_t answer = runImportWizard(request);
    if (threadErrorPending()) return false;
    if (answer != kWizardNextButton && answer != kWizardFinishButton) {
      threadErrorSet(errorcode::kSilentStop);
      return false;
    }
    spec.table = readSpec_->toText(0);
    finished_ = answer == kWizardFinishButton;
    return true;
  }
  int32_t pageCount() const override { return pages_; }
  bool countedNextStep() const override { return extraSteps_ > 0; }
  bool finished() const override { return finished_; }
  std::array<int32_t, 2>* dialogPlace() override { return &position_; }

 private:
  int32_t pages_ = 0;
  int32_t extraSteps_ = 0;
  std::unique_ptr<ReadSpec> readSpec_;
  int32_t runs_ = 0;
  bool finished_ = false;
  std::array<int32_t, 2> position_{-99, -99};
};

}  // namespace

ImportWizardRunner installImportWizardRunner(ImportWizardRunner runner) {
  // The load commands open a session of the wizard only while one can show.
  if (runner)
    installImportWizardSessions([] { return std::make_unique<DatasetWizardSession>(); });
  else
    installImportWizardSessions({});
  return std::exchange(installedRunner(), std::move(runner));
}

bool importWizardInstalled() { return static_cast<bool>(installedRunner()); }

int32_t runImportWizard(const ImportWizardRequest& request) {
  if (!installedRunner()) return kWizardCancel;
  return installedRunner()(request);
}

int32_t wizardPageCount(const ReadSpec& spec, bool fromFile) {
  if (spec.isSpreadsheet()) return fromFile ? 2 : 1;
  if (spec.isHtml()) return 2;
  return spec.binaryFile ? 2 : 3;
}

std::string wizardStepCaption(const ReadSpec& spec, int32_t captionFormatId, bool fromFile, int32_t step,
                              int32_t total) {
  std::string kind;
  if (spec.binaryFile) {
    kind = "Binary";
  } else {
    TransferSpec format;
    format.formatId = captionFormatId;
    kind = foreignFormatName(format);
    for (size_t at = kind.find(" file"); at != std::string::npos; at = kind.find(" file")) kind.erase(at, 5);
  }
  return kind + (fromFile ? " Read - Step " : " Clipboard Read - Step ") + std::to_string(step) + " of " +
         std::to_string(total);
}

int32_t previewLoadBits(int32_t pageBits, const ReadSpec& spec) {
  int32_t bits = pageBits;
  if (spec.isTextOrBinary()) {
    if (spec.binaryFile)
      bits = (bits & ~kPreviewRawFields) | kPreviewBinary;
    else if (spec.fieldType == 2 && spec.formatKind == 2)
      bits &= ~kPreviewRawFields;
    else
      bits |= kPreviewRawFields;
  } else if (spec.isSpreadsheet() || spec.isHtml()) {
    bits |= kPreviewRawFields;
  }
  return bits;
}

namespace {

// Whether the cell reads whole as a number with the decimal comma or the
// decimal point; with `grouped` the other mark may also group its digits
// in threes (the scanner's grouping refuses a long whole part without it).
bool readsAsNumber(const char* cell, bool comma, bool grouped) {
  NumberSpec spec;
  double value = 0;
  int32_t error = 0;
  for (const bool groups : {false, true}) {
    if (groups && !grouped) break;
    spec.flags = (comma ? 0x20 : 0) | (groups ? 0x8000 : 0);
    if (scanNumberBySpec(spec, cell, -1, nullptr, &value, &error) == kScanNumber && error == 0) return true;
  }
  return false;
}

}  // namespace

bool writesDecimalCommas(const ReadSpec& spec, IDataPreview& preview) {
  if (!spec.isTextOrBinary() || spec.binaryFile != 0 || spec.decimalComma != 0) return false;
  const bool semicolon = spec.customDelimiter != 0 && spec.customText.find(';') != std::string::npos;
  if (!semicolon || preview.state() != kPreviewLoaded) return false;
  int32_t commas = 0, points = 0;
  for (int32_t row = preview.headerRowCount(); row < preview.rowCount(); ++row) {
    for (int32_t column = 0; column < preview.columnCount(); ++column) {
      const char* cell = preview.cellText(row, column);
      if (cell == nullptr) continue;
      const std::string_view text(cell);
      // A whole number reads both ways and tells nothing.
      if (text.find(',') != std::string_view::npos && readsAsNumber(cell, true, true)) ++commas;
      if (text.find('.') != std::string_view::npos && readsAsNumber(cell, false, false)) ++points;
    }
  }
  return commas > points;
}

std::vector<int32_t> mostlyMissingNumberColumns(const ReadSpec& spec, IDataPreview& preview) {
  std::vector<int32_t> found;
  if (preview.state() != kPreviewLoaded) return found;
  const int32_t first = preview.headerRowCount(), rows = preview.rowCount() - first;
  if (rows <= 0) return found;
  for (int32_t column = 0; column < preview.columnCount(); ++column) {
    if (preview.columnType(column) != kPreviewNumber) continue;
    int32_t missing = 0;
    for (int32_t row = first; row < first + rows; ++row) {
      const char* cell = preview.cellText(row, column);
      const std::string_view text = cell != nullptr ? std::string_view(cell) : std::string_view();
      // The preview shows a number column's cells as the file has them, or
      // as the numbers read (NA where none).
      if (text.find_first_not_of(" \t") == std::string_view::npos || text == "NA" ||
          (!spec.naText.empty() && text == spec.naText) || !readsAsNumber(cell, spec.decimalComma != 0, true))
        ++missing;
    }
    if (2 * missing > rows) found.push_back(column);
  }
  return found;
}

}  // namespace tamrix
