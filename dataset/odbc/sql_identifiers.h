#pragma once
// The parts of a data source's SQL dialect that decide how names reach a
// statement: the reserved words, the quoting of identifiers, the test of
// legal names, and the telling of an SQL statement from a table name.
//
// Every table and column name that the ODBC datasets put into SQL goes
// through quoteIdentifier, which doubles a quote character inside a quoted
// part, so that no name can end its quotes and add SQL of its own.

#include <cstdint>
#include <string>
#include <string_view>

#include "dataset/core/string_hash_map.h"

namespace tamrix::dataset {

// The reserved words: the fixed ODBC list and the driver's own, in upper case.
class ReservedWords {
 public:
  // `driverKeywords` is the driver's comma-separated list.
  explicit ReservedWords(std::string_view driverKeywords = {});
  ReservedWords(const ReservedWords&) = delete;
  ReservedWords& operator=(const ReservedWords&) = delete;
  // The word in any case.
  [[nodiscard]] bool contains(std::string_view word) const;

 private:
  string_hash_map<bool> words_;
};

// How a dialect qualifies and quotes names.
struct IdentifierRules {
  // The identifier quote character as the driver gives it; empty or a blank
  // when it has none.
  std::string quote = "\"";
  std::string catalogSeparator = ".";
  bool catalogAtStart = true;
  std::string specialCharacters;
  const ReservedWords* reserved = nullptr;

  [[nodiscard]] bool hasQuote() const { return !quote.empty() && quote != " "; }
};

// A part of a qualified name that needs quoting: one with a character that
// is no letter or digit, or a reserved word.
[[nodiscard]] bool needsQuoting(std::string_view part, const ReservedWords* reserved);
// A part quoted when it needs it, inner quote characters doubled; a part
// already in well-formed double quotes stays as it is. False when the part
// needs quoting, the dialect has no quote character and the part holds
// more than letters, digits, "_" and blanks: it cannot reach SQL safely.
[[nodiscard]] bool quoteIdentifierPart(std::string_view part, const IdentifierRules& rules, std::string& out);
// A whole name: the catalog split off at the dialect's separator (at the
// start or the end), the rest split at "." outside double quotes, each part
// quoted by quoteIdentifierPart, catalog included. False as above.
[[nodiscard]] bool quoteIdentifier(std::string_view identifier, const IdentifierRules& rules,
                                   std::string& out);
// A legal table or column name: not empty, and each character a letter, a
// digit, a blank, ".", "_", the catalog separator, one of the driver's
// special characters, or the quote character, which quoting escapes.
[[nodiscard]] bool isLegalName(std::string_view name, const IdentifierRules& rules);

// What a text opened as a table is.
enum class StatementKind : int32_t {
  TableName,  // a name to read with "SELECT * FROM "
  Query,      // a statement that returns rows: SELECT, CALL, EXECUTE, an ODBC escape or a "q)" text
  Changing,   // a statement that changes data or the schema, or more than one statement
};
[[nodiscard]] StatementKind classifyStatement(std::string_view text);
// The first token of a text, by the tokens of a statement's start: a
// double-quoted or bracketed text, a comparison operator, one of blank ,
// < > = ( ), or a run of printable characters without them.
[[nodiscard]] std::string firstToken(std::string_view text);

}  // namespace tamrix::dataset
