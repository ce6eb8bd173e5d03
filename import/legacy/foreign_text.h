#pragma once
// Small text rules that the READ and WRITE files and targets share.

#include <string>
#include <string_view>

namespace tamrix {

// Upper-cased, one to four letters followed by one to six characters none
// of which is a letter: the form of a start cell.
bool isForeignCellReference(std::string_view text);
// The text without one pair of enclosing double quotes.
std::string foreignUnquoted(std::string_view text);
// "NA" or a number the program's number reader reads; the value (NA for
// "NA") in value. False, value untouched, for any other text.
bool parseForeignNumberText(std::string_view text, double& value);
// The text upper-cased outside double quotes.
std::string upperOutsideQuotes(std::string_view text);
// Optional blanks and sign, then digits only: a count in place of names.
bool isForeignCountText(std::string_view text);

}  // namespace tamrix
