#pragma once
// Columns of fixed-width text cells that transfers between pages write:
// the destination hands out its cells and can change their width. Writers
// fill a working copy and hand it over only when everything succeeded, so a
// failed transfer leaves the destination as it was.

#include <cstdint>
#include <string_view>
#include <vector>

#include "matrix/views/strn_vector.h"
#include "runtime/error_codes.h"

namespace tamrix {

inline constexpr int32_t kOutOfMemoryError = errorcode::kOutOfMemory;

class TextCellTarget {
 public:
  virtual ~TextCellTarget() = default;
  // The cells as they are now.
  [[nodiscard]] virtual StrnVector cells() = 0;
  // Gives the cells the width, keeping each text up to it; false when the
  // cells cannot take it (they are then as they were).
  [[nodiscard]] virtual bool setCellWidth(int32_t width) = 0;
};

// Text cells held in memory, with an optional limit on the width (a column
// that cannot grow past it, as cells of a fixed record).
class OwnedTextCells final : public TextCellTarget {
 public:
  OwnedTextCells(int32_t count, int32_t width, int32_t maxWidth = 0);

  [[nodiscard]] StrnVector cells() override;
  [[nodiscard]] bool setCellWidth(int32_t width) override;

  [[nodiscard]] int32_t width() const { return width_; }
  [[nodiscard]] int32_t count() const { return count_; }
  [[nodiscard]] std::string_view text(int32_t i) const;
  void setText(int32_t i, std::string_view text);

 private:
  int32_t count_;
  int32_t width_;
  int32_t maxWidth_;
  std::vector<char> bytes_;
};

// The length of the longest text among the cells (0 when all are empty).
int32_t longestCellText(const StrnVector& cells);

// A working copy of the destination's cells at least `minWidth` wide: every
// text copied. False, with error 4 "Out of memory" pending, when the copy
// cannot be made.
[[nodiscard]] bool makeWorkingCells(const StrnVector& from, int32_t minWidth, std::vector<char>& storage,
                                    StrnVector& working);
// Hands the working copy over: the destination takes the working width when
// it is narrower, the texts are copied, and the cells narrow to the longest
// text held (at least 1) when they had to widen and that is below the new
// width.
// False, with error 4 pending and the destination unchanged, when the
// destination cannot take the width.
[[nodiscard]] bool commitWorkingCells(TextCellTarget& target, const StrnVector& working);

}  // namespace tamrix
