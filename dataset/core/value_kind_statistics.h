#pragma once
// Per-column counts of the kinds of spreadsheet cell values, from which a
// column is judged text, integer, number or date; the few short texts it
// remembers give the column's candidate missing-value text. Cells come
// from the library's own spreadsheet files (a kind and the value's bytes)
// or from blocks of variants read through automation.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/dates/date_guesser.h"

namespace tamrix::platform {
struct Variant;
}

namespace tamrix::dataset {

// The cell kind of a variant type: arrays 10, empty 0, null 1, integers 5,
// floating, currency and decimals 6, dates 7, strings 3, objects 9,
// booleans 4, variants 11, anything else (errors among them) 8.
[[nodiscard]] int32_t variantValueKind(uint16_t variantType);

// A two-dimensional array of variants held by one variant, its data locked
// while the block lives. Element (r, c) lies at c * rows + r.
class VariantArrayBlock {
 public:
  VariantArrayBlock() = default;
  ~VariantArrayBlock();
  VariantArrayBlock(const VariantArrayBlock&) = delete;
  VariantArrayBlock& operator=(const VariantArrayBlock&) = delete;

  // A new rows x columns array of empty variants (one dimension when
  // columns is negative); false when memory runs out.
  [[nodiscard]] bool create(int32_t rows, int32_t columns);
  // Takes the variant over (it is left empty); a value that is no array
  // becomes the one element of an array. False when that cannot be made.
  [[nodiscard]] bool attach(platform::Variant& value);
  void release();

  [[nodiscard]] int32_t extent(int dimension) const { return dimension < 2 ? extents_[dimension] : 1; }
  [[nodiscard]] platform::Variant* element(int32_t row, int32_t column) const;

 private:
  std::unique_ptr<platform::Variant> value_;
  platform::Variant* data_ = nullptr;
  int32_t extents_[2] = {0, 0};
};

// A shared copy of a wide text.
[[nodiscard]] std::shared_ptr<const std::u16string> sharedWideText(std::u16string_view text);

class ValueKindStatistics {
 public:
  static constexpr int kRemembered = 3;
  // Texts shorter than this are remembered and compared.
  static constexpr size_t kShortText = 32;

  void reset();
  // One cell of a spreadsheet file: text kinds carry their length, kind 8
  // carries an int32_t error code (2042 "not available" counts as empty with
  // naAsEmpty).
  void addCell(int32_t kind, const void* bytes, int32_t length, bool naAsEmpty, bool trim);
  // One variant cell (texts trimmed with `trim`).
  void add(const platform::Variant& cell, bool naAsEmpty, bool trim);
  // The elements of a block, dimension 2 outermost, bounds inclusive; the
  // counts start afresh unless `keep`.
  void addVariantBlock(const VariantArrayBlock& block, int32_t first1, int32_t first2, int32_t last1,
                       int32_t last2, bool naAsEmpty, bool keep);

  // Decides the kind: at least `share` of the cells with a value (the
  // missing-value text, or else the most frequent remembered text, which may
  // stand for one, set aside) of one kind make the column that kind;
  // otherwise text.
  // A column without values is numeric.
  void judge(double share, const char16_t* missingText);

  // After judge: the most frequent remembered text of a numeric or date
  // column, with its count, even when it occurred once: one stray text in
  // each of two columns of a small table is a missing-value text, which
  // only the totals over the columns can tell. Null otherwise.
  [[nodiscard]] const char16_t* mostFrequentText(int32_t& length, int32_t& count) const;
  // 1 when a cell of that kind fits the judged kind, -1 when it contradicts
  // it, 0 when neutral.
  [[nodiscard]] int32_t kindAgreement(int32_t cellKind) const;
  void swapRemembered(int i, int j);

  [[nodiscard]] int32_t inferredKind() const { return inferredKind_; }
  [[nodiscard]] int32_t textWidth() const { return longest_; }
  [[nodiscard]] int32_t datePicture() const { return datePicture_; }
  [[nodiscard]] int32_t total() const { return total_; }
  [[nodiscard]] int32_t empties() const { return empty_; }
  [[nodiscard]] int32_t texts() const { return text_; }
  [[nodiscard]] int32_t integers() const { return integer_; }
  [[nodiscard]] int32_t numbers() const { return number_; }
  [[nodiscard]] int32_t dates() const { return date_; }
  [[nodiscard]] int32_t errors() const { return error_; }
  [[nodiscard]] int32_t rememberedCount() const { return remembered_; }

 private:
  void addWideText(std::u16string_view text, bool trim);
  void remember(std::u16string_view text);

  int32_t empty_ = 0, text_ = 0, integer_ = 0, number_ = 0, date_ = 0, object_ = 0, error_ = 0, array_ = 0;
  int32_t total_ = 0;
  int32_t longest_ = 0;
  // Texts that read as dates.
  int32_t dateTexts_ = 0;
  std::shared_ptr<const std::u16string> texts_[kRemembered];
  int32_t counts_[kRemembered] = {0, 0, 0};
  int remembered_ = 0;
  DateGuesser dateTally_;
  int32_t inferredKind_ = 0;
  int32_t datePicture_ = 0;
  std::u16string frequent_;
  int32_t frequentCount_ = 0;
};

}  // namespace tamrix::dataset
