/*
 * Splits command texts into pieces without judging what they mean. A directory query is cut at its
 * keywords, which are located in a lower-cased copy and then cut by position from the original, so
 * letter case survives. A data command first loses its filter part; the rest is gathered character
 * by character into items, with each "@" handing control to a reader that knows quotes and
 * parentheses.
 */
#include "oledb/command_text.h"

#include <algorithm>

#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {
namespace {

// The blanks on both sides make a keyword match as a whole word only, which is why parseMeta puts
// a blank in front of the text and turns line breaks into blanks.
constexpr std::string_view kSelect = " select ";
constexpr std::string_view kWhere = " where ";
constexpr std::string_view kOrderBy = " order by ";

std::string trimBlanks(std::string_view text) { return trimmedText(text, BlankSet::kSpace); }

// The text to replace must not be empty, or the scan would match without moving forward.
void replaceAll(std::string& text, std::string_view what, char with) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, what.size(), what) == 0) {
      out += with;
      i += what.size();
    } else {
      out += text[i++];
    }
  }
  text.swap(out);
}

// W from `from` up to `to`, trimmed; empty when the two overlap, as when a
// keyword's trailing blank is the next keyword's leading one.
std::string cut(const std::string& w, size_t from, size_t to) {
  if (from >= to || from >= w.size()) return {};
  return trimBlanks(std::string_view(w).substr(from, to - from));
}

bool fail(MetaQuery& query, const char* message) {
  query.errorText = message;
  return false;
}

bool parseMeta(std::string_view text, MetaQuery& query) {
  if (text.size() > kMaxCommandTextLength) return fail(query, kCommandTooLongMessage);
  std::string w = " " + trimBlanks(text);
  // The pair goes first so that it becomes one blank; the single characters would otherwise give
  // two.
  replaceAll(w, "\r\n", ' ');
  replaceAll(w, "\n", ' ');
  replaceAll(w, "\r", ' ');
  const size_t n = w.size();
  const std::string lower = asciiLowerCopy(w);
  const auto find = [&](std::string_view keyword) {
    const size_t at = lower.find(keyword);
    // An absent keyword counts as standing at the end of the text, so the section before it runs
    // to the end without a special case.
    return at == std::string::npos ? n : at;
  };
  const size_t p = find(kSelect);
  const size_t q = find(kWhere);
  const size_t r = find(kOrderBy);
  const bool hasWhere = q != n;
  const bool hasOrder = r != n;

  if (p == n) return fail(query, "'select' keyword is missing.");
  if (hasWhere && q < p) return fail(query, "'where' keyword encountered before 'select'");
  if (hasOrder && hasWhere && r < q) return fail(query, "'order by' keyword encountered before 'where'");
  if (hasOrder && r < p) return fail(query, "'order by' keyword encountered before 'select'");

  const size_t selectEnd = hasWhere ? q : r;
  // For "select where x" the padded text has its select at 0 and its where at 7, so the cut would
  // run from 8 to 7. It comes back empty and is reported below as a select without fields.
  query.selectText = cut(w, p + kSelect.size(), selectEnd);
  if (hasWhere) query.conditionText = cut(w, q + kWhere.size(), r);
  if (hasOrder) query.orderText = cut(w, r + kOrderBy.size(), n);

  if (query.selectText.empty()) return fail(query, "'select' did not specify any fields.");
  if (hasWhere && query.conditionText.empty()) return fail(query, "'where' did not specify any conditions.");
  if (hasOrder && query.orderText.empty()) return fail(query, "'order by' did not specify any fields.");

  // Fields end at a comma outside double quotes; the quotes stay.
  const std::string& select = query.selectText;
  size_t start = 0;
  bool quoted = false;
  // The index goes one past the last character so that the end of the text closes the last field
  // as a comma does. The text a,"b,c" gives two fields, while "a," counts two and fails on the
  // blank second with one name stored.
  for (size_t i = 0; i <= select.size(); ++i) {
    if (i < select.size()) {
      if (select[i] == '"') quoted = !quoted;
      if (select[i] != ',' || quoted) continue;
    }
    ++query.fieldCount;
    std::string field = cut(select, start, i);
    if (field.empty()) return fail(query, "'select' specified a blank field name.");
    query.fieldNames.push_back(std::move(field));
    start = i + 1;
    quoted = false;
  }
  return true;
}

// Empty items are dropped, so a run of blanks adds nothing, and the item is left empty for the
// caller to fill again.
void appendItem(std::vector<std::string>& items, std::string& item) {
  if (!item.empty()) items.push_back(std::move(item));
  item.clear();
}

// The date-filter words: split at blanks outside double quotes.
void splitFilterWords(std::string_view filter, std::vector<std::string>& words) {
  std::string word;
  bool quoted = false;
  for (const char c : filter) {
    if (c == ' ' && !quoted) {
      word = trimBlanks(word);
      appendItem(words, word);
      continue;
    }
    if (c == '"') quoted = !quoted;
    word += c;
  }
  word = trimBlanks(word);
  appendItem(words, word);
}

// Reads the characters of an @-expression after its "@" at `i`; leaves `i`
// on the character that ended it (or at the end of the text).
void readAtExpression(std::string_view w, size_t& i, std::string& item, std::vector<std::string>& items) {
  // The item already holds the "@" and whatever stood directly before it. Blanks inside
  // parentheses are dropped, so @f(a b) yields @f(ab), and the first ")" outside quotes ends the
  // item even if more than one "(" was opened.
  bool quoted = false;
  bool inParentheses = false;
  for (++i; i < w.size(); ++i) {
    const char c = w[i];
    if (c == '"') {
      quoted = !quoted;
      item += c;
    } else if (quoted) {
      if (c == '[') {
        // A bracketed run inside quotes is taken as it stands.
        const size_t close = w.find(']', i + 1);
        const size_t end = close == std::string_view::npos ? w.size() : close + 1;
        item.append(w.substr(i, end - i));
        // The loop's own step then lands just after the bracket. With no closing bracket the run
        // takes the rest of the text and the loop ends.
        i = end - 1;
      } else {
        item += c;
      }
    } else if (c == '(') {
      item += c;
      inParentheses = true;
    } else if (c == ')') {
      item += c;
      appendItem(items, item);
      return;
    } else if (c == ' ') {
      if (inParentheses) continue;
      appendItem(items, item);
      return;
    } else if (c != '[') {
      item += c;
    }
  }
  // An expression cut short is closed, quote before parenthesis: @f("x becomes @f("x").
  if (quoted) item += '"';
  if (inParentheses) item += ')';
  appendItem(items, item);
}

}  // namespace

int32_t parseMetaQuery(std::string_view text, MetaQuery& query) {
  query.selectText.clear();
  query.conditionText.clear();
  query.orderText.clear();
  // The count restarts while fieldNames keeps its entries, so the two agree only when the caller's
  // list began empty.
  query.fieldCount = 0;
  return parseMeta(text, query) ? 1 : 0;
}

bool parseDataCommand(std::string_view text, DataCommand& command) {
  if (text.size() > kMaxCommandTextLength) return false;
  std::string w = trimBlanks(text);
  // The filter keyword in any letter case; the lower-cased copy keeps the
  // positions of W.
  const size_t s = asciiLowerCopy(w).find("@smpl");
  if (s != std::string::npos) {
    const std::string filter = trimBlanks(std::string_view(w).substr(s + 5));
    if (!filter.empty()) splitFilterWords(filter, command.dateFilterWords);
    // The filter is cut off even when it is empty, so neither the keyword nor its words become
    // select items.
    w = trimBlanks(std::string_view(w).substr(0, s));
  }
  std::string item;
  for (size_t i = 0; i < w.size(); ++i) {
    const char c = w[i];
    if (c == ' ') {
      appendItem(command.selectItems, item);
      continue;
    }
    item += c;
    // The "@" is added first because the reader starts at the character after it. The reader
    // leaves the item empty on return, and the loop then steps over the blank or ")" that ended
    // the expression.
    if (c == '@') readAtExpression(w, i, item, command.selectItems);
  }
  appendItem(command.selectItems, item);
  return true;
}

bool isValidObjectName(std::string_view name) {
  if (name.empty()) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name.front())) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '$'; });
}

bool isValidNamePattern(std::string_view pattern) {
  // A wildcard stands for name characters: put a letter in its place.
  std::string name = asciiUpperCopy(pattern);
  // A letter is valid in any position, so "*1" passes as "A1", while "1*" still fails on its
  // leading digit.
  std::replace_if(name.begin(), name.end(), [](char c) { return c == '*' || c == '?'; }, 'A');
  return isValidObjectName(name);
}

// Moves the start of the caller's view; blanks after the prefix stay and are trimmed by the
// parsers.
bool stripCommandPrefix(std::string_view& text, std::string_view prefix) {
  if (!asciiStartsWithNoCase(text, prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace tamrix::oledb
