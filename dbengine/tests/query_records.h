#pragma once
// Records of the native layouts built from plain texts, and a record file
// that answers text links from a table, for the tests of field queries and
// field lists.

#include <cstring>
#include <map>
#include <string>

#include "dbengine/query/field_layout.h"
#include "dbengine/query/field_value.h"
#include "dbengine/query/record_view.h"

namespace tamrix::testing {

// Linked texts by position; a link's length is not looked at.
class TableRecordFile : public linked_text_source {
 public:
  counted_string linked_text(int32_t position, int32_t /*length*/) const override {
    const auto it = texts.find(position);
    return it == texts.end() ? counted_string() : counted_string(it->second);
  }
  std::map<int32_t, std::string> texts;
};

// Sets a field from its text form at level 0; the test fails on a bad text.
inline void setField(record_view& view, const char* name, const std::string& text) {
  const int32_t row = view.layout->find(counted_string(name));
  uint8_t bytes[64] = {};
  field_value value{view.layout->row(row).type, bytes};
  int32_t error = 0;
  (void)field_value_parse(value, text.data(), static_cast<int32_t>(text.size()), field_context{}, error);
  if (error != 0) throw std::string("bad test text for ") + name + ": " + text;
  record_view_set(view, row, value, 0);
}

// Points a text_link field at a new text of the record file.
inline void setLink(record_view& view, TableRecordFile& file, const char* name, const std::string& text) {
  const int32_t position = static_cast<int32_t>(file.texts.size() + 1) * 100;
  file.texts[position] = text;
  const int32_t row = view.layout->find(counted_string(name));
  int32_t link[2] = {position, static_cast<int32_t>(text.size())};
  field_value value{fieldtype::kTextLink, reinterpret_cast<uint8_t*>(link)};
  record_view_set(view, row, value, 0);
}

}  // namespace tamrix::testing
