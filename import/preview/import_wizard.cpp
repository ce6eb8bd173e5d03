#include "import/preview/import_wizard.h"

#include <utility>

#include "import/preview/data_preview.h"
#include "import/preview/read_spec.h"
#include "import/transfer/display_formats.h"
#include "import/transfer/transfer_spec.h"

namespace tamrix {
namespace {

ImportWizardRunner& installedRunner() {
  static ImportWizardRunner runner;
  return runner;
}

}  // namespace

ImportWizardRunner installImportWizardRunner(ImportWizardRunner runner) {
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
