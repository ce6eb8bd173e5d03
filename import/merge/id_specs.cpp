/*
 * Splits, parses and rebuilds identifier texts. parseIdSpec rests on splitIdItems, which keeps a
 * date item and its list together, so the start of an item is enough to tell a date item from a
 * plain name. An IdSpec holds the list's names with blanks between them, while a text is written
 * with commas; dateItemParts accepts both, so formatIdSpec can take a parsed spec's dateParts as
 * they stand.
 */
#include "import/merge/id_specs.h"

#include <cctype>

#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

bool isBlank(char c) { return isBlankIn(c, BlankSet::kSpaceTabLine); }

// The names of a date item's list, split at commas and blanks.
std::vector<std::string> dateItemParts(std::string_view inside) {
  std::vector<std::string> parts;
  std::string current;
  for (const char c : inside) {
    if (c == ',' || isBlank(c)) {
      // Runs of separators add no empty part: "a,, b" gives "a" and "b".
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::string joined(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

}  // namespace

std::vector<std::string> splitIdItems(std::string_view text) {
  std::vector<std::string> items;
  std::string current;
  int32_t depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      current += c;
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      // A ")" met at depth 0 is kept as an ordinary character, so depth never goes negative.
      --depth;
    } else if (isBlank(c) && depth == 0) {
      if (current.empty()) continue;
      // "@date (a,b)": the list still belongs to the date item.
      size_t next = i;
      while (next < text.size() && isBlank(text[next])) ++next;
      if (next < text.size() && text[next] == '(' && asciiEqualsNoCase(current, "@date")) {
        // Stopping one before the parenthesis lets the loop's ++i land on it, so the blanks drop
        // out and the item goes on as "@date(a,b)".
        i = next - 1;
        continue;
      }
      items.push_back(std::move(current));
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) items.push_back(std::move(current));
  return items;
}

bool beginsWithDateItem(std::string_view text) {
  text = trimmedView(text, BlankSet::kSpaceTabLine);
  return text.size() >= 5 && asciiEqualsNoCase(text.substr(0, 5), "@date");
}

bool isBareDateItem(std::string_view text) {
  return asciiEqualsNoCase(trimmedView(text, BlankSet::kSpaceTabLine), "@date");
}

bool parseIdSpec(std::string_view text, IdSpec& spec) {
  spec = IdSpec{};
  IdSpec parsed;
  std::vector<std::string> plain;
  const std::vector<std::string> items = splitIdItems(text);
  for (size_t index = 0; index < items.size(); ++index) {
    const std::string& item = items[index];
    const bool bare = asciiEqualsNoCase(item, "@date");
    const bool withList = item.size() >= 6 && asciiEqualsNoCase(std::string_view(item).substr(0, 6), "@date(");
    if (!bare && !withList) {
      plain.push_back(item);
      continue;
    }
    if (parsed.hasDateItem()) return false;
    parsed.datePosition = static_cast<int32_t>(index);
    if (withList) {
      // The shortest item to pass here is "@date()", 7 characters, so size() - 7 below cannot
      // wrap; "@date(a, b)" has 11, and the 4 characters from index 6 are "a, b", stored as "a b".
      if (item.back() != ')') return false;
      parsed.dateParts = joined(dateItemParts(std::string_view(item).substr(6, item.size() - 7)), ' ');
    }
  }
  parsed.plainIds = joined(plain, ' ');
  parsed.plainCount = static_cast<int32_t>(plain.size());
  spec = std::move(parsed);
  return true;
}

std::string formatIdSpec(std::string_view plainIds, int32_t datePosition, std::string_view dateParts) {
  std::string out(trimmedView(plainIds, BlankSet::kSpaceTabLine));
  // Only the sign of the position counts: the date item goes last, so "id" with position 0 and
  // parts "y m" gives "id @date(y,m)".
  if (datePosition < 0) return out;
  if (!out.empty()) out += ' ';
  out += "@date";
  const std::vector<std::string> parts = dateItemParts(dateParts);
  if (!parts.empty()) out += "(" + joined(parts, ',') + ")";
  return out;
}

}  // namespace tamrix
