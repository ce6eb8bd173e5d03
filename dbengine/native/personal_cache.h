#pragma once
// A native database that serves as the local cache of a remote database
// (a link database). Every object read through it is first brought up to
// date from the remote side when the cached copy is missing or stale, and
// every object written through it is sent on to the remote side. The
// conversation with the remote side is a subclass's: four operations that
// fetch, read, announce and send objects in their stored form.
//
// A cached copy is stale when the cache was reset (reset_cache) after the
// copy was last written, or when it is at least the refresh age (days, the
// first cache-control value of the header) old. A name with a
// specification in parentheses after the object name, or a base name
// longer than 16 characters, is always fetched, kept as "____temp" while
// it is read and removed when the read closes.
//
// The link settings of the header (connection, user, password, time-outs,
// bank name, last reset, refresh age) are read at an open of type 0 and
// kept for the life of the server. The cache is a ".tdb" record file and
// keeps the record file's rules for a crash in the middle of a write.
//
// A remote failure changes nothing in the cache: a fetched object that
// cannot be read whole is dropped before it is committed, and the copy the
// cache held stays as it was.

#include <cstdint>

#include "dbengine/native/personal_server.h"

namespace tamrix {

inline constexpr int32_t kErrorCacheTooLarge = 1400;  // "cache larger than maximum size"
inline constexpr const char* kTemporaryCacheName = "____temp";
inline constexpr int32_t kPlainCacheNameLength = 16;

// A native database that caches a remote database.
class personal_cache : public personal_server {
 public:
  // The record file is always opened for writing; `requested_write` is the
  // caller's wish, kept for the subclass.
  personal_cache(const counted_string& database_name, int32_t open_type, int32_t requested_write,
                 int32_t wait_milliseconds, const counted_string& user, const counted_string& password);
  ~personal_cache() override;

  counted_string get_summary_information() override;
  void transfer_record(const counted_string& name, ObjectServer& destination,
                       const counted_string& destination_name, int32_t flag) override;
  void transfer_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                                  ObjectServer& destination, const counted_string& destination_pattern,
                                  int32_t flag) override;
  void transfer_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                ObjectServer& destination, const counted_string& destination_pattern,
                                int32_t flag) override;
  void open_record(const counted_string& name, int32_t mode, int32_t write, int32_t& size,
                   const counted_string* options) override;
  void close_record() override;
  // Each record by its name, as open_record opens it: a read may refresh it.
  int32_t open_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                    const counted_string& separator, int32_t& size,
                                    const counted_string* options) override {
    return ObjectServer::open_next_selected_record(buffer, capacity, length, separator, size, options);
  }
  [[nodiscard]] bool next_selected_reads_texts() const override { return true; }

  // The remote side. Non-zero when the remote object is to be stored in the
  // cache, its stored length in `size`; `local_stamp` is the cached copy's
  // "last_update" (-1 without one).
  virtual int32_t fetch_remote_object(const counted_string& name, int32_t& size, int32_t local_stamp) = 0;
  // Writes the fetched object's stored form into the stream.
  virtual void read_remote_object(seekable_stream& stream) = 0;
  // Announces an object of `size` bytes, then sends it from the stream.
  virtual void begin_remote_write(const counted_string& name, int32_t size) = 0;
  virtual void write_remote_object(seekable_stream& stream) = 0;

  // The header's settings as read at open.
  [[nodiscard]] int32_t requested_write() const { return requestedWrite_; }
  [[nodiscard]] const counted_string& link_connection() const { return connection_; }
  [[nodiscard]] const counted_string& link_user() const { return user_; }
  [[nodiscard]] const counted_string& link_password() const { return password_; }
  [[nodiscard]] const counted_string& link_bank() const { return bank_; }
  [[nodiscard]] int32_t last_reset() const { return lastReset_; }
  [[nodiscard]] int32_t refresh_age() const { return refreshAge_; }
  // Whether the record open now was fetched from the remote side.
  [[nodiscard]] bool refreshed() const { return refreshed_; }
  // The name under which the cache keeps a read of `name`.
  [[nodiscard]] static counted_string local_name(const counted_string& name, bool* plain = nullptr);

 protected:
  // The clock of the staleness rule, in seconds since 1970.
  [[nodiscard]] virtual int32_t current_time() const;

 private:
  void checkSize();

  int32_t requestedWrite_ = 0;
  counted_string connection_;
  counted_string user_;
  counted_string password_;
  int32_t connectionTimeout_ = 0;
  int32_t conversationTimeout_ = 0;
  counted_string bank_;
  int32_t lastReset_ = 0;
  int32_t refreshAge_ = 0;
  int32_t linkType_ = 0;
  counted_string openName_;
  bool openedForWriting_ = false;
  bool refreshed_ = false;
  bool plain_ = false;
  bool recordOpen_ = false;
};

}  // namespace tamrix
