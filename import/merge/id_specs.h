#pragma once
// The identifier texts of an import into an existing page (`@ID` for the
// source page, `@DESTID` for the destination): blank-separated items, each
// the name of an identifier series or the date item, "@date" alone (the
// page's own dates) or "@date(" a comma-separated list of series ")" (dates
// built from those series). At most one date item may appear.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// The parsed form of an id text.
struct IdSpec {
  // The plain items in their order, joined by single blanks.
  std::string plainIds;
  // The index of the date item among all items, -1 when there is none.
  int32_t datePosition = -1;
  // The series inside "@date(...)", joined by single blanks; empty for a
  // bare "@date".
  std::string dateParts;
  int32_t plainCount = 0;

  [[nodiscard]] bool hasDateItem() const { return datePosition >= 0; }
};

// The items of an id text, split at blanks outside double quotes and
// parentheses; "@date" followed by blanks and "(" stays one item.
std::vector<std::string> splitIdItems(std::string_view text);

// False on a second date item and on an item that begins "@date(" but does
// not end with ")"; `spec` is then left cleared.
[[nodiscard]] bool parseIdSpec(std::string_view text, IdSpec& spec);

// An id text: the trimmed plain ids, then " @date" when the position is not
// negative, with "(" the parts joined by "," ")" when there are parts.
std::string formatIdSpec(std::string_view plainIds, int32_t datePosition, std::string_view dateParts);

// Whether the text begins with "@date" (case ignored), as a date item does.
[[nodiscard]] bool beginsWithDateItem(std::string_view text);
// Whether the text is exactly "@date" (case ignored) after trimming.
[[nodiscard]] bool isBareDateItem(std::string_view text);

}  // namespace tamrix
