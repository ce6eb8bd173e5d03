#pragma once
// The pictures that write the labels of a date axis, kept in one 64-bit
// word of the attribute set: a format mode and choice chosen by the user,
// or, in automatic mode, ten per-unit preferences that the date format
// dialog edits. Each label unit gets a one-row picture and the first-row
// (finer) and second-row (coarser) pictures of two-row labels.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

inline constexpr uint64_t kDefaultDateLabelWord = 0x0000000000FF0000ull;

// The preference fields in the order the dialog fills its lists.
enum DateHintField : int32_t {
  kHintQuarter = 0,
  kHintQuarterYear,
  kHintMonth,
  kHintMonthYear,
  kHintDayMonth,
  kHintDayMonthYear,
  kHintYear,
  kHintHour,
  kHintMinute,
  kHintDay,
  kHintFieldCount,
};

// The dialog's label and entries of a field.
std::string_view dateHintLabel(DateHintField field);
int32_t dateHintEntryCount(DateHintField field);
std::string_view dateHintEntry(DateHintField field, int32_t index);

// The selected entry of a field: the stored index, with 15 ("not set")
// standing for the day-first entry 1 when dates show day first, else 0.
int32_t dateHintIndex(uint64_t word, DateHintField field, bool dayFirst);
// The word with the field set to the index.
uint64_t withDateHintIndex(uint64_t word, DateHintField field, int32_t index);
// The picture of a field's selected entry.
std::string dateHintPicture(uint64_t word, DateHintField field, bool dayFirst);

int32_t dateFormatMode(uint64_t word);
int32_t dateFormatChoice(uint64_t word);
bool dateFourDigitYears(uint64_t word);

// The one-row pictures that format modes 1 to 9 list (with two- or
// four-digit years); none for other modes.
int32_t dateFormatEntryCount(int32_t mode, bool fourDigit);
std::string_view dateFormatEntry(int32_t mode, int32_t choice, bool fourDigit);

struct DatePictures {
  std::string oneRow;
  std::string firstRow;
  std::string secondRow;
};

// The pictures of format modes 1 to 9; false for any other mode. A
// choice beyond the mode's list takes its first entry.
bool dateFormatPictures(int32_t mode, int32_t choice, bool fourDigit, DatePictures& out);

// The pictures of a label unit by the word: the mode's, the custom
// picture (mode 10 and above, rows left as they are), or the automatic
// preferences for the unit.
struct LabelPictureRequest {
  uint64_t word = kDefaultDateLabelWord;
  int32_t unit = 4;
  bool fourDigit = false;
  bool dayMonthYear = false;
  bool dayFirst = false;
  int32_t includedCount = 0;
  std::string_view customPicture;
};
void setLabelPictures(const LabelPictureRequest& request, DatePictures& pictures);

}  // namespace tamrix
