/*
 * Turns table and column names into the text a dialect accepts in SQL, and decides whether a text
 * opened as a table is a name or a statement. quoteIdentifier cuts a name into parts, has
 * quoteIdentifierPart judge each one against the rules and the reserved words, and joins the
 * results again. classifyStatement works on its own path: the first token picks the kind, and the
 * count of stacked statements can still change it. Apart from the filled ReservedWords set, which
 * IdentifierRules only points to and which must outlive its use, no state is kept between calls.
 */
#include "dataset/odbc/sql_identifiers.h"
#include "runtime/text/text_helpers.h"

#include <array>
#include <cctype>
#include <vector>

namespace tamrix::dataset {
namespace {

// The reserved keywords of ODBC.
constexpr const char* kOdbcReservedWords =
    "ABSOLUTE,ACTION,ADA,ADD,ALL,ALLOCATE,ALTER,AND,ANY,ARE,AS,ASC,ASSERTION,AT,AUTHORIZATION,AVG,BEGIN,"
    "BETWEEN,BIT,BIT_LENGTH,BOTH,BY,CASCADE,CASCADED,CASE,CAST,CATALOG,CHAR,CHAR_LENGTH,CHARACTER,"
    "CHARACTER_LENGTH,CHECK,CLOSE,COALESCE,COLLATE,COLLATION,COLUMN,COMMIT,CONNECT,CONNECTION,CONSTRAINT,"
    "CONSTRAINTS,CONTINUE,CONVERT,CORRESPONDING,COUNT,CREATE,CROSS,CURRENT,CURRENT_DATE,CURRENT_TIME,"
    "CURRENT_TIMESTAMP,CURRENT_USER,CURSOR,DATE,DAY,DEALLOCATE,DEC,DECIMAL,DECLARE,DEFAULT,DEFERRABLE,"
    "DEFERRED,DELETE,DESC,DESCRIBE,DESCRIPTOR,DIAGNOSTICS,DISCONNECT,DISTINCT,DOMAIN,DOUBLE,DROP,ELSE,END,"
    "END-EXEC,ESCAPE,EXCEPT,EXCEPTION,EXEC,EXECUTE,EXISTS,EXTERNAL,EXTRACT,FALSE,FETCH,FIRST,FLOAT,FOR,"
    "FOREIGN,FORTRAN,FOUND,FROM,FULL,GET,GLOBAL,GO,GOTO,GRANT,GROUP,HAVING,HOUR,IDENTITY,IMMEDIATE,IN,"
    "INCLUDE,INDEX,INDICATOR,INITIALLY,INNER,INPUT,INSENSITIVE,INSERT,INT,INTEGER,INTERSECT,INTERVAL,INTO,IS,"
    "ISOLATION,JOIN,KEY,LANGUAGE,LAST,LEADING,LEFT,LEVEL,LIKE,LOCAL,LOWER,MATCH,MAX,MIN,MINUTE,MODULE,MONTH,"
    "NAMES,NATIONAL,NATURAL,NCHAR,NEXT,NO,NONE,NOT,NULL,NULLIF,NUMERIC,OCTET_LENGTH,OF,ON,ONLY,OPEN,OPTION,"
    "OR,ORDER,OUTER,OUTPUT,OVERLAPS,PAD,PARTIAL,PASCAL,PLI,POSITION,PRECISION,PREPARE,PRESERVE,PRIMARY,"
    "PRIOR,PRIVILEGES,PROCEDURE,PUBLIC,READ,REAL,REFERENCES,RELATIVE,RESTRICT,REVOKE,RIGHT,ROLLBACK,ROWS,"
    "SCHEMA,SCROLL,SECOND,SECTION,SELECT,SESSION,SESSION_USER,SET,SIZE,SMALLINT,SOME,SPACE,SQL,SQLCA,"
    "SQLCODE,SQLERROR,SQLSTATE,SQLWARNING,SUBSTRING,SUM,SYSTEM_USER,TABLE,TEMPORARY,THEN,TIME,TIMESTAMP,"
    "TIMEZONE_HOUR,TIMEZONE_MINUTE,TO,TRAILING,TRANSACTION,TRANSLATE,TRANSLATION,TRIM,TRUE,UNION,UNIQUE,"
    "UNKNOWN,UPDATE,UPPER,USAGE,USER,USING,VALUE,VALUES,VARCHAR,VARYING,VIEW,WHEN,WHENEVER,WHERE,WITH,WORK,"
    "WRITE,YEAR,ZONE";

// The range test makes this ASCII only, whatever the C locale: the bytes of a UTF-8 letter count
// as no letter, so a name holding one is quoted. The cast matters too, since isalnum is undefined
// for a negative char.
bool isAlnum(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && std::isalnum(u) != 0;
}

bool isStatementSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A text between double quotes whose inner quotes are all doubled: a
// quoted identifier as SQL reads it.
bool isWellQuoted(std::string_view part) {
  if (part.size() < 2 || part.front() != '"' || part.back() != '"') return false;
  const std::string_view inner = part.substr(1, part.size() - 2);
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != '"') continue;
    // An inner quote needs its twin directly after it, within the inner text: "a""b" passes, while
    // "a"b" and a lone """ fail.
    if (i + 1 >= inner.size() || inner[i + 1] != '"') return false;
    ++i;
  }
  return true;
}

// The parts of a name split at "." outside double quotes.
std::vector<std::string_view> dottedParts(std::string_view rest) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    // A doubled quote flips the flag twice and so leaves it unchanged: "a""b.c".d splits into
    // "a""b.c" and d.
    if (rest[i] == '"') quoted = !quoted;
    if (rest[i] == '.' && !quoted) {
      parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last part has no dot after it and is added even when empty, so the result holds at least
  // one part.
  parts.push_back(rest.substr(start));
  return parts;
}

// Skips blanks, line ends and comments from `i`.
size_t skipSpaceAndComments(std::string_view text, size_t i) {
  while (i < text.size()) {
    if (isStatementSpace(text[i])) {
      ++i;
    } else if (text.compare(i, 2, "--") == 0) {
      const size_t end = text.find('\n', i);
      // A comment that is never closed takes the rest of the text, which also guarantees that the
      // loop moves on.
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

// The statements of a text: split at ";" outside quotes, brackets and
// comments.
std::vector<std::string_view> statementsOf(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'' || c == '"' || c == '[' || c == '`') {
      const char close = c == '[' ? ']' : c;
      size_t j = i + 1;
      while (j < text.size() && text[j] != close) ++j;
      // A doubled quote needs no case of its own: 'it''s' is passed as two texts side by side. For
      // an unclosed quote this goes beyond the end, which ends the loop, and the rest becomes the
      // last piece.
      i = j + 1;
    } else if (text.compare(i, 2, "--") == 0 || text.compare(i, 2, "/*") == 0) {
      i = skipSpaceAndComments(text, i);
    } else if (c == ';') {
      pieces.push_back(text.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  // Nothing is added after a closing semicolon, so "SELECT 1;" gives one piece. An empty piece
  // between two semicolons is kept, and the caller has to discount it.
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

constexpr std::array<const char*, 14> kStatementWords = {"SELECT", "INSERT", "DELETE", "UPDATE", "CREATE",
                                                         "ALTER",  "DROP",   "BEGIN",  "COMMIT", "ROLLBACK",
                                                         "GRANT",  "REVOKE", "CALL",   "EXECUTE"};
// Each word here must also stand in kStatementWords: that list is tested first, and a word missing
// from it makes the text a table name.
constexpr std::array<const char*, 3> kReadingWords = {"SELECT", "CALL", "EXECUTE"};

template <size_t N>
bool isOneOf(const std::string& word, const std::array<const char*, N>& words) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

}  // namespace

ReservedWords::ReservedWords(std::string_view driverKeywords) {
  std::string text = kOdbcReservedWords;
  text += ',';
  text += driverKeywords;
  size_t start = 0;
  // The end of the text counts as a comma, so the last word is taken as well.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    bool inserted = false;
    const counted_string word(
        asciiUpperCopy(trimmedView(std::string_view(text).substr(start, comma - start), BlankSet::kSpace)));
    (void)words_.findOrInsert(word, 0, inserted);
    start = comma + 1;
  }
}

// The word is folded to upper case as the constructor folds its entries, but it is not trimmed.
bool ReservedWords::contains(std::string_view word) const {
  return words_.find(counted_string(asciiUpperCopy(word))) != nullptr;
}

// An underscore is neither letter nor digit here, so ORDER_ID is quoted. Without a reserved list
// only the characters decide.
bool needsQuoting(std::string_view part, const ReservedWords* reserved) {
  for (const char c : part)
    if (!isAlnum(c)) return true;
  return reserved != nullptr && reserved->contains(part);
}

// The part must not be a view into the output string, which is cleared before the part is read.
bool quoteIdentifierPart(std::string_view part, const IdentifierRules& rules, std::string& out) {
  out.clear();
  if (isWellQuoted(part) || !needsQuoting(part, rules.reserved)) {
    out = part;
    return true;
  }
  if (!rules.hasQuote()) {
    // Without a quote character only a reserved word or a name with "_"
    // or blanks is left bare: the statement may fail, but the name cannot
    // change what it does.
    for (const char c : part)
      if (!isAlnum(c) && c != '_' && c != ' ') return false;
    out = part;
    return true;
  }
  out = rules.quote;
  for (size_t i = 0; i < part.size(); ++i) {
    // The quote may be longer than one character, so it is compared whole and then skipped whole.
    // It cannot be empty here because of the hasQuote test above; an empty one would match at the
    // same place forever. With the quote ", the part a"b becomes "a""b".
    if (part.compare(i, rules.quote.size(), rules.quote) == 0) {
      out += rules.quote;
      out += rules.quote;
      i += rules.quote.size() - 1;
    } else {
      out += part[i];
    }
  }
  out += rules.quote;
  return true;
}

bool quoteIdentifier(std::string_view identifier, const IdentifierRules& rules, std::string& out) {
  out.clear();
  std::string_view catalog;
  std::string_view rest = identifier;
  const std::string& separator = rules.catalogSeparator;
  // With "." as separator the catalog is just one more dotted part and keeps its place, so it
  // needs no split of its own.
  if (!separator.empty() && separator != ".") {
    const size_t p = identifier.find(separator);
    if (p != std::string_view::npos) {
      const std::string_view before = identifier.substr(0, p);
      const std::string_view after = identifier.substr(p + separator.size());
      catalog = rules.catalogAtStart ? before : after;
      rest = rules.catalogAtStart ? after : before;
    }
  }
  // The result is built aside, so that a part that fails leaves the output empty rather than half
  // a name.
  std::string joined;
  std::string quoted;
  bool first = true;
  for (const std::string_view part : dottedParts(rest)) {
    if (!quoteIdentifierPart(part, rules, quoted)) return false;
    if (!first) joined += '.';
    joined += quoted;
    first = false;
  }
  // The catalog is quoted as one part, so a dot inside it does not split it. With the separator @
  // and the catalog at the end, my table@srv becomes "my table"@srv. An empty catalog drops the
  // separator too.
  if (!catalog.empty()) {
    if (!quoteIdentifierPart(catalog, rules, quoted)) return false;
    joined = rules.catalogAtStart ? quoted + separator + joined : joined + separator + quoted;
  }
  out = std::move(joined);
  return true;
}

bool isLegalName(std::string_view name, const IdentifierRules& rules) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (isAlnum(c) || c == ' ' || c == '.' || c == '_') continue;
    // A separator of several characters allows each of them singly, in any place.
    if (rules.catalogSeparator.find(c) != std::string::npos) continue;
    if (rules.specialCharacters.find(c) != std::string::npos) continue;
    if (rules.hasQuote() && rules.quote.find(c) != std::string::npos) continue;
    return false;
  }
  return true;
}

std::string firstToken(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isStatementSpace(text[i])) ++i;
  if (i >= text.size()) return {};
  const char c = text[i];
  if (c == '"' || c == '[') {
    // The token keeps its quotes or brackets, so "SELECT" in quotes matches no statement word and
    // reads as a table name. An unclosed one takes the rest of the text.
    const size_t end = text.find(c == '"' ? '"' : ']', i + 1);
    return std::string(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i + 1));
  }
  static constexpr std::string_view kOperators[] = {"<>", "<=", ">=", "!=", "==", "!<", "!>"};
  // The pairs are tried before the single characters; otherwise "<=" would come back as "<".
  for (const std::string_view op : kOperators)
    if (text.compare(i, op.size(), op) == 0) return std::string(op);
  static constexpr std::string_view kSingles = ",<>=()";
  if (kSingles.find(c) != std::string_view::npos) return std::string(1, c);
  size_t j = i;
  // The cast keeps bytes from 0x80 up inside the token, where a signed char would be negative and
  // end it. A control byte at the start gives an empty token.
  while (j < text.size() && !isStatementSpace(text[j]) && kSingles.find(text[j]) == std::string_view::npos &&
         static_cast<unsigned char>(text[j]) >= 0x20)
    ++j;
  return std::string(text.substr(i, j - i));
}

StatementKind classifyStatement(std::string_view text) {
  const bool escape = text.size() >= 2 && text.front() == '{' && text.back() == '}';
  const bool qText = text.size() >= 3 && (text[0] == 'q' || text[0] == 'Q') && text[1] == ')';
  const std::string word = asciiUpperCopy(firstToken(text));
  if (!escape && !qText && !isOneOf(word, kStatementWords)) return StatementKind::TableName;
  if (!escape && !qText && !isOneOf(word, kReadingWords)) return StatementKind::Changing;
  // A reading statement, or an escape, with a second one stacked after it
  // could change data through the back door.
  int32_t statements = 0;
  // Pieces of only blanks and comments do not count: "SELECT 1; -- done" stays a query, while
  // "SELECT 1; DROP TABLE t" counts two and is changing.
  for (const std::string_view piece : statementsOf(text))
    if (skipSpaceAndComments(piece, 0) < piece.size()) ++statements;
  return statements > 1 ? StatementKind::Changing : StatementKind::Query;
}

}  // namespace tamrix::dataset
