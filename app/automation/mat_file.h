#pragma once
// The MAT files (version 5, uncompressed, as Octave's save -v6 writes them)
// through which the MATLAB link's Octave server moves workspace data. The
// subset: one variable a file, two dimensions, double and logical arrays,
// char arrays (UTF-16 or UTF-8 data) and cell arrays of those, with at most
// one cell array inside another (which the link then refuses by name). Every tag is checked against the file's length, and every element
// count against its dimensions, before anything is allocated.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/variant.h"

namespace tamrix::mat {

enum class Kind { kDouble, kLogical, kChar, kCell };

struct Value {
  Kind kind = Kind::kDouble;
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<double> numbers;  // column by column (doubles and logicals)
  std::u16string chars;         // column by column
  std::vector<Value> cells;     // column by column
};

// The first variable of a file; false with the reason for a file outside
// the subset or a damaged one.
bool readVariable(std::string_view bytes, std::string& name, Value& value, std::string& why);
// A file holding one variable.
std::string writeVariable(std::string_view name, const Value& value);

// A value as the link's callers expect one of MATLAB's server: a 1 x 1
// number as a scalar, other numbers as a two-dimensional array of doubles,
// a char array as one text (rows one after another, a line feed between
// them), a cell array as a two-dimensional array of values. False only when
// memory runs out.
bool toVariant(const Value& value, platform::Variant& out);
// The opposite direction: numbers and booleans become doubles (missing
// ones NaN), texts char rows, arrays of values and arrays with texts cell
// arrays. False with the reason for a variant outside the subset.
bool fromVariant(const platform::Variant& value, Value& out, std::string& why);

}  // namespace tamrix::mat
