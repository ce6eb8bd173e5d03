/*
 * Opens one databank for reading and serves scans, headers and values from it. The constructor
 * settles the base path, picks the layout and loads the volume list; from then on openVolume keeps
 * the files of one volume open at a time. A scan or a named read walks the key file line by line,
 * fillHeader turns the matching line's record number into dates and texts, and read_object takes
 * the value position from the index record left in lastRecord_. Scans and named reads share the
 * open files and their positions, so a named read ends a running scan.
 */
#include "dbengine/drivers/marrowby_client.h"

#include <algorithm>
#include <cstring>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/server/format_table.h"
#include "platform/sys/engine_helpers.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/wildcards.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


constexpr char kSource[] = "KVB Basic Economics Database";
// For a scan, a key line that starts with this character ends the volume's names, even if more
// lines follow.
constexpr char kEndOfKeys = 26;

size_t lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

// Everything up to the last separator; empty when there is none.
std::string directoryOf(std::string_view path) {
  const size_t at = lastSeparator(path);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

// An empty folder has two meanings: "marr" has no separator and gives the bare leaf, while "/marr"
// has one at position 0 and must give "/tspbse.dir", not a relative name.
std::string beside(std::string_view path, std::string_view leaf) {
  const std::string folder = directoryOf(path);
  return folder.empty() && lastSeparator(path) == std::string_view::npos ? std::string(leaf)
                                                                         : folder + "/" + std::string(leaf);
}

bool isFile(const std::string& path) { return is_regular_file(counted_string(std::string_view(path))); }

// Reduces the accepted forms of path to one base, to which volume numbers and extensions are
// appended. "data/", an existing directory "data" and "data/TSPBSE.DIR" all become "data/marr";
// other paths are taken as the base itself.
std::string resolveBase(std::string_view path) {
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) return std::string(path) + "marr";
  if (is_directory(counted_string(path))) return std::string(path) + "/marr";
  const size_t at = lastSeparator(path);
  if (at != std::string_view::npos) {
    const std::string_view leaf = path.substr(at + 1);
    if (asciiEqualsNoCase(leaf, "marr.dir") || asciiEqualsNoCase(leaf, "tspbse.dir"))
      return std::string(path.substr(0, at + 1)) + "marr";
  }
  return std::string(path);
}

int32_t engineFrequency(int8_t code) {
  switch (code) {
    case 3: return dbfreq::kMonthly;
    case 4: return dbfreq::kQuarterly;
    case 5: return dbfreq::kAnnual;
    default: return 0;
  }
}

// Answers 1 for anything but monthly and quarterly, so an unknown frequency must be rejected
// before this is asked.
int32_t periodsPerYear(int32_t frequency) {
  return frequency == dbfreq::kMonthly ? 12 : frequency == dbfreq::kQuarterly ? 4 : 1;
}

// The record number after the first blank of a key line; 0 when it is none.
int32_t recordNumberOf(std::string_view rest) {
  rest = trimmedView(rest, BlankSet::kSpaceTabLine);
  int64_t n = 0;
  // Ten digits stay far inside int64, so the sum cannot overflow before the range test:
  // "2147483647" passes, "2147483648" gives 0.
  if (rest.empty() || rest.size() > 10) return 0;
  for (const char c : rest) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

// Where a name stands to the literal head of a pattern: -1 before, 0 inside
// the range the head can match, 1 after. Bytes compare unsigned.
int32_t headOrder(std::string_view name, std::string_view pattern) {
  // Against "GD*", "GC" gives -1, "GDP" 0 and "GE" 1. A pattern without wildcards is all head, so
  // "GDPQ" comes after "GDP".
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*' || pattern[i] == '?') return 0;
    if (i == name.size()) return -1;
    const auto a = static_cast<unsigned char>(name[i]);
    const auto b = static_cast<unsigned char>(pattern[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return name.size() > pattern.size() ? 1 : 0;
}

float singleOf(const unsigned char bytes[4], bool mbf) {
  unsigned char ieee[4];
  if (mbf) {
    (void)platform::mbf_single_to_ieee(bytes, ieee);
  } else {
    std::memcpy(ieee, bytes, 4);
  }
  // Shifts put the bytes together with the least significant first, so the result does not depend
  // on the byte order of the machine.
  const uint32_t bits = static_cast<uint32_t>(ieee[0]) | static_cast<uint32_t>(ieee[1]) << 8 |
                        static_cast<uint32_t>(ieee[2]) << 16 | static_cast<uint32_t>(ieee[3]) << 24;
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

marrowby_client::marrowby_client(const counted_string& path, int32_t mode, int32_t write) {
  if (mode != 0) driver::fail(kErrorCannotCreate, format_display_name(kMarrowbyFormatId).view());
  if (write != 0) driver::fail(kErrorCannotWrite, format_display_name(kMarrowbyFormatId).view());
  base_ = resolveBase(path.view());
  const std::string kvbDirectory = beside(base_, "tspbse.dir");
  if (isFile(kvbDirectory)) {
    layout_ = Layout::kvb;
    readVolumeList(kvbDirectory, true);
    return;
  }
  if (isFile(base_ + ".dir")) {
    layout_ = Layout::plain;
    readVolumeList(base_ + ".dir", false);
    return;
  }
  if (!isFile(base_ + ".db")) driver::fail(kErrorFileMissing, base_ + ".db");
  // Without a volume list volume_of answers 0, and openVolume then adds no number to the base
  // path.
  layout_ = Layout::single;
}

marrowby_client::~marrowby_client() = default;

void marrowby_client::readVolumeList(const std::string& directory_file, bool kvb) {
  auto file = std::make_unique<file_handle>(counted_string(std::string_view(directory_file)), kOpenExisting,
                                            false, 0);
  if (kvb) {
    const std::string first(trimmedView(file->read_line_text().view(), BlankSet::kSpace));
    if (!isFile(base_ + "1.key") && !first.empty()) {
      // The databank was moved: its first line names where it is now.
      base_ = system_file_name(first);
      file.reset();
      // The list at the new place replaces this one. Its own first line is read and dropped, so
      // that the loop below starts at a volume name.
      file = std::make_unique<file_handle>(counted_string(std::string_view(beside(base_, "tspbse.dir"))),
                                           kOpenExisting, false, 0);
      (void)file->read_line_text();
    }
  }
  while (file->has_more()) {
    const counted_string line = file->read_line_text();
    const std::string_view entry = trimmedView(line.view(), BlankSet::kSpace);
    // A blank line ends the list, whatever follows it.
    if (entry.empty()) break;
    // The position gives the volume number, entry 0 being volume 1. Capitals are needed because
    // volume_of compares with a name in capitals.
    volumes_.push_back(asciiUpperCopy(entry));
  }
}

int32_t marrowby_client::volume_of(std::string_view name) const {
  if (volumes_.empty()) return 0;
  const std::string wanted = asciiUpperCopy(name);
  for (size_t i = 0; i < volumes_.size(); ++i) {
    // With the list GDP, M2, ZZ the name "houst" falls to volume 2, the first entry not below
    // HOUST.
    if (volumes_[i] >= wanted) return static_cast<int32_t>(i + 1);
  }
  return static_cast<int32_t>(volumes_.size());
}

void marrowby_client::openVolume(int32_t volume) {
  // The volume already open is rewound, not reopened, because each search reads the key file from
  // its start.
  if (volume == volume_ && key_) {
    key_->seek(0);
    index_->seek(0);
    data_->seek(0);
    return;
  }
  key_.reset();
  index_.reset();
  data_.reset();
  // volume_ stays -1 until all three files are open, so a failed open is not taken for an open
  // volume by the next call.
  volume_ = -1;
  std::string stem = base_;
  if (volume > 0) stem += std::to_string(volume);
  const auto open = [](const std::string& file) {
    return std::make_unique<file_handle>(counted_string(std::string_view(file)), kOpenExisting, false, 0);
  };
  key_ = open(stem + ".key");
  index_ = open(stem + ".ind");
  data_ = open(stem + (layout_ == Layout::kvb ? ".dt" : ".db"));
  volume_ = volume;
}

void marrowby_client::fillHeader(int32_t record_number, std::string_view name, record_header& header) {
  // The record stays in lastRecord_ after the call, where read_object finds the position of the
  // values.
  read_key_record_number(lastRecord_, *index_, index_->file_length(), record_number);
  record_header_clear(header);
  header.name = counted_string(name);
  header.type = 44;
  header.last_update = -1;
  const int32_t frequency = engineFrequency(lastRecord_.frequency_kind);
  if (frequency == 0) driver::fail(kErrorUnreadableFrequency, name);
  header.frequency = frequency;
  const int32_t ppy = periodsPerYear(frequency);
  // A date is packed as years since 1900 times 100 plus the period: 4703 is period 3 of 1947,
  // 10001 is period 1 of 2000. A quarterly 4705 is refused, and so is a negative value, whose
  // remainder is zero or less.
  const auto dateOf = [&](int16_t value, db_date& date) {
    const int32_t year = 1900 + value / 100;
    const int32_t period = value % 100;
    if (period < 1 || period > ppy || year < 1) return false;
    date = db_date_from_year_period(frequency, year, period, 1);
    return true;
  };
  if (!dateOf(lastRecord_.first_period, header.start) || !dateOf(lastRecord_.last_period, header.end))
    driver::fail(kErrorFileFormat, index_->file_name().view());
  // Both ends count: quarterly 4701 to 4704 differ by 3 and give 4 observations. An end one period
  // before the start gives 0, an empty series, which is accepted.
  const int32_t count = db_date_difference(header.start, header.end) + 1;
  if (count < 0) driver::fail(kErrorFileFormat, index_->file_name().view());
  header.observations = count;
  header.low_to_high = 0;
  header.high_to_low = 0;
  header.value_kind = valuekind::kFloats;
  header.description.text = counted_string(lastRecord_.text);
  header.source.text = counted_string(kSource);
  record_header_build_attribute_text(header, false);
}

void marrowby_client::begin_scan(const counted_string& pattern, const counted_string&) {
  pattern_ = asciiUpperCopy(pattern.view());
  // Without a wildcard the search gives npos, and min makes the whole pattern the head. Volumes
  // before the head's hold smaller names and can be skipped; "*" has an empty head and starts at
  // the first volume.
  const std::string_view head =
      std::string_view(pattern_).substr(0, std::min(pattern_.find_first_of("*?"), pattern_.size()));
  openVolume(volume_of(head));
  scanEnded_ = false;
}

// The read position of key_ is the scan's position: a call goes on at the line after the last
// match.
bool marrowby_client::next_record(record_header& record) {
  if (scanEnded_ || !key_) return false;
  for (;;) {
    while (key_->has_more()) {
      const counted_string line = key_->read_line_text();
      const std::string_view text = line.view();
      // This leaves only the inner loop, so the scan goes on with the next volume.
      if (!text.empty() && text.front() == kEndOfKeys) break;
      const size_t blank = std::min(text.find(' '), text.size());
      const std::string name = asciiUpperCopy(text.substr(0, blank));
      if (wildcard_match(name.data(), static_cast<int32_t>(name.size()), pattern_.data(),
                         static_cast<int32_t>(pattern_.size()), false)) {
        fillHeader(recordNumberOf(text.substr(blank)), name, record);
        return true;
      }
      // The key file is sorted: past the pattern's head nothing more can match.
      if (headOrder(name, pattern_) > 0) {
        scanEnded_ = true;
        return false;
      }
    }
    if (volume_ <= 0 || volume_ >= volume_count()) {
      scanEnded_ = true;
      return false;
    }
    openVolume(volume_ + 1);
  }
}

void marrowby_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  openVolume(volume_of(name.view()));
  // The search below moves key_, so a scan in progress could not go on from its place.
  scanEnded_ = true;
  while (key_->has_more()) {
    const counted_string line = key_->read_line_text();
    const std::string_view text = line.view();
    const size_t blank = std::min(text.find(' '), text.size());
    if (asciiEqualsNoCase(text.substr(0, blank), name.view())) {
      fillHeader(recordNumberOf(text.substr(blank)), text.substr(0, blank), record);
      return;
    }
  }
  driver::fail(kErrorObjectMissing, name.view());
}

void marrowby_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  data_record_clear(record);
  // This must come first: it opens the volume, sets the number of observations and fills
  // lastRecord_, all of which the offset below needs.
  read_header(name, record, nullptr);
  const bool mbf = layout_ == Layout::kvb;
  const int64_t bytes = static_cast<int64_t>(record.observations) * 4;
  const int64_t offset =
      key_record_data_offset(lastRecord_, mbf, data_->file_length(), bytes, data_->file_name());
  data_->seek(offset);
  std::vector<unsigned char> raw(static_cast<size_t>(bytes));
  if (!raw.empty()) data_->read_block(raw.data(), static_cast<int32_t>(bytes));
  std::vector<double> values(static_cast<size_t>(record.observations));
  for (size_t i = 0; i < values.size(); ++i) {
    // The missing mark is tested as a single, before widening, because 1e-37 has no exact binary
    // form and the widened value would not equal a double literal.
    const float v = singleOf(raw.data() + 4 * i, mbf);
    values[i] = v == 1e-37f ? kDbMissing : static_cast<double>(v);
  }
  // An empty vector may have no data pointer, so an empty buffer of 8-byte elements is made
  // directly.
  record.values = values.empty()
                      ? shared_buffer(8, 0)
                      : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  record.value_kind = valuekind::kFloats;
  record.rows = record.observations;
  record.columns = 1;
}

}  // namespace tamrix
