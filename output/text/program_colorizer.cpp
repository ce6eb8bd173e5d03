/*
 * Finds the strings, comments and keywords of one program line and returns their positions as
 * coloured spans. A table by first character lets the scan pass quickly over characters that begin
 * no word, and a sorted word list settles the rest. Some words count only at the start of the
 * line, others only after a certain earlier word, so one word can be listed twice with different
 * rules. The tables are filled in the constructor and only read afterwards, and no state passes
 * from one line to the next.
 */
#include "output/text/program_colorizer.h"

#include <algorithm>

#include "runtime/text/text_helpers.h"

namespace tamrix {

ProgramColorizer::ProgramColorizer() {
  firstCharClass_.fill(kNothing);
  addWord("\"", kQuote, {});
  addWord("'", kComment, {});
  addWords("IF,WHILE,ENDIF,CALL,ENDSUB,EXITLOOP,FOR,INCLUDE", kFlow);
  addWords("NEXT,RETURN,STOP,SUBROUTINE,WEND,ELSE,EXEC", kKeyword);
  // The two lists pair up by position: THEN needs IF, TO needs FOR, STEP needs TO, IF needs ELSE
  // and LOCAL needs SUBROUTINE. This is the second entry for IF, after the one for the line start.
  addWords("THEN,TO,STEP,IF,LOCAL", kContext, "IF,FOR,TO,ELSE,SUBROUTINE");
  for (char ch : std::string_view("()[]{} =\t,")) firstCharClass_[static_cast<unsigned char>(ch)] = kDelimiter;
}

void ProgramColorizer::addWords(std::string_view list, uint8_t wordClass, std::string_view contexts) {
  size_t at = 0;
  size_t contextAt = 0;
  // The last word ends at list.size(), which moves at one past it and ends the loop. When contexts
  // are given there must be one for each word, or substr throws once they run out.
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    std::string context;
    if (!contexts.empty()) {
      const size_t end = std::min(contexts.find(',', contextAt), contexts.size());
      context = std::string(contexts.substr(contextAt, end - contextAt));
      contextAt = end + 1;
    }
    addWord(std::string(list.substr(at, comma - at)), wordClass, std::move(context));
    at = comma + 1;
  }
}

void ProgramColorizer::addWord(std::string word, uint8_t wordClass, std::string context) {
  if (word.empty()) return;
  // A later word with the same first letter overwrites the class. For letters that does no harm,
  // as colourLine only asks whether the class is kNothing or kDelimiter and takes the real class
  // from the word entry.
  firstCharClass_[static_cast<unsigned char>(word[0])] = wordClass;
  // Before the first greater word: equal words stay in registration order.
  auto at = std::upper_bound(words_.begin(), words_.end(), word,
                             [](const std::string& w, const Word& e) { return w < e.word; });
  words_.insert(at, Word{std::move(word), std::move(context), wordClass});
}

// Whether the character after a word lets it stand: the end, a quote, an
// apostrophe or a delimiter.
bool ProgramColorizer::endsWord(std::string_view text, size_t at) const {
  if (at >= text.size()) return true;
  const uint8_t c = classOf(text[at]);
  return c == kQuote || c == kComment || c == kDelimiter || isQuoteOrComment(text[at]);
}

// The first occurrence of the context word before the word must stand at the
// line start or after a delimiter, and end there.
bool ProgramColorizer::hasContext(std::string_view upper, size_t wordAt, const Word& w) const {
  // In "IF X THEN" the search before THEN finds IF at 0, followed by a blank, so THEN is coloured.
  const size_t found = upper.substr(0, wordAt).find(w.context);
  if (found == std::string_view::npos) return false;
  if (found > 0 && !isDelimiter(upper[found - 1])) return false;
  const size_t after = found + w.context.size();
  return after == wordAt || endsWord(upper, after);
}

std::vector<ColourSpan> ProgramColorizer::colourLine(std::string_view line) const {
  std::vector<ColourSpan> spans;
  // Matching is done on an upper-case copy, and the offsets found in it are reported as positions
  // in the original line.
  const std::string upper = asciiUpperCopy(line);
  const std::string_view text(upper);
  bool lineStart = true;
  size_t p = 0;
  while (p < text.size() && text[p] != '\0') {
    const uint8_t first = classOf(text[p]);
    if (first == kNothing) {
      lineStart = false;
      ++p;
      continue;
    }
    // Delimiters leave lineStart as it is, so an indented IF still counts as the first word.
    if (first == kDelimiter) {
      ++p;
      continue;
    }
    const bool wordStart = p == 0 || isDelimiter(text[p - 1]);
    const std::string_view rest = text.substr(p);
    // The words that the rest of the line begins with, in list order.
    std::vector<const Word*> found;
    for (const Word& w : words_) {
      if (rest.starts_with(w.word)) found.push_back(&w);
    }
    size_t next = p + 1;
    for (size_t i = 0; i < found.size(); ++i) {
      const Word& w = *found[i];
      uint8_t wordClass = w.wordClass;
      if (wordClass == kQuote) {
        const size_t close = text.find('"', p + 1);
        // An opening quote without a partner colours nothing, and the scan goes on with the next
        // character. With a partner the scan jumps behind it, so an apostrophe inside the string
        // starts no comment.
        if (close != std::string_view::npos) {
          spans.push_back({static_cast<int32_t>(p), static_cast<int32_t>(close - p + 1), ColourKind::String});
          next = close + 1;
        }
        break;
      }
      if (wordClass == kComment) {
        spans.push_back({static_cast<int32_t>(p), static_cast<int32_t>(text.size() - p), ColourKind::Comment});
        return spans;
      }
      // In "ELSE IF X" the line start is past when IF is reached, so its first entry is skipped;
      // the second one finds ELSE before it and colours two characters at 5.
      if (wordClass == kFlow) {
        // Not the first word: another entry of the same word may still apply.
        if (!(wordStart && lineStart)) continue;
        wordClass = kKeyword;
      }
      // A word inside a longer name is left alone: FORMAT begins with FOR, but the M after it does
      // not end a word.
      if (!wordStart || !endsWord(text, p + w.word.size())) break;
      if (wordClass == kContext && !hasContext(text, p, w)) continue;
      spans.push_back({static_cast<int32_t>(p), static_cast<int32_t>(w.word.size()), ColourKind::Keyword});
      next = p + w.word.size();
      break;
    }
    lineStart = false;
    p = next;
  }
  return spans;
}

const ProgramColorizer& programColorizer() {
  // Built on the first call and shared by later ones; the language makes this initialisation safe
  // between threads.
  static const ProgramColorizer colorizer;
  return colorizer;
}

}  // namespace tamrix
