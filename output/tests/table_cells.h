#pragma once
// The text a table's cell holds, for the table tests.

#include <cstdint>
#include <string>

#include "output/table/table.h"
#include "runtime/text/vstring.h"

namespace tamrix::testing {

// The cell's text as stored ("" for a cell without text).
inline std::string textAt(Table& t, int32_t c, int32_t r) {
  const vstring* text = t.textCellText(c, r, false);
  return text == nullptr ? std::string() : std::string(text->view());
}

}  // namespace tamrix::testing
