/*
 * Gives access to the fields of one record, held as a byte buffer in which the layout fixes each
 * field's type and offset. record_view_field returns values that point into that buffer;
 * record_view_set changes a field after an access check and marks the record modified, and reading
 * or writing the whole record clears the mark. Names outside the layout are attributes, looked up
 * in a text that the label field links to. That text is fetched on first need and kept until the
 * label is set or new bytes are read. record_view_compare tests either kind of name for a query.
 */
#include "dbengine/query/record_view.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/query_errors.h"
#include "dbengine/query/text_pattern.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/wildcards.h"

namespace tamrix {
namespace {

using namespace queryerror;

// Room for a value of any field type: the widest type is 64 bytes.
struct ValueBuffer {
  // value points into this object's own bytes, which is why copying is disabled: a copy would
  // point into the source's buffer.
  explicit ValueBuffer(int32_t type) : value{type, bytes} {}
  ValueBuffer(const ValueBuffer&) = delete;
  uint8_t bytes[64] = {};
  field_value value;
};

[[noreturn]] void raiseMissingField(const record_view& view, int32_t row) {
  throw db_exception::with_text(kMissingField, view.layout->row(row).name);
}

// record_view_field, in place where this file reads a field.
inline field_value fieldOf(const record_view& view, int32_t row) {
  // The check comes before the address is formed, as a record may be shorter than its layout and
  // the offset of a missing field would lie beyond its bytes.
  if (!record_view_has_field(view, row)) raiseMissingField(view, row);
  // The record's bytes are of one byte each: the field's are at its offset.
  const auto* data = static_cast<const uint8_t*>(view.bytes.body().data) + view.layout->offset(row);
  // The value only views the bytes; callers that write go through record_view_set.
  return field_value{view.layout->row(row).type, const_cast<uint8_t*>(data)};
}

// Does not check that the record has the row; the callers establish that first.
uint8_t* fieldBytes(record_view& view, int32_t row) {
  return static_cast<uint8_t*>(shared_buffer_element_at(view.bytes, view.layout->offset(row)));
}

// The text a text_link field points to; empty when it links to nothing or no
// record file is at hand.
counted_string linkedText(const field_value& value, const field_context& context) {
  // The field holds the position in its first four bytes and the length in the next four. They are
  // copied out because the field's offset need not be aligned for an int32.
  int32_t position = 0;
  int32_t length = 0;
  std::memcpy(&position, value.data, 4);
  std::memcpy(&length, value.data + 4, 4);
  // A negative length marks a field that links to nothing.
  if (length < 0 || context.record_file == nullptr) return counted_string();
  return context.record_file->linked_text(position, length);
}

// Turns a three-way comparison (negative, zero or positive) into the answer for a relation code; a
// code outside the six gives false.
bool answer(int32_t comparison, int32_t code) {
  switch (code) {
    case relcode::kLess: return comparison < 0;
    case relcode::kLessEqual: return comparison <= 0;
    case relcode::kGreater: return comparison > 0;
    case relcode::kGreaterEqual: return comparison >= 0;
    case relcode::kEqual: return comparison == 0;
    case relcode::kNotEqual: return comparison != 0;
    default: return false;
  }
}

bool matchesPattern(const counted_string& constant, const counted_string& text, bool skipStopWords) {
  text_pattern pattern;
  text_pattern_init(pattern, constant, skipStopWords, false);
  return text_pattern_match(pattern, text);
}

// The whole text of a text or key field (to its first NUL) against a
// wildcard pattern; keys without case, as their index matches them.
bool matchesWholeField(const field_value& field, const counted_string& pattern) {
  const auto* text = reinterpret_cast<const char*>(field.data);
  // A text that fills its field has no NUL, so the field's width bounds the search.
  const auto length = static_cast<int32_t>(strnlen(text, static_cast<size_t>(field_value_width(field))));
  return wildcard_match(text, length, pattern.text(), pattern.length(), field_type_is_key(field.type));
}

bool compareField(record_view& view, int32_t row, int32_t code, const counted_string& constant,
                  const field_context& context) {
  const field_value field = record_view_field(view, row);
  if (code == relcode::kMatches) {
    if (field_type_is_text(field.type)) {
      // The bytes with their blank padding: blanks only part words.
      const counted_string text(reinterpret_cast<const char*>(field.data), field_value_width(field));
      return matchesPattern(constant, text, false);
    }
    // Linked text and attributes are matched with stop words skipped, whereas the fixed text
    // fields above are matched with them kept.
    if (field.type == fieldtype::kTextLink) return matchesPattern(constant, linkedText(field, context), true);
    raiseSyntax("'matches' operator not supported on field");
  }
  // This range test relies on the six relations having consecutive codes from kLess to kNotEqual;
  // kMatches has been dealt with above.
  if (code < relcode::kLess || code > relcode::kNotEqual) return false;
  // Wildcards count only for equality and inequality. With an ordering operator the same constant
  // is parsed as a plain value below.
  if ((code == relcode::kEqual || code == relcode::kNotEqual) && field_constant_is_name_pattern(field.type, constant)) {
    const bool matched = matchesWholeField(field, constant);
    return code == relcode::kEqual ? matched : !matched;
  }
  // The constant is parsed into the field's own type, so that both sides are compared as values of
  // one type. A constant that does not parse raises an error instead of counting as a mismatch.
  ValueBuffer parsed(field.type);
  int32_t error = 0;
  (void)field_value_parse(parsed.value, constant.text(), constant.length(), context, error);
  if (error != 0) raiseBadConstant(constant.view());
  if (code == relcode::kEqual) return field_value_equal(field, parsed.value);
  if (code == relcode::kNotEqual) return !field_value_equal(field, parsed.value);
  return answer(field_value_compare(field, parsed.value), code);
}

// An attribute the record lacks reads as empty text, so it takes part in comparisons like any
// other value: "not equal to x" holds for a record without the attribute.
bool compareAttribute(record_view& view, const counted_string& name, int32_t code,
                      const counted_string& constant, const field_context& context) {
  const counted_string value = record_view_attribute(view, name, context);
  if (code == relcode::kMatches) return matchesPattern(constant, value, true);
  if (code < relcode::kLess || code > relcode::kNotEqual) return false;
  counted_string literal = constant;
  int32_t comparison = 0;
  // A constant in double quotes is compared exactly, byte by byte; one without quotes ignores
  // case. The value Red equals red but not "red". The quotes are stripped from a copy, so the
  // caller's constant stays as it was.
  if (counted_string_strip_enclosing(literal, '"')) {
    const int c = value.view().compare(literal.view());
    comparison = c < 0 ? -1 : c > 0 ? 1 : 0;
  } else {
    comparison = counted_string_compare_nocase(value, literal);
  }
  return answer(comparison, code);
}

}  // namespace

// A negative byte_count asks for the layout's full width. A smaller count than that makes a record
// without the fields that do not fit. The bytes start as zeros.
record_view::record_view(const field_layout& layout, int32_t byte_count)
    : layout(&layout), bytes(1, byte_count < 0 ? layout.record_width() : byte_count) {
  if (bytes.count() > 0)
    std::memset(shared_buffer_element_at(bytes, 0), 0, static_cast<size_t>(bytes.count()));
}

field_value record_view_field(const record_view& view, int32_t row) { return fieldOf(view, row); }

void record_view_get(const record_view& view, int32_t row, field_value& value) {
  field_value_copy(value, record_view_field(view, row));
}

// Both checks come before the first write, so a refused call leaves the record as it was. A field
// can be set when its write_class is at least level: a class of 1 refuses level 2 and admits level
// 1.
void record_view_set(record_view& view, int32_t row, const field_value& value, int32_t level) {
  if (!record_view_has_field(view, row)) raiseMissingField(view, row);
  if (view.layout->row(row).write_class < level) {
    throw db_exception::with_text(kFieldAccessDenied, view.layout->row(row).name);
  }
  field_value target{view.layout->row(row).type, fieldBytes(view, row)};
  field_value_copy(target, value);
  view.modified = 1;
  // A new label link makes the fetched attribute text stale.
  if (row == view.layout->special_row(specialrow::kLabel)) {
    view.attribute_text = counted_string();
    view.attribute_text_loaded = 0;
  }
}

record_name_chars record_view_name_chars(const record_view& view, const field_context& context) {
  record_name_chars chars;
  int32_t failed = 0;
  const field_value name = record_view_field(view, view.layout->special_row(specialrow::kName));
  const int32_t n = field_value_format(name, chars.text, 64, context, failed);
  // A name that cannot be formatted becomes an empty one; the failure is not reported.
  chars.length = failed != 0 ? 0 : n;
  return chars;
}

// A text name is returned as a view of the record's own bytes, without a copy; a name of another
// type is formatted into room. The result is therefore good only while both the record's bytes and
// room stay unchanged.
std::string_view record_view_name_view(const record_view& view, record_name_chars& room) {
  const field_value name = fieldOf(view, view.layout->special_row(specialrow::kName));
  if (!field_type_is_text(name.type)) {
    room = record_view_name_chars(view, field_context{});
    return room.view();
  }
  const std::string_view text = field_value_text(name);
  // A text too long for room's array, less one byte, gives an empty view, even though it would not
  // be copied there.
  return text.size() > sizeof room.text - 1 ? std::string_view() : text;
}

counted_string record_view_name_text(const record_view& view, const field_context& context) {
  const record_name_chars chars = record_view_name_chars(view, context);
  return counted_string(chars.text, chars.length);
}

int32_t record_view_stored_width(const record_view& view) {
  // The layout packs the fields in row order, so those a record has are the
  // rows up to the first that does not fit.
  if (view.bytes.count() >= view.layout->record_width()) return view.layout->record_width();
  // For fields of 4, 32 and 8 bytes in a buffer of 40, the first two fit and the width is 36; the
  // 4 bytes left over belong to no field.
  int32_t width = 0;
  for (int32_t row = 0; row < view.layout->count() && record_view_has_field(view, row); ++row)
    width += field_type_width(view.layout->row(row).type);
  return width;
}

bool record_view_read_bytes(record_view& view, std::span<const uint8_t> stored) {
  // A record of the whole layout, as every record a pass reads is, needs
  // no walk over its rows.
  const int32_t whole = view.layout->record_width();
  const int32_t width = view.bytes.count() >= whole ? whole : record_view_stored_width(view);
  // Too short an input is refused before anything is changed, so the view keeps its old record.
  // Bytes beyond the width are ignored.
  if (static_cast<size_t>(width) > stored.size()) return false;
  if constexpr (std::endian::native == std::endian::little) {
    // The file packs the fields as the layout does, numbers little-endian:
    // on a little-endian host the stored bytes are the fields' own.
    if (width > 0) std::memcpy(view.bytes.unique_body().data, stored.data(), static_cast<size_t>(width));
  } else {
    // width is the sum of the widths of the leading rows, so at reaches it exactly at the end of a
    // field and row stays within the layout.
    for (int32_t row = 0, at = 0; at < width; ++row) {
      const int32_t type = view.layout->row(row).type;
      const int32_t n = field_type_width(type);
      uint8_t* target = fieldBytes(view, row);
      std::memcpy(target, stored.data() + at, static_cast<size_t>(n));
      if (type == fieldtype::kBoolean || type == fieldtype::kInteger || type == fieldtype::kReal)
        std::reverse(target, target + n);
      at += n;
    }
  }
  view.modified = 0;
  // The linked text is fetched again on its next need; an empty one is
  // left as it is.
  if (view.attribute_text.is_set()) view.attribute_text = counted_string();
  view.attribute_text_loaded = 0;
  return true;
}

void record_view_read(record_view& view, readable_stream& stream) {
  // The buffer has exactly the width that record_view_read_bytes asks for, so that call cannot
  // refuse it and its result is dropped.
  std::vector<uint8_t> stored(static_cast<size_t>(record_view_stored_width(view)));
  stream.read_block(stored.data(), static_cast<int32_t>(stored.size()));
  (void)record_view_read_bytes(view, stored);
}

// Writes the fields in row order and skips those the record lacks, which gives the packed form
// that record_view_read_bytes takes.
void record_view_write(record_view& view, writeable_stream& stream) {
  for (int32_t row = 0; row < view.layout->count(); ++row) {
    if (record_view_has_field(view, row)) field_value_write(record_view_field(view, row), stream);
  }
  view.modified = 0;
}

// Splits "[name] value" entries that are parted by tabs: "[Color] red", a tab, "[Size] 10" and a
// closing tab give Color with red and Size with 10. The entries are views into text, which must
// outlive them. A text with no "[" at its front or after a tab gives none.
std::vector<attribute_entry> attribute_text_entries(std::string_view text) {
  std::vector<attribute_entry> entries;
  size_t start = text.empty() || text.front() != '[' ? text.find("\t[") : 0;
  if (start != std::string_view::npos && start != 0) ++start;
  while (start != std::string_view::npos && start < text.size()) {
    // Only a tab directly followed by "[" ends an entry, so a value may itself contain tabs or
    // brackets.
    size_t end = text.find("\t[", start + 1);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    const size_t close = entry.find(']');
    attribute_entry e;
    // Without a closing bracket everything after the "[" is the name, and the value stays empty.
    if (close == std::string_view::npos) {
      e.name = entry.substr(1);
    } else {
      e.name = entry.substr(1, close - 1);
      std::string_view value = entry.substr(close + 1);
      // Just one blank after the bracket is dropped; further blanks belong to the value.
      if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      // Only the last entry can carry the closing tab; for the others the tab is part of the
      // separator and already left out.
      if (last && !value.empty() && value.back() == '\t') value.remove_suffix(1);
      e.value = value;
    }
    entries.push_back(e);
    start = last ? std::string_view::npos : end + 1;
  }
  return entries;
}

const counted_string& record_view_attribute_text(record_view& view, const field_context& context) {
  // A flag of its own records the fetch, so a record whose text is empty is not looked up in the
  // file again on each call. The returned reference shows the view's cached text, which changes
  // when the label is set or a new record is read.
  if (view.attribute_text_loaded == 0) {
    const int32_t row = view.layout->special_row(specialrow::kLabel);
    view.attribute_text = record_view_has_field(view, row) ? linkedText(record_view_field(view, row), context)
                                                           : counted_string();
    view.attribute_text_loaded = 1;
  }
  return view.attribute_text;
}

counted_string record_view_attribute(record_view& view, const counted_string& name,
                                     const field_context& context) {
  const counted_string& text = record_view_attribute_text(view, context);
  // The first entry with the name wins when a name occurs twice. Letters are compared without
  // case.
  for (const attribute_entry& entry : attribute_text_entries(text.view())) {
    if (counted_string_equals_chars_nocase(name, entry.name.data(),
                                           static_cast<int32_t>(entry.name.size()))) {
      return counted_string(entry.value);
    }
  }
  return counted_string();
}

bool record_view_compare(record_view& view, const counted_string& name, int32_t code,
                         const counted_string& constant, const field_context& context) {
  // A layout field hides an attribute of the same name.
  if (view.layout->has(name)) return compareField(view, view.layout->find(name), code, constant, context);
  return compareAttribute(view, name, code, constant, context);
}

// Reads the five fields as 4-byte integers; a record that lacks one of them raises the
// missing-field error.
security_record record_view_security(const record_view& view) {
  const auto read = [&view](int32_t which) {
    int32_t x = 0;
    std::memcpy(&x, record_view_field(view, view.layout->special_row(which)).data, 4);
    return x;
  };
  return {read(specialrow::kOwner), read(specialrow::kGroup), read(specialrow::kOwnerAccess),
          read(specialrow::kGroupAccess), read(specialrow::kOtherAccess)};
}

void record_view_set_security(record_view& view, const security_record& security) {
  const auto write = [&view](int32_t which, int32_t x) {
    const int32_t row = view.layout->special_row(which);
    // The value points at the lambda's own x, which lives until record_view_set has copied it into
    // the record.
    field_value value{view.layout->row(row).type, reinterpret_cast<uint8_t*>(&x)};
    // Going through record_view_set at level 0 also marks the record modified. The fields are set
    // one by one, so an error on a later one leaves the earlier ones changed.
    record_view_set(view, row, value, 0);
  };
  write(specialrow::kOwner, security.owner);
  write(specialrow::kGroup, security.group);
  write(specialrow::kOwnerAccess, security.owner_access);
  write(specialrow::kGroupAccess, security.group_access);
  write(specialrow::kOtherAccess, security.other_access);
}

}  // namespace tamrix
