#pragma once
// The program's global settings record: one process-wide instance, read by
// every subsystem. Only the fields that built code reads exist so far; each
// starts at the program's default until the settings file is loaded.
// The record is changed on the GUI thread only, while no pool task runs;
// worker threads only read it.

#include <cstdint>
#include <string>

#include "runtime/display_format.h"

namespace tamrix {

struct Settings {
  // Non-zero: dates are written and read day before month.
  int32_t dayFirstDates = 0;
  // Non-zero: the picture letter F writes the calendar's frequency letter
  // (1990Q1) instead of ":" (1990:1).
  int32_t frequencyLetterDates = 1;
  // A year y below 100 reads as 2000 + y when y < pivot, else 1900 + y.
  int32_t twoDigitYearPivot = 30;
  // Non-zero: period dates of series shown by the page's frequency use the
  // bracketed forms (1990[Q]1) instead of the colon forms (1990:1).
  int32_t bracketPeriodDates = 0;
  // The format record that new records start from when no value kind is given.
  DisplayFormat defaultDisplayFormat;
  // 1 to 8 fixes the number of pool threads; anything else means automatic.
  int32_t threadCountSetting = 0;
  // Non-zero: object names and command text are kept in lower case instead
  // of upper case (quoted text keeps its case either way).
  int32_t lowerCaseNames = 0;
  // The folder (Windows-1252) that file names without a folder refer to;
  // empty means the current directory.
  std::string defaultDataFolder;
  // The folder of add-in programs (Windows-1252) that "<ADDINS>" in a file
  // name stands for; empty means "addins" in the settings folder.
  std::string addInsFolder;

  // The order hint that date readers take from the day-first setting.
  int32_t dateOrderHint() const { return dayFirstDates != 0 ? 0x24 : 0x12; }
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
