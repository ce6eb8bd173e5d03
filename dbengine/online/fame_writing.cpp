// Writing FAME objects, the in-database delete, rename and copy, and the
// whole-database delete, rename and copy.
#include <algorithm>
#include <cstring>
#include <memory>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/online/fame_client.h"
#include "dbengine/store/file_helpers.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using namespace fame;

// Where a replacing write puts the new object until it is complete.
constexpr const char* kPendingName = "TAMRIX$$PENDING";

// The engine's markers of the library's three missing kinds on writing.
constexpr double kNc = 2e-37;
constexpr double kNd = 3e-37;

std::string trimmed(std::string_view text) { return std::string(trimmedView(text, BlankSet::kSpace)); }

// A database file name: ".db" when its own name holds no point.
std::string fileOf(std::string_view name) {
  std::string file = trimmed(name);
  const size_t slash = file.find_last_of('/');
  const std::string_view leaf = std::string_view(file).substr(slash == std::string::npos ? 0 : slash + 1);
  if (leaf.find('.') == std::string_view::npos) file += ".db";
  return file;
}

bool isWhole(const intraday_window& w) {
  return w.first_weekday == 1 && w.last_weekday == 7 && w.day_start_ms == 0 && w.day_end_ms == 86399999;
}

// The period length of an engine frequency in the unit its anchor offset
// counts, so that an offset lands in the table's range.
int32_t offsetCycle(int32_t frequency) {
  switch (frequency) {
    case 20: return 12;
    case 30: return 6;
    case 40: return 3;
    case 55: return 14;
    case 60: return 7;
    default: break;
  }
  if (frequency >= 11 && frequency <= 19) return 21 - frequency;
  return 0;
}

void reportStatus(const std::string& text) {
  if (report_status_text(text.c_str()) != 0) raise_user_abort();
}

}  // namespace

bool fame_base_of_frequency(int32_t frequency, int32_t anchor_offset, fame_base_frequency& out) {
  out = fame_base_frequency{};
  const auto pick = [&](std::initializer_list<int32_t> codes) {
    if (anchor_offset < 0 || anchor_offset >= static_cast<int32_t>(codes.size())) return false;
    out.base = *(codes.begin() + anchor_offset);
    return true;
  };
  if (frequency == 0) return true;
  if (frequency == 10) return out.base = 232, true;
  if (frequency >= 11 && frequency <= 19) {
    out = fame_base_frequency{224, 21 - frequency, anchor_offset, 12};
    return true;
  }
  switch (frequency) {
    case 20: return pick({203, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202});
    case 30: return pick({209, 204, 205, 206, 207, 208});
    case 40: return pick({162, 160, 161});
    case 50: return out.base = 129, true;
    case 53: return out.base = 128, true;
    case 55: return pick({71, 72, 73, 74, 75, 76, 77, 64, 65, 66, 67, 68, 69, 70});
    case 57: return out.base = 32, true;
    case 60: return pick({16, 17, 18, 19, 20, 21, 22});
    case 70: return out.base = 9, true;
    case 80: return out.base = 8, true;
    default: break;
  }
  constexpr int32_t hours[] = {12, 8, 6, 4, 3, 2, 1};
  if (frequency >= 81 && frequency <= 87) return out = {228, hours[frequency - 81], 0, 0}, true;
  constexpr int32_t minutes[] = {30, 20, 15, 10, 5, 0, 1};
  if (frequency >= 88 && frequency <= 94 && frequency != 93) return out = {227, minutes[frequency - 88], 0, 0}, true;
  constexpr int32_t seconds[] = {30, 15, 10, 5, 1};
  if (frequency >= 95 && frequency <= 99) return out = {226, seconds[frequency - 95], 0, 0}, true;
  return false;
}

int32_t fame_observed_of_conversion(int32_t type, int32_t high_to_low) {
  if (type == 15) return 1;
  switch (high_to_low & 0x0F) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    case 5: return 7;
    case 6: return 8;
    default: return 3;
  }
}

int32_t fame_client::frequencyFromDb(const std::string& name, int32_t frequency, const intraday_window& window,
                                     int32_t anchor_offset) {
  Library& lib = library();
  fame_base_frequency b;
  if (!fame_base_of_frequency(frequency, anchor_offset, b)) driver::fail(kErrorUnwritableFrequency, name);
  int result = 0;
  if (isWhole(window) || b.base == 0) {
    lib.cfmpfrq(&last_status_, &result, b.base, b.units, b.year, b.month);
    check();
    return result;
  }
  if (lib.parseFrequency == nullptr) driver::fail(kErrorInvalidFrequency);
  std::string text = b.base == 8 ? "DAILY" : b.base == 226 ? "SEC" : b.base == 227 ? "MIN" : b.base == 228 ? "HOUR" : "?";
  if (b.units != 1 && b.units != 0) text += "(" + std::to_string(b.units) + ")";
  char start[33] = {}, end[33] = {};
  int32_t n = 0;
  (void)formatDateCompact(DatePair{0, window.day_start_ms - window.day_start_ms % 1000}, start, 32, &n);
  (void)formatDateCompact(DatePair{0, window.day_end_ms - window.day_end_ms % 1000}, end, 32, &n);
  // Weekdays by their short names, as the engine writes windows.
  const auto day = [](int32_t weekday) { return std::string(weekdayName(weekday)).substr(0, 3); };
  text += "([" + day(window.first_weekday) + "-" + day(window.last_weekday) + "]:" + start + "-" + end + ")";
  last_status_ = lib.parseFrequency(&result, text.c_str());
  check();
  return result;
}

void fame_client::headerToInfo(fame_object_info& info, const record_header& header) {
  Library& lib = library();
  const std::string name(header.name.view());
  if (name.size() >= 256) driver::fail(kErrorIllegalObjectName, name);
  info.name = name;
  switch (header.type) {
    case 44:
    case 42:
      info.object_class = cls::kSeries;
      info.type = header.value_kind == valuekind::kFloats ? type::kNumeric : type::kPrecision;
      break;
    case 15:
    case 2: info.object_class = cls::kSeries, info.type = type::kString; break;
    case 35:
      info.object_class = cls::kScalar;
      info.type = header.value_kind == valuekind::kFloats ? type::kNumeric : type::kPrecision;
      break;
    case 11: info.object_class = cls::kScalar, info.type = type::kString; break;
    case 38: info.object_class = cls::kScalar, info.type = type::kNamelist; break;
    default: driver::fail(kErrorUnwritableType, name);
  }
  info.frequency = 0;
  info.observations = 1;
  info.range = Range{0, 0, 0};
  info.extended = ExtendedRange{};
  if (info.object_class == cls::kSeries) {
    if (header.frequency == dbfreq::kNumbered) {
      info.frequency = 232;
      info.first_year = 1;
      info.first_period = header.start.code;
      info.last_year = 1;
      info.last_period = header.end.code;
    } else {
      FrequencyCalendar calendar;
      if (!header_calendar(calendar, header.frequency, header.intraday, header.start))
        driver::fail(kErrorUnwritableFrequency, name);
      calendar.periodOfYear(info.first_year, info.first_period, db_date_to_pair(header.start), false);
      calendar.periodOfYear(info.last_year, info.last_period, db_date_to_pair(header.end), false);
      // How far the periods stand from the engine's base date.
      const DatePair boundary = calendar.periodBoundary(kDefaultAnchor, false, false);
      int32_t offset = 0;
      for (const int32_t unit : {dateunit::kYear, dateunit::kMonth, dateunit::kDay}) {
        if (!unitsBetweenDates(offset, boundary, kDefaultAnchor, unit, kRoundTowardZero)) offset = 0;
        if (offset != 0) break;
      }
      if (const int32_t cycle = offsetCycle(header.frequency); cycle > 0) offset = ((offset % cycle) + cycle) % cycle;
      info.frequency = frequencyFromDb(name, header.frequency, header.intraday, offset);
    }
    int base = 0, units = 0, year = 0, month = 0;
    lib.cfmufrq(&last_status_, info.frequency, &base, &units, &year, &month);
    check();
    if (base == kExtendedBase) {
      if (lib.timeToIndex == nullptr || lib.rangeCount == nullptr) driver::fail(kErrorInvalidFrequency);
      info.extended.frequency = info.frequency;
      for (int i = 0; i < 2; ++i) {
        const DatePair at = db_date_to_pair(i == 0 ? header.start : header.end);
        int32_t y = 0, m = 0, d = 0;
        yearMonthDayOfDay(at.day, y, m, d);
        const int32_t ms = std::max(at.ms, 0);
        last_status_ = lib.timeToIndex(info.frequency, i == 0 ? &info.extended.first : &info.extended.last, y, m, d,
                                       ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, 3);
        check();
      }
      int64_t count = 0;
      last_status_ = lib.rangeCount(&info.extended, &count);
      check();
      info.observations = static_cast<int32_t>(count);
    } else {
      info.observations = -1;
      lib.cfmsrng(&last_status_, info.frequency, &info.first_year, &info.first_period, &info.last_year,
                  &info.last_period, &info.range, &info.observations);
      check();
    }
    if (info.observations != header.observations) driver::fail(kErrorCountMismatch);
    info.observed = fame_observed_of_conversion(header.type, header.high_to_low);
    info.basis = info.frequency == 9 ? 2 : 1;
  }
  info.description = std::string(header.description.text.view());
  info.documentation = std::string(header.remarks.text.view());
  std::replace(info.documentation.begin(), info.documentation.end(), '\t', '\n');
}

void fame_client::dataRecordToValues(fame_object_info& info, const data_record& record) {
  headerToInfo(info, record);
  const bool series = info.object_class == cls::kSeries;
  const auto n = static_cast<size_t>(std::max(series ? info.observations : 1, 0));
  if (info.type == type::kPrecision || info.type == type::kNumeric) {
    if (static_cast<size_t>(record.values.count()) != n) driver::fail(kErrorCountMismatch);
    info.doubles.resize(n);
    if (n > 0) data_record_get_values(record, info.doubles.data(), static_cast<int32_t>(n));
    if (info.type == type::kNumeric) {
      info.floats.resize(n);
      std::transform(info.doubles.begin(), info.doubles.end(), info.floats.begin(),
                     [](double v) { return static_cast<float>(v); });
    }
    return;
  }
  const auto* bytes = record.bytes.count() > 0 ? static_cast<const char*>(shared_buffer_element(record.bytes, 0)) : "";
  const auto length = static_cast<size_t>(record.bytes.count());
  if (info.type == type::kString && series) {
    const size_t width = n > 0 ? length / n : 0;
    info.string_width = static_cast<int32_t>(width);
    info.characters.assign((width + 1) * n, '\0');
    info.strings.resize(n);
    for (size_t i = 0; i < n; ++i) {
      char* slot = info.characters.data() + i * (width + 1);
      std::memcpy(slot, bytes + i * width, width);
      info.strings[i] = slot;
    }
    return;
  }
  // A scalar text or a namelist: one string.
  const std::string text(bytes, strnlen(bytes, length));
  info.characters.assign(text.begin(), text.end());
  info.characters.push_back('\0');
  info.strings = {info.characters.data()};
}

void fame_client::writeValues(fame_object_info& info, const std::string& name) {
  Library& lib = library();
  const int key = database_key_;
  const bool extended = info.extended.frequency != 0;
  const bool series = info.object_class == cls::kSeries;
  const auto write = [&](void* values, void* table) {
    if (lib.cfmwrmt_f != nullptr) {
      lib.cfmwrmt_f(&last_status_, key, name.c_str(), info.type, &info.range, values, 1, table);
    } else {
      lib.cfmwrng_f(&last_status_, key, name.c_str(), &info.range, values, 1, table);
    }
  };
  if (info.type == type::kPrecision) {
    if (extended && series) {
      if (lib.writePrecisions == nullptr) driver::fail(kErrorInvalidFrequency);
      for (double& v : info.doubles)
        if (v == kDbMissing) v = *lib.precisionNa;
      last_status_ = lib.writePrecisions(key, name.c_str(), &info.extended, info.doubles.data());
      return;
    }
    double table[3] = {};
    lib.cfmspm(&last_status_, kNc, kNd, kDbMissing, table);
    check();
    if (!info.doubles.empty()) write(info.doubles.data(), table);
    return;
  }
  if (info.type == type::kNumeric) {
    if (extended && series) {
      if (lib.writeNumerics == nullptr) driver::fail(kErrorInvalidFrequency);
      for (float& v : info.floats)
        if (v == static_cast<float>(kDbMissing)) v = *lib.numericNa;
      last_status_ = lib.writeNumerics(key, name.c_str(), &info.extended, info.floats.data());
      return;
    }
    float table[3] = {};
    lib.cfmsnm(&last_status_, static_cast<float>(kNc), static_cast<float>(kNd), static_cast<float>(kDbMissing), table);
    check();
    if (!info.floats.empty()) write(info.floats.data(), table);
    return;
  }
  if (info.type == type::kString && series) {
    if (info.strings.empty()) return;
    if (extended) {
      if (lib.writeStrings == nullptr) driver::fail(kErrorInvalidFrequency);
      last_status_ = lib.writeStrings(key, name.c_str(), &info.extended, info.strings.data());
      return;
    }
    std::vector<int> missing(info.strings.size(), 0);
    std::vector<int> lengths(info.strings.size(), info.string_width);
    lib.cfmwsts(&last_status_, key, name.c_str(), &info.range, info.strings.data(), missing.data(), lengths.data());
    return;
  }
  if (info.type == type::kString) {
    Range none{0, 0, 0};
    const int length = static_cast<int>(std::strlen(info.strings[0]));
    lib.cfmwstr(&last_status_, key, name.c_str(), &none, info.strings[0], 0, length);
    return;
  }
  // A namelist: "{A, B, C}".
  std::string names(info.strings[0]);
  while (!names.empty() && names.back() == ' ') names.pop_back();
  std::string text = "{";
  for (const char c : names) text += c == ' ' ? std::string(", ") : std::string(1, c);
  text += "}";
  lib.cfmwtnl(&last_status_, key, name.c_str(), -1, text.c_str());
}

bool fame_client::objectExists(const std::string& name) {
  int c = 0, t = 0, f = 0, fy = 0, fp = 0, ly = 0, lp = 0;
  library().cfmosiz(&last_status_, readKey(), name.c_str(), &c, &t, &f, &fy, &fp, &ly, &lp);
  if (last_status_ == status::kNoObject) return false;
  check();
  return true;
}

void fame_client::writeInfo(fame_object_info& info, int32_t write_mode) {
  Library& lib = library();
  const bool exists = objectExists(info.name);
  bool replace = false;
  switch (write_mode) {
    case 0:
      if (!exists) driver::fail(kErrorObjectMissing, info.name);
      replace = true;
      break;
    case 1:
      if (exists) driver::fail(kErrorObjectNameInUse, info.name);
      break;
    case 2:
    case 3: replace = exists; break;
    default: break;
  }
  // The old object goes only once the new one is complete.
  const std::string target = replace ? kPendingName : info.name;
  if (replace) {
    lib.cfmdlob(&last_status_, database_key_, target.c_str());
    if (last_status_ != status::kNoObject) check();
  }
  const int characters = info.type == type::kString && info.object_class == cls::kSeries
                             ? static_cast<int>(info.characters.size())
                             : 0;
  lib.cfmalob(&last_status_, database_key_, target.c_str(), info.object_class, info.frequency, info.type, info.basis,
              info.observed, info.observations, characters, 0);
  if (last_status_ == status::kAccessMode) driver::fail(kErrorReadWriteMode, database_);
  if (last_status_ == status::kIllegalName) driver::fail(kErrorIllegalObjectName, info.name);
  if (last_status_ == status::kObjectExists) driver::fail(kErrorObjectNameInUse, info.name);
  check();
  try {
    if (!info.description.empty()) {
      lib.cfmsdes(&last_status_, database_key_, target.c_str(), info.description.c_str());
      check();
    }
    if (!info.documentation.empty()) {
      lib.cfmsdoc(&last_status_, database_key_, target.c_str(), info.documentation.c_str());
      check();
    }
    writeValues(info, target);
    check();
    if (replace) {
      lib.cfmdlob(&last_status_, database_key_, info.name.c_str());
      check();
      lib.cfmrnob(&last_status_, database_key_, target.c_str(), info.name.c_str());
      check();
    }
  } catch (const db_exception&) {
    int ignored = 0;
    lib.cfmdlob(&ignored, database_key_, target.c_str());
    throw;
  }
  commit();
}

void fame_client::write_object(data_record& record, int32_t write_mode) {
  fame_object_info info;
  dataRecordToValues(info, record);
  writeInfo(info, write_mode);
}

void fame_client::delete_object(const counted_string& name) {
  const std::string n(name.view());
  library().cfmdlob(&last_status_, database_key_, n.c_str());
  if (last_status_ == status::kAccessMode) driver::fail(kErrorReadWriteMode, database_);
  if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, n);
  check();
  commit();
}

void fame_client::rename_object(const counted_string& old_name, const counted_string& new_name) {
  const std::string from(old_name.view());
  const std::string to(new_name.view());
  library().cfmrnob(&last_status_, database_key_, from.c_str(), to.c_str());
  switch (last_status_) {
    case status::kAccessMode: driver::fail(kErrorReadWriteMode, database_);
    case status::kIllegalName: driver::fail(kErrorIllegalObjectName, to);
    case status::kNoObject: driver::fail(kErrorObjectMissing, from);
    case status::kTargetExists: driver::fail(kErrorObjectNameInUse, to);
    default: break;
  }
  check();
  commit();
}

void fame_client::copy_object(const counted_string& source, const counted_string& destination, int32_t overwrite) {
  copyObjectTo(*this, std::string(source.view()), *this, std::string(destination.view()), overwrite != 0);
}

void fame_client::copyObjectTo(fame_client& source, const std::string& source_name, fame_client& destination,
                               const std::string& destination_name, bool replace) {
  Library& lib = library();
  int& status = destination.last_status_;
  const auto copy = [&] {
    lib.cfmcpob(&status, source.readKey(), destination.database_key_, source_name.c_str(), destination_name.c_str());
    if (status == status::kAccessMode) driver::fail(kErrorReadWriteMode, destination.database_);
    if (status == status::kNoObject) driver::fail(kErrorObjectMissing, source_name);
    if (status == status::kIllegalName) driver::fail(kErrorIllegalObjectName, destination_name);
  };
  copy();
  if (status == status::kTargetExists) {
    if (!replace) driver::fail(kErrorObjectNameInUse, destination_name);
    lib.cfmdlob(&status, destination.database_key_, destination_name.c_str());
    destination.check();
    copy();
  }
  destination.check();
  destination.commit();
}

void fame_client::deleteDatabase(const counted_string& name, const counted_string& server) {
  if (!trimmedView(server.view(), BlankSet::kSpace).empty())
    throw db_exception(kErrorUnsupportedOperation, counted_string("delete;FAME Server"));
  delete_file(counted_string(fileOf(name.view())), false);
}

void fame_client::renameDatabase(const counted_string& old_name, const counted_string& new_name,
                                 const counted_string& server) {
  if (!trimmedView(server.view(), BlankSet::kSpace).empty())
    throw db_exception(kErrorUnsupportedOperation, counted_string("rename;FAME Server"));
  rename_file(counted_string(fileOf(old_name.view())), counted_string(fileOf(new_name.view())));
}

int32_t fame_client::copyDatabase(const counted_string& source, const counted_string& source_server,
                                  const counted_string& source_user, const counted_string& source_password,
                                  const counted_string& destination, const counted_string& destination_server,
                                  const counted_string& destination_user,
                                  const counted_string& destination_password, int32_t overwrite) {
  if (trimmedView(source_server.view(), BlankSet::kSpace).empty() ||
      trimmedView(destination_server.view(), BlankSet::kSpace).empty()) {
    const counted_string from(fileOf(source.view()));
    const counted_string target = resolve_target_path(from, counted_string(fileOf(destination.view())));
    copy_file(from, target, overwrite != 0);
    return 0;
  }
  // Between servers, object by object into a destination opened for
  // writing (a server database cannot be created from here).
  fame_client from(source, 0, 0, source_server, source_user, source_password);
  fame_client to(destination, 2, 1, destination_server, destination_user, destination_password);
  reportStatus("Building name list...");
  Library& lib = library();
  std::vector<std::string> names;
  lib.cfminwc(&from.last_status_, from.readKey(), "?");
  from.check();
  for (;;) {
    char name[256] = {};
    int c = 0, t = 0, f = 0;
    lib.cfmnxwc(&from.last_status_, from.readKey(), name, &c, &t, &f);
    if (from.last_status_ == status::kNoObject) break;
    from.check();
    name[255] = '\0';
    names.emplace_back(name);
  }
  int32_t failures = 0;
  for (const std::string& name : names) {
    reportStatus("Copying '" + name + "'...");
    try {
      copyObjectTo(from, name, to, name, true);
    } catch (const db_exception& e) {
      if (e.code == 902) throw;
      ++failures;
      reportStatus("'" + name + "' could not be copied (" + std::string(db_exception_message(e).view()) + ")");
    }
  }
  reportStatus("Conversion complete");
  if (failures > 0) reportStatus(std::to_string(failures) + " objects could not be copied");
  return failures;
}

}  // namespace tamrix
