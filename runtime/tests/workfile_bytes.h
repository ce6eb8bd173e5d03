#pragma once
// Workfile files composed byte by byte for the tests of the readers: headers
// and directories laid out as the file format says, numbers in the chosen
// byte order, so that a test states the bytes it reads rather than trusting
// the writer under test.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/records/obj_ref.h"

namespace tamrix::testing {

class FileBytes {
 public:
  explicit FileBytes(bool bigEndian = false) : big_(bigEndian) {}

  std::vector<uint8_t> data;

  int32_t size() const { return static_cast<int32_t>(data.size()); }
  bool isBigEndian() const { return big_; }
  void zeros(size_t n) { data.insert(data.end(), n, 0); }
  void byte(uint8_t v) { data.push_back(v); }
  void bytes(std::string_view text) { data.insert(data.end(), text.begin(), text.end()); }
  // A text in a field of `width` bytes, padded with NUL.
  void text(std::string_view s, size_t width) {
    const size_t start = data.size();
    zeros(width);
    for (size_t k = 0; k < s.size() && k < width; ++k) data[start + k] = static_cast<uint8_t>(s[k]);
  }
  // Numbers in the file's order, or always little-endian (`swapped` false)
  // for the fields that a big-endian file keeps as they are.
  void i16(int16_t v, bool swapped = true) { put(static_cast<uint16_t>(v), 2, swapped); }
  void i32(int32_t v, bool swapped = true) { put(static_cast<uint32_t>(v), 4, swapped); }
  void ref(const ObjRef& r, bool swapped = true) {
    i16(r.type, swapped);
    i32(r.size, swapped);
    i32(r.trailingSize, swapped);
    i32(r.position, swapped);
    i32(r.attributeLink, swapped);
  }
  void i32At(size_t at, int32_t v, bool swapped = true) {
    const auto u = static_cast<uint32_t>(v);
    for (size_t k = 0; k < 4; ++k) {
      const size_t shift = big_ && swapped ? 8 * (3 - k) : 8 * k;
      data[at + k] = static_cast<uint8_t>(u >> shift);
    }
  }
  void writeTo(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }

 private:
  void put(uint32_t v, size_t width, bool swapped) {
    for (size_t k = 0; k < width; ++k) {
      const size_t shift = big_ && swapped ? 8 * (width - 1 - k) : 8 * k;
      data.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  bool big_;
};

struct HeaderSpec {
  std::string magic = "New Brenlock Workfile";
  bool single = false;
  int16_t major = 8;
  int16_t minor = 613;
  int32_t labelPosition = 0;
  int32_t labelLength = -1;
  int16_t topType = 51;
  ObjRef directory;
  int32_t pageRecordIndex = 0;
  int32_t topTime = 0;
  int32_t observations = 0;
  int32_t next = 0;
  bool older = false;  // the 148-byte form, without the date descriptor
};

// Appends a section header (the workfile fields) and answers where it starts.
inline int32_t appendHeader(FileBytes& f, const HeaderSpec& h) {
  const int32_t start = f.size();
  f.text(h.magic, 32);
  f.byte(f.isBigEndian() ? 1 : 0);
  f.byte(h.single ? 1 : 0);
  f.i16(h.major);
  f.i16(h.minor);
  f.i32(h.labelPosition);
  f.i32(h.labelLength);
  f.i16(h.topType);
  f.zeros(70 - 48);
  f.ref(h.directory);
  f.zeros(114 - 88);
  f.i32(h.pageRecordIndex);
  f.i32(h.topTime);
  f.zeros(18);  // page range
  f.i32(h.observations);
  f.i32(h.next, false);
  if (!h.older) f.zeros(32);
  return start;
}

struct EntrySpec {
  ObjRef ref;
  std::string name;
  int16_t codeWord = 0;
  int32_t labelRef = 0;
  int32_t changeTime = 0;
  int16_t objectType = 44;
  uint8_t created = 1;
  uint8_t oldFlag35Copy = 0;
  std::array<uint8_t, 5> display{};
  uint8_t oldFlag35Place = 0;
  uint8_t flag35 = 0;
  int32_t attributeRecord = 0;
};

// Appends a directory of the entries first, first + 1, ... with extensions
// of entrySize - 70 bytes (none at 70 or below; the 12 known bytes, then
// zeros) and answers where it starts. `last` defaults to the entries' count.
inline int32_t appendDirectory(FileBytes& f, int32_t first, int16_t entrySize,
                               const std::vector<EntrySpec>& entries, bool withExtensions = true) {
  const int32_t start = f.size();
  f.i32(first);
  f.i32(first + static_cast<int32_t>(entries.size()) - 1);
  f.i16(entrySize);
  f.i16(0);
  f.ref(ObjRef{});
  for (const EntrySpec& e : entries) {
    f.ref(e.ref);
    f.text(e.name, 30);
    f.i16(e.codeWord, false);
    f.i32(e.labelRef);
    f.i32(e.changeTime);
    f.i16(e.objectType);
    f.i32(1049184, false);
    f.byte(e.created);
    f.byte(e.oldFlag35Copy);
    for (size_t k = 0; k < 4; ++k) f.byte(e.display[k]);
  }
  if (!withExtensions || entrySize <= 70) return start;
  for (const EntrySpec& e : entries) {
    const size_t extension = f.data.size();
    f.byte(e.display[4]);
    f.byte(e.oldFlag35Place);
    f.byte(e.flag35);
    f.zeros(5);
    f.i32(e.attributeRecord, false);
    f.data.resize(extension + static_cast<size_t>(entrySize - 70), 0);
  }
  return start;
}

}  // namespace tamrix::testing
