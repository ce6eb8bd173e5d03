/*
 * Reads and writes Stata data files as a set of tables: table 0 holds the observations, and each
 * value label set is a table of its own with a value and a text column. Opening a file that has
 * content parses its dictionary, finds where the rows start and notes the position of each label
 * set; an empty file gets a version from the option instead. Rows then pass between the bound
 * column elements and the file one field after another, so they depend on the file position that
 * opening or seeking a table leaves. For a new file the header goes out with the first data row,
 * or at closing if there was none. Closing the data set writes the header again with the final row
 * count, puts back what followed the rows, and appends the label sets collected in memory.
 */
#include "dataset/stata/stata_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>
#include <string_view>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/dataset_file.h"
#include "dataset/base/format_table.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

// Type codes as held in memory, whatever the file's version. Codes 1 to 244 are texts of that many
// bytes, 0 is a variable not yet defined, and these five are the numeric types, so a test for `<=
// 244` separates texts from numbers once 0 is excluded.
constexpr uint8_t kByte = 251;
constexpr uint8_t kInt = 252;
constexpr uint8_t kLong = 253;
constexpr uint8_t kFloat = 254;
constexpr uint8_t kDouble = 255;
constexpr const char* kStampPicture = "DD Mon YYYY HH:MI";
constexpr double kMsPerDayDouble = 86400000.0;

// The lowest float and double that stand for a missing value: 2^127 and 2^1023. Both are exact
// powers of two, so comparing for equality in isMissing is reliable.
const double kFloatMissing = std::ldexp(1.0, 127);
const double kDoubleMissing = std::ldexp(1.0, 1023);

bool isReadable(int32_t v) {
  // 115 (Stata 12) keeps the layout of 114 and only numbers it anew.
  return v == 103 || v == 104 || v == 105 || v == 108 || v == 110 || v == 111 || v == 113 || v == 114 || v == 115;
}
// Field widths in the file, chosen by version. They include the closing NUL, so a label field of
// 32 bytes takes 31 characters from the writing methods and a name field of 33 takes 32. Reading
// and writing both go through these functions, which keeps the two layouts alike.
int32_t dataLabelWidth(int32_t v) { return v <= 107 ? 32 : 81; }
int32_t nameWidth(int32_t v) { return v <= 108 ? 9 : 33; }
int32_t formatWidth(int32_t v) { return v <= 104 ? 7 : v <= 113 ? 12 : 49; }
int32_t variableLabelWidth(int32_t v) { return v <= 107 ? 32 : 81; }
int32_t expansionLengthWidth(int32_t v) { return v <= 108 ? 2 : 4; }
// Decides on the expansion fields as well as on the time stamp: versions from 105 on have both,
// 103 and 104 neither.
bool hasTimeStamp(int32_t v) { return v >= 105; }
bool usesLetterTypes(int32_t v) { return v <= 110; }
bool usesOldLabelTables(int32_t v) { return v <= 107; }
int32_t mostVariables(int32_t v) { return v <= 110 ? 2047 : 32766; }
int32_t longestText(int32_t v) { return v <= 110 ? 80 : 244; }

int32_t widthOfType(uint8_t type) {
  switch (type) {
    case kByte: return 1;
    case kInt: return 2;
    case kLong:
    case kFloat: return 4;
    case kDouble: return 8;
    // A text's code is its width. Codes 245 to 250 and 0 name no type and take no bytes.
    default: return type <= 244 ? type : 0;
  }
}

// The later numbering of a type byte as the file holds it; 0 when unknown.
uint8_t typeFromFile(uint8_t code, int32_t version) {
  // Later versions store the in-memory code itself, so just the gap from 245 to 250 and the value
  // 0 have to be turned away.
  if (!usesLetterTypes(version)) return (code >= 1 && code <= 244) || code >= kByte ? code : 0;
  switch (code) {
    case 'b': return kByte;
    case 'i': return kInt;
    case 'l': return kLong;
    case 'f': return kFloat;
    case 'd': return kDouble;
    // In the letter versions a text of n bytes is stored as 127 + n: 137 becomes 10, and the top
    // code 207 becomes 80, the longest text these versions hold.
    default: return code >= 128 && code <= 207 ? static_cast<uint8_t>(code - 127) : 0;
  }
}

// The inverse of typeFromFile. It has no check of its own for type 0, which commitHeader refuses
// before a new dictionary is written and readDictionary refuses on reading.
uint8_t typeToFile(uint8_t type, int32_t version) {
  if (!usesLetterTypes(version)) return type;
  switch (type) {
    case kByte: return 'b';
    case kInt: return 'i';
    case kLong: return 'l';
    case kFloat: return 'f';
    case kDouble: return 'd';
    default: return static_cast<uint8_t>(type + 127);
  }
}

// A fixed field's text up to its first NUL, into a NUL-padded buffer.
void copyField(char* to, size_t capacity, const char* from, size_t n) {
  // The buffer is cleared first and at most capacity - 1 bytes are copied, so the result ends in a
  // NUL even when the field fills its whole width without one.
  std::memset(to, 0, capacity);
  std::memcpy(to, from, std::min(strnlen(from, n), capacity - 1));
}

// A label field read: the texts of writers that write UTF-8 into the
// formats of no stated encoding come in by the program's one text rule.
void copyLabelField(char* to, size_t capacity, const char* from, size_t n) {
  // The conversion can change the number of bytes, so the limit is applied to the converted text
  // and not to the field's length.
  const std::string text = platform::programTextOfUtf8(std::string_view(from, strnlen(from, n)));
  std::memset(to, 0, capacity);
  std::memcpy(to, text.data(), std::min(text.size(), capacity - 1));
}

// Cuts at the smaller of the format's limit and the buffer's room, in bytes, and leaves the rest
// NUL. The fixed-width writes in writeDictionary send these buffers out whole, so the padding
// reaches the file.
void copyText(char* to, size_t capacity, std::string_view text, size_t most) {
  std::memset(to, 0, capacity);
  std::memcpy(to, text.data(), std::min({text.size(), most, capacity - 1}));
}

// Tells whether a name can go into a file of this version: not empty, within 8 or 32 characters,
// not a reserved word, starting with an ASCII letter or underscore and going on with those or
// digits. Case counts for reserved words, so "If" passes where "if" does not.
bool isLegalName(std::string_view name, int32_t version) {
  static const std::set<std::string, std::less<>> reserved = [] {
    std::set<std::string, std::less<>> words;
    std::string_view list =
        "byte, double, float, if, in, int, long, using, with,_all, _b, _coef, _cons, _n, _N, "
        "_pi, _pred, _rc, _se, _skip";
    // Splits the list at its commas and trims each word, so uneven spacing in the literal has no
    // effect. The set is built on the first call and shared by later ones.
    while (!list.empty()) {
      const size_t comma = list.find(',');
      words.emplace(trimmedView(list.substr(0, comma), BlankSet::kSpace));
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return words;
  }();
  const size_t most = version <= 108 ? 8 : 32;
  if (name.empty() || name.size() > most || reserved.count(name) != 0) return false;
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!isLetter(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
}

// Sorts a display format by its prefix: 'd' for numbers that count days, 'c' for numbers that
// count milliseconds, 0 for any other format, whose values stay plain numbers.
char dateKindOfFormat(const char* format) {
  if (std::strncmp(format, "%d", 2) == 0 || std::strncmp(format, "%td", 3) == 0) return 'd';
  if (std::strncmp(format, "%tc", 3) == 0 || std::strncmp(format, "%tC", 3) == 0) return 'c';
  return 0;
}

// The header, the data or the label tables announce more than the file
// holds: it was cut short.
[[noreturn]] void endsEarly(const std::string& name) { throw db_exception::with_whole_text(kErrorEndsEarly, name); }

[[noreturn]] void badFormat(const std::string& name) {
  throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, name);
}

}  // namespace

// Turns the writing option into a format number, ignoring case and outer blanks. A null or blank
// option gives 110, and a text not listed gives -1, which the constructor reports as an error. "
// v8/se " becomes "V8/SE", then "V8", then 113.
int32_t stataVersionOfOption(const char* option) {
  std::string text(trimmedView(option == nullptr ? "" : option, BlankSet::kSpace));
  for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  if (text.empty()) return 110;
  // Stata 8 to 11 write the same format in their SE editions.
  if (text.size() > 3 && text.ends_with("/SE") && text != "V7/SE") text.resize(text.size() - 3);
  if (text == "V10" || text == "V11") return 114;
  if (text == "V8" || text == "V9") return 113;
  if (text == "V7/SE") return 111;
  if (text == "V7") return 110;
  if (text == "V6") return 108;
  if (text == "V5" || text == "V4") return 105;
  if (text == "V3") return 104;
  if (text == "V2") return 103;
  return -1;
}

// The file's size decides between the two ways in: with content, the dictionary in the file sets
// version and layout and the option is not looked at; at size zero, the option picks the version
// and nothing is written yet. headerWritten_ records which case holds and later locks the
// variables.
stata_file::stata_file(const std::string& name, int32_t disposition, int32_t access, const char* option)
    : file_(std::make_unique<DatasetFile>(name, disposition, access)), writable_(access != 0) {
  if (file_->size() > 0) {
    readDictionary();
    headerWritten_ = true;
  } else {
    const int32_t version = stataVersionOfOption(option);
    // A null option cannot get here, since it maps to 110, so the message may use the option's
    // text.
    if (version < 0)
      throw db_exception::with_whole_text(
          kErrorNotSupported, "writing Stata version '" + std::string(trimmedView(option, BlankSet::kSpace)) +
                                  "' (V2 to V11 are written)");
    version_ = static_cast<uint8_t>(version);
    // readDictionary takes 1 as big-endian and other values as little-endian, so a new file is
    // marked little-endian.
    byteOrderByte_ = 2;
    const DatePair now = currentLocalDateTime();
    (void)formatDateByPicture(now, kStampPicture, timeStamp_, sizeof timeStamp_);
    // One type byte and a length, all zero: 3 bytes for versions 105 and 108, 5 for 110 and later.
    // readDictionary's loop stops at this record, so a file must have it even with no other
    // expansion fields.
    if (hasTimeStamp(version_)) {
      // The end record of the expansion fields.
      expansion_.assign(static_cast<size_t>(1 + expansionLengthWidth(version_)), '\0');
    }
  }
  // Has to come last, because the limits depend on version_, which either branch above has set.
  missingLimits();
}

stata_file::~stata_file() = default;

// Sets the greatest value of each integer type that is still data; anything above it reads as
// missing, and the limit plus one is what writeRow stores for a missing value. Byte 110 is
// therefore data in version 110, where the limit is 126, and missing in version 114, where it is
// 100.
void stata_file::missingLimits() {
  const bool later = version_ > 112;
  maxByte_ = later ? 100 : 126;
  maxInt_ = later ? 32740 : 32766;
  maxLong_ = later ? 2147483620 : 2147483646;
}

// Parses everything ahead of the rows in the order the file stores it, then walks past the rows to
// list the label tables. The dictionary goes by columns, not by variables: all types, all names,
// the sort list, all formats, all value label names, all labels, which is why there are several
// loops over the same variables. Announced sizes are compared with the bytes left before they are
// relied on.
void stata_file::readDictionary() {
  const std::string& name = file_->name();
  uint8_t head[4] = {};
  file_->read_block(head, 4);
  version_ = head[0];
  // The XML-tagged formats of Stata 13 and later begin "<stata_dta>".
  if (head[0] == '<' && head[1] == 's' && head[2] == 't' && head[3] == 'a')
    throw db_exception::with_whole_text(
        kErrorNotSupported, "Stata's format 117, 118 or 119 (Stata 13 and later) in file '" + name +
                                "': the formats read are 103 to 115 (Stata 1 to 12), which Stata writes with saveold "
                                "and version(12); reading it");
  // The version must be known to be readable before anything else is parsed, because each width
  // below is picked from it.
  if (!isReadable(version_)) throw db_exception::with_whole_text(kErrorWrongVersion, name);
  byteOrderByte_ = head[1];
  fileType_ = head[2];
  unused_ = head[3];
  // The four head bytes are single bytes and need no order; each number after them does, so the
  // order is set before the first one is read.
  file_->setByteOrder(byteOrderByte_ == 1 ? kBigEndian : kLittleEndian);
  const int32_t count = file_->read_ushort();
  const uint32_t observations = file_->read_ulong();
  // The count is stored unsigned but kept as a signed 32-bit number, so larger ones are refused
  // instead of turning negative.
  if (observations > 0x7FFFFFFFu) badFormat(name);
  observations_ = static_cast<int32_t>(observations);
  char buffer[81] = {};
  file_->read_block(buffer, dataLabelWidth(version_));
  copyLabelField(dataLabel_, sizeof dataLabel_, buffer, static_cast<size_t>(dataLabelWidth(version_)));
  if (hasTimeStamp(version_)) {
    file_->read_block(buffer, 18);
    copyField(timeStamp_, sizeof timeStamp_, buffer, 18);
  }
  const int32_t nameW = nameWidth(version_);
  const int32_t formatW = formatWidth(version_);
  const int32_t labelW = variableLabelWidth(version_);
  // Per variable there is a type byte, the name and the value label name, the format, the label
  // and a 2-byte sort entry; the last 2 bytes are the sort list's extra entry. In version 114 that
  // is 1 + 66 + 49 + 81 + 2 = 199 bytes, so 10 variables need 1992. Checking this first keeps a
  // damaged count from being used to allocate and read.
  const int64_t dictionary = int64_t{count} * (1 + 2 * nameW + formatW + labelW + 2) + 2;
  if (dictionary > file_->remaining()) endsEarly(name);

  variables_.assign(static_cast<size_t>(count), Variable{});
  for (Variable& v : variables_) {
    v.type = typeFromFile(file_->read_uchar(), version_);
    if (v.type == 0) badFormat(name);
  }
  char field[81] = {};
  for (Variable& v : variables_) {
    file_->read_block(field, nameW);
    copyField(v.name, sizeof v.name, field, static_cast<size_t>(nameW));
  }
  sortList_.clear();
  bool ended = false;
  // The list has one entry more than there are variables, and all of them are read, even after the
  // 0 that ends it, to reach the formats behind it. With four variables, 3, 1, 0, 0, 0 gives the
  // 0-based list 2, 0.
  for (int32_t i = 0; i <= count; ++i) {
    const int32_t entry = file_->read_ushort();
    if (entry == 0) ended = true;
    if (!ended) {
      if (entry > count) badFormat(name);
      sortList_.push_back(entry - 1);
    }
  }
  for (Variable& v : variables_) {
    file_->read_block(field, formatW);
    copyField(v.format, sizeof v.format, field, static_cast<size_t>(formatW));
    // A text variable is never treated as a date, whatever its format says.
    v.dateKind = v.type >= kByte ? dateKindOfFormat(v.format) : 0;
  }
  for (Variable& v : variables_) {
    file_->read_block(field, nameW);
    copyField(v.valueLabel, sizeof v.valueLabel, field, static_cast<size_t>(nameW));
  }
  for (Variable& v : variables_) {
    file_->read_block(field, labelW);
    copyLabelField(v.label, sizeof v.label, field, static_cast<size_t>(labelW));
  }
  expansion_.clear();
  if (hasTimeStamp(version_)) {
    const int32_t lengthW = expansionLengthWidth(version_);
    // Two passes: the loop finds where the expansion fields end, then the whole stretch, end
    // record included, is read as raw bytes. Their content is not interpreted, and writeDictionary
    // puts the same bytes back.
    const int64_t start = file_->tell();
    for (;;) {
      const uint8_t type = file_->read_uchar();
      // The length is read before the type is tested, since the end record has a length field too
      // and the position must end up behind it.
      const int64_t length = lengthW == 2 ? int64_t{file_->read_ushort()} : int64_t{file_->read_ulong()};
      if (type == 0) break;
      if (length > file_->remaining()) endsEarly(name);
      file_->skip(static_cast<int32_t>(length));
    }
    const int64_t end = file_->tell();
    expansion_.resize(static_cast<size_t>(end - start));
    file_->seek(start);
    file_->read_block(expansion_.data(), static_cast<int32_t>(expansion_.size()));
  }
  dataStart_ = file_->tell();
  // Computed in 64 bits, because rows times record length can exceed 32 bits. The label tables
  // begin right after this many bytes.
  const int64_t data = int64_t{observations_} * recordLength();
  if (data > file_->remaining()) endsEarly(name);
  file_->seek(dataStart_ + data);
  scanLabelTables();
}

// Notes name and start position of each label table up to the file's end, without loading the
// labels; loadLabelTable comes back to the position when one is opened. The file must stand just
// after the last row when this is called.
void stata_file::scanLabelTables() {
  const std::string& name = file_->name();
  const int32_t nameW = nameWidth(version_);
  for (;;) {
    const int64_t position = file_->tell();
    const int64_t left = file_->remaining();
    char tableName[34] = {};
    if (usesOldLabelTables(version_)) {
      if (left < 2) return;
      const int64_t entries = file_->read_ushort();
      // The old layout has a 2-byte count, a 10-byte name field, then 2 bytes of value and 8 of
      // text per entry. Three entries thus leave 10 + 30 bytes to follow the count.
      if (10 + entries * 10 > file_->remaining()) endsEarly(name);
      file_->read_block(tableName, 10);
      // The name field is 10 bytes wide but a name has at most 8 characters, so what lies behind
      // them is cut off.
      tableName[8] = '\0';
      file_->skip(static_cast<int32_t>(entries * 10));
    } else {
      if (left == 0) return;
      const int64_t length = file_->read_ulong();
      // The stored length covers neither the name nor the 3 padding bytes after it, so they are
      // added for the check and skipped separately.
      if (nameW + 3 + length > file_->remaining()) endsEarly(name);
      file_->read_block(tableName, nameW);
      tableName[nameW - 1] = '\0';
      file_->skip(3);
      file_->skip(static_cast<int32_t>(length));
    }
    directory_.emplace_back(std::string(tableName, strnlen(tableName, sizeof tableName)), position);
  }
}

// Bytes per row in the file. Fields follow each other without padding, so this sum is also the
// distance between rows used by each seek into the data.
int32_t stata_file::recordLength() const {
  int32_t length = 0;
  for (const Variable& v : variables_) length += widthOfType(v.type);
  return length;
}

int32_t stata_file::getFormatId() const { return formatid::kStata; }

counted_string stata_file::getDatasetLabel() { return counted_string(dataLabel_); }

// Index 0 is the data table and index n is directory_[n - 1]. Label tables created since opening
// wait in written_ and are not counted.
int32_t stata_file::getTableCount() { return static_cast<int32_t>(directory_.size()) + 1; }

bool stata_file::getTableInfo(counted_string& name, counted_string& description, int32_t& kind,
                              int32_t index) {
  if (index == 0) {
    describeDataTable(name, description, kind);
    return true;
  }
  if (index < 0 || index > static_cast<int32_t>(directory_.size())) return false;
  name = counted_string(std::string_view(directory_[static_cast<size_t>(index - 1)].first));
  counted_string_release(description);
  kind = DS_TABLE_DESCRIPTION;
  return true;
}

void stata_file::checkOpen() const {
  requireOpenTable(openTable_);
}

// Gives each variable of the data table a column to exchange values through. It is run again
// whenever the variables change, since readRow and writeRow pick their conversions by the types
// set here.
void stata_file::bindColumns() {
  setColumnCount(static_cast<int32_t>(variables_.size()));
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& v = variables_[i];
    const auto index = static_cast<int32_t>(i);
    // Tested first, because 0 would otherwise pass for a text by the `<= 244` test below.
    if (v.type == 0) {
      setColumnType(index, DsTypeNone, 0, 0, "");
    } else if (v.dateKind != 0) {
      // A date column is an 8-byte day number whatever numeric type the file uses for it; the
      // conversion from and to that type is done in readRow and numberOf.
      setColumnType(index, DsTypeDateDays, 8, 0, "");
    } else if (v.type <= 244) {
      setColumnType(index, DsTypeVarChar, v.type, 0, "");
    } else {
      const int32_t type = v.type == kByte    ? DsTypeInt8
                           : v.type == kInt   ? DsTypeInt16
                           : v.type == kLong  ? DsTypeInt32
                           : v.type == kFloat ? DsTypeFloat
                                              : DsTypeDouble;
      setColumnType(index, type, widthOfType(v.type), 0, "");
    }
  }
}

// Opens the data table or one label table; one at a time, and a second open is an error. Mode 0
// reads, 1 and 3 write, and any other mode returns with nothing open, so that later calls fail in
// checkOpen. openTable_ becomes 0 for data and a positive number for labels, and the other methods
// branch on that.
void stata_file::openTable(const counted_string& rawName, int32_t kind, int32_t mode) {
  if (openTable_ >= 0) throw db_exception(DS_ERROR_TABLE_OPEN);
  const std::string_view name = trimmedView(rawName.view(), BlankSet::kSpace);
  if (kind == DS_TABLE_DATA) {
    if (!asciiEqualsNoCase(name, kDefaultTableText))
      throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, name);
    if (mode == 0) {
      file_->seek(dataStart_);
      bindColumns();
      openTable_ = 0;
      openForWriting_ = false;
      currentRow_ = 0;
    } else if (mode == 1 || mode == 3) {
      if (headerWritten_) {
        // Rows are written over the file's from the first; what follows
        // the data is put back after them when the file closes.
        if (!tailKept_) {
          // The label tables behind the rows are saved before the first row is written, since
          // added rows would overwrite them. tailKept_ limits this to the first opening for
          // writing: after rows were added, the bytes at the computed end are no longer the old
          // tail.
          const int64_t end = dataStart_ + int64_t{observations_} * recordLength();
          file_->seek(end);
          tail_.resize(static_cast<size_t>(file_->remaining()));
          file_->read_block(tail_.data(), static_cast<int32_t>(tail_.size()));
          tailKept_ = true;
        }
        file_->seek(dataStart_);
      }
      bindColumns();
      openTable_ = 0;
      openForWriting_ = true;
      currentRow_ = 0;
    }
    return;
  }
  if (kind != DS_TABLE_DESCRIPTION) throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, name);
  const bool old = usesOldLabelTables(version_);
  if (mode == 0) {
    // Names are compared without case and the first match is taken, so of two tables with equal
    // names the later one cannot be reached by name.
    auto found = std::find_if(directory_.begin(), directory_.end(),
                              [&](const auto& entry) { return asciiEqualsNoCase(entry.first, name); });
    if (found == directory_.end()) throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, name);
    loadLabelTable(found->second);
    openTable_ = static_cast<int32_t>(found - directory_.begin()) + 1;
    openForWriting_ = false;
  } else if (mode == 1 || mode == 3) {
    labels_ = LabelTable{};
    labels_.name = std::string(name);
    labels_.values.reserve(8);
    labels_.offsets.reserve(8);
    labels_.text.reserve(72);
    labelWidth_ = old ? 8 : 80;
    // A new table is numbered behind those in the file and those already waiting to be written:
    // with three in the file and one waiting, it gets 5.
    openTable_ = static_cast<int32_t>(directory_.size() + written_.size()) + 1;
    openForWriting_ = true;
  } else {
    return;
  }
  makeRow(2);
  setColumnType(0, old ? DsTypeInt16 : DsTypeInt32, old ? 2 : 4, 0, "");
  setColumnType(1, DsTypeVarChar, labelWidth_, 0, "");
  currentRow_ = 0;
}

// Loads one label table into labels_, in one form for both layouts: values[i] belongs to the
// NUL-ended text that starts at offsets[i] in a single string. The file position moves, and the
// caller sets up the columns from labelWidth_ afterwards.
void stata_file::loadLabelTable(int64_t position) {
  const std::string& name = file_->name();
  labels_ = LabelTable{};
  file_->seek(position);
  if (usesOldLabelTables(version_)) {
    const int32_t count = file_->read_ushort();
    file_->skip(10);
    for (int32_t i = 0; i < count; ++i) labels_.values.push_back(file_->read_short());
    char text[9] = {};
    for (int32_t i = 0; i < count; ++i) {
      file_->read_block(text, 8);
      labels_.offsets.push_back(static_cast<int32_t>(labels_.text.size()));
      // An old text may use all 8 bytes and have no NUL, so one is added here. "yes" and "no"
      // become one string with offsets 0 and 4.
      labels_.text.append(text, strnlen(text, 8));
      labels_.text.push_back('\0');
    }
    labelWidth_ = 8;
    return;
  }
  const int64_t length = file_->read_ulong();
  file_->skip(nameWidth(version_) + 3);
  const int64_t count = file_->read_ulong();
  const int64_t textLength = file_->read_ulong();
  // The table's own length bounds its counts.
  if (8 + 8 * count + textLength > length || length > file_->remaining() + 8) badFormat(name);
  labels_.offsets.resize(static_cast<size_t>(count));
  labels_.values.resize(static_cast<size_t>(count));
  for (int32_t& offset : labels_.offsets) {
    offset = file_->read_long();
    // readRow uses the offsets without a check of its own, so each one must fall inside the texts.
    if (offset < 0 || offset >= textLength) badFormat(name);
  }
  for (int32_t& value : labels_.values) value = file_->read_long();
  labels_.text.resize(static_cast<size_t>(textLength));
  file_->read_block(labels_.text.data(), static_cast<int32_t>(textLength));
  // Ends the last text even if the file left out its NUL, which reading by offset relies on.
  labels_.text.push_back('\0');
  // The column is as wide as the longest text. A table with no entries gets -1, which differs from
  // the 0 of a table whose texts are all empty.
  labelWidth_ = count == 0 ? -1 : 0;
  for (const int32_t offset : labels_.offsets) {
    const auto n = static_cast<int32_t>(strnlen(labels_.text.data() + offset, labels_.text.size() - offset));
    labelWidth_ = std::max(labelWidth_, n);
  }
}

// Does nothing when no table is open. A label table opened for writing is moved to written_ here
// and reaches the file when closeDataset runs; one opened for reading is dropped.
void stata_file::closeTable() {
  if (openTable_ < 0) return;
  if (openTable_ > 0 && openForWriting_) written_.push_back(std::move(labels_));
  labels_ = LabelTable{};
  if (openTable_ == 0) setColumnCount(0);
  openTable_ = -1;
  openForWriting_ = false;
  currentRow_ = -1;
}

// Hands out the data label and the time stamp as a C time. The result is 0 when the stamp is
// empty, cannot be parsed or lies before the C time's start.
void stata_file::getOpenTableInfo(counted_string& text, int32_t& value) {
  checkOpen();
  text = counted_string(dataLabel_);
  int32_t day = -1;
  int32_t ms = -1;
  value = 0;
  if (timeStamp_[0] != '\0' && parseDateByPicture(day, ms, kStampPicture, timeStamp_, -1) && day >= 0)
    value = static_cast<int32_t>(std::max<int64_t>(cTimeFromLocalDate(DatePair{day, ms}), 0));
}

// Changes the label and time stamp in memory; they reach the file with the next writeDictionary. A
// value of -1 means the current time, which is also used when the given one cannot be converted.
void stata_file::setOpenTableInfo(const counted_string& text, int32_t value) {
  checkOpen();
  copyText(dataLabel_, sizeof dataLabel_, codePageText(text.view(), "the data label"), version_ <= 107 ? 31 : 80);
  DatePair when = currentLocalDateTime();
  if (value != -1 && !dateFromCTime(value, when)) when = currentLocalDateTime();
  std::memset(timeStamp_, 0, sizeof timeStamp_);
  (void)formatDateByPicture(when, kStampPicture, timeStamp_, sizeof timeStamp_);
}

// Picks the narrowest integer type for numbers that lie between least and greatest once multiplied
// by 10^exponent, with double as the fallback. For -1 to 12 and exponent 1 the range is -10 to
// 120: one byte holds it in version 110, whose limit is 126, while version 114 with its limit of
// 100 needs two.
void stata_file::selectNumberFormat(DsFieldDescriptor& variable, bool hasMissing, int32_t least,
                                    int32_t greatest, int32_t exponent) {
  variable.type = DsTypeDouble;
  if (exponent < 0 || exponent > 8) return;
  int64_t m = 1;
  for (int32_t i = 0; i < exponent; ++i) m *= 10;
  // Bounds whose product might leave 32 bits stay double. With exponent 8 the upper quotient is
  // 21, so a greatest value of 20 goes on to 2000000000 and 21 does not.
  if (least <= INT32_MIN / m || greatest >= INT32_MAX / m) return;
  const int64_t a = least * m;
  const int64_t b = greatest * m;
  // With missing data no value may be the element's own missing form.
  if (a >= (hasMissing ? -127 : -128) && b <= maxByte_)
    variable.type = DsTypeInt8;
  else if (a >= (hasMissing ? -32767 : -32768) && b <= maxInt_)
    variable.type = DsTypeInt16;
  else if (b <= maxLong_ && (!hasMissing || a > INT32_MIN))
    variable.type = DsTypeInt32;
}

int32_t stata_file::getVarCount() {
  checkOpen();
  return openTableColumnCount(openTable_, variables_.size());
}

void stata_file::getVar(DsVariable& variable, int32_t index) {
  checkOpen();
  variable.clear();
  variable.setFormat("");
  variable.scale = 0;
  // A label table has two fixed columns, its value and its text, and their widths are the ones
  // openTable set up.
  if (openTable_ > 0) {
    const bool old = usesOldLabelTables(version_);
    if (index == 0) {
      variable.name = counted_string("Value");
      variable.type = old ? DsTypeInt16 : DsTypeInt32;
      variable.width = old ? 2 : 4;
    } else {
      variable.name = counted_string("Label");
      variable.type = DsTypeVarChar;
      variable.width = labelWidth_;
    }
    return;
  }
  const Variable& v = variables_[static_cast<size_t>(index)];
  if (v.type == 0) throw db_exception(kErrorUndefinedColumn);
  variable.name = counted_string(v.name);
  variable.label = counted_string(v.label);
  variable.valueLabelTable = counted_string(v.valueLabel);
  const DsColumnElement& element = columnElement(index);
  variable.type = element.type;
  // A date reports the width it has in the file, not that of its 8-byte element: a day number
  // stored as a 2-byte integer gives 2.
  variable.width = v.dateKind != 0 ? widthOfType(v.type) : element.width;
}

void stata_file::setVarCount(int32_t count) {
  checkOpen();
  if (openTable_ != 0) return;
  // The variables of a file that has its dictionary are its record layout.
  if (headerWritten_) throw db_exception(kErrorColumnCountSet);
  const int32_t most = mostVariables(version_);
  if (count < 0 || count > most) throw db_exception::with_number(kErrorTooManyColumns, most);
  // Added variables have no type until setVar gives them one, and commitHeader refuses to write
  // while one is missing. The sort list is emptied because it refers to variables by position.
  variables_.resize(static_cast<size_t>(count));
  sortList_.clear();
  bindColumns();
}

// Defines one variable of a new file: checks its name, maps the program's type to one of the
// file's, and picks a display format. A label table's columns are fixed, so the call is ignored
// for them.
void stata_file::setVar(const DsVariable& variable, int32_t index) {
  checkOpen();
  if (openTable_ != 0) return;
  if (headerWritten_) throw db_exception(kErrorColumnCountSet);
  const std::string_view name = variable.name.view();
  const char* format = formatDescription(formatid::kStata);
  if (!isLegalName(name, version_))
    throw db_exception::with_whole_texts(kErrorIllegalColumnName, {name, format});
  Variable v;
  const size_t nameMost = version_ <= 108 ? 8 : 32;
  copyText(v.name, sizeof v.name, name, nameMost);
  copyText(v.label, sizeof v.label, codePageText(variable.label.view(), "the label of " + std::string(name)),
           version_ <= 107 ? 31 : 80);
  switch (variable.type) {
    case DsTypeChar:
    case DsTypeVarChar: {
      int32_t w = variable.width;
      // A negative or too great width is set to the version's longest text, 80 or 244 bytes, and
      // marked so that commitHeader can warn of it.
      v.textsCut = w < 0 || w > longestText(version_);
      if (v.textsCut) w = longestText(version_);
      // The width becomes the type code, and 0 there would mean an undefined variable.
      if (w == 0) w = 1;
      v.type = static_cast<uint8_t>(w);
      std::snprintf(v.format, sizeof v.format, "%%-%ds", std::max(w, 12));
      break;
    }
    case DsTypeBit:
    case DsTypeInt8:
      v.type = kByte;
      std::strcpy(v.format, "%8.0g");
      break;
    // Unsigned types go one size up, as their range passes the signed limits: 255 is above the
    // byte's 100 or 126, and likewise 65535 is above 32740 or 32766.
    case DsTypeUInt8:
    case DsTypeInt16:
      v.type = kInt;
      std::strcpy(v.format, "%8.0g");
      break;
    case DsTypeUInt16:
    case DsTypeInt32:
      v.type = kLong;
      // With its NUL this takes 7 bytes, exactly the format field of versions 103 and 104.
      std::strcpy(v.format, "%10.0g");
      break;
    case DsTypeFloat:
    case DsTypeMbfSingle:
      v.type = kFloat;
      std::strcpy(v.format, "%9.0g");
      break;
    default:
      // The range tests here and below depend on the order of the type enumeration; a type
      // inserted between these bounds would be accepted as a number or a date.
      if (variable.type >= DsTypeUInt32 && variable.type <= DsTypeIbmDouble &&
          variable.type != DsTypeReserved) {
        v.type = kDouble;
        std::strcpy(v.format, "%10.0g");
      } else if (variable.type >= DsTypeDateChar && variable.type <= DsTypeTimestampStruct) {
        v.type = kDouble;
        const DateDetail detail = dateDetailOf(variable);
        // Times need version 114 to be stored as milliseconds; its 49-byte format field also has
        // the room for the long picture. Earlier versions store days with a fraction, and
        // timesAsDays makes commitHeader say so.
        if (version_ >= 114 && (detail == DateDetail::kTimes || detail == DateDetail::kMilliseconds)) {
          // Milliseconds since 1960, the format's date-time type.
          v.dateKind = 'c';
          std::strcpy(v.format, detail == DateDetail::kMilliseconds ? "%tcCCYY-NN-DD_HH:MM:SS.sss" : "%tc");
        } else {
          v.dateKind = 'd';
          std::strcpy(v.format, "%d");
          v.timesAsDays = detail == DateDetail::kTimes || detail == DateDetail::kMilliseconds;
        }
      } else {
        throw db_exception::with_whole_texts(kErrorColumnType, {name, format});
      }
  }
  copyText(v.valueLabel, sizeof v.valueLabel, variable.valueLabelTable.view(), nameMost);
  // Assigned after all checks, so an error above leaves the variable's former definition as it
  // was.
  variables_[static_cast<size_t>(index)] = v;
  bindColumns();
}

// Writes the fields in the order readDictionary reads them. It runs when the header is first
// committed and again at closing, over the same bytes, so its length must not change in between:
// the widths depend on the version and the variables are locked once headerWritten_ is set.
void stata_file::writeDictionary() {
  const uint8_t head[4] = {version_, byteOrderByte_, fileType_, unused_};
  file_->write(head, 4);
  file_->write_ushort(static_cast<uint16_t>(variables_.size()));
  file_->write_ulong(static_cast<uint32_t>(observations_));
  file_->write(dataLabel_, dataLabelWidth(version_));
  if (hasTimeStamp(version_)) file_->write(timeStamp_, 18);
  for (const Variable& v : variables_) file_->write_uchar(typeToFile(v.type, version_));
  const int32_t nameW = nameWidth(version_);
  for (const Variable& v : variables_) file_->write(v.name, nameW);
  // The sort list keeps the file's layout: 1-based entries ended by 0.
  for (size_t i = 0; i <= variables_.size(); ++i)
    file_->write_ushort(static_cast<uint16_t>(i < sortList_.size() ? sortList_[i] + 1 : 0));
  for (const Variable& v : variables_) file_->write(v.format, formatWidth(version_));
  for (const Variable& v : variables_) file_->write(v.valueLabel, nameW);
  for (const Variable& v : variables_) file_->write(v.label, variableLabelWidth(version_));
  file_->write(expansion_.data(), static_cast<int32_t>(expansion_.size()));
}

// Writes a new file's header once and fixes dataStart_. The row count in it is provisional and is
// corrected by closeDataset. Afterwards the file stands at the first row, where writeRow goes on.
void stata_file::commitHeader() {
  if (headerWritten_) return;
  if (std::any_of(variables_.begin(), variables_.end(), [](const Variable& v) { return v.type == 0; }))
    throw db_exception(kErrorUndefinedColumn);
  // What the version cannot hold as given, the user hears of: other
  // readers drop the fraction of a day, and a cut text is gone.
  std::string daysOnly, cut;
  for (const Variable& v : variables_) {
    if (v.timesAsDays) daysOnly += (daysOnly.empty() ? "" : ", ") + std::string(v.name);
    if (v.textsCut) cut += (cut.empty() ? "" : ", ") + std::string(v.name);
  }
  const std::string version = "Stata version " + std::to_string(version_) + " files ";
  if (!daysOnly.empty()) {
    const std::string text = version + "have no date-time type: the times of " + daysOnly +
                             " are written as fractions of their days (S=V10 writes date-times)";
    (void)report_warning_text(text.c_str());
  }
  if (!cut.empty()) {
    const std::string text = version + "hold texts of at most " + std::to_string(longestText(version_)) +
                             " bytes: the texts of " + cut + " are cut there";
    (void)report_warning_text(text.c_str());
  }
  file_->seek(0);
  writeDictionary();
  // The rows begin wherever the dictionary ended, so this can be known only after it is written.
  dataStart_ = file_->tell();
  currentRow_ = 0;
  headerWritten_ = true;
}

int32_t stata_file::getRowCount() {
  checkOpen();
  if (openTable_ == 0) return observations_;
  return static_cast<int32_t>(labels_.values.size());
}

// Negative rows count as 0, and there is no upper check: readRow returns false for a row past the
// end. Label tables live in memory, so for them just the row number moves.
void stata_file::seekRow(int32_t row) {
  checkOpen();
  row = std::max(row, 0);
  if (openTable_ == 0) file_->seek(dataStart_ + int64_t{row} * recordLength());
  currentRow_ = row;
}

int32_t stata_file::getNextRowIndex() { return currentRow_; }

// Applies the version's rule to a number as stored, before any date conversion. Integers are
// missing above the limits from missingLimits. From version 113 on, each float from 2^127 and each
// double from 2^1023 upwards is missing; earlier versions use exactly that value, and infinities
// count as well. NaN is missing in all of them.
bool stata_file::isMissing(const Variable& v, double value) const {
  if (std::isnan(value)) return true;
  const bool later = version_ >= 113;
  switch (v.type) {
    case kByte: return value > maxByte_;
    case kInt: return value > maxInt_;
    case kLong: return value > maxLong_;
    case kFloat: return later ? value >= kFloatMissing : value == kFloatMissing || std::isinf(value);
    default: return later ? value >= kDoubleMissing : value == kDoubleMissing || std::isinf(value);
  }
}

// Fills the column elements from the next row and returns false when there is none. Data rows are
// read from the current file position without a seek, so each field has to be read in full,
// missing or not, for the next one to line up.
bool stata_file::readRow() {
  checkOpen();
  if (openTable_ > 0) {
    if (currentRow_ >= static_cast<int32_t>(labels_.values.size())) return false;
    const auto i = static_cast<size_t>(currentRow_);
    DsColumnElement& value = columnElement(0);
    if (value.type == DsTypeInt16) {
      const auto v = static_cast<int16_t>(labels_.values[i]);
      std::memcpy(value.value(), &v, sizeof v);
    } else {
      std::memcpy(value.value(), &labels_.values[i], sizeof labels_.values[i]);
    }
    const std::string text = platform::programTextOfUtf8(labels_.text.data() + labels_.offsets[i]);
    (void)columnElement(1).setFromText(text.data(), static_cast<int32_t>(text.size()), 0);
    value.state = DsStateValid;
    columnElement(1).state = DsStateValid;
    ++currentRow_;
    return true;
  }
  if (currentRow_ >= observations_) return false;
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& v = variables_[i];
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    element.state = DsStateValid;
    if (v.type <= 244) {
      // One byte longer than the field, so a text that fills its field still ends in a NUL.
      std::vector<char> text(v.type + 1u, '\0');
      file_->read_block(text.data(), v.type);
      // The format has no missing form for texts; an empty text is reported as empty in its place.
      if (text[0] == '\0') {
        element.state = DsStateEmpty;
        continue;
      }
      const std::string value = platform::programTextOfUtf8(text.data());
      // The rest of the element is cleared so that nothing of the previous row's text remains
      // behind a shorter one. The converted text may be longer than the field and is cut to the
      // element's room.
      std::memset(element.value(), 0, static_cast<size_t>(element.storageSize()));
      std::memcpy(element.value(), value.data(), std::min<size_t>(value.size(), element.storageSize()));
      continue;
    }
    // A double holds each of the file's integer and float types exactly, so a single missing test
    // and date conversion serves them all.
    double number = 0;
    switch (v.type) {
      case kByte: number = file_->read_char(); break;
      case kInt: number = file_->read_short(); break;
      case kLong: number = file_->read_long(); break;
      case kFloat: number = file_->read_float(); break;
      default: number = file_->read_double(); break;
    }
    if (isMissing(v, number)) {
      element.state = DsStateEmpty;
      continue;
    }
    if (v.dateKind != 0) {
      // Both kinds end up as days, with the time as a fraction, moved from the 1960 base to the
      // program's. A 'c' value of 43200000 is 0.5 days, noon on 1 January 1960.
      const double days = v.dateKind == 'c' ? number / kMsPerDayDouble : number;
      const double date = days + kDay19600101;
      std::memcpy(element.value(), &date, sizeof date);
      continue;
    }
    switch (element.type) {
      case DsTypeInt8: element.value()[0] = static_cast<uint8_t>(static_cast<int8_t>(number)); break;
      case DsTypeInt16: {
        const auto x = static_cast<int16_t>(number);
        std::memcpy(element.value(), &x, sizeof x);
        break;
      }
      case DsTypeInt32: {
        const auto x = static_cast<int32_t>(number);
        std::memcpy(element.value(), &x, sizeof x);
        break;
      }
      case DsTypeFloat: {
        const auto x = static_cast<float>(number);
        std::memcpy(element.value(), &x, sizeof x);
        break;
      }
      default: std::memcpy(element.value(), &number, sizeof number); break;
    }
  }
  ++currentRow_;
  return true;
}

// The number a present element holds, as the file stores it: dates count
// from 1 January 1960.
double stata_file::numberOf(const Variable& v, const DsColumnElement& element) const {
  // The element's type, set by bindColumns, tells how many bytes to take; doubles and dates are
  // both 8-byte doubles and share the default case.
  double number = 0;
  switch (element.type) {
    case DsTypeInt8: number = static_cast<int8_t>(element.value()[0]); break;
    case DsTypeInt16: {
      int16_t x = 0;
      std::memcpy(&x, element.value(), sizeof x);
      number = x;
      break;
    }
    case DsTypeInt32: {
      int32_t x = 0;
      std::memcpy(&x, element.value(), sizeof x);
      number = x;
      break;
    }
    case DsTypeFloat: {
      float x = 0;
      std::memcpy(&x, element.value(), sizeof x);
      number = x;
      break;
    }
    default: std::memcpy(&number, element.value(), sizeof number); break;
  }
  if (v.dateKind != 0) {
    number -= kDay19600101;
    // Whole milliseconds, which the day's fraction holds only to rounding.
    if (v.dateKind == 'c') number = std::round(number * kMsPerDayDouble);
  }
  return number;
}

// Appends the row to the label table in memory, or writes a data row at the current file position.
// For data, the first pass converts and checks the numbers and the second writes the fields in
// order.
void stata_file::writeRow() {
  checkOpen();
  if (openTable_ > 0) {
    // A label table opened for reading ignores the call, while the data table raises an error in
    // that case.
    if (!openForWriting_) return;
    DsColumnElement& value = columnElement(0);
    int32_t v = 0;
    if (value.type == DsTypeInt16) {
      int16_t s = 0;
      std::memcpy(&s, value.value(), sizeof s);
      v = s;
    } else {
      std::memcpy(&v, value.value(), sizeof v);
    }
    const DsColumnElement& label = columnElement(1);
    const char* text = reinterpret_cast<const char*>(label.value());
    const size_t n =
        label.state == DsStateValid ? strnlen(text, static_cast<size_t>(label.storageSize())) : 0;
    labels_.values.push_back(v);
    // The offset is taken before the text is appended, so it points to its first byte. Offsets
    // therefore rise in the order of writing, which writeLabelTable relies on when it cuts a
    // table.
    labels_.offsets.push_back(static_cast<int32_t>(labels_.text.size()));
    labels_.text += codePageText(std::string_view(text, n), "value labels " + labels_.name);
    labels_.text.push_back('\0');
    ++currentRow_;
    return;
  }
  if (!openForWriting_) throw db_exception::with_whole_text(kErrorReadWriteMode, file_->name());
  if (!headerWritten_) commitHeader();
  // The whole row is checked before any of it is written, so that a refused
  // value leaves no part of a row behind.
  std::vector<double> numbers(variables_.size(), 0.0);
  // Starts as missing throughout, so a column skipped below, because it holds no valid value,
  // needs no further handling.
  std::vector<char> missing(variables_.size(), 1);
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& v = variables_[i];
    const DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    if (v.type <= 244 || element.state != DsStateValid) continue;
    numbers[i] = numberOf(v, element);
    // Infinities and NaN have no place as data in the file and are stored as missing.
    missing[i] = std::isfinite(numbers[i]) ? 0 : 1;
    // A value that the file would read back as missing is refused.
    if (missing[i] == 0 && v.type != kFloat && v.type != kDouble && isMissing(v, numbers[i]))
      throw db_exception(kErrorValueRange);
  }
  std::vector<char> text;
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& v = variables_[i];
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    const bool present = element.state == DsStateValid;
    // Marks the value as used. A column that is not set again before the next call is written as
    // missing or as an empty text, not with this row's value.
    element.state = DsStateInvalid;
    if (v.type <= 244) {
      text.assign(v.type, '\0');
      if (present) {
        const auto* bytes = reinterpret_cast<const char*>(element.value());
        const std::string stored = codePageText(
            std::string_view(bytes, strnlen(bytes, static_cast<size_t>(std::max(element.storageSize(), 0)))), v.name);
        std::memcpy(text.data(), stored.data(), std::min<size_t>(v.type, stored.size()));
      }
      file_->write(text.data(), v.type);
      continue;
    }
    const bool gone = missing[i] != 0;
    const double number = numbers[i];
    switch (v.type) {
      // One above the greatest valid value is the missing form: 101 from version 113 on, 127
      // before.
      case kByte: file_->write_char(static_cast<int8_t>(gone ? maxByte_ + 1 : number)); break;
      case kInt: file_->write_short(static_cast<int16_t>(gone ? maxInt_ + 1 : number)); break;
      case kLong: file_->write_long(gone ? maxLong_ + 1 : static_cast<int32_t>(number)); break;
      case kFloat: file_->write_float(static_cast<float>(gone ? kFloatMissing : number)); break;
      default: file_->write_double(gone ? kDoubleMissing : number); break;
    }
  }
  ++currentRow_;
  // Overwriting fewer rows than the file has leaves the others in place: after 10 rows written
  // over 100 the count stays 100.
  observations_ = std::max(observations_, currentRow_);
}

// Writes one label table at the current position with its entries in ascending order of value.
// Entries beyond the version's limit are dropped by their order of writing, before sorting, and
// equal values keep that order too.
void stata_file::writeLabelTable(const LabelTable& table) {
  const bool old = usesOldLabelTables(version_);
  const size_t most = old ? 32767 : 65536;
  const size_t kept = std::min(table.values.size(), most);
  std::vector<size_t> order(kept);
  // Sorts indexes rather than the entries, so that values, offsets and texts stay matched without
  // being moved.
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return table.values[a] < table.values[b]; });
  if (old) {
    file_->write_ushort(static_cast<uint16_t>(kept));
    char name[10] = {};
    // At most 8 characters go into the 10-byte field, and the rest stays NUL.
    copyText(name, 9, table.name, 8);
    file_->write(name, 10);
    for (const size_t i : order) file_->write_short(static_cast<int16_t>(table.values[i]));
    for (const size_t i : order) {
      char text[8] = {};
      const char* from = table.text.data() + table.offsets[i];
      // A text of 8 or more bytes fills the field without a NUL; loadLabelTable allows for that.
      std::memcpy(text, from, std::min<size_t>(std::strlen(from), 8));
      file_->write(text, 8);
    }
    return;
  }
  // When entries are dropped, the texts end where the first dropped one begins.
  const auto textLength =
      static_cast<uint32_t>(kept < table.values.size() ? table.offsets[kept] : table.text.size());
  const int32_t nameW = nameWidth(version_);
  // Counts the two 4-byte counts, 8 bytes per entry and the texts, but not the name and its
  // padding. The labels "no" and "yes" take 7 bytes of text, which makes 7 + 16 + 8 = 31.
  file_->write_ulong(textLength + 8 * static_cast<uint32_t>(kept) + 8);
  char name[33] = {};
  copyText(name, sizeof name, table.name, static_cast<size_t>(nameW - 1));
  file_->write(name, nameW);
  const char pad[3] = {};
  file_->write(pad, 3);
  file_->write_ulong(static_cast<uint32_t>(kept));
  file_->write_ulong(textLength);
  // Offsets and values follow the sorted order while the texts stay as they were appended. With 2
  // "yes" entered before 1 "no", the offsets go out as 4, 0 and the values as 1, 2.
  for (const size_t i : order) file_->write_long(table.offsets[i]);
  for (const size_t i : order) file_->write_long(table.values[i]);
  file_->write(table.text.data(), static_cast<int32_t>(textLength));
}

// Gives a text as the file is to hold it. Text not recognised as UTF-8 passes unchanged; other
// text is converted to Windows-1252, and the place it came from is noted once, however many rows
// repeat it, for the warning at closing.
std::string stata_file::codePageText(std::string_view text, const std::string& where) {
  if (!platform::isUtf8ProgramText(text)) return std::string(text);
  if (std::find(textsOutsideCodePage_.begin(), textsOutsideCodePage_.end(), where) == textsOutsideCodePage_.end())
    textsOutsideCodePage_.push_back(where);
  return platform::cp1252OfUtf8Text(text);
}

// Finishes a writable file; for one opened read-only it does nothing. An open table is closed
// first, because that is what hands a label table over to written_, and a file that got no rows
// still gets its header here.
void stata_file::closeDataset() {
  if (!writable_) return;
  if (openTable_ >= 0) closeTable();
  if (!headerWritten_) commitHeader();
  if (!textsOutsideCodePage_.empty()) {
    // The format states no encoding: its readers take its texts as the code
    // page, so a text the program keeps as UTF-8 cannot go out whole.
    std::string names;
    for (const std::string& name : textsOutsideCodePage_) names += (names.empty() ? "" : ", ") + name;
    textsOutsideCodePage_.clear();
    const std::string text = "Stata version " + std::to_string(version_) +
                             " files hold Windows-1252 texts: characters it lacks written as ? in " + names;
    (void)report_warning_text(text.c_str());
  }
  // The observation count in the header was written before the rows were, so the dictionary is
  // written over itself with the count now known.
  file_->seek(0);
  writeDictionary();
  if (tailKept_) {
    // The old label tables go back right behind the last row, further along if rows were added.
    // The row count never falls while writing, so the tail ends at or beyond the old end of the
    // file, and the new tables follow it.
    file_->seek(dataStart_ + int64_t{observations_} * recordLength());
    file_->write(tail_.data(), static_cast<int32_t>(tail_.size()));
  } else {
    // With no tail to restore, the position is still behind the dictionary just rewritten and has
    // to move to the end before tables are appended.
    file_->seek_from(0, kSeekFromEnd);
  }
  for (const LabelTable& table : written_) writeLabelTable(table);
  file_->commit();
}

}  // namespace tamrix::dataset
