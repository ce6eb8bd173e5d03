/*
 * Keeps series in a file of fixed-size blocks linked by block number. Block 1 is the header, held
 * in header_ while the file is open; each series has a directory block in one linked list, which
 * points to a chain of data blocks, and released blocks form a free list. Lookups and scans walk
 * the series list from the header, and links are checked before they are followed. Operations that
 * change the file alter the block count and list ends in header_ first and must finish with
 * writeHeader, or the header on disk would no longer match the blocks.
 */
#include "dbengine/drivers/rats_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/drivers/rats_names.h"
#include "dbengine/model/header_calendar.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using driver::getDouble;
using driver::getInt16;
using driver::getInt32;
using driver::putDouble;
using driver::putInt16;
using driver::putInt32;

// The file's own pattern for a missing value. It is exchanged for kDbMissing on reading and back
// before storing, with bits compared, not numbers.
constexpr uint64_t kFileMissingBits = 0xFFF0000000000000ull;
constexpr int32_t kDayCountBase = 693975;

// Header block.
constexpr int32_t kSeriesCount = 6;
// This count includes the header block itself, so a file without series has 1.
constexpr int32_t kBlockCount = 22;
constexpr int32_t kFirstSeries = 30;
constexpr int32_t kFirstFree = 34;
constexpr int32_t kLastSeries = 38;
// The shortest header accepted: its last field starts at 38 and takes 4 bytes.
constexpr int32_t kHeaderRead = 42;

// Directory block.
constexpr int32_t kPrevious = 0;
// Series list, data chains and free list use the same two link offsets.
constexpr int32_t kNext = 4;
constexpr int32_t kFirstData = 12;
constexpr int32_t kName = 16;
constexpr int32_t kNameBytes = 16;
constexpr int32_t kDayCount = 32;
constexpr int32_t kUndatedMark = 36;
constexpr int32_t kClass = 42;
constexpr int32_t kNumber = 44;
constexpr int32_t kYear = 50;
constexpr int32_t kPeriod = 52;
constexpr int32_t kDay = 54;
constexpr int32_t kCount = 56;
constexpr int32_t kCommentCount = 68;
constexpr int32_t kCommentBlanks = 70;
constexpr int32_t kComments = 86;
constexpr int32_t kCommentBytes = 80;

// Data block.
constexpr int32_t kValues = 8;

// Ties an engine frequency to the pair of class and number stored in a directory block. In class 2
// the number is the count of periods in a year.
struct FrequencyClass {
  int32_t frequency;
  int16_t classCode;
  int32_t number;
};

// Searched by pair when reading and by frequency when writing. Both are unique in the table, so
// the loops over it find at most one entry.
constexpr FrequencyClass kClasses[] = {
    {dbfreq::kAnnual, 2, 1},   {dbfreq::kSemiAnnual, 2, 2},    {dbfreq::kQuarterly, 2, 4},
    {dbfreq::kMonthly, 2, 12}, {dbfreq::kBusinessDaily, 3, 5}, {dbfreq::kDaily, 4, 1},
    {dbfreq::kWeekly, 4, 7},
};

// The result is a view into the block and is valid only as long as the block is unchanged.
std::string_view fieldText(const RATSFile::Block& block, int32_t offset, int32_t length) {
  std::string_view text(reinterpret_cast<const char*>(block.data() + offset), static_cast<size_t>(length));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// The series name: the name field up to its first blank.
std::string_view seriesName(const RATSFile::Block& block) {
  std::string_view text(reinterpret_cast<const char*>(block.data() + kName), kNameBytes);
  // The length is given because the set contains a zero byte, at which a plain literal would end.
  return text.substr(0, std::min(text.find_first_of(std::string_view(" \0", 2)), text.size()));
}

// The field is filled with blanks first, so a shorter text leaves nothing of the old one; a longer
// text is cut.
void putText(RATSFile::Block& block, int32_t offset, int32_t length, std::string_view text) {
  std::fill_n(block.begin() + offset, length, static_cast<uint8_t>(' '));
  const size_t n = std::min(text.size(), static_cast<size_t>(length));
  std::copy_n(text.begin(), n, block.begin() + offset);
}

bool isLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
int32_t daysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A two-digit year belongs to the 1900s: 85 becomes 1985.
int32_t expandedYear(int32_t year) { return year >= 0 && year < 100 ? year + 1900 : year; }

}  // namespace

RATSFile::RATSFile(const counted_string& name, int32_t mode, int32_t write)
    : path_(std::string(name.view()) + ".rat"), update_(write != 0) {
  file_ =
      std::make_unique<file_handle>(counted_string(std::string_view(path_)), mode, update_, 0, kLittleEndian);
  const int64_t length = file_->file_length();
  // An existing file of length 0 counts as new only when the mode allows creation; otherwise it
  // fails the length test below.
  const bool fresh =
      mode == kCreateNew || mode == kCreateOrTruncate || (mode == kOpenOrCreate && length == 0);
  if (fresh) {
    header_.fill(0);
    std::copy_n("RAT4", 4, header_.begin());
    putInt32(header_.data() + kBlockCount, 1);
    writeHeader();
    return;
  }
  if (length < kHeaderRead) driver::fail(kErrorFileFormat, name.view());
  // The first block may be shorter than a full one, in which case the rest of header_ stays zero.
  header_.fill(0);
  file_->seek(0);
  file_->read_block(header_.data(), static_cast<int32_t>(std::min<int64_t>(length, kRatsBlockBytes)));
  if (header_[0] != 'R' || header_[1] != 'A' || header_[2] != 'T')
    driver::fail(kErrorFileFormat, name.view());
  // The first three letters tell the format and the fourth its version, so another version gets
  // its own error.
  if (header_[3] != '4') driver::fail(kErrorWrongVersion, name.view());
  if (blockCount() < 1) driver::fail(kErrorFileFormat, name.view());
}

RATSFile::~RATSFile() {
  try {
    writeHeader();
  } catch (const db_exception&) {
    // A failing close has no one to report to; what each operation changed
    // was written by the operation itself.
  }
}

int32_t RATSFile::blockCount() const { return getInt32(header_.data() + kBlockCount); }
int32_t RATSFile::firstSeries() const { return getInt32(header_.data() + kFirstSeries); }
int32_t RATSFile::lastSeries() const { return getInt32(header_.data() + kLastSeries); }
int32_t RATSFile::usableBlocks() const {
  // The header's count may claim more blocks than the file has. The smaller figure bounds what
  // callers allocate, whatever a damaged header says.
  return static_cast<int32_t>(std::clamp<int64_t>(file_->file_length() / kRatsBlockBytes, 0, blockCount()));
}
int32_t RATSFile::firstFree() const { return getInt32(header_.data() + kFirstFree); }

void RATSFile::damaged() { driver::fail(kErrorFileFormat, path_); }

// Zero ends a list and passes. Any other link must be at least 2, as block 1 is the header, and
// its block must lie wholly within the file. A link that passes is therefore no greater than
// usableBlocks, which keeps it inside the seen vectors.
void RATSFile::checkLink(int32_t link) {
  if (link == 0) return;
  if (link < 2 || link > blockCount()) damaged();
  if (static_cast<int64_t>(link) * kRatsBlockBytes > file_->file_length()) damaged();
}

void RATSFile::readBlock(int32_t number, Block& block) {
  // Blocks are numbered from 1, so block 1 starts at byte 0. The widening to 64 bits comes before
  // the multiplication, so large files do not overflow it.
  file_->seek(static_cast<int64_t>(number - 1) * kRatsBlockBytes);
  file_->read_block(block.data(), kRatsBlockBytes);
}

void RATSFile::writeBlock(int32_t number, const Block& block) {
  file_->seek(static_cast<int64_t>(number - 1) * kRatsBlockBytes);
  file_->write(block.data(), kRatsBlockBytes);
}

void RATSFile::writeHeader() {
  // A file opened for reading is left untouched, so the destructor may call this without a test of
  // its own.
  if (!update_ || !file_) return;
  writeBlock(1, header_);
  file_->flush();
}

// Takes the head of the free list if there is one, else lengthens the file by a block. The change
// to the header is made in memory only, and the old content of the block is not cleared, so
// callers write the whole block.
int32_t RATSFile::allocateBlock() {
  const int32_t free = firstFree();
  if (free != 0) {
    checkLink(free);
    Block block;
    readBlock(free, block);
    const int32_t next = getInt32(block.data() + kNext);
    checkLink(next);
    // A free block that links to itself would be handed out again and again.
    if (next == free) damaged();
    putInt32(header_.data() + kFirstFree, next);
    if (next != 0) {
      Block successor;
      readBlock(next, successor);
      // The successor is now the head of the list and has nothing before it.
      putInt32(successor.data() + kPrevious, 0);
      writeBlock(next, successor);
    }
    return free;
  }
  const int32_t count = blockCount();
  if (count == std::numeric_limits<int32_t>::max()) damaged();
  // With 5 blocks, the new one is number 6 and the file grows to 6 blocks.
  putInt32(header_.data() + kBlockCount, count + 1);
  file_->grow_to(static_cast<int64_t>(count + 1) * kRatsBlockBytes);
  return count + 1;
}

// Like allocateBlock, this changes header_ without writing it. The block's content is lost, so its
// links must be read beforehand.
void RATSFile::freeBlock(int32_t number) {
  const int32_t count = blockCount();
  // The last block is cut off the file instead of being put on the free list.
  if (number == count) {
    putInt32(header_.data() + kBlockCount, count - 1);
    file_->set_length(static_cast<int64_t>(count - 1) * kRatsBlockBytes);
    return;
  }
  const int32_t oldFirst = firstFree();
  // Other blocks go to the front of the free list, so the one freed last is used first.
  Block block{};
  putInt32(block.data() + kPrevious, 0);
  putInt32(block.data() + kNext, oldFirst);
  writeBlock(number, block);
  if (oldFirst != 0) {
    checkLink(oldFirst);
    Block successor;
    readBlock(oldFirst, successor);
    putInt32(successor.data() + kPrevious, number);
    writeBlock(oldFirst, successor);
  }
  putInt32(header_.data() + kFirstFree, number);
}

// Returns the block number of the series, or 0 if there is none. The directory block is filled on
// the way; after a 0 it holds the last series passed, if any, and must not be used.
int32_t RATSFile::lookUp(std::string_view name, Block& directory) {
  if (!rats_legal_name(name)) driver::fail(kErrorIllegalObjectName, name);
  const std::string_view wanted = trimmedView(name, BlankSet::kSpace);
  // Indexed by block number from 1, hence the extra element. A block met twice means the list runs
  // in a circle.
  std::vector<bool> seen(static_cast<size_t>(usableBlocks()) + 1, false);
  int32_t block = firstSeries();
  while (block != 0) {
    checkLink(block);
    if (seen[static_cast<size_t>(block)]) damaged();
    seen[static_cast<size_t>(block)] = true;
    readBlock(block, directory);
    if (asciiEqualsNoCase(seriesName(directory), wanted)) return block;
    block = getInt32(directory.data() + kNext);
  }
  return 0;
}

int32_t RATSFile::findSeries(std::string_view name, Block& directory) {
  const int32_t block = lookUp(name, directory);
  if (block == 0) driver::fail(kErrorObjectMissing, name);
  return block;
}

std::vector<double> RATSFile::readValues(const Block& directory) {
  const int32_t count = getInt32(directory.data() + kCount);
  // The count comes from the file, so it is held to what the existing blocks could contain before
  // memory is reserved for it.
  if (count < 0 || static_cast<int64_t>(count) > static_cast<int64_t>(usableBlocks()) * kRatsValuesPerBlock)
    damaged();
  std::vector<double> values;
  values.reserve(static_cast<size_t>(count));
  std::vector<bool> seen(static_cast<size_t>(usableBlocks()) + 1, false);
  int32_t block = getInt32(directory.data() + kFirstData);
  Block data;
  while (static_cast<int32_t>(values.size()) < count) {
    if (block == 0) damaged();
    checkLink(block);
    if (seen[static_cast<size_t>(block)]) damaged();
    seen[static_cast<size_t>(block)] = true;
    readBlock(block, data);
    // The last block may be only partly filled, and the count decides how much of it is read.
    const int32_t take = std::min(kRatsValuesPerBlock, count - static_cast<int32_t>(values.size()));
    for (int32_t i = 0; i < take; ++i) {
      const uint8_t* at = data.data() + kValues + 8 * i;
      const double v = getDouble(at);
      values.push_back(std::bit_cast<uint64_t>(v) == kFileMissingBits ? kDbMissing : v);
    }
    block = getInt32(data.data() + kNext);
  }
  // The chain must end exactly where the count does; a further link counts as damage. For a count
  // of 0 the directory must have no data block at all.
  if (block != 0) damaged();
  return values;
}

namespace {

// The header of a series from its directory block; false when its dates
// name no period.
bool headerFromDirectory(const RATSFile::Block& d, record_header& out) {
  record_header_clear(out);
  out.name = counted_string(seriesName(d));
  out.type = 44;
  out.last_update = -1;
  const int32_t count = getInt32(d.data() + kCount);
  out.observations = count;
  out.low_to_high = 0;
  out.high_to_low = 0;
  out.value_kind = valuekind::kDoubles;
  out.intraday = intraday_window{};

  const int16_t classCode = getInt16(d.data() + kClass);
  const int32_t number = getInt32(d.data() + kNumber);
  const int32_t year = getInt16(d.data() + kYear);
  const int32_t period = getInt16(d.data() + kPeriod);
  const int32_t day = getInt16(d.data() + kDay);
  // An undated series, or a pair of class and number not in the table, such as class 2 with number
  // 3, stays numbered.
  int32_t frequency = dbfreq::kNumbered;
  if (getInt16(d.data() + kUndatedMark) == 0) {
    for (const FrequencyClass& c : kClasses) {
      if (c.classCode == classCode && c.number == number) frequency = c.frequency;
    }
  }
  out.frequency = frequency;
  if (frequency == dbfreq::kNumbered) {
    // Only a dated mark of 0 with class 0 or 1 makes the year field the first number; otherwise
    // numbering starts at 1.
    const bool fromYear = getInt16(d.data() + kUndatedMark) == 0 && (classCode == 0 || classCode == 1);
    const int64_t first = fromYear ? year : 1;
    // A first number of 5 with 10 observations ends at 14. With none, the end lies one before the
    // start.
    const int64_t last = first + count - 1;
    if (last > std::numeric_limits<int32_t>::max()) return false;
    out.start = db_date{static_cast<int32_t>(first), dbfreq::kNumbered};
    out.end = db_date{static_cast<int32_t>(last), dbfreq::kNumbered};
  } else {
    const int32_t y = expandedYear(year);
    if (y < 1 || y > 9999) return false;
    if (classCode == 2) {
      // In class 2 the period counts within the year: a quarterly series, number 4, allows 1 to 4.
      if (period < 1 || period > number) return false;
      out.start = db_date_from_year_period(frequency, y, period, 1);
    } else {
      // For the other classes the fields are month and day. The month is tested first, because
      // daysInMonth relies on it.
      if (period < 1 || period > 12 || day < 1 || day > daysInMonth(y, period)) return false;
      out.start = db_date_period_start(frequency, y, period, day);
    }
    if (!db_date_add_periods_checked(out.start, static_cast<int64_t>(count) - 1, out.end)) return false;
  }

  int32_t lines = getInt16(d.data() + kCommentCount);
  // There is room for two comment lines, so a count outside 0 to 2 is brought into that range.
  lines = std::clamp(lines, 0, 2);
  const std::string_view first = fieldText(d, kComments, kCommentBytes);
  const std::string_view second = fieldText(d, kComments + kCommentBytes, kCommentBytes);
  if (lines >= 1) out.description.text = counted_string(first);
  if (lines == 2) {
    // With two lines the remarks repeat the description before the tab. putComments drops that
    // repetition, so lines "A" and "B" are stored again as they were.
    std::string remarks(first);
    remarks += '\t';
    remarks += second;
    out.remarks.text = counted_string(std::string_view(remarks));
  }
  record_header_build_attribute_text(out, false);
  return true;
}

}  // namespace

void RATSFile::begin_scan(const counted_string& pattern, const counted_string&) {
  pattern_ = std::string(pattern.view());
  // cursor_ is -1 before the first series, 0 when the scan is over, and otherwise the number of
  // the directory block last read.
  cursor_ = -1;
  scanned_ = 0;
}

bool RATSFile::next_record(record_header& record) {
  if (cursor_ == 0) return false;
  Block directory;
  int32_t block = firstSeries();
  if (cursor_ > 0) {
    // The block is read again for its link, so a series appended after it since the last call is
    // still found.
    readBlock(cursor_, directory);
    block = getInt32(directory.data() + kNext);
  }
  while (block != 0) {
    checkLink(block);
    // More series than blocks means the list runs in a circle.
    if (++scanned_ > blockCount()) damaged();
    readBlock(block, directory);
    // Set before the name is compared, so the next call goes on after this block.
    cursor_ = block;
    if (driver::matchesNoCase(seriesName(directory), pattern_)) {
      if (!headerFromDirectory(directory, record)) damaged();
      return true;
    }
    block = getInt32(directory.data() + kNext);
  }
  cursor_ = 0;
  pattern_.clear();
  return false;
}

void RATSFile::end_scan() {
  pattern_.clear();
  cursor_ = 0;
}

void RATSFile::read_header(const counted_string& name, record_header& record, const counted_string*) {
  Block directory;
  (void)findSeries(name.view(), directory);
  if (!headerFromDirectory(directory, record)) damaged();
}

void RATSFile::read_object(const counted_string& name, data_record& record, const counted_string*) {
  Block directory;
  (void)findSeries(name.view(), directory);
  // The values are read before the record is cleared, so a damaged chain fails with the caller's
  // record unchanged.
  const std::vector<double> values = readValues(directory);
  data_record_clear(record);
  if (!headerFromDirectory(directory, record)) damaged();
  record.values = values.empty()
                      ? shared_buffer(8, 0)
                      : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  record.rows = record.observations;
  record.columns = 1;
}

namespace {

// Comment lines from the description and the remarks: the description,
// then the first part of the remarks unless it repeats the description, then
// a further part while fewer than two lines are filled.
int32_t putComments(RATSFile::Block& d, std::string_view description, std::string_view remarks) {
  std::vector<std::string_view> lines;
  if (!description.empty()) lines.push_back(description);
  std::vector<std::string_view> parts;
  if (!remarks.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t tab = remarks.find('\t', start);
      parts.push_back(
          remarks.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  }
  size_t next = 0;
  if (next < parts.size()) {
    // Description "A" with remarks "A", tab, "B" gives the lines A and B; with remarks "B", tab,
    // "C" it also gives A and B, and C is dropped.
    if (parts[next] != description) lines.push_back(parts[next]);
    ++next;
  }
  if (lines.size() < 2 && next < parts.size()) lines.push_back(parts[next]);
  if (lines.size() > 2) lines.resize(2);
  for (size_t i = 0; i < lines.size(); ++i) {
    putText(d, kComments + static_cast<int32_t>(i) * kCommentBytes, kCommentBytes, lines[i]);
  }
  return static_cast<int32_t>(lines.size());
}

}  // namespace

void RATSFile::write_object(data_record& record, int32_t write_mode) {
  const std::string name(record.name.view());
  if (record.type != 44) driver::fail(kErrorUnwritableType, name);
  if (!rats_legal_name(name)) driver::fail(kErrorIllegalObjectName, name);
  // A negative number of observations means that all values count. Fewer values than observations
  // is an error, while surplus values are ignored.
  const int32_t count = record.observations >= 0 ? record.observations : data_record_value_count(record);
  if (data_record_value_count(record) < count) driver::fail(kErrorCountMismatch);

  Block d{};
  putText(d, kName, kNameBytes, asciiUpperCopy(trimmedView(name, BlankSet::kSpace)));
  int16_t classCode = 0;
  int32_t number = 0;
  // A frequency not in the table keeps class 0 and number 0, and the series reads back as numbered
  // from 1.
  for (const FrequencyClass& c : kClasses) {
    if (c.frequency == record.frequency) {
      classCode = c.classCode;
      number = c.number;
    }
  }
  putInt16(d.data() + kClass, classCode);
  putInt32(d.data() + kNumber, number);
  int32_t year = 1;
  int32_t period = 0;
  int32_t day = 0;
  if (classCode == 2) {
    int32_t sub = 0;
    db_date_year_period(record.start, year, period, sub);
  } else if (classCode != 0) {
    // The code is the year times 1000 plus the day of the year: 2024060 is day 60 of 2024.
    year = record.start.code / 1000;
    int32_t remaining = record.start.code % 1000 - 1;
    period = 1;
    // Whole months are taken off the zero-based day. For day 60 of 2024, 59 less 31 for January
    // leaves 28, which is less than the 29 days of February, so the result is month 2, day 29.
    while (period < 12 && year >= 1 && remaining >= daysInMonth(year, period))
      remaining -= daysInMonth(year, period++);
    day = remaining + 1;
  }
  // The year field has 16 bits, so a larger year could not be stored.
  if (classCode != 0 && (year < 1 || year > std::numeric_limits<int16_t>::max()))
    driver::fail(kErrorUnwritableFrequency, name);
  putInt16(d.data() + kYear, static_cast<int16_t>(year));
  putInt16(d.data() + kPeriod, static_cast<int16_t>(period));
  putInt16(d.data() + kDay, static_cast<int16_t>(day));
  if (classCode != 0) {
    const int32_t dayOfYear = record.start.code % 1000;
    // Adds 365 days for each full year and one for every fourth. Day 1 of 2000 gives 730135, and
    // less the base 36160 is stored, or one less for class 2.
    const int32_t dayNumber = year * 365 + dayOfYear + (year - 1) / 4 - 365;
    putInt32(d.data() + kDayCount, dayNumber - kDayCountBase - (classCode == 2 ? 1 : 0));
  }
  putInt32(d.data() + kCount, count);
  // The block starts as zeros, but these text areas are padded with blanks.
  std::fill_n(d.begin() + kCommentBlanks, kComments - kCommentBlanks, static_cast<uint8_t>(' '));
  std::fill_n(d.begin() + kComments, 2 * kCommentBytes, static_cast<uint8_t>(' '));
  putInt16(d.data() + kCommentCount,
           static_cast<int16_t>(putComments(d, record.description.text.view(), record.remarks.text.view())));

  std::vector<double> values(static_cast<size_t>(count));
  data_record_get_values(record, values.data(), count);
  for (double& v : values) {
    // The file's own pattern must be in place before storeSeries, which writes the values as they
    // are.
    if (std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(kDbMissing))
      v = std::bit_cast<double>(kFileMissingBits);
  }
  // A write mode of 1 refuses to replace an existing series; the others replace it.
  storeSeries(d, values, write_mode != 1);
}

// Releases a data chain from its first block; 0 means an empty chain. The header must be written
// afterwards by the caller.
void RATSFile::freeChain(int32_t first) {
  std::vector<bool> seen(static_cast<size_t>(usableBlocks()) + 1, false);
  int32_t block = first;
  Block data;
  while (block != 0) {
    checkLink(block);
    if (seen[static_cast<size_t>(block)]) damaged();
    seen[static_cast<size_t>(block)] = true;
    readBlock(block, data);
    // The link must be read before freeBlock, which overwrites the block or cuts it off the file.
    const int32_t next = getInt32(data.data() + kNext);
    freeBlock(block);
    block = next;
  }
}

// Stores a complete series under the name in its directory block, with missing values already in
// the file's form. The links and first data block in the directory are set here, so what the
// caller left in them does not matter.
void RATSFile::storeSeries(Block& directory, const std::vector<double>& values, bool may_replace) {
  // Copied, because seriesName gives only a view into the directory block.
  const std::string name(seriesName(directory));
  Block existing;
  int32_t place = lookUp(name, existing);
  if (place != 0) {
    if (!may_replace) driver::fail(kErrorObjectNameInUse, name);
    // A replaced series keeps its block and its place in the list, so neither its neighbours nor
    // the series count change.
    putInt32(directory.data() + kPrevious, getInt32(existing.data() + kPrevious));
    putInt32(directory.data() + kNext, getInt32(existing.data() + kNext));
    // The old values are released first, so that the new ones can use their blocks again.
    freeChain(getInt32(existing.data() + kFirstData));
  } else {
    // A new series goes to the end of the list, which is in no order of names.
    place = allocateBlock();
    const int32_t last = lastSeries();
    putInt32(directory.data() + kPrevious, last);
    putInt32(directory.data() + kNext, 0);
    // The former last series must point to the new one; in an empty list the header does so
    // instead.
    if (last != 0) {
      checkLink(last);
      Block previous;
      readBlock(last, previous);
      putInt32(previous.data() + kNext, place);
      writeBlock(last, previous);
    } else {
      putInt32(header_.data() + kFirstSeries, place);
    }
    putInt32(header_.data() + kLastSeries, place);
    putInt32(header_.data() + kSeriesCount, getInt32(header_.data() + kSeriesCount) + 1);
  }
  // The first data block is reserved before the directory is written, as the directory holds its
  // number. An empty series has 0 there.
  int32_t block = values.empty() ? 0 : allocateBlock();
  putInt32(directory.data() + kFirstData, block);
  writeBlock(place, directory);
  int32_t previous = 0;
  size_t at = 0;
  while (block != 0) {
    Block data{};
    const size_t take = std::min<size_t>(kRatsValuesPerBlock, values.size() - at);
    for (size_t i = 0; i < take; ++i) putDouble(data.data() + kValues + 8 * i, values[at + i]);
    at += take;
    // The next block is reserved before this one is written, because its number is stored here.
    // One value more than a full block thus takes a second block, whose link is 0.
    const int32_t next = at < values.size() ? allocateBlock() : 0;
    putInt32(data.data() + kPrevious, previous);
    putInt32(data.data() + kNext, next);
    writeBlock(block, data);
    previous = block;
    block = next;
  }
  // Until here the changed list ends, counts and free list exist only in memory.
  writeHeader();
}

void RATSFile::copy_object(const counted_string& source, const counted_string& destination,
                           int32_t overwrite) {
  if (asciiEqualsNoCase(source.view(), destination.view()))
    driver::fail(kErrorCopyOntoItself, source.view());
  Block directory;
  (void)findSeries(source.view(), directory);
  // All source values are in memory before storeSeries releases or reuses blocks.
  const std::vector<double> read = readValues(directory);
  if (!rats_legal_name(destination.view())) driver::fail(kErrorIllegalObjectName, destination.view());
  // The rest of the directory block stays as read, so dates, frequency and comments go over to the
  // copy.
  putText(directory, kName, kNameBytes, trimmedView(destination.view(), BlankSet::kSpace));
  std::vector<double> values(read);
  for (double& v : values) {
    // readValues has put kDbMissing in place of the file's pattern, which must be restored for
    // storing.
    if (std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(kDbMissing))
      v = std::bit_cast<double>(kFileMissingBits);
  }
  storeSeries(directory, values, overwrite != 0);
}

void RATSFile::rename_object(const counted_string& old_name, const counted_string& new_name) {
  Block directory;
  const int32_t place = findSeries(old_name.view(), directory);
  Block other;
  // The series itself is still in the list, so a new name that differs from the old one only in
  // case is also refused as in use.
  if (lookUp(new_name.view(), other) != 0) driver::fail(kErrorObjectNameInUse, new_name.view());
  putText(directory, kName, kNameBytes, asciiUpperCopy(trimmedView(new_name.view(), BlankSet::kSpace)));
  // Only the name field changes. The list is not sorted by name, so the block and its links can
  // stay.
  writeBlock(place, directory);
  writeHeader();
}

void RATSFile::delete_object(const counted_string& name) {
  Block directory;
  const int32_t place = findSeries(name.view(), directory);
  const int32_t previous = getInt32(directory.data() + kPrevious);
  const int32_t next = getInt32(directory.data() + kNext);
  // Both links are checked before the first write, so a bad one stops the deletion with nothing
  // changed.
  checkLink(previous);
  checkLink(next);
  // The series is taken out of the list by joining its neighbours; where one is absent, the
  // header's first or last link takes its part.
  if (previous != 0) {
    Block block;
    readBlock(previous, block);
    putInt32(block.data() + kNext, next);
    writeBlock(previous, block);
  } else {
    putInt32(header_.data() + kFirstSeries, next);
  }
  if (next != 0) {
    Block block;
    readBlock(next, block);
    putInt32(block.data() + kPrevious, previous);
    writeBlock(next, block);
  } else {
    putInt32(header_.data() + kLastSeries, previous);
  }
  putInt32(header_.data() + kSeriesCount, getInt32(header_.data() + kSeriesCount) - 1);
  // The neighbours no longer refer to the block, so it can be released. The directory copy in
  // memory still holds the first data block for the next step.
  freeBlock(place);
  freeChain(getInt32(directory.data() + kFirstData));
  writeHeader();
}

}  // namespace tamrix
