#pragma once
// Moving the values of one series into another across a matching of their
// rows: index lists give each side's rows in key order, group markers close
// the groups of rows that share a key, and a merge plan pairs the groups.
// Several source rows of a group are contracted into one value (contraction.h),
// which an expansion method places on the destination group's rows; a mode
// says what happens to destination groups without source and to missing
// results. The match merge of pages (match_merge.h) places its values
// through the same core.
//
// Every transfer works on a working copy of the destination and writes the
// destination only when it succeeded: the first error of a contraction
// stops it and leaves the destination as it was.

#include <cstdint>
#include <string_view>

#include "tabulation/contraction.h"
#include "tabulation/vector_converter.h"

namespace tamrix {

class ByteVector;
class DblVector;
class IntVector;
class StrnVector;
class TextCellTarget;

// How one contracted value is placed on a destination group of several rows.
enum ExpansionMethod : int32_t {
  kExpandUnrecognised = 0,  // treated as repeat
  kExpandNotAllowed = 1,    // one row receives the value, the others NA
  kExpandFirst = 2,
  kExpandLast = 3,
  kExpandRepeat = 4,
  kExpandDistribute = 5,  // the value divided by the number of rows
};

// The code of an expansion word of conversion_methods.h ("first", "last",
// "repeat", "distribute", "notallowed" in any case) or its letter (f, l, r,
// d, lower case only); anything else 0. Leading white space is skipped.
int32_t parseExpansionMethod(std::string_view text);

// Mode bits of a transfer.
namespace transfermode {
inline constexpr int32_t kOverwrite = 0x1;
inline constexpr int32_t kUpdate = 0x2;
inline constexpr int32_t kMerge = 0x4;
inline constexpr int32_t kFill = 0x8;
inline constexpr int32_t kReplace = 0x10;   // treated as overwrite
inline constexpr int32_t kReplace2 = 0x20;  // treated as overwrite
inline constexpr int32_t kMissingKeysMatch = 0x100;
}  // namespace transfermode

// Merge plan codes: bits 0-1 the step kind, then the exclusion bits.
namespace transferstep {
inline constexpr uint8_t kDestinationOnly = 1;
inline constexpr uint8_t kSourceOnly = 2;
inline constexpr uint8_t kMatched = 3;
inline constexpr uint8_t kExcluded = 0x40;
inline constexpr uint8_t kMissingKey = 0x80;
// Bits of a closing source marker: the group does not cover its period.
inline constexpr uint8_t kIncompleteGroup = 0x60;
}  // namespace transferstep

// The matching of one transfer. Any pointer may be null: without an index
// list a side's rows are taken in order, without markers every entry is a
// group of its own, without a plan the groups pair in order.
struct TransferLayout {
  const IntVector* destinationIndex = nullptr;
  const ByteVector* destinationMarkers = nullptr;
  // The row that source-only groups are written to (and on), or -1.
  int32_t appendAt = -1;
  const IntVector* sourceIndex = nullptr;
  const ByteVector* sourceMarkers = nullptr;
  const ByteVector* plan = nullptr;
  int32_t mode = transfermode::kOverwrite;
};

// The four transfers. Each returns false, the destination unchanged and an
// error pending, when a contraction failed (1068, 1069, 506 ...), a pending
// error was met, or (texts) the destination could not take the width.
// `expansion` and `spec` are settled first (Default becomes Mean or Unique
// with skip mode, unrecognised expansions Repeat ...).
[[nodiscard]] bool transferNumbers(DblVector& destination, const TransferLayout& layout, int32_t expansion,
                                   const DblVector& source, const ContractionSpec& spec);
// Text to text: the destination widens to the source's width for the
// transfer and narrows afterwards to the longest text it holds.
[[nodiscard]] bool transferTexts(TextCellTarget& destination, const TransferLayout& layout, int32_t expansion,
                                 const StrnVector& source, const ContractionSpec& spec);
[[nodiscard]] bool transferTextsToNumbers(DblVector& destination, const TransferLayout& layout,
                                          int32_t expansion, const StrnVector& source,
                                          const ContractionSpec& spec, TextToNumberConverter& converter);
// Number to text: the destination widens to 24 characters for the transfer.
[[nodiscard]] bool transferNumbersToTexts(TextCellTarget& destination, const TransferLayout& layout,
                                          int32_t expansion, const DblVector& source,
                                          const ContractionSpec& spec, NumberToTextConverter& converter);

// ---- The shared placement core ------------------------------------------

// One source group's value, given the destination group's first entry (-1
// for a source-only group), the source group's first entry, its entry count
// and its incomplete flag.
class GroupValues {
 public:
  virtual ~GroupValues() = default;
  virtual double number(int32_t destinationEntry, int32_t sourceEntry, int32_t count, bool incomplete) = 0;
  // The text of the value; an empty view for the missing (empty) text.
  virtual std::string_view text(int32_t destinationEntry, int32_t sourceEntry, int32_t count,
                                bool incomplete) = 0;
};

// Places the values on the cells (already a working copy) by the layout;
// destination groups without source get `unmatchedNumber` (or the empty
// text) where the mode clears them. `sourceEntries` is the length of the
// source side (its index list, or the source). `matchedSteps` (may be null)
// counts the matched steps that were transferred. False when an error was
// pending after a value was made.
[[nodiscard]] bool placeGroupNumbers(DblVector& cells, const TransferLayout& layout, int32_t expansion,
                                     int32_t sourceEntries, GroupValues& values, double unmatchedNumber,
                                     int32_t* matchedSteps);
[[nodiscard]] bool placeGroupTexts(StrnVector& cells, const TransferLayout& layout, int32_t expansion,
                                   int32_t sourceEntries, GroupValues& values, int32_t* matchedSteps);

}  // namespace tamrix
