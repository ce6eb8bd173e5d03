#pragma once
// The number formats that every written BIFF file carries, so that the
// indices its cell formats use mean the same to every reader, and the rule
// by which a read format marks its cells as dates.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tamrix::dataset {

// The formats written, by index; index 31 is the date format of the file.
inline constexpr int32_t kBuiltInFormatCount = 32;
inline constexpr int32_t kFileDateFormat = 31;
std::string_view builtInNumberFormat(int32_t index);

// The date flags of the format indices a workbook declares.
class FormatDateFlags {
 public:
  // With built-in dates (files of BIFF5 and later) the indices 14 to 22 and
  // 45 to 47 are dates from the start. A FORMAT record only ever marks an
  // index, never clears one.
  explicit FormatDateFlags(bool builtInDates = false) : builtInDates_(builtInDates) {}
  void setBuiltInDates(bool on) { builtInDates_ = on; }

  // The date rule over a FORMAT record's text: leading backslash pairs and
  // one bracketed part passed over, then a D, H, M, S or Y (any case) marks
  // the index a date. Indices beyond `limit` are refused (false).
  bool classify(int32_t index, std::string_view text, int32_t limit = 65536);
  [[nodiscard]] bool isDate(int32_t index) const;

 private:
  void grow(int32_t index);

  bool builtInDates_;
  std::vector<uint8_t> flags_;
};

// Whether a BIFF5 and later built-in index is a date before any FORMAT.
[[nodiscard]] bool isBuiltInDateFormat(int32_t index);

}  // namespace tamrix::dataset
