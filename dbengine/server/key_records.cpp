#include "dbengine/server/key_records.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/sys/engine_helpers.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {

void read_key_record(marrowby_key_record& record, readable_stream& stream) {
  record.frequency_kind = stream.read_char();
  record.unused1 = stream.read_char();
  record.first_period = stream.read_short();
  record.last_period = stream.read_short();
  record.unused2 = stream.read_char();
  record.unused3 = stream.read_char();
  record.position = stream.read_long();
  stream.read_block(record.text, kKeyRecordTextBytes);
  record.text[kKeyRecordTextBytes] = '\0';
}

void read_key_record_number(marrowby_key_record& record, seekable_stream& index, int64_t index_length,
                            int32_t number) {
  // The offset is a signed 32-bit value; a number whose record would start
  // past that range, or past the file, has no record.
  if (number < 1 || static_cast<int64_t>(number) > key_record_count(index_length))
    throw file_io_failed(index.stream_name());
  const int64_t offset = static_cast<int64_t>(number - 1) * kKeyRecordBytes;
  if (offset > std::numeric_limits<int32_t>::max()) throw file_io_failed(index.stream_name());
  index.seek_from(static_cast<int32_t>(offset), kSeekFromStart);
  read_key_record(record, index);
}

bool key_record_position(const marrowby_key_record& record, bool mbf_data_file, int64_t& position) {
  if (!mbf_data_file) {
    position = record.position;
    return true;
  }
  // The four bytes as they stand in the file, least significant first.
  const auto raw = static_cast<uint32_t>(record.position);
  const unsigned char mbf[4] = {static_cast<unsigned char>(raw), static_cast<unsigned char>(raw >> 8),
                                static_cast<unsigned char>(raw >> 16), static_cast<unsigned char>(raw >> 24)};
  unsigned char ieee[4];
  (void)platform::mbf_single_to_ieee(mbf, ieee);
  const uint32_t bits = static_cast<uint32_t>(ieee[0]) | (static_cast<uint32_t>(ieee[1]) << 8) |
                        (static_cast<uint32_t>(ieee[2]) << 16) | (static_cast<uint32_t>(ieee[3]) << 24);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0f) return false;
  position = static_cast<int64_t>(std::trunc(static_cast<double>(value)));
  return true;
}

int64_t key_record_data_offset(const marrowby_key_record& record, bool mbf_data_file, int64_t data_length,
                               int64_t value_bytes, const counted_string& data_name) {
  int64_t position = 0;
  if (!key_record_position(record, mbf_data_file, position) || position < 1 || value_bytes < 0)
    throw file_io_failed(data_name);
  const int64_t offset = (position - 1) * 4;
  if (offset > data_length || value_bytes > data_length - offset) throw file_io_failed(data_name);
  return offset;
}

}  // namespace tamrix
