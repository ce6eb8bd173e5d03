#pragma once
// The "General Options" sheet: the one place where the program-wide settings
// are edited. A tree of pages; each page copies its values from the settings
// record when the sheet opens and, on OK, stores them in the record and
// writes them to "Tamrix32.ini" at once. The sheet reopens on the page of
// the last OK of this run. Also the per-save "Workfile Save" dialog.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/controls/tree_sheet.h"

namespace tamrix {

class GlobalFontDialog;

// Control ids of the pages, by page.
namespace globalopt {
// "Frequency conversion"
inline constexpr int32_t kFreqNaFlag = 682;
inline constexpr int32_t kFreqUp = 683;
inline constexpr int32_t kFreqDown = 684;
// "History in labels"
inline constexpr int32_t kAutoLabels = 270;
inline constexpr int32_t kNoAutoLabels = 271;
// "Auto-series"
inline constexpr int32_t kReportErrors = 302;
inline constexpr int32_t kErrorsAsNa = 303;
// "Alpha truncation"
inline constexpr int32_t kAlphaLength = 340;
// "Workfile Save" (and the per-save dialog)
inline constexpr int32_t kSinglePrecision = 1895;
inline constexpr int32_t kDoublePrecision = 1896;
inline constexpr int32_t kCompression = 1897;
inline constexpr int32_t kPromptOnSave = 1898;
inline constexpr int32_t kBackupWorkfile = 1899;
// "Database Store"
inline constexpr int32_t kStoreOneObject = 1880;
inline constexpr int32_t kStoreSeparate = 1881;
inline constexpr int32_t kStoreGroupOnly = 1882;
inline constexpr int32_t kStoreSeriesOnly = 1883;
inline constexpr int32_t kStorePrompt = 1887;
inline constexpr int32_t kStoreSingle = 1889;
inline constexpr int32_t kStoreDouble = 1890;
// "Database Fetch"
inline constexpr int32_t kFetchBoth = 1884;
inline constexpr int32_t kFetchSeriesOnly = 1885;
inline constexpr int32_t kFetchGroupOnly = 1886;
inline constexpr int32_t kFetchPrompt = 1888;
// "Date representation"
inline constexpr int32_t kMonthFirst = 670;
inline constexpr int32_t kDayFirst = 671;
inline constexpr int32_t kColonDelimiter = 672;
inline constexpr int32_t kFrequencyDelimiter = 673;
// "Estimation options"
inline constexpr int32_t kMaxIterations = 613;
inline constexpr int32_t kConvergence = 614;
inline constexpr int32_t kFavourSpeed = 617;
inline constexpr int32_t kFavourAccuracy = 618;
inline constexpr int32_t kNumericOnly = 619;
inline constexpr int32_t kDisplaySettings = 1714;
// "Appearance"
inline constexpr int32_t kButtonBars = 415;
inline constexpr int32_t kBasicTheme = 416;
inline constexpr int32_t kCaptionStyle = 417;
inline constexpr int32_t kBackground = 418;
// "Window behavior": warn 401-405, one untitled 406-411
inline constexpr int32_t kWarnFirst = 401;
inline constexpr int32_t kOneUntitledFirst = 406;
inline constexpr int32_t kFocusCommand = 412;
inline constexpr int32_t kFocusActive = 413;
inline constexpr int32_t kOpenInNew = 400;
inline constexpr int32_t kOpenInExisting = 414;
// "Fonts"
inline constexpr int32_t kFontToEdit = 1421;
inline constexpr int32_t kFontSample = 1422;
inline constexpr int32_t kFontChoose = 1423;
// "Layout"
inline constexpr int32_t kSeriesInSample = 690;
inline constexpr int32_t kSeriesLabels = 691;
inline constexpr int32_t kSeriesEdit = 692;
inline constexpr int32_t kGroupInSample = 693;
inline constexpr int32_t kGroupEdit = 694;
inline constexpr int32_t kDenseEdit = 695;
inline constexpr int32_t kSeriesMultiple = 696;
inline constexpr int32_t kSeriesAllData = 697;
inline constexpr int32_t kGroupTranspose = 698;
inline constexpr int32_t kSortOrder = 699;
// "Data display"
inline constexpr int32_t kDigits = 3900;
inline constexpr int32_t kJustification = 3901;
inline constexpr int32_t kIndent = 3902;
inline constexpr int32_t kFormat = 3903;
inline constexpr int32_t kCommaDecimal = 3904;
inline constexpr int32_t kThousands = 3905;
inline constexpr int32_t kDigitsLabel = 3906;
inline constexpr int32_t kParens = 3907;
// "General" (programs)
inline constexpr int32_t kMaxErrors = 204;
inline constexpr int32_t kVersion4 = 859;
inline constexpr int32_t kBackupProgram = 866;
inline constexpr int32_t kTabSize = 867;
inline constexpr int32_t kAutoIndent = 868;
inline constexpr int32_t kColoring = 869;
inline constexpr int32_t kWordWrap = 875;
// "Runtime settings"
inline constexpr int32_t kVerbose = 862;
inline constexpr int32_t kQuiet = 863;
// "External program interface"
inline constexpr int32_t kLowerCaseNames = 307;
inline constexpr int32_t kUpperCaseNames = 308;
inline constexpr int32_t kMatlabProgId = 361;
inline constexpr int32_t kRProgId = 362;
inline constexpr int32_t kReadingRegistry = 366;
inline constexpr int32_t kProgIdTimer = 3476;
// "Network proxy server"
inline constexpr int32_t kProxyServer = 361;
inline constexpr int32_t kProxyUser = 365;
inline constexpr int32_t kProxyPassword = 366;
// "File locations"
inline constexpr int32_t kTempPath = 2800;
inline constexpr int32_t kIniPath = 2801;
inline constexpr int32_t kProgramPath = 2802;
inline constexpr int32_t kDatabaseIniPath = 2803;
inline constexpr int32_t kDataPath = 2804;
inline constexpr int32_t kHelpPath = 2805;
// "Advanced system options"
inline constexpr int32_t kNativeCode = 1500;
inline constexpr int32_t kReserveMemory = 1501;
inline constexpr int32_t kMaxObservations = 1502;
inline constexpr int32_t kResetDefaults = 1503;
inline constexpr int32_t kPoolThreads = 1504;
}  // namespace globalopt

// The position of the page selected at the last OK of this run: the
// blank-separated child indexes from the root, and after "1" (the fonts
// page) the index of the font being edited. Empty until the first opening,
// which makes it "0 0"; kept in no file.
std::string& lastGlobalOptionsPosition();

class GlobalPropertySheet final : public gui::TreePropertySheet {
 public:
  explicit GlobalPropertySheet(QWidget* owner);
  ~GlobalPropertySheet() override;

  // The current page's control before the sheet's own, so that a script
  // fills the page it shows.
  QWidget* item(int32_t id) const override;
  // Shows the page of a position text, as a click on its tree item would
  // (the page shown before gives up its data first); false when the
  // position names no item or the page shown refused.
  bool showPosition(std::string_view position);
  // The page of a position text; null when it names a group or nothing.
  gui::TreePropertyPage* pageAt(std::string_view position);

 protected:
  void addPages() override;
  void onCommand(int32_t id) override;

 private:
  GlobalFontDialog* fonts_ = nullptr;
};

// Opens the sheet modally over `owner` (null: the main frame), then shows
// an error a page left pending.
void runGlobalOptions(QWidget* owner);

// The storage bits of a workfile save.
namespace wfsave {
inline constexpr int32_t kSingle = 0x100;
inline constexpr int32_t kCompressed = 0x200;
inline constexpr int32_t kPrompt = 0x8;
}  // namespace wfsave

// The per-save "Workfile Save" dialog over `flags` (the bits above): 1 on OK
// with the word rebuilt from the dialog, 0 on Cancel with the word as it
// was. A changed prompt bit, and only that bit, is stored in the settings.
int32_t runWorkfileSaveOptions(int32_t& flags);
// Makes the dialog the question a workfile save asks when the settings
// want it asked.
void installWorkfileSaveDialog();

}  // namespace tamrix
