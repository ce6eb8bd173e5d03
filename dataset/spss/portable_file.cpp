/*
 * Reads and writes SPSS portable files as tables: the data, and a table for each set of value
 * labels. All text passes through one 80-character line buffer, which nextChar refills and putChar
 * flushes; the integer, number and string fields are built on these two. Opening a file with
 * content reads its header at once and remembers where label records and rows start, so later
 * calls can seek there. A new file is written forward once: variables and labels are gathered in
 * memory, the header goes out before the first data row, and closing adds the end mark and
 * commits.
 */
#include "dataset/spss/portable_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/dataset_file.h"
#include "dataset/base/format_table.h"
#include "dataset/spss/base30_number.h"
#include "dataset/spss/spss_names.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kLineLength = 80;
// INT32_MAX takes seven base-30 digits, since 30^6 is 729,000,000 and 30^7 is beyond it; with a
// sign that makes eight characters.
constexpr int32_t kMostIntegerChars = 8;
constexpr int32_t kMostNumberChars = 39;
// Twelve base-30 digits hold every double exactly (30^11 > 2^53).
constexpr int32_t kPrecision = 12;
constexpr int32_t kShortestPrecision = 10;
// Positions are the line's file offset and the index in it.
constexpr int64_t kIndexBits = 7;

const unsigned char kEbcdicBanner[20] = {0xC1, 0xE2, 0xC3, 0xC9, 0xC9, 0x40, 0xE2, 0xD7, 0xE2, 0xE2,
                                         0x40, 0xD7, 0xD6, 0xD9, 0xE3, 0x40, 0xC6, 0xC9, 0xD3, 0xC5};

// The character of each of the 256 positions in the format's own order, digits from 64, capitals
// from 74 and small letters from 100. A "0" anywhere but at position 64 is filler for a position
// without a character.
const std::string& standardTable() {
  static const std::string table = [] {
    std::string t(256, '0');
    for (int i = 0; i < 10; ++i) t[64 + i] = static_cast<char>('0' + i);
    for (int i = 0; i < 26; ++i) t[74 + i] = static_cast<char>('A' + i);
    for (int i = 0; i < 26; ++i) t[100 + i] = static_cast<char>('a' + i);
    t[126] = ' ';
    t[127] = '.';
    const unsigned char high[28] = {0x3C, 0x28, 0x2B, 0x30, 0x26, 0x5B, 0x5D, 0x21, 0x24, 0x2A,
                                    0x29, 0x3B, 0x5E, 0x2D, 0x2F, 0x7C, 0x2C, 0x25, 0x5F, 0x3E,
                                    0x3F, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22};
    for (int i = 0; i < 28; ++i) t[128 + i] = static_cast<char>(high[i]);
    t[162] = '~';
    t[184] = '{';
    t[185] = '}';
    t[186] = '\\';
    return t;
  }();
  return table;
}

// The bytes that stand for a line break and a carriage return in a text:
// the file's lines end in those characters themselves.
constexpr unsigned char kLineBreakByte = 0x1F;
constexpr unsigned char kReturnByte = 0x19;

// The characters of the program's code page a portable file carries: the
// printable ASCII characters at their standard positions; of the format's
// other glyphs, plus-minus (158), degree (160), dagger (161), en dash (163),
// superscripts one to three (168-170), em dash (180), cent (187) and the
// centred dot (188); the line break, carriage return and tab at the
// reserved positions 189-191; the letters 0xC0-0xFF at the reserved
// positions 192-255; and the other bytes from 0x80 to 0xBF at their value
// less 128, positions the format keeps for control characters. The format
// gives those last ones no place, so the file's own table states them: in
// the file each is its own byte (the line break and carriage return the
// bytes above), and a reader that honours the table, as this one does,
// reads them back.
struct PortableCharacters {
  std::string table;            // position: the byte the file writes
  int16_t character[256] = {};  // position: the character, -1 for none
  char byteOf[256] = {};        // character: the byte the file writes
};

const PortableCharacters& portableCharacters() {
  static const PortableCharacters characters = [] {
    PortableCharacters c;
    c.table = standardTable();
    for (int i = 0; i < 256; ++i) {
      // The filler looks just like the digit zero, so position 64 is let through by its number and
      // any other "0" counts as empty.
      c.character[i] = i == 64 || (i > 64 && c.table[static_cast<size_t>(i)] != '0')
                           ? static_cast<unsigned char>(c.table[static_cast<size_t>(i)])
                           : -1;
      c.byteOf[i] = i >= 32 && i <= 126 ? static_cast<char>(i) : ' ';
    }
    // Keeps the last loop from giving a second position to those characters between 0x80 and 0xBF
    // that the glyph list has already placed.
    bool placed[256] = {};
    auto place = [&](int position, int character, unsigned char byte) {
      c.table[static_cast<size_t>(position)] = static_cast<char>(byte);
      c.character[position] = static_cast<int16_t>(character);
      c.byteOf[character] = static_cast<char>(byte);
      placed[character] = true;
    };
    const std::pair<int, int> glyphs[] = {{158, 0xB1}, {160, 0xB0}, {161, 0x86}, {163, 0x96}, {168, 0xB9},
                                          {169, 0xB2}, {170, 0xB3}, {180, 0x97}, {187, 0xA2}, {188, 0xB7}};
    for (const auto& [position, character] : glyphs)
      place(position, character, static_cast<unsigned char>(character));
    place(189, '\n', kLineBreakByte);
    place(190, '\r', kReturnByte);
    place(191, '\t', '\t');
    for (int character = 0xC0; character <= 0xFF; ++character)
      place(character, character, static_cast<unsigned char>(character));
    for (int character = 0x80; character < 0xC0; ++character)
      if (!placed[character]) place(character - 128, character, static_cast<unsigned char>(character));
    return c;
  }();
  return characters;
}

// Tells from a format's type code how a numeric variable holds dates: 0 for a plain number,
// otherwise one of three kinds that the column binding and the conversions in readRow and writeRow
// take. Two sets of codes are known, one from 20 to 39 and one from 102 to 112.
int32_t dateKindOfFormat(int32_t type) {
  switch (type) {
    case 103:
    case 21: return 2;
    case 104:
    case 107:
    case 22:
    case 25: return 3;
    case 102:
    case 105:
    case 106:
    case 20:
    case 23:
    case 24:
    case 38:
    case 39: return 1;
    default:
      if ((type >= 108 && type <= 112) || (type >= 26 && type <= 30)) return 1;
      return 0;
  }
}

// Gives the header's two stamps, eight characters of date and six of time. A cTime of -1 means the
// present moment, and so does one that cannot be converted.
void localDateTime(int32_t cTime, std::string& date, std::string& time) {
  DatePair when = currentLocalDateTime();
  if (cTime != -1 && !dateFromCTime(cTime, when)) when = currentLocalDateTime();
  char text[16] = {};
  (void)formatDateByPicture(when, "YYYYMMDD", text, sizeof text);
  date = text;
  (void)formatDateByPicture(when, "HHMISS", text, sizeof text);
  time = text;
}

}  // namespace

spssport_file::spssport_file(const std::string& name, int32_t disposition, int32_t access)
    : file_(std::make_unique<DatasetFile>(name, disposition, access)), writable_(access != 0) {
  // The translation starts as the identity and has to be set before readHeader, because each line
  // goes through it, even those that carry the file's own table.
  for (int i = 0; i < 256; ++i) translate_[i] = static_cast<char>(i);
  if (file_->size() > 0) {
    readHeader();
    headerPresent_ = true;
    return;
  }
  localDateTime(-1, date_, time_);
  product_ = "Tamrix";
  subproduct_ = "File created by Tamrix";
  variableCount_ = 0;
  precision_ = kPrecision;
  lineEnding_ = 2;
  index_ = 0;
}

spssport_file::~spssport_file() = default;

void spssport_file::badFormat() const {
  throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, file_->name());
}

void spssport_file::endsEarly() const { throw db_exception::with_whole_text(kErrorEndsEarly, file_->name()); }

// ---- the text layer ----------------------------------------------------------

void spssport_file::readLine() {
  // Taken before the read, so that position() can name this line by its first byte and
  // seekPosition can load it again.
  lineStart_ = file_->tell();
  const int32_t got = file_->read_chars(line_, kLineLength);
  // A last line cut short ends the data where it stops.
  for (int32_t i = got; i < kLineLength; ++i) line_[i] = 'Z';
  // A line of 79 characters and its ending.
  if (got == kLineLength && line_[kLineLength - 1] == '\r') badFormat();
  // An ending is demanded only when bytes follow the 80 characters, so the file may stop right
  // after its last full line. A carriage return counts only with a line feed behind it.
  if (got == kLineLength && file_->has_more()) {
    uint8_t c = file_->read_uchar();
    int32_t ending = 1;
    if (c == '\r') {
      c = file_->has_more() ? file_->read_uchar() : 0;
      ending = 2;
    }
    if (c != '\n') badFormat();
    if (lineEnding_ < 0) lineEnding_ = ending;
  }
  // Bytes become characters here, a whole line at a time, so the code above this layer sees
  // characters only. A change to translate_ therefore works from the next line read.
  for (char& c : line_) c = translate_[static_cast<unsigned char>(c)];
  index_ = 0;
}

char spssport_file::nextChar() {
  if (index_ >= kLineLength) readLine();
  return line_[index_++];
}

// Looks at the next character without using it up. Only valid between rows: there a "Z" can only
// be the end mark, since a field starts with a blank, a sign, a point, a base-30 digit or "*",
// while inside a string it is ordinary text.
bool spssport_file::moreData() {
  if (index_ >= kLineLength) readLine();
  return line_[index_] != 'Z';
}

// The index runs from 0 to 80, which fits the seven low bits. Offset 82 with index 5 gives 82 *
// 128 + 5 = 10501, and seekPosition takes it apart again. Index 80 means that the line is used up
// and the next character comes from the following one.
int64_t spssport_file::position() const { return (lineStart_ << kIndexBits) | index_; }

void spssport_file::seekPosition(int64_t p) {
  file_->seek(p >> kIndexBits);
  readLine();
  index_ = static_cast<int32_t>(p & ((int64_t{1} << kIndexBits) - 1));
}

// Reads an integer field up to its "/", as in "1F/" for 45. A "Z" in first place means that the
// data have ended. Further in, the padding of a cut last line runs into the length limit, so a
// field without its "/" ends in an error and not in an endless loop.
int32_t spssport_file::readInt() {
  char c = nextChar();
  if (c == 'Z') endsEarly();
  while (c == ' ') c = nextChar();
  char text[kMostIntegerChars + 1] = {};
  int32_t n = 0;
  while (c != '/') {
    // The field would not fit an integer.
    if (n == kMostIntegerChars) badFormat();
    text[n++] = c;
    c = nextChar();
  }
  int32_t i = 0;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < n; ++i) {
    const int32_t d = base30Digit(text[i]);
    if (d < 0) break;
    // Eight digits can reach 30^8 - 1, far beyond an int32_t. The value is held at 2^31, one more
    // than INT32_MAX, so that INT32_MIN can still be formed; the returns below then clamp to the
    // range of the sign.
    value = std::min<int64_t>(value * 30 + d, int64_t{INT32_MAX} + 1);
  }
  if (negative) return static_cast<int32_t>(std::max<int64_t>(-value, INT32_MIN));
  return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

// Reads a number field up to its "/". A missing value is "*" and one more character, with no "/"
// after it, and comes back as NaN; that is how readRow tells it from a number.
double spssport_file::readNumber() {
  char c = nextChar();
  if (c == 'Z') endsEarly();
  while (c == ' ') c = nextChar();
  if (c == '*') {
    (void)nextChar();
    return std::nan("");
  }
  char text[kMostNumberChars + 1] = {};
  int32_t n = 0;
  while (c != '/') {
    if (n == kMostNumberChars) badFormat();
    text[n++] = c;
    c = nextChar();
  }
  double value = 0;
  (void)parseBase30Number(text, n, &value);
  return value;
}

void spssport_file::skipNumber() {
  char c = nextChar();
  if (c == 'Z') endsEarly();
  if (c == '*') {
    (void)nextChar();
    return;
  }
  int32_t n = 0;
  while (c != '/') {
    if (++n > kMostNumberChars) badFormat();
    c = nextChar();
  }
}

// A string is its length as an integer field and then exactly that many characters, with no end
// mark: "5/HELLO", or "0/" for an empty one. It may run across line ends, since nextChar loads the
// lines.
std::string spssport_file::readString() {
  const int32_t n = readInt();
  // A length the rest of the file cannot hold is damage, not a string.
  if (n < 0 || n > file_->size()) badFormat();
  std::string text(static_cast<size_t>(n), ' ');
  for (char& c : text) c = nextChar();
  return text;
}

void spssport_file::skipString() {
  const int32_t n = readInt();
  if (n < 0 || n > file_->size()) badFormat();
  for (int32_t i = 0; i < n; ++i) (void)nextChar();
}

void spssport_file::writeLine() {
  file_->write(line_, kLineLength);
  file_->write("\r\n", 2);
  index_ = 0;
}

// A full line is flushed at once, so index_ is below 80 whenever a call returns and there is room
// for the next character.
void spssport_file::putChar(char c) {
  line_[index_++] = c;
  if (index_ == kLineLength) writeLine();
}

// Digits come out lowest first and are written in reverse: 45 gives F, then 1, and the field
// "1F/". The wider type lets INT32_MIN be negated, and the do loop makes zero "0/" and not an
// empty field.
void spssport_file::writeInt(int32_t value) {
  char text[16];
  int32_t n = 0;
  int64_t v = value;
  if (v < 0) {
    putChar('-');
    v = -v;
  }
  do {
    text[n++] = "0123456789ABCDEFGHIJKLMNOPQRST"[v % 30];
    v /= 30;
  } while (v > 0);
  while (n > 0) putChar(text[--n]);
  putChar('/');
}

void spssport_file::writeNumber(double value) {
  // Infinities are written as missing values too, because formatBase30Number takes finite numbers
  // only. The mark has no "/", just as readNumber expects.
  if (!std::isfinite(value)) {
    putChar('*');
    putChar('.');
    return;
  }
  // The fewest digits, from ten up to the precision, whose value is within
  // a quarter unit of the last place of the very value, so that any reader
  // that rounds the text's value once gets it back: other readers'
  // arithmetic loses less on a shorter text. Twelve digits are always
  // within half a unit.
  char text[32];
  const int32_t most = precision_ > 0 ? precision_ : kPrecision;
  int32_t n = 0;
  // If no length passes the test, the text with the most digits stands. A precision of 8 makes
  // both bounds 8, so the loop runs once.
  for (int32_t digits = std::min(kShortestPrecision, most); digits <= most; ++digits) {
    n = formatBase30Number(text, value, digits);
    if (base30TextRoundsTo(text, n, value)) break;
  }
  for (int32_t i = 0; i < n; ++i) putChar(text[i]);
  putChar('/');
}

// Each character becomes exactly one byte, so the length written first holds for the bytes that
// follow. A character without a place in the table goes out as a blank.
void spssport_file::writeString(std::string_view text) {
  writeInt(static_cast<int32_t>(text.size()));
  const PortableCharacters& characters = portableCharacters();
  for (const char c : text) putChar(characters.byteOf[static_cast<unsigned char>(c)]);
}

// Since putChar never leaves a full line waiting, at least one "Z" is written: the rest of a begun
// line, or a whole line of 80 if the data ended on a line boundary. moreData relies on this mark.
void spssport_file::finishData() {
  while (index_ < kLineLength) line_[index_++] = 'Z';
  writeLine();
}

// ---- the file ------------------------------------------------------------------

void spssport_file::readHeader() {
  for (int32_t i = 0; i < 200; ++i) (void)nextChar();
  std::string table(256, '\0');
  for (char& c : table) c = nextChar();
  // Positions 64 to 127 hold the digits, the letters, the blank and the point. They must be the
  // standard ones, because the tags and numbers below are compared with these characters directly.
  if (table.compare(64, 64, standardTable(), 64, 64) != 0) badFormat();
  // Characters are taken by the file's own table: the standard positions
  // first, then the reserved ones, then those of control characters, the
  // first position of a byte counting when the table gives it several (as
  // the filler "0" of unused positions). Bytes the table does not name stay
  // as they are.
  const PortableCharacters& characters = portableCharacters();
  bool seen[256] = {};
  for (const auto& [first, last] : {std::pair{64, 188}, std::pair{189, 255}, std::pair{0, 63}}) {
    for (int i = first; i <= last; ++i) {
      const auto c = static_cast<unsigned char>(table[static_cast<size_t>(i)]);
      if (seen[c] || characters.character[i] < 0) continue;
      translate_[c] = static_cast<char>(characters.character[i]);
      seen[c] = true;
    }
  }
  char tag[9] = {};
  for (int i = 0; i < 8; ++i) tag[i] = nextChar();
  if (std::strcmp(tag, "SPSSPORT") != 0 || nextChar() != 'A') badFormat();
  date_ = readString();
  time_ = readString();
  // From here on t holds the code of the next record, read one ahead. Each loop stops at the first
  // code it does not take and leaves it in t for the next stage, down to the "F" that must close
  // the header.
  char t = nextChar();
  for (; t >= '1' && t <= '6'; t = nextChar()) {
    switch (t) {
      case '1': product_ = readString(); break;
      case '2': author_ = readString(); break;
      case '3': subproduct_ = readString(); break;
      case '4': variableCount_ = readInt(); break;
      case '5': precision_ = readInt(); break;
      default: weight_ = readString(); break;
    }
  }
  // Each variable record takes more than one character.
  if (variableCount_ > file_->size()) badFormat();
  // With a count, exactly that many variable records must follow; with a negative one, records are
  // taken for as long as their code is "7".
  for (int32_t i = 0; variableCount_ < 0 ? t == '7' : i < variableCount_; ++i) {
    if (t != '7') badFormat();
    Variable v;
    v.width = readInt();
    if (v.width < 0) badFormat();
    v.name = readString();
    for (int32_t& f : v.print) f = readInt();
    for (int32_t& f : v.write) f = readInt();
    for (t = nextChar();; t = nextChar()) {
      // These records carry one value, or two for "B", of the variable's own type. Nothing here
      // keeps them, but they have to be stepped over in the right form to reach the next code.
      if (t == '8' || t == '9' || t == 'A' || t == 'B') {
        const int32_t values = t == 'B' ? 2 : 1;
        for (int32_t k = 0; k < values; ++k) v.width > 0 ? skipString() : skipNumber();
      } else if (t == 'C') {
        v.label = readString();
      } else {
        break;
      }
    }
    v.dateKind = v.width > 0 ? 0 : dateKindOfFormat(v.print[0]);
    v.defined = true;
    variables_.push_back(std::move(v));
  }
  variableCount_ = static_cast<int32_t>(variables_.size());
  for (; t == 'D' || t == 'E'; t = nextChar()) {
    if (t == 'E') {
      const int32_t lines = readInt();
      if (lines < 0 || lines > file_->size()) badFormat();
      documents_.clear();
      for (int32_t i = 0; i < lines; ++i) {
        if (i > 0) documents_ += '\n';
        documents_ += readString();
      }
      continue;
    }
    const auto j = static_cast<int32_t>(records_.size());
    const int32_t names = readInt();
    if (names < 0 || names > file_->size()) badFormat();
    bool textValues = false;
    for (int32_t i = 0; i < names; ++i) {
      const std::string n = readString();
      // Links the named variables to this label record; names that match no variable are passed
      // over. The record does not state the type of its values, so it is taken from the variables,
      // with numbers assumed if none matched.
      for (Variable& v : variables_) {
        if (!asciiEqualsNoCase(v.name, n)) continue;
        v.labelTable = j;
        textValues = v.width > 0;
        break;
      }
    }
    LabelRecord record;
    // Only the place and the longest texts are kept. openTable returns to this position, just
    // before the count, and uses the lengths as column widths, so the labels need not stay in
    // memory.
    record.position = position();
    record.textValues = textValues;
    const int32_t count = readInt();
    if (count < 0 || count > file_->size()) badFormat();
    for (int32_t i = 0; i < count; ++i) {
      if (textValues)
        record.longestValue = std::max(record.longestValue, static_cast<int32_t>(readString().size()));
      else
        skipNumber();
      record.longestLabel = std::max(record.longestLabel, static_cast<int32_t>(readString().size()));
    }
    records_.push_back(record);
  }
  if (t != 'F') badFormat();
  // rowStarts_[r] is where row r begins, and the list grows as rows are passed, its last entry
  // being the start of the row after them. A list that is not empty also marks a file whose data
  // were read and not written: closeTable, writeRow and closeDataset test it to keep from adding
  // to such a file.
  rowStarts_.assign(1, position());
  currentRow_ = 0;
}

int32_t spssport_file::getFormatId() const { return formatid::kSpssPortable; }

counted_string spssport_file::getDatasetLabel() { return counted_string(std::string_view(subproduct_)); }

// The data table is number 0 and label record k is table k + 1, the same numbering that openTable_
// uses.
int32_t spssport_file::getTableCount() { return static_cast<int32_t>(records_.size()) + 1; }

bool spssport_file::getTableInfo(counted_string& name, counted_string& description, int32_t& kind,
                                 int32_t index) {
  return describeLabelledTable(variables_, static_cast<int32_t>(records_.size()), index, name, description, kind);
}

void spssport_file::checkOpen() const {
  requireOpenTable(openTable_);
}

void spssport_file::bindColumns() {
  setColumnCount(static_cast<int32_t>(variables_.size()));
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& v = variables_[i];
    bindSpssColumn(*this, static_cast<int32_t>(i), v.defined ? v.width : -1, DsTypeVarChar, v.dateKind);
  }
}

void spssport_file::openTable(const counted_string& rawName, int32_t /*kind*/, int32_t mode) {
  if (openTable_ >= 0) throw db_exception(DS_ERROR_TABLE_OPEN);
  const std::string_view name = trimmedView(rawName.view(), BlankSet::kSpace);
  if (asciiEqualsNoCase(name, kDefaultTableText)) {
    // Mode 0 reads and mode 1 writes, which writeRow demands; mode 3 is treated as 1. Reading
    // starts at the first row each time the table is opened.
    openMode_ = mode == 3 ? 1 : mode;
    if (openMode_ == 0 && headerPresent_) seekPosition(rowStarts_[0]);
    bindColumns();
    openTable_ = 0;
    currentRow_ = 0;
    return;
  }
  if (!writable_) {
    int32_t index = -1;
    if (!parseLabelTableName(std::string(name).c_str(), index) || index < 0 ||
        index >= static_cast<int32_t>(records_.size()))
      throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, name);
    const LabelRecord& record = records_[static_cast<size_t>(index)];
    seekPosition(record.position);
    labelCount_ = readInt();
    makeRow(2);
    if (record.textValues)
      setColumnType(0, DsTypeVarChar, std::max(record.longestValue, 1), 0, "");
    else
      setColumnType(0, DsTypeDouble, 0, 0, "");
    setColumnType(1, DsTypeVarChar, std::max(record.longestLabel, 1), 0, "");
    openTable_ = index + 1;
    openMode_ = 0;
    labelRow_ = 0;
    currentRow_ = 0;
    return;
  }
  // In a writable file any other name starts a new label table, held in memory because labels
  // stand before the data. writeHeader runs once, so label tables have to be filled before the
  // first data row is written.
  written_.push_back(WrittenTable{std::string(name), {}});
  makeRow(2);
  setColumnType(0, DsTypeDouble, 0, 0, "");
  setColumnType(1, DsTypeVarChar, 120, 0, "");
  openTable_ = static_cast<int32_t>(written_.size());
  openMode_ = 1;
  currentRow_ = 0;
}

void spssport_file::closeTable() {
  if (openTable_ < 0) return;
  // Ends the data of a file written in this session. A table closed before any row was written has
  // no header yet and is left to closeDataset. After the end mark, dataEnded_ makes writeRow
  // refuse further rows.
  if (openTable_ == 0 && openMode_ == 1 && headerPresent_ && writable_ && !dataEnded_ && rowStarts_.empty()) {
    finishData();
    dataEnded_ = true;
  }
  setColumnCount(0);
  openTable_ = -1;
  currentRow_ = -1;
  labelCount_ = -1;
}

void spssport_file::getOpenTableInfo(counted_string& text, int32_t& value) {
  checkOpen();
  text = counted_string(std::string_view(subproduct_));
  value = 0;
  // Stamps too short to hold a full date and time leave the value at 0, and so do stamps that do
  // not parse; earlier times than the C epoch are raised to 0.
  if (date_.size() < 8 || time_.size() < 6) return;
  const std::string stamp = date_.substr(0, 8) + time_.substr(0, 6);
  int32_t day = -1;
  int32_t ms = -1;
  if (parseDateByPicture(day, ms, "YYYYMMDDHHMISS", stamp.c_str(), -1) && day >= 0)
    value = static_cast<int32_t>(std::max<int64_t>(cTimeFromLocalDate(DatePair{day, ms}), 0));
}

void spssport_file::setOpenTableInfo(const counted_string& text, int32_t value) {
  checkOpen();
  subproduct_ = std::string(text.view());
  localDateTime(value, date_, time_);
}

int32_t spssport_file::getVarCount() {
  checkOpen();
  return openTableColumnCount(openTable_, variables_.size());
}

void spssport_file::getVar(DsVariable& variable, int32_t index) {
  checkOpen();
  if (describeLabelTableVariable(*this, openTable_, variable, index)) return;
  const Variable& v = variables_[static_cast<size_t>(index)];
  variable.name = counted_string(std::string_view(v.name));
  variable.label = counted_string(std::string_view(v.label));
  variable.type = columnElement(index).type;
  variable.width = v.width > 0 ? v.width : columnElement(index).width;
  if (v.labelTable >= 0) variable.valueLabelTable = labelTableName(v.labelTable);
}

void spssport_file::setVarCount(int32_t count) {
  checkOpen();
  if (openTable_ != 0) return;
  if (headerPresent_) throw db_exception(kErrorColumnCountSet);
  // Added variables start undefined and must each be given to setVar; commitHeader and
  // closeDataset throw for one left undefined before they write the header.
  variables_.resize(static_cast<size_t>(std::max(count, 0)));
  variableCount_ = static_cast<int32_t>(variables_.size());
  bindColumns();
}

void spssport_file::setVar(const DsVariable& variable, int32_t index) {
  checkOpen();
  if (openTable_ != 0) return;
  if (headerPresent_) throw db_exception(kErrorColumnCountSet);
  const std::string name(trimmedView(variable.name.view(), BlankSet::kSpace));
  const char* format = formatDescription(formatid::kSpssPortable);
  if (name.empty()) throw db_exception::with_whole_texts(kErrorIllegalColumnName, {name, format});
  Variable v;
  v.name = name;
  const int32_t t = variable.type;
  auto setFormats = [&](int32_t type, int32_t width, int32_t decimals) {
    v.print[0] = v.write[0] = type;
    v.print[1] = v.write[1] = width;
    v.print[2] = v.write[2] = decimals;
  };
  if (t == DsTypeChar || t == DsTypeVarChar) {
    // At least 1, because a width of 0 marks a numeric variable throughout this code.
    v.width = std::max(variable.width, 1);
    setFormats(1, v.width, 0);
  } else if (SpssNumberFormat f; spssNumberFormatOf(variable, f)) {
    // Dates are written with the format codes of system files (DATETIME,
    // DATE, TIME), which other programs read; the codes from 102 on that
    // older files of ours carry are still read as dates.
    setFormats(f.type, f.width, f.decimals);
    v.dateKind = f.dateKind;
  } else {
    throw db_exception::with_whole_texts(kErrorColumnType, {name, format});
  }
  v.label = std::string(variable.label.view());
  v.valueLabelName = std::string(trimmedView(variable.valueLabelTable.view(), BlankSet::kSpace));
  v.defined = true;
  variables_[static_cast<size_t>(index)] = std::move(v);
  bindColumns();
}

void spssport_file::shortenLongNames() {
  // The portable format holds names of 8 characters; its readers refuse a
  // longer one or cut it, so that two names may become one. A longer name
  // is cut, and a cut that another name already has ends in a number
  // instead; the whole name stays the label where there is none.
  constexpr size_t kLongest = 8;
  // Compares addresses so that a variable does not clash with itself. Names already cut earlier in
  // the loop are seen in their new form.
  const auto taken = [&](const std::string& name, const Variable* self) {
    for (const Variable& v : variables_)
      if (&v != self && asciiEqualsNoCase(v.name, name)) return true;
    return false;
  };
  std::string told;
  for (Variable& v : variables_) {
    if (v.name.size() <= kLongest && isLegalSpssName(v.name)) continue;
    const std::string name = fittedSpssName(v.name, kLongest, [&](const std::string& n) { return taken(n, &v); });
    // The date columns the page's writer adds are named by it, not the user.
    if (v.name != "_DATE_" && v.name != "_ENDDATE_") told += (told.empty() ? "" : ", ") + v.name + " as " + name;
    if (v.label.empty()) v.label = v.name;
    v.name = name;
  }
  if (told.empty()) return;
  const std::string text = "names an SPSS portable file cannot hold (8 characters, a letter first) written as: " + told;
  (void)report_warning_text(text.c_str());
}

void spssport_file::writeHeader() {
  // Must come first: both the variable records and the label records write the names, and they
  // have to agree.
  shortenLongNames();
  for (int i = 0; i < 40; ++i) putChar(i < 20 ? static_cast<char>(kEbcdicBanner[i]) : '\x40');
  const char* banners[4] = {
      "ASCII SPSS PORT FILE                    ", "00000-0000-0000-0000--------------------",
      "!3#))0303300/240&),%00000000000000000000", "0200002'220'&)3000#000000000000000000000"};
  for (const char* banner : banners)
    for (int i = 0; i < 40; ++i) putChar(banner[i]);
  for (const char c : portableCharacters().table) putChar(c);
  for (const char c : std::string_view("SPSSPORTA")) putChar(c);
  writeString(date_);
  writeString(time_);
  const std::pair<char, const std::string*> texts[3] = {
      {'1', &product_}, {'2', &author_}, {'3', &subproduct_}};
  for (const auto& [tag, text] : texts) {
    if (text->empty()) continue;
    putChar(tag);
    writeString(*text);
  }
  putChar('4');
  writeInt(static_cast<int32_t>(variables_.size()));
  if (precision_ > 0) {
    putChar('5');
    writeInt(precision_);
  }
  if (!weight_.empty()) {
    putChar('6');
    writeString(weight_);
  }
  for (const Variable& v : variables_) {
    putChar('7');
    writeInt(v.width);
    writeString(v.name);
    for (const int32_t f : v.print) writeInt(f);
    for (const int32_t f : v.write) writeInt(f);
    if (!v.label.empty()) {
      putChar('C');
      writeString(v.label);
    }
  }
  // A label record has to name its variables, so a table that no variable refers to is left out of
  // the file.
  for (const WrittenTable& table : written_) {
    std::vector<const Variable*> users;
    for (const Variable& v : variables_)
      if (asciiEqualsNoCase(v.valueLabelName, table.name)) users.push_back(&v);
    if (users.empty()) continue;
    putChar('D');
    writeInt(static_cast<int32_t>(users.size()));
    for (const Variable* v : users) writeString(v->name);
    writeInt(static_cast<int32_t>(table.entries.size()));
    for (const auto& [value, label] : table.entries) {
      writeNumber(value);
      writeString(label);
    }
  }
  if (!documents_.empty()) {
    putChar('E');
    const auto lines = static_cast<int32_t>(std::count(documents_.begin(), documents_.end(), '\n') + 1);
    writeInt(lines);
    size_t start = 0;
    for (int32_t i = 0; i < lines; ++i) {
      const size_t end = documents_.find('\n', start);
      // On the last line find returns npos, and the resulting length, larger than what is left,
      // makes substr take the rest. The start then wraps to 0, but the loop is over.
      writeString(std::string_view(documents_).substr(start, end - start));
      start = end + 1;
    }
  }
  putChar('F');
}

void spssport_file::commitHeader() {
  if (openTable_ != 0 || headerPresent_) return;
  for (const Variable& v : variables_)
    if (!v.defined) throw db_exception(kErrorUndefinedColumn);
  writeHeader();
  currentRow_ = 0;
  headerPresent_ = true;
}

void spssport_file::rememberRowStart() {
  // Called when currentRow_ has just been raised and the next character begins that row. After row
  // 0 both currentRow_ and the size are 1, so the start of row 1 is added; rows read again after a
  // seek are already listed and add nothing.
  if (currentRow_ >= static_cast<int32_t>(rowStarts_.size())) rowStarts_.push_back(position());
}

bool spssport_file::skipRow() {
  // A file of no variables has rows of no bytes: none is counted.
  if (variables_.empty() || !moreData()) return false;
  for (const Variable& v : variables_) {
    if (!v.defined) throw db_exception(kErrorUndefinedColumn);
    if (v.width > 0)
      skipString();
    else
      skipNumber();
  }
  ++currentRow_;
  rememberRowStart();
  return true;
}

int32_t spssport_file::getRowCount() {
  checkOpen();
  if (openTable_ > 0) return std::max(labelCount_, 0);
  if (rowCount_ >= 0) return rowCount_;
  if (!headerPresent_ || writable_) return 0;
  // Counting means walking over the rows, since the file does not state their number. It goes on
  // from the last known start, and afterwards seekRow returns to the row the caller was at. The
  // result is kept, so this happens once.
  const int32_t here = currentRow_;
  const auto last = static_cast<int32_t>(rowStarts_.size()) - 1;
  seekPosition(rowStarts_.back());
  currentRow_ = last;
  std::clock_t reported = std::clock();
  while (skipRow()) {
    if (currentRow_ % 10 != 0) continue;
    const std::clock_t now = std::clock();
    // The clock is looked at every tenth row, and a message follows only after more than half a
    // second of processor time. A nonzero answer from the host stops the count.
    if (static_cast<double>(now - reported) / CLOCKS_PER_SEC <= 0.5) continue;
    reported = now;
    const std::string text = std::to_string(currentRow_) + " rows read...";
    if (report_status_text(text.c_str()) != 0) raise_user_abort();
  }
  (void)report_status_text("");
  // The list has an entry for each row and one for the end: three rows leave four starts.
  rowCount_ = static_cast<int32_t>(rowStarts_.size()) - 1;
  seekRow(here);
  return rowCount_;
}

void spssport_file::seekRow(int32_t row) {
  checkOpen();
  if (openTable_ != 0 || !headerPresent_ || writable_) return;
  row = std::max(row, 0);
  if (row < static_cast<int32_t>(rowStarts_.size())) {
    seekPosition(rowStarts_[static_cast<size_t>(row)]);
    currentRow_ = row;
    return;
  }
  // Rows differ in length, so an unknown one is reached only by walking on from the last known
  // start. The position just after the last row is allowed, for it is in the list once the rows
  // are passed; anything further throws.
  seekPosition(rowStarts_.back());
  currentRow_ = static_cast<int32_t>(rowStarts_.size()) - 1;
  while (currentRow_ < row)
    if (!skipRow()) endsEarly();
}

int32_t spssport_file::getNextRowIndex() { return currentRow_; }

bool spssport_file::readRow() {
  checkOpen();
  if (openTable_ > 0) {
    if (labelRow_ >= labelCount_) return false;
    DsColumnElement& value = columnElement(0);
    if (value.type == DsTypeDouble) {
      const double v = readNumber();
      std::memcpy(value.value(), &v, sizeof v);
    } else {
      const std::string text = readString();
      (void)value.setFromText(text.data(), static_cast<int32_t>(text.size()), 0);
    }
    const std::string label = readString();
    (void)columnElement(1).setFromText(label.data(), static_cast<int32_t>(label.size()), 0);
    value.state = DsStateValid;
    columnElement(1).state = DsStateValid;
    ++labelRow_;
    ++currentRow_;
    return true;
  }
  if (!headerPresent_ || writable_) return false;
  // The end of the data is accepted only here, between rows. A "Z" where a later field should
  // start makes readInt or readNumber throw, so a row cut short is not taken for the end.
  if (variables_.empty() || !moreData()) return false;
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& v = variables_[i];
    if (!v.defined) throw db_exception(kErrorUndefinedColumn);
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    if (v.width > 0) {
      const std::string text = readString();
      // A file may hold a text longer than the declared width, so the copy is cut to it. The
      // element is zeroed first, which clears what the previous row left behind a shorter text.
      const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(v.width));
      std::memset(element.value(), 0, static_cast<size_t>(element.storageSize()));
      std::memcpy(element.value(), text.data(), n);
      element.state = text.empty() ? DsStateInvalid : DsStateValid;
      continue;
    }
    const double x = readNumber();
    if (std::isnan(x)) {
      element.state = DsStateInvalid;
      continue;
    }
    element.state = DsStateValid;
    storeSpssNumber(element, v.dateKind, x);
  }
  ++currentRow_;
  rememberRowStart();
  return true;
}

void spssport_file::writeRow() {
  checkOpen();
  if (openTable_ > 0) {
    if (openMode_ != 1) return;
    double value = 0;
    const DsColumnElement& v = columnElement(0);
    // A label row whose value is missing is stored under 0, and a missing label as an empty text.
    if (v.state == DsStateValid) std::memcpy(&value, v.value(), sizeof value);
    const DsColumnElement& label = columnElement(1);
    const char* text = reinterpret_cast<const char*>(label.value());
    const std::string labelText =
        label.state == DsStateValid
            ? std::string(text, strnlen(text, static_cast<size_t>(label.storageSize())))
            : "";
    written_[static_cast<size_t>(openTable_ - 1)].entries.emplace_back(value, labelText);
    ++currentRow_;
    return;
  }
  // The data of a file that was read are not rewritten in place.
  if (!writable_ || openMode_ != 1 || dataEnded_ || (headerPresent_ && rowStarts_.size() > 0))
    throw db_exception::with_whole_text(kErrorReadWriteMode, file_->name());
  // The first row brings out the header, so the variables, the table's text and the labels must be
  // complete by now.
  if (currentRow_ == 0) commitHeader();
  for (size_t i = 0; i < variables_.size(); ++i) {
    const Variable& v = variables_[i];
    if (!v.defined) throw db_exception(kErrorUndefinedColumn);
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    const bool present = element.state == DsStateValid;
    if (v.width > 0) {
      const char* text = reinterpret_cast<const char*>(element.value());
      // A text that fills its element has no NUL, hence the bounded length. A missing text is
      // written as an empty one, which readRow takes as missing again.
      writeString(present ? std::string_view(text, strnlen(text, static_cast<size_t>(element.storageSize())))
                          : std::string_view());
      continue;
    }
    double x = std::nan("");
    if (present) {
      x = spssNumberOf(element, v.dateKind);
    }
    writeNumber(x);
  }
  ++currentRow_;
}

// The commit comes last, once header and end mark are written; an undefined variable throws before
// it is reached. A writable file that had content gets neither added, since its header is present
// and its row starts are known.
void spssport_file::closeDataset() {
  if (!writable_) return;
  if (openTable_ >= 0) closeTable();
  // A file never given its data table still gets its header and data end.
  if (!headerPresent_) {
    for (const Variable& v : variables_)
      if (!v.defined) throw db_exception(kErrorUndefinedColumn);
    writeHeader();
    headerPresent_ = true;
  }
  if (!dataEnded_ && rowStarts_.empty()) {
    finishData();
    dataEnded_ = true;
  }
  file_->commit();
}

}  // namespace tamrix::dataset
