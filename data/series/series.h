#pragma once
// The numeric series: one double per observation of the active page, in
// page order, kept as the elements of a column vector. Observation i is
// element i; lags follow the page's lag rule; a formula or a database link
// can compute the values, and a value map can label them. The base of the
// alpha, link and proxy series, which share the page's scratch series for
// their numeric part.
//
// The header's state byte (bit 4: values computed, read-only), its 16-bit
// frequency-conversion code and its display bytes belong to the series as
// to every named object.

#include <cstdint>
#include <memory>
#include <span>

#include "data/matrix/vector.h"
#include "runtime/text/vstring.h"
#include "workfile/structure/identifier_values.h"

namespace tamrix {

class ValueLabelLookup;
class vsample;
struct SaveChoices;

// The kinds of series.
namespace serieskind {
inline constexpr int32_t kNumeric = 0;
inline constexpr int32_t kAlpha = 1;
inline constexpr int32_t kFormula = 2;
inline constexpr int32_t kProxy = 3;
inline constexpr int32_t kLink = 4;
inline constexpr int32_t kDatabaseLink = 5;
}  // namespace serieskind

// Bits of the spreadsheet sort order.
inline constexpr uint8_t kSortDescending = 1;
inline constexpr uint8_t kSortByValue = 2;

inline constexpr int32_t kInvalidConversionOption = 806;
inline constexpr int32_t kInvalidSortKey = 1595;

// The page's constant series: every value 1.0, read-only, under a name no
// user can type.
inline constexpr const char* kConstantSeriesName = "&&Const";

class series : public Vector, public IdentifierValues {
 public:
  // A series of the kind with one value per observation of the active page
  // (none without a page; one for a proxy). Kinds 1, 3 and 4 have no values
  // of their own and read the page's scratch series; the others are NA.
  explicit series(int32_t kind);
  ~series() override;

  // Kind 0; every value NA.
  static std::unique_ptr<series> constructEmpty();
  // A series of the kind named into the active page (which owns it); under
  // the constant series' name every value is 1.0. Null, the series deleted,
  // when the name is refused.
  static series* constructNamed(const vstring& name, bool validate, bool listed, int32_t kind);
  // Kind 0 with the source's values, conversion code and display format.
  static std::unique_ptr<series> constructCopy(const series& source);
  // Kind 0 with value(i) = source(i + shift) wherever the page's lag rule
  // lets observation i read i + shift (inside the page and, on a panel
  // page, inside the same cross-section); NA elsewhere.
  static std::unique_ptr<series> constructShifted(const series& source, int32_t shift);

  int32_t typeCode() const override;
  int32_t valueKind() const override;
  bool isSeriesLike() const override { return true; }
  std::unique_ptr<BaseMatrix> duplicate() const override;

  // Members.
  int32_t kind() const { return kind_; }
  // The formula and link operations change the kind.
  void setKind(int32_t kind) { kind_ = kind; }
  const vstring& valMapName() const { return valMapName_; }
  void setValMapName(const vstring& name);
  // The text shown instead of the name (a group member's text with its lag);
  // null when none.
  const vstring* displayText() const { return displayText_.get(); }
  void setDisplayText(const vstring& text);
  // The attached value map of the page; null when none.
  const ValueLabelLookup* valMap() const { return valMap_; }
  void setValMap(const ValueLabelLookup* map) { valMap_ = map; }
  uint8_t sortOrder() const { return sortOrder_; }
  // The frequency-conversion code of the header.
  int16_t conversionCode() const;
  void setConversionCode(int16_t code);
  bool isConstantSeries() const;

  // Observations.
  int32_t obsCount() const { return rows(); }
  // NA outside the page.
  double valueAt(int32_t i) const;
  virtual bool isNAAt(int32_t i) const;
  // Stores a value at observation i; 1, or 0 while an error is pending or
  // when i lies outside the page (error 119). A read-only series refuses
  // with error 481 naming it.
  int32_t setValueAt(int32_t i, double value);
  int32_t setNAAt(int32_t i);
  // The text read as a numeric expression; a value that is not NA is stored
  // (1). Otherwise nothing is stored, the reading's error is cleared, and 0.
  int32_t setFromTextAt(int32_t i, const vstring& text);
  // Two NAs are equal, NA and a number are not.
  bool valuesEqualAt(int32_t i, int32_t j) const;
  // The sum of x(i) y(i) over the page's current sample where neither is
  // NA; another operand than a numeric series is error 227 and NA.
  double dotProduct(const nobject& other) const;

  // The date text of the first (or last) observation with a value; on a
  // panel page of the first period at which any (with all: every)
  // cross-section has one. "None" when there is none.
  vstring& firstLastObsText(bool last, bool all) const;

  // The text shown for the series: its display text, an unnamed series'
  // specification, or its name; a temporary.
  vstring& nameForDisplay() const;
  // Both column labels are the display name or name; an unnamed expression
  // gives its text without one pair of parentheses, made a valid name.
  vstring& columnLabel(int32_t column) const override;
  vstring& columnHeader(int32_t column, bool plainName) const override;

  // Named objects.
  // Writable (0) while a page-wide sort reorders observations; otherwise
  // the object's flags, read-only (bit 4) for formulas, links and the
  // page's constant series.
  int32_t stateFlags() const override;
  bool isDatabaseLinked() const override { return kind_ == serieskind::kDatabaseLink; }
  bool isFormulaBased() const override { return kind_ == serieskind::kFormula; }
  bool isUnnamedDerived() const override;
  // Names the series; then a value map named but not attached is looked up.
  bool rename(const vstring& name, bool validate, bool listed) override;
  // @OBS, @FIRST, @LAST, @FIRSTALL, @LASTALL; other members as every object.
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;

  // After the page's range changed from oldRange: the value of the old
  // first observation moves to the observation that now carries its date,
  // the others with it; observations outside the new page are dropped and
  // new ones are NA. 1 unless an error is pending.
  int32_t rebaseToPageRange(const vsample& oldRange);
  // Takes the source's conversion code, value map name, display format,
  // graph attributes and specification text, with withLabels its labels.
  void copyAttributesFrom(const series& source, bool withLabels);
  // The SORT procedure: [-|+] then "obs" (or 0) for observation order, or
  // nothing (or 1) for order by value; anything else is error 1595.
  int32_t setSortOrderText(const vstring& text);
  // The record type of the values in the current save: 11 for a date or
  // time display format, else the save's precision.
  int16_t storagePrecision() const;
  bool compressOnSave() const;

  // IdentifierValues: the value, and its text by the value map or display
  // format under the page's calendar.
  double identifierNumber(int32_t obs) const override;
  vstring& identifierLabel(int32_t obs) const override;

  // While a page-wide sort reorders observations every series is writable.
  class PageSortScope {
   public:
    PageSortScope();
    ~PageSortScope();
    PageSortScope(const PageSortScope&) = delete;
    PageSortScope& operator=(const PageSortScope&) = delete;

   private:
    bool previous_;
  };

 private:
  void initKind(int32_t kind);
  // False, with error 481 naming the series, when its values are read-only.
  bool checkWritable() const;
  void attachNamedValueMap();

  int32_t kind_ = serieskind::kNumeric;
  vstring valMapName_;
  std::unique_ptr<vstring> displayText_;
  const ValueLabelLookup* valMap_ = nullptr;
  uint8_t sortOrder_ = 0;
};

// A new series whose value at observation i is i, named "@TREND(" + the
// date of the page's first observation + ")"; null when it cannot be.
series* makeTrendSeries();

// The frequency-conversion code of a letter text: "A", "S", "F", "L", "X",
// "M", "V" set the high-to-low method (bits 0-3), "R", "D", "Q", "T", "I",
// "C", "U" the low-to-high method (bits 8-11), "N" bit 7; blanks are
// skipped and the last letter of each group wins. Any other character is
// error 806 with the text, and the code is left as it was.
[[nodiscard]] bool parseConversionLetters(const vstring& text, int16_t& code);

// The save's series choices from the settings and the save command's
// options ("1" single precision, "2" double, "C" compression), asking the
// user when the settings say so. False when the user cancels the save.
[[nodiscard]] bool applySeriesSaveOptions(std::span<const vstring> options, SaveChoices& choices);

}  // namespace tamrix
