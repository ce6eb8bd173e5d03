#pragma once
// Byte access to a transport library through its 80-byte records: one
// record is held at a time, values run across record boundaries, and a
// record written at the end of the file is padded with blanks. Header
// records met while reading data end the data (error 103), as the format
// has no other end marker for a member's observations.

#include <array>
#include <cstdint>
#include <span>

namespace tamrix::dataset {

class DatasetFile;

class XportRecordLayer {
 public:
  explicit XportRecordLayer(DatasetFile& file);

  // Reads the record after the current one (a dirty one is written first).
  // Raises 103 naming the file for a short read, and in data mode for a
  // record that begins as a header record.
  void readRecord(bool dataMode);
  [[nodiscard]] uint8_t getByte(bool dataMode);
  void getBytes(std::span<uint8_t> out, bool dataMode);
  [[nodiscard]] int16_t getInt16(bool dataMode);
  [[nodiscard]] int32_t getInt32(bool dataMode);
  void putByte(uint8_t value);
  void putBytes(std::span<const uint8_t> bytes);
  // Writes a dirty record out; the next byte starts the following record.
  void flush();
  // Holds the record that contains `offset`, positioned at that byte; past
  // the end of the file the record is 80 blanks. Raises 103 for a record
  // cut short by the end of the file.
  void seekTo(int64_t offset);
  void seekToEnd();
  // Skips the rest of the current record.
  void skipRestOfRecord() { recordPos_ = 80; }
  // The file offset of the next byte to get or put.  A fresh layer stands
  // at the file's position.
  [[nodiscard]] int64_t position() const { return recordOffset_ + recordPos_; }
  [[nodiscard]] int32_t recordPos() const { return recordPos_; }
  [[nodiscard]] int64_t recordOffset() const { return recordOffset_; }
  [[nodiscard]] std::span<const uint8_t, 80> record() const { return record_; }

 private:
  void loadForWriting(int64_t offset);

  DatasetFile& file_;
  std::array<uint8_t, 80> record_{};
  int64_t recordOffset_ = 0;
  int32_t recordPos_ = 80;
  bool recordDirty_ = false;
};

}  // namespace tamrix::dataset
