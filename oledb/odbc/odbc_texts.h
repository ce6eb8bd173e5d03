#pragma once
// The texts that cross the ODBC interface: the text arguments of the narrow
// and wide entry points taken into the program's code page, and the texts
// handed back into the caller's buffers, cut at a whole character.

#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "oledb/odbc/connection_string.h"

namespace tamrix::oledb::odbc {

// The longest text argument looked at: a text with no end before it is
// cut there (and refused as too long by whoever limits it).
constexpr size_t kLongestTextArgument = kMaxConnectionStringLength + 1;

// A text argument of the ODBC interface: SQL_NTS or a length in bytes.
// Applications here hand over their locale's UTF-8: a text that is
// well-formed UTF-8 comes in by the program's one text rule, any other as
// it stands.
std::string textArgument(const SQLCHAR* text, SQLINTEGER length);

// A text argument of a wide entry point: UTF-16, SQL_NTS or a length in
// characters, as program text by the one text rule.
std::string wideArgument(const SQLWCHAR* text, SQLINTEGER length);

// The UTF-16 form of a program text (either of its forms).
std::u16string wideOf(std::string_view text);

// The UTF-8 form of a program text, as the narrow entry points hand texts
// back: the callers' locale's, as they hand them over.
std::string narrowOf(std::string_view text);

// Copies a text into an ODBC output buffer, as bytes or, for a wide entry
// point, as UTF-16: cut to the buffer at a whole character and ended by a
// zero, with the full length in bytes reported; true when it was cut.
bool putText(std::string_view text, SQLPOINTER buffer, SQLLEN capacity, SQLLEN* length, bool wide = false);

// The same for a buffer and length of SQLSMALLINT, in bytes, or in
// characters when `inCharacters` (the wide calls that count so).
bool putSmallText(std::string_view text, SQLPOINTER buffer, SQLSMALLINT capacity, SQLSMALLINT* length,
                  bool wide = false, bool inCharacters = false);

}  // namespace tamrix::oledb::odbc
