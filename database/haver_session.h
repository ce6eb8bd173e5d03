#pragma once
// Haver databases read directly through the vendor's DLX library, loaded by
// name for one command: series described on the status line, fetched into
// a helper page (and from there into the active page), and walked one by
// one for HCONVERT. The library's calls close the database after each use.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class HelperWF;

inline constexpr int32_t kHaverNotFoundError = 248;
inline constexpr int32_t kHaverLibraryMissingError = 249;
inline constexpr int32_t kHaverAccessError = 251;
inline constexpr int32_t kHaverConvertFailuresError = errorcode::kMessageText;
// The size of the variable record the library fills.
inline constexpr size_t kHaverInfoRecordSize = 232;
inline constexpr double kHaverMissing = 1.0e9;

// The program frequency of a Haver frequency (10 annual, 12 quarterly, 13
// monthly, 17 weekly, 18 five-day daily); 0 for none.
int32_t programFrequencyOfHaver(int32_t haverFrequency);
// A Haver period code of a program date text at a program frequency, and
// back; -1 and empty for a frequency without codes.
int32_t haverPeriodCode(std::string_view dateText, int32_t frequency);
std::string haverDateText(int32_t code, int32_t frequency);

struct HaverInfo {
  int32_t firstCode = 0;
  int32_t lastCode = 0;
  int32_t observations = 0;
  int32_t frequency = 0;
  std::string units;
  std::string source;
  std::string description;
};
HaverInfo parseHaverInfo(const uint8_t (&record)[kHaverInfoRecordSize]);

class HaverSession {
 public:
  HaverSession() = default;
  ~HaverSession();
  HaverSession(const HaverSession&) = delete;
  HaverSession& operator=(const HaverSession&) = delete;

  // Loads the library (error 249 when missing, 500 for a missing entry).
  bool open(const std::string& databasePath, int16_t conversionCode);
  void close();
  void setDatabase(const std::string& path);
  const std::string& databasePath() const { return databasePath_; }

  // The series' info record; its text on the status line and in the log.
  bool describe(const std::string& name);
  std::string describeText() const;
  // The series described last into a new helper; its name gets "X" when it
  // is no object name or is C or RESID.
  std::unique_ptr<HelperWF> fetch(std::string& name);
  // The name after `previous` (the first for an empty one); false at the end.
  bool nextName(const std::string& previous, std::string& name);

  int32_t programFrequency() const { return programFrequency_; }
  const std::string& firstDate() const { return firstDate_; }
  const std::string& lastDate() const { return lastDate_; }

 private:
  // The library code of a call: 1 is 251, other non-zero codes 248.
  bool checkCode(int32_t code, const std::string& name);

  std::vector<double> values_ = std::vector<double>(2100);
  std::string databasePath_;
  std::string seriesName_;
  int16_t conversionCode_ = 0;
  HaverInfo info_;
  std::string firstDate_;
  std::string lastDate_;
  int32_t programFrequency_ = 0;
  void* library_ = nullptr;
  using GetInfo = int (*)(const char*, const char*, uint8_t*);
  using GetData = int (*)(const char*, const char*, int, int, int, double*);
  using GetNextVar = int (*)(const char*, const char*, uint8_t*);
  using CloseDatabase = int (*)();
  GetInfo getInfo_ = nullptr;
  GetData getData_ = nullptr;
  GetNextVar getNextVar_ = nullptr;
  void* convertModifiedDate_ = nullptr;
  CloseDatabase closeDatabase_ = nullptr;
};

}  // namespace tamrix
