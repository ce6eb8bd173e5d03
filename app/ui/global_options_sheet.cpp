/*
 * Builds the General Options sheet, a tree whose pages are small dialogs. The pages defined here
 * unpack the global settings into plain members when made, exchangeData moves these between
 * members and controls, and apply packs them again, first into the settings in memory and then
 * into the settings file. GlobalPropertySheet adds the pages in an order that also serves as their
 * address: a position such as "2 1" counts tree entries from 0, level by level, and leads to
 * "History in labels". The last position is kept for the next opening.
 */
#include "app/ui/global_options_sheet.h"

#include <QComboBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/ui/global_option_pages.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/windows/base_window.h"
#include "gui/windows/window_collection.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = globalopt;

// The error number that the alpha page reports when its text is not a whole number from 1 to
// kLongestAlpha.
constexpr int32_t kInvalidAlphaLength = 1814;
constexpr int32_t kLongestAlpha = 1000;
// The bounds of the convergence value. EstOptionsDialog replaces a typed value at or beyond a
// bound by the bound itself, so it stores nothing outside 1e-24 to 0.2.
constexpr double kLeastConvergence = 1e-24;
constexpr double kGreatestConvergence = 0.2;

// The OK button has id 1, which GlobalPropertySheet::onCommand tests for before it notes the open
// page, so the two must change together.
constexpr ControlTemplate kSheetControls[] = {
    {gui::kTreeAreaId, ControlKind::ListBox, "", {8, 10, 113, 182}, gui::kDisabled},
    {1, ControlKind::DefaultButton, "&OK", {262, 201, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {316, 201, 50, 14}},
};
constexpr DialogTemplate kSheetTemplate{"GLOBAL_SHEET", "General Options", {373, 222}, "MS Shell Dlg", 8,
                                        kSheetControls};

// Captions and frames carry the id -1, as no code here addresses them. The page templates below
// share the size 246 by 150, so that they fit the same area beside the sheet's tree.
constexpr ControlTemplate kFreqControls[] = {
    {-1, ControlKind::GroupBox, "Default frequency conversion methods", {7, 7, 232, 100}},
    {-1, ControlKind::Static, "High to low frequency:", {15, 22, 100, 8}},
    {id::kFreqDown, ControlKind::ComboBox, "", {15, 32, 140, 100}},
    {-1, ControlKind::Static, "Low to high frequency:", {15, 52, 100, 8}},
    {id::kFreqUp, ControlKind::ComboBox, "", {15, 62, 140, 100}},
    {id::kFreqNaFlag, ControlKind::CheckBox, "Propagate NA's in conversion  Do not convert partial periods",
     {15, 84, 220, 16}},
};
constexpr DialogTemplate kFreqTemplate{"GLOBAL_FREQCONV", "", {246, 150}, "MS Shell Dlg", 8, kFreqControls};

// A page passes only the first button's id to exchangeRadio and works with the index of the chosen
// button. The order of the buttons is therefore part of the meaning: here index 0 is the setting
// switched on.
constexpr ControlTemplate kLabelControls[] = {
    {-1, ControlKind::GroupBox, "Series labels", {7, 7, 232, 46}},
    {id::kAutoLabels, ControlKind::RadioButton, "Automatic command history in series labels", {15, 20, 210, 10},
     gui::kGroupStart},
    {id::kNoAutoLabels, ControlKind::RadioButton, "No automatic labels", {15, 34, 210, 10}},
};
constexpr DialogTemplate kLabelTemplate{"GLOBAL_SERIES_LABELS", "", {246, 150}, "MS Shell Dlg", 8,
                                        kLabelControls};

constexpr ControlTemplate kAutoControls[] = {
    {-1, ControlKind::GroupBox, "Auto-series evaluation errors", {7, 7, 232, 46}},
    {id::kReportErrors, ControlKind::RadioButton, "Report evaluation errors in statistical views and procs",
     {15, 20, 220, 10}, gui::kGroupStart},
    {id::kErrorsAsNa, ControlKind::RadioButton, "Treat evaluation errors as NAs", {15, 34, 220, 10}},
};
constexpr DialogTemplate kAutoTemplate{"GLOBAL_SERIES_AUTO", "", {246, 150}, "MS Shell Dlg", 8, kAutoControls};

constexpr ControlTemplate kAlphaControls[] = {
    {-1, ControlKind::Static, "Maximum number of characters in an alpha series observation:", {7, 9, 232, 8}},
    {id::kAlphaLength, ControlKind::Edit, "", {7, 21, 50, 12}},
};
constexpr DialogTemplate kAlphaTemplate{"GLOBAL_ALPHALEN", "", {246, 150}, "MS Shell Dlg", 8, kAlphaControls};

// Single precision comes first, so the radio index 0 stands for it, as WorkfileSaveChoice expects.
constexpr ControlTemplate kWfSaveControls[] = {
    {-1, ControlKind::GroupBox, "Series storage", {7, 7, 232, 40}},
    {id::kSinglePrecision, ControlKind::RadioButton, "&Single precision   (7 digit accuracy)", {15, 19, 200, 10},
     gui::kGroupStart},
    {id::kDoublePrecision, ControlKind::RadioButton, "&Double precision  (16 digit accuracy)", {15, 32, 200, 10}},
    {id::kCompression, ControlKind::CheckBox, "&Use compression", {15, 53, 200, 10}},
    {-1, ControlKind::Static, "(Compressed files are not compatible with Tamrix versions prior to 5.0)",
     {25, 65, 214, 16}},
    {id::kPromptOnSave, ControlKind::CheckBox, "&Prompt on each Save", {15, 85, 200, 10}},
    {id::kBackupWorkfile, ControlKind::CheckBox,
     "On Save overwrites, keep the previous .WF1 file using the file extension .~F1", {15, 101, 224, 20}},
};
constexpr DialogTemplate kWfSaveTemplate{"GLOBAL_WF_SAVEOPT", "", {246, 150}, "MS Shell Dlg", 8,
                                         kWfSaveControls};

// The first four radio buttons follow the order of kStoreBits; moving one here without its bits
// would store another choice than the one shown. The doubled ampersands show as one, where a
// single one would mark a mnemonic.
constexpr ControlTemplate kStoreControls[] = {
    {-1, ControlKind::GroupBox, "Group store", {7, 7, 232, 66}},
    {id::kStoreSeparate, ControlKind::RadioButton, "Group definition && series as separate objects",
     {15, 19, 210, 10}, gui::kGroupStart},
    {id::kStoreOneObject, ControlKind::RadioButton, "Group definition && series as one object", {15, 31, 210, 10}},
    {id::kStoreSeriesOnly, ControlKind::RadioButton, "Store only the series (as separate objects)",
     {15, 43, 210, 10}},
    {id::kStoreGroupOnly, ControlKind::RadioButton, "Store only the group definition", {15, 55, 210, 10}},
    {id::kStorePrompt, ControlKind::CheckBox, "Prompt on each group store", {15, 79, 200, 10}},
    {-1, ControlKind::GroupBox, "Series storage", {7, 95, 232, 40}},
    {id::kStoreSingle, ControlKind::RadioButton, "Single precision  (7 digit accuracy)", {15, 107, 200, 10},
     gui::kGroupStart},
    {id::kStoreDouble, ControlKind::RadioButton, "Double precision  (16 digit accuracy)", {15, 120, 200, 10}},
};
constexpr DialogTemplate kStoreTemplate{"GLOBAL_DB_STORE", "", {246, 150}, "MS Shell Dlg", 8, kStoreControls};

// The three radio buttons follow the order of kFetchBits.
constexpr ControlTemplate kFetchControls[] = {
    {-1, ControlKind::GroupBox, "Group fetch", {7, 7, 232, 54}},
    {id::kFetchBoth, ControlKind::RadioButton, "Fetch both group definition && series", {15, 19, 210, 10},
     gui::kGroupStart},
    {id::kFetchSeriesOnly, ControlKind::RadioButton, "Fetch only the series in the group", {15, 31, 210, 10}},
    {id::kFetchGroupOnly, ControlKind::RadioButton, "Fetch only the group definition", {15, 43, 210, 10}},
    {id::kFetchPrompt, ControlKind::CheckBox, "Prompt on each group fetch", {15, 67, 200, 10}},
};
constexpr DialogTemplate kFetchTemplate{"GLOBAL_DB_FETCH", "", {246, 150}, "MS Shell Dlg", 8, kFetchControls};

// There are two independent radio groups. Each first button carries kGroupStart, which keeps a
// choice in one group from clearing the other.
constexpr ControlTemplate kDateControls[] = {
    {-1, ControlKind::GroupBox, "Date order", {7, 7, 232, 40}},
    {id::kMonthFirst, ControlKind::RadioButton, "&Month/Day/Year", {15, 19, 150, 10}, gui::kGroupStart},
    {id::kDayFirst, ControlKind::RadioButton, "&Day/Month/Year", {15, 32, 150, 10}},
    {-1, ControlKind::GroupBox, "Quarterly/Monthly display", {7, 53, 232, 40}},
    {id::kColonDelimiter, ControlKind::RadioButton, "Colon delimiter", {15, 65, 150, 10}, gui::kGroupStart},
    {id::kFrequencyDelimiter, ControlKind::RadioButton, "Frequency delimiter", {15, 78, 150, 10}},
};
constexpr DialogTemplate kDateTemplate{"GLOBAL_DATES", "", {246, 150}, "MS Shell Dlg", 8, kDateControls};

constexpr ControlTemplate kEstimationControls[] = {
    {-1, ControlKind::GroupBox, "Iteration control", {7, 7, 232, 44}},
    {-1, ControlKind::Static, "Max Iterations:", {15, 20, 60, 8}},
    {id::kMaxIterations, ControlKind::Edit, "", {80, 18, 70, 12}},
    {-1, ControlKind::Static, "Convergence:", {15, 35, 60, 8}},
    {id::kConvergence, ControlKind::Edit, "", {80, 33, 70, 12}},
    {-1, ControlKind::GroupBox, "Derivative methods", {7, 55, 232, 60}},
    {-1, ControlKind::Static, "Select method to favor:", {15, 66, 100, 8}},
    {id::kFavourAccuracy, ControlKind::RadioButton, "&Accuracy", {25, 77, 60, 10}, gui::kGroupStart},
    {id::kFavourSpeed, ControlKind::RadioButton, "Spee&d", {95, 77, 60, 10}},
    {id::kNumericOnly, ControlKind::CheckBox, "Use &numeric only", {15, 98, 120, 10}},
    {id::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {7, 119, 120, 10}},
    {-1, ControlKind::Static, "These settings may be overriden in individual equations and other estimation objects.",
     {7, 132, 232, 16}},
};
constexpr DialogTemplate kEstimationTemplate{"GLOBAL_EQOPTIONS", "", {246, 150}, "MS Shell Dlg", 8,
                                             kEstimationControls};

// Runs while the program's statics are initialised, so that the templates are known by name before
// a sheet or page asks for them. A template added above needs its entry in this list too.
const bool kGlobalOptionsSheetRegistered = [] {
  for (const DialogTemplate* t : {&kSheetTemplate, &kFreqTemplate, &kLabelTemplate, &kAutoTemplate,
                                  &kAlphaTemplate, &kWfSaveTemplate, &kStoreTemplate, &kFetchTemplate,
                                  &kDateTemplate, &kEstimationTemplate}) {
    gui::registerDialogTemplate(*t);
  }
  return true;
}();

// An optional sign and the digits that follow; text that does not read as
// a whole number gives nothing.
std::optional<int32_t> wholeNumberOf(std::string_view text) {
  text = trimmedView(text, BlankSet::kUpToSpaceOrDelete);
  // from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must have been used: "12" is a number, "12a" and "1.5" are not. Digits beyond
  // the 64-bit range are an error as well and give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // A number that fits 64 bits but not 32 is held at the limit: 3000000000 becomes 2147483647, not
  // a wrapped negative value.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A number as the user types it: "NA" (any case) and text that reads as
// no number give the missing value.
double typedNumber(std::string_view text) {
  const std::string cut = trimmedText(text, BlankSet::kUpToSpaceOrDelete);
  if (cut.empty() || asciiEqualsNoCase(cut, "NA")) return NA;
  const char* end = nullptr;
  const double value = scanCNumber(cut.c_str(), &end);
  // The scan must reach the end of the text, so "0.01x" counts as missing rather than as 0.01; an
  // infinite result counts as missing too.
  if (end != cut.c_str() + cut.size() || !std::isfinite(value)) return NA;
  return value;
}

// Edits the two default conversion methods and the NA flag, which share one settings word: the
// down code in bits 0 to 3, the flag in bit 7 and the up code in bits 8 to 11. The codes run from
// 1 to 7 and the list indices from 0 to 6.
class FreqConvDialog final : public GlobalOptionPage {
 public:
  explicit FreqConvDialog(gui::TreePropertySheet& sheet) : GlobalOptionPage("GLOBAL_FREQCONV", sheet) {
    const int32_t word = globalSettings().frequencyConversion;
    // A code outside 1 to 7 shows the first entry, so a damaged or unset word still gives a valid
    // selection.
    const auto entryOf = [](int32_t code) { return code >= 1 && code <= 7 ? code - 1 : 0; };
    down_ = entryOf(word & 0xF);
    up_ = entryOf((word >> 8) & 0xF);
    na_ = (word & 0x80) != 0 ? 1 : 0;
  }

  bool apply() override {
    // A negative index, as from a list without a selection, is stored as the first entry. Example:
    // down index 1, up index 3 and the flag set give 2 + 256 * 4 + 128 = 1154, which the
    // constructor splits into 1, 3 and 1 again.
    const int32_t word = (std::max(down_, 0) + 1) + 256 * (std::max(up_, 0) + 1) + (na_ != 0 ? 128 : 0);
    globalSettings().frequencyConversion = word;
    writeOption(settingskey::kFrequencyConversion, word);
    return true;
  }

 protected:
  void onInitialise() override {
    // The place of an entry is its stored code less 1, so entries must not be sorted or inserted
    // in the middle; settings already saved would then mean another method.
    fillList(id::kFreqDown, {"Average observations", "Sum observations", "First observation", "Last observations",
                             "Max observation", "Min observation", "No down conversions"});
    fillList(id::kFreqUp, {"Constant-match average", "Constant match-Sum", "Quadratic-match average",
                           "Quadratic-match sum", "Linear-match last", "Cubic-match last", "No up conversions"});
  }
  bool exchangeData(bool save) override {
    controls().exchangeListIndex(save, id::kFreqDown, down_);
    controls().exchangeListIndex(save, id::kFreqUp, up_);
    controls().exchangeCheck(save, id::kFreqNaFlag, na_);
    return true;
  }

 private:
  int32_t down_ = 0;
  int32_t up_ = 0;
  int32_t na_ = 0;
};

// A page of one radio pair over one flag setting: the first button is 1.
class FlagPairPage final : public GlobalOptionPage {
 public:
  // The key and the member pointer must name the same setting, since apply writes the value to
  // both places.
  FlagPairPage(gui::TreePropertySheet& sheet, std::string_view templateName, int32_t firstId, int32_t key,
               int32_t Settings::*field)
      : GlobalOptionPage(templateName, sheet), firstId_(firstId), key_(key), field_(field) {
    // The radio index runs opposite to the flag: a nonzero flag selects button 0, a zero flag
    // button 1. apply turns it round again.
    choice_ = globalSettings().*field_ != 0 ? 0 : 1;
  }

  bool apply() override {
    const int32_t value = choice_ == 0 ? 1 : 0;
    globalSettings().*field_ = value;
    writeOption(key_, value);
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeRadio(save, firstId_, choice_);
    return true;
  }

 private:
  int32_t firstId_;
  int32_t key_;
  int32_t Settings::*field_;
  int32_t choice_ = 0;
};

// Edits the longest alpha length as text, and is the one page here whose apply can refuse and keep
// the sheet open.
class GlobalAlphaTruncDialog final : public GlobalOptionPage {
 public:
  explicit GlobalAlphaTruncDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_ALPHALEN", sheet), text_(std::to_string(globalSettings().alphaTruncation)) {}

  bool apply() override {
    // An empty field means no change, so the old length stays and the page succeeds.
    if (trimmedView(text_, BlankSet::kUpToSpaceOrDelete).empty()) return true;
    const std::optional<int32_t> typed = wholeNumberOf(text_);
    if (typed && *typed > 0) {
      // A length above the limit is stored as the limit, yet still reported: typing 1500 stores
      // 1000, shows the error and returns false. Zero, negative numbers and other text store
      // nothing and take the same error path.
      globalSettings().alphaTruncation = std::min(*typed, kLongestAlpha);
      writeOption(settingskey::kAlphaTruncate, globalSettings().alphaTruncation);
      if (*typed <= kLongestAlpha) return true;
    }
    threadErrorSet(kInvalidAlphaLength);
    // The error is shown at once, while the sheet is still open for the text to be corrected.
    showThreadError();
    return false;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeLimitedText(save, id::kAlphaLength, text_, 8);
    return true;
  }

 private:
  std::string text_;
};

// Leaves the packing of the bits to WorkfileSaveChoice, which the per-save dialog uses too. The
// backup flag is a setting of its own, outside the word, and so is written under its own key.
class GlobalWFSaveDialog final : public GlobalOptionPage {
 public:
  explicit GlobalWFSaveDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_WF_SAVEOPT", sheet),
        choice_(WorkfileSaveChoice::fromWord(globalSettings().workfileStorageOptions,
                                             globalSettings().backupWorkfile)) {}

  bool apply() override {
    globalSettings().workfileStorageOptions = choice_.word();
    globalSettings().backupWorkfile = choice_.backup;
    writeOption(settingskey::kWorkfileStorage, choice_.word());
    writeOption(settingskey::kBackupWorkfile, choice_.backup);
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    choice_.exchange(controls(), save);
    return true;
  }

 private:
  WorkfileSaveChoice choice_;
};

// The store bits of the radio buttons, in the template's order.
constexpr int32_t kStoreBits[] = {2 | 4, 1, 2, 4};

// Edits the store half of the database options. The word is shared with GlobalDBFetchDialog, so
// each page changes only its own bits.
class GlobalDBStorageDialog final : public GlobalOptionPage {
 public:
  explicit GlobalDBStorageDialog(gui::TreePropertySheet& sheet) : GlobalOptionPage("GLOBAL_DB_STORE", sheet) {
    const int32_t word = globalSettings().databaseStorageOptions;
    // The order of the tests matters. Bit 1 wins over the others, and 2 and 4 together must be
    // tested before 4 alone, which would also match them. A word with none of these bits falls to
    // index 2, the series only.
    if ((word & 1) != 0) {
      kind_ = 1;
    } else if ((word & 6) == 6) {
      kind_ = 0;
    } else if ((word & 4) != 0) {
      kind_ = 3;
    } else {
      kind_ = 2;
    }
    prompt_ = (word & 8) != 0 ? 1 : 0;
    // Bit 256 means single precision, which is radio button 0, so the index is the reverse of the
    // bit.
    precision_ = (word & 256) != 0 ? 0 : 1;
  }

  bool apply() override {
    // The word is read afresh from the settings, not kept from the constructor, so that bits the
    // fetch page has stored in the meantime survive.
    int32_t word = globalSettings().databaseStorageOptions & ~(1 | 2 | 4 | 8 | 256 | 512);
    // Adding works like setting bits because they were all cleared above. Example: index 0 with
    // prompt and single precision adds 6 + 8 + 256 = 270. The clamp keeps an index of -1 from
    // reading outside the table.
    word += kStoreBits[std::clamp(kind_, 0, 3)] + (prompt_ != 0 ? 8 : 0) + (precision_ == 0 ? 256 : 0);
    globalSettings().databaseStorageOptions = word;
    writeOption(settingskey::kDatabaseStorage, word);
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeRadio(save, id::kStoreSeparate, kind_);
    controls().exchangeCheck(save, id::kStorePrompt, prompt_);
    controls().exchangeRadio(save, id::kStoreSingle, precision_);
    return true;
  }

 private:
  int32_t kind_ = 0;
  int32_t prompt_ = 0;
  int32_t precision_ = 1;
};

// The fetch bits of the radio buttons: both parts, the series only, the group definition only.
constexpr int32_t kFetchBits[] = {32 | 64, 32, 64};

// The fetch half of the word that GlobalDBStorageDialog also edits; the two sets of bits do not
// overlap.
class GlobalDBFetchDialog final : public GlobalOptionPage {
 public:
  explicit GlobalDBFetchDialog(gui::TreePropertySheet& sheet) : GlobalOptionPage("GLOBAL_DB_FETCH", sheet) {
    const int32_t word = globalSettings().databaseStorageOptions;
    // Both bits together must be tested first. With neither bit set the page shows index 1, the
    // series only, and apply then stores that choice.
    kind_ = (word & 96) == 96 ? 0 : (word & 64) != 0 ? 2 : 1;
    prompt_ = (word & 128) != 0 ? 1 : 0;
  }

  bool apply() override {
    // Clears just this page's bits in the current word, keeping what the store page has written.
    // Index 2 with the prompt then adds 64 + 128 = 192.
    int32_t word = globalSettings().databaseStorageOptions & ~(16 | 32 | 64 | 128);
    word += kFetchBits[std::clamp(kind_, 0, 2)] + (prompt_ != 0 ? 128 : 0);
    globalSettings().databaseStorageOptions = word;
    writeOption(settingskey::kDatabaseStorage, word);
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeRadio(save, id::kFetchBoth, kind_);
    controls().exchangeCheck(save, id::kFetchPrompt, prompt_);
    return true;
  }

 private:
  int32_t kind_ = 0;
  int32_t prompt_ = 0;
};

// Edits the date order and the delimiter, and redraws open windows after storing them. It
// remembers the order it started with, because only a changed order needs the full refresh.
class GlobalDatesDialog final : public GlobalOptionPage {
 public:
  explicit GlobalDatesDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_DATES", sheet),
        startOrder_(globalSettings().dayFirstDates != 0 ? 1 : 0),
        order_(startOrder_),
        delimiter_(globalSettings().frequencyLetterDates != 0 ? 1 : 0) {}

  bool apply() override {
    // The new values must be in the settings before the windows are refreshed below, as the
    // redrawing is meant to show them.
    globalSettings().dayFirstDates = order_ == 1 ? 1 : 0;
    globalSettings().frequencyLetterDates = delimiter_ == 1 ? 1 : 0;
    writeOption(settingskey::kDateFormat, globalSettings().dayFirstDates);
    writeOption(settingskey::kFrequencyInDateFormat, globalSettings().frequencyLetterDates);
    if (order_ != startOrder_) {
      // The sample and range texts of every page are written anew.
      gui::WindowCollection().refreshNowAll(nullptr);
    } else {
      // With the order unchanged a repaint of the workfile windows is enough. It is done even when
      // the delimiter has not changed either.
      gui::WindowCollection windows;
      windows.collect(nullptr, gui::selection::kWorkfileWindows);
      for (gui::TBaseWindow* window : windows.windows()) {
        if (QMdiSubWindow* frame = window->subWindow()) frame->update();
      }
    }
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeRadio(save, id::kMonthFirst, order_);
    controls().exchangeRadio(save, id::kColonDelimiter, delimiter_);
    return true;
  }

 private:
  int32_t startOrder_;
  int32_t order_;
  int32_t delimiter_;
};

// Edits the estimation defaults. The two numbers are kept as typed text and read only in apply,
// which corrects bad input to a valid value instead of refusing it.
class EstOptionsDialog final : public GlobalOptionPage {
 public:
  explicit EstOptionsDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_EQOPTIONS", sheet),
        iterations_(std::to_string(globalSettings().maxIterations)),
        convergence_(
            trimmedText(formatNumber(globalSettings().convergence, 0, 0), BlankSet::kUpToSpaceOrDelete)) {
    const int32_t word = globalSettings().estimationOptions;
    favour_ = (word & 1) != 0 ? 1 : 0;
    numeric_ = (word & 2) != 0 ? 1 : 0;
    display_ = (word & 4) != 0 ? 1 : 0;
  }

  bool apply() override {
    Settings& s = globalSettings();
    double convergence = typedNumber(convergence_);
    // Missing or unreadable text ends at the least value, not at the former setting; so do zero
    // and negative numbers. Typing 0.5 gives 0.2.
    if (isNA(convergence) || convergence <= kLeastConvergence) convergence = kLeastConvergence;
    if (convergence >= kGreatestConvergence) convergence = kGreatestConvergence;
    s.convergence = convergence;
    // Convergence is saved as text, since writeOption takes only whole numbers.
    const std::string written = trimmedText(formatNumber(convergence, 0, 0), BlankSet::kUpToSpaceOrDelete);
    writeOptionText(settingskey::kConvergence, written);

    // Text that is no whole number counts as 0 and is raised to 1, so at least one iteration is
    // always stored.
    s.maxIterations = std::max(wholeNumberOf(iterations_).value_or(0), 1);
    writeOption(settingskey::kMaxIterations, s.maxIterations);

    // The word is built anew from three bits, so any other bit in it is dropped. Speed, numeric
    // only and display together give 1 + 2 + 4 = 7.
    s.estimationOptions = (favour_ == 1 ? 1 : 0) + (numeric_ != 0 ? 2 : 0) + (display_ != 0 ? 4 : 0);
    writeOption(settingskey::kEstimationOptions, s.estimationOptions);
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeLimitedText(save, id::kMaxIterations, iterations_, 16);
    controls().exchangeLimitedText(save, id::kConvergence, convergence_, 16);
    controls().exchangeRadio(save, id::kFavourAccuracy, favour_);
    controls().exchangeCheck(save, id::kNumericOnly, numeric_);
    controls().exchangeCheck(save, id::kDisplaySettings, display_);
    return true;
  }

 private:
  std::string iterations_;
  std::string convergence_;
  int32_t favour_ = 0;
  int32_t numeric_ = 0;
  int32_t display_ = 0;
};

// The first number of a position text.
std::string_view firstNumberOf(std::string_view position) {
  position = trimmedView(position, BlankSet::kSpace);
  // Without a blank, find gives npos and the whole text is taken. "1 2" gives "1", and "10 2"
  // gives "10", so a comparison with "1" does not mistake the two.
  return position.substr(0, position.find(' '));
}

}  // namespace

// Unpacks the stored word into control values. Precision is a radio index, so the single-precision
// bit gives 0 and its absence 1; the rest become plain 0 or 1 checks.
WorkfileSaveChoice WorkfileSaveChoice::fromWord(int32_t word, int32_t backup) {
  WorkfileSaveChoice c;
  c.precision = (word & wfsave::kSingle) != 0 ? 0 : 1;
  c.compress = (word & wfsave::kCompressed) != 0 ? 1 : 0;
  c.prompt = (word & wfsave::kPrompt) != 0 ? 1 : 0;
  c.backup = backup != 0 ? 1 : 0;
  return c;
}

// The reverse of fromWord, without the backup flag, which the caller stores separately. Any
// precision other than 0 counts as double.
int32_t WorkfileSaveChoice::word() const {
  return (precision == 0 ? wfsave::kSingle : 0) | (compress != 0 ? wfsave::kCompressed : 0) |
         (prompt != 0 ? wfsave::kPrompt : 0);
}

// Moves all four values in the direction that save gives. It takes the controls as an argument, so
// a dialog other than the options page can use it if it has the same control ids.
void WorkfileSaveChoice::exchange(gui::TemplateControls& controls, bool save) {
  controls.exchangeRadio(save, id::kSinglePrecision, precision);
  controls.exchangeCheck(save, id::kCompression, compress);
  controls.exchangeCheck(save, id::kPromptOnSave, prompt);
  controls.exchangeCheck(save, id::kBackupWorkfile, backup);
}

// The result is dropped on purpose: callers here have already changed the setting in memory, so a
// failed write does not stop the page, and its pending error is shown by runGlobalOptions.
void GlobalOptionPage::writeOption(int32_t key, int32_t value) {
  SettingsStore store(globalSettings());
  (void)store.writeInt(settingssection::kOptions, key, value);
}

void GlobalOptionPage::writeOptionText(int32_t key, std::string_view text) {
  SettingsStore store(globalSettings());
  (void)store.writeString(settingssection::kOptions, key, text);
}

// Clears the control first, so filling it again does not double the entries. A missing control, or
// one that is neither a combo box nor a list, is left alone.
void GlobalOptionPage::fillList(int32_t control, std::initializer_list<const char*> entries) {
  QWidget* widget = item(control);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->clear();
    for (const char* entry : entries) combo->addItem(ui::qt::toQString(entry));
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    list->clear();
    for (const char* entry : entries) list->addItem(ui::qt::toQString(entry));
  }
}

// The page classes are local to this file, so these makers are the way for others to create them;
// the caller gets ownership through the base type.
std::unique_ptr<GlobalOptionPage> makeFrequencyConversionPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<FreqConvDialog>(sheet);
}
// The radio id, the key and the member passed here belong together: the first button of the pair,
// the entry in the file and the same setting in memory.
std::unique_ptr<GlobalOptionPage> makeSeriesLabelPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<FlagPairPage>(sheet, "GLOBAL_SERIES_LABELS", id::kAutoLabels, settingskey::kAutoLabel,
                                        &Settings::autoLabel);
}
std::unique_ptr<GlobalOptionPage> makeAutoSeriesPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<FlagPairPage>(sheet, "GLOBAL_SERIES_AUTO", id::kReportErrors,
                                        settingskey::kAutoSeriesReportErrors, &Settings::autoSeriesReportErrors);
}
std::unique_ptr<GlobalOptionPage> makeAlphaTruncationPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalAlphaTruncDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeWorkfileSavePage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalWFSaveDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeDatabaseStorePage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalDBStorageDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeDatabaseFetchPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalDBFetchDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeDatesPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalDatesDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeEstimationPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<EstOptionsDialog>(sheet);
}

// Lives as long as the program and is not written to the settings here. It is returned by
// reference, so callers can change the remembered position.
std::string& lastGlobalOptionsPosition() {
  static std::string position;
  return position;
}

// The cast only marks the registration constant as used; the registering itself happens when that
// constant is initialised.
GlobalPropertySheet::GlobalPropertySheet(QWidget* owner) : TreePropertySheet(owner, "GLOBAL_SHEET", false, false) {
  (void)kGlobalOptionsSheetRegistered;
}

GlobalPropertySheet::~GlobalPropertySheet() = default;

// Looks on the page being shown first and then on the sheet itself. A control of a page that is
// not current is therefore not found through the sheet.
QWidget* GlobalPropertySheet::item(int32_t control) const {
  if (gui::TreePropertyPage* page = tree().currentPage()) {
    if (QWidget* found = page->item(control)) return found;
  }
  return TreePropertySheet::item(control);
}

// Fills the tree. Positions count entries in the order of these calls, so a page inserted or moved
// changes the address of those after it. In particular Fonts must remain the second top entry,
// because "1" is compared as its position here and in onCommand.
void GlobalPropertySheet::addPages() {
  const auto add = [this](std::unique_ptr<GlobalOptionPage> page, const char* label, QTreeWidgetItem* parent) {
    return addPage(std::move(page), label, parent);
  };
  // A group is an entry without a page, there only to hold others.
  const auto group = [this](const char* label) { return addPage(nullptr, label); };

  QTreeWidgetItem* windows = group("Windows");
  add(makeAppearancePage(*this), "Appearance", windows);
  add(makeWindowBehaviourPage(*this), "Window behavior", windows);
  auto fonts = std::make_unique<GlobalFontDialog>(*this);
  // The pointer is taken before ownership moves to the sheet; moving the unique_ptr does not move
  // the page, so it remains valid.
  fonts_ = fonts.get();
  add(std::move(fonts), "Fonts", nullptr);
  QTreeWidgetItem* series = group("Series and Alphas");
  add(makeFrequencyConversionPage(*this), "Frequency conversion", series);
  add(makeSeriesLabelPage(*this), "History in labels", series);
  add(makeAutoSeriesPage(*this), "Auto-series", series);
  add(makeAlphaTruncationPage(*this), "Alpha truncation", series);
  QTreeWidgetItem* sheets = group("Spreadsheets");
  add(makeTableLayoutPage(*this), "Layout", sheets);
  add(makeTableDisplayPage(*this), "Data display", sheets);
  QTreeWidgetItem* storage = group("Data storage");
  add(makeWorkfileSavePage(*this), "Workfile Save", storage);
  add(makeDatabaseStorePage(*this), "Database Store", storage);
  add(makeDatabaseFetchPage(*this), "Database Fetch", storage);
  add(makeDatesPage(*this), "Date representation", nullptr);
  add(makeEstimationPage(*this), "Estimation options", nullptr);
  QTreeWidgetItem* programs = group("Programs");
  add(makeProgramPage(*this), "General", programs);
  add(makeProgramRuntimePage(*this), "Runtime settings", programs);
  add(makeExternalInterfacePage(*this), "External program interface", nullptr);
  add(makeProxyPage(*this), "Network proxy server", nullptr);
  add(makePathPage(*this), "File locations", nullptr);
  add(makeAdvancedSystemPage(*this), "Advanced system options", nullptr);

  std::string& position = lastGlobalOptionsPosition();
  // The first opening shows "0 0", the Appearance page under Windows.
  if (position.empty()) position = "0 0";
  // The result is used as the number left over after the page's own path. For "1 2" the path ends
  // at Fonts and 2 is the font to select; a negative result means there is none.
  const int32_t font = tree().selectPagePath(position);
  if (font >= 0 && firstNumberOf(position) == "1") fonts_->selectFontToEdit(font);
}

// Notes the open page when OK is pressed, before the base class acts on the command. Cancel leaves
// the remembered position as it was.
void GlobalPropertySheet::onCommand(int32_t control) {
  if (control == 1) {
    std::string position = tree().pagePath(tree().currentPageItem());
    if (firstNumberOf(position) == "1" && fonts_ != nullptr && fonts_->fontToEdit() >= 0) {
      // The Fonts page adds the font being edited, so its third font is remembered as "1 2".
      // Without a selected font the plain path is kept.
      position += " " + std::to_string(fonts_->fontToEdit());
    }
    lastGlobalOptionsPosition() = position;
  }
  TreePropertySheet::onCommand(control);
}

// Goes to a position and tells whether it was reached. The page being left must first accept its
// values; if it refuses, nothing is switched.
bool GlobalPropertySheet::showPosition(std::string_view position) {
  if (gui::TreePropertyPage* shown = tree().currentPage()) {
    if (!shown->savePage(gui::SaveKind::SwitchingPages)) return false;
  }
  (void)tree().selectPagePath(position);
  // The item reached: the position itself, or its head when numbers were
  // left after a leaf.
  QTreeWidgetItem* reached = tree().currentPageItem();
  if (reached == nullptr) return false;
  const std::string path = tree().pagePath(reached);
  const std::string_view asked = trimmedView(position, BlankSet::kSpace);
  // Numbers left after a leaf are allowed: asking for "1 2" and reaching "1" succeeds. The blank
  // is checked so that "10" does not pass as "1" with something after it.
  return asked == path || (asked.size() > path.size() && asked.substr(0, path.size()) == path &&
                           asked[path.size()] == ' ');
}

// Finds a page without showing it. Each number picks a child of the level reached so far: "3 1"
// goes to Spreadsheets and then to Data display. A part that is no number, or that is out of
// range, gives null.
gui::TreePropertyPage* GlobalPropertySheet::pageAt(std::string_view position) {
  QTreeWidgetItem* level = tree().invisibleRootItem();
  for (std::string_view rest = position; !rest.empty();) {
    rest = trimmedView(rest, BlankSet::kSpace);
    const std::string_view number = rest.substr(0, rest.find(' '));
    rest.remove_prefix(number.size());
    const std::optional<int32_t> n = wholeNumberOf(number);
    if (!n || *n < 0 || *n >= level->childCount()) return nullptr;
    level = level->child(*n);
  }
  const gui::TreePageNode* node = tree().nodeOf(level);
  // A group entry has no page and so gives null as well.
  return node != nullptr ? node->page : nullptr;
}

// Errors that the pages' writes left pending are shown only here, after the modal run has ended.
void runGlobalOptions(QWidget* owner) {
  (void)gui::runModalDialog(std::make_unique<GlobalPropertySheet>(owner));
  showThreadError();
}

}  // namespace tamrix
