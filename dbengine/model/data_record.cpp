#include "dbengine/model/data_record.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/field_names.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/model/record_header_fields.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

void emptyValues(data_record& record) {
  record.element_width = -1;
  record.values = shared_buffer(8, 0);
  record.bytes = shared_buffer(1, 0);
  record.rows = -1;
  record.columns = -1;
}

db_date readDate(const counted_string& text, int32_t frequency) {
  db_date date;
  if (db_date_parse_with_frequency(date, text.text(), text.length(), frequency)) {
    throw db_exception(kErrorInvalidDate);
  }
  return date;
}

}  // namespace

void data_record_init(data_record& record) {
  record_header_init(record);
  emptyValues(record);
}

void data_record_clear(data_record& record) {
  record_header_clear(record);
  emptyValues(record);
}

void data_record_destroy(data_record& record) {
  record.bytes = shared_buffer(1, 0);
  record.values = shared_buffer(8, 0);
  record_header_destroy(record);
}

int32_t data_record_text_count(const data_record& record) {
  return record.element_width > 0 ? record.bytes.count() / record.element_width : 0;
}

void data_record_get_texts(const data_record& record, char* const* texts, int32_t n) {
  const int32_t width = record.element_width;
  const int32_t count = std::min(n, data_record_text_count(record));
  for (int32_t i = 0; i < count; ++i) {
    const auto* element = static_cast<const char*>(shared_buffer_element(record.bytes, i * width));
    std::memcpy(texts[i], element, static_cast<size_t>(width));
    texts[i][width] = '\0';
  }
}

void data_record_get_values(const data_record& record, double* values, int32_t n) {
  const int32_t count = std::min(n, record.values.count());
  if (count <= 0) return;
  std::memcpy(values, shared_buffer_element(record.values, 0), static_cast<size_t>(count) * sizeof(double));
}

void data_record_set_count(data_record& record, int32_t n) {
  n = std::max(n, 0);
  if (record.value_kind == valuekind::kTexts) {
    shared_buffer_set_count(record.bytes, record.element_width < 0 ? 0 : n * record.element_width);
  } else {
    shared_buffer_set_count(record.values, n);
  }
}

int32_t data_record_value_representation(const data_record& record) {
  if (record.value_kind == valuekind::kTexts) return 2;
  switch (static_cast<uint16_t>(record.display_format.words[0]) & 0xF0) {
    case 0x80: return 3;
    case 0x90: return 4;
    case 0xA0: return 5;
    default: return 1;
  }
}

void data_record_from_description(data_record& record, int32_t type, int32_t last_update,
                                  const counted_string& attribute_text, const counted_string& description,
                                  int32_t value_kind, const shared_buffer& values) {
  data_record_init(record);
  const int32_t n = values.count();
  record.type = type;
  record.last_update = last_update;
  record.value_kind = value_kind;
  if (attribute_text.is_set()) {
    record.attribute_text.text = attribute_text;
    record.attribute_text.position = text_position{0, attribute_text.length()};
  }
  if (!description.is_set()) {
    // Undated: there is no range for the values to disagree with.
    record.observations = n;
  } else {
    const std::string_view text = description.view();
    const size_t firstTab = text.find('\t');
    const size_t secondTab = firstTab == std::string_view::npos ? firstTab : text.find('\t', firstTab + 1);
    record_header_set_field(record, headerfield::kFreq, counted_string(text.substr(0, firstTab)));
    const std::string_view startText = firstTab == std::string_view::npos
                                           ? std::string_view{}
                                           : text.substr(firstTab + 1, secondTab - firstTab - 1);
    record.start = readDate(counted_string(startText), record.frequency);
    if (secondTab != std::string_view::npos) {
      record.end = readDate(counted_string(text.substr(secondTab + 1)), record.frequency);
    } else {
      if (!db_date_add_periods_checked(record.start, int64_t{n} - 1, record.end)) {
        throw db_exception(kErrorCountMismatch);
      }
    }
    record.observations = db_date_difference(record.start, record.end) + 1;
  }
  if (record.observations != n) throw db_exception(kErrorCountMismatch);
  record.values = values;
  record.rows = record.observations;
  record.columns = 1;
}

}  // namespace tamrix
