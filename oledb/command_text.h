#pragma once
// The two languages of a command text given to the provider. A directory
// query ("<meta>" in front) lists objects of the database with chosen
// fields:
//   select FIELD, ... [where CONDITION] [order by FIELDS]
// where the field and condition texts follow the database engine's query
// language and pass to it unchanged. A data command ("<data>" in front, or
// nothing) names the objects and date expressions that become columns,
// separated by blanks, optionally followed by "@smpl" and the words of a
// date filter. The parsers only split the text; the meaning of the pieces
// is the command execution's. Both keep the letter case of the text in what
// they yield; "blank" means the space character only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::oledb {

// The prefixes that tell the two forms apart (without regard to case).
inline constexpr std::string_view kMetaPrefix = "<meta>";
inline constexpr std::string_view kDataPrefix = "<data>";
// A consumer's text is refused beyond this length.
inline constexpr size_t kMaxCommandTextLength = 64 * 1024;
inline constexpr const char* kCommandTooLongMessage = "Command text is too long.";

struct MetaQuery {
  std::string selectText;
  // The caller's list: the parser appends to it.
  std::vector<std::string> fieldNames;
  // Fields split off, a blank one that failed the parse included.
  int32_t fieldCount = 0;
  std::string conditionText;
  std::string orderText;
  // The first error's message; set only on failure.
  std::string errorText;
};

// 1 when the text parsed, 0 on the first error (errorText then set). The
// texts are emptied and the count set to 0 first; what the steps before an
// error stored stays.
[[nodiscard]] int32_t parseMetaQuery(std::string_view text, MetaQuery& query);

struct DataCommand {
  // The caller's lists: the parser appends to them.
  std::vector<std::string> selectItems;
  std::vector<std::string> dateFilterWords;
};

// Splits the text into select items and date-filter words. Every text
// parses but one beyond kMaxCommandTextLength, which gives false and
// appends nothing.
[[nodiscard]] bool parseDataCommand(std::string_view text, DataCommand& command);

// An object name: a letter A-Z or "_", then letters A-Z, digits, "_" or
// "$" (the caller upper-cases it first).
bool isValidObjectName(std::string_view name);
// A name pattern of a data command: object-name characters (either case)
// and the wildcards "*" and "?", beginning as a name or with a wildcard.
bool isValidNamePattern(std::string_view pattern);

// The text without a leading prefix (compared without regard to case); the
// text unchanged when it does not begin with it.
bool stripCommandPrefix(std::string_view& text, std::string_view prefix);

}  // namespace tamrix::oledb
