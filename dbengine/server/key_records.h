#pragma once
// The key records of directory databases (format 16): the index file
// (".ind") holds one record of 84 bytes per object, numbered from 1 in the
// order the key file pairs them with names. A record gives the object's
// frequency kind, its first and last period (year x 100 + period), the
// position of its values in the data file and a description of up to 72
// characters. All files of such a database are read least significant byte
// first.
//
// The index file comes from another program: a record number is checked
// against the file's length before the file is positioned, and a value
// position against the data file's length before it is used (103 with the
// file's name otherwise).

#include <cstdint>

#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

inline constexpr int32_t kKeyRecordBytes = 84;
inline constexpr int32_t kKeyRecordTextBytes = 72;

// One 84-byte key record of a directory database's index file.
struct marrowby_key_record {
  int8_t frequency_kind = 0;
  int8_t unused1 = 0;
  int16_t first_period = 0;
  int16_t last_period = 0;
  int8_t unused2 = 0;
  int8_t unused3 = 0;
  // The raw 32 bits of the value position (an int, or an old-style binary
  // single for ".dt" data files).
  int32_t position = 0;
  // The description; text[72] is the NUL that every read sets.
  char text[kKeyRecordTextBytes + 1] = {};
};

// Reads one record from the stream's current position, field by field in
// the stream's byte order, then ends the text. A record cut short raises
// the stream's error (103) and leaves the text unended.
void read_key_record(marrowby_key_record& record, readable_stream& stream);

// Positions the index file at record `number` (1-based; offset
// (number - 1) x 84) and reads it. A number below 1, or one whose record
// does not lie whole inside the file, raises 103 with the file's name
// before anything is read.
void read_key_record_number(marrowby_key_record& record, seekable_stream& index, int64_t index_length,
                            int32_t number);

// The number of whole records an index file of that length holds.
[[nodiscard]] constexpr int64_t key_record_count(int64_t index_length) {
  return index_length < 0 ? 0 : index_length / kKeyRecordBytes;
}

// The record's value position as a whole number: the stored int, or for a
// ".dt" data file the old-style binary single converted and truncated
// toward zero. False when the single is no finite number inside the int
// range.
[[nodiscard]] bool key_record_position(const marrowby_key_record& record, bool mbf_data_file,
                                       int64_t& position);

// The byte offset in the data file of the record's values: position 1 is
// offset 0, each unit 4 bytes. Raises 103 with the data file's name when
// the position is not a number, is below 1, or `value_bytes` bytes from
// there do not fit inside the data file of `data_length` bytes.
[[nodiscard]] int64_t key_record_data_offset(const marrowby_key_record& record, bool mbf_data_file,
                                             int64_t data_length, int64_t value_bytes,
                                             const counted_string& data_name);

}  // namespace tamrix
