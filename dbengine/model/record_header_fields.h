#pragma once
// Setting a field of an object record header from its text form, by field
// number (numbers of field_names.h; 22 and up are custom attributes).

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

struct record_header;

// Texts are stored; words, dates, stamps, frequencies and windows are read.
// A text that its field cannot take raises db_exception 900 ("bad
// constant", "bad intraday specification string", "bad frequency
// specification") or, for start and end, 1512.
void record_header_set_field(record_header& header, int32_t number, const counted_string& text);

}  // namespace tamrix
