/*
 * Gives read-only access to the series of an ".fdb" file through a vendor library that is loaded
 * when a client first needs it. Scans and single reads both obtain a vendor metadata block, held
 * by MetaHolder while economy_fill_header turns it into an engine header; read_object then fetches
 * the values as well. The library's entry points sit in one state shared by all clients, so the
 * library must stay loaded while a search or a metadata block is open.
 */
#include "dbengine/drivers/economy_client.h"

#include <cfloat>
#include <memory>
#include <vector>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/server/format_table.h"
#include "platform/sys/shared_library.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_pair.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


struct EconomyLibrary {
  void* module = nullptr;
  // Set only when all seven entries are bound. After a missing entry the module is kept, and the
  // next attempt binds again without loading a second time.
  bool loaded = false;
  decltype(&::fnGetMetaList) getMetaList = nullptr;
  decltype(&::fnFreeMetaList) freeMetaList = nullptr;
  decltype(&::fnGetMeta) getMeta = nullptr;
  decltype(&::fnGetDataBounded) getData = nullptr;
  decltype(&::fnInitMetaSearch) initMetaSearch = nullptr;
  decltype(&::fnGetNextMeta) getNextMeta = nullptr;
  decltype(&::fnEndMetaSearch) endMetaSearch = nullptr;
};

EconomyLibrary& library() {
  static EconomyLibrary state;
  return state;
}

// The vendor's name in messages: the format's own name.
std::string vendorName() { return std::string(format_display_name(kEconomyFormatId).view()); }

template <typename Function>
bool bind(void* module, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(platform::sharedLibrarySymbol(module, name));
  return slot != nullptr;
}

const EconomyLibrary& loadLibrary() {
  EconomyLibrary& lib = library();
  if (lib.loaded) return lib;
  if (lib.module == nullptr) lib.module = driver::loadLibraryBeside("SerstoreData.dll");
  if (lib.module == nullptr) driver::fail(kErrorLibraryMissing, vendorName());
  void* m = lib.module;
  // Filling this array is what binds the entries: all seven are tried, and the loop then names the
  // first one missing.
  const struct {
    const char* word;
    bool found;
  } entries[] = {
      {"GetMetaList", bind(m, "fnGetMetaList", lib.getMetaList)},
      {"FreeMetaList", bind(m, "fnFreeMetaList", lib.freeMetaList)},
      {"GetMeta", bind(m, "fnGetMeta", lib.getMeta)},
      {"GetDataBounded", bind(m, "fnGetDataBounded", lib.getData)},
      {"InitMetaSearch", bind(m, "fnInitMetaSearch", lib.initMetaSearch)},
      {"GetNextMeta", bind(m, "fnGetNextMeta", lib.getNextMeta)},
      {"EndMetaSearch", bind(m, "fnEndMetaSearch", lib.endMetaSearch)},
  };
  for (const auto& entry : entries) {
    // The ";" separates two message arguments, which is why driver::fail, which keeps its argument
    // whole, is not used.
    if (!entry.found)
      throw db_exception(kErrorEntryMissing,
                         counted_string(std::string_view(vendorName() + ";" + entry.word)));
  }
  lib.loaded = true;
  return lib;
}

// The blocks come from the vendor library and must go back to it. unique_ptr does not call this
// for a null pointer.
struct MetaRelease {
  void operator()(SerstoreMeta* meta) const { library().freeMetaList(meta); }
};
using MetaHolder = std::unique_ptr<SerstoreMeta, MetaRelease>;

// How a vendor frequency counts its periods from 1 January 1850.
enum class Step { none, months, weeks, businessDays, days };

struct VendorCalendar {
  Step step = Step::none;
  int32_t frequency = dbfreq::kNumbered;
  int32_t length = 1;  // months per period for Step::months
  int32_t shift = 0;   // months or days the anchor is moved on
};

VendorCalendar monthly(int32_t frequency, int32_t length, int32_t shift) {
  return VendorCalendar{Step::months, frequency, length, shift};
}

VendorCalendar calendarOf(int32_t code) {
  switch (code) {
    case 49: return VendorCalendar{Step::days, dbfreq::kDaily, 1, 0};
    case 50: return VendorCalendar{Step::businessDays, dbfreq::kBusinessDaily, 1, 0};
    case 65: return VendorCalendar{Step::weeks, dbfreq::kWeekly, 1, 6};
    case 112:
    case 188: return monthly(dbfreq::kSemiAnnual, 6, 0);
    case 128: return monthly(dbfreq::kMonthly, 1, 0);
    case 172: return monthly(dbfreq::kQuarterly, 3, 0);
    case 204: return monthly(dbfreq::kAnnual, 12, 0);
    default: break;
  }
  // Codes 66 to 71 shift the weeks by 0 to 5 days from Tuesday 1 January 1850; code 65 above
  // completes the set with 6, a Monday.
  if (code >= 66 && code <= 71) return VendorCalendar{Step::weeks, dbfreq::kWeekly, 1, code - 66};
  // The code's place in its run is the shift in months: 170 moves the quarters on by 1 and 171 by
  // 2, while 172 above has 0.
  if (code == 170 || code == 171) return monthly(dbfreq::kQuarterly, 3, code - 169);
  if (code >= 183 && code <= 187) return monthly(dbfreq::kSemiAnnual, 6, code - 182);
  if (code >= 193 && code <= 203) return monthly(dbfreq::kAnnual, 12, code - 192);
  // Undated by the table: 0, 16, 17, 33 to 35, 80, 97 to 110, 155, 156 and
  // 208, 224, 240 name no calendar unit below 12 either.
  switch (code) {
    case 1: return monthly(dbfreq::kAnnual, 12, 0);
    case 2: return monthly(dbfreq::kSemiAnnual, 6, 0);
    case 3: return monthly(dbfreq::kQuarterly, 3, 0);
    case 4: return monthly(dbfreq::kMonthly, 1, 0);
    case 9: return VendorCalendar{Step::weeks, dbfreq::kWeekly, 1, 0};
    case 10: return VendorCalendar{Step::businessDays, dbfreq::kBusinessDaily, 1, 0};
    case 11: return VendorCalendar{Step::days, dbfreq::kDaily, 1, 0};
    default: return VendorCalendar{};
  }
}

// Fifty years back from 1900, with the 12 leap days of 1852 to 1896.
constexpr int32_t kDay18500101 = kDay19000101 - 50 * 365 - 12;

// The engine date of the period at a position (0 the first) of a calendar.
bool dateAt(const VendorCalendar& c, int64_t position, db_date& date) {
  int64_t day = 0;
  switch (c.step) {
    case Step::months: {
      // Months are counted from year 0, so that division gives the year and the remainder the
      // month. Code 170 at position 2 gives 22200 + 1 + 6 = 22207, which is August 1850.
      const int64_t month = 1850 * 12 + c.shift + position * c.length;
      const int64_t year = month / 12;
      if (month < 0 || year < 1 || year > 9999) return false;
      // The engine period in which the vendor period starts.
      date = db_date_period_start(c.frequency, static_cast<int32_t>(year),
                                  static_cast<int32_t>(month % 12) + 1, 1);
      return date.frequency != 0;
    }
    case Step::weeks: day = kDay18500101 + c.shift + position * 7; break;
    case Step::days: day = kDay18500101 + position; break;
    case Step::businessDays: {
      // 1 January 1850 was a Tuesday, a business day: whole weeks, then days.
      day = kDay18500101 + (position / 5) * 7;
      // Steps over weekends, which are remainders 5 and 6 of the day count: position 4 passes
      // Saturday and Sunday to reach Monday 7 January.
      for (int64_t left = position % 5; left > 0;) {
        ++day;
        if (day % 7 < 5) --left;
      }
      break;
    }
    case Step::none: return false;
  }
  // Tested in 64 bits before the narrowing below, since a large position could otherwise wrap into
  // a valid day.
  if (day < 0 || day > kLastValidDay) return false;
  date = db_date{day_count_to_date_code(static_cast<int32_t>(day)), c.frequency};
  return date.code != 0;
}

int32_t conversionOf(int32_t code) {
  switch (code) {
    case 0: return 135;
    case 1: return 131;
    case 2: return 132;
    case 3: return 129;
    case 4: return 130;
    default: return 128;
  }
}

}  // namespace

void economy_fill_header(const SerstoreMeta& meta, record_header& header) {
  record_header_clear(header);
  header.name = counted_string(meta.name != nullptr ? meta.name : "");
  // Only these objects become series, type 44; others get just a name and texts, and read_object
  // accepts nothing but type 44.
  if (meta.objClass == 1 && (meta.valueType == 1 || meta.valueType == 2)) {
    header.type = 44;
    header.observations = meta.numPeriods;
    header.high_to_low = conversionOf(meta.convMethod);
    header.low_to_high = 0;
    header.value_kind = meta.valueType;
    const VendorCalendar calendar = calendarOf(meta.frequency);
    db_date start;
    db_date end;
    // A first period of -1 marks a series without a range: the frequency is kept and the dates
    // stay empty.
    if (meta.firstPeriod == -1) {
      header.frequency = calendar.frequency;
      header.start = db_date{};
      header.end = db_date{};
    } else if (calendar.step != Step::none && dateAt(calendar, int64_t{meta.firstPeriod} - 1, start) &&
               dateAt(calendar, int64_t{meta.lastPeriod} - 1, end)) {
      header.frequency = calendar.frequency;
      header.start = start;
      header.end = end;
    } else {
      // With no calendar, or a date outside the engine's range, the periods are renumbered from 1:
      // 5 to 14 becomes 1 to 10.
      header.frequency = dbfreq::kNumbered;
      header.start = db_date{1, dbfreq::kNumbered};
      header.end =
          db_date{static_cast<int32_t>(int64_t{meta.lastPeriod} - meta.firstPeriod + 1), dbfreq::kNumbered};
    }
  }
  header.display_name.text = counted_string();
  header.units.text = counted_string();
  header.remarks.text = counted_string();
  header.history.text = counted_string();
  header.description.text = counted_string(meta.title != nullptr ? meta.title : "");
  header.source.text = counted_string(meta.source != nullptr ? meta.source : "");
  record_header_build_attribute_text(header, false);
}

// Open searches have to be ended first, because end_scan calls through a pointer that is cleared
// here. Resetting the whole state lets a later client load the library afresh.
void economy_free_library() {
  EconomyLibrary& lib = library();
  if (!lib.loaded) return;
  (void)platform::freeSharedLibrary(lib.module);
  lib = EconomyLibrary{};
}

economy_client::economy_client(const counted_string& name, int32_t mode, int32_t write)
    : path_(std::string(name.view()) + ".fdb") {
  (void)loadLibrary();
  if (mode != 0) driver::fail(kErrorCannotCreate, vendorName());
  if (write != 0) driver::fail(kErrorCannotWrite, vendorName());
  if (!is_regular_file(counted_string(std::string_view(path_))))
    driver::fail(kErrorFileMissing, name.view());
}

economy_client::~economy_client() { end_scan(); }

void economy_client::begin_scan(const counted_string& pattern, const counted_string&) {
  end_scan();
  const std::string wanted = asciiUpperCopy(trimmedView(pattern.view(), BlankSet::kSpace));
  search_ = library().initMetaSearch(path_.c_str(), wanted.c_str());
}

bool economy_client::next_record(record_header& record) {
  if (search_ == nullptr) return false;
  MetaHolder meta(library().getNextMeta(search_));
  // A null block is the end of the search; the handle is released at once, and further calls
  // return false until begin_scan.
  if (!meta) {
    end_scan();
    return false;
  }
  economy_fill_header(*meta, record);
  return true;
}

// Can be called repeatedly, since the handle is cleared after release; the destructor, begin_scan
// and next_record rely on this.
void economy_client::end_scan() {
  if (search_ == nullptr) return;
  library().endMetaSearch(search_);
  search_ = nullptr;
}

void economy_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  const std::string wanted(name.view());
  MetaHolder meta(library().getMeta(path_.c_str(), wanted.c_str()));
  if (!meta) driver::fail(kErrorObjectMissing, wanted);
  economy_fill_header(*meta, record);
}

void economy_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  const std::string wanted(name.view());
  MetaHolder meta(library().getMeta(path_.c_str(), wanted.c_str()));
  if (!meta) driver::fail(kErrorObjectMissing, wanted);
  data_record_clear(record);
  economy_fill_header(*meta, record);
  if (record.type != 44) driver::fail(kErrorUnreadableType, wanted);
  // A negative count is treated as no values, so the vector's size cannot turn into a huge
  // unsigned number.
  const int32_t count = std::max(record.observations, 0);
  std::vector<double> values(static_cast<size_t>(count));
  if (count > 0 && library().getData(path_.c_str(), wanted.c_str(), values.data(), count) != 0) {
    throw db_exception(
        kErrorLibrary,
        counted_string(std::string_view(vendorName() + ";cannot read the values of " + wanted)));
  }
  // The vendor's marker for a missing value is the lowest float widened to double. Widening is
  // exact, so plain equality finds it.
  const double missing = static_cast<double>(-FLT_MAX);
  for (double& v : values) {
    if (v == missing) v = kDbMissing;
  }
  // data() of an empty vector may be null, so an empty series gets an empty buffer without it.
  record.values = values.empty()
                      ? shared_buffer(8, 0)
                      : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  record.rows = count;
  record.columns = 1;
}

}  // namespace tamrix
