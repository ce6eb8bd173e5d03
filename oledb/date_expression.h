#pragma once
// The date-expression items of a data command: "@date" and "@enddate" give a
// date column, items holding "@strdate(" or "@strenddate(" a text column
// written by the date picture between the double quotes that follow. The
// "end" forms show the last instant of each period instead of its start.

#include <cstddef>
#include <string>
#include <string_view>

namespace tamrix::oledb {

// A picture longer than this is refused with its item.
inline constexpr size_t kMaxDatePictureLength = 64;

struct DateExpression {
  bool text = false;
  bool date = false;
  bool endOfPeriod = false;
  // The picture of a text expression as typed; empty when the item quotes
  // none.
  std::string picture;
};

// True for a date expression, with its flags and picture; false (and the
// record cleared) for any other item. Letter case and blanks around the item
// do not count.
[[nodiscard]] bool parseDateExpression(std::string_view item, DateExpression& expression);

}  // namespace tamrix::oledb
