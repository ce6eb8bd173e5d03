#pragma once
// Vectors of fixed-width strings: string k starts at data + k*width and ends
// at its first zero byte or after width bytes (the texts of an alpha series).

#include <cstdint>
#include <string_view>

#include "matrix/storage/storage_block.h"

namespace tamrix {

class StrnVector : public VecView {
 public:
  int32_t width = 0;
  char* data = nullptr;
  int32_t count = 0;

  StrnVector() = default;
  static StrnVector overData(char* data, int32_t width, int32_t count);

  // count*width bytes of new storage from the allocator, every string empty;
  // the empty vector after error 1 or 2.
  void allocate(int32_t count, int32_t width, IAllocator& allocator = defaultAllocator());
  // Sets the first byte of every string to 0.
  void clearAll();

  // True when the vector has no data or string k's first byte is 0.
  [[nodiscard]] bool isEmptyAt(int32_t k) const;
  // -1, 0 or 1 by unsigned bytes, up to the width or a zero byte in both.
  [[nodiscard]] int32_t compareRows(int32_t a, int32_t b) const;
  // String k as text: up to its first zero byte or the width.
  [[nodiscard]] std::string_view textAt(int32_t k) const;
};

// One fixed-width string cell.
struct StrnRef {
  char* text = nullptr;
  int32_t width = 0;

  // Copies s up to the width, stopping after its terminator.
  void copyFrom(const char* s) const;
  // Copies a text of known length by the same rule: its bytes up to the
  // width, then a terminator when it is shorter than the width.
  void copyText(std::string_view s) const;
  // Copies the other cell; the shorter width limits the copy, and a target
  // shorter than the source text is terminated at its last byte.
  void assign(const StrnRef& other) const;
  // Byte equality up to the width or a zero byte in both.
  [[nodiscard]] bool equals(const StrnRef& other) const;
  // -1, 0 or 1 in the user's text order.
  [[nodiscard]] int32_t compare(const StrnRef& other) const;
  // Width 0 or a first byte of 0.
  [[nodiscard]] bool isEmpty() const;
  // The cell's text: up to its first zero byte or the width.
  [[nodiscard]] std::string_view view() const;
  // The hash of the import's hash tables.
  [[nodiscard]] uint32_t hash(uint32_t seed) const;
};

}  // namespace tamrix
