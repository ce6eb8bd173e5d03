/*
 * Keeps an object header consistent through construction, copying, init, clearing and destruction,
 * and converts between the single attribute text and the separate attribute fields. Seven
 * attributes are members of the header, while the others live in a hash table keyed by field
 * number. Building joins the fields into the attribute text. Parsing empties the fields first and
 * refills them from the text, so a field changed since the last build is lost by a parse. Labels
 * outside the seven go through record_header_set_field.
 */
#include "dbengine/model/record_header.h"

#include <string>
#include <string_view>

#include "dbengine/core/field_names.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/record_header_fields.h"
#include "runtime/common/counted_string_text.h"

namespace tamrix {
namespace {

constexpr int32_t kLastMillisecondOfDay = 86399999;
constexpr int32_t kCustomAttributeBuckets = 8;

// The position goes with the text: left behind, it would point at stored bytes that no longer hold
// this value.
void resetAttribute(attribute_value& value) {
  counted_string_release(value.text);
  value.position = text_position{};
}

// The pointer leads into the header itself, so the parser writes through it. Null means the label
// has to be resolved to a field number instead.
attribute_value* attributeOfLabel(record_header& header, std::string_view label) {
  const counted_string text(label);
  if (counted_string_equals_text_nocase(text, "Display Name")) return &header.display_name;
  if (counted_string_equals_text_nocase(text, "Description")) return &header.description;
  if (counted_string_equals_text_nocase(text, "Source")) return &header.source;
  if (counted_string_equals_text_nocase(text, "Units")) return &header.units;
  if (counted_string_equals_text_nocase(text, "Remarks")) return &header.remarks;
  if (counted_string_equals_text_nocase(text, "History")) return &header.history;
  if (counted_string_equals_text_nocase(text, "LinkId")) return &header.link_id;
  return nullptr;
}

// The closing TAB matters to the parser, which ends a value where a TAB is followed by "[". Units
// with the value Percent become "[Units] Percent" and a TAB.
void appendPart(std::string& text, std::string_view label, std::string_view value) {
  text += '[';
  text += label;
  text += "] ";
  text += value;
  text += '\t';
}

void appendIfSet(std::string& text, std::string_view label, const attribute_value& value) {
  if (value.text.is_set()) appendPart(text, label, value.text.view());
}

void copyCustomAttributes(int_hash_table& to, const int_hash_table& from) {
  int_hash_table_clear(to);
  for (const int_hash_entry* e = hash_table_first_entry(from); e != nullptr;
       e = hash_table_cursor_entry(from, e)) {
    *int_hash_table_value_slot_insert(to, e->key) = e->value;
  }
}

// Every custom attribute in ascending field number.
template <class Visit>
void visitCustomInOrder(record_header& header, Visit visit) {
  // The table itself is reordered for the walk and expanded again afterwards, which is why the
  // header is not const. A visitor must not change the table meanwhile.
  int_hash_table& table = header.custom_attributes;
  if (table.entry_count == 0) return;
  int_hash_table_collapse_sorted(table);
  for (const int_hash_entry* e = hash_table_first_entry(table); e != nullptr;
       e = hash_table_cursor_entry(table, e)) {
    visit(*e);
  }
  int_hash_table_expand(table);
}

}  // namespace

bool intraday_window::is_valid() const {
  // Each bound is checked on its own; no order between first and last is asked for, so weekdays 6
  // to 2 pass.
  return first_weekday >= 1 && first_weekday <= 7 && last_weekday >= 1 && last_weekday <= 7 &&
         day_start_ms >= 0 && day_start_ms <= kLastMillisecondOfDay && day_end_ms >= 0 &&
         day_end_ms <= kLastMillisecondOfDay;
}

// A window from 34200000 (09:30) is cut at its start, while 0 to 86399999 is the full day.
bool intraday_window::is_intraday() const { return day_start_ms > 0 || day_end_ms < kLastMillisecondOfDay; }

bool intraday_window::is_non_default() const {
  return is_intraday() || first_weekday > 1 || last_weekday < 7;
}

record_header::record_header() {
  hash_table_init(custom_attributes, kCustomAttributeBuckets);
  display_format = display_format_host_default();
}

record_header::record_header(const record_header& other)
    : name(other.name),
      page(other.page),
      type(other.type),
      last_update(other.last_update),
      frequency(other.frequency),
      intraday(other.intraday),
      start(other.start),
      end(other.end),
      observations(other.observations),
      low_to_high(other.low_to_high),
      high_to_low(other.high_to_low),
      value_kind(other.value_kind),
      display_format(other.display_format),
      dependency_type(other.dependency_type),
      dependency_spec(other.dependency_spec),
      attribute_text(other.attribute_text),
      display_name(other.display_name),
      description(other.description),
      source(other.source),
      units(other.units),
      remarks(other.remarks),
      history(other.history),
      link_id(other.link_id) {
  // The table is not in the initialiser list: it gets buckets of its own, so changing one header's
  // custom attributes leaves the other's alone.
  hash_table_init(custom_attributes, kCustomAttributeBuckets);
  copyCustomAttributes(custom_attributes, other.custom_attributes);
}

record_header& record_header::operator=(const record_header& other) {
  // Without this return a self-assignment would lose the custom attributes, since the copy below
  // empties its target first.
  if (this == &other) return *this;
  name = other.name;
  page = other.page;
  type = other.type;
  last_update = other.last_update;
  frequency = other.frequency;
  intraday = other.intraday;
  start = other.start;
  end = other.end;
  observations = other.observations;
  low_to_high = other.low_to_high;
  high_to_low = other.high_to_low;
  value_kind = other.value_kind;
  display_format = other.display_format;
  dependency_type = other.dependency_type;
  dependency_spec = other.dependency_spec;
  attribute_text = other.attribute_text;
  display_name = other.display_name;
  description = other.description;
  source = other.source;
  units = other.units;
  remarks = other.remarks;
  history = other.history;
  link_id = other.link_id;
  if (custom_attributes.buckets == nullptr) hash_table_init(custom_attributes, kCustomAttributeBuckets);
  copyCustomAttributes(custom_attributes, other.custom_attributes);
  return *this;
}

record_header::~record_header() = default;

void record_header_init(record_header& header) {
  // Clear leaves the type at kNoType, observations at -1 and the intraday window untouched, so
  // these three are set after it; set before, the first two would be overwritten.
  record_header_clear(header);
  header.type = dbtype::kSeries;
  header.observations = 0;
  header.intraday = intraday_window{};
}

void record_header_clear(record_header& header) {
  counted_string_release(header.name);
  counted_string_release(header.page);
  header.type = dbtype::kNoType;
  header.last_update = -1;
  header.frequency = 0;
  word_pair_clear(header.start);
  word_pair_clear(header.end);
  header.observations = -1;
  header.low_to_high = 0;
  header.high_to_low = 0;
  header.value_kind = 0;
  header.display_format = display_format_host_default();
  header.dependency_type = deptype::kNone;
  counted_string_release(header.dependency_spec);
  // record_header_clear_texts does not touch the attribute text, so it is reset separately here.
  resetAttribute(header.attribute_text);
  record_header_clear_texts(header);
}

void record_header_clear_texts(record_header& header) {
  resetAttribute(header.display_name);
  resetAttribute(header.description);
  resetAttribute(header.source);
  resetAttribute(header.units);
  resetAttribute(header.remarks);
  resetAttribute(header.history);
  resetAttribute(header.link_id);
  if (header.custom_attributes.buckets == nullptr) {
    hash_table_init(header.custom_attributes, kCustomAttributeBuckets);
  } else {
    int_hash_table_clear(header.custom_attributes);
  }
}

// Unlike clear, this gives up the table itself and leaves numbers, dates and display format as
// they were.
void record_header_destroy(record_header& header) {
  int_hash_table_destroy(header.custom_attributes);
  counted_string_release(header.name);
  counted_string_release(header.page);
  counted_string_release(header.dependency_spec);
  for (attribute_value* value :
       {&header.attribute_text, &header.display_name, &header.description, &header.source, &header.units,
        &header.remarks, &header.history, &header.link_id}) {
    resetAttribute(*value);
  }
}

// Custom attributes go between units and remarks, by ascending number. Unset fields leave no part,
// so a header without attributes gives an empty text.
void record_header_build_attribute_text(record_header& header, bool include_link_id) {
  std::string text;
  appendIfSet(text, "Display Name", header.display_name);
  appendIfSet(text, "Description", header.description);
  appendIfSet(text, "Source", header.source);
  appendIfSet(text, "Units", header.units);
  visitCustomInOrder(header, [&](const int_hash_entry& e) {
    if (!e.value.is_set()) return;
    const counted_string label = counted_string_capitalise_words(field_name_from_number(e.key));
    appendPart(text, label.view(), e.value.view());
  });
  appendIfSet(text, "Remarks", header.remarks);
  appendIfSet(text, "History", header.history);
  if (include_link_id) appendIfSet(text, "LinkId", header.link_id);
  header.attribute_text.text = counted_string(text);
  // The position is relative to the new text itself, so a following parse gives offsets from the
  // text's start.
  header.attribute_text.position = text_position{0, static_cast<int32_t>(text.size())};
}

void record_header_parse_attribute_text(record_header& header) {
  record_header_clear_texts(header);
  // The whole text is read from a copy: setting a built-in field may replace
  // the header's attribute text.
  const counted_string whole = header.attribute_text.text;
  const std::string_view text = whole.view();
  // base is added to offsets found in the text, so that a field's position counts from where the
  // attribute text's does: with the text at 5000, a value 8 characters in gets 5008.
  const int32_t base = header.attribute_text.position.offset;
  if (text.empty()) return;
  if (text.front() != '[') {
    header.remarks.text = whole;
    header.remarks.position = header.attribute_text.position;
    return;
  }
  size_t part = 0;
  // Traced on "[Units] Percent", TAB, "[Source] Survey", TAB: the first label closes at 6, its
  // value runs from 8 to 14 and the next part starts at 16. The second value starts at 25; no TAB
  // with a bracket follows, so the last TAB at 31 is cut off and the loop ends at 32.
  while (part < text.size() && text[part] == '[') {
    const size_t close = text.find(']', part + 1);
    // An unclosed label ends the parse; parts already read stay set.
    if (close == std::string_view::npos) return;
    const std::string_view label = text.substr(part + 1, close - part - 1);
    // The value follows "] "; a label closed without the blank starts it at once.
    size_t valueStart = close + 1;
    if (valueStart < text.size() && text[valueStart] == ' ') ++valueStart;
    // A TAB inside a value is kept as long as no "[" follows it.
    size_t valueEnd = text.find("\t[", valueStart);
    size_t next = text.size();
    if (valueEnd == std::string_view::npos) {
      valueEnd = text.size();
      if (valueEnd > valueStart && text[valueEnd - 1] == '\t') --valueEnd;
    } else {
      next = valueEnd + 1;
    }
    const std::string_view value = text.substr(valueStart, valueEnd - valueStart);
    if (attribute_value* field = attributeOfLabel(header, label)) {
      field->text = counted_string(value);
      field->position =
          text_position{base + static_cast<int32_t>(valueStart), static_cast<int32_t>(value.size())};
    } else {
      // Such a field takes the value through its own reader, so a bad word or date raises here
      // with the earlier parts already set.
      const int32_t number = field_number_from_name(counted_string(label), true);
      record_header_set_field(header, number, counted_string(value));
    }
    part = next;
  }
}

const counted_string* record_header_custom_attribute(const record_header& header, int32_t number) {
  return int_hash_table_value_slot(header.custom_attributes, number);
}

void record_header_set_custom_attribute(record_header& header, int32_t number, const counted_string& value) {
  *int_hash_table_value_slot_insert(header.custom_attributes, number) = value;
}

counted_string record_header_custom_names(record_header& header, const counted_string& separator) {
  std::string text;
  bool first = true;
  visitCustomInOrder(header, [&](const int_hash_entry& e) {
    if (!first) text += separator.view();
    text += field_name_from_number(e.key).view();
    first = false;
  });
  return counted_string(text);
}

}  // namespace tamrix
