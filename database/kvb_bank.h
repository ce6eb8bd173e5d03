#pragma once
// The KVB Basic Economics databank read directly: a directory file
// "TSPBSE.DIR" (the base path of the bank files, then the highest name of
// each bank) and per bank k three files named by the base path, k and
// ".KEY" (15-byte name records), ".IND" (84-byte index records) and ".DT"
// (the values as old-style binary singles). Series are described on the
// status line, fetched into the active page, copied into series text files
// or stored into a database of the program.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class FileSpecification;
class HelperWF;

inline constexpr int32_t kKvbNotFoundError = errorcode::kNotFound;
inline constexpr size_t kKvbKeyRecordSize = 15;
inline constexpr size_t kKvbIndexRecordSize = 84;
inline constexpr int32_t kKvbMaxDirectoryLines = 40;
// The MBF word that stands for NA in the bank files.
inline constexpr uint32_t kKvbNAWord = 0x06081CEA;

// The value of a little-endian word of a bank file: 0 is 0, kKvbNAWord NA,
// any other an MBF single.
double kvbValue(uint32_t word);

// An index record taken apart.
struct KvbIndexRecord {
  int8_t frequencyByte = 0;
  int16_t firstCode = 0;
  int16_t lastCode = 0;
  double position = 0;  // the first value, counted in words from 1
  std::string description;
};
KvbIndexRecord parseKvbIndexRecord(const uint8_t (&bytes)[kKvbIndexRecordSize]);

// The date text of a bank date code ("1989:3", or the year for annual data).
std::string kvbDateText(int16_t code, int32_t frequency);

struct MarrowbyBankDirectory {
  int32_t lineCount = 0;
  int32_t record = 0;          // 1-based, of the key found last
  int64_t dataPosition = 0;    // byte position of the series' first value
  std::vector<std::string> lines;
  std::string bankPath;        // line 1 followed by the bank number
  int32_t frequency = 0;       // 13 monthly, 12 quarterly, 10 annual
  std::string firstDate;
  std::string lastDate;
  std::string frequencyWord;
  std::string description;

  // Reads the directory file: the settings folder's, else the program
  // folder's. Fewer than two lines: error 182 "KVB Database".
  bool load();
  // The same from the text of a directory file.
  bool loadText(std::string_view text);
  // The bank of the (upper-cased) name; error 182 with the name above every line.
  bool findBank(const std::string& name);
  // Bank k's path: line 1 and k, a relative one taken in the default folder.
  void selectBank(int32_t k);
  // Finds the name's key and reads its index record; error 182 when the
  // bank has no such key.
  bool describe(const std::string& name);
  // Takes index record `record` (1-based) of the open index file for the name.
  bool readIndexRecord(FileSpecification& index, int32_t record, const std::string& name);
  // The text describe shows on the status line.
  std::string statusText() const;
  // The series described last, read into a new helper under the name
  // ("X" appended when it is no object name, to the token as well).
  std::unique_ptr<HelperWF> readSeries(std::string& name, std::string* token);
};

}  // namespace tamrix
