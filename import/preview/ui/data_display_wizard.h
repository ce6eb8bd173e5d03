#pragma once
// The import wizard: a modal sheet in wizard mode over the caller's preview
// source and ReadSpec, whose pages depend on the source. Pages are made by
// template name through a table that page families register themselves in,
// so that the pages of other sources join the same wizard.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {
class IDataPreview;
struct ReadSpec;
struct ImportWizardRequest;
}  // namespace tamrix

namespace tamrix::importui {

class DataDisplayPage;
class AsciiReadDialog;

class DataDisplayWizard : public gui::TabSheet {
 public:
  DataDisplayWizard(QWidget* owner, IDataPreview& preview, ReadSpec& spec, int32_t extraSteps,
                    int32_t startPage);
  IDataPreview& preview() { return preview_; }
  ReadSpec& spec() { return spec_; }
  int32_t extraSteps() const { return extraSteps_; }

 protected:
  IDataPreview& preview_;
  ReadSpec& spec_;
  int32_t extraSteps_;
};

// What a page is told when it is made.
struct WizardPageSetup {
  bool fromFile = true;
  int32_t captionFormatId = -1;
  bool backEnabled = true;  // the last page
  bool nextEnabled = false;
};

using WizardPageFactory = std::function<std::unique_ptr<DataDisplayPage>(AsciiReadDialog&, IDataPreview&,
                                                                         ReadSpec&, const WizardPageSetup&)>;
// The page of a template name (e.g. "IO_ASCII_PAGE2_FIXED"); a later
// registration replaces an earlier one.
void registerWizardPage(std::string_view templateName, WizardPageFactory factory);
bool hasWizardPage(std::string_view templateName);

class AsciiReadDialog final : public DataDisplayWizard {
 public:
  AsciiReadDialog(QWidget* owner, IDataPreview& preview, ReadSpec& spec, int32_t extraSteps,
                  int32_t startPage, std::array<int32_t, 2>* windowPosition, bool fromFile,
                  int32_t captionFormatId);
  ~AsciiReadDialog() override;

  // Makes the pages for the source.
  void buildPages();
  // Next on the first text page: the column page after it is made again
  // for the current field type; the last page stays last.
  void replaceColumnPage();
  // The sheet's caption for a page at step `step`.
  void setStepCaption(int32_t step);
  bool fromFile() const { return fromFile_; }
  int32_t captionFormatId() const { return captionFormatId_; }
  DataDisplayPage* lastPage() const { return lastPage_; }

  void done(int result) override;

 protected:
  void onInitialise() override;

 private:
  std::unique_ptr<DataDisplayPage> makePage(std::string_view templateName, const WizardPageSetup& setup);
  void rememberPosition();

  std::array<int32_t, 2>* windowPosition_;
  bool fromFile_;
  int32_t captionFormatId_;
  DataDisplayPage* lastPage_ = nullptr;
};

// Runs the wizard for the request: 2, 12324 or 12325.
int32_t runImportWizardWindow(const ImportWizardRequest& request);
// Registers the wizard's templates and pages and installs it as the
// import's wizard.
void installImportWizardWindows();

}  // namespace tamrix::importui
