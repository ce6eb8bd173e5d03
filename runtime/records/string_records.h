#pragma once
// String records: a text (record type 3) or a command line (type 8) stored
// with an empty fixed part and the characters and one NUL as trailing part.
// An empty text is stored as nothing at all: a reference of size 0. The text
// classes are plain values, so their records are written and read here.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/records/obj_ref.h"

namespace tamrix {

class vstring;
class workIOFile;

// Appends the text as a string record of `recordType` (3 or 8) and fills the
// reference; an empty text writes nothing and leaves a reference of size 0.
void writeStringRecord(workIOFile& file, ObjRef& ref, const vstring& text, int16_t recordType);

// The text of the string record the reference names, up to its first NUL;
// empty for a reference of size 0, without touching the file. A reference
// of another record type is error 456 (not a string); a text of
// kStringTooLarge characters or more is error 2121; a trailing part beyond
// the end of the file is the short read 2101, found before any text is made.
vstring readStringRecord(workIOFile& file, const ObjRef& ref);
// The same text, where the file holds the record's bytes a view of them
// (valid while the file stays open for this read), else read into `buffer`
// and a view of it; empty for none or an error.
std::string_view readStringRecord(workIOFile& file, const ObjRef& ref, std::string& buffer);

}  // namespace tamrix
