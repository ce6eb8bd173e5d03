#pragma once
// Recovery from a damaged record file: a byte-by-byte search of the whole
// file for header and data records by their markers, trusting nothing of
// the file's header, page tables or allocator. The found records feed the
// rebuild of a new database.
//
// Every candidate is checked against the file's length before anything of
// it is read; one that fails a test is passed over and the search goes on.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "dbengine/query/field_layout.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

struct record_view;

// Searches the file (status texts "Searching for headers...",
// "Searching for objects..." with progress counts; 902 when the user
// stops). `data_positions` gets every data record found, ascending;
// `header_positions` at the same index the header record of the same serial
// (the last such found) or -1. The result is the field layout of the first
// header accepted (the first of versions 100, 200, 300, 400 whose width it
// has), or null when none was.
const field_layout* scan_damaged_file(file_handle& file, shared_buffer& data_positions,
                                      shared_buffer& header_positions);

// The header bytes of a found header record, under the scan's layout.
void read_found_header(record_view& view, file_handle& file, int64_t position);

// Opens found data records for one password text: a record whose digest is
// set and is not the text's raises 202. Each record carries the salt its
// digest was made with; digests are derived once per salt.
class found_data_reader {
 public:
  explicit found_data_reader(const counted_string& password) : password_(password) {}

  // A read-only window on the data of the record at `position` and its
  // length; 108 when the record is not whole.
  std::unique_ptr<subfile_handle> open_found_data(file_handle& file, int64_t position, int32_t& n);

 private:
  counted_string password_;
  std::unordered_map<uint32_t, uint32_t> digests_;
};

}  // namespace tamrix
