#pragma once
// The program's global settings record: one process-wide instance, read by
// every subsystem. Each field starts at the program's default; start-up fills
// it from the settings file (app/settings), and the dialogs that change a
// setting write the field and the file together.
// The record is changed on the GUI thread only, while no pool task runs;
// worker threads only read it.

#include <array>
#include <cstdint>
#include <string>

#include "runtime/display_format.h"

namespace tamrix {

// The kinds of object window that may warn before an untitled window closes
// and may be limited to one untitled window each.
enum class UntitledWindowKind : int32_t { kWorkfile, kMatrix, kList, kGraph, kEquation, kEdit };
inline constexpr int32_t kUntitledWindowKinds = 6;

struct UntitledWindowRule {
  // Non-zero: closing an untitled window of the kind asks first.
  int32_t warnOnClose = 1;
  // Non-zero: a new untitled window of the kind replaces the old one.
  int32_t oneUntitled = 1;
};

// A font as the settings keep it: height in points, converted to device units
// only when the font is made.
struct FontDescription {
  std::string face = "Arial";
  int32_t heightPoints = 9;
  int32_t weight = 400;
  int32_t italic = 0;
  uint8_t charset = 1;
  uint8_t quality = 1;
  uint8_t pitchAndFamily = 0x22;
};

inline constexpr int32_t kRecentFileSlots = 10;

struct Settings {
  // Made, copied and destroyed in the .cpp: the record has some fifty
  // fields, a good many of them texts, and its implicit members were compiled
  // again in every file that copies it (each SettingsScope does).
  Settings();
  Settings(const Settings& other);
  Settings& operator=(const Settings& other);
  ~Settings();

  // Untitled windows, by UntitledWindowKind.
  std::array<UntitledWindowRule, kUntitledWindowKinds> untitledWindows = {
      {{1, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}, {1, 1}}};
  // Keyboard focus goes to the command window (1) or to the active window (0);
  // editFocus is always its negation.
  int32_t commandFocus = 1;
  int32_t editFocus = 0;

  int32_t buttonBar = 1;
  // Workfile windows list names in lower case.
  int32_t workfileLowerCase = 1;
  // Keep the previous file when a workfile, database or program is saved over it.
  int32_t backupWorkfile = 1;
  int32_t backupDatabase = 1;
  int32_t backupProgram = 1;
  // The command history is written into series labels.
  int32_t autoLabel = 1;

  FontDescription printerFont = {"Arial", 10, 400, 0, 1, 1, 0x12};

  // Non-zero: dates are written and read day before month.
  int32_t dayFirstDates = 0;
  // Default frequency conversion: bits 0-3 high to low, bit 7 the NA flag,
  // bits 8-11 low to high.
  int32_t frequencyConversion = 0x101;
  // Programs update the screen and status line while they run.
  int32_t verbosePrograms = 1;
  // Version 4 compatible substitution and comparisons in programs.
  int32_t version4Compatibility = 0;
  // Errors a program may meet before it halts.
  int32_t errorsBeforeHalt = 1;
  // How deeply subroutine calls, and programs run from programs (INCLUDE,
  // EXEC, RUN), may nest: past it a program that calls itself without end
  // stops with an error rather than taking all memory.
  int32_t maxCallDepth = 10000;
  // Spreadsheet options of series, group and matrix views.
  int32_t seriesTableOptions = 0;
  int32_t groupTableOptions = 1;
  int32_t denseTableOptions = 0;
  int32_t spreadsheetSortOrder = 0;
  // Program editor.
  int32_t programColoring = 1;
  int32_t programWordWrap = 1;
  int32_t programAutoIndent = 0;
  int32_t programTabSize = 5;

  // The next recent-file slot that nextRecentFile returns (0 to 10).
  int32_t recentFileCursor = 0;

  // Non-zero: the picture letter F writes the calendar's frequency letter
  // (1990Q1) instead of ":" (1990:1).
  int32_t frequencyLetterDates = 1;
  // Expressions are compiled to machine code.
  int32_t nativeCodeExpressions = 1;
  // Database store and fetch option bits; workfile save bits (256 single
  // precision, 512 compression, 8 prompt on each save).
  int32_t databaseStorageOptions = 238;
  int32_t workfileStorageOptions = 8;
  // Estimation defaults: iteration limit, convergence criterion and option
  // bits (1 speed over accuracy, 2 numeric derivatives only, 4 show settings).
  int32_t maxIterations = 500;
  double convergence = 0.0001;
  int32_t estimationOptions = 0;

  // Graph export dialog: file type, metafile kerning, colour, bounding box,
  // show the dialog, size units.
  int32_t graphSaveType = 1;
  int32_t graphSaveKerning = 1;
  int32_t graphSaveColor = 1;
  int32_t graphSaveBoundingBox = 1;
  int32_t graphSaveDialog = 1;
  int32_t graphSaveUnits = 0;

  int32_t autoUpdate = 1;
  // The most characters an alpha series keeps per observation.
  int32_t alphaTruncation = 80;
  // Non-zero: an assignment that stored longer alpha values warns (1733).
  int32_t alphaTruncationWarnings = 1;
  // 1: evaluation errors of auto-series are reported; 0: they become NA.
  int32_t autoSeriesReportErrors = 1;
  // Names exchanged with R and MATLAB in upper case (1) or lower case (0).
  int32_t externalInterfaceCase = 0;
  std::string matlabProgId = "MATLAB.Application";
  std::string rProgId = "StatConnectorSrv.StatConnector";
  // The R program the R link starts (searched along PATH without a "/"),
  // and how long one request to R may take in seconds (0: no limit).
  std::string rProgram = "R";
  int32_t rTimeout = 0;
  // The program the MATLAB link's stand-in runs (GNU Octave's command line).
  std::string matlabProgram = "octave-cli";
  // The locale whose collation orders text keys in sorts, merges and word lists.
  std::string collationLocale = "en_US";
  int32_t componentCheck = 1;
  std::string lastComponentCheck = "1/1/2007";

  // The proxy the network clients use; empty when none.
  std::string proxyServer;
  std::string proxyUser;
  std::string proxyPassword;

  int32_t mainWindowMaximised = 1;
  // Days between automatic update checks (0: none), the date of the last
  // check and the last downloaded update file.
  int32_t updateDays = 0;
  std::string lastUpdate = "1/1/2007";
  std::string lastUpdatePath;

  // The folder (Windows-1252) that file names without a folder refer to;
  // empty means the current directory.
  std::string defaultDataFolder;
  // The folder into which files named by URLs are downloaded (each download
  // in a private folder of its own); empty means the temporary folder.
  std::string downloadFolder;
  // The program's folders, as the file system names them.
  std::string programFolder;
  std::string tempFolder;
  std::string iniFolder;
  std::string databaseIniFolder;
  std::string helpFolder;
  std::string documentsFolder;
  // The databases' object-alias file, in the database ini folder.
  std::string objectAliasFile;

  // The default database in its stored text form; empty when none.
  std::string defaultDatabaseText;

  // Recently used files, index 0 the most recent; empty slots are empty texts.
  std::array<std::string, kRecentFileSlots> recentFiles;

  int32_t graphFreezePrompt = 1;
  // 1 to 8 fixes the number of pool threads; anything else means automatic.
  int32_t threadCountSetting = 0;
  // Files opened from the desktop go to the running instance.
  int32_t singleInstance = 0;
  // The private folders the seasonal adjustment programs work in stay on
  // disk after the run (the options key "Keep Seasonal Files" set to 1).
  bool keepSeasonalFiles = false;
  int32_t lastExtensionCheck = 0;
  int32_t databaseBatchWrites = 0;

  // The most observations a workfile page or matrix may have.
  int32_t maxObservations = 4000000;

  // Program fonts: the editor, the workfile windows, the tables and the
  // message boxes (height 0 there: the system's message font).
  FontDescription editorFont;
  FontDescription workfileFont;
  FontDescription tableFont;
  FontDescription messageBoxFont;

  // A year y below 100 reads as 2000 + y when y < pivot, else 1900 + y.
  int32_t twoDigitYearPivot = 30;
  // Non-zero: period dates of series shown by the page's frequency use the
  // bracketed forms (1990[Q]1) instead of the colon forms (1990:1).
  int32_t bracketPeriodDates = 0;
  // The format record that new records start from when no value kind is
  // given; the table number format and justification settings fill it.
  DisplayFormat defaultDisplayFormat;
  // Non-zero: object names and command text are kept in lower case instead
  // of upper case (quoted text keeps its case either way).
  int32_t lowerCaseNames = 0;
  // Non-zero: commands that change an object add a line to its history label.
  int32_t recordObjectHistory = 1;
  // The folder of add-in programs (Windows-1252) that "<ADDINS>" in a file
  // name stands for; empty means "addins" in the settings folder.
  std::string addInsFolder;

  // The order hint that date readers take from the day-first setting.
  int32_t dateOrderHint() const { return dayFirstDates != 0 ? 0x24 : 0x12; }

  // Copies every field of `other`; the options sheet's working copies use it.
  void assign(const Settings& other) { *this = other; }

  // The recent-file list in order: the first slot, then one slot per call;
  // an empty text after the last slot.
  const std::string& firstRecentFile();
  const std::string& nextRecentFile();
};

// The process-wide record.
Settings& globalSettings();

// Restores the global settings as they were when it was made; tests and
// temporary changes use it.
class SettingsScope {
 public:
  SettingsScope() : saved_(globalSettings()) {}
  ~SettingsScope() { globalSettings() = saved_; }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

 private:
  Settings saved_;
};

}  // namespace tamrix
