#pragma once
// The import wizard as the engine sees it: the request that runs it over a
// preview source and a ReadSpec, the page count and the step captions, and
// the runner that the windowed program installs. Without a runner (headless
// runs, programs) no wizard is shown.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamrix {

class IDataPreview;
struct ReadSpec;

// Results of a wizard run.
inline constexpr int32_t kWizardCancel = 2;
inline constexpr int32_t kWizardBackButton = 12323;
inline constexpr int32_t kWizardNextButton = 12324;
inline constexpr int32_t kWizardFinishButton = 12325;

struct ImportWizardRequest {
  IDataPreview* preview = nullptr;
  ReadSpec* spec = nullptr;
  bool startAtLastPage = false;
  int32_t extraSteps = 0;  // steps the caller shows after the wizard
  bool fromFile = true;    // false: the clipboard
  int32_t* pageCount = nullptr;
  // x, y of the sheet; -99 for no position. Written back when it closes.
  std::array<int32_t, 2>* windowPosition = nullptr;
  int32_t captionFormatId = -1;
};

using ImportWizardRunner = std::function<int32_t(const ImportWizardRequest&)>;

// Installs the runner and returns the one before (an empty runner: none).
ImportWizardRunner installImportWizardRunner(ImportWizardRunner runner);
bool importWizardInstalled();
// 2, 12324 or 12325; 2 without a runner.
int32_t runImportWizard(const ImportWizardRequest& request);

// The pages the wizard will have: spreadsheets 2 from a file and 1 from the
// clipboard, HTML 2, binary files 2, text files 3.
int32_t wizardPageCount(const ReadSpec& spec, bool fromFile);

// "Text Read - Step 1 of 4": the kind text ("Binary", or the format's
// display name without " file"), then " Read - Step " or
// " Clipboard Read - Step ", the step, " of " and the total.
std::string wizardStepCaption(const ReadSpec& spec, int32_t captionFormatId, bool fromFile, int32_t step,
                              int32_t total);

// The mode bits a preview window loads with: its page's bits, then by the
// source: binary files drop raw fields for binary bytes, a C scanf format
// statement drops raw fields, every other source reads raw fields.
int32_t previewLoadBits(int32_t pageBits, const ReadSpec& spec);

// Whether the loaded preview of a text the semicolon divides writes its
// numbers with a decimal comma: more of its cells read as numbers with the
// comma as the decimal mark ("25,0385", "1.234,5") than with the point
// ("25.0385"). Read settings that say which mark they read with are left so.
bool writesDecimalCommas(const ReadSpec& spec, IDataPreview& preview);

// The columns of the loaded preview typed as numbers of which more than
// half the cells become NA as the read settings read them (with their decimal mark;
// empty cells and their NA text count as NA), by their place.
std::vector<int32_t> mostlyMissingNumberColumns(const ReadSpec& spec, IDataPreview& preview);

}  // namespace tamrix
