#include "dbengine/drivers/haver_client.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/server/format_table.h"
#include "platform/sys/shared_library.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/wildcards.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


using OpenDatabase = int (*)(const char* path);
using CloseDatabase = int (*)();
using GetNextVar = int (*)(const char* unused, const char* position, uint8_t* record);
using GetInfo = int (*)(const char* path, const char* name, uint8_t* record);
using GetAllData = int (*)(const char* path, const char* name, int* first, int* last, double* values);

struct HaverLibrary {
  void* module = nullptr;
  bool loaded = false;
  GetInfo getInfo = nullptr;
  GetAllData getAllData = nullptr;
  GetNextVar getNextVar = nullptr;
  OpenDatabase openDatabase = nullptr;
  CloseDatabase closeDatabase = nullptr;
};

HaverLibrary& library() {
  static HaverLibrary state;
  return state;
}

constexpr double kHaverMissing = 1e9;

template <typename Function>
bool bind(void* module, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(platform::sharedLibrarySymbol(module, name));
  return slot != nullptr;
}

void loadLibrary() {
  HaverLibrary& lib = library();
  if (lib.loaded) return;
  if (lib.module == nullptr) lib.module = driver::loadLibraryBeside("DLXAPI32.DLL");
  if (lib.module == nullptr) driver::fail(kErrorLibraryMissing, "Haver");
  void* m = lib.module;
  // In this order: the first one missing is the one reported.
  const auto need = [](bool found, const char* name) {
    if (!found) throw db_exception(kErrorEntryMissing, counted_string(std::string("Haver;") + name));
  };
  need(bind(m, "DLXGetInfo", lib.getInfo), "DLXGetInfo");
  need(bind(m, "DLXGetAllData", lib.getAllData), "DLXGetAllData");
  need(bind(m, "DLXGetNextVar", lib.getNextVar), "DLXGetNextVar");
  need(bind(m, "DLXOpenDatabase", lib.openDatabase), "DLXOpenDatabase");
  need(bind(m, "DLXCloseDatabase", lib.closeDatabase), "DLXCloseDatabase");
  lib.loaded = true;
}

[[noreturn]] void failUnknown() { throw db_exception(kErrorLibrary, counted_string("Haver;unknown error")); }

// A text field of the record: up to its NUL, never past the field's area.
std::string textField(const uint8_t (&record)[kHaverRecordSize], size_t offset, size_t end) {
  const auto* begin = reinterpret_cast<const char*>(record) + offset;
  const size_t limit = end - offset;
  return std::string(begin, strnlen(begin, limit));
}

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int32_t engineFrequency(int32_t code) {
  switch (code) {
    case 10: return dbfreq::kAnnual;
    case 30: return dbfreq::kQuarterly;
    case 40: return dbfreq::kMonthly;
    case 60: return dbfreq::kBusinessDaily;
    default: break;
  }
  if (code >= 51 && code <= 57) return dbfreq::kWeekly;
  return code;
}

db_date periodDate(int32_t code, int32_t p) {
  switch (code) {
    // A year past the integers is held at their end, where it is no date.
    case 10: return db_date_from_year_period(dbfreq::kAnnual, p > INT32_MAX - 1900 ? INT32_MAX : p + 1900, 1, 1);
    case 30: return db_date_from_year_period(dbfreq::kQuarterly, p / 10 + 1900, p % 10, 1);
    case 40: return db_date_from_year_period(dbfreq::kMonthly, p / 100 + 1900, p % 100, 1);
    case 60:
      return db_date_period_start(dbfreq::kBusinessDaily, p / 10000 + 1900, (p / 100) % 100, p % 100);
    default: break;
  }
  if (code >= 51 && code <= 57)
    return db_date_period_start(dbfreq::kWeekly, p / 10000 + 1900, (p / 100) % 100, p % 100);
  return db_date{};
}

int32_t conversionOf(int32_t aggregation) {
  switch (aggregation) {
    case 1: return 129;
    case 2: return 130;
    case 3: return 132;
    case 9: return 135;
    default: return 128;
  }
}

// Where a name stands against the pattern's literal head: -1 before, 0
// inside, 1 after (the walk is over).
int32_t compareWithPattern(const std::string& name, const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*' || p == '?') return 0;
    if (i >= name.size()) return -1;
    const auto n = static_cast<unsigned char>(name[i]);
    if (n < static_cast<unsigned char>(p)) return -1;
    if (n > static_cast<unsigned char>(p)) return 1;
  }
  return name.size() > pattern.size() ? 1 : 0;
}

}  // namespace

std::string haver_start_key(const std::string& pattern) {
  std::string key = pattern.substr(0, std::min(pattern.find_first_of("*?"), pattern.size()));
  if (key.empty()) return key;
  if (key.back() == 'a') {
    key.pop_back();
  } else {
    key.back() = static_cast<char>(key.back() - 1);
    key += 'z';
  }
  return key;
}

void haver_fill_header(const uint8_t (&record)[kHaverRecordSize], record_header& header) {
  record_header_clear(header);
  header.name = counted_string(textField(record, 0, 12));
  const int32_t first = driver::getInt32(record + 12);
  const int32_t last = driver::getInt32(record + 16);
  const int32_t code = driver::getInt32(record + 24);
  header.type = 44;
  header.observations = driver::getInt32(record + 20);
  header.frequency = engineFrequency(code);
  header.start = periodDate(code, first);
  header.end = periodDate(code, last);
  header.last_update = driver::getInt32(record + 28);
  header.high_to_low = conversionOf(driver::getInt32(record + 44));
  header.low_to_high = 0;
  header.value_kind = valuekind::kDoubles;
  header.units.text = counted_string(withoutTrailingBlanks(textField(record, 48, 60)));
  header.source.text = counted_string(withoutTrailingBlanks(textField(record, 60, 66)));
  header.description.text = counted_string(withoutTrailingBlanks(textField(record, 66, kHaverRecordSize)));
  header.display_name.text = counted_string();
  header.remarks.text = counted_string();
  header.history.text = counted_string();
  record_header_build_attribute_text(header, false);
}

bool haver_file_check(const counted_string& file_name) {
  uint8_t head[20] = {};
  bool read = false;
  try {
    file_handle file(file_name, 0, false, 0);
    read = file.read_chars(head, 20) == 20;
  } catch (const db_exception&) {
    return true;
  }
  if (!read) return true;
  static constexpr int32_t kOtherDat[5] = {-1, 0, -1, 0, -1};
  bool other = true;
  for (int i = 0; i < 5; ++i) other = other && driver::getInt32(head + 4 * i) == kOtherDat[i];
  if (other) return false;
  const std::string_view name = file_name.view();
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    const std::string index = std::string(name.substr(0, dot)) + ".idx";
    if (!is_regular_file(counted_string(index))) return false;
  }
  return true;
}

void haver_library_unload() {
  HaverLibrary& lib = library();
  if (!lib.loaded) return;
  (void)platform::freeSharedLibrary(lib.module);
  lib = HaverLibrary{};
}

haver_client::haver_client(const counted_string& name, int32_t mode, int32_t write) : path_(name.view()) {
  loadLibrary();
  if (mode != 0) driver::fail(kErrorCannotCreate, "Haver");
  if (write != 0) driver::fail(kErrorCannotWrite, "Haver");
  if (!is_regular_file(counted_string(path_ + ".dat"))) driver::fail(kErrorFileMissing, path_);
}

haver_client::~haver_client() { (void)library().closeDatabase(); }

void haver_client::begin_scan(const counted_string& pattern, const counted_string&) {
  pattern_ = asciiLowerCopy(pattern.view());
  position_ = haver_start_key(pattern_);
  const int status = library().openDatabase(path_.c_str());
  if (status == 1) driver::fail(kErrorCannotOpenForeign, path_);
  if (status != 0) failUnknown();
}

bool haver_client::next_record(record_header& record) {
  uint8_t variable[kHaverRecordSize] = {};
  int status = library().getNextVar("", position_.c_str(), variable);
  while (status == 0) {
    haver_fill_header(variable, record);
    position_ = asciiLowerCopy(record.name.view());
    if (wildcard_match(position_.data(), static_cast<int32_t>(position_.size()), pattern_.data(),
                       static_cast<int32_t>(pattern_.size()), false))
      return true;
    if (compareWithPattern(position_, pattern_) > 0) {
      end_scan();
      return false;
    }
    std::memset(variable, 0, sizeof variable);
    status = library().getNextVar("", position_.c_str(), variable);
  }
  if (status == 1) driver::fail(kErrorCannotOpenForeign, path_);
  if (status == 2) return false;
  failUnknown();
}

void haver_client::end_scan() { position_.clear(); }

void haver_client::readInfo(const std::string& name, record_header& record) {
  uint8_t variable[kHaverRecordSize] = {};
  const int status = library().getInfo(path_.c_str(), name.c_str(), variable);
  if (status == 1) driver::fail(kErrorCannotOpenForeign, path_);
  if (status == 2) driver::fail(kErrorObjectMissing, name);
  if (status != 0) failUnknown();
  haver_fill_header(variable, record);
}

void haver_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  readInfo(std::string(name.view()), record);
}

void haver_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  const std::string wanted(name.view());
  data_record_clear(record);
  readInfo(wanted, record);
  // The library writes one double per observation that its record counts.
  const int32_t count = std::max(record.observations, 0);
  std::vector<double> values(static_cast<size_t>(count) + 1);
  int first = 0;
  int last = 0;
  if (library().getAllData(path_.c_str(), wanted.c_str(), &first, &last, values.data()) != 0) failUnknown();
  values.resize(static_cast<size_t>(count));
  for (double& v : values) {
    if (v == kHaverMissing) v = kDbMissing;
  }
  record.values = values.empty() ? shared_buffer(8, 0) : shared_buffer_create_from(8, count, values.data());
  record.rows = count;
  record.columns = 1;
}

}  // namespace tamrix
