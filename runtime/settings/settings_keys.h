#pragma once
// The names of the settings file: its sections and keys are addressed by
// index into two fixed tables, never by literal names, except in the section
// of database preferences, whose keys are the names of database formats.

#include <cstdint>
#include <string_view>

namespace tamrix {

// The settings file in the ini folder.
inline constexpr std::string_view kSettingsFileName = "Tamrix32.ini";

namespace settingssection {
inline constexpr int32_t kPrinters = 0;
inline constexpr int32_t kOptions = 1;
inline constexpr int32_t kPosition = 2;
inline constexpr int32_t kMacintosh = 3;  // kept in the table; never read or written
inline constexpr int32_t kHistory = 4;
inline constexpr int32_t kDatabaseExtensions = 5;
inline constexpr int32_t kDatabasePreferences = 6;
inline constexpr int32_t kCount = 7;
}  // namespace settingssection

// Key indices; a key is used in one section only. Keys without a constant
// here are read and written by the parts that own them (print setup, the
// command window, the window colours, the database extensions) by index.
namespace settingskey {
inline constexpr int32_t kWarnWorkFile = 10;         // 10-15: warn before closing an untitled window
inline constexpr int32_t kOneUntitledWorkfile = 16;  // 16-21: one untitled window of a kind
inline constexpr int32_t kDateFormat = 22;
inline constexpr int32_t kFrequencyConversion = 23;
inline constexpr int32_t kButtonBar = 24;
inline constexpr int32_t kMainLeft = 28;
inline constexpr int32_t kMainTop = 29;
inline constexpr int32_t kMainWidth = 30;
inline constexpr int32_t kMainHeight = 31;
inline constexpr int32_t kMaximised = 32;
inline constexpr int32_t kCommandHeight = 33;
inline constexpr int32_t kPath = 34;
inline constexpr int32_t kWorkfileLowerCase = 35;
inline constexpr int32_t kVerbosePrograms = 36;
inline constexpr int32_t kMessageFontHeight = 37;  // 37-40: height, weight, italic, face
inline constexpr int32_t kPrinterFontHeight = 41;  // 41-44
inline constexpr int32_t kBackupWorkfile = 45;
inline constexpr int32_t kBackupDatabase = 46;
inline constexpr int32_t kCommandFocus = 47;
inline constexpr int32_t kSeriesTable = 48;
inline constexpr int32_t kGroupTable = 49;
inline constexpr int32_t kDenseTable = 50;
inline constexpr int32_t kAutoLabel = 52;
inline constexpr int32_t kBackupProgram = 57;
inline constexpr int32_t kRecentFile0 = 58;         // 58-67: "F0" to "F9"
inline constexpr int32_t kEditorFontHeight = 68;    // 68-71
inline constexpr int32_t kWorkfileFontHeight = 72;  // 72-75
inline constexpr int32_t kTableFontHeight = 76;     // 76-79
inline constexpr int32_t kFrequencyInDateFormat = 84;
inline constexpr int32_t kDatabaseStorage = 85;
inline constexpr int32_t kWorkfileStorage = 86;
inline constexpr int32_t kConvergence = 87;
inline constexpr int32_t kMaxIterations = 88;
inline constexpr int32_t kEstimationOptions = 89;
inline constexpr int32_t kDefaultDatabase = 90;
inline constexpr int32_t kGraphSaveType = 91;
inline constexpr int32_t kMetafileKern = 92;
inline constexpr int32_t kGraphSaveColor = 93;
inline constexpr int32_t kGraphSaveDialog = 94;
inline constexpr int32_t kGraphSaveBoundingBox = 95;
inline constexpr int32_t kGraphSaveUnits = 96;
inline constexpr int32_t kAutoUpdate = 97;
inline constexpr int32_t kTableNumberFormat = 99;
inline constexpr int32_t kTableJustification = 100;
inline constexpr int32_t kAlphaTruncate = 101;
inline constexpr int32_t kVersion4Compatibility = 104;
inline constexpr int32_t kErrorsBeforeHalt = 105;
inline constexpr int32_t kProgramColoring = 114;
inline constexpr int32_t kMaxObservations = 115;
inline constexpr int32_t kNativeCode = 116;
inline constexpr int32_t kAutoSeriesReportErrors = 117;
inline constexpr int32_t kUpdateDays = 118;
inline constexpr int32_t kLastUpdate = 119;
inline constexpr int32_t kGraphFreezePrompt = 120;
inline constexpr int32_t kSpreadsheetSortOrder = 122;
inline constexpr int32_t kLastUpdatePath = 123;
inline constexpr int32_t kPoolThreads = 124;
inline constexpr int32_t kProgramWordWrap = 134;
inline constexpr int32_t kExternalInterfaceCase = 135;
inline constexpr int32_t kMatlabProgId = 136;
inline constexpr int32_t kRProgId = 137;
inline constexpr int32_t kComponentCheck = 138;
inline constexpr int32_t kLastComponentCheck = 139;
inline constexpr int32_t kProxyServer = 140;
inline constexpr int32_t kProgramTabSize = 141;
inline constexpr int32_t kProgramAutoIndent = 142;
inline constexpr int32_t kSingleInstance = 143;
inline constexpr int32_t kProxyUser = 144;
inline constexpr int32_t kProxyPassword = 145;
inline constexpr int32_t kDatabaseExtension0 = 146;  // 146-155: "COM0" to "COM9"
inline constexpr int32_t kLastExtensionCheck = 156;
inline constexpr int32_t kBatchWrites = 160;
inline constexpr int32_t kCollationLocale = 161;
inline constexpr int32_t kProgramKey = 162;  // sealed, never in clear
inline constexpr int32_t kMaxCallDepth = 163;
inline constexpr int32_t kKeepSeasonalFiles = 164;
inline constexpr int32_t kRProgram = 165;
inline constexpr int32_t kRTimeout = 166;
inline constexpr int32_t kMatlabProgram = 167;
inline constexpr int32_t kCount = 168;
}  // namespace settingskey

// The name of a section or key; empty for an index outside the tables and
// for the keys that have no name (98, and the reserved 157 to 159).
std::string_view settingsSectionName(int32_t section);
std::string_view settingsKeyName(int32_t key);

}  // namespace tamrix
