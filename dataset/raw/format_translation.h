#pragma once
// Field layouts given in other languages, rewritten as format statements:
// Fortran format statements (fformat), C formats of scanf and printf
// (cformat) and named column ranges (rformat). The translators rewrite
// text only; the format compiler decides what the result means. Every
// refusal is error 1921 "syntax error: %" with the translator's text.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix::dataset {

// "(2X, F8.2, 1X, I5)" gives "(2X,F8.2,1X,I5)"; D becomes E, the blank and
// sign controls BN, BZ, S, SS and SP write nothing (SP adds a "+" to the
// numeric fields of a table being written); L keeps its width.
std::string translate_fortran_format(std::string_view statement, bool reading);

// "%d,%f" read gives "i,',',f"; literals become quoted items and "\n" a
// slash.
std::string translate_c_format(std::string_view format, bool reading);

// "a 1-5 b $ 7-10 c 12-15.2" gives "(W5,T7,A4,T12,F4.2)" with the names
// "a,b,c"; `count` gets the number of items, slashes included.
std::string translate_rformat(std::string_view specification, std::string& names, int32_t& count);

}  // namespace tamrix::dataset
