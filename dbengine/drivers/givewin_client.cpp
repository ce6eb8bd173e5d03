#include "dbengine/drivers/givewin_client.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/store/file_helpers.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/common/file_checks.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


constexpr double kFileMissing = -9999.99;
constexpr uint8_t kRecordMarker[8] = {0xCA, 0xBC, 0xF8, 0x0B, 0x7E, 0xDB, 0x51, 0x55};
constexpr int32_t kRecordHeaderBytes = 32;
constexpr size_t kLongestName = 64;

counted_string cs(std::string_view text) { return counted_string(text); }

bool isLegalName(std::string_view name) {
  const std::string_view text = trimmedView(name, BlankSet::kSpace);
  if (text.empty() || text.size() > kLongestName) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7F;
  });
}

void checkName(std::string_view name) {
  if (!isLegalName(name)) driver::fail(kErrorIllegalObjectName, name);
}

std::string keyOf(std::string_view name) { return asciiLowerCopy(trimmedView(name, BlankSet::kSpace)); }

std::string stampText(int32_t seconds) {
  DatePair date;
  if (!dateFromCTime(seconds, date)) date = DatePair{kDay19700101, 0};
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  yearMonthDayOfDay(date.day, year, month, day);
  const int32_t s = std::max(date.ms, 0) / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", day, month, year, s / 3600, s / 60 % 60,
                s % 60);
  return text;
}


// "d-m-Y" and "H:M:S" as local time; -1 when they name no time.
int64_t stampOf(std::string_view date, std::string_view time) {
  int32_t parts[6];
  const auto split = [](std::string_view text, char separator, int32_t* out) {
    for (int i = 0; i < 3; ++i) {
      const size_t at = i < 2 ? text.find(separator) : text.size();
      if (at == std::string_view::npos || !driver::parseWholeNumber(text.substr(0, at), out[i])) return false;
      text = i < 2 ? text.substr(at + 1) : std::string_view();
    }
    return true;
  };
  if (!split(date, '-', parts) || !split(time, ':', parts + 3)) return -1;
  int32_t day = 0;
  if (parts[3] < 0 || parts[3] > 23 || parts[4] < 0 || parts[4] > 59 || parts[5] < 0 || parts[5] > 60)
    return -1;
  if (!dayFromYearMonthDay(parts[2], parts[1], parts[0], false, day)) return -1;
  if (parts[0] < 1 || parts[0] > daysInMonth(parts[2], parts[1])) return -1;
  const int32_t ms = ((parts[3] * 60 + parts[4]) * 60 + parts[5]) * 1000;
  return cTimeFromLocalDate(DatePair{day, ms});
}

std::vector<std::string_view> blankSeparated(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

struct InfoHeader {
  std::string dataName;
  int64_t end = 0;
};

std::string folderOf(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// Reads the two header lines and whatever follows them up to the first
// variable line, where it leaves the stream.
InfoHeader readInfoHeader(file_handle& info, const std::string& infoName) {
  info.seek(0);
  const counted_string first = info.read_line_text();
  const std::string_view signature = trimmedView(first.view(), BlankSet::kSpace);
  if (signature.size() < 6 || !asciiEqualsNoCase(signature.substr(0, 6), "pcgive"))
    driver::fail(kErrorFileFormat, infoName);
  if (trimmedView(signature.substr(6), BlankSet::kSpace) != "700")
    driver::fail(kErrorWrongVersion, infoName);
  const counted_string second = info.read_line_text();
  const std::string_view dataLine = trimmedView(second.view(), BlankSet::kSpace);
  if (dataLine.size() < 4 || !asciiEqualsNoCase(dataLine.substr(0, 4), "data"))
    driver::fail(kErrorFileFormat, infoName);
  InfoHeader header;
  const std::string own = infoName.substr(0, infoName.rfind('.')) + ".bn7";
  if (is_regular_file(cs(own))) {
    header.dataName = own;
  } else {
    std::string_view named = trimmedView(dataLine.substr(4), BlankSet::kSpace);
    while (!named.empty() && named.front() == '"') named.remove_prefix(1);
    while (!named.empty() && named.back() == '"') named.remove_suffix(1);
    // A name without a folder lies beside the information file.
    const bool absolute = !named.empty() && (named.front() == '/' || named.front() == '\\');
    header.dataName = absolute ? std::string(named) : folderOf(infoName) + std::string(named);
  }
  for (;;) {
    const int64_t at = info.tell();
    if (!info.has_more()) {
      header.end = at;
      break;
    }
    const counted_string line = info.read_line_text();
    const std::string_view text = trimmedView(line.view(), BlankSet::kSpace);
    if (!text.empty() && (text.front() == '>' || text.front() == '-')) {
      header.end = at;
      break;
    }
  }
  info.seek(header.end);
  return header;
}

std::string variableLine(const givewin_entry& e) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "%4d %2d %4d %2d %2d %lld  ", e.first_year, e.first_period,
                e.last_year, e.last_period, e.frequency, static_cast<long long>(e.data_offset));
  std::string line(1, e.dead ? '-' : '>');
  line += e.name;
  if (e.name.size() < 12) line.append(12 - e.name.size(), ' ');
  line += ' ';
  line += numbers;
  line += e.group;
  line += "  ";
  line += stampText(e.last_update);
  return line;
}

void writeLine(file_handle& file, std::string_view text) {
  file.write(text.data(), static_cast<int32_t>(text.size()));
  file.write("\r\n", 2);
}

}  // namespace

givewin_client::givewin_client(const counted_string& name, int32_t mode, int32_t write)
    : infoName_(std::string(name.view()) + ".in7") {
  const bool update = write != 0;
  info_ = std::make_unique<file_handle>(cs(infoName_), mode, update, 0);
  if (mode == kOpenOrCreate) mode = info_->file_length() > 0 ? kOpenExisting : kCreateNew;
  if (mode == kCreateNew || mode == kCreateOrTruncate) {
    dataName_ = std::string(name.view()) + ".bn7";
    data_ = std::make_unique<file_handle>(cs(dataName_), mode, update, 0);
    info_->seek(0);
    writeLine(*info_, "pcgive 700");
    writeLine(*info_, "data " + dataName_);
    writeLine(*info_,
              ";Created " + stampText(static_cast<int32_t>(cTimeFromLocalDate(currentLocalDateTime()))));
    info_->flush();
    headerEnd_ = info_->tell();
    return;
  }
  const InfoHeader header = readInfoHeader(*info_, infoName_);
  headerEnd_ = header.end;
  dataName_ = header.dataName;
  textData_ = !asciiEndsWithNoCase(dataName_, ".bn7");
  if (textData_ && update) driver::fail(kErrorCannotWrite, "GiveWin ascii");
  data_ = std::make_unique<file_handle>(cs(dataName_), kOpenExisting, update, 0);
  info_->seek(headerEnd_);
  for (;;) {
    const int64_t at = info_->tell();
    if (!info_->has_more()) break;
    const counted_string line = info_->read_line_text();
    const std::string_view text = line.view();
    if (text.empty() || text.front() != '>') continue;
    const std::vector<std::string_view> words = blankSeparated(text.substr(1));
    if (!words.empty()) index_[asciiLowerCopy(words.front())] = at;
  }
}

givewin_client::~givewin_client() = default;

int64_t givewin_client::lookUp(std::string_view name) {
  checkName(name);
  const auto found = index_.find(keyOf(name));
  if (found == index_.end()) driver::fail(kErrorObjectMissing, name);
  return found->second;
}

void givewin_client::parseAt(int64_t position) {
  info_->seek(position);
  const counted_string line = info_->read_line_text();
  const std::string_view text = line.view();
  if (text.empty() || (text.front() != '>' && text.front() != '-'))
    driver::fail(kErrorFileFormat, infoName_);
  const std::vector<std::string_view> words = blankSeparated(text.substr(1));
  if (words.size() < 10) driver::fail(kErrorFileFormat, infoName_);
  givewin_entry e;
  e.dead = text.front() == '-';
  e.name = std::string(words[0]);
  int64_t offset = 0;
  if (!driver::parseWholeNumber(words[1], e.first_year) || !driver::parseWholeNumber(words[2], e.first_period) ||
      !driver::parseWholeNumber(words[3], e.last_year) || !driver::parseWholeNumber(words[4], e.last_period) ||
      !driver::parseWholeNumber(words[5], e.frequency) || !driver::parseWholeNumber(words[6], offset) || offset < 0 || offset > INT32_MAX) {
    driver::fail(kErrorFileFormat, infoName_);
  }
  e.data_offset = offset;
  e.group = std::string(words[7]);
  const int64_t stamp = stampOf(words[8], words[9]);
  if (stamp < 0 || stamp > INT32_MAX) driver::fail(kErrorFileFormat, infoName_);
  e.last_update = static_cast<int32_t>(stamp);
  e.observations =
      (static_cast<int64_t>(e.last_year) - e.first_year) * e.frequency + e.last_period - e.first_period + 1;
  if (e.observations < 0 || e.observations > INT32_MAX) driver::fail(kErrorFileFormat, infoName_);
  std::vector<std::string> lines;
  for (;;) {
    const int64_t at = info_->tell();
    if (!info_->has_more()) break;
    const counted_string next = info_->read_line_text();
    const std::string_view doc = trimmedView(next.view(), BlankSet::kSpace);
    if (doc.empty()) continue;
    if (doc.front() != ';') {
      info_->seek(at);
      break;
    }
    lines.emplace_back(doc.substr(1));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) e.documentation += '\n';
    e.documentation += lines[i];
  }
  entry_ = std::move(e);
}

void givewin_client::readValues() {
  givewin_entry& e = entry_;
  const int64_t length = data_->file_length();
  const int64_t room = length - e.data_offset;
  // The count comes from the information file: the data file must hold it.
  const int64_t need = textData_ ? (e.observations - 1) * 2 + 1 : e.observations * 8;
  if (e.observations > 0 && (room < 0 || need > room)) driver::fail(kErrorEndsEarly, dataName_);
  e.values.assign(static_cast<size_t>(e.observations), kDbMissing);
  if (e.observations == 0) return;
  data_->seek(e.data_offset);
  if (!textData_) {
    std::vector<uint8_t> bytes(static_cast<size_t>(need));
    data_->read_block(bytes.data(), static_cast<int32_t>(need));
    for (size_t i = 0; i < e.values.size(); ++i) {
      const double v = driver::getDouble(bytes.data() + 8 * i);
      e.values[i] = v == kFileMissing ? kDbMissing : v;
    }
    return;
  }
  size_t filled = 0;
  while (filled < e.values.size()) {
    if (!data_->has_more()) driver::fail(kErrorEndsEarly, dataName_);
    const counted_string line = data_->read_line_text();
    const std::string_view text = line.view();
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; };
    size_t at = 0;
    while (filled < e.values.size()) {
      while (at < text.size() && separator(text[at])) ++at;
      if (at >= text.size()) break;
      size_t end = at;
      while (end < text.size() && !separator(text[end])) ++end;
      const std::string_view token = text.substr(at, end - at);
      const char c = token.front();
      double value = kDbMissing;
      if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
        if (token != ".") {
          double scanned = 0;
          const int32_t used =
              scan_number_with_format(scanned, token.data(), static_cast<int32_t>(token.size()), 'g', 0, -1);
          if (used > 0) value = scanned == kFileMissing ? kDbMissing : scanned;
        }
      }
      e.values[filled++] = value;
      at = end;
    }
  }
}

void givewin_client::fillHeader(record_header& header) const {
  const givewin_entry& e = entry_;
  record_header_clear(header);
  header.name = cs(e.name);
  header.type = 44;
  header.last_update = e.last_update;
  int32_t frequency = dbfreq::kNumbered;
  switch (e.frequency) {
    case 1:
      if (e.first_year >= 1800 && e.last_year <= 2100) frequency = dbfreq::kAnnual;
      break;
    case 2: frequency = dbfreq::kSemiAnnual; break;
    case 4: frequency = dbfreq::kQuarterly; break;
    case 12: frequency = dbfreq::kMonthly; break;
    default: break;
  }
  const auto plausible = [&](int32_t year, int32_t period) {
    return year >= 1 && year <= 9999 && period >= 1 && period <= e.frequency;
  };
  if (frequency != dbfreq::kNumbered &&
      !(plausible(e.first_year, e.first_period) && plausible(e.last_year, e.last_period))) {
    frequency = dbfreq::kNumbered;
  }
  header.frequency = frequency;
  if (frequency == dbfreq::kNumbered && e.frequency == 1) {
    header.start = db_date{e.first_year, dbfreq::kNumbered};
    header.end = db_date{e.last_year, dbfreq::kNumbered};
  } else if (frequency == dbfreq::kNumbered) {
    header.start = db_date{1, dbfreq::kNumbered};
    header.end = db_date{static_cast<int32_t>(e.observations), dbfreq::kNumbered};
  } else {
    header.start = db_date_from_year_period(frequency, e.first_year, e.first_period, 1);
    header.end = db_date_from_year_period(frequency, e.last_year, e.last_period, 1);
  }
  header.observations = static_cast<int32_t>(e.observations);
  header.low_to_high = 0;
  header.high_to_low = 0;
  header.value_kind = valuekind::kDoubles;
  const std::string& doc = e.documentation;
  const size_t newline = doc.find('\n');
  if (newline == std::string::npos) {
    header.description.text = cs(doc);
  } else {
    header.description.text = cs(trimmedView(std::string_view(doc).substr(0, newline), BlankSet::kSpace));
    std::string remarks = doc;
    std::replace(remarks.begin(), remarks.end(), '\n', '\t');
    header.remarks.text = cs(remarks);
  }
  record_header_build_attribute_text(header, false);
}

counted_string givewin_client::summary_text() {
  info_->seek(0);
  (void)info_->read_line_text();
  (void)info_->read_line_text();
  std::string joined;
  bool any = false;
  while (info_->has_more()) {
    const counted_string line = info_->read_line_text();
    std::string_view text = line.view();
    if (text.empty() || text.front() != ';') break;
    text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (any) joined += '\n';
    joined += text;
    any = true;
  }
  return any ? cs("Documentation:\n\n" + joined) : counted_string();
}

void givewin_client::begin_scan(const counted_string& pattern, const counted_string&) {
  pattern_ = std::string(pattern.view());
  cursor_ = index_.begin();
  scanning_ = true;
}

bool givewin_client::next_record(record_header& record) {
  if (!scanning_) return false;
  while (cursor_ != index_.end()) {
    const auto current = cursor_++;
    if (!driver::matchesNoCase(current->first, pattern_)) continue;
    parseAt(current->second);
    fillHeader(record);
    return true;
  }
  end_scan();
  return false;
}

void givewin_client::end_scan() {
  scanning_ = false;
  pattern_.clear();
}

void givewin_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  parseAt(lookUp(name.view()));
  fillHeader(record);
}

void givewin_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  parseAt(lookUp(name.view()));
  readValues();
  data_record_clear(record);
  fillHeader(record);
  record.values =
      entry_.values.empty()
          ? shared_buffer(8, 0)
          : shared_buffer_create_from(8, static_cast<int32_t>(entry_.values.size()), entry_.values.data());
  record.rows = record.observations;
  record.columns = 1;
}

int64_t givewin_client::append(bool with_data) {
  if (textData_) driver::fail(kErrorCannotWrite, "GiveWin ascii");
  const int64_t infoEnd = info_->file_length();
  const int64_t dataEnd = data_->file_length();
  try {
    givewin_entry& e = entry_;
    if (with_data) {
      uint8_t head[kRecordHeaderBytes] = {};
      std::copy(std::begin(kRecordMarker), std::end(kRecordMarker), head);
      driver::putInt32(head + 8, static_cast<int32_t>(e.values.size()));
      std::copy_n(e.name.begin(), std::min<size_t>(e.name.size(), 12), head + 12);
      driver::putInt16(head + 24, static_cast<int16_t>(e.frequency));
      driver::putInt16(head + 26, static_cast<int16_t>(e.first_period));
      driver::putInt16(head + 28, static_cast<int16_t>(e.first_year));
      std::vector<uint8_t> body(8 * e.values.size());
      for (size_t i = 0; i < e.values.size(); ++i) {
        const double v = std::bit_cast<uint64_t>(e.values[i]) == std::bit_cast<uint64_t>(kDbMissing)
                             ? kFileMissing
                             : e.values[i];
        driver::putDouble(body.data() + 8 * i, v);
      }
      data_->seek(dataEnd);
      data_->write(head, kRecordHeaderBytes);
      if (!body.empty()) data_->write(body.data(), static_cast<int32_t>(body.size()));
      data_->flush();
      e.data_offset = dataEnd + kRecordHeaderBytes;
    }
    info_->seek(infoEnd);
    writeLine(*info_, variableLine(e));
    if (!e.documentation.empty()) {
      size_t start = 0;
      for (;;) {
        const size_t newline = e.documentation.find('\n', start);
        writeLine(*info_,
                  ";" + e.documentation.substr(
                            start, newline == std::string::npos ? std::string::npos : newline - start));
        if (newline == std::string::npos) break;
        start = newline + 1;
      }
    }
    info_->flush();
  } catch (...) {
    // What the failed append left behind would be read as the variable.
    try {
      info_->set_length(infoEnd);
      if (with_data) data_->set_length(dataEnd);
    } catch (...) {
    }
    throw;
  }
  return infoEnd;
}

void givewin_client::write_object(data_record& record, int32_t write_mode) {
  const std::string name(record.name.view());
  checkName(name);
  const std::string key = keyOf(name);
  if (write_mode == 1 && index_.count(key) != 0) driver::fail(kErrorObjectNameInUse, name);
  if (textData_) driver::fail(kErrorCannotWrite, "GiveWin ascii");
  givewin_entry e;
  e.name = std::string(trimmedView(name, BlankSet::kSpace));
  e.last_update = record.last_update >= 0 ? record.last_update
                                          : static_cast<int32_t>(cTimeFromLocalDate(currentLocalDateTime()));
  const int32_t f = record.frequency;
  e.frequency = f == dbfreq::kSemiAnnual ? 2 : f == dbfreq::kQuarterly ? 4 : f == dbfreq::kMonthly ? 12 : 1;
  e.observations = record.observations >= 0 ? record.observations : data_record_value_count(record);
  if (f == dbfreq::kNumbered || f == dbfreq::kAnnual || f == dbfreq::kSemiAnnual || f == dbfreq::kQuarterly ||
      f == dbfreq::kMonthly) {
    int32_t sub = 0;
    db_date_year_period(record.start, e.first_year, e.first_period, sub);
    db_date_year_period(record.end, e.last_year, e.last_period, sub);
    if (f == dbfreq::kNumbered) {
      e.first_period = 1;
      e.last_period = 1;
    }
  } else {
    e.first_year = 1;
    e.first_period = 1;
    e.last_year = static_cast<int32_t>(e.observations);
    e.last_period = 1;
  }
  const std::string description(record.description.text.view());
  std::string remarks(record.remarks.text.view());
  std::replace(remarks.begin(), remarks.end(), '\t', '\n');
  if (!description.empty() && !remarks.empty()) {
    const std::string_view head =
        std::string_view(record.remarks.text.view())
            .substr(0, std::min(record.remarks.text.view().find('\t'), record.remarks.text.view().size()));
    e.documentation =
        trimmedView(head, BlankSet::kSpace) == description ? remarks : description + "\n" + remarks;
  } else {
    e.documentation = description.empty() ? remarks : description;
  }
  const int32_t n = data_record_value_count(record);
  if (n < e.observations) driver::fail(kErrorCountMismatch);
  e.values.resize(static_cast<size_t>(e.observations));
  if (!e.values.empty())
    data_record_get_values(record, e.values.data(), static_cast<int32_t>(e.values.size()));
  entry_ = std::move(e);
  index_[key] = append(true);
}

void givewin_client::copy_object(const counted_string& source, const counted_string& destination,
                                 int32_t overwrite) {
  if (asciiEqualsNoCase(source.view(), destination.view()))
    driver::fail(kErrorCopyOntoItself, source.view());
  parseAt(lookUp(source.view()));
  readValues();
  checkName(destination.view());
  const std::string key = keyOf(destination.view());
  if (overwrite == 0 && index_.count(key) != 0) driver::fail(kErrorObjectNameInUse, destination.view());
  entry_.name = std::string(trimmedView(destination.view(), BlankSet::kSpace));
  entry_.dead = false;
  index_[key] = append(true);
}

void givewin_client::rename_object(const counted_string& old_name, const counted_string& new_name) {
  const int64_t old = lookUp(old_name.view());
  checkName(new_name.view());
  const std::string key = keyOf(new_name.view());
  if (index_.count(key) != 0) driver::fail(kErrorObjectNameInUse, new_name.view());
  if (textData_) driver::fail(kErrorCannotWrite, "GiveWin ascii");
  parseAt(old);
  entry_.name = std::string(trimmedView(new_name.view(), BlankSet::kSpace));
  const int64_t moved = append(false);
  killLines(keyOf(old_name.view()));
  index_.erase(keyOf(old_name.view()));
  index_[key] = moved;
}

void givewin_client::killLines(const std::string& key) {
  // Earlier lines of a replaced variable are live too: left so, they would
  // be the variable again at the next open.
  std::vector<int64_t> live;
  info_->seek(headerEnd_);
  for (;;) {
    const int64_t at = info_->tell();
    if (!info_->has_more()) break;
    const counted_string line = info_->read_line_text();
    const std::string_view text = line.view();
    if (text.empty() || text.front() != '>') continue;
    const std::vector<std::string_view> words = blankSeparated(text.substr(1));
    if (!words.empty() && asciiLowerCopy(words.front()) == key) live.push_back(at);
  }
  for (const int64_t at : live) {
    info_->seek(at);
    info_->write("-", 1);
  }
  info_->flush();
}

void givewin_client::delete_object(const counted_string& name) {
  (void)lookUp(name.view());
  if (textData_) driver::fail(kErrorCannotWrite, "GiveWin ascii");
  killLines(keyOf(name.view()));
  index_.erase(keyOf(name.view()));
}

namespace {

std::string dataFileOf(const counted_string& name) {
  const std::string infoName = std::string(name.view()) + ".in7";
  file_handle info(cs(infoName), kOpenExisting, false, 0);
  return readInfoHeader(info, infoName).dataName;
}

}  // namespace

void givewin_delete_database(const counted_string& name) {
  std::string dataName;
  try {
    dataName = dataFileOf(name);
  } catch (const db_exception&) {
    // Deleting what is there is all that is asked.
  }
  delete_file(cs(std::string(name.view()) + ".in7"), false);
  if (!dataName.empty()) delete_file(cs(dataName), false);
}

void givewin_rename_database(const counted_string& old_name, const counted_string& new_name) {
  const std::string dataName = dataFileOf(old_name);
  const std::string from(old_name.view());
  const std::string to(new_name.view());
  rename_file(cs(from + ".in7"), cs(to + ".in7"));
  if (asciiEqualsNoCase(dataName, from + ".bn7")) rename_file(cs(dataName), cs(to + ".bn7"));
}

void givewin_copy_database(const counted_string& source, const counted_string& destination,
                           int32_t overwrite) {
  const std::string from(source.view());
  const counted_string infoTarget = resolve_target_path(
      cs(from + ".in7"),
      is_directory(destination) ? destination : cs(std::string(destination.view()) + ".in7"));
  std::string target(infoTarget.view());
  target = target.substr(0, target.size() - 4);
  const std::string dataName = dataFileOf(source);
  // A text data file is named inside the information file; a copy of that
  // file alone would still read the source's values.
  if (!asciiEqualsNoCase(dataName, from + ".bn7"))
    throw db_exception(kErrorUnsupportedOperation, cs("copy;GiveWin ascii"));
  copy_file(cs(from + ".in7"), cs(target + ".in7"), overwrite != 0);
  copy_file(cs(dataName), cs(target + ".bn7"), overwrite != 0);
}

}  // namespace tamrix
