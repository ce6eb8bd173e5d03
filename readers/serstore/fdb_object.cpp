/*
 * Converts stored objects between memory and their byte form. The two header functions mirror each
 * other offset by offset, and toBinary and fromBinary use them to pack or unpack header, metadata
 * and values as one block. MetaWriter appends tagged fields that MetaReader later walks, finding
 * each value's width from its tag alone. Changing meta or values does not update the sizes in the
 * header, so whoever changes them sets both; isConsistent compares them.
 */
#include "readers/serstore/fdb_object.h"

#include <cstring>
#include <new>

#include "readers/serstore/file_format.h"

namespace tamrix::serstore {

void encodeRecordHeader(const RecordHeader& header, uint8_t* bytes) {
  storeLe32(bytes + 0, static_cast<uint32_t>(header.created));
  storeLe32(bytes + 4, static_cast<uint32_t>(header.updated));
  storeLe32(bytes + 8, header.metaSize);
  storeLe32(bytes + 12, header.dataOffset);
  storeLe32(bytes + 16, header.dataSize);
  bytes[20] = header.objectClass;
  bytes[21] = header.valueType;
  bytes[22] = header.version;
  bytes[23] = header.frequency;
  storeLe32(bytes + 24, static_cast<uint32_t>(header.firstPeriod));
  storeLe32(bytes + 28, static_cast<uint32_t>(header.lastPeriod));
}

RecordHeader decodeRecordHeader(const uint8_t* bytes) {
  RecordHeader header;
  header.created = static_cast<int32_t>(loadLe32(bytes + 0));
  header.updated = static_cast<int32_t>(loadLe32(bytes + 4));
  header.metaSize = loadLe32(bytes + 8);
  header.dataOffset = loadLe32(bytes + 12);
  header.dataSize = loadLe32(bytes + 16);
  header.objectClass = bytes[20];
  header.valueType = bytes[21];
  header.version = bytes[22];
  header.frequency = bytes[23];
  header.firstPeriod = static_cast<int32_t>(loadLe32(bytes + 24));
  header.lastPeriod = static_cast<int32_t>(loadLe32(bytes + 28));
  return header;
}

int fieldWidth(uint8_t tag) {
  // 0x10 gives 1 and so 4 bytes, 0x30 gives 3 and so 1 byte, 0x01 gives 0 and so a text with a
  // length. The other bits have no effect on the width.
  switch ((tag >> 4) & 7) {
    case 0:
    case 5: return -1;
    case 1:
    case 7: return 4;
    case 2:
    case 4: return 8;
    case 3: return 1;
    default:  // 6
      return 2;
  }
}

bool MetaReader::next(MetaField& field) {
  if (position_ >= block_.size()) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(block_.data());
  const uint8_t tag = bytes[position_];
  size_t start = position_ + 1;
  size_t length = 0;
  const int width = fieldWidth(tag);
  if (width < 0) {
    if (start + 2 > block_.size()) return false;
    length = static_cast<size_t>(bytes[start]) | static_cast<size_t>(bytes[start + 1]) << 8;
    start += 2;
  } else {
    length = static_cast<size_t>(width);
  }
  // The value must end inside the block; moving the position to the end makes later calls return
  // false too.
  if (start + length > block_.size()) {
    position_ = block_.size();
    return false;
  }
  field.tag = tag;
  // A view into the caller's block, not a copy, so it lasts only as long as that block.
  field.value = block_.substr(start, length);
  position_ = start + length;
  return true;
}

void MetaWriter::text(uint8_t tag, const std::string& value) {
  bytes_.push_back(tag);
  // Low byte first: a text of 300 bytes gets the length bytes 2C 01.
  bytes_.push_back(static_cast<uint8_t>(value.size()));
  bytes_.push_back(static_cast<uint8_t>(value.size() >> 8));
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

// The tag must be one whose fieldWidth is 1, such as 0x30; with another the reader would misplace
// all fields after it.
void MetaWriter::byte(uint8_t tag, uint8_t value) {
  bytes_.push_back(tag);
  bytes_.push_back(value);
}

void MetaWriter::word(uint8_t tag, uint32_t value) {
  bytes_.push_back(tag);
  uint8_t le[4];
  storeLe32(le, value);
  bytes_.insert(bytes_.end(), le, le + 4);
}

CFdbObject* CFdbObject::createFdbObject() { return new (std::nothrow) CFdbObject(); }

void CFdbObject::delFdbObject(CFdbObject*& obj) {
  delete obj;
  obj = nullptr;
}

void CFdbObject::setMnem(const char* name) { name_ = name != nullptr ? name : ""; }

void CFdbObject::setMetaDates(long created, long updated) {
  if (created != -1) header.created = static_cast<int32_t>(created);
  if (updated != -1) header.updated = static_cast<int32_t>(updated);
}

std::vector<uint8_t> CFdbObject::toBinary() const {
  std::vector<uint8_t> block(kRecordHeaderSize);
  encodeRecordHeader(header, block.data());
  block.insert(block.end(), meta.begin(), meta.end());
  block.insert(block.end(), values.begin(), values.end());
  return block;
}

bool CFdbObject::fromBinary(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kRecordHeaderSize) return false;
  const RecordHeader read = decodeRecordHeader(bytes);
  // Summed in 64 bits, because sizes near 4 GiB would wrap in 32 and pass the check below.
  const uint64_t need = uint64_t{kRecordHeaderSize} + read.metaSize + read.dataSize;
  if (need > size) return false;
  const uint8_t* metaStart = bytes + kRecordHeaderSize;
  const uint8_t* valuesStart = metaStart + read.metaSize;
  // Both copies are made before the object changes, so a failed allocation leaves it as it was.
  std::vector<uint8_t> newMeta(metaStart, valuesStart);
  std::vector<uint8_t> newValues(valuesStart, valuesStart + read.dataSize);
  header = read;
  meta = std::move(newMeta);
  values = std::move(newValues);
  name_.clear();
  return true;
}

bool CFdbObject::isConsistent() const {
  return meta.size() == header.metaSize && (values.empty() || values.size() == header.dataSize);
}

}  // namespace tamrix::serstore
