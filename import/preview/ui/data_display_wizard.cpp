/*
 * Picks the pages of the import wizard from the caller's ReadSpec, makes them through a table
 * keyed by template name, and runs the sheet modally. The table has to be filled before a wizard
 * is built, which installImportWizardWindows does before it installs the runner. A run then goes
 * from the request to the sheet, its pages and the start page, and ends in one of three result
 * codes. Sheet and pages work on the caller's own preview and ReadSpec by reference, so a change
 * made on one page is there for the next and for the caller.
 */
#include "import/preview/ui/data_display_wizard.h"

#include "import/preview/ui/data_display_dialog.h"

#include <algorithm>
#include <map>
#include <string>

#include "gui/dialogs/modal_run.h"
#include "import/dialogs/ui/import_name_dialogs.h"
#include "import/dialogs/ui/read_spec_sheet.h"
#include "import/dialogs/ui/write_spec_sheet.h"
#include "import/dialogs/ui/table_dialog_window.h"
#include "import/dialogs/ui/wf_import_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "import/preview/data_preview.h"
#include "import/preview/import_wizard.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/ascii_pages.h"
#include "import/preview/ui/data_display_page.h"
#include "import/preview/ui/format_pages.h"
#include "import/preview/ui/range_pages.h"
#include "platform/ui/ui_port.h"

namespace tamrix::importui {
namespace {

// The table is built on the first call, so a registration does not depend on the order in which
// static objects are set up. The transparent comparison lets a string_view be looked up without
// making a string.
std::map<std::string, WizardPageFactory, std::less<>>& pageFactories() {
  static std::map<std::string, WizardPageFactory, std::less<>> factories;
  return factories;
}

// Null for any other field type means that the wizard has no column page and goes from the first
// page straight to the last.
const char* columnPageTemplate(int32_t fieldType) {
  switch (fieldType) {
    case 0: return kDelimitedPageTemplate;
    case 1: return "IO_ASCII_PAGE2_FIXED";
    case 2: return "IO_ASCII_PAGE2_FORMATTED";
    default: return nullptr;
  }
}

}  // namespace

void registerWizardPage(std::string_view templateName, WizardPageFactory factory) {
  pageFactories().insert_or_assign(std::string(templateName), std::move(factory));
}

bool hasWizardPage(std::string_view templateName) { return pageFactories().contains(templateName); }

DataDisplayWizard::DataDisplayWizard(QWidget* owner, IDataPreview& preview, ReadSpec& spec,
                                     int32_t extraSteps, int32_t startPage)
    : gui::TabSheet("Dialog", owner, startPage), preview_(preview), spec_(spec), extraSteps_(extraSteps) {}

AsciiReadDialog::AsciiReadDialog(QWidget* owner, IDataPreview& preview, ReadSpec& spec, int32_t extraSteps,
                                 int32_t startPage, std::array<int32_t, 2>* windowPosition, bool fromFile,
                                 int32_t captionFormatId)
    : DataDisplayWizard(owner, preview, spec, extraSteps, startPage),
      windowPosition_(windowPosition),
      fromFile_(fromFile),
      captionFormatId_(captionFormatId) {}

AsciiReadDialog::~AsciiReadDialog() { rememberPosition(); }

// Null when no page family has registered the name; both callers then leave that page out.
std::unique_ptr<DataDisplayPage> AsciiReadDialog::makePage(std::string_view templateName,
                                                           const WizardPageSetup& setup) {
  const auto found = pageFactories().find(templateName);
  if (found == pageFactories().end()) return nullptr;
  return found->second(*this, preview_, spec_, setup);
}

// A text file with field type 1 gets three pages: first, fixed widths, last. With field type 3 the
// column page drops out and two remain. A spreadsheet that is not from a file has the last page
// alone, so its Back is off.
void AsciiReadDialog::buildPages() {
  WizardPageSetup setup;
  setup.fromFile = fromFile_;
  setup.captionFormatId = captionFormatId_;
  WizardPageSetup last = setup;
  // Next on the last page leads out of this sheet to the caller's extra steps, so it is on only
  // when there are some.
  last.nextEnabled = extraSteps_ > 0;
  auto add = [this](std::unique_ptr<DataDisplayPage> page) {
    if (page != nullptr) addPage(std::move(page));
  };
  if (spec_.isSpreadsheet()) {
    if (fromFile_) add(makePage("IO_EXCEL_PAGE", setup));
    last.backEnabled = fromFile_;
  } else if (spec_.isHtml()) {
    add(makePage("IO_HTML_PAGE", setup));
  } else if (spec_.binaryFile) {
    add(makePage("IO_BINARY_PAGE", setup));
  } else {
    add(makePage(kFirstTextPageTemplate, setup));
    if (const char* column = columnPageTemplate(spec_.fieldType)) add(makePage(column, setup));
  }
  std::unique_ptr<DataDisplayPage> lastPage = makePage(kLastPageTemplate, last);
  // The sheet takes ownership in the next line; this plain pointer is kept so that
  // replaceColumnPage can find the page again.
  lastPage_ = lastPage.get();
  add(std::move(lastPage));
}

// The last page is lifted out and put back as the same object, so lastPage_ stays valid
// throughout. From first, fixed, last, a change to field type 2 gives first, then first and
// formatted, then first, formatted, last.
void AsciiReadDialog::replaceColumnPage() {
  const int32_t lastIndex = indexOf(lastPage_);
  if (lastIndex < 0) return;
  std::unique_ptr<gui::PropertyPage> last = removePage(lastIndex);
  lastPage_->clearDataExchanged();
  // Counted with the last page already out: two pages mean that a column page stands at index 1,
  // one page that there was none to delete.
  if (pageCount() >= 2) (void)removePage(1);  // deleted here
  WizardPageSetup setup;
  setup.fromFile = fromFile_;
  setup.captionFormatId = captionFormatId_;
  if (const char* column = columnPageTemplate(spec_.fieldType)) {
    if (std::unique_ptr<DataDisplayPage> page = makePage(column, setup)) addPage(std::move(page));
  }
  addPage(std::move(last));
}

void AsciiReadDialog::setStepCaption(int32_t step) {
  // The total includes the caller's steps: three pages and one extra step count as four.
  setCaption(wizardStepCaption(spec_, captionFormatId_, fromFile_, step, pageCount() + extraSteps_));
}

void AsciiReadDialog::onInitialise() {
  const bool placed = hasDialogPlace(windowPosition_);
  if (placed) setCentre(false);
  DataDisplayWizard::onInitialise();
  if (placed) (void)moveToDialogPlace(*this, windowPosition_);
}

void AsciiReadDialog::rememberPosition() {
  // A sheet that was never shown has no place of its own and must not overwrite the remembered
  // one.
  if (!isInitialised()) return;
  rememberDialogPlace(*this, windowPosition_);
}

void AsciiReadDialog::done(int result) {
  rememberPosition();
  DataDisplayWizard::done(result);
}

int32_t runImportWizardWindow(const ImportWizardRequest& request) {
  if (request.preview == nullptr || request.spec == nullptr) return kWizardCancel;
  ReadSpec& spec = *request.spec;
  // The trial load comes first because the decimal comma is judged from the preview's contents.
  if (spec.isDefault) {
    request.preview->load(spec, kPreviewRawNames | kPreviewRawFields, 100);
    // Where the semicolon divides, numbers written with a decimal comma
    // read with it from the first page on.
    if (writesDecimalCommas(spec, *request.preview)) spec.decimalComma = 1;
  }
  const int32_t count = wizardPageCount(spec, request.fromFile);
  if (request.pageCount != nullptr) *request.pageCount = count;
  // Page positions count from 0, so a count of 3 makes the last page 2. The fixed 2 for clipboard
  // text is brought down to 1 further on when only two pages were built.
  int32_t start = request.startAtLastPage ? count - 1 : 0;
  // A text source from the clipboard opens on its last page.
  if (!request.fromFile && spec.isTextOrBinary() && !spec.binaryFile) start = 2;
  auto sheet = std::make_unique<AsciiReadDialog>(gui::mainFrameWindow(), *request.preview, spec,
                                                 request.extraSteps, start, request.windowPosition,
                                                 request.fromFile, request.captionFormatId);
  sheet->buildPages();
  // Undivided fields leave out the column page: the start stays on a page.
  sheet->setStartPage(std::min(start, sheet->pageCount() - 1));
  sheet->setWizardMode();
  // A busy cursor set by the caller would otherwise stay over the dialog; its depth is put back
  // once the dialog has closed.
  const int32_t busy = ui::busyCursorDepth();
  ui::setBusyCursorDepth(0);
  // Ownership of the sheet goes with the call, so it must not be used afterwards.
  const int32_t result = gui::runModalDialog(std::move(sheet));
  ui::setBusyCursorDepth(busy);
  if (result == gui::kWizardNextId || result == gui::kWizardFinishId) return result;
  return kWizardCancel;
}

void installImportWizardWindows() {
  registerAsciiPages();
  registerFormatPages();
  registerRangePages();
  installImportNameDialogs();
  installWFImportDialogWindow();
  installTableDialogWindow();
  installReadSpecSheetWindow();
  installWriteSpecSheetWindow();
  (void)installImportWizardRunner(runImportWizardWindow);
}

}  // namespace tamrix::importui
