#pragma once
// TSD files: a plain-text databank of time series, one record per series.
// A record is two header lines (the name and description; the source, a
// time stamp, the first and last date and the frequency code) followed by
// the values, five to a line in fields of 15 characters. Series of a page
// are written to such files, a whole file is read into a new workfile, and
// the records of a file are merged into the active page with frequency
// conversion (also the result of the FTP data request service).
//
// Every operation returns at once while the thread has an error pending and
// reports failure through the thread's error record.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class FileSpecification;
class series;
class vsample;
class workbook;
class workfile;

inline constexpr int32_t kTsdHeaderError = 252;
inline constexpr int32_t kTsdNoDailySwitchesError = 253;
inline constexpr int32_t kTsdPartialWeekendError = 254;
inline constexpr int32_t kTsdWeekdayGapError = 255;
inline constexpr int32_t kTsdEndOfFileError = errorcode::kUnexpectedEnd;

// The header of one record as read.
struct TsdHeader {
  std::string name;         // trimmed, upper-cased
  std::string description;  // columns 17-80 of line 1, trimmed
  std::string source;       // columns 17-32 of line 2, trimmed
  std::string firstDate;    // the program's date text
  std::string lastDate;
  std::string stamp;        // columns 33-40, informational
  int32_t frequency = 39;

  // Reads and checks the two header lines at the file position; blank lines
  // before the first are skipped. False with an error pending.
  bool read(FileSpecification& file);
};

// What a scan of a whole file found.
struct TsdFileScan {
  int32_t observations = 0;
  int32_t frequency = 39;
  std::string firstDate;
  std::string lastDate;
  int32_t records = 0;

  // Scans the file from its start and rewinds it at the end. Records of
  // another frequency than the first are error 250 unless tolerant.
  bool scan(FileSpecification& file, bool tolerant);
};

// A TSD file's full path: a name without an extension gets ".tsd" (for
// reading ".TSD" when only that file exists).
vstring tsdFileName(const std::string& name, bool reading);

// The TSD code written in columns 61-80 for a page frequency; null for a
// frequency without one.
const char* tsdFrequencyCode(int32_t frequency);
// The TSD date form of an observation of the range (YYYY01, YYYYPP or YYYYMMDD).
std::string tsdDateText(const vsample& range, int32_t obs);
// The program's date text of a TSD date at a frequency; error 250 and empty
// for a frequency without a TSD form.
std::string tsdDateToDateText(std::string_view text, int32_t frequency, bool dayFirst);

// The 15-character field of a value; NA is written as 1.0E+15.
std::string tsdValueText(double value);
// The value of a field as read: a number as the C library reads it, NA for
// the exact text "NA" and for the three stand-ins of NA.
double tsdFieldValue(std::string_view field);

// The value reader's line and column persist between calls; opening a file
// for reading starts them afresh.
void resetTsdValueReader();
// The next value of the current record; with `last` the next call starts a
// new line. Error 49 when the field is missing.
double readTsdValue(FileSpecification& file, bool last);

// The two header lines of the series over the observations first..last of
// the page. Error 250 for a frequency without a TSD code.
bool writeTsdRecordHeader(FileSpecification& file, const series& s, const workfile& page, int32_t first,
                          int32_t last);
// One record from the first to the last valid observation; a series with no
// valid observation is not written (there is nothing to read back).
bool writeTsdRecord(FileSpecification& file, const series& s, const workfile& page);
// Every numeric series of the page but its residual and constant series.
bool writePageToTsd(FileSpecification& file, workfile& page);

// The record at the file position into a new series of the active page.
series* readTsdRecordIntoPage(FileSpecification& file);
// Merges every record of the file into the active page with the conversion
// code; records that cannot be placed end in error 250 naming them.
bool mergeTsdFile(const vstring& path, int16_t conversionCode);
// Reads the whole file into a new workfile, which becomes current; on any
// failure the new workfile is gone and the previous page is active again.
workbook* loadTsdFile(const vstring& path);

}  // namespace tamrix
