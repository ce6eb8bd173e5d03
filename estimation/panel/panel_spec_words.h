#pragma once
// Word helpers of the panel specification and instrument parsers.

#include <string>
#include <vector>

namespace tamrix::panelwords {

// Upper-cased outside double quotes.
std::string upper(const std::string& word);
// The command tokens of a list, up to one that would not read back as
// itself (readsBackAsToken), which is a syntax error naming it.
std::vector<std::string> split(const std::string& text);
// Joined by single blanks.
std::string join(const std::vector<std::string>& words);
// The upper-cased word begins with the keyword and ends with ")".
bool isWrapped(const std::string& upperWord, const char* keyword);
// The text inside the outer parentheses of KEYWORD(...).
std::string levelInner(const std::string& word);
// The name before "(" and the arguments split at top-level commas, trimmed;
// no arguments without parentheses.
std::vector<std::string> arguments(const std::string& word, std::string& name);

}  // namespace tamrix::panelwords
