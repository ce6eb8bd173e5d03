/*
 * Reads databases of the FAME library through entry points looked up at run time, and turns the
 * library's classes, types and frequencies into the engine's headers and records. One static
 * Library, shared by the clients, holds the module, its entry points and the text buffers; the
 * constructor loads it before opening keys. From there a read runs through readObjectInfo, which
 * gathers what the library knows of an object, readValues, which fills the typed arrays, and
 * infoToHeader or valuesToDataRecord, which translate the result. Library calls leave their status
 * in last_status_, so a status with a meaning of its own must be handled before check() is
 * reached.
 */
#include "dbengine/online/fame_client.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/model/data_record_format.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/server/format_table.h"
#include "platform/sys/shared_library.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace fame {

// The state is built on the first call and lives until the program ends. Its buffers are shared as
// well, so a text left in them must be copied before the next library call that fills the same
// buffer.
Library& library() {
  static Library state;
  return state;
}

namespace {

constexpr int32_t kVersionRefused = 1604;    // "% library version not supported"

// One row of kKnownTexts. statusText walks the rows and takes the first match, so their order is
// free but a code must appear once.
struct KnownText {
  int32_t code;
  const char* text;
};

// The texts the library's documentation gives; the other codes of its
// table read "FAME HLI status N.".
constexpr KnownText kKnownTexts[] = {
    {0, "Success."},
    {1, "HLI has already been initialized."},
    {2, "HLI has not been initialized."},
    {5, "A bad or unauthorized file access mode was given or the given data base is not open for the "
        "requested access."},
    {13, "The given object does not exist."},
    {15, "The target object already exists."},
    {18, "The oldest data has been truncated or a string value has been truncated"},
    {21, "The file is already in use."},
    {22, "The file is not a FAME data base."},
    {23, "Trying to read or update a file that does not exist."},
    {24, "Trying to create a file that already exists."},
    {25, "The name given is not a legal FAME name or is a FAME reserved word."},
    {29, "The data object already exists."},
    {37, "Maximum # of files already open or no disk space is available."},
    {59, "Could not connect to specified service on the specified host.  Possible reasons include: Bad host "
         "name; bad service name; server not running on specified host; wrong dbback installed for an FRDB "
         "service in master config file.  Also used for lost connection."},
    {65, "Bad user name or password in file spec for remote host, or client not authorized to use remote "
         "host"},
    {77, "cfmopwk called when a work data base is already open"},
    {130, "Date or period number out of range for int* argument or new frequency not supported. Use one of "
          "the new functions as dcoumented for HOBSFUNC in hli.h"},
    {139, "Username or password too long in cfmopcn"},
    {140, "Socket timeout; Is there a firewall?"},
    {141, "The database is truncated and unusable"},
    {511, "HLI internal failure."},
};

// Chooses the wording for a code without a text of its own. Code 6 is in the table and reads "FAME
// HLI status 6."; code 7 is one of the five gaps and reads "Unknown status code: 7.".
bool inTable(int32_t code) {
  if (code == 511) return true;
  if (code < 0 || code > 141) return false;
  return code != 7 && code != 11 && code != 12 && code != 19 && code != 118;
}

// The cast checks nothing, so the slot's declared type must match the library's real signature. A
// name that is missing leaves the slot null, and the optional entries rely on this: their callers
// here test the slot before using it.
template <typename Function>
bool bind(void* module, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(platform::sharedLibrarySymbol(module, name));
  return slot != nullptr;
}

// Required entries go through `need`, which throws at the first one missing; optional ones drop
// the answer of bind and stay null. loadLibrary marks the library as bound only after this
// returns, so a throw halfway makes the next open bind everything again.
void bindAll(Library& lib) {
  void* m = lib.module;
  // In the library's order: the first one missing is the one reported.
  const auto need = [](bool found, const char* name) {
    // The semicolon separates the two texts that fill the message, as in "FAME;cfmver".
    if (!found) throw db_exception(kErrorEntryMissing, counted_string(std::string("FAME;") + name));
  };
  need(bind(m, "cfmini", lib.cfmini), "cfmini");
  need(bind(m, "cfmver", lib.cfmver), "cfmver");
  need(bind(m, "cfmopdb", lib.cfmopdb), "cfmopdb");
  need(bind(m, "cfmcldb", lib.cfmcldb), "cfmcldb");
  need(bind(m, "cfmfin", lib.cfmfin), "cfmfin");
  need(bind(m, "cfminwc", lib.cfminwc), "cfminwc");
  need(bind(m, "cfmnxwc", lib.cfmnxwc), "cfmnxwc");
  need(bind(m, "cfmalob", lib.cfmalob), "cfmalob");
  need(bind(m, "cfmsdes", lib.cfmsdes), "cfmsdes");
  need(bind(m, "cfmsdoc", lib.cfmsdoc), "cfmsdoc");
  need(bind(m, "cfmdlob", lib.cfmdlob), "cfmdlob");
  need(bind(m, "cfmrnob", lib.cfmrnob), "cfmrnob");
  need(bind(m, "cfmcpob", lib.cfmcpob), "cfmcpob");
  need(bind(m, "cfmosiz", lib.cfmosiz), "cfmosiz");
  need(bind(m, "cfmdlen", lib.cfmdlen), "cfmdlen");
  need(bind(m, "cfmwhat", lib.cfmwhat), "cfmwhat");
  need(bind(m, "cfmufrq", lib.cfmufrq), "cfmufrq");
  need(bind(m, "cfmpfrq", lib.cfmpfrq), "cfmpfrq");
  need(bind(m, "cfmsrng", lib.cfmsrng), "cfmsrng");
  need(bind(m, "cfmwrng_f", lib.cfmwrng_f), "cfmwrng_f");
  need(bind(m, "cfmrrng_f", lib.cfmrrng_f), "cfmrrng_f");
  need(bind(m, "cfmsnm", lib.cfmsnm), "cfmsnm");
  need(bind(m, "cfmspm", lib.cfmspm), "cfmspm");
  need(bind(m, "cfmsbm", lib.cfmsbm), "cfmsbm");
  need(bind(m, "cfmsdm", lib.cfmsdm), "cfmsdm");
  need(bind(m, "cfmglen", lib.cfmglen), "cfmglen");
  need(bind(m, "cfmgdba", lib.cfmgdba), "cfmgdba");
  need(bind(m, "cfmopcn", lib.cfmopcn), "cfmopcn");
  need(bind(m, "cfmopdc", lib.cfmopdc), "cfmopdc");
  need(bind(m, "cfmcmmt", lib.cfmcmmt), "cfmcmmt");
  need(bind(m, "cfmclcn", lib.cfmclcn), "cfmclcn");
  need(bind(m, "cfmwtnl", lib.cfmwtnl), "cfmwtnl");
  need(bind(m, "cfmgtnl", lib.cfmgtnl), "cfmgtnl");
  need(bind(m, "cfmnlen", lib.cfmnlen), "cfmnlen");
  need(bind(m, "cfmgtsts", lib.cfmgtsts), "cfmgtsts");
  need(bind(m, "cfmssln", lib.cfmssln), "cfmssln");
  need(bind(m, "cfmwsts", lib.cfmwsts), "cfmwsts");
  need(bind(m, "cfmwstr", lib.cfmwstr), "cfmwstr");
  need(bind(m, "cfmnwob", lib.cfmnwob), "cfmnwob");
  need(bind(m, "cfmlsts", lib.cfmlsts), "cfmlsts");
  need(bind(m, "cfmgtstr", lib.cfmgtstr), "cfmgtstr");
  (void)bind(m, "cfmwrmt_f", lib.cfmwrmt_f);
  need(bind(m, "cfmferr", lib.cfmferr), "cfmferr");
  need(bind(m, "cfmispm", lib.cfmispm), "cfmispm");
  need(bind(m, "cfmisnm", lib.cfmisnm), "cfmisnm");
  need(bind(m, "cfmisbm", lib.cfmisbm), "cfmisbm");
  need(bind(m, "cfmissm", lib.cfmissm), "cfmissm");
  need(bind(m, "cfmfame", lib.cfmfame), "cfmfame");
  need(bind(m, "cfmopwk", lib.cfmopwk), "cfmopwk");
  need(bind(m, "FPRCNA", lib.precisionNa), "FPRCNA");
  need(bind(m, "FNUMNA", lib.numericNa), "FNUMNA");
  (void)bind(m, "fame_get_base_frequency", lib.getBaseFrequency);
  (void)bind(m, "fame_quick_info", lib.quickInfo);
  (void)bind(m, "fame_type_to_string", lib.typeToString);
  (void)bind(m, "fame_parse_frequency", lib.parseFrequency);
  (void)bind(m, "fame_year_period_to_index", lib.yearPeriodToIndex);
  (void)bind(m, "fame_time_to_index", lib.timeToIndex);
  (void)bind(m, "fame_get_range_numobs", lib.rangeCount);
  (void)bind(m, "fame_date_missing_type", lib.dateMissingType);
  (void)bind(m, "fame_index_to_time", lib.indexToTime);
  (void)bind(m, "fame_get_strings", lib.getStrings);
  (void)bind(m, "fame_len_strings", lib.lenStrings);
  (void)bind(m, "fame_get_numerics", lib.getNumerics);
  (void)bind(m, "fame_get_precisions", lib.getPrecisions);
  (void)bind(m, "fame_get_booleans", lib.getBooleans);
  (void)bind(m, "fame_write_strings", lib.writeStrings);
  (void)bind(m, "fame_write_numerics", lib.writeNumerics);
  (void)bind(m, "fame_write_precisions", lib.writePrecisions);
  (void)bind(m, "fame_write_booleans", lib.writeBooleans);
  (void)bind(m, "fame_init_wildcard", lib.initWildcard);
  (void)bind(m, "fame_get_next_wildcard", lib.nextWildcard);
  (void)bind(m, "fame_free_wildcard", lib.freeWildcard);
}

}  // namespace

db_exception fame_library_error(std::string_view text) {
  // The library's own text may hold semicolons: it is kept whole.
  return db_exception::with_whole_texts(kErrorLibrary, {"FAME", text});
}

// Tries the library's own text first, then the table, then a sentence with the number. The pointer
// returned leads into the shared status buffer, so the text holds only until the next call.
const char* statusText(int32_t code) {
  Library& lib = library();
  char* buffer = lib.statusBuffer;
  if (code == status::kLibraryText && lib.cfmferr != nullptr) {
    // cfmferr is given no length, so it receives a terminated string that spans the whole buffer.
    // The last byte is set again after the call, which keeps the text inside the buffer whatever
    // the library wrote there.
    std::memset(buffer, 'x', sizeof lib.statusBuffer - 1);
    buffer[sizeof lib.statusBuffer - 1] = '\0';
    int in = code;
    lib.cfmferr(&in, buffer);
    buffer[sizeof lib.statusBuffer - 1] = '\0';
    return buffer;
  }
  for (const KnownText& known : kKnownTexts) {
    if (known.code == code) {
      std::snprintf(buffer, sizeof lib.statusBuffer, "%s", known.text);
      return buffer;
    }
  }
  std::snprintf(buffer, sizeof lib.statusBuffer, inTable(code) ? "FAME HLI status %d." : "Unknown status code: %d.",
                code);
  return buffer;
}

// Every status but 0 throws. A caller that can live with another one, such as kTruncated or
// kNeedsExtended, has to deal with it or clear it first.
void checkStatus(int32_t code) {
  if (code == 0) return;
  throw fame_library_error(statusText(code));
}

}  // namespace fame

namespace {

using namespace fame;

// The length of the tag with its closing apostrophe: six letters, two dollar signs and one quote
// make 9.
constexpr int32_t kFormulaTag = 9;      // "TAMRIX$$'"

// Only blanks go; tabs and line ends stay. A text of blanks alone becomes empty.
std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The first `length` characters of a shared buffer, without trailing
// blanks: what the library wrote for this object, never what an earlier,
// longer text left behind it.
std::string bufferText(const std::string& buffer, int32_t length) {
  // A negative length is raised to 0 before the cast, since it would otherwise turn into a huge
  // size_t and let the whole buffer through.
  const size_t n = std::min(buffer.size(), static_cast<size_t>(std::max(length, 0)));
  return trimmedRight(buffer.substr(0, n));
}

// The buffer grows and does not shrink, so it can serve many objects. Growing replaces the old
// content with blanks, hence the call has to come before the library fills the buffer. Callers
// pass the text length plus 1 to leave room for the terminator.
void growBlank(std::string& buffer, int32_t length) {
  if (length >= 0 && buffer.size() < static_cast<size_t>(length)) buffer.assign(static_cast<size_t>(length), ' ');
}

// The service and host of a server text: "service@host" or "host".
void splitServer(const std::string& server, std::string& service, std::string& host) {
  // Only the first two "@" count: "svc@box@rest" gives service "svc" and host "box". Without an
  // "@" the service is cleared, so no earlier value is left in it.
  const size_t at = server.find('@');
  if (at == std::string::npos) {
    service.clear();
    host = server;
    return;
  }
  service = server.substr(0, at);
  const size_t next = server.find('@', at + 1);
  host = server.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
}

// The library's read markers of missing values.
constexpr float kFloatMissing = 1e-37f;
// readValues has the library store this marker for missing booleans, and ofBoolean turns it into
// kDbMissing when the record is built.
constexpr int32_t kBooleanMissing = -1;
// readValues compares with this marker before it calls dateValue, so a missing entry is not
// converted as if it were a date index.
constexpr int32_t kDateMissing = INT32_MIN;

// The engine's object type follows from class and value type. A formula that is merely listed, or
// read by read_header, is not evaluated and gets 199; read_object evaluates it first, so the class
// and type seen here are those of its result.
int32_t headerType(int32_t object_class, int32_t type) {
  if (object_class == cls::kSeries) return type == type::kString ? 15 : 44;
  if (object_class == cls::kScalar) {
    if (type == type::kString) return 11;
    if (type == type::kNamelist) return 34;
    return 35;
  }
  return 199;
}

// The comparison is made between floats, before widening, because it depends on exact equality
// with the marker that was stored.
double widened(float value) { return value == kFloatMissing ? kDbMissing : static_cast<double>(value); }
double ofBoolean(int32_t value) { return value == kBooleanMissing ? kDbMissing : static_cast<double>(value); }

// The engine's date number of a library date index of a date type.
double dateValue(int32_t type, int64_t index) {
  // A library without the conversion, or fields that form no civil day, give a missing value; a
  // failing library call throws instead.
  Library& lib = library();
  if (lib.indexToTime == nullptr) return kDbMissing;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  checkStatus(lib.indexToTime(type, index, &y, &mo, &d, &h, &mi, &s, &ms));
  int32_t day = 0;
  if (!dayFromYearMonthDay(y, mo, d, false, day)) return kDbMissing;
  // The second half of the pair is the time of day in milliseconds: 01:02:03.004 gives ((1 * 60 +
  // 2) * 60 + 3) * 1000 + 4 = 3723004.
  return datePairToNumber(DatePair{day, ((h * 60 + mi) * 60 + s) * 1000 + ms});
}

// The local calendar time of a day at midnight, in seconds since 1970.
int32_t localMidnight(int32_t year, int32_t month, int32_t day) {
  // A date with a zero or negative part gives -1 without a conversion being tried, the same answer
  // as for a conversion that fails.
  if (year <= 0 || month <= 0 || day <= 0) return -1;
  const int64_t value = cTimeFromLocalFields(year, month, day);
  return value == -1 ? -1 : static_cast<int32_t>(value);
}

// The calendar of an engine frequency, its window and the default base date
// moved by the anchor.
bool anchoredCalendar(FrequencyCalendar& calendar, const fame_engine_frequency& f) {
  // Goes from the engine's stored code to the program's code, then splits that into a unit and a
  // count for the calendar. False at any step means that no calendar exists, which infoToHeader
  // reports as an unreadable frequency.
  const int32_t program = frequency_from_db_code(f.frequency);
  if (program == kNoFrequency) return false;
  int32_t count = 1;
  const int32_t unit = splitFrequencyCode(program, count);
  if (unit == 0) return false;
  DatePair anchor = kDefaultAnchor;
  // An anchor unit of 0 leaves the default base date where it is. Otherwise the date is moved by
  // the offset that fame_frequency_of_base set, which decides where the periods begin.
  if (f.anchor_unit != 0 && !addUnitsToDate(anchor, f.anchor_unit, f.anchor_offset)) return false;
  const WeekdayTimeWindow w = window_from_intraday(f.window);
  return calendar.configureAt(unit, count, f.window.is_valid() ? &w : nullptr, anchor, 1, false);
}

}  // namespace

// Maps the library's base frequency codes to engine codes. `units` and `year` matter only for the
// bases that count several units per period; a base outside the listed ones returns `f` as it was
// constructed.
fame_engine_frequency fame_frequency_of_base(int32_t base, int32_t units, int32_t year) {
  fame_engine_frequency f;
  // Records the shift that anchoredCalendar later applies to the default base date. Within a group
  // each base gets its own offset, so periods of equal length that start on different days or
  // months stay apart. With code 55, bases 64 to 70 give offsets 7 to 13 days and bases 71 to 77
  // give 0 to 6.
  const auto anchored = [&](int32_t frequency, int32_t unit, int32_t offset) {
    f.frequency = frequency;
    f.anchor_unit = unit;
    f.anchor_offset = offset;
  };
  if (base == 8) f.frequency = 80;
  else if (base == 9) f.frequency = 70;
  else if (base == 16) f.frequency = 60;
  else if (base >= 17 && base <= 22) anchored(60, dateunit::kDay, base - 16);
  else if (base == 32) f.frequency = 57;
  else if (base == 64) anchored(55, dateunit::kDay, 7);
  else if (base >= 65 && base <= 70) anchored(55, dateunit::kDay, base - 57);
  else if (base >= 71 && base <= 77) anchored(55, dateunit::kDay, base - 71);
  else if (base == 128) f.frequency = 53;
  else if (base == 129) f.frequency = 50;
  else if (base == 144 || base == 145) f.frequency = 10;
  else if (base == 160) anchored(40, dateunit::kMonth, 1);
  else if (base == 161) anchored(40, dateunit::kMonth, 2);
  else if (base == 162) anchored(40, dateunit::kMonth, 0);
  else if (base >= 192 && base <= 202) anchored(20, dateunit::kMonth, base - 191);
  else if (base == 203) anchored(20, dateunit::kMonth, 0);
  else if (base >= 204 && base <= 208) anchored(30, dateunit::kMonth, base - 203);
  else if (base == 209) anchored(30, dateunit::kMonth, 0);
  else if (base == 224) {
    // From 2 to 10 years per period the code falls as the count rises: 5 years give 21 - 5 = 16,
    // anchored at `year`. A count outside that range ends up with code 10.
    if (units >= 2 && units <= 10) anchored(21 - units, dateunit::kYear, year);
    else f.frequency = 10;
  } else if (base == 225 || base == 229 || base == 232) {
    f.frequency = 10;
  } else if (base == 226) {
    // The two arrays are read in step: 15 units give code 96. The 10 set first stays when no count
    // matches, as for 7 units, so an unlisted count is still given a code.
    constexpr int32_t counts[] = {1, 5, 10, 15, 30};
    constexpr int32_t codes[] = {99, 98, 97, 96, 95};
    f.frequency = 10;
    for (int i = 0; i < 5; ++i)
      if (units == counts[i]) f.frequency = codes[i];
  } else if (base == 227) {
    // The same pairing for this base: 5 units give code 92. Code 93 belongs to no count here, so
    // the code cannot be worked out from the position and both arrays must keep the same length
    // and order.
    constexpr int32_t counts[] = {1, 5, 10, 15, 20, 30};
    constexpr int32_t codes[] = {94, 92, 91, 90, 89, 88};
    f.frequency = 10;
    for (int i = 0; i < 6; ++i)
      if (units == counts[i]) f.frequency = codes[i];
  } else if (base == 228) {
    // As above, from 1 unit with code 87 to 12 units with code 81; 5 units are not listed and keep
    // code 10.
    constexpr int32_t counts[] = {1, 2, 3, 4, 6, 8, 12};
    constexpr int32_t codes[] = {87, 86, 85, 84, 83, 82, 81};
    f.frequency = 10;
    for (int i = 0; i < 7; ++i)
      if (units == counts[i]) f.frequency = codes[i];
  }
  return f;
}

// Sets both conversion codes in every case. An unlisted value gives 0 and 0, so a header that is
// used again keeps no codes from the object before it. Values 3 and 5 share one pair.
void fame_conversions_of_observed(int32_t observed, int32_t& high_to_low, int32_t& low_to_high) {
  switch (observed) {
    case 1: high_to_low = 3, low_to_high = 1536; return;
    case 2: high_to_low = 4, low_to_high = 1536; return;
    case 3:
    case 5: high_to_low = 1, low_to_high = 256; return;
    case 4: high_to_low = 2, low_to_high = 512; return;
    case 7: high_to_low = 5, low_to_high = 256; return;
    case 8: high_to_low = 6, low_to_high = 256; return;
    default: high_to_low = 0, low_to_high = 0; return;
  }
}

// The module is tested as well as `bound`, because a binding that threw leaves the module loaded
// while `bound` is still false.
void fame_library_unload() {
  if (library().bound || library().module != nullptr) fame_client::unloadLibrary();
}

// Goes through three stages: loading the module, binding its entries and initialising it. Each is
// remembered once it succeeds, so an open after a failure resumes at the stage that failed, and
// with everything done the call returns at once.
void fame_client::loadLibrary() {
  Library& lib = library();
  if (!lib.bound) {
    const char* folder = std::getenv("FAME");
    if (folder == nullptr) driver::fail(kErrorNoDirectory, "FAME");
    // A module kept from a binding that failed is used again, so it is not loaded a second time.
    if (lib.module == nullptr) lib.module = platform::loadSharedLibrary(std::string(folder) + "/chli.dll");
    if (lib.module == nullptr) driver::fail(kErrorLibraryMissing, "FAME");
    bindAll(lib);
    lib.bound = true;
  }
  if (lib.initialised) return;
  // An initialisation that failed, or a version refused, is tried again
  // by the next open: no open goes on with a library in that state.
  int status = 0;
  lib.cfmini(&status);
  if (status != 0) driver::fail(kErrorLibraryInit, "FAME");
  float version = 0;
  lib.cfmver(&status, &version);
  lib.version = version;
  // Accepts 8.0 up to but not including 11.0. Written as a negated range, the test also refuses a
  // NaN, which would slip past two separate comparisons.
  if (!(version >= 8.0f && version < 11.0f)) {
    // Undoes the cfmini above, so that the next open can initialise again instead of meeting
    // status 1, "HLI has already been initialized.".
    lib.cfmfin(&status);
    driver::fail(kVersionRefused, "FAME");
  }
  lib.initialised = true;
}

// The order matters: cfmfin lies in the module and has to run before the module is freed. Clients
// that are still alive then find `initialised` false, and their closeKeys returns without calling
// through an empty slot.
void fame_client::unloadLibrary() {
  Library& lib = library();
  if (lib.initialised) {
    int status = 0;
    lib.cfmfin(&status);
    lib.initialised = false;
  }
  if (lib.module != nullptr) {
    (void)platform::freeSharedLibrary(lib.module);
    lib.module = nullptr;
  }
  // Every entry point goes with the library.
  lib = Library{};
}

// An empty server text selects the local file, any other text a server connection. server_ also
// decides the format id, and database_ is the path or the name on the server.
fame_client::fame_client(const counted_string& name, int32_t mode, int32_t write, const counted_string& server,
                         const counted_string& user, const counted_string& password)
    : server_(server.view()), database_(name.view()) {
  loadLibrary();
  if (server_.empty()) {
    openLocal(mode, write);
  } else {
    openServer(mode, write, std::string(user.view()), std::string(password.view()));
  }
  // A failing library status is left here by the open functions rather than thrown there. The keys
  // must be closed before the throw, because a constructor that throws runs no destructor.
  const int32_t s = last_status_;
  if (s == 0) return;
  // The keys opened so far go with the failed open.
  closeKeys();
  switch (s) {
    case status::kFileInUse: driver::fail(kErrorSharingViolation, database_);
    case status::kFileExists: driver::fail(kErrorFileExists, database_);
    case status::kNoFile: driver::fail(kErrorFileMissing, database_);
    case status::kTooManyFiles: driver::fail(kErrorTooManyFiles);
    case status::kAccessMode:
      driver::fail(kErrorCannotWrite, server_.empty() ? format_display_name(kFameFormatId).view()
                                                        : format_display_name(kFameServerFormatId).view());
    case status::kLoginInvalid: driver::fail(kErrorLoginInvalid);
    default: checkStatus(s);
  }
}

// Modes 0 and 2 open an existing file, with access 4 for writing and 1 for reading; modes 1 and 3
// pass access 2 and 3 whatever `write` says. The quoted spec is kept because evaluateFormula opens
// the same file again under an alias.
void fame_client::openLocal(int32_t mode, int32_t write) {
  Library& lib = library();
  open_spec_ = "\"" + database_ + "\"";
  int access = 1;
  if (mode == 0 || mode == 2) access = write != 0 ? 4 : 1;
  else if (mode == 1) access = 2;
  else if (mode == 3) access = 3;
  lib.cfmopdb(&last_status_, &database_key_, open_spec_.c_str(), access);
  // Mode 2 creates the file only when the first attempt says that there is none. Any other
  // failure, such as a file in use, stays in last_status_ for the constructor, so an existing file
  // is not created over.
  if (mode == 2 && last_status_ == status::kNoFile)
    lib.cfmopdb(&last_status_, &database_key_, open_spec_.c_str(), 2);
}

// Databases on a server can be opened but not created, so modes other than 0 and 2 are refused
// before a connection is made. The connection comes first, since cfmopdc needs its key; when it
// fails, no database key is set.
void fame_client::openServer(int32_t mode, int32_t write, const std::string& user, const std::string& password) {
  Library& lib = library();
  splitServer(server_, service_, host_);
  if (mode != 0 && mode != 2)
    throw db_exception(kErrorUnsupportedOperation, counted_string("create;remote FAME"));
  const int access = write != 0 ? 6 : 1;
  lib.cfmopcn(&last_status_, &connection_key_, service_.c_str(), host_.c_str(), user.c_str(), password.c_str());
  if (last_status_ != 0) return;
  lib.cfmopdc(&last_status_, &database_key_, database_.c_str(), access, connection_key_);
  // The second channel is opened only for writing, with a library that has cfmwrmt_f, and after
  // the first open worked. If the channel or its database fails, that status remains in
  // last_status_ and the whole open fails.
  if (write != 0 && lib.cfmwrmt_f != nullptr && last_status_ == 0) {
    // Reads go over a read-only channel of their own.
    lib.cfmopcn(&last_status_, &second_connection_key_, service_.c_str(), host_.c_str(), user.c_str(),
                password.c_str());
    if (last_status_ == 0) lib.cfmopdc(&last_status_, &read_key_, database_.c_str(), 1, second_connection_key_);
  } else {
    // Reads and writes share one key here. closeKeys compares the two keys for this reason, so
    // that the database is closed once.
    read_key_ = database_key_;
  }
}

fame_client::~fame_client() { closeKeys(); }

// Closes databases before the connections that carry them. Statuses go to a local variable and are
// not tested, so one failing close neither stops the others nor throws out of the destructor. The
// keys are reset at the end, which lets a second call pass without closing anything twice. A key
// of 0 means none, except for work_key_ and second_connection_key_, where a negative value does.
void fame_client::closeKeys() {
  Library& lib = library();
  if (!lib.initialised) return;
  int status = 0;
  if (database_key_ != 0) lib.cfmcldb(&status, database_key_);
  if (alias_) {
    lib.cfmfame(&status, isServer() ? "disconnect tamrix$$" : "close tamrix$$");
    alias_ = false;
  }
  if (work_key_ >= 0) {
    // The result that evaluateFormula left behind is deleted while its work database is still
    // open.
    lib.cfmdlob(&status, work_key_, "$$$$");
    lib.cfmcldb(&status, work_key_);
    work_key_ = -1;
  }
  if (read_key_ != 0 && read_key_ != database_key_) lib.cfmcldb(&status, read_key_);
  if (isServer() && connection_key_ != 0) {
    // Changes are committed before their connection is closed. The second connection carries reads
    // only and needs no commit.
    lib.cfmcmmt(&status, connection_key_);
    lib.cfmclcn(&status, connection_key_);
    if (second_connection_key_ >= 0) lib.cfmclcn(&status, second_connection_key_);
  }
  database_key_ = read_key_ = connection_key_ = 0;
  second_connection_key_ = -1;
}

int32_t fame_client::format_id() const { return server_.empty() ? kFameFormatId : kFameServerFormatId; }

// A local file has no connection to commit, so the call returns without touching last_status_.
void fame_client::commit() {
  if (!isServer()) return;
  library().cfmcmmt(&last_status_, connection_key_);
  check();
}

// Asks for the two lengths first, because cfmgdba writes both texts without being told how much
// room there is. Each buffer has one byte more for the terminator. A text that is empty after
// trimming loses its heading too, so a database without either gives an empty answer.
counted_string fame_client::info_text() {
  Library& lib = library();
  int description = 0, documentation = 0;
  lib.cfmglen(&last_status_, database_key_, &description, &documentation);
  check();
  std::string d(static_cast<size_t>(std::max(description, 0)) + 1, ' ');
  std::string o(static_cast<size_t>(std::max(documentation, 0)) + 1, ' ');
  int cy = 0, cm = 0, cd = 0, my = 0, mm = 0, md = 0;
  lib.cfmgdba(&last_status_, database_key_, &cy, &cm, &cd, &my, &mm, &md, d.data(), o.data());
  check();
  d = bufferText(d, description);
  o = bufferText(o, documentation);
  std::string text;
  if (!d.empty()) text += "Description:\n" + d + "\n\n";
  if (!o.empty()) text += "Documentation:\n" + o + "\n\n";
  return counted_string(text);
}

// Turns the engine's wildcards into the library's, where "^" stands for one character and "?" for
// any run of them: "A?B*" becomes "A^B?". Each character is looked at once, so a "?" made from "*"
// is not changed again into "^".
void fame_client::begin_scan(const counted_string& pattern, const counted_string&) {
  Library& lib = library();
  std::string translated(pattern.view());
  for (char& c : translated) {
    if (c == '?') c = '^';
    else if (c == '*') c = '?';
  }
  // A library with the newer functions hands out a handle, which end_scan must free; the older
  // call keeps its position under the database key.
  if (lib.initWildcard != nullptr) {
    last_status_ = lib.initWildcard(readKey(), &wildcard_key_, translated.c_str(), 0, 0);
  } else {
    lib.cfminwc(&last_status_, readKey(), translated.c_str());
  }
  check();
  scanning_ = true;
}

// Each name the library delivers is looked up again by readObjectInfo, as the listing alone lacks
// the texts and dates a header needs. Formulas are listed without being evaluated, so a scan runs
// none of them. Without a running scan the answer is false and no call is made.
bool fame_client::next_record(record_header& record) {
  if (!scanning_) return false;
  Library& lib = library();
  char name[256] = {};
  int object_class = 0, type = 0, frequency = 0;
  if (lib.nextWildcard != nullptr) {
    int64_t first = 0, last = 0;
    int length = 0;
    last_status_ = lib.nextWildcard(wildcard_key_, name, &object_class, &type, &frequency, &first, &last, 255,
                                    &length);
    // The library was told 255 characters, so clamping the length to 255 keeps the terminator
    // inside the 256 bytes of `name`.
    if (last_status_ == 0) name[std::clamp(length, 0, 255)] = '\0';
  } else {
    lib.cfmnxwc(&last_status_, readKey(), name, &object_class, &type, &frequency);
    name[255] = '\0';
  }
  if (last_status_ == status::kNoObject) {
    // The listing is over: its handle goes now.
    end_scan();
    return false;
  }
  check();
  fame_object_info info;
  info.name = name;
  readObjectInfo(info, false);
  infoToHeader(info, record);
  return true;
}

// The flag is cleared before the handle is freed, so a failing free does not leave the scan
// running and a second call does nothing.
void fame_client::end_scan() {
  if (!scanning_) return;
  scanning_ = false;
  Library& lib = library();
  if (lib.freeWildcard != nullptr) {
    last_status_ = lib.freeWildcard(wildcard_key_);
    check();
  }
}

// Fills `info` for one object in steps: text lengths, then the description of the object, then for
// a series its range. With `evaluate_formulas` set, a formula is replaced by its computed result,
// and `info` then describes that result under another name and in the work database.
void fame_client::readObjectInfo(fame_object_info& info, bool evaluate_formulas) {
  Library& lib = library();
  // A year or period of -1 means that no range is known. A series that still has one of the four
  // after cfmwhat is taken as empty.
  info.first_year = info.first_period = info.last_year = info.last_period = -1;
  info.frequency = -1;
  info.object_class = -1;
  info.needs_extended = false;
  const int key = info.in_work_database ? work_key_ : readKey();
  int description = 0, documentation = 0;
  lib.cfmdlen(&last_status_, key, info.name.c_str(), &description, &documentation);
  if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, info.name);
  check();
  // Both shared buffers must be large enough before cfmwhat runs, since it gets only their
  // addresses. Their old content may be longer than the new text, which is why bufferText later
  // cuts at the lengths read here.
  growBlank(lib.descriptionBuffer, description + 1);
  growBlank(lib.documentationBuffer, documentation + 1);
  int* c = info.created;
  int* m = info.modified;
  lib.cfmwhat(&last_status_, key, info.name.c_str(), &info.object_class, &info.type, &info.frequency, &info.basis,
              &info.observed, &info.first_year, &info.first_period, &info.last_year, &info.last_period, &c[0],
              &c[1], &c[2], &m[0], &m[1], &m[2], lib.descriptionBuffer.data(), lib.documentationBuffer.data());
  // This status tells that the plain range cannot describe the series. It is noted and cleared so
  // that check() lets it pass, and the range then comes from quickInfo.
  if (last_status_ == status::kNeedsExtended) {
    info.needs_extended = true;
    last_status_ = 0;
  }
  if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, info.name);
  check();

  // evaluateFormula calls this method again for the result, so the steps below have already been
  // done for it and are skipped here.
  if (evaluate_formulas && info.object_class == cls::kFormula) {
    evaluateFormula(info);
    const std::string& doc = lib.documentationBuffer;
    if (doc.size() >= kFormulaTag && asciiEqualsNoCase(std::string_view(doc).substr(0, kFormulaTag), "TAMRIX$$'"))
      info.documentation = trimmedRight(doc.substr(kFormulaTag));
    return;
  }
  info.description = bufferText(lib.descriptionBuffer, description);
  info.documentation = bufferText(lib.documentationBuffer, documentation);
  info.extended = ExtendedRange{};
  if (info.object_class == cls::kSeries) {
    // An empty series gets frequency 0 and no observations, which makes infoToHeader write a
    // header without dates.
    if (info.first_year == -1 || info.first_period == -1 || info.last_year == -1 || info.last_period == -1) {
      info.frequency = 0;
      info.observations = 0;
    } else {
      int base = 0, units = 0, year = 0, month = 0;
      lib.cfmufrq(&last_status_, info.frequency, &base, &units, &year, &month);
      check();
      if (base == kExtendedBase || base == 229 || info.needs_extended) {
        if (lib.quickInfo == nullptr) driver::fail(kErrorUnreadableFrequency, info.name);
        int qc = 0, qt = 0, qf = 0;
        int64_t first = 0, last = 0;
        last_status_ = lib.quickInfo(key, info.name.c_str(), &qc, &qt, &qf, &first, &last);
        // A frequency other than 0 in `extended` is what tells readValues to use the functions
        // with 64-bit indexes.
        info.extended.frequency = info.frequency;
        info.extended.first = first;
        info.extended.last = last;
        check();
        // Both ends belong to the range: indexes 10 to 14 are 14 - 10 + 1 = 5 observations.
        info.observations = static_cast<int32_t>(last - first + 1);
      } else {
        // The count goes in as -1 and comes back from cfmsrng along with the range that the reads
        // of values need.
        info.observations = -1;
        lib.cfmsrng(&last_status_, info.frequency, &info.first_year, &info.first_period, &info.last_year,
                    &info.last_period, &info.range, &info.observations);
      }
    }
  } else if (info.object_class == cls::kScalar) {
    // A scalar has no range, yet the same range reads serve it: they get a range of zeros and a
    // count of 1.
    info.range = Range{0, 0, 0};
    info.observations = 1;
  } else {
    info.observations = 0;
  }
  check();
}

// Has the library compute the formula into the object "$$$$" of the work database, then points
// `info` at that object. The formula's own name is lost from `info`, so callers that need it must
// keep a copy, as readValues and read_object do.
void fame_client::evaluateFormula(fame_object_info& info) {
  Library& lib = library();
  const auto command = [&](const std::string& text) {
    lib.cfmfame(&last_status_, text.c_str());
    check();
  };
  const std::string q = "\"";
  // The alias and the work database stay open for later evaluations of
  // this database; they go when it closes.
  if (!alias_) {
    // Runs only until the alias is open. alias_ is set after the last command, so an open that
    // failed is tried again by the next formula.
    command("CHANNEL ERRORS NONE");
    if (isServer()) {
      command("connect to " + q + service_ + q + " on " + q + host_ + q + " as tamrix$$");
      command("open " + database_ + " on TAMRIX$$ <ACCE READ>");
    } else {
      // open_spec_ already has its own quotes and is wrapped in two more on each side, so a file
      // named db is sent as open """db""" as TAMRIX$$.
      command("open " + q + q + open_spec_ + q + q + " as TAMRIX$$ <ACCE READ>");
    }
    alias_ = true;
  }
  // The key goes through a local variable, so a failed open leaves work_key_ negative and the next
  // formula tries again.
  if (work_key_ < 0) {
    int key = -1;
    lib.cfmopwk(&last_status_, &key);
    check();
    work_key_ = key;
  }
  // For an object GDP in a local file the command is work'$$$$ = TAMRIX$$'GDP; on a server the
  // database name takes the place of the alias.
  command(isServer() ? "work'$$$$ = " + database_ + "'" + info.name : "work'$$$$ = TAMRIX$$'" + info.name);
  info.name = "$$$$";
  info.in_work_database = true;
  // Passing false ends the recursion: the result is described but not evaluated again.
  readObjectInfo(info, false);
}

// Reads the object's description, evaluating a formula, and then takes one branch by class and
// value type. Each branch fills its own array in `info` and turns the library's several missing
// values into one marker, which valuesToDataRecord relies on.
void fame_client::readValues(fame_object_info& info) {
  Library& lib = library();
  // Evaluation changes info.name to "$$$$", so the errors below use this copy to name the object
  // that was asked for.
  const std::string shown = info.name;
  readObjectInfo(info, true);
  const int key = info.in_work_database ? work_key_ : readKey();
  // Taken after readObjectInfo, because evaluation assigns a new name and an earlier pointer could
  // be left dangling.
  const char* name = info.name.c_str();
  info.doubles.clear();
  info.floats.clear();
  info.integers.clear();
  info.characters.clear();
  info.strings.clear();
  const bool extended = info.extended.frequency != 0;
  const auto n = static_cast<size_t>(std::max(info.observations, 0));
  const bool series = info.object_class == cls::kSeries;
  const bool scalar = info.object_class == cls::kScalar;
  const size_t count = series ? n : 1;
  const int type = info.type;

  if ((series || scalar) && type == type::kPrecision) {
    info.doubles.assign(count, 0.0);
    if (extended && series) {
      if (lib.getPrecisions == nullptr || lib.cfmispm == nullptr)
        driver::fail(kErrorUnreadableFrequency, shown);
      last_status_ = lib.getPrecisions(key, name, &info.extended, info.doubles.data());
      check();
      // getPrecisions takes no table of replacements, so each value is tested and replaced
      // afterwards.
      for (double& v : info.doubles) {
        int missing = 0;
        lib.cfmispm(&last_status_, v, &missing);
        check();
        if (missing != 0) v = kDbMissing;
      }
    } else if (count > 0) {
      // The library tells three kinds of missing value apart. All three entries are set to
      // kDbMissing, so the read itself delivers the engine's marker and no second pass is needed.
      double table[3] = {};
      lib.cfmspm(&last_status_, kDbMissing, kDbMissing, kDbMissing, table);
      check();
      lib.cfmrrng_f(&last_status_, key, name, &info.range, info.doubles.data(), 1, table);
    }
  } else if ((series || scalar) && type == type::kNumeric) {
    info.floats.assign(count, 0.0f);
    if (extended && series) {
      if (lib.getNumerics == nullptr) driver::fail(kErrorUnreadableFrequency, shown);
      last_status_ = lib.getNumerics(key, name, &info.extended, info.floats.data());
      check();
      for (float& v : info.floats) {
        int missing = 0;
        lib.cfmisnm(&last_status_, v, &missing);
        check();
        // The three kinds of missing value become one float marker, which `widened` can recognise
        // by equality.
        if (missing != 0) v = kFloatMissing;
      }
    } else if (count > 0) {
      float table[3] = {};
      lib.cfmsnm(&last_status_, kFloatMissing, kFloatMissing, kFloatMissing, table);
      check();
      lib.cfmrrng_f(&last_status_, key, name, &info.range, info.floats.data(), 1, table);
    }
  } else if ((series || scalar) && type >= type::kFirstDate) {
    // The extended functions have no read of date indexes among them.
    if (extended && series) driver::fail(kErrorUnreadableType, shown);
    info.integers.assign(count, 0);
    if (count > 0) {
      int table[3] = {};
      lib.cfmsdm(&last_status_, kDateMissing, kDateMissing, kDateMissing, table);
      check();
      lib.cfmrrng_f(&last_status_, key, name, &info.range, info.integers.data(), 1, table);
      if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, shown);
      check();
    }
    // The indexes become the engine's date numbers at once, so the record can take dates from
    // `doubles` just as it takes precision values.
    info.doubles.resize(count);
    for (size_t i = 0; i < count; ++i)
      info.doubles[i] = info.integers[i] == kDateMissing ? kDbMissing : dateValue(type, info.integers[i]);
  } else if ((series || scalar) && type == type::kBoolean) {
    info.integers.assign(count, 0);
    if (extended && series) {
      if (lib.getBooleans == nullptr) driver::fail(kErrorUnreadableFrequency, shown);
      last_status_ = lib.getBooleans(key, name, &info.extended, info.integers.data());
      check();
      for (int32_t& v : info.integers) {
        int missing = 0;
        lib.cfmisbm(&last_status_, v, &missing);
        check();
        if (missing != 0) v = kBooleanMissing;
      }
    } else if (count > 0) {
      int table[3] = {};
      lib.cfmsbm(&last_status_, kBooleanMissing, kBooleanMissing, kBooleanMissing, table);
      check();
      lib.cfmrrng_f(&last_status_, key, name, &info.range, info.integers.data(), 1, table);
    }
  } else if (series && type == type::kString) {
    std::vector<int> lengths(n, 0);
    if (extended) {
      if (lib.lenStrings == nullptr || lib.getStrings == nullptr)
        driver::fail(kErrorUnreadableFrequency, shown);
      last_status_ = lib.lenStrings(key, name, &info.extended, lengths.data());
    } else if (n > 0) {
      lib.cfmlsts(&last_status_, key, name, &info.range, lengths.data());
    }
    if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, shown);
    check();
    int widest = 0;
    for (int l : lengths) widest = std::max(widest, l);
    info.string_width = widest;
    // Every string gets a slot of the widest length plus a terminator. Lengths 3, 5 and 2 give
    // slots of 6 bytes that start at 0, 6 and 12 in one block of 18.
    const size_t slot = static_cast<size_t>(widest) + 1;
    info.characters.assign(slot * n, '\0');
    info.strings.resize(n);
    // The pointers lead into `characters`, so that block must not be resized or replaced while
    // `strings` is in use; valuesToDataRecord still reads through them.
    for (size_t i = 0; i < n; ++i) info.strings[i] = info.characters.data() + i * slot;
    if (n > 0) {
      if (extended) {
        int spec = -widest;
        last_status_ = lib.getStrings(key, name, &info.extended, info.strings.data(), &spec, 0);
      } else {
        std::vector<int> missing(n, 0);
        lib.cfmgtsts(&last_status_, key, name, &info.range, info.strings.data(), missing.data(), lengths.data(), 0);
      }
    }
  } else if (scalar && type == type::kString) {
    int length = 0;
    lib.cfmlsts(&last_status_, key, name, nullptr, &length);
    if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, shown);
    check();
    // The extra byte is for the terminator. After the read the text is cut to the length reported,
    // kept between 0 and `length`, so the terminator does not become part of the value.
    info.characters.assign(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    Range none{0, 0, 0};
    int missing = 0, out = 0;
    lib.cfmgtstr(&last_status_, key, name, &none, info.characters.data(), &missing, length, &out);
    if (last_status_ == 0) info.characters.resize(static_cast<size_t>(std::clamp(out, 0, length)));
  } else if (scalar && type == type::kNamelist) {
    int length = 0;
    lib.cfmnlen(&last_status_, key, name, -1, &length);
    if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, shown);
    check();
    std::vector<char> buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    lib.cfmgtnl(&last_status_, key, name, -1, buffer.data(), length, nullptr);
    // Ends the text even if the library filled the whole buffer, since the loop below stops only
    // at a zero byte.
    buffer.back() = '\0';
    info.characters.clear();
    for (const char* p = buffer.data(); *p != '\0'; ++p)
      if (*p != ',' && *p != '{' && *p != '}') info.characters.push_back(*p);
  } else {
    // Reached by classes other than series and scalar, and by a type that has no branch above.
    driver::fail(kErrorUnreadableType, shown);
  }
  // Tests the last read of those branches that end without a check of their own.
  if (last_status_ == status::kNoObject) driver::fail(kErrorObjectMissing, shown);
  check();
}

// Finds the days and times in the parentheses of a type text: from "X([A]:B)" it takes days A and
// times B and parses "A,B". Without square brackets the whole content counts as days. A text
// without parentheses gives the default window.
intraday_window fame_window_of_type_text(std::string_view text) {
  std::string t(text);
  const size_t open = t.find('(');
  t = open == std::string::npos ? std::string() : t.substr(open);
  if (t.size() > 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  std::string days, times;
  // Content with a comma leaves both parts empty, so the default window is returned.
  if (t.find(',') == std::string::npos) {
    const size_t close = t.find(']');
    if (!t.empty() && t.front() == '[' && close != std::string::npos) {
      days = t.substr(1, close - 1);
      if (close + 1 < t.size() && t[close + 1] == ':') times = t.substr(close + 2);
    } else {
      days = t;
    }
  }
  intraday_window window;
  if (!days.empty()) {
    const std::string whole = times.empty() ? days : days + "," + times;
    WeekdayTimeWindow w;
    // A text the parser refuses also leaves the default window, so an odd window does not stop the
    // object from being read.
    if (w.parse(whole.c_str(), static_cast<int32_t>(whole.size()))) window = intraday_from_window(w);
  }
  return window;
}

// Translates what readObjectInfo found into an engine header. Scans, header reads and value reads
// all end here, so a change to types, dates or texts reaches all three.
void fame_client::infoToHeader(const fame_object_info& info, record_header& header) {
  header.name = counted_string(info.name);
  header.type = headerType(info.object_class, info.type);
  header.observations = info.observations;
  header.last_update = localMidnight(info.modified[0], info.modified[1], info.modified[2]);

  fame_engine_frequency f;
  // Scalars without a frequency and empty series skip the decoding and keep the default values of
  // `f`.
  if (info.frequency > 0) {
    Library& lib = library();
    int base = 0, units = 0, year = 0, month = 0;
    lib.cfmufrq(&last_status_, info.frequency, &base, &units, &year, &month);
    check();
    intraday_window window;
    // An extended frequency is decoded twice: its plain base gives the period, and the text of its
    // type gives the window. Both optional entries are needed, and without them the frequency is
    // refused rather than read with its window missing.
    if (base == kExtendedBase) {
      if (lib.getBaseFrequency == nullptr || lib.typeToString == nullptr)
        driver::fail(kErrorUnreadableFrequency, info.name);
      int plain = 0;
      last_status_ = lib.getBaseFrequency(&plain, info.frequency);
      check();
      lib.cfmufrq(&last_status_, plain, &base, &units, &year, &month);
      check();
      std::vector<char> text(200, '\0');
      int length = 0;
      last_status_ = lib.typeToString(info.frequency, text.data(), static_cast<int>(text.size()), &length);
      // A cut text reports its length in `length`, so the buffer is enlarged to that plus a
      // terminator and the call made once more.
      if (last_status_ == status::kTruncated && length > 0) {
        text.assign(static_cast<size_t>(length) + 1, '\0');
        last_status_ = lib.typeToString(info.frequency, text.data(), static_cast<int>(text.size()), &length);
      }
      check();
      const size_t written = std::min(text.size(), static_cast<size_t>(std::max(length, 0)));
      window = fame_window_of_type_text(std::string_view(text.data(), strnlen(text.data(), written)));
    }
    f = fame_frequency_of_base(base, units, year);
    f.window = window;
  }
  header.frequency = f.frequency;
  header.intraday = f.window;

  if (f.frequency == dbfreq::kNumbered) {
    // Undated series keep their case numbers.
    int32_t base = 0;
    if (info.frequency > 0) {
      int units = 0, year = 0, month = 0;
      library().cfmufrq(&last_status_, info.frequency, &base, &units, &year, &month);
      check();
    }
    // Base 232 carries its case numbers in the period fields, so periods 5 to 9 stay 5 to 9. The
    // other undated series are numbered from 1 to their count.
    if ((info.first_year == -1 && info.last_year == -1) || base == 232) {
      header.start = db_date{info.first_period, dbfreq::kNumbered};
      header.end = db_date{info.last_period, dbfreq::kNumbered};
    } else {
      header.start = db_date{1, dbfreq::kNumbered};
      header.end = db_date{info.observations, dbfreq::kNumbered};
    }
  } else if (f.frequency == 0) {
    header.start = db_date{};
    header.end = db_date{};
  } else {
    FrequencyCalendar calendar;
    if (!anchoredCalendar(calendar, f)) driver::fail(kErrorUnreadableFrequency, info.name);
    // A year of 0 is not turned into a date. The header changes to case numbers from 1 to the
    // count, although the base itself has a calendar.
    if (info.first_year == 0 || info.last_year == 0) {
      header.frequency = dbfreq::kNumbered;
      header.start = db_date{1, dbfreq::kNumbered};
      header.end = db_date{info.observations, dbfreq::kNumbered};
    } else {
      DatePair first, last;
      if (!calendar.dateOfYearAndPeriod(first, info.first_year, info.first_period, false, false, false) ||
          !calendar.dateOfYearAndPeriod(last, info.last_year, info.last_period, false, false, false)) {
        driver::fail(kErrorCountMismatch);
      }
      // Counts the periods between the two dates with the engine's own calendar, in 64 bits so
      // that the difference cannot overflow. Indexes 10 to 21 give 12, which must equal the
      // library's count; otherwise the values would be set against the wrong dates.
      const int64_t span = int64_t{calendar.dateToIndex(last, false)} - calendar.dateToIndex(first, false) + 1;
      if (span != info.observations) driver::fail(kErrorCountMismatch);
      header.start = db_date_from_pair(first, f.frequency);
      header.end = db_date_from_pair(last, f.frequency);
    }
  }
  fame_conversions_of_observed(info.observed, header.high_to_low, header.low_to_high);
  // The library supplies nothing for these four texts. They are cleared because the caller's
  // header may still hold those of an earlier object.
  header.display_name.text = counted_string();
  header.source.text = counted_string();
  header.units.text = counted_string();
  header.history.text = counted_string();
  header.description.text = counted_string(info.description);
  std::string remarks = info.documentation;
  // Line ends in the documentation become tabs in the remarks; the description is taken over
  // unchanged.
  std::replace(remarks.begin(), remarks.end(), '\n', '\t');
  header.remarks.text = counted_string(remarks);
  record_header_build_attribute_text(header, false);
}

// Turns the arrays of readValues into a record of one column. Numbers go into `values`, texts into
// `bytes`, and the one not used stays an empty buffer.
void fame_client::valuesToDataRecord(fame_object_info& info, data_record& record) {
  display_format_reset(record.display_format);
  infoToHeader(info, record);
  record.rows = info.observations;
  record.columns = 1;
  record.element_width = -1;
  record.bytes = shared_buffer(1, 0);
  const bool series = info.object_class == cls::kSeries;
  const bool scalar = info.object_class == cls::kScalar;
  std::vector<double> values;
  const int type = info.type;
  if ((series || scalar) && (type == type::kPrecision || type >= type::kFirstDate)) {
    values = info.doubles;
    record.value_kind = valuekind::kDoubles;
  } else if ((series || scalar) && type == type::kNumeric) {
    for (float v : info.floats) values.push_back(widened(v));
    // The values are stored as doubles in both cases; the kind only notes that a series came from
    // single precision.
    record.value_kind = series ? valuekind::kFloats : valuekind::kDoubles;
  } else if ((series || scalar) && type == type::kBoolean) {
    for (int32_t v : info.integers) values.push_back(ofBoolean(v));
    record.value_kind = series ? valuekind::kFloats : valuekind::kDoubles;
  } else if (series && type == type::kString) {
    record.value_kind = valuekind::kTexts;
    const int32_t width = info.string_width;
    std::string text;
    for (char* s : info.strings) {
      // Each text is filled with zero bytes to the common width, so text i begins at i * width: at
      // width 5 the third one starts at 10. The terminator that each slot had in `info` is left
      // out.
      std::string field(s, strnlen(s, static_cast<size_t>(width)));
      field.resize(static_cast<size_t>(width), '\0');
      text += field;
    }
    record.element_width = width;
    record.bytes = shared_buffer_create_from(1, static_cast<int32_t>(text.size()), text.data());
  } else if (scalar && (type == type::kString || type == type::kNamelist)) {
    record.value_kind = valuekind::kTexts;
    const std::string text(info.characters.begin(), info.characters.end());
    record.element_width = static_cast<int32_t>(text.size());
    record.bytes = shared_buffer_create_from(1, static_cast<int32_t>(text.size()), text.data());
  } else {
    driver::fail(kErrorUnreadableType, info.name);
  }
  // Texts and series without observations bring no numbers and get an empty buffer with elements
  // of 8 bytes.
  record.values = values.empty() ? shared_buffer(8, 0)
                                 : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  // Date values are plain numbers in the record, so a series of them needs a date format to be
  // shown as dates.
  if (series && type >= type::kFirstDate) {
    display_format_reset(record.display_format);
    display_format_set_date(record.display_format);
  }
}

// Refuses names of 256 characters or more before calling the library. A formula is described as a
// formula and not computed.
void fame_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  if (name.length() >= 256) driver::fail(kErrorIllegalObjectName, name.view());
  fame_object_info info;
  info.name = std::string(name.view());
  readObjectInfo(info, false);
  infoToHeader(info, record);
}

// Reads the values first, since evaluating a formula replaces the contents of `info`, and builds
// the record from what is left there.
void fame_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  if (name.length() >= 256) driver::fail(kErrorIllegalObjectName, name.view());
  fame_object_info info;
  info.name = std::string(name.view());
  readValues(info);
  valuesToDataRecord(info, record);
  // An evaluated formula was read as "$$$$", so the record gets back the name that was asked for.
  // The attribute text was built while the other name was in place and has to be built again.
  if (info.in_work_database) {
    record.name = name;
    record_header_build_attribute_text(record, false);
  }
}

}  // namespace tamrix
