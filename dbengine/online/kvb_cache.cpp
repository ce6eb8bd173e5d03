/*
 * Gives read access to a bank of series through the shared kvbpro_link, and refuses changes. A
 * selection with an empty query runs on the local personal_server and any other on the link;
 * local_mode_ remembers which, so that reading, rereading and aborting follow the same way. A
 * download takes two steps: fetch_remote_object keeps the converted record in fetched_, and
 * read_remote_object writes it out. A counter admits one open cache at a time.
 */
#include "dbengine/online/kvb_cache.h"

#include <cctype>
#include <cstring>

#include "dbengine/model/data_object.h"
#include "dbengine/model/header_text.h"
#include "dbengine/model/record_header.h"
#include "dbengine/online/kvbpro_link.h"
#include "dbengine/query/field_value.h"
#include "dbengine/query/record_view.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"

namespace tamrix {
namespace {

// Unlocked: the engine opens and uses databases from one thread at a time.
int32_t openCaches = 0;

constexpr int32_t kLegalNameWidth = 32;

// The field of the current record, as the native layout stores it.
void readField(const record_view& record, const char* name, void* out, size_t size) {
  const int32_t row = record.layout->find(counted_string(name));
  // The value passes through 16 bytes of scratch space, so `size` must not exceed 16 and should be
  // the stored width of the field.
  uint8_t bytes[16] = {};
  field_value field{record.layout->row(row).type, bytes};
  record_view_get(record, row, field);
  std::memcpy(out, bytes, size);
}

}  // namespace

KVB_cache::KVB_cache(const counted_string& database_name, int32_t open_type, int32_t requested_write,
                     int32_t wait_milliseconds, const counted_string& user, const counted_string& password)
    : personal_cache(database_name, open_type, requested_write, wait_milliseconds, user, password) {
  data_record_init(fetched_);
  if (openCaches > 0) throw db_exception(kErrorKvbInUse);
  std::string bank(link_bank().view());
  if (bank.empty()) throw db_exception::with_whole_text(kErrorKvbBank, "");
  // Strips leading "@" signs, so "@@BANK" becomes "BANK". For a text of nothing but "@" the search
  // gives npos, which min cuts to the size because substr would throw beyond it.
  bank_ = bank.substr(std::min(bank.find_first_not_of('@'), bank.size()));
  // Counted last: when a constructor throws, its destructor does not run, and a count raised
  // earlier would stay up and block later opens.
  ++openCaches;
  counted_ = true;
}

KVB_cache::~KVB_cache() {
  data_record_destroy(fetched_);
  if (counted_) --openCaches;
}

int32_t KVB_cache::open_count() { return openCaches; }

// Connects on first need and returns at once while the link is up, so each method can call it
// before using the link.
void KVB_cache::ensureConnected() {
  kvbpro_link& link = kvbpro_link::instance();
  if (link.is_connected()) return;
  int32_t connectTimeout = 0;
  int32_t responseTimeout = 0;
  get_timeout_info(connectTimeout, responseTimeout);
  link.connect(std::string(link_connection().view()), std::string(link_user().view()),
               std::string(link_password().view()), connectTimeout, responseTimeout);
}

// Always throws, so the callers do nothing further and leave their output parameters untouched.
void KVB_cache::refuseChange(const char* words) {
  throw db_exception::with_whole_text(kErrorKvbNotSupported, words);
}

void KVB_cache::test_link() {
  ensureConnected();
  // The query must not be empty, as an empty one would be answered locally and would not test the
  // link.
  select_records_by_query(counted_string("name"), counted_string("name matches abcdefg"), counted_string());
  char buffer[32] = {};
  int32_t length = 0;
  // Reads the results to their end and discards them, so the test leaves no half-read query on the
  // link.
  while (read_record_information(buffer, sizeof buffer, &length, counted_string(",")) != 0) {
  }
}

void KVB_cache::delete_record(const counted_string&) { refuseChange("deleting"); }
void KVB_cache::delete_record_by_query(int32_t&, int32_t&, const counted_string&) {
  refuseChange("deleting");
}
void KVB_cache::copy_record(const counted_string&, const counted_string&, int32_t) {
  refuseChange("copying");
}
void KVB_cache::copy_record_by_query(int32_t&, int32_t&, const counted_string&, const counted_string&,
                                     int32_t) {
  refuseChange("copying");
}
void KVB_cache::rename_record(const counted_string&, const counted_string&) { refuseChange("renaming"); }
void KVB_cache::rename_record_by_query(int32_t&, int32_t&, const counted_string&, const counted_string&) {
  refuseChange("renaming");
}
void KVB_cache::update_record(const counted_string&, const counted_string&) { refuseChange("updating"); }
void KVB_cache::update_record_by_query(int32_t&, int32_t&, const counted_string&, const counted_string&) {
  refuseChange("updating");
}
void KVB_cache::begin_remote_write(const counted_string&, int32_t) { refuseChange("writing"); }
void KVB_cache::write_remote_object(seekable_stream&) { refuseChange("writing"); }

// Writes the columns named in field_list_, so callers must have set that first. A series that
// cannot be converted is an error here, whereas read_record_information skips it.
void KVB_cache::formatInto(const kvbpro_series& series, char* buffer, int32_t capacity, int32_t* length,
                           const counted_string& separator) {
  record_header header;
  if (!kvbpro_to_header(series, header)) throw db_exception(kErrorKvbSeriesData);
  const counted_string text = format_attribute_values(header, field_list_, separator, false, false);
  copy_to_caller_buffer(text.view(), buffer, capacity, length);
}

void KVB_cache::select_record_by_name(char* buffer, int32_t capacity, int32_t* length,
                                      const counted_string& separator, const counted_string& attributes,
                                      const counted_string& name, const counted_string&) {
  ensureConnected();
  kvbpro_series series;
  kvbpro_link::instance().select_by_name(series, bank_, std::string(name.view()));
  // Set after the lookup, so an exception from there keeps the former list, but before formatInto,
  // which reads it.
  field_list_ = attributes;
  formatInto(series, buffer, capacity, length, separator);
}

void KVB_cache::select_records_by_query(const counted_string& attributes, const counted_string& query,
                                        const counted_string& order_by) {
  if (query.length() == 0) {
    local_mode_ = true;
    personal_server::select_records_by_query(attributes, query, order_by);
    return;
  }
  local_mode_ = false;
  field_list_ = attributes;
  // The fields are checked and the query is translated before connecting, so a mistake in either
  // is reported without using the link.
  check_header_field_list(attributes, true);
  const std::string search = kvbpro_translate_query(query.view());
  ensureConnected();
  kvbpro_link::instance().start_query(bank_, search);
}

int32_t KVB_cache::read_record_information(char* buffer, int32_t capacity, int32_t* length,
                                           const counted_string& separator) {
  if (local_mode_) return personal_server::read_record_information(buffer, capacity, length, separator);
  kvbpro_series series;
  // Loops only to pass over series that cannot be converted, so that one of them does not end the
  // listing. The result is 1 when a row was written and 0 when no results are left.
  while (kvbpro_link::instance().next_result(series) != 0) {
    record_header header;
    if (!kvbpro_to_header(series, header)) {
      (void)report_status_text("Skipping bad record...");
      continue;
    }
    copy_to_caller_buffer(format_attribute_values(header, field_list_, separator, false, false).view(),
                          buffer, capacity, length);
    return 1;
  }
  return 0;
}

int32_t KVB_cache::reread_record_information(char* buffer, int32_t capacity, int32_t* length,
                                             const counted_string& separator) {
  if (local_mode_) return personal_server::reread_record_information(buffer, capacity, length, separator);
  kvbpro_series series;
  kvbpro_link::instance().reread_result(series);
  formatInto(series, buffer, capacity, length, separator);
  return 1;
}

void KVB_cache::abort_selection() {
  if (local_mode_) {
    personal_server::abort_selection();
    return;
  }
  kvbpro_link::instance().abort_query();
}

void KVB_cache::get_record_information(counted_string& information, const counted_string& separator,
                                       const counted_string& name, const counted_string&) {
  ensureConnected();
  kvbpro_series series;
  kvbpro_link::instance().select_by_name(series, bank_, std::string(name.view()));
  record_header header;
  if (!kvbpro_to_header(series, header)) throw db_exception(kErrorKvbSeriesData);
  // Uses its own fixed field list and leaves field_list_ alone, so a selection in progress keeps
  // its columns.
  information = format_attribute_values(
      header,
      counted_string("Name, Type, Last_Update,, Freq, Start, End, Convert_HiLo, Convert_LoHi,, Description"),
      separator, true, false);
}

// Trailing blanks do not count, so a blank-padded name is judged by its real length: "AB   " has 2
// characters.
bool KVB_cache::is_legal_name(const char* characters, int32_t length) const {
  while (length > 0 && characters[length - 1] == ' ') --length;
  // Also guards the look at the first character below, since an empty or all-blank name ends here.
  if (length < 1 || length > kLegalNameWidth) return false;
  // The character functions are undefined for negative values, so characters pass through unsigned
  // char.
  const auto first = static_cast<unsigned char>(characters[0]);
  if (!std::isalpha(first) && first != '_') return false;
  for (int32_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(characters[i]);
    // Past the first character any other printable sign is accepted, such as "." or "-".
    if (!std::isprint(c) || c == ' ' || c == '*' || c == '?') return false;
  }
  return true;
}

// Downloads a series into fetched_ and returns 1 with its stored size, or returns 0 when the local
// copy is still current. The name may carry a frequency in parentheses; without one, the frequency
// comes from the service or from the local record.
int32_t KVB_cache::fetch_remote_object(const counted_string& name, int32_t& size, int32_t local_stamp) {
  const std::string given(name.view());
  const size_t open = given.find('(');
  std::string series = given;
  int32_t frequency = 0;
  int32_t weekday = 0;
  int64_t after = local_stamp;
  if (open == std::string::npos) {
    // With -1 there is no local stamp to go by, so the service is asked for the frequency and
    // weekday of the series.
    if (local_stamp == -1) {
      ensureConnected();
      kvbpro_series listed;
      kvbpro_link::instance().select_by_name(listed, bank_, given);
      frequency = listed.frequency;
      weekday = listed.weekday;
    } else {
      int32_t code = 0;
      // Reads the local copy instead of asking the service, so the current record must be the one
      // for this series.
      readField(current_record(), "freq", &code, sizeof code);
      // Only the last two digits hold the base frequency; a code of 1234 would be looked up as 34.
      frequency = kvbpro_number_of_engine(code % 100);
      if (code % 100 == dbfreq::kWeekly) {
        int32_t startCode = 0;
        readField(current_record(), "start", &startCode, sizeof startCode);
        // The service counts weekdays from Sunday (0).
        weekday = weekdayOfDay(date_code_to_day_count(startCode)) % 7;
      }
    }
  } else {
    series = given.substr(0, open);
    const size_t close = given.find(')', open);
    // For "ABC(Q)" the parentheses are at 3 and 5, so one character, "Q", is taken. Without a
    // closing one the rest of the name is the frequency.
    const std::string text =
        given.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    if (!kvbpro_frequency_number(text, frequency, weekday))
      throw db_exception::with_whole_text(kErrorKvbFrequency, text);
    // A frequency given by the caller sets the local stamp aside, as if there were no local copy.
    after = -1;
  }
  ensureConnected();
  kvbpro_series downloaded;
  try {
    kvbpro_link::instance().fetch_series(downloaded, bank_, series, frequency, weekday, after);
  } catch (const db_exception& e) {
    // Being up to date arrives as an exception but is a normal outcome here; `size` and fetched_
    // stay as they were. Other errors pass on.
    if (e.code == kErrorKvbUpToDate) return 0;
    throw;
  }
  if (!kvbpro_to_record(downloaded, fetched_)) throw db_exception(kErrorKvbSeriesData);
  // The record is named without the frequency in parentheses.
  fetched_.name = counted_string(series);
  // Measures fetched_ as read_remote_object will write it, so the record must not change between
  // the two calls.
  size = static_cast<int32_t>(data_record_stored_size(fetched_, fetched_.value_kind));
  return 1;
}

void KVB_cache::read_remote_object(seekable_stream& stream) {
  // Meaningful only after fetch_remote_object has returned 1; after a 0, fetched_ still holds
  // whatever was there before.
  data_record_write_data_object(fetched_, stream);
}

}  // namespace tamrix
