// Command texts as a consumer sends them: any bytes parsed as a directory
// query, as a data command and, item by item, as a date expression.
// Oracles: a directory query either parses, with its select text split into
// exactly its fields, or fails with one of the language's messages; a data
// command yields no empty or blank-bearing item outside quotes and
// parentheses, and no name pattern that could leave the engine query's
// quotes; the texts given back are never longer than the input allows.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "oledb/command_text.h"
#include "oledb/date_expression.h"
#include "platform/testing/fuzz_support.h"

namespace {

using namespace tamrix::oledb;

bool isLanguageMessage(std::string_view m) {
  for (const char* known :
       {"'select' keyword is missing.", "'where' keyword encountered before 'select'",
        "'order by' keyword encountered before 'where'", "'order by' keyword encountered before 'select'",
        "'select' did not specify any fields.", "'where' did not specify any conditions.",
        "'order by' did not specify any fields.", "'select' specified a blank field name.", kCommandTooLongMessage}) {
    if (m == known) return true;
  }
  return false;
}

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  MetaQuery query;
  if (parseMetaQuery(text, query) == 1) {
    check(query.errorText.empty());
    check(static_cast<size_t>(query.fieldCount) == query.fieldNames.size());
    for (const std::string& field : query.fieldNames) check(!field.empty() && field.front() != ' ');
    check(query.selectText.size() <= size);
  } else {
    check(isLanguageMessage(query.errorText));
  }

  DataCommand command;
  if (parseDataCommand(text, command)) {
    // An item holds at most the input's characters and the closing quote
    // and parenthesis that an unended expression gets.
    for (const std::string& item : command.selectItems) {
      check(!item.empty() && item.size() <= size + 2);
      // A pattern goes into the engine's query between double quotes: one
      // that passes holds nothing that could end them or add a clause.
      if (isValidNamePattern(item)) check(item.find_first_of("\" ()=") == std::string::npos);
      DateExpression expression;
      if (parseDateExpression(item, expression)) {
        check(expression.text != expression.date);
        check(expression.picture.size() <= kMaxDatePictureLength);
      }
    }
    for (const std::string& word : command.dateFilterWords) check(!word.empty() && word.front() != ' ');
  } else {
    check(size > kMaxCommandTextLength && command.selectItems.empty());
  }
  return 0;
}
