/*
 * Turns a section or key index into the text that stands in the settings file. Two constant tables
 * hold the texts in the order of the index constants, and the two lookups check the range before
 * they index. The settings store passes the result to the ini file and takes an empty name as
 * nothing to read or write. Nothing here changes at run time, so the lookups can be called in any
 * order.
 */
#include "runtime/settings/settings_keys.h"

#include <array>

namespace tamrix {
namespace {

// The place in the list is the index: "History" is entry 4 because kHistory is 4. Moving an entry
// would send reads and writes to another section of files that already exist.
constexpr std::array<std::string_view, settingssection::kCount> kSectionNames = {
    "Printers", "Options", "Position", "Macintosh", "History", "Database Extensions", "Database Preferences"};

// The number above a row is the index of its first entry, so "MBH", the eighth in the row of 30,
// is 37, the value of kMessageFontHeight. A name taken out would still compile, since the array
// fills its tail with empty views, but the names after it would all move down by one. The empty
// entries hold their places for that reason.
constexpr std::array<std::string_view, settingskey::kCount> kKeyNames = {
    // 0
    "Printer", "Port", "BorderBox", "Text Orientation", "Graph Orientation", "Graph Scale",
    "Graph Scale Percent", "Driver", "Graph Contrast", "Private Driver",
    // 10
    "WarnWorkFile", "WarnMatrix", "WarnList", "WarnGraph", "WarnEquation", "WarnEdit", "OneUnWorkfile",
    "OneUnMatrix", "OneUnList", "OneUnGraph",
    // 20
    "OneUnEquation", "OneUnEdit", "DateFormat", "FrequencyConversion", "ButtonBar", "Graph Defaults",
    "Graph Position", "Error Box", "X_6", "Y_6",
    // 30
    "W_6", "H_6", "Max", "EdVirt", "Path", "WF LowerCase", "Verbose Programs", "MBH", "MBW", "MBI",
    // 40
    "MBHFont", "PFH", "PFW", "PFI", "Printer Font", "Backup WF", "Backup DB", "Command Focus6",
    "Series Table", "Group Table",
    // 50
    "Dense Table", "Color Graph", "Auto Label", "Version", "PrinterResolution", "HPrinterRes", "VPrinterRes",
    "Backup PRG", "F0", "F1",
    // 60
    "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "EFH6", "EFW6",
    // 70
    "EFI6", "Editor Font", "WFH6", "WFW6", "WFI6", "Workfile Font", "TFH6", "TFW6", "TFI6", "Table Font",
    // 80
    "Default Database7", "Dialog LowerCase", "Output LowerCase", "Sheet LowerCase", "Freq in Date Format",
    "DB Storage Options", "WF Storage Options", "Convergence", "Max Iterations", "Estimation Options",
    // 90
    "DB Spec7", "Graph Save Type", "Metafile Kern", "Graph Save Color", "Graph Save Dlg", "Graph Save BBox",
    "Graph Save Units", "AutoUpdate", "", "Table NumbFormat",
    // 100
    "Table Justification", "Alpha Truncate", "Text Scale", "Text Scale Percent", "V4 Program Compat",
    "Max Error bf Halt", "Spool Apply Mode", "Spool Justification", "Spool PrintMode", "Spool Scale",
    // 110
    "Spool Scale Percent", "Spool Child Size", "Spool Include Titles", "Spool Include Comments",
    "Program Coloring", "MAT Max Obs", "Intel Op Code", "AutoSer Report Err", "Update Days", "Last Update",
    // 120
    "GrFreeze Prompt", "Color Theme", "Spreadsheet SortOrder", "Last Update Path", "Pool Threads",
    "Program ErrorLogMode", "Program ProgUserLogMode", "Program ProgProgramLogMode",
    "Program ProgStatusLineLogMode", "CX",
    // 130
    "CY", "CW", "CH", "CFLOAT", "Program WordWrap", "External Interface Case", "MATLAB ProgID", "R ProgID",
    "Component Check", "Last Component Check",
    // 140
    "Proxy Server", "Program TabSize", "Program AutoIndent", "Single Instance", "Proxy User", "Proxy Pwd",
    "COM0", "COM1", "COM2", "COM3",
    // 150
    "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "Last TDX Timestamp", "", "", "",
    // 160
    "DbBatchWritesEnabled", "Collation Locale", "Program Key", "Max Call Depth", "Keep Seasonal Files", "R Program", "R Timeout", "MATLAB Program"};

}  // namespace

std::string_view settingsSectionName(int32_t section) {
  // The check has to come before the cast, as a negative index would turn into a huge size_t.
  if (section < 0 || section >= settingssection::kCount) return {};
  return kSectionNames[static_cast<size_t>(section)];
}

// The view points into a string literal and stays valid for the whole run. Index 58 gives "F0".
std::string_view settingsKeyName(int32_t key) {
  if (key < 0 || key >= settingskey::kCount) return {};
  return kKeyNames[static_cast<size_t>(key)];
}

}  // namespace tamrix
