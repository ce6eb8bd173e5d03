#pragma once
// One element of a dataset's current row: the column's descriptor, the
// storage of one value in the column's layout (element_conversion.h) and
// the value's state. Readers fill elements from the bytes of binary fields
// or from field texts; writers take bytes and texts back out of them.
// DsReadElem and DsWriteElem convert between an element and the host's
// buffers.

#include <cstdint>
#include <memory>
#include <span>

#include "dataset/core/field_types.h"

namespace tamrix::dataset {

// Texts kept blank padded in their width, and texts ending in a NUL.
bool isPaddedText(int32_t type);
bool isTerminatedText(int32_t type);

// Field flags of setFromText.
inline constexpr int32_t kFieldNoGrouping = 0x400000;    // thousands separators not accepted
inline constexpr int32_t kFieldDecimalComma = 0x100000;  // "," is the decimal separator
// The layout a column's date texts were found in, as the date reader's order
// hints: the order of day, month and year, a period after or before its year
// (month, quarter, ...), times of day alone.
inline constexpr int32_t kFieldDateHints = 0x2 | 0x4 | 0x8 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x8000000;

class DsColumnElement : public DsFieldDescriptor {
 public:
  // Type 0, width 0, no storage, state 1.
  DsColumnElement() = default;
  DsColumnElement(const DsColumnElement&) = delete;
  DsColumnElement& operator=(const DsColumnElement&) = delete;

  // Frees the old storage and takes the type: fixed types get their size
  // (17 with the width and scale in its first two bytes), the decimal types
  // the words of their digits, other types width + 1 bytes ending in a NUL,
  // a negative width standing for 256. The format text is cut to 35
  // characters; the state becomes 1.
  void setType(int32_t type, int32_t width, int32_t scale, const char* format);
  // setType again with another width.
  void resize(int32_t width);

  uint8_t* value() { return storage_.get(); }
  const uint8_t* value() const { return storage_.get(); }
  int32_t storageSize() const { return size_; }

  // The value from a binary field of `length` bytes (byte order 1 least
  // significant first). Integers take the low bytes and extend by their
  // sign; floats take the field's most significant bytes; 15 extends by the
  // sign, 16 by zeros. False when significant bytes were dropped. The state
  // becomes 0.
  bool setFromBytes(const uint8_t* bytes, int32_t length, int32_t byteOrder);
  // The value as a binary field of `length` bytes; *written gets the bytes
  // that belong to the value (the text and its NUL for type 2, else the
  // length). False when significant bytes were dropped.
  bool toBytes(uint8_t* buffer, int32_t length, int32_t byteOrder, int32_t* written) const;

  // The value from a field's text; returns the characters used, 0 when none
  // could be read. Texts longer than the width widen the element; numbers
  // and dates read by the runtime's readers (type 30 by date picture
  // `scale` of the list when it has one). The state becomes 0, or 3 when no
  // value could be read, 5 or 6 when the number is outside the type.
  int32_t setFromText(const char* text, int32_t length, int32_t fieldFlags,
                      std::span<const char* const> datePictures = {});
  // The value as text, right-aligned in `minimumWidth` when that is not 0;
  // NUL-terminated when there is room. A value whose state is not 0 writes
  // nothing. False when the text did not fit.
  bool toText(char* buffer, int32_t capacity, int32_t minimumWidth, int32_t* length,
              std::span<const char* const> datePictures = {}) const;

  int32_t state = DsStateInvalid;

 private:
  // The bytes a field copy takes at most: the storage of fixed types, the
  // width of the others.
  int32_t fieldLimit() const;

  std::unique_ptr<uint8_t[]> storage_;
  int32_t size_ = 0;
};

}  // namespace tamrix::dataset
