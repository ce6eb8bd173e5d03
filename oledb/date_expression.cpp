/*
 * Recognises a date item in a trimmed, lower-cased copy but takes the picture from the text as
 * typed, keeping its letter case. The plain forms must be the whole item, while the text forms may
 * stand anywhere in it.
 */
#include "oledb/date_expression.h"

#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {
namespace {

// The text between the first two double quotes after `at`.
std::string pictureAfter(std::string_view item, size_t at) {
  const size_t open = item.find('"', at);
  if (open == std::string_view::npos) return {};
  const size_t close = item.find('"', open + 1);
  // A picture without a closing quote runs to the end of the item.
  const size_t end = close == std::string_view::npos ? item.size() : close;
  return std::string(item.substr(open + 1, end - open - 1));
}

}  // namespace

bool parseDateExpression(std::string_view item, DateExpression& expression) {
  expression = DateExpression{};
  const std::string_view trimmed = trimmedView(item, BlankSet::kSpace);
  const std::string lower = asciiLowerCopy(trimmed);
  if (lower == "@date") {
    expression.date = true;
    return true;
  }
  if (lower == "@enddate") {
    expression.date = true;
    expression.endOfPeriod = true;
    return true;
  }
  size_t at = lower.find("@strdate(");
  // Only a provisional answer: the second search decides whether the item is an expression at all.
  const bool end = at == std::string::npos;
  if (end) at = lower.find("@strenddate(");
  if (at == std::string::npos) return false;
  std::string picture = pictureAfter(trimmed, at);
  if (picture.size() > kMaxDatePictureLength) return false;
  expression.text = true;
  expression.endOfPeriod = end;
  expression.picture = std::move(picture);
  return true;
}

}  // namespace tamrix::oledb
