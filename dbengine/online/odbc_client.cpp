/*
 * Stores and reads series in a database by calling stored procedures over one ODBC connection and
 * one shared statement. Parameters and columns are bound to the addresses of members such as row_,
 * argument_ and return_value_, so an operation fills them, executes, fetches and resets the
 * statement before the next one reuses it. Headers pass through odbc_header_row in both
 * directions; values are read row by row and written in blocks of date and value pairs. A scan
 * occupies the statement until it ends, so another operation on the same client stops it. Writing
 * an object runs in a transaction.
 */
#include "dbengine/online/odbc_client.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/query/db_date.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {

namespace {


// The one mode that opens the connection read-only; the constructor compares for equality and does
// not test bits.
constexpr int32_t kReadOnlyMode = 8;
constexpr int32_t kTimeoutSeconds = 30;
// The return value before a procedure sets it.
constexpr int32_t kNoReturnYet = -99999;
// The C and SQL type codes of a text parameter.
constexpr int32_t kCChar = 1;
constexpr int32_t kSqlVarchar = 12;

// Cuts the text to fit and ends it with a NUL: five bytes into a capacity of four leave three. The
// capacity must be at least 1, or the subtraction would wrap.
void copyCut(char* out, size_t capacity, std::string_view text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

bool leapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month and day of a day of the year.
void monthDayOf(int32_t year, int32_t dayOfYear, int32_t& month, int32_t& day) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  month = 1;
  // Day 0 or less counts as 1 January.
  day = std::max(dayOfYear, 1);
  for (int32_t m = 0; m < 12; ++m) {
    const int32_t length = kDays[m] + (m == 1 && leapYear(year) ? 1 : 0);
    // Stops at December whatever is left, so month never passes 12. Day 60 is 29 February in 2000
    // and 1 March in 2001.
    if (day <= length || m == 11) break;
    day -= length;
    ++month;
  }
}

// A cleared timestamp has year 0 and fails here, which is how periodOf recognises a column that
// was NULL.
bool calendarDate(const odbc_timestamp& stamp) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (stamp.year < 1 || stamp.month < 1 || stamp.month > 12 || stamp.day < 1) return false;
  return stamp.day <= kDays[stamp.month - 1] + (stamp.month == 2 && leapYear(stamp.year) ? 1 : 0);
}

// The period of a row's date; a date that is none (a NULL among them) is undated.
db_date periodOf(int32_t frequency, const odbc_timestamp& stamp) {
  if (!calendarDate(stamp)) return db_date{};
  return db_date_period_start(frequency, stamp.year, stamp.month, stamp.day);
}

// A date code is the year times 1000 plus the day of the year: 2001060 becomes 1 March 2001. A
// code of 0 or less gives the cleared timestamp.
odbc_timestamp timestampOfCode(int32_t code) {
  odbc_timestamp stamp;
  if (code <= 0) return stamp;
  int32_t month = 1;
  int32_t day = 1;
  monthDayOf(code / 1000, code % 1000, month, day);
  stamp.year = static_cast<int16_t>(code / 1000);
  stamp.month = static_cast<uint16_t>(month);
  stamp.day = static_cast<uint16_t>(day);
  return stamp;
}

// The engine's frequency of a one-letter frequency text, 0 for none.
int32_t frequencyOfLetter(const char* text) {
  // Goes from the letter to a unit, from the unit to a program frequency of one per unit, and from
  // there to the database code. An unknown letter ends the chain with 0.
  const int32_t unit = frequencyUnitCode(text, static_cast<int32_t>(std::strlen(text)));
  if (unit == 0) return 0;
  const int32_t program = frequencyCodeFor(unit, 1);
  return program == kNoFrequency ? 0 : db_code_from_frequency(program);
}

char letterOfFrequency(int32_t frequency) {
  const int32_t program = frequency_from_db_code(frequency);
  if (program == kNoFrequency) return '?';
  int32_t per = 1;
  // Only the unit is kept; per is required by the call and then dropped.
  return unitLetter(splitFrequencyCode(program, per));
}

// The frequencies whose periods the value dates can step through.
bool writableFrequency(int32_t frequency) {
  return frequency >= dbfreq::kAnnual && frequency <= dbfreq::kDaily && frequency % 10 == 0;
}

bool notFinite(double value) {
  // All exponent bits are set for infinities and NaNs alike, so one test finds both; writeValues
  // sends them as NULL.
  return (std::bit_cast<uint64_t>(value) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

}  // namespace

// Trims blanks and replaces the engine's wildcards by those of SQL LIKE: " GDP?* " becomes
// "GDP_%". A blank pattern becomes empty.
std::string odbc_sql_pattern(std::string_view pattern) {
  const size_t first = pattern.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  pattern = pattern.substr(first, pattern.find_last_not_of(' ') - first + 1);
  std::string out(pattern);
  for (char& c : out) {
    if (c == '?')
      c = '_';
    else if (c == '*')
      c = '%';
  }
  return out;
}

void header_from_odbc_row(const odbc_header_row& row, record_header& header) {
  // strnlen stops at the end of the buffer, so a name that fills it without a NUL is still read
  // within bounds.
  header.name = counted_string(std::string_view(row.name, strnlen(row.name, sizeof row.name)));
  const odbc_timestamp& u = row.last_update;
  DatePair when;
  // Stays -1 unless both the date and the time are valid and the seconds fit into 32 bits.
  header.last_update = -1;
  // The two calls complete one DatePair, the first from the calendar date and the second from the
  // time of day.
  if (dateFromComponents(when.day, when.ms, datecode::kYearMonthDay, u.year, u.month, u.day) &&
      dateFromComponents(when.day, when.ms, datecode::kHourMinuteSecond, u.hour, u.minute, u.second)) {
    const int64_t seconds = cTimeFromLocalDate(when);
    if (seconds >= 0 && seconds <= std::numeric_limits<int32_t>::max())
      header.last_update = static_cast<int32_t>(seconds);
  }
  char letter[2] = {row.frequency[0], '\0'};
  // Must be set before the two dates, because periodOf turns them into periods of this frequency.
  header.frequency = frequencyOfLetter(letter);
  header.start = periodOf(header.frequency, row.start);
  header.end = periodOf(header.frequency, row.end);
  header.observations = row.observations;
  header.value_kind = valuekind::kDoubles;
  header.description.text = row.description_indicator == kOdbcNullData
                                ? counted_string()
                                : counted_string(std::string_view(
                                      row.description, strnlen(row.description, sizeof row.description)));
  // The row has no columns for these texts; they are emptied so that a header reused from row to
  // row keeps nothing old.
  header.display_name.text = counted_string();
  header.source.text = counted_string();
  header.units.text = counted_string();
  header.remarks.text = counted_string();
  header.history.text = counted_string();
}

void odbc_row_from_header(const record_header& header, odbc_header_row& row) {
  copyCut(row.name, sizeof row.name, header.name.view());
  row.last_update = odbc_timestamp{};
  DatePair when;
  // An unknown time of -1 is raised to 0, so the row carries the start of 1970 and not an empty
  // timestamp.
  if (dateFromCTime(std::max<int64_t>(header.last_update, 0), when)) {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    dateToNumericCode(when.day, when.ms, datecode::kYearMonthDay, a, b, c);
    row.last_update.year = static_cast<int16_t>(a);
    row.last_update.month = static_cast<uint16_t>(b);
    row.last_update.day = static_cast<uint16_t>(c);
    dateToNumericCode(when.day, when.ms, datecode::kHourMinuteSecond, a, b, c);
    row.last_update.hour = static_cast<uint16_t>(a);
    row.last_update.minute = static_cast<uint16_t>(b);
    row.last_update.second = static_cast<uint16_t>(c);
  }
  row.frequency[0] = letterOfFrequency(header.frequency);
  row.frequency[1] = '\0';
  row.start = timestampOfCode(header.start.code);
  row.end = timestampOfCode(header.end.code);
  row.observations = header.observations;
  copyCut(row.description, sizeof row.description, header.description.text.view());
  // Measured after the cut, so the indicator matches the bytes in the buffer. An empty description
  // is sent as NULL.
  const size_t stored = strnlen(row.description, sizeof row.description);
  row.description_indicator = stored == 0 ? kOdbcNullData : static_cast<int64_t>(stored);
}

// Connects, opens the statement and then chooses the dialect by the driver's file name, compared
// without regard to case. jet_ drops return values from the calls that test it, oracle_ adds a
// marker to the texts that read, and block_ sets how many values go into one WriteDataBlock call.
odbc_client::odbc_client(int32_t mode, const counted_string& server) {
  odbc_connect(connection_, server, mode == kReadOnlyMode, kTimeoutSeconds, kTimeoutSeconds, kOdbcComplete,
               nullptr);
  odbc_statement_open(statement_, connection_);
  const counted_string driver = odbc_driver_name(connection_);
  if (asciiEqualsNoCase(driver.view(), "sqora32.dll"))
    oracle_ = true;
  else if (asciiEqualsNoCase(driver.view(), "db2cli.dll"))
    block_ = 20;
  else if (asciiEqualsNoCase(driver.view(), "odbcjt32.dll"))
    jet_ = true;
  statement_.renew = true;
}

odbc_client::~odbc_client() {
  // The statement belongs to the connection and so goes first.
  odbc_statement_close(statement_);
  odbc_disconnect(connection_);
}

// Ends a running scan and frees the statement for new bindings; the statement itself stays open
// for the next call.
void odbc_client::closeStatement() {
  scanning_ = false;
  odbc_reset(statement_);
}

// Takes parameter 1, so the procedure's own parameters start at 2. It must run before the execute,
// since the marker value set here is how awaitReturn tells that no answer has come yet.
void odbc_client::bindReturnValue() {
  return_value_ = kNoReturnYet;
  return_indicator_ = 0;
  odbc_bind_int_parameter(statement_, 1, kOdbcParamOutput, &return_value_, &return_indicator_);
}

// ODBC may deliver output parameters only after the results before them have been passed, so
// results are stepped through until return_value_ changes or none are left. With stepOnce one step
// is made even if a value is already there. The marker value is reserved: a procedure returning it
// would count as silent.
void odbc_client::awaitReturn(const char* procedure, bool stepOnce) {
  bool more = true;
  if (stepOnce) more = odbc_more_results(statement_);
  while (return_value_ == kNoReturnYet && more) more = odbc_more_results(statement_);
  // A procedure that never answers has not said that it succeeded.
  if (return_value_ == kNoReturnYet) {
    throw db_exception::with_whole_texts(kErrorLibrary,
                                         {"ODBC", "'" + std::string(procedure) + "' returned no value"});
  }
}

// Runs ReadHeaders and leaves the result open for the caller to fetch. begin_scan passes a LIKE
// pattern, read_header a plain name.
void odbc_client::runHeaders(const std::string& argument) {
  closeStatement();
  // Copied into a member because the binding keeps its address until the statement executes.
  argument_ = argument;
  argument_indicator_ = kOdbcNts;
  // Without a return value the procedure's own parameters come first.
  const int32_t number = jet_ ? 1 : 2;
  if (!jet_) bindReturnValue();
  // The text's own size, at least one so that the empty pattern binds.
  odbc_bind_parameter(statement_, number, kOdbcParamInput, kCChar, kSqlVarchar,
                      std::max<size_t>(argument_.size(), 1), 0, argument_.data(),
                      static_cast<int64_t>(argument_.size() + 1), &argument_indicator_);
  const char* text = jet_      ? "{call ReadHeaders(?)}"
                     : oracle_ ? "{? = call ReadHeaders(?,?)}"
                               : "{? = call ReadHeaders(?)}";
  odbc_execute(statement_, counted_string(text), kOdbcCursorForwardOnly, -1);
  row_ = odbc_header_row{};
  // Column numbers and types are the contract with ReadHeaders: name, update time, frequency
  // letter, start, end, count, description. Each fetch writes straight into row_.
  odbc_bind_text_column(statement_, 1, row_.name, sizeof row_.name, &row_indicators_[0]);
  odbc_bind_timestamp_column(statement_, 2, &row_.last_update, &row_indicators_[1]);
  odbc_bind_text_column(statement_, 3, row_.frequency, sizeof row_.frequency, &row_indicators_[2]);
  odbc_bind_timestamp_column(statement_, 4, &row_.start, &row_indicators_[3]);
  odbc_bind_timestamp_column(statement_, 5, &row_.end, &row_indicators_[4]);
  odbc_bind_int_column(statement_, 6, &row_.observations, &row_indicators_[5]);
  odbc_bind_text_column(statement_, 7, row_.description, sizeof row_.description,
                        &row_.description_indicator);
}

// The second argument is not used.
void odbc_client::begin_scan(const counted_string& pattern, const counted_string&) {
  runHeaders(odbc_sql_pattern(pattern.view()));
  // Set only after runHeaders, which clears the flag through closeStatement; if the query throws,
  // no scan is under way.
  scanning_ = true;
}

bool odbc_client::next_record(record_header& record) {
  if (!scanning_) return false;
  // A NULL leaves its buffer as it was: no value of the row before stays.
  row_ = odbc_header_row{};
  if (!odbc_fetch(statement_)) {
    // The end of the rows closes the scan by itself, and further calls return false without
    // touching the statement.
    closeStatement();
    return false;
  }
  header_from_odbc_row(row_, record);
  return true;
}

// Also stops a scan before its last row; after a finished one it only resets the statement again.
void odbc_client::end_scan() { closeStatement(); }

void odbc_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  // The name goes in as it is, without the wildcard translation that begin_scan applies.
  runHeaders(std::string(name.view()));
  row_ = odbc_header_row{};
  if (!odbc_fetch(statement_)) {
    closeStatement();
    throw db_exception::with_whole_text(kErrorObjectMissing, name.view());
  }
  // Only the first row counts; the remaining results are stepped over and dropped with the reset.
  header_from_odbc_row(row_, record);
  (void)odbc_more_results(statement_);
  closeStatement();
}

void odbc_client::read_object(const counted_string& name, data_record& record,
                              const counted_string* options) {
  // Does three jobs: it throws if the object is missing, supplies the count used below, and leaves
  // the statement reset for new bindings.
  read_header(name, record, options);
  argument_ = std::string(name.view());
  argument_indicator_ = kOdbcNts;
  // Without a return value the procedure's own parameters come first.
  const int32_t number = jet_ ? 1 : 2;
  if (!jet_) bindReturnValue();
  odbc_bind_parameter(statement_, number, kOdbcParamInput, kCChar, kSqlVarchar,
                      std::max<size_t>(argument_.size(), 1), 0, argument_.data(),
                      static_cast<int64_t>(argument_.size() + 1), &argument_indicator_);
  const char* text = jet_      ? "{call ReadData(?)}"
                     : oracle_ ? "{? = call ReadData(?,?)}"
                               : "{? = call ReadData(?)}";
  odbc_execute(statement_, counted_string(text), kOdbcCursorForwardOnly, -1);
  // Bound by address like the members, so both must live until the fetching is over and the
  // statement has been reset.
  double value = 0;
  int64_t indicator = 0;
  odbc_bind_double_column(statement_, 1, &value, &indicator);

  const double missing = std::bit_cast<double>(kStoredMissingBits);
  // A negative count is treated as 0, so the cast cannot produce a huge size.
  const auto wanted = static_cast<size_t>(std::max(record.observations, 0));
  std::vector<double> values;
  values.reserve(wanted);
  // Rows past the header's count are counted but not read: their slots are NA.
  int64_t extra = 0;
  // With a count of 3 in the header and 5 rows, three values are read and two slots are missing,
  // giving a record of 5 rows. With only 2 rows the record has 2; observations keeps the header's
  // number either way.
  while (odbc_fetch(statement_)) {
    if (values.size() < wanted)
      values.push_back(indicator == kOdbcNullData ? missing : value);
    else
      ++extra;
  }
  (void)odbc_more_results(statement_);
  closeStatement();
  // Row and column counts are 32-bit, so the total is tested before the vector grows and before
  // the cast.
  if (values.size() + static_cast<size_t>(extra) > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw db_exception(kErrorCountMismatch);
  values.resize(values.size() + static_cast<size_t>(extra), missing);
  const auto k = static_cast<int32_t>(values.size());
  record.values = k == 0 ? shared_buffer(8, 0) : shared_buffer_create_from(8, k, values.data());
  record.rows = k;
  record.columns = 1;
}

// Runs a procedure with one or two text arguments and gives back its return value. The return
// value is parameter 1, the arguments are 2 and 3, and a null second leaves the third unbound, so
// text must have markers to match.
int32_t odbc_client::callNamed(const char* text, const char* procedure, const std::string& first,
                               const std::string* second) {
  closeStatement();
  argument_ = first;
  argument_indicator_ = kOdbcNts;
  bindReturnValue();
  odbc_bind_parameter(statement_, 2, kOdbcParamInput, kCChar, kSqlVarchar,
                      std::max<size_t>(argument_.size(), 1), 0, argument_.data(),
                      static_cast<int64_t>(argument_.size() + 1), &argument_indicator_);
  if (second != nullptr) {
    // Needs a member of its own, since both arguments stay bound at the same time.
    second_argument_ = *second;
    second_indicator_ = kOdbcNts;
    odbc_bind_parameter(statement_, 3, kOdbcParamInput, kCChar, kSqlVarchar,
                        std::max<size_t>(second_argument_.size(), 1), 0, second_argument_.data(),
                        static_cast<int64_t>(second_argument_.size() + 1), &second_indicator_);
  }
  odbc_execute(statement_, counted_string(text), kOdbcCursorForwardOnly, -1);
  awaitReturn(procedure, false);
  // Taken before the statement is reset.
  const int32_t result = return_value_;
  closeStatement();
  return result;
}

void odbc_client::rename_object(const counted_string& old_name, const counted_string& new_name) {
  const std::string to(new_name.view());
  // The procedure reports 1 for a new name in use, 2 for a missing object and 3 for an illegal
  // name; other values count as success.
  switch (callNamed("{? = call RenameObject(?,?)}", "RenameObject", std::string(old_name.view()), &to)) {
    case 1: throw db_exception::with_whole_text(kErrorObjectNameInUse, to);
    case 2: throw db_exception::with_whole_text(kErrorObjectMissing, old_name.view());
    case 3: throw db_exception::with_whole_text(kErrorIllegalObjectName, to);
    default: return;
  }
}

void odbc_client::delete_object(const counted_string& name) {
  // Only 1 is an error here.
  if (callNamed("{? = call DeleteObject(?)}", "DeleteObject", std::string(name.view()), nullptr) == 1)
    throw db_exception::with_whole_text(kErrorObjectMissing, name.view());
}

void odbc_client::copy_object(const counted_string& source, const counted_string& destination,
                              int32_t overwrite) {
  const std::string to(destination.view());
  switch (callNamed("{? = call CopyObject(?,?)}", "CopyObject", std::string(source.view()), &to)) {
    case 1:
      if (overwrite == 0) throw db_exception::with_whole_text(kErrorObjectNameInUse, to);
      // An existing destination is removed and the copy repeated with overwrite off, so a second
      // conflict throws instead of recursing without end.
      delete_object(destination);
      copy_object(source, destination, 0);
      return;
    case 2: throw db_exception::with_whole_text(kErrorObjectMissing, source.view());
    case 3: throw db_exception::with_whole_text(kErrorIllegalObjectName, to);
    default: return;
  }
}

// Refuses an unsuitable frequency before the transaction begins, then stores header and values as
// one unit.
void odbc_client::write_object(data_record& record, int32_t write_mode) {
  // Without a unit of its own the value dates would be guesses.
  if (!writableFrequency(record.frequency))
    throw db_exception::with_whole_text(kErrorUnwritableFrequency, record.name.view());
  odbc_begin_transaction(connection_);
  try {
    storeInTransaction(record, write_mode);
    // Inside the try block, so that a failed commit is rolled back too.
    odbc_commit(connection_);
  } catch (...) {
    // The statement is reset before the rollback. Database errors from either step are swallowed,
    // so that the caller receives the exception that caused the failure.
    try {
      closeStatement();
    } catch (const db_exception&) {
    }
    try {
      odbc_rollback(connection_);
    } catch (const db_exception&) {
    }
    throw;
  }
}

// Writes the header, then the values, and expects an open transaction. In mode 1 an existing
// object is an error, in modes 2 and 3 it is replaced, and in other modes it is left as it is and
// nothing is written.
void odbc_client::storeInTransaction(data_record& record, int32_t mode) {
  closeStatement();
  // Fills row_ before its buffers are bound; writeValues later sends the name from the same row_.
  odbc_row_from_header(record, row_);
  // Without a return value the procedure's own parameters come first.
  const int32_t number = jet_ ? 1 : 2;
  if (!jet_) bindReturnValue();
  // The frequency parameter is sized 12 for the procedure, its buffer the 2 bytes it holds.
  odbc_bind_text_parameter(statement_, number, kOdbcParamInput, row_.name, sizeof row_.name,
                           &row_indicators_[0]);
  // May follow the binding, because ODBC reads an input indicator when the statement executes.
  row_indicators_[0] = kOdbcNts;
  odbc_bind_timestamp_parameter(statement_, number + 1, kOdbcParamInput, &row_.last_update, nullptr);
  row_indicators_[2] = kOdbcNts;
  odbc_bind_parameter(statement_, number + 2, kOdbcParamInput, kCChar, kSqlVarchar, 12, 0, row_.frequency,
                      sizeof row_.frequency, &row_indicators_[2]);
  odbc_bind_timestamp_parameter(statement_, number + 3, kOdbcParamInput, &row_.start, nullptr);
  odbc_bind_timestamp_parameter(statement_, number + 4, kOdbcParamInput, &row_.end, nullptr);
  odbc_bind_int_parameter(statement_, number + 5, kOdbcParamInput, &row_.observations, nullptr);
  odbc_bind_text_parameter(statement_, number + 6, kOdbcParamInput, row_.description, sizeof row_.description,
                           &row_.description_indicator);
  odbc_execute(statement_,
               counted_string(jet_ ? "{call WriteHeader(?, ?, ?, ?, ?, ?, ?)}"
                                   : "{? = call WriteHeader(?, ?, ?, ?, ?, ?, ?)}"),
               kOdbcCursorForwardOnly, -1);
  // Without a return value the result stays 0, so the values are written as soon as the execute
  // succeeds.
  int32_t result = 0;
  if (!jet_) {
    awaitReturn("WriteHeader", false);
    result = return_value_;
  }
  // writeValues and delete_object bind the same statement anew, so it has to be free by now.
  closeStatement();
  switch (result) {
    case 0: writeValues(record); return;
    case 3: throw db_exception::with_whole_text(kErrorIllegalObjectName, record.name.view());
    case 1:
      if (mode == 1) throw db_exception::with_whole_text(kErrorObjectNameInUse, record.name.view());
      if (mode == 2 || mode == 3) {
        // Deleted and written again in the caller's transaction, so that a
        // failing write gives the old object back.
        delete_object(record.name);
        // Mode 1 ends the recursion after one round: if the name is still in use, the second
        // attempt throws.
        storeInTransaction(record, 1);
      }
      return;
    default: return;
  }
}

// Sends the values in blocks of block_ pairs with parameters that are bound once and executed
// repeatedly. It relies on row_.name from storeInTransaction. A record without values makes no
// call.
void odbc_client::writeValues(const data_record& record) {
  const auto n = static_cast<size_t>(block_);
  // The bindings below hold addresses of these elements, so the vectors must not be resized
  // afterwards.
  std::vector<odbc_timestamp> dates(n);
  std::vector<double> values(n, 0.0);
  std::vector<int64_t> indicators(n, kOdbcNullData);
  // All pairs are sent with each call, even those beyond count, so each slot starts out as a real
  // date with a NULL value.
  for (odbc_timestamp& date : dates) {
    date = odbc_timestamp{};
    date.year = 2000;
    date.month = 1;
    date.day = 1;
  }
  int32_t count = 0;
  int64_t nameIndicator = kOdbcNts;

  std::string text = "{? = call WriteDataBlock(";
  // One marker for the name, one for the count and two for each pair: a block of 20 gives 42,
  // besides the return value.
  for (size_t i = 0; i < 2 * n + 2; ++i) text += i == 0 ? "?" : ",?";
  text += ")}";

  bindReturnValue();
  odbc_bind_text_parameter(statement_, 2, kOdbcParamInput, row_.name, sizeof row_.name, &nameIndicator);
  odbc_bind_int_parameter(statement_, 3, kOdbcParamInput, &count, nullptr);
  for (size_t i = 0; i < n; ++i) {
    // Pair i occupies parameters 4 + 2i and 5 + 2i, after the return value, the name and the
    // count. The last pair of a block of 20 has 42 and 43.
    odbc_bind_timestamp_parameter(statement_, static_cast<int32_t>(4 + 2 * i), kOdbcParamInput, &dates[i],
                                  nullptr);
    odbc_bind_double_parameter(statement_, static_cast<int32_t>(5 + 2 * i), kOdbcParamInput, &values[i],
                               &indicators[i]);
  }
  const int32_t total = data_record_value_count(record);
  std::vector<double> all(static_cast<size_t>(total));
  if (total > 0) data_record_get_values(record, all.data(), total);
  const db_date first{record.start.code, record.frequency};
  // count is the size of the block just sent: 45 values in blocks of 20 go out as 20, 20 and 5. It
  // stays at least 1 while values remain, given a positive block_.
  for (int32_t v = 0; v < total; v += count) {
    count = std::min(block_, total - v);
    for (int32_t i = 0; i < count; ++i) {
      // Counted from the first date each time, so the position in the record alone decides the
      // period.
      const db_date at = db_date_add_periods(first, v + i);
      dates[static_cast<size_t>(i)] = timestampOfCode(at.code);
      const double x = all[static_cast<size_t>(v + i)];
      values[static_cast<size_t>(i)] = x;
      // 8 is the byte length of the double; for a NULL the database ignores the number in the
      // slot.
      indicators[static_cast<size_t>(i)] = notFinite(x) ? kOdbcNullData : 8;
    }
    // Must be reset for each block, or the answer to the block before would be taken for this
    // one's.
    return_value_ = kNoReturnYet;
    odbc_execute(statement_, counted_string(text), kOdbcCursorForwardOnly, -1);
    awaitReturn("WriteDataBlock", true);
  }
  closeStatement();
}

}  // namespace tamrix
