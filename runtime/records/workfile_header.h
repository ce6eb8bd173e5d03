#pragma once
// The header at the start of every section of a workfile file, 180 bytes
// (148 in the older form, which ends before the date descriptor). The bytes
// are kept as the file holds them, little-endian; a header read from a
// big-endian file is put into that order once, by fromBigEndian.
//
//   0  22  magic text with its NUL            113  1  date format (workfile)
//  32   1  byte order, nonzero: big-endian    114  4  page record index
//  33   1  single-object image                118  4  top object time
//  34   2  major version (8)                  122 18  page range record
//  36   2  minor version (613)                140  4  observation count
//  38   4  label text position                144  4  next section, 0 for the last
//  42   4  label text length, -1 for none     148 32  date descriptor record
//  46   2  top object type
// A workfile section: 48 (1) active page, 70 (18) directory reference. A
// single-object image: 48 (18) object reference, 66 (30) name, 96 (2) code
// word, 98 (4) entry constant, 102 (1) reserved, 103 (5) display codes,
// 108 (4) attribute record reference.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>

#include "runtime/records/obj_ref.h"
#include "runtime/records/record_bytes.h"

namespace tamrix {

class WorkfileHeader {
 public:
  static constexpr int32_t kBytes = 180;
  static constexpr int32_t kOlderBytes = 148;
  static constexpr std::string_view kWorkfileMagic = "New Brenlock Workfile";
  static constexpr std::string_view kImageMagic = "Tamrix File";
  static constexpr std::string_view kCompressedMagic = "Tamrix File V01";
  // The start that every magic of this family shares, compared with case.
  static constexpr std::string_view kFamilyPrefix = "Tamrix Fil";

  enum class Magic { kAccepted, kNewer, kForeign };

  WorkfileHeader() { clear(); }
  void clear() { bytes_.fill(0); }
  uint8_t* bytes() { return bytes_.data(); }
  const uint8_t* bytes() const { return bytes_.data(); }

  // Whether the bytes start with one of the three magics and its NUL; a
  // text that starts with the family prefix otherwise is a newer file's.
  Magic magic() const;
  void setMagic(std::string_view text);
  // Reverses the numbers of a header read from a big-endian file. In a
  // single-object image the bytes at 70 belong to the name and stay.
  void fromBigEndian();

  bool isBigEndian() const { return bytes_[32] != 0; }
  void setByteOrder(uint8_t flag) { bytes_[32] = flag; }
  bool isSingleObject() const { return bytes_[33] != 0; }
  void setSingleObject(bool single) { bytes_[33] = single ? 1 : 0; }
  // Major version x 100,000 + minor version, both signed 16-bit; held to
  // the 32-bit range. A major version past 21,474 leaves it; such a file is
  // newer than any rule, and the comparisons only need the order kept.
  int32_t version() const {
    const int64_t version = int64_t{i16(34)} * 100000 + i16(36);
    return static_cast<int32_t>(std::clamp<int64_t>(version, INT32_MIN, INT32_MAX));
  }
  void setVersion(int16_t major, int16_t minor);

  int32_t labelTextPosition() const { return i32(38); }
  int32_t labelTextLength() const { return i32(42); }
  void setLabelText(int32_t position, int32_t length) {
    setI32(38, position);
    setI32(42, length);
  }
  int16_t topObjectType() const { return i16(46); }
  void setTopObjectType(int16_t type) { setI16(46, type); }
  int32_t topObjectTime() const { return i32(118); }
  void setTopObjectTime(int32_t seconds) { setI32(118, seconds); }

  // Workfile sections.
  uint8_t activePage() const { return bytes_[48]; }
  void setActivePage(uint8_t index) { bytes_[48] = index; }
  ObjRef directoryRef() const { return ObjRef::fromBytes(bytes_.data() + 70, false); }
  void setDirectoryRef(const ObjRef& ref) { ref.toBytes(bytes_.data() + 70); }
  uint8_t dateFormat() const { return bytes_[113]; }
  void setDateFormat(uint8_t format) { bytes_[113] = format; }
  int32_t pageRecordIndex() const { return i32(114); }
  void setPageRecordIndex(int32_t index) { setI32(114, index); }
  int32_t observationCount() const { return i32(140); }
  void setObservationCount(int32_t count) { setI32(140, count); }
  int32_t nextSection() const { return i32(144); }
  void setNextSection(int32_t position) { setI32(144, position); }
  // The stored page range (18 bytes) and date descriptor (32 bytes).
  uint8_t* pageRangeBytes() { return bytes_.data() + 122; }
  uint8_t* dateDescriptorBytes() { return bytes_.data() + 148; }

  // Single-object images.
  ObjRef objectRef() const { return ObjRef::fromBytes(bytes_.data() + 48, false); }
  // The name up to its NUL, at most 29 characters.
  std::string_view objectName() const;
  const uint8_t* imageField(int32_t offset) const { return bytes_.data() + offset; }
  uint8_t* imageField(int32_t offset) { return bytes_.data() + offset; }

 private:
  // Inline: an image's entry, label and range are read from these words.
  int16_t i16(int32_t at) const { return records::loadI16(bytes_.data() + at); }
  int32_t i32(int32_t at) const { return records::loadI32(bytes_.data() + at); }
  void setI16(int32_t at, int16_t v) { records::storeI16(bytes_.data() + at, v); }
  void setI32(int32_t at, int32_t v) { records::storeI32(bytes_.data() + at, v); }

  std::array<uint8_t, kBytes> bytes_{};
};

}  // namespace tamrix
