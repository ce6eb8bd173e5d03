/*
 * Turns field lists and assignment lists into reads and writes of one record's fields. Checking
 * and formatting share one tokenizing loop, which hands each item to a callback that can stop the
 * loop by returning false; assignment runs its own loop, as its items have three tokens.
 * Formatting looks a name up in the layout first and falls back to custom attributes. Its text
 * gathers in a bounded buffer that remembers overflow, while syntax and field errors are raised as
 * exceptions.
 */
#include "dbengine/query/field_lists.h"

#include <cstring>
#include <string>
#include <string_view>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/query_errors.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/string_tokenizer.h"

namespace tamrix {
namespace {

using namespace queryerror;

// Room for the text form of any field type but a linked text.
constexpr int32_t kValueRoom = 128;

bool isComma(const counted_string& token) { return token.view() == ","; }

// Calls `item` with each item token of a field list in order; an empty item
// (a comma where an item is expected) comes as the empty string.
template <class Item>
void forEachListItem(const counted_string& list, Item item) {
  // The comma after a non-empty item is consumed together with that item, so only a further comma
  // counts as an empty one. "a,,b" gives "a", the empty string and "b"; "a," gives "a" alone,
  // since the list ends after its comma.
  token_scanner scanner;
  token_scanner_init(scanner, list);
  while (token_scanner_has_more(scanner)) {
    const counted_string token = token_scanner_next(scanner);
    if (isComma(token)) {
      if (!item(counted_string())) return;
      continue;
    }
    if (!item(token)) return;
    if (token_scanner_has_more(scanner) && !isComma(token_scanner_next(scanner))) {
      raiseSyntax("expected ',' in field list");
    }
  }
}

// The value of a field as text; empty when it cannot be written.
std::string fieldText(const record_view& view, int32_t row, const field_context& context) {
  const field_value field = record_view_field(view, row);
  // A linked text can be longer than kValueRoom, so it is fetched as a string and does not pass
  // through the fixed buffer. The field itself holds only a position in its first four bytes and a
  // length in the next four.
  if (field.type == fieldtype::kTextLink) {
    int32_t position = 0;
    int32_t length = 0;
    std::memcpy(&position, field.data, 4);
    std::memcpy(&length, field.data + 4, 4);
    if (length < 0 || context.record_file == nullptr) return {};
    return std::string(context.record_file->linked_text(position, length).view());
  }
  char text[kValueRoom];
  int32_t failed = 0;
  const int32_t n = field_value_format(field, text, kValueRoom, context, failed);
  // A failed format comes back as an empty string, so format_field_list treats it like an empty
  // value and kSkipEmpty drops it too.
  return failed != 0 ? std::string() : std::string(text, static_cast<size_t>(n));
}

// The value as written between separators: in double quotes, with its own
// quotes doubled, when it holds the separator or is empty while the separator
// begins with a blank.
std::string quotedFor(const std::string& value, std::string_view separator) {
  // With separator ", " the value a "b", c becomes "a ""b"", c". A value that has quotes but not
  // the separator is returned unchanged.
  const bool holdsSeparator = !separator.empty() && value.find(separator) != std::string::npos;
  const bool emptyBeforeBlank = value.empty() && !separator.empty() && separator.front() == ' ';
  if (!holdsSeparator && !emptyBeforeBlank) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Pieces written into a caller's buffer while they fit.
class Output {
 public:
  Output(char* buffer, int32_t capacity) : buffer_(buffer), capacity_(buffer == nullptr ? 0 : capacity) {}

  // A piece goes in whole or not at all, and after one refusal all later pieces are refused too,
  // even short ones that would fit. The buffer thus always holds an unbroken start of the full
  // text.
  bool put(std::string_view piece) {
    if (overflow_) return false;
    // The sum is taken in 64 bits so that a very long piece cannot wrap around and seem to fit.
    if (static_cast<int64_t>(length_) + static_cast<int64_t>(piece.size()) > capacity_) {
      overflow_ = true;
      return false;
    }
    if (!piece.empty()) std::memcpy(buffer_ + length_, piece.data(), piece.size());
    length_ += static_cast<int32_t>(piece.size());
    return true;
  }
  // Shortens the text only; an overflow already recorded stays recorded.
  void takeBack(int32_t length) { length_ = length; }
  // The NUL behind the text; overflow when there is no room for it.
  void finish() {
    // Text that fills the buffer exactly counts as overflow: with capacity 4, "abc" succeeds,
    // while "abcd" is stored with length 4 and reported as overflow.
    if (length_ < capacity_) {
      buffer_[length_] = '\0';
    } else {
      overflow_ = true;
    }
  }

  [[nodiscard]] int32_t length() const { return length_; }
  [[nodiscard]] bool overflow() const { return overflow_; }

 private:
  char* buffer_;
  int32_t capacity_;
  int32_t length_ = 0;
  bool overflow_ = false;
};

// True when a query would not read the name as one field name.
bool needsBrackets(std::string_view name) {
  if (name.empty() || name.front() == '"' || name.front() == '[') return true;
  for (const char c : name) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would pass
    // for control characters. The test for u <= 0x20 also keeps a NUL away from strchr, which
    // would find it as the end of its list.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || std::strchr(",<>=()", c) != nullptr) return true;
  }
  const counted_string text(name);
  // A name of plain characters can still be read as something other than an operand, so the query
  // language's own classification decides.
  return bool_expr_token_kind(text) != boolexpr::kOperand;
}

}  // namespace

void check_field_list(const field_layout& layout, const counted_string& list, int32_t record_width,
                      bool accept_unknown) {
  forEachListItem(list, [&](const counted_string& token) {
    if (!token.is_set()) return true;
    if (accept_unknown && !layout.has(token)) return true;
    const int32_t row = layout.find(token);
    // The field must end inside the record: with a width of 64, an 8-byte field at offset 56
    // passes and one at offset 60 raises the error.
    if (layout.offset(row) + field_type_width(layout.row(row).type) > record_width) {
      throw db_exception::with_text(kMissingField, token);
    }
    return true;
  });
}

bool format_field_list(record_view& view, const counted_string& list, const counted_string& separator,
                       int32_t flags, char* buffer, int32_t capacity, const field_context& context,
                       int32_t& length) {
  Output out(buffer, capacity);
  const bool prefix = (flags & fieldlistflag::kPrefixNames) != 0;
  const bool skipEmpty = (flags & fieldlistflag::kSkipEmpty) != 0;
  forEachListItem(list, [&](const counted_string& token) {
    // The item after an empty one adds its own separator as well, so "a,,b" with separator ";"
    // gives the value of a, ";;" and the value of b.
    if (!token.is_set()) return out.put(separator.view());
    const counted_string name = bool_expr_field_name(token);
    std::string value;
    if (view.layout->has(name)) {
      const int32_t row = view.layout->find(name);
      // The layout may know a field that this record lacks; that is an error unless empty values
      // are to be skipped.
      if (!record_view_has_field(view, row)) {
        if (skipEmpty) return true;
        throw db_exception::with_text(kMissingField, name);
      }
      value = fieldText(view, row, context);
    } else {
      value = std::string(record_view_attribute(view, name, context).view());
    }
    const int32_t start = out.length();
    if (out.length() > 0 && !out.put(separator.view())) return false;
    if (prefix && !(out.put(token.view()) && out.put(": "))) return false;
    // The separator and the name prefix are already out at this point, so both are removed by
    // going back to the length noted before them.
    if (skipEmpty && value.empty()) {
      out.takeBack(start);
      return true;
    }
    return out.put(quotedFor(value, separator.view()));
  });
  out.finish();
  length = out.length();
  return out.overflow();
}

void assign_fields(record_view& view, const counted_string& assignments, int32_t level,
                   const field_context& context) {
  // The mark is set before anything is parsed, so it stays set even when the first assignment
  // raises an error.
  if (!counted_string_is_blank(assignments)) view.modified = 1;
  token_scanner scanner;
  token_scanner_init(scanner, assignments);
  while (token_scanner_has_more(scanner)) {
    const counted_string name = bool_expr_field_name(token_scanner_next(scanner));
    const int32_t row = view.layout->find(name);
    if (!record_view_has_field(view, row)) throw db_exception::with_text(kMissingField, name);
    // Access is checked before the constant is read. A field of write class 0 is refused at level
    // 1, one of class 1 or 2 is accepted.
    if (view.layout->row(row).write_class < level) throw db_exception::with_text(kFieldAccessDenied, name);
    if (!token_scanner_has_more(scanner)) raiseSyntax("missing '=' in field assignment list");
    if (token_scanner_next(scanner).view() != "=") raiseSyntax("expected '=' in field assignement list");
    if (!token_scanner_has_more(scanner)) raiseSyntax("missing field constant in field assignment list");
    const counted_string constant = token_scanner_next(scanner);
    // The constant is parsed into this local buffer first, so a bad one raises its error before
    // the record's field is touched.
    uint8_t bytes[64] = {};
    field_value value{view.layout->row(row).type, bytes};
    int32_t error = 0;
    (void)field_value_parse(value, constant.text(), constant.length(), context, error);
    if (error != 0) raiseBadConstant(constant.view());
    record_view_set(view, row, value, level);
    if (token_scanner_has_more(scanner) && !isComma(token_scanner_next(scanner))) {
      raiseSyntax("expected ',' in field assignment list");
    }
  }
}

counted_string custom_attribute_names(record_view& view, const counted_string& separator,
                                      const field_context& context) {
  const counted_string& text = record_view_attribute_text(view, context);
  std::string names;
  bool first = true;
  for (const attribute_entry& entry : attribute_text_entries(text.view())) {
    if (view.layout->has(counted_string(entry.name))) continue;
    // The flag follows names actually written, so a skipped layout field leaves no stray separator
    // at the start or between names.
    if (!first) names += separator.view();
    first = false;
    if (needsBrackets(entry.name)) {
      names += '[';
      names += entry.name;
      names += ']';
    } else {
      names += entry.name;
    }
  }
  return counted_string(names);
}

}  // namespace tamrix
