#include "lang/keywords/keyword_lookup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "lang/keywords/command_words.h"
#include "runtime/prog_registry.h"
#include "runtime/text_chars.h"

namespace tamrix {
namespace {

// A byte from 1 to 32 ends a command word; NUL ends the text.
bool endsCommandWord(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= 32;
}

CommandTableMeasure measure() {
  CommandTableMeasure m;
  for (const KeywordRecord* r = commandWordTable(); r->text != nullptr; ++r) {
    ++m.count;
    m.longest = std::max(m.longest, static_cast<int32_t>(std::strlen(r->text)));
  }
  return m;
}

}  // namespace

const CommandTableMeasure& measureCommandTable() {
  static const CommandTableMeasure measured = measure();
  return measured;
}

int32_t lookupCommandWord(std::string_view text) {
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  const CommandTableMeasure& m = measureCommandTable();
  const size_t bound = static_cast<size_t>(m.longest) + 1;
  std::string word;
  size_t i = 0;
  for (; i < text.size() && !endsCommandWord(text[i]); ++i) {
    // A word that reaches one character beyond the longest command word while
    // the text goes on is no command; one that ends there is still looked up.
    if (i == bound) return 0;
    word.push_back(textchars::asciiUpper(text[i]));
  }
  if (word.size() == bound && i < text.size()) return 0;
  if (commandWordIndex(word) >= 0) return keyword_token::kCommandWord;
  return progRegistry().findGlobalCommand(word) != nullptr ? keyword_token::kCommandWord : 0;
}

bool isAssignmentText(std::string_view text) {
  constexpr int32_t kMostWordCharacters = 255;
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  if (text.empty() || text[0] == '@') return false;
  int32_t depth = 0;
  int32_t taken = 1;
  // After blanks: "(" or an open parenthesis goes on with the word, anything
  // else decides.
  const auto decideAfterBlanks = [&](size_t& i, bool& decided) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '(' || depth > 0)) return false;
    decided = true;
    return i < text.size() && text[i] == '=' && depth == 0;
  };
  for (size_t i = 1; i < text.size();) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    if (c == '@' || (b >= 1 && b <= 31)) return false;
    if (taken >= kMostWordCharacters) {
      bool decided = false;
      const bool yes = decideAfterBlanks(i, decided);
      return decided && yes;
    }
    if (c == ' ') {
      bool decided = false;
      const bool yes = decideAfterBlanks(i, decided);
      if (decided) return yes;
      continue;
    }
    if (c == '=' && depth == 0) return true;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    ++taken;
    ++i;
  }
  return false;
}

}  // namespace tamrix
