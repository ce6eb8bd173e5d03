/*
 * Computes new indents for lines of program text from plain strings, without touching an editor.
 * The decisions rest on two readings of a line: its leading blanks and its first word in lower
 * case, which is looked up among the words that open or close a block. Formatting carries one
 * running indent down the lines, while the Enter rule looks at a single line. "else" belongs to
 * both sets, so it steps out for itself and in again for what follows.
 */
#include "output/text/block_editing.h"

#include <algorithm>
#include <cctype>

#include "platform/text/ascii_case.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

bool isBlank(char ch) { return isBlankIn(ch, BlankSet::kSpaceTab); }

bool isOneOf(const std::string& word, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

bool opensBlock(const std::string& word) { return isOneOf(word, {"if", "for", "while", "subroutine", "else"}); }
bool closesBlock(const std::string& word) { return isOneOf(word, {"endsub", "endif", "next", "else", "wend"}); }

// The indent less one level: a trailing tab, or up to tabSize trailing blanks.
std::string oneLevelLess(std::string indent, int32_t tabSize) {
  // A tab counts as a whole level, so it goes alone and blanks before it stay. With tabSize 4, six
  // trailing blanks become two, and three become none.
  if (!indent.empty() && indent.back() == '\t') {
    indent.pop_back();
    return indent;
  }
  for (int32_t i = 0; i < tabSize && !indent.empty() && indent.back() == ' '; ++i) indent.pop_back();
  return indent;
}

}  // namespace

// The result points into the caller's characters and is valid only as long as they are.
std::string_view leadingIndent(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && isBlank(line[n])) ++n;
  return line.substr(0, n);
}

// Stops at the first character that is not a letter or digit: "\tEndIf x" gives "endif" and
// "if(a)" gives "if". A line whose first non-blank is a sign gives an empty word, which matches no
// block word. The cast matters because isalnum is undefined for negative values.
std::string firstWordOf(std::string_view line) {
  std::string word;
  size_t at = leadingIndent(line).size();
  while (at < line.size() && std::isalnum(static_cast<unsigned char>(line[at])) != 0) {
    word += textchars::asciiLower(line[at]);
    ++at;
  }
  return word;
}

std::vector<std::string> indentLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string l = line;
    // The tab goes behind the existing blanks, so "  x" becomes "  \tx"; an empty line becomes a
    // lone tab.
    l.insert(leadingIndent(line).size(), 1, '\t');
    out.push_back(std::move(l));
  }
  return out;
}

std::vector<std::string> outdentLines(const std::vector<std::string>& lines, int32_t tabSize) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    const std::string_view lead = leadingIndent(line);
    const size_t tab = lead.find('\t');
    size_t cut = 0;
    if (tab != std::string_view::npos) {
      cut = tab + 1;
    } else {
      // With tabSize 4, three blanks all go, while seven lose five and keep two. The longer cut is
      // taken only when there are at least tabSize + 1 blanks, so it never reaches into the text.
      cut = lead.size() <= static_cast<size_t>(tabSize) ? lead.size() : static_cast<size_t>(tabSize) + 1;
    }
    out.push_back(line.substr(cut));
  }
  return out;
}

std::optional<std::vector<std::string>> formatLines(const std::vector<std::string>& lines,
                                                    std::string_view previousLine, int32_t tabSize) {
  std::string indent(leadingIndent(previousLine));
  // The lines begin one level deeper when the line above them opens a block: after "if a", the
  // lines "x" and "endif" come out as "\tx" and "endif".
  if (opensBlock(firstWordOf(previousLine))) indent += '\t';
  std::vector<std::string> out;
  size_t total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string_view body = line.substr(leadingIndent(line).size());
    const std::string word = firstWordOf(body);
    // Closing words step out before their own line is built, and opening words step in after it,
    // so "else" lines up with its "if" and its body is indented.
    if (closesBlock(word)) {
      // The first line of the block keeps blanks it was given.
      if (!indent.empty() && indent.back() == '\t') {
        indent.pop_back();
      } else if (i > 0) {
        indent = oneLevelLess(indent, tabSize);
      }
    }
    std::string formatted = indent + std::string(body);
    // The extra 1 counts the line end, for the last line too: two lines of 4999 characters reach
    // 10000 and are refused, and the lines formatted so far are dropped.
    total += formatted.size() + 1;
    if (total >= static_cast<size_t>(kLargestBlock)) return std::nullopt;
    out.push_back(std::move(formatted));
    if (opensBlock(word)) indent += '\t';
  }
  return out;
}

EnterIndent indentAfterEnter(std::string_view endedLine, int32_t autoIndent, int32_t tabSize, bool restIsEmpty) {
  EnterIndent result;
  result.endedLine = std::string(endedLine);
  std::string indent(leadingIndent(endedLine));
  const std::string word = firstWordOf(endedLine);
  std::string extra;
  // "else" is left out here because it first has to move out as a closing word; its extra indent
  // is added further down.
  if (word == "if" || word == "for" || word == "subroutine" || word == "while") {
    extra = "\t";
    if (autoIndent > 1 && restIsEmpty) {
      const char* closing = word == "if" ? "endif" : word == "for" ? "next" : word == "subroutine" ? "endsub" : "wend";
      // Uses the indent without the extra tab, so the closing word lines up with its opener:
      // "\tfor i" gives "\tnext" below a new line indented by two tabs.
      result.closingLine = indent + closing;
    }
  } else if (closesBlock(word) && autoIndent != 2 && !indent.empty()) {
    // The closing word moves out one level on the line it ends.
    std::string reduced = oneLevelLess(indent, tabSize);
    result.endedLine = reduced + std::string(endedLine.substr(indent.size()));
    indent = std::move(reduced);
  }
  if (word == "else") {
    // The first word is known to be "else", so skipping the indent and four characters stays
    // inside the line. "else if" gives two tabs, a plain "else" one.
    const std::string_view after = endedLine.substr(leadingIndent(endedLine).size() + 4);
    extra = firstWordOf(after) == "if" && !after.empty() && isBlank(after[0]) ? "\t\t" : "\t";
  }
  result.newIndent = indent + extra;
  return result;
}

}  // namespace tamrix
