#pragma once
// A header as name/value pairs and back: every field written to a pair
// writer (the engine's text form is name=value pairs separated by ","), and
// a header filled from the pairs a splitter reads, with the rules that tie
// the frequency, the start, the end and the observation count together.

#include <cstdint>

#include "dbengine/model/fieldexpr.h"
#include "dbengine/model/record_header.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// Every field with a value, in field-number order, as (name, value): the
// name only when asked; the frequency, range, obs and conversions only for
// dated headers; "freq" with the frequency specification (intraday window
// included); TABs in values written as line feeds. The label, idspec and
// freqex fields are not written. Dates in the standard form when asked.
void record_header_write_fields(const record_header& header, fieldexpr_joiner& pairs, bool iso_dates,
                                bool include_name);
// The same as text: name=value pairs joined by ", ".
[[nodiscard]] counted_string record_header_to_assignment_text(const record_header& header, bool iso_dates,
                                                              bool include_name);

// Clears the header and fills it from the pairs of the splitter's current
// group. `observations` is the number of values the data holds, or -1.
// Pairs without a value are passed over, and so are unknown names unless
// custom names are allowed. "align=strict" reads the range with strict
// alignment of periods. freq, start and end are read together through the
// frequency's calendar: the start is the first period, an end and a count
// must agree, and the end follows from the count. Without a type the header
// is a series. Errors are 900 with the texts of the rules ("two values
// provided for field '...'", "invalid field value '...'", "obs field does not
// match number of observations in data", "invalid frequency or start date
// value", "illegal or unsupported frequency", "invalid end date '...'", "end
// date and observation count to not match", "start date is before end
// date"); the header keeps what was set before the error.
void record_header_from_assignments(record_header& header, fieldexpr_splitter& pairs, int32_t observations,
                                    bool allow_custom);
// The same over a text read by the text splitter with `separator` between pairs.
void record_header_from_assignment_text(record_header& header, const counted_string& text,
                                        const counted_string& separator, int32_t observations,
                                        bool allow_custom);

}  // namespace tamrix
