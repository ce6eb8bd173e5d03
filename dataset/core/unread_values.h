#pragma once
// Values of numeric and date columns that read as neither, and so as
// missing: counted by column while a table is read and told once, when it
// closes, with the first places, so that no value is lost without a word.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::dataset {

struct UnreadValues {
  int64_t count = 0;
  std::vector<int64_t> firstPlaces;
  int64_t lastPlace = 0;

  // Counts a value at a place (a line or a row, from 1); a place read again
  // after a rewind counts once.
  void tally(int64_t place);
};

// "file 'F': 2 values of column X that are not numbers read as missing (at
// lines 10003 and 10005); REMEDY", `place` naming what the places count.
[[nodiscard]] std::string unreadValuesText(std::string_view file, std::string_view column, bool dates,
                                           const UnreadValues& tally, std::string_view place, std::string_view remedy);

}  // namespace tamrix::dataset
