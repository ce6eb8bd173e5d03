// The texts that ODBC datasets take from outside: query files, and names
// that become identifiers in SQL. The first byte chooses what to do; for
// names the next ones choose the dialect. Oracles: a query file fails only
// with the library's own errors; a quoted name, read as SQL reads it, holds
// nothing outside its quotes but letters, digits and the separators, so
// that no name can add SQL of its own.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dataset/odbc/odbc_connect_info.h"
#include "dataset/odbc/sql_identifiers.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix::dataset;

bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether a quoted name keeps every character but the allowed ones inside
// well-formed quotes.
bool staysAName(std::string_view sql, const IdentifierRules& rules) {
  const std::string& quote = rules.quote;
  size_t i = 0;
  while (i < sql.size()) {
    if (rules.hasQuote() && sql.compare(i, quote.size(), quote) == 0) {
      i += quote.size();
      while (true) {
        if (i >= sql.size()) return false;
        if (sql.compare(i, quote.size(), quote) == 0) {
          i += quote.size();
          if (sql.compare(i, quote.size(), quote) != 0) break;
          i += quote.size();
          continue;
        }
        ++i;
      }
      continue;
    }
    // Double quotes that the name brought, well formed, also read as quotes.
    if (sql[i] == '"') {
      const size_t end = sql.find('"', i + 1);
      if (end == std::string_view::npos) return false;
      i = end + 1;
      continue;
    }
    const char c = sql[i];
    const bool allowed = isAlnum(c) || c == '.' || rules.catalogSeparator.find(c) != std::string::npos ||
                         (!rules.hasQuote() && (c == '_' || c == ' '));
    if (!allowed) return false;
    ++i;
  }
  return true;
}

void quoteName(tamrix::fuzzing::FuzzInput& in) {
  static const char* const kQuotes[] = {"\"", "`", "", " ", "'"};
  static const char* const kSeparators[] = {".", "@", ":", "", "::"};
  static const ReservedWords reserved("LIMIT,OFFSET");
  IdentifierRules rules;
  rules.quote = kQuotes[in.below(5)];
  rules.catalogSeparator = kSeparators[in.below(5)];
  rules.catalogAtStart = in.flag();
  rules.reserved = &reserved;
  const std::string name(in.rest());
  std::string quoted;
  if (quoteIdentifier(name, rules, quoted) && !staysAName(quoted, rules)) std::abort();
  (void)isLegalName(name, rules);
  (void)classifyStatement(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  if ((in.byte() & 1) == 0) {
    std::string connection;
    std::string query;
    try {
      parseQueryFile(in.rest(), "fuzz.dqy", connection, query);
    } catch (const tamrix::db_exception&) {
      // 1500 and 1501 are the answers to a file that is no query file.
    }
    return 0;
  }
  quoteName(in);
  return 0;
}
