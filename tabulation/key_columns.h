#pragma once
// Columns of values that identify observations (identifier series, key
// series of a merge): numbers or fixed-width texts, with the display word
// and value map through which a number becomes text and back when a text key
// meets a numeric one.

#include <cstdint>
#include <span>

#include "matrix/views/strn_vector.h"

namespace tamrix {

class ValueLabelLookup;

// The display word of keys without one of their own: general form, 15 digits.
inline constexpr int16_t kGeneralKeyWord = 0x2F;

struct KeyColumn {
  std::span<const double> numbers;  // a numeric column
  StrnVector texts;                 // a text column (when texts.data is set)
  int16_t displayWord = kGeneralKeyWord;
  const ValueLabelLookup* valueMap = nullptr;

  static KeyColumn ofNumbers(std::span<const double> values) {
    return KeyColumn{values, {}, kGeneralKeyWord, nullptr};
  }
  static KeyColumn ofTexts(const StrnVector& cells) { return KeyColumn{{}, cells, kGeneralKeyWord, nullptr}; }

  [[nodiscard]] bool isText() const { return texts.data != nullptr || (numbers.empty() && texts.width > 0); }
  [[nodiscard]] int32_t count() const {
    return isText() ? texts.count : static_cast<int32_t>(numbers.size());
  }
  [[nodiscard]] StrnRef cell(int32_t row) const {
    return {texts.data + static_cast<size_t>(row) * texts.width, texts.width};
  }
};

// -1, 0 or 1: the first nonzero comparison, column by column, of row a of
// list A with row b of list B over the first `count` columns. Texts compare
// in the user's collation; numbers as numbers with NaN below every number
// (infinities included) and two NaNs equal. A text column facing a numeric
// one compares the number's text.
int32_t compareIdRows(int32_t count, std::span<const KeyColumn> idsA, int32_t rowA,
                      std::span<const KeyColumn> idsB, int32_t rowB);
// True when one of the first `count` columns is missing at the row: an empty
// text or a NaN.
bool anyIdMissing(int32_t count, std::span<const KeyColumn> ids, int32_t row);

}  // namespace tamrix
