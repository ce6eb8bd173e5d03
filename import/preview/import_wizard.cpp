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

}  // namespace tamrix
