// The SPSS I/O layer over the system's statistical file library. Reading
// parses the dictionary once (stopping at the first case) and then the
// cases in blocks of rows; writing gathers the dictionary and spools the
// cases, and the file is written when it is closed, since the library
// wants the case count before the first case.

#include <readstat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "dataset/base/dataset_file.h"
#include "dataset/spss/spss_io.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

using namespace spssio;

// A block holds about this many cells: openRead divides it by the number of variables and clamps
// the result to between 1 and kMostRowsPerBlock rows. 10 variables would give 6553 rows, so 4096
// is used; 100 variables give 655; more than 65536 variables still get one row.
constexpr int32_t kCellsPerBlock = 65536;
constexpr int32_t kMostRowsPerBlock = 4096;

// Format type codes of system files, by their names.
struct FormatName {
  // Compared as a prefix of the library's format text; digits or a dot may follow it.
  const char* name;
  int32_t type;
};
// Read in both directions: parseFormat goes from name to code, formatText from code to name. Each
// code stands here once, which keeps the way back unambiguous; a second name for a code would make
// formatText use the later one.
constexpr FormatName kFormatNames[] = {
    {"DATETIME", 22}, {"PIBHEX", 7}, {"RBHEX", 12}, {"DOLLAR", 4}, {"COMMA", 3},  {"MONTH", 27},
    {"WKDAY", 26},    {"ADATE", 23}, {"JDATE", 24}, {"DTIME", 25}, {"EDATE", 38}, {"SDATE", 39},
    {"AHEX", 2},      {"DATE", 20},  {"TIME", 21},  {"MOYR", 28},  {"WKYR", 30},  {"CCA", 33},
    {"CCB", 34},      {"CCC", 35},   {"CCD", 36},   {"CCE", 37},   {"DOT", 32},   {"PCT", 31},
    {"PIB", 9},       {"QYR", 29},   {"IB", 6},     {"PK", 10},    {"RB", 11},    {"A", 1},
    {"F", 5},         {"P", 8},      {"Z", 15},     {"N", 16},     {"E", 17},
};

// Splits a format text such as "F8.2" into type 5, width 8 and 2 decimals. Empty or unknown text
// gives a default format, so the caller always gets a usable type.
SpssFormat parseFormat(const char* text, int32_t stringWidth) {
  SpssFormat f;
  // Without a format the string width decides: a text variable of width 20 becomes A20, a number
  // F8.2.
  if (text == nullptr || *text == '\0') {
    f.type = stringWidth > 0 ? 1 : 5;
    f.width = stringWidth > 0 ? stringWidth : 8;
    f.decimals = stringWidth > 0 ? 0 : 2;
    return f;
  }
  for (const FormatName& n : kFormatNames) {
    const size_t length = std::strlen(n.name);
    if (std::strncmp(text, n.name, length) != 0) continue;
    const char* rest = text + length;
    // A prefix counts only when the name ends there. "DATETIME20" also begins with "DATE", but the
    // "T" after it rejects that entry, and "E" is likewise rejected for "EDATE10". This check
    // makes the result independent of the order of the table.
    if (*rest != '\0' && (*rest < '0' || *rest > '9') && *rest != '.') continue;
    f.type = n.type;
    // strtol stops at the dot, so "8.2" gives width 8, and the decimals are read separately after
    // the dot. A name with no digits behind it gives width 0.
    f.width = static_cast<int32_t>(std::strtol(rest, nullptr, 10));
    const char* dot = std::strchr(rest, '.');
    f.decimals = dot != nullptr ? static_cast<int32_t>(std::strtol(dot + 1, nullptr, 10)) : 0;
    return f;
  }
  // An unknown name is treated as F8.2, even for a text variable, since stringWidth is consulted
  // only when the text is empty.
  f.type = 5;
  f.width = 8;
  f.decimals = 2;
  return f;
}

// The reverse of parseFormat: {5, 8, 2} becomes "F8.2" and {1, 20, 0} becomes "A20". A type that
// the table does not have is written as F with the given width and decimals.
std::string formatText(const SpssFormat& f) {
  const char* name = "F";
  for (const FormatName& n : kFormatNames)
    if (n.type == f.type) name = n.name;
  char text[32];
  // Text formats never carry decimals, and zero decimals are left out, so {5, 8, 0} gives "F8"
  // rather than "F8.0".
  if (f.type == 1 || f.decimals <= 0)
    std::snprintf(text, sizeof text, "%s%d", name, f.width);
  else
    std::snprintf(text, sizeof text, "%s%d.%d", name, f.width, f.decimals);
  return text;
}

// The library hands out UTF-8 and may give a null pointer for an item that is not there; null
// becomes an empty string here, so callers need no check of their own.
std::string fromLibrary(const char* text) {
  return text == nullptr ? std::string() : platform::programTextOfUtf8(text);
}

// Converts to UTF-8 and cuts the result to mostBytes. The limit counts bytes after conversion,
// because a character can take more bytes in UTF-8 than in the program's own text.
std::string toLibrary(std::string_view text, size_t mostBytes) {
  std::string utf8 = platform::utf8OfProgramText(text);
  if (utf8.size() <= mostBytes) return utf8;
  // If the first byte to be dropped is a continuation byte, the cut would split a character, so it
  // moves back to where that character starts. With a limit of 64 and a two-byte character at
  // bytes 63 and 64, byte 64 is a continuation, n falls to 63 and the whole character is left out.
  size_t n = mostBytes;
  while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  return utf8.substr(0, n);
}

// The number a value holds as the file stores it: the library reports the
// file's HIGHEST and LOWEST as system-missing too, and its reading of the
// number gives NaN for them, though they are the largest double and its
// negative neighbour, values like any other.
double storedNumber(const readstat_value_t& value) {
  // A double is taken straight from the value's union, past the library's own conversion; the
  // other numeric types still need that conversion.
  return value.type == READSTAT_TYPE_DOUBLE ? value.v.double_value : readstat_double_value(value);
}

// The system-missing value of the file at `path`, as the bits of its
// machine floating-point record (-DBL_MAX where it has none or the
// dictionary cannot be walked). The dictionary's records are stepped over
// up to that record or the end of the dictionary.
uint64_t systemMissingOf(const std::string& path) {
  // This default is returned whenever the walk ends early, so a short or odd file is not an error
  // here; openRead leaves it to the parser to refuse the file.
  const double defaultMissing = -DBL_MAX;
  uint64_t missing = 0;
  std::memcpy(&missing, &defaultMissing, sizeof missing);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return missing;
  bool swap = false;
  bool ok = true;
  // Once a read fails, ok stays false and later calls read nothing more, so the walk can chain
  // several reads and test ok afterwards. The value returned after a failure has no meaning.
  auto readInt = [&]() {
    uint32_t v = 0;
    ok = ok && std::fread(&v, sizeof v, 1, in) == 1;
    if (swap) v = __builtin_bswap32(v);
    return static_cast<int32_t>(v);
  };
  // Negative distances are refused: a damaged length could otherwise move the position backwards
  // and make the walk loop over the same records.
  auto skip = [&](int64_t bytes) { ok = ok && bytes >= 0 && fseeko(in, bytes, SEEK_CUR) == 0; };
  ok = std::fseek(in, 64, SEEK_SET) == 0;
  // Read while swap is still false, because this number decides the byte order: a 2 stored in the
  // other order reads as 33554432, matches neither 2 nor 3, and turns swapping on for everything
  // that follows.
  const int32_t layout = readInt();
  swap = layout != 2 && layout != 3;
  ok = ok && std::fseek(in, 176, SEEK_SET) == 0;
  // Each branch must consume its record exactly, since the next number read is taken as a record
  // type. An unknown type ends the walk, as its length cannot be known.
  while (ok) {
    const int32_t record = readInt();
    if (!ok || record == 999) break;
    if (record == 2) {
      skip(4);
      const int32_t labelled = readInt();
      const int32_t missingValues = readInt();
      skip(16);
      // The label is padded to a multiple of four bytes: a length of 10 skips 12.
      if (labelled == 1) skip((int64_t{readInt()} + 3) / 4 * 4);
      // The count is negative when the missing values include a range, but the doubles that follow
      // number its absolute value: -3 skips 24 bytes.
      skip(int64_t{std::abs(missingValues)} * 8);
    } else if (record == 3) {
      const int32_t labels = readInt();
      for (int32_t i = 0; ok && i < labels; ++i) {
        skip(8);
        unsigned char length = 0;
        ok = ok && std::fread(&length, 1, 1, in) == 1;
        // The length byte and the text together are padded to a multiple of eight, and the length
        // byte has been read already. For length 10, the 11 bytes round up to 16, of which 15
        // remain to be skipped.
        skip((int64_t{length} + 1 + 7) / 8 * 8 - 1);
      }
    } else if (record == 4) {
      skip(int64_t{readInt()} * 4);
    } else if (record == 6) {
      skip(int64_t{readInt()} * 80);
    } else if (record == 7) {
      const int32_t subtype = readInt();
      const int32_t size = readInt();
      const int32_t count = readInt();
      // The size and count are tested before the read so that eight bytes are known to belong to
      // the record. The first of its doubles is the one wanted, and the walk ends there.
      if (ok && subtype == 4 && size == 8 && count >= 1) {
        uint64_t v = 0;
        ok = std::fread(&v, sizeof v, 1, in) == 1;
        // Kept as bits in the machine's own byte order, so that onBlockValue can compare them with
        // a value the library has already swapped.
        if (ok) missing = swap ? __builtin_bswap64(v) : v;
        break;
      }
      skip(int64_t{size} * count);
    } else {
      break;
    }
  }
  std::fclose(in);
  return missing;
}

// One variable of the dictionary as onVariable gathered it. width is 0 for a number and at least 1
// for text, and the rest of the reading code tells the two apart by it.
struct ReadVariable {
  std::string name;
  std::string label;
  int32_t width = 0;
  int32_t measure = 0;
  int32_t columnWidth = 0;
  int32_t alignment = 0;
  SpssFormat format;
  int32_t missingKind = 0;
  double missing[3] = {};
  std::string missingText[3];
  // Key into ReadFile::labelSets; empty when the variable has no value labels. Several variables
  // may share one set.
  std::string labelSet;
};

// A labelled value: number is filled for a numeric set and text for a string set, and the other
// member keeps its default.
struct LabelEntry {
  double number = 0;
  std::string text;
  std::string label;
};

// The state of one file being read. openRead fills the dictionary part once; readBlock replaces
// the block part again and again, and the parser callbacks receive this struct as their context.
struct ReadFile {
  std::string path;
  std::vector<ReadVariable> variables;
  std::map<std::string, std::vector<LabelEntry>> labelSets;
  std::string label;
  std::string weight;
  // Negative while the number of cases is unknown; readCaseRecord then reads on until a block
  // comes back empty.
  int64_t rows = -1;
  time_t created = 0;
  int32_t compression = 0;
  bool zlib = false;
  // The header's count of cases was more than the file can hold.
  bool countUnstated = false;
  // The refused count, kept for the text of the warning in getNumberofCases.
  int64_t statedRows = 0;
  uint64_t systemMissing = 0;
  // The block of cases in hand and the case loaded from it.
  std::vector<double> numbers;
  // Laid out like numbers, row after row with one cell per variable. Both vectors have a cell for
  // every variable, so one index serves either, at the price of unused cells.
  std::vector<std::string> texts;
  // blockFirst is the file-wide index of the block's first row, while current counts within the
  // block: with blockFirst 4096 and current 3 the loaded case is row 4099, counted from 0.
  int64_t blockFirst = 0;
  int32_t blockRows = 0;
  int32_t current = -1;
  int32_t rowsPerBlock = 1;
  // While a block is parsed: the row being filled.
  int32_t filling = -1;
  // Set by onFirstValue, so that openRead can tell its own stop from a failed parse.
  bool aborted = false;
};

struct WriteVariable {
  std::string name;
  int32_t width = 0;
  std::string label;
  int32_t measure = 0;
  int32_t columnWidth = 0;
  int32_t alignment = 0;
  SpssFormat print;
  int32_t missingKind = 0;
  double missing[3] = {};
  std::string missingText[3];
};

// One set of numeric value labels, with labels[k] belonging to values[k], and the variables that
// use it.
struct WriteLabels {
  std::vector<std::string> names;
  std::vector<double> values;
  std::vector<std::string> labels;
};

// Everything known about a file being written. Until commitHeader the dictionary grows; afterwards
// it is fixed, and numbers and texts hold the row being filled, one entry per variable.
struct WriteFile {
  std::string path;
  int32_t compression = 1;
  std::string id;
  std::string weight;
  std::vector<WriteVariable> variables;
  std::vector<WriteLabels> labelSets;
  bool committed = false;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  // A temporary file with the committed rows. It is owned here and closed by the destructor, so a
  // file written, failed or abandoned releases it the same way.
  std::FILE* spool = nullptr;
  int64_t cases = 0;
  ~WriteFile() {
    if (spool != nullptr) std::fclose(spool);
  }
};

// ---- parser callbacks ----

int onMetadata(readstat_metadata_t* metadata, void* context) {
  auto* file = static_cast<ReadFile*>(context);
  file->rows = readstat_get_row_count(metadata);
  file->created = readstat_get_creation_time(metadata);
  file->label = fromLibrary(readstat_get_file_label(metadata));
  // Both kinds of compression are reported as 1. The zlib kind is also noted apart, because
  // openRead's estimate of the most rows a file can hold does not apply to it.
  file->compression = readstat_get_compression(metadata) == READSTAT_COMPRESS_NONE ? 0 : 1;
  file->zlib = readstat_get_compression(metadata) == READSTAT_COMPRESS_BINARY;
  return READSTAT_HANDLER_OK;
}

// Runs once per variable in dictionary order, so a variable's place in the vector is the column
// that onBlockValue and getVarHandle later use.
int onVariable(int /*index*/, readstat_variable_t* variable, const char* labelSet, void* context) {
  auto* file = static_cast<ReadFile*>(context);
  ReadVariable v;
  v.name = fromLibrary(readstat_variable_get_name(variable));
  v.label = fromLibrary(readstat_variable_get_label(variable));
  const bool text = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
  // A text variable gets at least width 1 even if the library reports 0, since width 0 would turn
  // it into a number everywhere else.
  v.width =
      text ? static_cast<int32_t>(std::max<size_t>(readstat_variable_get_storage_width(variable), 1)) : 0;
  // Same numbers as writeFile turns back into the library's constants; a change here needs the
  // matching change there. The same holds for the alignments below.
  switch (readstat_variable_get_measure(variable)) {
    case READSTAT_MEASURE_NOMINAL: v.measure = 1; break;
    case READSTAT_MEASURE_ORDINAL: v.measure = 2; break;
    case READSTAT_MEASURE_SCALE: v.measure = 3; break;
    default: v.measure = 0; break;
  }
  switch (readstat_variable_get_alignment(variable)) {
    case READSTAT_ALIGNMENT_RIGHT: v.alignment = 1; break;
    case READSTAT_ALIGNMENT_CENTER: v.alignment = 2; break;
    default: v.alignment = 0; break;
  }
  v.columnWidth = readstat_variable_get_display_width(variable);
  v.format = parseFormat(readstat_variable_get_format(variable), v.width);
  const int ranges = readstat_variable_get_missing_ranges_count(variable);
  int32_t discrete = 0;
  bool range = false;
  for (int i = 0; i < ranges && i < 3; ++i) {
    const readstat_value_t lo = readstat_variable_get_missing_range_lo(variable, i);
    const readstat_value_t hi = readstat_variable_get_missing_range_hi(variable, i);
    if (text) {
      if (discrete < 3) v.missingText[discrete++] = fromLibrary(readstat_string_value(lo));
      continue;
    }
    const double a = storedNumber(lo);
    const double b = storedNumber(hi);
    if (a == b) {
      if (discrete < 3) v.missing[discrete++] = a;
    } else if (!range) {
      range = true;
      v.missing[2] = v.missing[0];
      v.missing[0] = a;
      v.missing[1] = b;
    }
  }
  v.missingKind = range ? (discrete > 0 ? -3 : -2) : discrete;
  // Kept as the library gives it, without conversion, because onValueLabel uses the unconverted
  // name as the map key.
  if (labelSet != nullptr) v.labelSet = labelSet;
  file->variables.push_back(std::move(v));
  return READSTAT_HANDLER_OK;
}

// Called once per labelled value; entries with the same set name gather under one key in the order
// they arrive, and that order is what getVarNValueLabels and getVarCValueLabels return.
int onValueLabel(const char* set, readstat_value_t value, const char* label, void* context) {
  auto* file = static_cast<ReadFile*>(context);
  LabelEntry entry;
  if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING)
    entry.text = fromLibrary(readstat_string_value(value));
  else
    entry.number = storedNumber(value);
  entry.label = fromLibrary(label);
  file->labelSets[set == nullptr ? "" : set].push_back(std::move(entry));
  return READSTAT_HANDLER_OK;
}

int onWeight(readstat_variable_t* variable, void* context) {
  static_cast<ReadFile*>(context)->weight = fromLibrary(readstat_variable_get_name(variable));
  return READSTAT_HANDLER_OK;
}

// The dictionary is all that the first parse wants: it stops at the first case.
int onFirstValue(int, readstat_variable_t*, readstat_value_t, void* context) {
  // The flag is set before the abort is requested; openRead accepts a user abort only together
  // with it. A file with no cases never gets here and its parse simply ends without error.
  static_cast<ReadFile*>(context)->aborted = true;
  return READSTAT_HANDLER_ABORT;
}

// Block parses need nothing from the dictionary, which openRead has stored already.
int onBlockVariable(int, readstat_variable_t*, const char*, void*) { return READSTAT_HANDLER_OK; }

// Stores one value of a block. The cell is found from the row being filled and the variable's
// index: with 5 variables, row 2 and column 3 go to cell 13.
int onBlockValue(int /*row*/, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto* file = static_cast<ReadFile*>(context);
  const int column = readstat_variable_get_index(variable);
  const auto columns = static_cast<int32_t>(file->variables.size());
  if (column < 0 || column >= columns) return READSTAT_HANDLER_ABORT;
  // The row is counted here instead of taken from the library's row argument: the first column of
  // each row moves filling on, from -1 to 0 for the first row of the block.
  if (column == 0) ++file->filling;
  // Keeps the cell index below inside the vectors, which readBlock sized for rowsPerBlock rows.
  if (file->filling < 0 || file->filling >= file->rowsPerBlock) return READSTAT_HANDLER_ABORT;
  const size_t cell =
      static_cast<size_t>(file->filling) * static_cast<size_t>(columns) + static_cast<size_t>(column);
  if (file->variables[static_cast<size_t>(column)].width > 0) {
    file->texts[cell] =
        readstat_value_is_system_missing(value) ? "" : fromLibrary(readstat_string_value(value));
  } else {
    // Only the file's own system-missing value (or a NaN) is no value.
    const double x = storedNumber(value);
    // The comparison is of bits and not of doubles, so it also works when the file's
    // system-missing value is itself a NaN, which would never compare equal as a number.
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    file->numbers[cell] = bits == file->systemMissing ? std::nan("") : x;
  }
  return READSTAT_HANDLER_OK;
}

// The library's output goes through this callback to the DatasetFile passed as context.
ssize_t writeData(const void* data, size_t length, void* context) {
  try {
    static_cast<DatasetFile*>(context)->write(data, static_cast<int32_t>(length));
    return static_cast<ssize_t>(length);
  } catch (const db_exception&) {
    // The caller is C code, so the exception must end here; -1 makes the library report a write
    // error, and closeWrite then asks the DatasetFile whether the disk was full.
    return -1;
  }
}

class LibrarySpssIo final : public SpssIo {
 public:
  // A NaN: every double a file holds, -DBL_MAX among them where the file
  // names another system-missing value, is a number.
  double systemMissing() const override { return std::nan(""); }

  // Parses the dictionary, settles the block size, checks the stated number of cases and only then
  // hands out a handle; on failure the handle is left untouched and the half-filled file is freed.
  int32_t openRead(const std::string& name, int32_t* handle) override {
    auto file = std::make_unique<ReadFile>();
    file->path = name;
    file->systemMissing = systemMissingOf(name);
    readstat_parser_t* parser = readstat_parser_init();
    readstat_set_metadata_handler(parser, onMetadata);
    readstat_set_variable_handler(parser, onVariable);
    readstat_set_value_label_handler(parser, onValueLabel);
    readstat_set_fweight_handler(parser, onWeight);
    readstat_set_value_handler(parser, onFirstValue);
    const readstat_error_t error = readstat_parse_sav(parser, name.c_str(), file.get());
    readstat_parser_free(parser);
    // Two endings are good: a full parse, which is what a file without cases gives, and the stop
    // that onFirstValue asked for. Anything else means the dictionary was not read completely.
    if (error != READSTAT_OK && !(error == READSTAT_ERROR_USER_ABORT && file->aborted))
      return kFileOpenFailed;
    const auto columns = static_cast<int32_t>(std::max<size_t>(file->variables.size(), 1));
    // The divisor was raised to at least 1, so a dictionary without variables does not divide by
    // zero.
    file->rowsPerBlock = std::clamp(kCellsPerBlock / columns, 1, kMostRowsPerBlock);
    // A case takes at least a byte a value (a compressed case its codes),
    // eight uncompressed: a count the file's bytes cannot hold is no count,
    // and the cases are read to the end of the data instead.
    std::error_code failed;
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(name, failed));
    // For a file of 1000 bytes with 10 variables, an uncompressed case takes 80 bytes and at most
    // 12 cases fit; a compressed one takes at least 10 bytes and at most 100 fit. If the size
    // cannot be found, the stated count stands.
    if (!failed && !file->zlib && file->rows > 0 &&
        file->rows > bytes / (int64_t{columns} * (file->compression != 0 ? 1 : 8))) {
      file->statedRows = file->rows;
      file->rows = -1;
      file->countUnstated = true;
    }
    const std::lock_guard<std::mutex> lock(files_);
    *handle = next_;
    // Reading and writing draw from the same counter, so one number never names both a file read
    // and a file written. getVarHandle depends on that when it tries the one map and then the
    // other.
    reads_[next_++] = std::move(file);
    return kOk;
  }

  // Erasing the entry frees the dictionary and the block, so pointers obtained through read or
  // variable end here. Closing the same handle twice gives kInvalidHandle.
  int32_t closeRead(int32_t handle) override {
    const std::lock_guard<std::mutex> lock(files_);
    return reads_.erase(handle) == 1 ? kOk : kInvalidHandle;
  }

  int32_t getSystemString(int32_t handle, std::string& text) override {
    text.clear();
    return read(handle) != nullptr ? kOk : kInvalidHandle;
  }
  int32_t getReleaseInfo(int32_t handle, int32_t info[8]) override {
    std::fill(info, info + 8, 0);
    return read(handle) != nullptr ? kOk : kInvalidHandle;
  }
  int32_t getTimeStamp(int32_t handle, std::string& date, std::string& time) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    date.clear();
    time.clear();
    // No creation time leaves both texts empty and still counts as success.
    if (file->created == 0) return kOk;
    struct tm parts {};
    localtime_r(&file->created, &parts);
    char text[16];
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::snprintf(text, sizeof text, "%02d %s %02d", parts.tm_mday, kMonths[parts.tm_mon % 12],
                  parts.tm_year % 100);
    date = text;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    time = text;
    return kOk;
  }
  int32_t getCompression(int32_t handle, int32_t* compression) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    *compression = file->compression;
    return kOk;
  }
  int32_t getIdString(int32_t handle, std::string& text) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    // Cut to 64 bytes of program text, the same limit that setIdString applies.
    text = file->label.substr(0, 64);
    return kOk;
  }
  int32_t getTextInfo(int32_t handle, std::string& text) override {
    text.clear();
    return read(handle) != nullptr ? kOk : kInvalidHandle;
  }
  int32_t getCaseWeightVar(int32_t handle, std::string& name) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    name = file->weight;
    return name.empty() ? kNoCaseWeight : kOk;
  }
  int32_t getDateVariables(int32_t handle, std::vector<int32_t>& values) override {
    values.clear();
    return read(handle) != nullptr ? kNoDateVariables : kInvalidHandle;
  }
  int32_t getVariableSets(int32_t handle, std::string& text) override {
    text.clear();
    return read(handle) != nullptr ? kNoVariableSets : kInvalidHandle;
  }
  int32_t getMultRespDefs(int32_t handle, std::string& text) override {
    text.clear();
    return read(handle) != nullptr ? kNoMultipleResponse : kInvalidHandle;
  }
  int32_t getNumberofVariables(int32_t handle, int32_t* count) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    *count = static_cast<int32_t>(file->variables.size());
    return kOk;
  }
  int32_t getVarInfo(int32_t handle, int32_t index, std::string& name, int32_t* width) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    if (index < 0 || index >= static_cast<int32_t>(file->variables.size())) return kNoSuchVariable;
    name = file->variables[static_cast<size_t>(index)].name;
    *width = file->variables[static_cast<size_t>(index)].width;
    return kOk;
  }
  int32_t getVarLabel(int32_t handle, const std::string& name, std::string& label) override {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    label = v->label;
    // The label has been assigned by then, so on kNoLabel the caller's string is empty rather than
    // stale.
    return label.empty() ? kNoLabel : kOk;
  }
  int32_t getVarMeasureLevel(int32_t handle, const std::string& name, int32_t* level) override {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    *level = v->measure;
    return kOk;
  }
  int32_t getVarColumnWidth(int32_t handle, const std::string& name, int32_t* width) override {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    *width = v->columnWidth;
    return kOk;
  }
  int32_t getVarAlignment(int32_t handle, const std::string& name, int32_t* alignment) override {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    *alignment = v->alignment;
    return kOk;
  }
  int32_t getVarPrintFormat(int32_t handle, const std::string& name, SpssFormat& format) override {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    format = v->format;
    return kOk;
  }
  int32_t getVarWriteFormat(int32_t handle, const std::string& name, SpssFormat& format) override {
    return getVarPrintFormat(handle, name, format);
  }
  int32_t getVarNMissingValues(int32_t handle, const std::string& name, int32_t* kind,
                               double values[3]) override {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    *kind = v->missingKind;
    // Always copies three values, whatever the kind, so the caller's array must have room for
    // three.
    std::copy(v->missing, v->missing + 3, values);
    return kOk;
  }
  int32_t getVarCMissingValues(int32_t handle, const std::string& name, int32_t* kind,
                               std::string values[3]) override {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    *kind = v->missingKind;
    std::copy(v->missingText, v->missingText + 3, values);
    return kOk;
  }
  // A variable's handle is its place in the dictionary, of a file read or
  // of one being written.
  int32_t getVarHandle(int32_t handle, const std::string& name, double* handleOut) override {
    if (ReadFile* file = read(handle)) return placeOf(file->variables, name, handleOut);
    const WriteFile* file = written(handle);
    if (file == nullptr) return kInvalidHandle;
    return placeOf(file->variables, name, handleOut);
  }
  // Looks for an exact match and returns the first one, so of two entries with the same number the
  // earlier wins. A NaN matches nothing and gives kNoLabel.
  int32_t getVarNValueLabel(int32_t handle, const std::string& name, double value,
                            std::string& label) override {
    const std::vector<LabelEntry>* set = labelSetOf(handle, name);
    if (set == nullptr) return kNoLabels;
    for (const LabelEntry& e : *set) {
      if (e.number == value) {
        label = e.label;
        return kOk;
      }
    }
    return kNoLabel;
  }
  int32_t getVarCValueLabel(int32_t handle, const std::string& name, const std::string& value,
                            std::string& label) override {
    const std::vector<LabelEntry>* set = labelSetOf(handle, name);
    if (set == nullptr) return kNoLabels;
    for (const LabelEntry& e : *set) {
      if (e.text == value) {
        label = e.label;
        return kOk;
      }
    }
    return kNoLabel;
  }
  int32_t getVarNValueLabels(int32_t handle, const std::string& name, std::vector<double>& values,
                             std::vector<std::string>& labels) override {
    const std::vector<LabelEntry>* set = labelSetOf(handle, name);
    if (set == nullptr) return kNoLabels;
    values.clear();
    labels.clear();
    for (const LabelEntry& e : *set) {
      values.push_back(e.number);
      labels.push_back(e.label);
    }
    return kOk;
  }
  int32_t getVarCValueLabels(int32_t handle, const std::string& name, std::vector<std::string>& values,
                             std::vector<std::string>& labels) override {
    const std::vector<LabelEntry>* set = labelSetOf(handle, name);
    if (set == nullptr) return kNoLabels;
    values.clear();
    labels.clear();
    for (const LabelEntry& e : *set) {
      values.push_back(e.text);
      labels.push_back(e.label);
    }
    return kOk;
  }
  // Gives -1 when the header states no count, and limits larger counts to 2147483647. For a file
  // whose stated count was refused, the first call reads through all the data; the count found is
  // stored in rows, so later calls neither read nor warn again.
  int32_t getNumberofCases(int32_t handle, int32_t* count) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    if (file->rows < 0 && file->countUnstated) {
      // The cases of a file whose stated count was no count, counted once
      // by reading them; reading again starts from the first.
      int64_t counted = 0;
      // Each pass starts where the last block ended. The loop ends at an empty block, at a failed
      // read, or when readBlock has itself found the end of the data and set rows.
      while (readBlock(*file, counted) == kOk && file->blockRows > 0) {
        counted += file->blockRows;
        if (file->rows >= 0) break;
      }
      file->rows = file->rows >= 0 ? file->rows : counted;
      const std::string text = "file '" + file->path + "' states " + std::to_string(file->statedRows) +
                               " cases, more than its bytes can hold: the " + std::to_string(file->rows) +
                               " its data hold are read";
      (void)report_warning_text(text.c_str());
      // Counting has replaced the block in hand, so the position goes back to the start and the
      // next readCaseRecord loads the first case again. A count requested in the middle of reading
      // would therefore restart the reading if it had to count.
      file->blockFirst = 0;
      file->blockRows = 0;
      file->current = -1;
    }
    *count = static_cast<int32_t>(std::clamp<int64_t>(file->rows, -1, 0x7FFFFFFF));
    return kOk;
  }
  // Moves to the next case: within the block if one is left, otherwise by loading the block that
  // follows. Before the first call current is -1 and blockRows 0, so the first call loads the
  // block at row 0.
  int32_t readCaseRecord(int32_t handle) override {
    ReadFile* file = read(handle);
    if (file == nullptr) return kInvalidHandle;
    if (file->current + 1 < file->blockRows) {
      ++file->current;
      return kOk;
    }
    // With a known count the end is recognised without another parse: for 5000 rows, a block
    // starting at 4096 with 904 rows reaches 5000.
    if (file->rows >= 0 && file->blockFirst + file->blockRows >= file->rows) return kEndOfCases;
    const int32_t status = readBlock(*file, file->blockFirst + file->blockRows);
    if (status != kOk) return status;
    // With an unknown count, an empty block is what marks the end.
    if (file->blockRows == 0) return kEndOfCases;
    file->current = 0;
    return kOk;
  }
  int32_t getValueNumeric(int32_t handle, double variable, double* value) override {
    ReadFile* file = read(handle);
    // No case loaded, or a variable handle out of range, gives SIZE_MAX. A text variable asked for
    // its number yields NaN, since readBlock fills every cell with NaN and onBlockValue stores
    // only the kind that fits the variable.
    const size_t cell = cellOf(file, variable);
    if (cell == SIZE_MAX) return kInvalidHandle;
    *value = file->numbers[cell];
    return kOk;
  }
  int32_t getValueChar(int32_t handle, double variable, std::string& value) override {
    ReadFile* file = read(handle);
    const size_t cell = cellOf(file, variable);
    if (cell == SIZE_MAX) return kInvalidHandle;
    value = file->texts[cell];
    return kOk;
  }

  // Opens only the temporary spool; the named file is not touched before closeWrite. The rows wait
  // there because the library wants their count first.
  int32_t openWrite(const std::string& name, int32_t* handle) override {
    auto file = std::make_unique<WriteFile>();
    file->path = name;
    file->spool = std::tmpfile();
    if (file->spool == nullptr) return kFileOpenFailed;
    const std::lock_guard<std::mutex> lock(files_);
    *handle = next_;
    writes_[next_++] = std::move(file);
    return kOk;
  }
  // Destroying the entry closes the spool, and a file from tmpfile disappears when it is closed.
  // An unknown handle is ignored.
  void abandonWrite(int32_t handle) override {
    const std::lock_guard<std::mutex> lock(files_);
    writes_.erase(handle);
  }
  // The handle is spent whether the write succeeds or not, so a failed close cannot be tried again
  // with it.
  int32_t closeWrite(int32_t handle) override {
    // The file leaves the map under the lock but is written after the lock is released, so a long
    // write does not hold up other threads. The local pointer keeps it alive and closes the spool
    // on every way out.
    std::unique_ptr<WriteFile> file;
    {
      const std::lock_guard<std::mutex> lock(files_);
      auto found = writes_.find(handle);
      if (found == writes_.end()) return kInvalidHandle;
      file = std::move(found->second);
      writes_.erase(found);
    }
    try {
      DatasetFile out(file->path, 3, 1);
      // commit follows only a complete write; on a failure the function returns before reaching
      // it.
      if (!writeFile(*file, out)) return out.diskFull() ? kDiskFull : kWriteFailed;
      out.commit();
    } catch (const db_exception& error) {
      return error.code == kErrorDiskFull ? kDiskFull : kWriteFailed;
    }
    return kOk;
  }
  int32_t setCompression(int32_t handle, int32_t compression) override {
    WriteFile* file = dictionary(handle);
    if (file == nullptr) return kWrongMode;
    file->compression = compression;
    return kOk;
  }
  int32_t setIdString(int32_t handle, const std::string& text) override {
    WriteFile* file = dictionary(handle);
    if (file == nullptr) return kWrongMode;
    file->id = text.substr(0, 64);
    return kOk;
  }
  // Text information, date variables, variable sets and multiple-response
  // sets have no place in the files the library writes.
  int32_t setTextInfo(int32_t, const std::string&) override { return kUnsupported; }
  int32_t setDateVariables(int32_t, const std::vector<int32_t>&) override { return kUnsupported; }
  int32_t setVariableSets(int32_t, const std::string&) override { return kUnsupported; }
  int32_t setMultRespDefs(int32_t, const std::string&) override { return kUnsupported; }
  int32_t setCaseWeightVar(int32_t handle, const std::string& name) override {
    WriteFile* file = dictionary(handle);
    if (file == nullptr) return kWrongMode;
    file->weight = name;
    return kOk;
  }
  // Adds a variable with its defaults. Later setVar calls find it by name, so this has to come
  // first for each variable, and the order of the calls becomes the column order of the file.
  int32_t setVarName(int32_t handle, const std::string& name, int32_t width) override {
    WriteFile* file = dictionary(handle);
    if (file == nullptr) return kWrongMode;
    // The name must have 1 to 64 bytes and the width must lie between 0, for a number, and 32767.
    // Names that differ only in ASCII case count as the same, as in all lookups here.
    if (name.empty() || name.size() > 64 || width < 0 || width > 32767) return kInvalidName;
    for (const WriteVariable& v : file->variables)
      if (asciiEqualsNoCase(v.name, name)) return kInvalidName;
    WriteVariable v;
    v.name = name;
    v.width = width;
    // Gives F8.2 for a number and A with the full width for text until setVarPrintFormat replaces
    // it.
    v.print = SpssFormat{width > 0 ? 1 : 5, width > 0 ? width : 8, width > 0 ? 0 : 2};
    file->variables.push_back(std::move(v));
    return kOk;
  }
  int32_t setVarLabel(int32_t handle, const std::string& name, const std::string& label) override {
    WriteVariable* v = writeVariable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    v->label = label;
    return kOk;
  }
  int32_t setVarMeasureLevel(int32_t handle, const std::string& name, int32_t level) override {
    WriteVariable* v = writeVariable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    v->measure = level;
    return kOk;
  }
  int32_t setVarColumnWidth(int32_t handle, const std::string& name, int32_t width) override {
    WriteVariable* v = writeVariable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    v->columnWidth = width;
    return kOk;
  }
  int32_t setVarAlignment(int32_t handle, const std::string& name, int32_t alignment) override {
    WriteVariable* v = writeVariable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    v->alignment = alignment;
    return kOk;
  }
  int32_t setVarPrintFormat(int32_t handle, const std::string& name, const SpssFormat& format) override {
    WriteVariable* v = writeVariable(handle, name);
    if (v == nullptr) return kNoSuchVariable;
    v->print = format;
    return kOk;
  }
  // The library keeps one format per variable: the print format.
  int32_t setVarWriteFormat(int32_t handle, const std::string& name, const SpssFormat&) override {
    // The format is dropped, but the name is still checked, so an unknown variable is reported as
    // in the other calls.
    return writeVariable(handle, name) != nullptr ? kOk : kNoSuchVariable;
  }
  int32_t setVarNMissingValues(int32_t handle, const std::string& name, int32_t kind,
                               const double values[3]) override {
    WriteVariable* v = writeVariable(handle, name);
    // A text variable is refused with the same code as an unknown name; setVarCMissingValues
    // refuses numbers in the same way.
    if (v == nullptr || v->width > 0) return kNoSuchVariable;
    v->missingKind = kind;
    std::copy(values, values + 3, v->missing);
    return kOk;
  }
  int32_t setVarCMissingValues(int32_t handle, const std::string& name, int32_t kind,
                               const std::string values[3]) override {
    WriteVariable* v = writeVariable(handle, name);
    if (v == nullptr || v->width == 0) return kNoSuchVariable;
    v->missingKind = kind;
    std::copy(values, values + 3, v->missingText);
    return kOk;
  }
  int32_t setVarNValueLabels(int32_t handle, const std::vector<std::string>& names,
                             const std::vector<double>& values,
                             const std::vector<std::string>& labels) override {
    WriteFile* file = dictionary(handle);
    if (file == nullptr) return kWrongMode;
    if (values.size() != labels.size()) return kUnsupported;
    // All names are checked before anything is stored, so a refused call leaves no partial label
    // set behind.
    for (const std::string& n : names) {
      const WriteVariable* v = writeVariable(handle, n);
      if (v == nullptr || v->width > 0) return kNoSuchVariable;
    }
    file->labelSets.push_back(WriteLabels{names, values, labels});
    return kOk;
  }
  // Ends the dictionary stage. From here dictionary() gives null and cases() gives the file, so
  // the setters for the header stop working and those for values start. A second commit answers
  // kWrongMode.
  int32_t commitHeader(int32_t handle) override {
    WriteFile* file = dictionary(handle);
    if (file == nullptr) return kWrongMode;
    file->committed = true;
    // Rows start out as system-missing numbers and empty texts, so a variable that receives no
    // value in a row is written as missing or empty. commitCaseRecord restores the same state
    // after each row.
    file->numbers.assign(file->variables.size(), -DBL_MAX);
    file->texts.assign(file->variables.size(), std::string());
    return kOk;
  }
  int32_t setValueNumeric(int32_t handle, double variable, double value) override {
    WriteFile* file = cases(handle);
    const auto i = static_cast<size_t>(variable);
    if (file == nullptr || !(variable >= 0) || i >= file->variables.size() || file->variables[i].width > 0)
      return kInvalidHandle;
    // Only the row in memory changes; a second value for the same variable before commitCaseRecord
    // replaces the first.
    file->numbers[i] = value;
    return kOk;
  }
  int32_t setValueChar(int32_t handle, double variable, const std::string& value) override {
    WriteFile* file = cases(handle);
    const auto i = static_cast<size_t>(variable);
    if (file == nullptr || !(variable >= 0) || i >= file->variables.size() || file->variables[i].width == 0)
      return kInvalidHandle;
    // Cut to the variable's width in bytes of program text. writeFile applies the width again
    // after conversion to UTF-8, where the text may have grown.
    file->texts[i] = value.substr(0, static_cast<size_t>(file->variables[i].width));
    return kOk;
  }
  // Appends the current row to the spool: eight bytes for a number, and a four-byte length with
  // the bytes for a text. A number and the text "abc" take 8 + 4 + 3 = 15 bytes. writeFile reads
  // the same layout back, so the two must change together.
  int32_t commitCaseRecord(int32_t handle) override {
    WriteFile* file = cases(handle);
    if (file == nullptr) return kWrongMode;
    bool ok = true;
    for (size_t i = 0; i < file->variables.size(); ++i) {
      if (file->variables[i].width == 0) {
        ok = ok && std::fwrite(&file->numbers[i], sizeof(double), 1, file->spool) == 1;
        file->numbers[i] = -DBL_MAX;
      } else {
        const auto n = static_cast<uint32_t>(file->texts[i].size());
        ok = ok && std::fwrite(&n, sizeof n, 1, file->spool) == 1 &&
             std::fwrite(file->texts[i].data(), 1, n, file->spool) == n;
        file->texts[i].clear();
      }
    }
    if (!ok) return kWriteFailed;
    // Counted only once the whole row has been written, because this count is both what the
    // library is told and how many rows writeFile reads back.
    ++file->cases;
    return kOk;
  }

 private:
  // The maps are shared by the datasets of every thread; a file itself is
  // used only by the dataset that opened it.
  ReadFile* read(int32_t handle) {
    // The lock covers only the lookup. The pointer stays good afterwards because the map holds the
    // file by unique_ptr and adding other files does not move it; it ends when this handle is
    // closed.
    const std::lock_guard<std::mutex> lock(files_);
    auto found = reads_.find(handle);
    return found == reads_.end() ? nullptr : found->second.get();
  }
  WriteFile* written(int32_t handle) {
    const std::lock_guard<std::mutex> lock(files_);
    auto found = writes_.find(handle);
    return found == writes_.end() ? nullptr : found->second.get();
  }
  // The file while its dictionary may still change, or null after commitHeader. Together with
  // cases() below it enforces the order of the calls: names and attributes first, then the commit,
  // then rows.
  WriteFile* dictionary(int32_t handle) {
    WriteFile* file = written(handle);
    return file == nullptr || file->committed ? nullptr : file;
  }
  WriteFile* cases(int32_t handle) {
    WriteFile* file = written(handle);
    return file == nullptr || !file->committed ? nullptr : file;
  }
  const ReadVariable* variable(int32_t handle, const std::string& name) {
    ReadFile* file = read(handle);
    if (file == nullptr) return nullptr;
    for (const ReadVariable& v : file->variables)
      if (asciiEqualsNoCase(v.name, name)) return &v;
    return nullptr;
  }
  WriteVariable* writeVariable(int32_t handle, const std::string& name) {
    // Also null once the header is committed, so attribute setters called too late answer
    // kNoSuchVariable and not kWrongMode.
    WriteFile* file = dictionary(handle);
    if (file == nullptr) return nullptr;
    for (WriteVariable& v : file->variables)
      if (asciiEqualsNoCase(v.name, name)) return &v;
    return nullptr;
  }
  // Null covers an unknown variable, one without labels and a set that received no entries; the
  // callers report all of these as kNoLabels.
  const std::vector<LabelEntry>* labelSetOf(int32_t handle, const std::string& name) {
    const ReadVariable* v = variable(handle, name);
    if (v == nullptr || v->labelSet.empty()) return nullptr;
    // variable() has already released the lock, which read() takes again. The mutex is not
    // recursive, so these helpers must not be called while files_ is held.
    const ReadFile* file = read(handle);
    auto found = file->labelSets.find(v->labelSet);
    return found == file->labelSets.end() || found->second.empty() ? nullptr : &found->second;
  }
  template <typename Variable>
  static int32_t placeOf(const std::vector<Variable>& variables, const std::string& name, double* place) {
    // A place is an index and so fits a double exactly; cellOf and the value setters convert it
    // back.
    for (size_t i = 0; i < variables.size(); ++i) {
      if (asciiEqualsNoCase(variables[i].name, name)) {
        *place = static_cast<double>(i);
        return kOk;
      }
    }
    return kNoSuchVariable;
  }
  static size_t cellOf(ReadFile* file, double variable) {
    // Written as !(variable >= 0) so that a NaN handle is refused along with negative ones.
    if (file == nullptr || file->current < 0 || !(variable >= 0)) return SIZE_MAX;
    const auto i = static_cast<size_t>(variable);
    if (i >= file->variables.size()) return SIZE_MAX;
    return static_cast<size_t>(file->current) * file->variables.size() + i;
  }

  // Loads up to rowsPerBlock rows starting at row first. Each call parses the file anew from its
  // beginning, with an offset for the rows to pass over, so no parser stays open between blocks.
  static int32_t readBlock(ReadFile& file, int64_t first) {
    const size_t cells = static_cast<size_t>(file.rowsPerBlock) * file.variables.size();
    // Clears what the previous block left, so cells that receive no value read as missing or
    // empty.
    file.numbers.assign(cells, std::nan(""));
    file.texts.assign(cells, std::string());
    file.filling = -1;
    readstat_parser_t* parser = readstat_parser_init();
    readstat_set_variable_handler(parser, onBlockVariable);
    readstat_set_value_handler(parser, onBlockValue);
    // The offset and the limit bound what reaches onBlockValue, whose own row check therefore only
    // matters if more rows arrive than were asked for.
    readstat_set_row_offset(parser, static_cast<long>(first));
    readstat_set_row_limit(parser, file.rowsPerBlock);
    const readstat_error_t error = readstat_parse_sav(parser, file.path.c_str(), &file);
    readstat_parser_free(parser);
    if (error != READSTAT_OK) {
      // The data of a file whose count was no count end where they end:
      // the cases read before are the file's last.
      if (!file.countUnstated || file.filling < 0) return kReadFailed;
      // filling is the index of the last row reached, so a block starting at 4096 that stops with
      // filling at 99 puts the total at 4196. Setting rows also lets readCaseRecord end without
      // another failed parse.
      file.rows = first + file.filling + 1;
    }
    file.blockFirst = first;
    // filling is still -1 when no value arrived, which gives 0 rows, the sign of the end for the
    // callers.
    file.blockRows = std::min(file.filling + 1, file.rowsPerBlock);
    return kOk;
  }

  // Describes the dictionary to the library, then copies the spooled rows into it. Errors are
  // gathered in ok instead of returning early, so that the writer is freed at the one exit.
  static bool writeFile(WriteFile& file, DatasetFile& out) {
    // The library keeps pointers to missing texts until it is done writing.
    std::deque<std::string> missingTexts;
    readstat_writer_t* writer = readstat_writer_init();
    bool ok = readstat_set_data_writer(writer, writeData) == READSTAT_OK;
    if (!file.id.empty())
      ok = ok && readstat_writer_set_file_label(writer, toLibrary(file.id, 64).c_str()) == READSTAT_OK;
    ok = ok &&
         readstat_writer_set_compression(
             writer, file.compression != 0 ? READSTAT_COMPRESS_ROWS : READSTAT_COMPRESS_NONE) == READSTAT_OK;
    std::vector<readstat_variable_t*> variables;
    // Variables are added in order, so variables[i] belongs to file.variables[i] in all the loops
    // below.
    for (const WriteVariable& v : file.variables) {
      readstat_variable_t* variable = readstat_add_variable(
          writer, toLibrary(v.name, 64).c_str(), v.width > 0 ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
          static_cast<size_t>(v.width));
      // The list is now shorter than file.variables. The loops that index it all test ok first, so
      // they do not run.
      if (variable == nullptr) {
        ok = false;
        break;
      }
      if (!v.label.empty()) readstat_variable_set_label(variable, toLibrary(v.label, 256).c_str());
      readstat_variable_set_format(variable, formatText(v.print).c_str());
      readstat_variable_set_measure(variable, v.measure == 1   ? READSTAT_MEASURE_NOMINAL
                                              : v.measure == 2 ? READSTAT_MEASURE_ORDINAL
                                              : v.measure == 3 ? READSTAT_MEASURE_SCALE
                                                               : READSTAT_MEASURE_UNKNOWN);
      readstat_variable_set_alignment(variable, v.alignment == 1   ? READSTAT_ALIGNMENT_RIGHT
                                                : v.alignment == 2 ? READSTAT_ALIGNMENT_CENTER
                                                                   : READSTAT_ALIGNMENT_LEFT);
      if (v.columnWidth > 0) readstat_variable_set_display_width(variable, v.columnWidth);
      if (v.width == 0) {
        // The number of single values: the kind itself when it is not negative, one more value for
        // -3, none for -2. A range occupies places 0 and 1, so its extra value is taken from place
        // 2.
        const int32_t discrete =
            v.missingKind >= 0 ? std::min(v.missingKind, 3) : (v.missingKind == -3 ? 1 : 0);
        if (v.missingKind < 0)
          ok = ok && readstat_variable_add_missing_double_range(variable, v.missing[0], v.missing[1]) ==
                         READSTAT_OK;
        for (int32_t k = 0; k < discrete; ++k)
          ok = ok && readstat_variable_add_missing_double_value(
                         variable, v.missing[v.missingKind < 0 ? 2 : k]) == READSTAT_OK;
      } else if (v.width <= 8) {
        // Adding to the end of a deque leaves its elements where they are, so the pointers given
        // to the library earlier stay valid. Only text variables up to 8 bytes wide get here.
        for (int32_t k = 0; k < std::clamp(v.missingKind, 0, 3); ++k)
          ok = ok && readstat_variable_add_missing_string_value(
                         variable, missingTexts.emplace_back(toLibrary(v.missingText[k], 8)).c_str()) ==
                         READSTAT_OK;
      }
      variables.push_back(variable);
    }
    for (size_t s = 0; ok && s < file.labelSets.size(); ++s) {
      const WriteLabels& set = file.labelSets[s];
      // Sets are named by their position, "labels0", "labels1" and so on, which keeps the names
      // distinct.
      const std::string setName = "labels" + std::to_string(s);
      readstat_label_set_t* labels = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, setName.c_str());
      for (size_t k = 0; k < set.values.size(); ++k)
        readstat_label_double_value(labels, set.values[k], toLibrary(set.labels[k], 120).c_str());
      for (const std::string& n : set.names)
        for (size_t i = 0; i < file.variables.size(); ++i)
          if (asciiEqualsNoCase(file.variables[i].name, n)) readstat_variable_set_label_set(variables[i], labels);
    }
    for (size_t i = 0; ok && i < file.variables.size(); ++i)
      if (!file.weight.empty() && asciiEqualsNoCase(file.variables[i].name, file.weight))
        ok = readstat_writer_set_fweight_variable(writer, variables[i]) == READSTAT_OK;
    // The dictionary must be complete by now: this call writes the header with the number of
    // cases, and only rows may follow.
    ok = ok && readstat_begin_writing_sav(writer, &out, static_cast<long>(file.cases)) == READSTAT_OK;
    // The spool was written up to its end, and a reposition is also required between writing to a
    // C stream and reading from it.
    ok = ok && std::fseek(file.spool, 0, SEEK_SET) == 0;
    std::string text;
    // Goes through rows and variables in the order commitCaseRecord wrote them; a short read ends
    // the copy with ok false.
    for (int64_t c = 0; ok && c < file.cases; ++c) {
      ok = readstat_begin_row(writer) == READSTAT_OK;
      for (size_t i = 0; ok && i < file.variables.size(); ++i) {
        if (file.variables[i].width == 0) {
          double x = 0;
          ok = std::fread(&x, sizeof x, 1, file.spool) == 1;
          if (!ok) break;
          // Both marks mean no value: -DBL_MAX from a row entry that was never set, NaN from a
          // caller that passed systemMissing().
          ok = (x == -DBL_MAX || std::isnan(x)
                    ? readstat_insert_missing_value(writer, variables[i])
                    : readstat_insert_double_value(writer, variables[i], x)) == READSTAT_OK;
        } else {
          uint32_t n = 0;
          ok = std::fread(&n, sizeof n, 1, file.spool) == 1;
          // The length comes first so that the buffer has the right size before the bytes are read
          // into it; an empty text has length 0 and no bytes.
          text.assign(n, '\0');
          ok = ok && std::fread(text.data(), 1, n, file.spool) == n;
          ok =
              ok && readstat_insert_string_value(
                        writer, variables[i],
                        toLibrary(text, static_cast<size_t>(file.variables[i].width)).c_str()) == READSTAT_OK;
        }
      }
      ok = ok && readstat_end_row(writer) == READSTAT_OK;
    }
    // Ends the file and must come before the writer is freed. If an earlier step failed it is
    // skipped, and the false result keeps closeWrite from committing.
    ok = ok && readstat_end_writing(writer) == READSTAT_OK;
    readstat_writer_free(writer);
    return ok;
  }

  // Guards the two maps and next_, not the contents of the files.
  std::mutex files_;
  std::map<int32_t, std::unique_ptr<ReadFile>> reads_;
  std::map<int32_t, std::unique_ptr<WriteFile>> writes_;
  int32_t next_ = 1;
};

}  // namespace

SpssIo& spssIo() {
  // Created at the first call, once even if several threads arrive together, and shared by the
  // whole program, so handles are unique across all datasets.
  static LibrarySpssIo io;
  return io;
}

}  // namespace tamrix::dataset
