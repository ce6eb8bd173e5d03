/*
 * Serves reads from a local record file that is refreshed from a remote side, and passes finished
 * writes on to that side. A read settles in open_record whether the cached copy is stale, fetches
 * if needed, then opens the local copy; a write goes to the local copy and is sent when
 * close_record runs. The two methods share flags about the open record, so one record is handled
 * at a time and each successful open needs its close. Copying to another server runs through the
 * same pair.
 */
#include "dbengine/native/personal_cache.h"

#include <ctime>
#include <string>
#include <vector>

#include "dbengine/native/record_file.h"
#include "dbengine/query/db_date.h"
#include "dbengine/query/record_view.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix {

namespace {

// The field value points at the local integer, so record_view_get writes its result straight
// there. The name must be one the record's layout has.
int32_t intField(const record_view& record, const char* name) {
  const int32_t row = record.layout->find(counted_string(name));
  int32_t value = 0;
  field_value field{record.layout->row(row).type, reinterpret_cast<uint8_t*>(&value)};
  record_view_get(record, row, field);
  return value;
}

// The daily engine date of a time in local time.
db_date localDate(int32_t seconds) {
  const std::time_t t = seconds;
  std::tm local{};
  localtime_r(&t, &local);
  // tm_yday counts from 0 and the engine's day of the year from 1: 1 March 2024 has tm_yday 60 and
  // is passed as day 61.
  return db_date_from_calendar_time(local.tm_year + 1900, local.tm_yday + 1, 0, 0, 0);
}

}  // namespace

personal_cache::personal_cache(const counted_string& database_name, int32_t open_type,
                               int32_t requested_write, int32_t wait_milliseconds, const counted_string& user,
                               const counted_string& password)
    : personal_server(database_name, open_type, 1, wait_milliseconds, user, password, 1),
      requestedWrite_(requested_write) {
  // Other open types leave the link settings at their defaults: empty texts and zeros.
  if (open_type != 0) return;
  get_link_information(linkType_, connection_, user_, password_, bank_);
  get_timeout_info(connectionTimeout_, conversationTimeout_);
  // The size limit is dropped here because checkSize reads it again whenever it is needed.
  int32_t sizeLimit = 0;
  get_cache_control_info(refreshAge_, sizeLimit);
  lastReset_ = records().cache_reset_time();
}

personal_cache::~personal_cache() = default;

int32_t personal_cache::current_time() const { return static_cast<int32_t>(std::time(nullptr)); }

counted_string personal_cache::local_name(const counted_string& name, bool* plain) {
  const std::string_view v = name.view();
  const size_t open = v.find('(');
  const std::string_view base = open == std::string_view::npos ? v : v.substr(0, open);
  // "SALES" is plain; "SALES(2024)" and a name of 17 characters share the one scratch name, while
  // 16 characters still fit.
  const bool isPlain = open == std::string_view::npos && base.size() <= kPlainCacheNameLength;
  if (plain != nullptr) *plain = isPlain;
  return isPlain ? counted_string(base) : counted_string(kTemporaryCacheName);
}

void personal_cache::open_record(const counted_string& name, int32_t, int32_t write, int32_t& size,
                                 const counted_string* options) {
  const std::string_view v = name.view();
  const size_t open = v.find('(');
  // Kept without the specification, because close_record reopens and sends a written object under
  // this name.
  openName_ = counted_string(open == std::string_view::npos ? v : v.substr(0, open));
  const counted_string local = local_name(name, &plain_);
  openedForWriting_ = write != 0;
  refreshed_ = false;
  // Set again only once an open has succeeded. If a step below throws, close_record goes straight
  // to the base class and neither sends nor checks anything.
  recordOpen_ = false;

  if (openedForWriting_) {
    // Only objects the cache holds are written, over their cached copy.
    personal_server::open_record(name, 0, 1, size, nullptr);
    recordOpen_ = true;
    return;
  }

  // -1 tells the remote side that there is no cached copy to compare with.
  int32_t stamp = -1;
  bool stale = true;
  int32_t id = -1;
  if (plain_ && find_record(local, id)) {
    load_record(id);
    stamp = intField(current_record(), "last_update");
    const int32_t lastWrite = intField(current_record(), "last_write");
    const int32_t age = db_date_difference(localDate(lastWrite), localDate(current_time()));
    // Age is counted in calendar days, not hours: with a refresh age of 1, a copy written at 23:59
    // is stale at 00:01. A last reset of -1 switches the reset test off.
    stale = (lastReset_ != -1 && lastWrite < lastReset_) || age >= refreshAge_;
  }
  if (stale) {
    // Set before the remote side answers, so it is also true when the cached copy is merely
    // confirmed as current.
    refreshed_ = true;
    int32_t remoteSize = 0;
    if (fetch_remote_object(name, remoteSize, stamp) != 0) {
      bool writing = false;
      try {
        personal_server::open_record(local, 2, 1, remoteSize, options);
        // Set only after the open succeeded, so the handler never discards a record that was not
        // opened. It stays set through the close, so a failing close is discarded too.
        writing = true;
        read_remote_object(get_record_handle());
        personal_server::close_record();
        writing = false;
      } catch (...) {
        // Nothing half-fetched is kept; what the cache held stays.
        if (writing) discard_open_record();
        throw;
      }
    } else if (stamp != -1) {
      // The remote copy is not newer: the cached one counts as fresh again.
      touch_current_record(current_time());
    }
  }
  // The caller's size comes from this open of the local copy, not from the length the remote side
  // announced.
  personal_server::open_record(local, 0, 0, size, options);
  recordOpen_ = true;
}

void personal_cache::close_record() {
  if (!recordOpen_) {
    personal_server::close_record();
    return;
  }
  // Cleared before the work, so a second close after a failure does not send the object again.
  recordOpen_ = false;
  if (openedForWriting_) {
    // The local write has to be closed first: the reopening for reading then supplies the stored
    // length and bytes that are sent.
    personal_server::close_record();
    int32_t size = 0;
    personal_server::open_record(openName_, 0, 0, size, nullptr);
    try {
      begin_remote_write(openName_, size);
      write_remote_object(get_record_handle());
    } catch (...) {
      personal_server::close_record();
      throw;
    }
    personal_server::close_record();
    return;
  }
  personal_server::close_record();
  // The scratch copy is the cache's own: a subclass that refuses deletes
  // on the remote side still drops it.
  if (!plain_) personal_server::delete_record(counted_string(kTemporaryCacheName));
  // By now the fetched object is already stored, so the size error reports a cache that has grown
  // too large and does not undo the fetch.
  if (refreshed_) checkSize();
}

void personal_cache::checkSize() {
  int32_t refresh = 0;
  int32_t limitKb = 0;
  get_cache_control_info(refresh, limitKb);
  // -1 means no limit.
  if (limitKb == -1) return;
  // Widened before multiplying: 2097152 KB is 2^31 bytes, one more than int32_t holds.
  const int64_t limit = static_cast<int64_t>(limitKb) * 1024;
  if (records().area_end() + recordfile::kFileHeaderBytes > limit)
    throw db_exception::init_code_only(kErrorCacheTooLarge);
}

void personal_cache::transfer_record(const counted_string& name, ObjectServer& destination,
                                     const counted_string& destination_name, int32_t flag) {
  std::string target(destination_name.view());
  if (target.empty()) {
    target = std::string(name.view());
  } else {
    std::string replaced;
    // For the name "SALES", "OLD_*" becomes "OLD_SALES". An asterisk inside the inserted name is
    // not expanded again.
    for (const char c : target) replaced += c == '*' ? std::string(name.view()) : std::string(1, c);
    target = replaced;
  }
  if (report_status_text(("Copying '" + std::string(name.view()) + "'...").c_str()) != 0) raise_user_abort();
  int32_t size = 0;
  // Opened through this class, so a stale source is refreshed before it is copied.
  open_record(name, 0, 0, size, nullptr);
  try {
    destination.open_record(counted_string(target), flag != 0 ? 2 : 1, 1, size, nullptr);
    try {
      std::vector<char> buffer(64 * 1024);
      seekable_stream& from = get_record_handle();
      seekable_stream& to = destination.get_record_handle();
      int32_t left = size;
      while (left > 0) {
        // A record of 150000 bytes moves in blocks of 65536, 65536 and 18928; an empty one skips
        // the loop.
        const int32_t n = std::min(left, static_cast<int32_t>(buffer.size()));
        from.read_block(buffer.data(), n);
        to.write(buffer.data(), n);
        left -= n;
      }
    } catch (...) {
      try {
        // An error from this close is swallowed so that the caller sees the one that stopped the
        // copy.
        destination.close_record();
      } catch (...) {
      }
      throw;
    }
    // Still inside the outer try, so the source is closed even when this close fails.
    destination.close_record();
  } catch (...) {
    close_record();
    throw;
  }
  close_record();
}

void personal_cache::transfer_record_by_pattern(int32_t&, int32_t&, const counted_string&, ObjectServer&,
                                                const counted_string&, int32_t) {
  // Refused before anything is opened; both counters keep the caller's values.
  throw db_exception::with_text(kErrorKvbNotSupported, counted_string("copying by pattern"));
}

void personal_cache::transfer_record_by_query(int32_t&, int32_t&, const counted_string&, ObjectServer&,
                                              const counted_string&, int32_t) {
  throw db_exception::with_text(kErrorKvbNotSupported, counted_string("copying by search"));
}

counted_string personal_cache::get_summary_information() {
  std::string text = "Link Information:\n\n";
  text += "link type: ";
  text += linkType_ == 1 ? "KVB remote\n" : linkType_ == 2 ? "Tamrix remote\n" : "unknown\n";
  text += "link connection: " + std::string(connection_.view()) + "\n";
  text += "link bankname: " + std::string(bank_.view()) + "\n";
  // Whole seconds, rounded down: 1500 milliseconds show as 1. The link's user and password are
  // left out of the text.
  text += "connection timeout: " + std::to_string(connectionTimeout_ / 1000) + " secs\n";
  text += "conversation timeout: " + std::to_string(conversationTimeout_ / 1000) + " secs\n";
  text += "\n\n";
  text += personal_server::get_summary_information().view();
  return counted_string(text);
}

}  // namespace tamrix
