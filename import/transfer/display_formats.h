#pragma once
// Small services the import code shares: a display format that suits the
// values a foreign source gave a series, the display name of a source's
// format, and a readable text of a failed row-filter formula.

#include <string>
#include <string_view>

namespace tamrix {

class series;
struct TransferSpec;

// Dates shown to the finest unit in which they vary, numbers with the
// decimals they carry; alpha series and values that resist the decimal
// analysis keep their format.
void inferDisplayFormat(series& s);

// "Text file", "Tamrix Workfile"... for the transfer's format id; "Unknown
// file" for an id that no table knows.
const char* foreignFormatName(const TransferSpec& spec);

// The symbolic-math library's error text without its enclosing <" and ">
// and without a leading "syntax error".
std::string cleanFormulaErrorText(std::string_view text);

}  // namespace tamrix
