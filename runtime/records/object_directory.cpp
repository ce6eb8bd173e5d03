/*
 * Turns directory entries into their stored bytes and back, and keeps a section's entries in a
 * table filled from its low end. An entry travels in two parts, so a whole one needs both calls of
 * a pair. Writing is little-endian throughout; only decoding the first part takes a byte order.
 */
#include "runtime/records/object_directory.h"

#include <algorithm>
#include <cstring>

#include "runtime/error_codes.h"
#include "runtime/records/record_bytes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kNameTooLong = 503;

}  // namespace

std::string_view DirEntry::name() const {
  // Only the first 29 bytes are searched, so a stored name without a NUL still gives 29
  // characters.
  const void* end = std::memchr(nameBytes.data(), 0, kNameBytes - 1);
  const size_t n = end == nullptr ? size_t{kNameBytes - 1}
                                  : static_cast<size_t>(static_cast<const char*>(end) - nameBytes.data());
  return {nameBytes.data(), n};
}

bool DirEntry::setName(std::string_view text) {
  if (threadErrorPending()) return false;
  // 29 characters fit, as the fill with zeros leaves byte 30 for the NUL. A refused text leaves
  // the old name in place.
  if (text.size() >= kNameBytes) {
    threadErrorSet(kNameTooLong);
    return false;
  }
  nameBytes.fill(0);
  std::memcpy(nameBytes.data(), text.data(), text.size());
  return true;
}

void DirEntry::encode(uint8_t* out) const {
  std::memset(out, 0, kBytes);
  ref.toBytes(out);
  std::memcpy(out + 18, nameBytes.data(), kNameBytes);
  records::storeI16(out + 48, codeWord);
  records::storeI32(out + 50, labelRef);
  records::storeI32(out + 54, changeTime);
  records::storeI16(out + 58, objectType);
  records::storeI32(out + 60, entryConstant);
  out[64] = createdFlag;
  out[65] = oldFlag35Copy;
  std::memcpy(out + 66, displayCodes.data(), 4);
}

void DirEntry::encodeExtension(uint8_t* out) const {
  out[0] = displayCodes[4];
  out[1] = oldFlag35Place;
  out[2] = flag35;
  std::memcpy(out + 3, reserved.data(), reserved.size());
  records::storeI32(out + 8, attributeRecordRef);
}

void DirEntry::decode(const uint8_t* bytes, bool bigEndian) {
  ref = ObjRef::fromBytes(bytes, bigEndian);
  std::memcpy(nameBytes.data(), bytes + 18, kNameBytes);
  codeWord = records::loadI16(bytes + 48);
  labelRef = records::loadI32(bytes + 50, bigEndian);
  changeTime = records::loadTime(bytes + 54, bigEndian);
  objectType = records::loadI16(bytes + 58, bigEndian);
  entryConstant = records::loadI32(bytes + 60);
  createdFlag = bytes[64];
  oldFlag35Copy = bytes[65];
  std::memcpy(displayCodes.data(), bytes + 66, 4);
}

void DirEntry::decodeExtension(const uint8_t* bytes, int32_t n) {
  uint8_t extension[kExtensionBytes] = {};
  // Fields past the first n bytes become 0: with n = 3 flag 35 is read, while the reserved bytes
  // and the attribute reference are 0.
  std::memcpy(extension, bytes, static_cast<size_t>(std::clamp(n, 0, kExtensionBytes)));
  displayCodes[4] = extension[0];
  oldFlag35Place = extension[1];
  flag35 = extension[2];
  std::memcpy(reserved.data(), extension + 3, reserved.size());
  attributeRecordRef = records::loadI32(extension + 8);
}

NobTable::NobTable(int32_t first, int32_t last) : first_(first), last_(last) {
  const int64_t n = int64_t{last} - first + 1;
  if (n > 0) entries_.resize(static_cast<size_t>(n));
}

int32_t NobTable::byteSize() const {
  // The 30 bytes of the head plus 82 per entry: for indexes 0 to 9, 82 x 9 + 112 = 850 = 30 + 820.
  return static_cast<int32_t>(int64_t{kWrittenEntrySize} * (int64_t{last_} - first_) + 112);
}

int32_t NobTable::add(const DirEntry& entry) {
  if (threadErrorPending()) return 0;
  while (firstMaybeFree_ < entries_.size() && !entries_[firstMaybeFree_].isFree()) ++firstMaybeFree_;
  if (firstMaybeFree_ == entries_.size()) {
    threadErrorSet(errorcode::kDirectoryFull);
    return 0;
  }
  // The search mark stays here; the next call passes this place because its type is not 0. An
  // entry stored with type 0 would be overwritten.
  entries_[firstMaybeFree_] = entry;
  return first_ + static_cast<int32_t>(firstMaybeFree_);
}

}  // namespace tamrix
