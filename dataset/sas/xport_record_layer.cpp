/*
 * Turns single-byte gets and puts into whole 80-byte reads and writes. recordOffset_ plus
 * recordPos_ gives the next byte; a position of 80 means the held record is used up, so the next
 * get reads, or the next put loads, the record 80 bytes further on. A record filled by puts is
 * written at once, while a partly filled one waits for flush, which runs before another record is
 * read or sought.
 */
#include "dataset/sas/xport_record_layer.h"

#include <cstring>

#include "dataset/base/dataset_file.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

constexpr char kHeaderStart[] = "HEADER RECORD*******";

}  // namespace

XportRecordLayer::XportRecordLayer(DatasetFile& file) : file_(file) {
  record_.fill(' ');
  // With recordPos_ at 80 this makes position() equal the file's position: at 240 the offset is
  // 160, and 160 + 80 is 240.
  recordOffset_ = file_.tell() - 80;
}

void XportRecordLayer::readRecord(bool dataMode) {
  flush();
  const int64_t offset = recordOffset_ + 80;
  // Counts as used up until the record is accepted, so a get after a refused record moves on to
  // the one behind it.
  recordPos_ = 80;
  file_.seek(offset);
  recordOffset_ = offset;
  if (file_.read_chars(record_.data(), 80) != 80)
    throw db_exception::with_whole_text(kErrorFileIoFailed, file_.name());
  if (dataMode && std::memcmp(record_.data(), kHeaderStart, sizeof kHeaderStart - 1) == 0)
    throw db_exception::with_whole_text(kErrorFileIoFailed, file_.name());
  recordPos_ = 0;
}

void XportRecordLayer::loadForWriting(int64_t offset) {
  recordOffset_ = offset;
  recordPos_ = 0;
  record_.fill(' ');
  // Bytes already in the file at this record are kept around what is put.
  if (file_.size() > offset) {
    file_.seek(offset);
    (void)file_.read_chars(record_.data(), 80);
  }
}

uint8_t XportRecordLayer::getByte(bool dataMode) {
  if (recordPos_ == 80) readRecord(dataMode);
  return record_[recordPos_++];
}

void XportRecordLayer::getBytes(std::span<uint8_t> out, bool dataMode) {
  for (uint8_t& b : out) b = getByte(dataMode);
}

int16_t XportRecordLayer::getInt16(bool dataMode) {
  // Fetched in its own statement because the operands of | have no fixed evaluation order, and the
  // bytes could swap.
  const uint8_t high = getByte(dataMode);
  return static_cast<int16_t>((high << 8) | getByte(dataMode));
}

int32_t XportRecordLayer::getInt32(bool dataMode) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | getByte(dataMode);
  return static_cast<int32_t>(value);
}

void XportRecordLayer::putByte(uint8_t value) {
  if (recordPos_ == 80) loadForWriting(recordOffset_ + 80);
  record_[recordPos_++] = value;
  recordDirty_ = true;
  if (recordPos_ == 80) flush();
}

void XportRecordLayer::putBytes(std::span<const uint8_t> bytes) {
  for (const uint8_t b : bytes) putByte(b);
}

void XportRecordLayer::flush() {
  if (!recordDirty_) return;
  // Past the end of the file nothing of the record is known: blanks pad
  // it, as the format fills every last record.
  if (file_.size() <= recordOffset_ + recordPos_)
    std::memset(record_.data() + recordPos_, ' ', static_cast<size_t>(80 - recordPos_));
  file_.seek(recordOffset_);
  file_.write(record_.data(), 80);
  recordDirty_ = false;
  // The next byte put or got starts the following record.
  recordPos_ = 80;
}

void XportRecordLayer::seekTo(int64_t offset) {
  flush();
  const int64_t base = offset / 80 * 80;
  if (base >= file_.size()) {
    loadForWriting(base);
  } else {
    // readRecord steps 80 forward, so it starts one record early: offset 165 has base 160, reads
    // from 80 + 80 and ends at position 5.
    recordOffset_ = base - 80;
    readRecord(false);
  }
  recordPos_ = static_cast<int32_t>(offset - base);
}

void XportRecordLayer::seekToEnd() {
  flush();
  loadForWriting(file_.size());
}

}  // namespace tamrix::dataset
