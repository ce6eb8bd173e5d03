/*
 * Puts the engine's record operations on top of the single format driver in client_, passing many
 * calls straight through and building the rest here. Objects are fetched by fetch_object and
 * stored by write_record, where the bits of readMode_ choose between driver and cache. The blob
 * calls wrap these two: open_record serialises a fetched object into memory, and close_record
 * parses a filled stream and stores it. A selection is opened by select_records_by_query or
 * run_custom_gui, stepped by read_record_information, and ended by its last record or
 * abort_selection. Selections, lookups by name and the attribute scan share the header record_.
 */
#include "dbengine/server/foreign_server.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "dbengine/core/field_names.h"
#include "dbengine/model/data_object.h"
#include "dbengine/model/header_text.h"
#include "dbengine/query/query_errors.h"
#include "dbengine/server/format_table.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix {

namespace {

const char* const kBlobStreamName = "foreign file buffer";

}  // namespace

// Takes ownership of the driver. close_server and on_idle accept a null one, while methods such as
// fetch_object and write_record dereference it untested, so a working server needs a driver.
foreign_server::foreign_server(std::unique_ptr<foreign_client> client, const counted_string& name,
                               int32_t write, const counted_string& server, const counted_string& user,
                               const counted_string& password)
    : ObjectServer(name, server, user, password, write), client_(std::move(client)) {}

foreign_server::~foreign_server() {
  // The selection goes before the driver because its query holds a raw pointer to the driver as
  // rewriter. A blob still open for writing is discarded here, since it takes close_record to turn
  // the stream into a stored object.
  selection_.reset();
  blobStream_.reset();
  client_.reset();
}

void foreign_server::close_server() {
  if (client_ != nullptr) client_->close();
}

bool foreign_server::on_idle(int32_t) { return client_ != nullptr && client_->on_idle(); }
int32_t foreign_server::get_format_id() { return client_->format_id(); }
counted_string foreign_server::get_format_name() { return format_display_name(client_->format_id()); }
void foreign_server::check_format() { client_->check_format(); }

void foreign_server::get_custom_gui(void** gui, int32_t flag) {
  // Cleared before the driver is asked, so the caller sees null when the driver sets nothing.
  if (gui != nullptr) *gui = nullptr;
  client_->get_custom_gui(gui, flag);
}

int32_t foreign_server::run_custom_gui(const counted_string& argument, counted_string& attributes,
                                       void** browser) {
  // The dialog starts a search of its own: a scan still open ends first.
  if (selection_) {
    // dropSelection forgets the query and the cache position but does not tell the driver, hence
    // the separate end_scan.
    dropSelection();
    client_->end_scan();
  }
  counted_string fields;
  const int32_t result = client_->run_custom_gui(argument, fields, browser);
  // The fields the dialog returned become the list that later reads format with, whatever the
  // result is.
  fieldList_ = fields;
  attributes = fields;
  if (result == 1) {
    // What the user chose is read as a selection without a condition: the
    // records the driver hands out next, not a new scan.
    auto chosen = std::make_unique<blob_field_query>();
    // No query text is compiled, so the failure flag and the driver as rewriter are set by hand.
    // The chosen records come out through read_record_information as long as kScanDriver is set in
    // the mode.
    chosen->failed = false;
    chosen->rewriter = client_.get();
    selection_ = std::move(chosen);
  }
  return result;
}

counted_string foreign_server::get_summary_information() {
  counted_string text = counted_string_concat_text(get_format_name(), " format database:\n\n");
  return counted_string_concat(text, client_->summary_text());
}

void foreign_server::get_stats(int32_t& first, int64_t& second, int32_t& third, int64_t& fourth,
                               int32_t& fifth) {
  client_->get_stats(first, second, third, fourth, fifth);
}

counted_string foreign_server::information_text() { return client_->info_text(); }
void foreign_server::maintenance() { client_->maintenance(); }

void foreign_server::delete_record(const counted_string& name) { client_->delete_object(name); }

void foreign_server::copy_record(const counted_string& source, const counted_string& destination,
                                 int32_t flag) {
  client_->copy_object(source, destination, flag);
  // The driver may report a name that differs from the requested one; when it reports none, the
  // destination name is kept for get_last_record_name.
  const counted_string written = client_->last_written_name();
  lastWritten_ = written.length() > 0 ? written : destination;
}

void foreign_server::rename_record(const counted_string& old_name, const counted_string& new_name) {
  client_->rename_object(old_name, new_name);
}

counted_string foreign_server::get_last_record_name() { return lastWritten_; }

// Copies one object as a byte stream: the source is serialised by this server's open_record, and
// the destination turns the bytes into an object in its own close_record. That makes the transfer
// complete only once the destination's close has returned, and a failure at any step is passed on
// to the caller.
void foreign_server::transfer_record(const counted_string& name, ObjectServer& destination,
                                     const counted_string& destination_name, int32_t flag) {
  // An empty destination name keeps the source name, and each * stands for it: with name "gdp",
  // "old_*" becomes "old_gdp".
  const counted_string target =
      destination_name.length() == 0 ? name : counted_string_replace_all(destination_name, "*", name.view());
  report_status_string(counted_string_concat_text(text_concat_counted_string("Copying '", name), "'..."));
  if (user_abort_requested()) raise_user_abort();
  bool sourceOpen = false;
  bool destinationOpen = false;
  try {
    int32_t size = 0;
    // The source opens first because its open fills in size, which the destination's open then
    // takes as input.
    open_record(name, recordmode::kExisting, 0, size, nullptr);
    sourceOpen = true;
    destination.open_record(target, flag != 0 ? recordmode::kNewOrReplace : recordmode::kNew, 1, size,
                            nullptr);
    destinationOpen = true;
    seekable_stream& from = get_record_handle();
    seekable_stream& to = destination.get_record_handle();
    std::vector<char> chunk(65536);
    int32_t left = size;
    // Moves at most 65536 bytes a turn; 150000 bytes go as 65536, 65536 and 18928. A size of zero
    // skips the loop, and both records are still closed.
    while (left > 0) {
      const int32_t n = std::min<int32_t>(left, static_cast<int32_t>(chunk.size()));
      from.read_block(chunk.data(), n);
      to.write(chunk.data(), n);
      left -= n;
    }
    // Each flag is cleared before its close, so a close that throws is not called a second time by
    // the handler below.
    destinationOpen = false;
    destination.close_record();
    sourceOpen = false;
    close_record();
  } catch (...) {
    // The destination's own close may fail again; the first error is the one reported.
    if (destinationOpen) {
      try {
        destination.close_record();
      } catch (...) {
      }
    }
    if (sourceOpen) {
      try {
        close_record();
      } catch (...) {
      }
    }
    throw;
  }
}

// Opens the one blob this server can hold; a blob already open is dropped without being written.
// For reading, size is an output and the object is fetched at once. For writing, size is only an
// input for the buffer, and nothing reaches the driver or cache until close_record, which uses the
// name, mode and write flag noted here.
void foreign_server::open_record(const counted_string& name, int32_t mode, int32_t write, int32_t& size,
                                 const counted_string* options) {
  blobStream_.reset();
  blobName_ = name;
  blobMode_ = mode;
  blobWriting_ = write;
  if (write != 0) {
    blobStream_ =
        std::make_unique<ram_file>(counted_string(kBlobStreamName), std::max<int32_t>(size, 0), true);
    return;
  }
  data_record record;
  fetch_object(name, record, options);
  // The attribute text is built before the record is serialised so that it travels in the stream;
  // close_record parses it back after reading.
  record_header_build_attribute_text(record, options != nullptr);
  // The record is serialised into a scratch stream first, because its length is not known
  // beforehand. The stream handed out is then created with exactly that length, filled, and set
  // back to the start for the reader.
  ram_file sizing(counted_string(kBlobStreamName), 0, true);
  data_record_write_data_object(record, sizing);
  auto stream = std::make_unique<ram_file>(counted_string(kBlobStreamName), sizing.length(), false);
  stream->write(sizing.data(), sizing.length());
  stream->seek(0);
  size = stream->length();
  blobStream_ = std::move(stream);
}

// Finishes the open blob; without one it does nothing, so a repeated close is harmless. For a blob
// opened for writing, this is where the bytes are parsed and stored, so parse and write errors
// surface here rather than in open_record.
void foreign_server::close_record() {
  if (!blobStream_) return;
  // Ownership moves to a local first, so the server has no open blob any more even when parsing or
  // writing throws.
  std::unique_ptr<ram_file> stream = std::move(blobStream_);
  if (blobWriting_ == 0) return;
  stream->seek(0);
  data_record record;
  data_record_read_data_object(record, *stream);
  record_header_parse_attribute_text(record);
  // The name given to open_record replaces the one inside the stream; this is how transfer_record
  // stores an object under a new name.
  record.name = blobName_;
  write_record(record, blobMode_ == 3);
}

seekable_stream& foreign_server::get_record_handle() {
  // The dereference below relies on refuse() not returning. The reference handed out lasts until
  // close_record or the next open_record.
  if (!blobStream_) refuse("access an unopened object in;");
  return *blobStream_;
}

void foreign_server::fetch_data_object(const counted_string& name, data_record& record,
                                       const counted_string* options) {
  fetch_object(name, record, options);
}

// Resolves a read by the mode bits. With the cache enabled, source and cache bits (0x3) give the
// cached copy or else a driver read that is not stored; adding prefetch (0x7) stores what was
// read. Cache and prefetch without source (0x6) give the cached copy or else queue the name and
// throw kErrorAddedToPrefetch, so that a later refresh can fetch it.
void foreign_server::fetch_object(const counted_string& name, data_record& record,
                                  const counted_string* options) {
  const bool fromSource = (readMode_ & readmode::kReadSource) != 0;
  const bool prefetch = (readMode_ & readmode::kPrefetch) != 0;
  if (!client_->cache_enabled()) {
    // Without a cache there is nothing to queue into, so prefetch counts as a direct read; with
    // neither bit set the read is refused.
    if (!fromSource && !prefetch) throw db_exception::with_text(kErrorAlreadyUpToDate, name);
    client_->read_object(name, record, options);
    return;
  }
  if ((readMode_ & readmode::kReadCache) != 0) {
    // The lookup takes the options as well as the name, and a hit is copied, leaving the cache's
    // own record untouched by the caller.
    if (const data_record* cached = client_->cache.fetched_data(name, options)) {
      record = *cached;
      return;
    }
  }
  if (fromSource) client_->read_object(name, record, options);
  if (prefetch) {
    if (fromSource) {
      client_->cache.store(name, options, record, cachestate::kFetched);
      return;
    }
    client_->cache.request(name, options, cachestate::kRequested);
    throw db_exception::with_text(kErrorAddedToPrefetch, name);
  }
  // Reached without a source read only when the cache had no usable copy and prefetching is off.
  if (!fromSource) throw db_exception::with_text(kErrorObjectMissing, name);
}

void foreign_server::write_record(data_record& record, bool merge) {
  const int32_t mode = merge ? 3 : 2;
  auto toSource = [&] {
    client_->write_object(record, mode);
    const counted_string written = client_->last_written_name();
    lastWritten_ = written.length() > 0 ? written : record.name;
  };
  // With write caching off the mode bits are not consulted, and the record goes to the driver.
  if (!client_->write_cache_enabled()) {
    toSource();
    return;
  }
  const bool source = (readMode_ & readmode::kWriteSource) != 0;
  if (source) toSource();
  if ((readMode_ & readmode::kWriteCache) != 0) {
    // The state tells whether the driver already has this version: kFlushed after the write above,
    // kWritten when the record so far exists only in the cache. If the driver's write throws, the
    // cache is left as it was.
    client_->cache.store(record.name, nullptr, record, source ? cachestate::kFlushed : cachestate::kWritten);
    lastWritten_ = record.name;
  }
}

int32_t foreign_server::refresh(int32_t purge_mask, const counted_string& names,
                                const counted_string& options, int32_t fetch_mask, int32_t limit,
                                int32_t offset) {
  // Purging comes first, so a name listed here is requested after its old entry may have been
  // removed.
  client_->cache.purge(purge_mask);
  const std::string_view all = names.view();
  size_t start = 0;
  // Splits at commas, trims, and skips empty pieces: "a, ,b" requests a and b. At the last piece
  // comma equals the text's size, so start ends one past it and stops the loop.
  while (!all.empty() && start <= all.size()) {
    size_t comma = all.find(',', start);
    if (comma == std::string_view::npos) comma = all.size();
    const counted_string name = counted_string_trim(counted_string(all.substr(start, comma - start)));
    if (name.length() > 0) client_->cache.request(name, &options, cachestate::kRequested);
    start = comma + 1;
  }
  return client_->cache_objects(fetch_mask, limit, offset);
}

int32_t foreign_server::flush(int32_t state_mask, int32_t write_mode, int32_t purge_mask, int32_t limit,
                              int32_t offset) {
  // Written out before the purge, which could otherwise remove entries the driver has not received
  // yet.
  const int32_t done = client_->flush_objects(state_mask, write_mode, limit, offset);
  client_->cache.purge(purge_mask);
  return done;
}

int32_t foreign_server::refresh_memcache(int32_t purge_mask, const counted_string& names,
                                         const counted_string& options, int32_t fetch_mask, int32_t limit,
                                         int32_t offset) {
  return refresh(purge_mask, names, options, fetch_mask, limit, offset);
}

int32_t foreign_server::flush_memcache(int32_t state_mask, int32_t write_mode, int32_t purge_mask,
                                       int32_t limit, int32_t offset) {
  return flush(state_mask, write_mode, purge_mask, limit, offset);
}

// Formats whatever record_ holds at the moment, so callers fill it first. length may be null when
// the caller has no use for the text length.
void foreign_server::formatRecord(char* buffer, int32_t capacity, int32_t* length,
                                  const counted_string& separator, const counted_string& list) {
  const counted_string text = format_attribute_values(record_, list, separator, false, false);
  int32_t full = 0;
  counted_string_copy_to_buffer(text, buffer, capacity, &full);
  if (length != nullptr) *length = full;
}

void foreign_server::select_record_by_name(char* buffer, int32_t capacity, int32_t* length,
                                           const counted_string& separator, const counted_string& attributes,
                                           const counted_string& name, const counted_string& options) {
  // record_ is cleared so that no field of the previous record survives in this one. A lookup in
  // the middle of a selection therefore changes what reread_record_information formats.
  record_header_clear(record_);
  client_->read_header(name, record_, &options);
  formatRecord(buffer, capacity, length, separator, attributes);
}

void foreign_server::dropSelection() {
  selection_.reset();
  cacheCursor_ = nullptr;
}

void foreign_server::select_records_by_query(const counted_string& attributes, const counted_string& query,
                                             const counted_string&) {
  // The old scan ends before the new query is compiled, so a query with a syntax error leaves no
  // selection open.
  if (selection_) {
    selection_.reset();
    client_->end_scan();
  }
  check_header_field_list(attributes, true);
  fieldList_ = attributes;
  auto compiled = std::make_unique<blob_field_query>();
  blob_field_query_compile(*compiled, query, true, client_.get());
  if (compiled->failed) throw db_exception::with_text(kErrorSyntax, compiled->error);
  // Installed before the scan starts because the name pattern is derived from
  // selection_->compiled. If the driver cannot start, the selection is dropped again and
  // read_record_information returns 0.
  selection_ = std::move(compiled);
  if ((readMode_ & readmode::kScanDriver) != 0) {
    try {
      client_->begin_scan(client_->name_pattern_for_query(selection_->compiled), fieldList_);
    } catch (...) {
      dropSelection();
      throw;
    }
  }
  if ((readMode_ & readmode::kScanCache) != 0) {
    cacheCursor_ = client_->cache.first(-1);
    // The generation is noted together with the cursor; a later difference means the cursor may
    // point at a removed entry.
    cacheGeneration_ = client_->cache.generation();
  }
}

// Returns 1 with the next matching record formatted, or 0 when there is none. Driver records come
// first, then cached ones, as the mode allows. The driver is asked again on each call while the
// cache is being walked, so its next_record must keep answering false once it has run out.
int32_t foreign_server::read_record_information(char* buffer, int32_t capacity, int32_t* length,
                                                const counted_string& separator) {
  if (!selection_) return 0;
  try {
    if ((readMode_ & readmode::kScanDriver) != 0) {
      while (true) {
        record_header_clear(record_);
        if (!client_->next_record(record_)) break;
        // The driver's name pattern only narrows the scan; the full query is tested here on each
        // header.
        if (blob_field_query_test(*selection_, record_)) {
          formatRecord(buffer, capacity, length, separator, fieldList_);
          return 1;
        }
      }
    }
    if ((readMode_ & readmode::kScanCache) != 0) {
      // Entries removed since the walk began end it rather than being followed.
      if (client_->cache.generation() != cacheGeneration_) cacheCursor_ = nullptr;
      while (cacheCursor_ != nullptr) {
        const cache_entry* entry = cacheCursor_;
        // The cursor moves on before the entry is examined, so both the skip and the return below
        // leave it at the next entry.
        cacheCursor_ = client_->cache.next(entry, -1);
        // Only entries fetched without error and holding data are listed; those in state kWritten
        // or kFlushed are passed over.
        if (entry->state != cachestate::kFetched || entry->error.code != 0 || !entry->data) continue;
        // Only the header part is copied, so reread_record_information can format it without the
        // cache entry.
        record_ = static_cast<const record_header&>(*entry->data);
        if (blob_field_query_test(*selection_, record_)) {
          formatRecord(buffer, capacity, length, separator, fieldList_);
          return 1;
        }
      }
    }
  } catch (...) {
    dropSelection();
    throw;
  }
  // The end closes the selection, and further calls return 0 until a new one is opened.
  dropSelection();
  return 0;
}

// Formats record_ again with the selection's field list, for example after a buffer proved too
// small. It does not advance, and it answers 1 even when no selection is open.
int32_t foreign_server::reread_record_information(char* buffer, int32_t capacity, int32_t* length,
                                                  const counted_string& separator) {
  formatRecord(buffer, capacity, length, separator, fieldList_);
  return 1;
}

void foreign_server::abort_selection() {
  client_->end_scan();
  dropSelection();
}

void foreign_server::get_record_information(counted_string& information, const counted_string& separator,
                                            const counted_string& name, const counted_string& options) {
  record_header_clear(record_);
  client_->read_header(name, record_, &options);
  std::string list = "Name, Type, Last_Update";
  // The range and conversion fields are asked for only when the record has a frequency.
  if (record_.frequency != 0) list += ",,Freq, Start, End, Convert_HiLo, Convert_LoHi";
  list += ",,Description, Source, Units";
  const counted_string custom = record_header_custom_names(record_, counted_string(", "));
  if (custom.length() > 0) {
    list += ",";
    list += counted_string_capitalise_words(custom).view();
  }
  list += ",,Remarks, History";
  counted_string text = format_attribute_values(record_, counted_string(list), separator, true, true);
  // Tabs become line breaks with a three-space indent, except when the separator is itself a tab,
  // since the replacement would then destroy the separators too.
  if (separator.view() != "\t") text = counted_string_replace_all(text, "\t", "\r\n   ");
  information = text;
}

// Collects the distinct custom attribute names of the records matching a query, in order of first
// appearance. It opens a selection of its own, so one the caller had open is lost, and it reads
// the driver directly rather than through read_record_information.
counted_string foreign_server::customAttributeList(const counted_string& given_query,
                                                   const counted_string& separator) {
  const counted_string query = given_query.length() == 0 ? counted_string("name matches *") : given_query;
  select_records_by_query(counted_string("name"), query, counted_string());
  report_status_text("building custom attribute list...");
  // Maps each name to its rank of first appearance. Records with "b;a" and then "a;c" give b=0,
  // a=1, c=2, and after the sort by rank the result is "b;a;c", not the map's alphabetical order.
  std::map<std::string, int32_t> seen;
  int64_t scanned = 0;
  std::clock_t lastReport = std::clock();
  try {
    while (selection_) {
      record_header_clear(record_);
      if (!client_->next_record(record_)) break;
      ++scanned;
      if (blob_field_query_test(*selection_, record_)) {
        const counted_string names = record_header_custom_names(record_, separator);
        const std::string_view all = names.view();
        const std::string_view sep = separator.view();
        size_t start = 0;
        while (!all.empty() && start <= all.size()) {
          size_t at = sep.empty() ? std::string_view::npos : all.find(sep, start);
          if (at == std::string_view::npos) at = all.size();
          counted_string name = counted_string_trim(counted_string(all.substr(start, at - start)));
          (void)counted_string_strip_enclosing_pair(name, '[', ']');
          const std::string key(name.view());
          if (!key.empty() && seen.find(key) == seen.end())
            seen.emplace(key, static_cast<int32_t>(seen.size()));
          start = at + sep.size();
          // With an empty separator the whole text is one name. start would then stay at the
          // text's size and satisfy the loop condition forever, so the loop must be left here.
          if (sep.empty()) break;
        }
      }
      // std::clock counts processor time, so progress is shown and an abort noticed after each
      // half second of computing, not of waiting.
      const std::clock_t now = std::clock();
      if (static_cast<double>(now - lastReport) > 0.5 * CLOCKS_PER_SEC) {
        lastReport = now;
        report_status_string(counted_string(std::to_string(scanned) + " objects scanned..."));
        if (user_abort_requested()) raise_user_abort();
      }
    }
  } catch (...) {
    // An abort raised above also lands here, so the selection and the status line are cleaned up
    // on every way out.
    dropSelection();
    report_status_text("");
    throw;
  }
  dropSelection();
  report_status_text("");
  std::vector<std::pair<int32_t, std::string>> ordered;
  for (const auto& [name, index] : seen) ordered.emplace_back(index, name);
  std::sort(ordered.begin(), ordered.end());
  std::string result;
  result.reserve(4000);
  for (size_t i = 0; i < ordered.size(); ++i) {
    if (i > 0) result += separator.view();
    result += ordered[i].second;
  }
  return counted_string(result);
}

void foreign_server::get_attribute_list(counted_string& list, const counted_string& scan_text,
                                        int32_t add_custom, const counted_string& separator) {
  counted_string standard = field_name_list(separator);
  bool wanted = false;
  client_->wants_custom_attributes(wanted);
  // The scan can be long and replaces any open selection, so it runs only when the caller asks for
  // custom names and the driver wants them.
  if (add_custom != 0 && wanted) {
    const counted_string custom = customAttributeList(scan_text, separator);
    if (custom.length() > 0) {
      standard = standard.length() > 0
                     ? counted_string_concat(counted_string_concat(standard, separator), custom)
                     : custom;
    }
  }
  list = standard;
}

int32_t foreign_server::get_page_count() { return client_->page_count(); }

void foreign_server::get_page_list(counted_string& list, const counted_string& separator,
                                   int32_t* default_index) {
  list = client_->page_list(separator, default_index);
}

void foreign_server::set_active_page(const counted_string& page) { client_->set_active_page(page); }

void foreign_server::get_id_series(counted_string& list, const counted_string& separator, int32_t* index) {
  list = client_->id_series(separator, index);
}

// Changes the bits under mask and keeps the others. From the default 0x10101, mask 0x3 with value
// 0x2 gives 0x10102: reads now use the cache alone, while writes and scans stay with the driver.
void foreign_server::set_memcache_mode(int32_t mask, int32_t value) {
  uint32_t m = static_cast<uint32_t>(mask);
  uint32_t v = static_cast<uint32_t>(value);
  // Zero for both would change nothing, so that pair serves as the request to restore the default
  // mode.
  if (m == 0 && v == 0) {
    m = 0xFFFFFFFFu;
    v = readmode::kDefault;
  }
  readMode_ = (readMode_ & ~m) | v;
}

}  // namespace tamrix
