// The exports that select, read and change the records of an open database
// by name, pattern and query, and that match the objects of two databases.
// Each is a thin frame around one server operation.
#include <bit>
#include <string_view>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/exports/error_channel.h"
#include "dbengine/exports/handle_table.h"
#include "dbengine/model/data_record.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/host_channel.h"

namespace {

using tamrix::counted_string;

using tamrix::export_text;

// The bulk operations fill count and refused; the caller's pointers are
// written only after success, and a null pointer takes nothing.
template <class Work>
int bulkExport(int* count, int* refused, Work&& work) {
  // The work counts into locals, so a throw from it skips both assignments below: a caller whose
  // count still holds 7 from an earlier call reads 7 again, not a partial total. After a failure
  // the two counts therefore say nothing about how many records were already changed.
  return tamrix::run_export([&] {
    int32_t done = 0;
    int32_t skipped = 0;
    work(done, skipped);
    if (count != nullptr) *count = done;
    if (refused != nullptr) *refused = skipped;
  });
}

}  // namespace

extern "C" {

// Sets up the selection that the read_next_selected_blob calls walk through and that
// abort_selection gives up.
int select_record_by_search(int handle, const char* attributes, const char* query, const char* order_by) {
  return tamrix::run_export([&] {
    // The handle is checked before any of the three texts is converted, because the object
    // expression of a call is evaluated before its arguments.
    tamrix::checked_server(handle).select_records_by_query(export_text(attributes), export_text(query),
                                                           export_text(order_by));
  });
}

// The buffer, its capacity and length go straight to the server, which may fill them before the
// call is known to succeed. The value for found is held back until the server has returned, so a
// failure leaves it as it was.
int read_record(int handle, int* found, char* buffer, int capacity, int* length, const char* separator) {
  return tamrix::run_export([&] {
    const int32_t result = tamrix::checked_server(handle).read_record_information(buffer, capacity, length,
                                                                                  export_text(separator));
    if (found != nullptr) *found = result;
  });
}

// Reads the next record of the current selection and, when data is given, its bytes as well. The
// two server calls differ in their texts alone, so one lambda holds the shared arguments.
int read_next_selected_blob(int handle, int* found, char* buffer, int capacity, int* length,
                            const char* separator, int* size, void* data, int room) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    // Starts at 0 so that size gets a defined value even where the server sets none.
    int32_t bytes = 0;
    const auto next = [&](const counted_string& listSeparator, const counted_string& options) {
      // Without a data buffer the room is passed as -1 whatever the caller gave: a null data with
      // room 4096 becomes -1, a real buffer with room 4096 stays 4096.
      return server.read_next_selected_record(buffer, capacity, length, listSeparator, bytes, &options, data,
                                              data == nullptr ? -1 : room);
    };
    // A server that reads neither text is given the one empty text for both.
    static const counted_string kNone;
    // The choice is made before the texts are built, so the separator is converted and
    // host_page_frequency is called just for a server that reads them.
    const int32_t result = server.next_selected_reads_texts()
                               ? next(export_text(separator), tamrix::host_page_frequency())
                               : next(kNone, kNone);
    // Both outputs are written after the server call has returned, so an exception leaves found
    // and size unchanged.
    if (found != nullptr) *found = result;
    if (size != nullptr) *size = bytes;
  });
}

// The same read without the bytes: the null data selects the -1 room, and size is still reported.
// The selection moves on exactly as it does with a data buffer, because it is the same server
// call.
int open_next_selected_blob(int handle, int* found, char* buffer, int capacity, int* length,
                            const char* separator, int* size) {
  return read_next_selected_blob(handle, found, buffer, capacity, length, separator, size, nullptr, -1);
}

// The server's own result is dropped here, unlike in read_record, so found carries no answer from
// it.
int reread_record(int handle, int* found, char* buffer, int capacity, int* length, const char* separator) {
  return tamrix::run_export([&] {
    (void)tamrix::checked_server(handle).reread_record_information(buffer, capacity, length,
                                                                   export_text(separator));
    // Reached when nothing was thrown, so a caller sees either 1 or its old value, never 0.
    if (found != nullptr) *found = 1;
  });
}

int abort_selection(int handle) {
  return tamrix::run_export([handle] { tamrix::checked_server(handle).abort_selection(); });
}

// Asks whether a record exists without reading it. Three answers are possible: 1 for present, 0
// for absent and -1 for a server that is not a personal_server and so cannot be asked this way.
int find_record_by_name(int handle, const char* name, int* found) {
  return tamrix::run_export([&] {
    // The cast to a pointer gives null for another kind of server instead of throwing, which makes
    // that case an answer in found and not a failure of the export.
    auto* native = dynamic_cast<tamrix::personal_server*>(&tamrix::checked_server(handle));
    // Groups as null gives -1, otherwise 1 or 0; the name is converted in the second case alone.
    const int answer = native == nullptr ? -1 : native->has_record(export_text(name)) ? 1 : 0;
    if (found != nullptr) *found = answer;
  });
}

int select_record_by_name(int handle, char* buffer, int capacity, int* length, const char* separator,
                          const char* attributes, const char* name) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    // Fetched after the handle check, so a bad handle fails before host_page_frequency is called.
    // The local also keeps the text alive for the whole server call.
    const counted_string options = tamrix::host_page_frequency();
    server.select_record_by_name(buffer, capacity, length, export_text(separator), export_text(attributes),
                                 export_text(name), options);
  });
}

// Unlike select_record_by_name, this one collects the text in a local string first, so the
// caller's buffer stays untouched when the server throws.
int get_record_info_by_name(int handle, char* buffer, int capacity, int* length, const char* separator,
                            const char* name) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    const counted_string options = tamrix::host_page_frequency();
    counted_string information;
    server.get_record_information(information, export_text(separator), export_text(name), options);
    // The view points into information, which has to outlive the copy.
    tamrix::copy_to_caller_buffer(information.view(), buffer, capacity, length);
  });
}

int get_last_record_written(int handle, char* buffer, int capacity, int* length) {
  return tamrix::run_export([&] {
    // The name is kept in a local because the view passed on below refers to its storage.
    const counted_string name = tamrix::checked_server(handle).get_last_record_name();
    tamrix::copy_to_caller_buffer(name.view(), buffer, capacity, length);
  });
}

// The assignments come before the name, here and in the server call. Both are plain text, so
// swapped arguments would still compile.
int update_record_by_name(int handle, const char* assignments, const char* name) {
  return tamrix::run_export(
      [&] { tamrix::checked_server(handle).update_record(export_text(assignments), export_text(name)); });
}

int update_record_by_search(int handle, int* count, int* refused, const char* assignments,
                            const char* query) {
  // The lambda's done and skipped are references to the locals of bulkExport, not to the caller's
  // count and refused, which are therefore safe to pass as null.
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::checked_server(handle).update_record_by_query(done, skipped, export_text(assignments),
                                                          export_text(query));
  });
}

int delete_record_by_name(int handle, const char* name) {
  return tamrix::run_export([&] { tamrix::checked_server(handle).delete_record(export_text(name)); });
}

// The pattern and query forms report two counts, while delete_record_by_name reports nothing
// beyond its result code: with one named record, success or failure says it all.
int delete_record_by_pattern(int handle, int* count, int* refused, const char* pattern) {
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::checked_server(handle).delete_record_by_pattern(done, skipped, export_text(pattern));
  });
}

int delete_record_by_search(int handle, int* count, int* refused, const char* query) {
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::checked_server(handle).delete_record_by_query(done, skipped, export_text(query));
  });
}

// The overwrite value is handed on as the int it came as, without being reduced to 0 or 1, so its
// meaning is settled by the server.
int copy_record_by_name(int handle, const char* name, const char* new_name, int overwrite) {
  return tamrix::run_export([&] {
    tamrix::checked_server(handle).copy_record(export_text(name), export_text(new_name), overwrite);
  });
}

int copy_record_by_pattern(int handle, int* count, int* refused, const char* pattern,
                           const char* destination_pattern, int overwrite) {
  // The destination is a pattern as well, since one call can produce many names; the server
  // derives each of them from it.
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::checked_server(handle).copy_record_by_pattern(done, skipped, export_text(pattern),
                                                          export_text(destination_pattern), overwrite);
  });
}

int copy_record_by_search(int handle, int* count, int* refused, const char* query,
                          const char* destination_pattern, int overwrite) {
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::checked_server(handle).copy_record_by_query(done, skipped, export_text(query),
                                                        export_text(destination_pattern), overwrite);
  });
}

int transfer_record_by_name(int handle, const char* name, int destination_handle,
                            const char* destination_name, int overwrite) {
  return tamrix::run_export([&] {
    // Both handles are checked, source first, before either server is used.
    tamrix::ObjectServer& source = tamrix::checked_server(handle);
    // This reference is obtained before any record is touched, so a bad destination handle fails
    // with the source unchanged. Equal handles are not treated specially here.
    tamrix::ObjectServer& destination = tamrix::checked_server(destination_handle);
    source.transfer_record(export_text(name), destination, export_text(destination_name), overwrite);
  });
}

int transfer_record_by_pattern(int handle, int* count, int* refused, const char* pattern,
                               int destination_handle, const char* destination_pattern, int overwrite) {
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::ObjectServer& source = tamrix::checked_server(handle);
    // Resolved inside the work, so a bad handle of either database also leaves the caller's count
    // and refused as they were.
    tamrix::ObjectServer& destination = tamrix::checked_server(destination_handle);
    source.transfer_record_by_pattern(done, skipped, export_text(pattern), destination,
                                      export_text(destination_pattern), overwrite);
  });
}

int transfer_record_by_search(int handle, int* count, int* refused, const char* query, int destination_handle,
                              const char* destination_pattern, int overwrite) {
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::ObjectServer& source = tamrix::checked_server(handle);
    tamrix::ObjectServer& destination = tamrix::checked_server(destination_handle);
    // The query is passed with the source's arguments and the pattern with the destination's,
    // matching the order in which the server takes them.
    source.transfer_record_by_query(done, skipped, export_text(query), destination,
                                    export_text(destination_pattern), overwrite);
  });
}

// Unlike copy and transfer, the rename exports take no overwrite argument, so a caller cannot
// choose here what happens when the new name is taken.
int rename_record_by_name(int handle, const char* name, const char* new_name) {
  return tamrix::run_export(
      [&] { tamrix::checked_server(handle).rename_record(export_text(name), export_text(new_name)); });
}

int rename_record_by_pattern(int handle, int* count, int* refused, const char* pattern,
                             const char* new_pattern) {
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::checked_server(handle).rename_record_by_pattern(done, skipped, export_text(pattern),
                                                            export_text(new_pattern));
  });
}

int rename_record_by_search(int handle, int* count, int* refused, const char* query,
                            const char* new_pattern) {
  return bulkExport(count, refused, [&](int32_t& done, int32_t& skipped) {
    tamrix::checked_server(handle).rename_record_by_query(done, skipped, export_text(query),
                                                          export_text(new_pattern));
  });
}

// Works on two format numbers and a name, with no handle, so no database has to be open.
int propose_name(int source_format, const char* name, int destination_format, const char* option,
                 char* buffer, int capacity, int* length, unsigned char* changed) {
  return tamrix::run_export([&] {
    // Serves as input and output: it starts as the given name and propose_object_name alters it in
    // place.
    counted_string proposal = export_text(name);
    // Built even for a null option so that its address can be taken below, but a null option is
    // still passed on as null. That keeps an option left out distinct from an empty one.
    const counted_string given = export_text(option);
    const int32_t altered = tamrix::propose_object_name(source_format, proposal, destination_format,
                                                        option == nullptr ? nullptr : &given);
    tamrix::copy_to_caller_buffer(proposal.view(), buffer, capacity, length);
    // Reduced to 0 or 1 because the target is one byte: an altered value of 256 stored directly
    // would become 0 and read as unchanged.
    if (changed != nullptr) *changed = altered != 0 ? 1 : 0;
  });
}

// Starts a match whose pairs next_match then delivers one by one. No match handle is returned, so
// the progress is kept behind start_match and next_matched_pair and this call has to come first.
int initialize_match(int source_handle, int destination_handle, const char* source_pattern,
                     const char* destination_pattern, const char* source_query,
                     const char* destination_query) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& source = tamrix::checked_server(source_handle);
    tamrix::ObjectServer& destination = tamrix::checked_server(destination_handle);
    tamrix::start_match(source, destination, export_text(source_pattern), export_text(destination_pattern),
                        export_text(source_query), export_text(destination_query));
  });
}

int next_match(unsigned char* found, char* buffer1, int capacity1, int* length1, char* buffer2, int capacity2,
               int* length2) {
  return tamrix::run_export([&] {
    counted_string first;
    counted_string second;
    const bool more = tamrix::next_matched_pair(first, second);
    // Both names are copied out whether or not there was another pair. Text in the buffers is thus
    // no sign of a match; found alone tells the end.
    tamrix::copy_to_caller_buffer(first.view(), buffer1, capacity1, length1);
    tamrix::copy_to_caller_buffer(second.view(), buffer2, capacity2, length2);
    if (found != nullptr) *found = more ? 1 : 0;
  });
}

// Compares one object from each database and spreads the findings over optional outputs. The
// result code of the comparison goes to result, while the return value tells whether the call
// itself failed.
int compare_objects(int handle1, const char* name1, int handle2, const char* name2, int* result,
                    int* first_offset, int* last_offset, double* overlap_start, int* overlap_length,
                    int* differences, int* first_difference, int* last_difference, double* smallest_relative,
                    double* largest_relative, double tolerance, int* only_in_second, int* only_in_first,
                    int* attributes_different, const char* attributes) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& left = tamrix::checked_server(handle1);
    tamrix::ObjectServer& right = tamrix::checked_server(handle2);
    tamrix::data_record_comparison comparison;
    const int32_t code = tamrix::compare_database_objects(left, export_text(name1), right, export_text(name2),
                                                          tolerance, export_text(attributes), comparison);
    // Target and value types are deduced separately, so an int or double output takes its field by
    // ordinary conversion, and a null target skips that finding alone.
    const auto put = [](auto* target, auto value) {
      if (target != nullptr) *target = value;
    };
    put(result, code);
    put(first_offset, comparison.first_offset);
    put(last_offset, comparison.last_offset);
    // No date: the stored missing value.
    const bool noDate = comparison.overlap_start.day < 0 && comparison.overlap_start.ms == -1;
    // The missing value is defined by its bits, so they are reinterpreted and not converted as a
    // number. Otherwise the milliseconds become a fraction of the day: day 100 with ms 43,200,000
    // gives 100.5. The missing case needs both a negative day and ms -1, so day -1 with ms
    // 21,600,000 is still a date, -0.75.
    put(overlap_start, noDate ? std::bit_cast<double>(tamrix::kStoredMissingBits)
                              : comparison.overlap_start.day + comparison.overlap_start.ms / 86'400'000.0);
    put(overlap_length, comparison.overlap_length);
    put(differences, comparison.differences);
    put(first_difference, comparison.first_difference);
    put(last_difference, comparison.last_difference);
    put(smallest_relative, comparison.smallest_relative);
    put(largest_relative, comparison.largest_relative);
    put(only_in_second, comparison.only_in_second);
    put(only_in_first, comparison.only_in_first);
    put(attributes_different, comparison.attributes_different);
  });
}

}  // extern "C"
