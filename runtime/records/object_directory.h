#pragma once
// The object directory of a workfile section: a head of 30 bytes, then the
// 70-byte entries, then each entry's extension (entry size - 70 bytes; the
// writer uses 82, so 12). An entry names one object: the reference of its
// record, its name and the header fields of the object model that the file
// keeps.
//
// Head: int32 first index, int32 last index, int16 entry size, int16
// reserved, an 18-byte reference written cleared.
// Entry: 0 record reference, 18 name (30, NUL-terminated), 48 code word,
// 50 label reference, 54 change time, 58 object type, 60 entry constant,
// 64 created flag, 65 old flag-35 copy, 66 display codes 0-3, then the
// extension: 70 display code 4, 71 old flag-35 place, 72 flag 35,
// 73 reserved (5), 78 attribute record reference.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/records/obj_ref.h"

namespace tamrix {

struct DirEntry {
  static constexpr int32_t kBytes = 70;
  static constexpr int32_t kExtensionBytes = 12;
  static constexpr int32_t kNameBytes = 30;
  // What every writer puts at offset 60; readers ignore it.
  static constexpr int32_t kEntryConstant = 1049184;

  ObjRef ref;
  std::array<char, kNameBytes> nameBytes{};
  int16_t codeWord = 0;
  int32_t labelRef = 0;
  int32_t changeTime = 0;
  int16_t objectType = 0;
  int32_t entryConstant = 0;
  uint8_t createdFlag = 0;
  uint8_t oldFlag35Copy = 0;
  std::array<uint8_t, 5> displayCodes{};  // 0-3 in the entry, 4 in the extension
  uint8_t oldFlag35Place = 0;
  uint8_t flag35 = 0;
  std::array<uint8_t, 5> reserved{};
  int32_t attributeRecordRef = 0;

  void clear() { *this = DirEntry{}; }
  bool isFree() const { return ref.type == 0; }
  // The name up to its NUL, at most 29 characters.
  std::string_view name() const;
  // Names of 30 or more characters are refused with error 503.
  [[nodiscard]] bool setName(std::string_view text);

  // The 70 bytes of the entry and the 12 of its extension, little-endian.
  void encode(uint8_t* out) const;
  void encodeExtension(uint8_t* out) const;
  // Numbers of the entry's reference, label reference, change time (a time
  // stamp) and object type come reversed from a big-endian file; the
  // extension is never reversed. The extension takes its first n bytes.
  void decode(const uint8_t* bytes, bool bigEndian);
  void decodeExtension(const uint8_t* bytes, int32_t n);
};

class NobTable {
 public:
  // The entry size the writer uses: the entry and its extension.
  static constexpr int16_t kWrittenEntrySize = DirEntry::kBytes + DirEntry::kExtensionBytes;
  static constexpr int32_t kHeadBytes = 30;

  // Cleared entries first..last (none when last is below first).
  NobTable(int32_t first, int32_t last);

  int32_t firstIndex() const { return first_; }
  int32_t lastIndex() const { return last_; }
  int32_t count() const { return static_cast<int32_t>(entries_.size()); }
  int16_t entrySize() const { return entrySize_; }
  void setEntrySize(int16_t size) { entrySize_ = size; }
  int16_t reservedWord() const { return reserved_; }
  void setReservedWord(int16_t word) { reserved_ = word; }
  const ObjRef& reference() const { return ref_; }
  void setReference(const ObjRef& ref) { ref_ = ref; }

  // 82 x (last - first) + 112: the bytes written for the entry size 82.
  int32_t byteSize() const;
  bool hasIndex(int32_t index) const { return index >= first_ && index <= last_; }
  DirEntry& at(int32_t index) { return entries_[static_cast<size_t>(index - first_)]; }
  const DirEntry& at(int32_t index) const { return entries_[static_cast<size_t>(index - first_)]; }
  // Stores the entry in the first free place and answers its index; error
  // 509 and 0 when none is free.
  int32_t add(const DirEntry& entry);

 private:
  int32_t first_;
  int32_t last_;
  int16_t entrySize_ = kWrittenEntrySize;
  int16_t reserved_ = 0;
  ObjRef ref_;
  std::vector<DirEntry> entries_;
  // Places are only ever taken: none before this one is free.
  size_t firstMaybeFree_ = 0;
};

}  // namespace tamrix
