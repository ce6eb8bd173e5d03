// Argument lists such as name(arg1, arg2) and delimited item lists such as
// a,b,c: taking them apart, putting them together and changing delimiters.

#include "runtime/text/argument_list.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

using textchars::asciiUpper, textchars::isAsciiAlnum, textchars::isBlank;

namespace {

// Both thread-local tables below have this many slots.
constexpr int32_t kOwnTableSize = 20;

bool startsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (asciiUpper(text[i]) != word[i]) return false;
  }
  return true;
}

// The table is reused, so results last until the next split on the same thread that passes no
// slots. It is kept apart from the comma table so that cutting one argument further with
// splitCommaList leaves the other arguments in place.
vstring& ownArgumentTable() {
  thread_local vstring table[kOwnTableSize];
  return table[0];
}

vstring& ownCommaTable() {
  thread_local vstring table[kOwnTableSize];
  return table[0];
}

// A delimiter letter of changeDelimiters: C, S and T stand for comma, blank
// and tab; other letters, digits and the quote are refused.
bool decodeDelimiter(const vstring& text, char& delimiter) {
  if (text.length() != 1) return false;
  const char c = asciiUpper(text[0]);
  switch (c) {
    case 'C': delimiter = ','; return true;
    case 'S': delimiter = ' '; return true;
    case 'T': delimiter = '\t'; return true;
    default: break;
  }
  if (isAsciiAlnum(c) || c == '"') return false;
  delimiter = c;
  return true;
}

}  // namespace

// Leaves the name in this text and the arguments in the slots: "f(a, g(b,c))" gives f with a and
// g(b,c). The slots are cleared before the text is read, so this text must not be one of them. On
// a malformed group or too many arguments the thread error is set and this text keeps its whole
// trimmed form.
vstring* vstring::splitArguments(vstring* slots, int32_t count) {
  if (slots == nullptr) {
    slots = &ownArgumentTable();
    // Without slots, a negative count limits the own table: -5 gives 5 and -30 gives 20. Any other
    // count gives all 20.
    count = count < 0 ? std::min(-count, kOwnTableSize) : kOwnTableSize;
  }
  count = std::max(count, 0);
  trimInPlace(*this);
  for (int32_t i = 0; i < count; ++i) slots[i].clear();
  const std::string whole(view());
  const size_t open = whole.find('(');
  if (open == std::string::npos) return slots;

  // The group must close at the last character, with no quote left open.
  int32_t depth = 1;
  bool quoted = false;
  size_t close = std::string::npos;
  for (size_t i = open + 1; i < whole.size() && close == std::string::npos; ++i) {
    const char c = whole[i];
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c == '(')
      ++depth;
    else if (!quoted && c == ')' && --depth == 0)
      close = i;
  }
  // npos differs from the last index too, so one test refuses both a group that never closes and
  // text after it, as in "f(a)b".
  if (close != whole.size() - 1) {
    // Empty arguments would pass for a list that was given empty.
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(), concatCharsWithString("in ", *this));
    return slots;
  }

  int32_t slot = 0;
  depth = 0;
  quoted = false;
  size_t argumentStart = open + 1;
  for (size_t i = open + 1; i <= close; ++i) {
    const char c = whole[i];
    // The closing parenthesis ends the last argument as a comma at depth 0 ends the others.
    const bool ends = i == close || (c == ',' && depth == 0 && !quoted);
    if (!ends) {
      if (c == '"')
        quoted = !quoted;
      else if (!quoted && c == '(')
        ++depth;
      else if (!quoted && c == ')')
        --depth;
      continue;
    }
    if (slot >= count) {
      threadErrorSetWithTexts(errorcode::kTooManyArguments, vstring(), concatCharsWithString("in ", *this));
      return slots;
    }
    slots[slot++].assignView(
        trimmedView(std::string_view(whole).substr(argumentStart, i - argumentStart), BlankSet::kTextBlank));
    argumentStart = i + 1;
  }
  // Blanks before the parenthesis stay in the name: "f (a)" leaves "f ".
  assignView(std::string_view(whole).substr(0, open));
  return slots;
}

// Leading commas are skipped but later empty items keep their slot: ",,a,,b" gives a, an empty
// text and b. Quotes and parentheses do not protect a comma, and items are not trimmed.
vstring* vstring::splitCommaList() const {
  vstring* table = &ownCommaTable();
  for (int32_t i = 0; i < kOwnTableSize; ++i) table[i].clear();
  const std::string_view v = view();
  size_t i = 0;
  while (i < v.size() && v[i] == ',') ++i;
  if (i == v.size()) return table;
  int32_t filled = 0;
  // Stops at 19 items so that the last slot stays empty and can mark the end; further items are
  // dropped.
  for (size_t start = i; filled < kOwnTableSize - 1; ++i) {
    if (i < v.size() && v[i] != ',') continue;
    table[filled++].assignView(v.substr(start, i - start));
    if (i >= v.size()) break;
    start = i + 1;
  }
  return table;
}

// Cuts like splitCommaList but may fill all the caller's slots, so with count or more items no
// empty slot marks the end.
void vstring::splitByChar(vstring* slots, int32_t count, char separator) const {
  if (slots == nullptr || count <= 0) return;
  for (int32_t i = 0; i < count; ++i) slots[i].clear();
  const std::string_view v = view();
  size_t i = 0;
  while (i < v.size() && v[i] == separator) ++i;
  if (i == v.size()) return;
  int32_t filled = 0;
  for (size_t start = i; filled < count; ++i) {
    if (i < v.size() && v[i] != separator) continue;
    slots[filled++].assignView(v.substr(start, i - start));
    if (i >= v.size()) break;
    start = i + 1;
  }
}

// Trailing empty slots are dropped and inner ones kept: a, empty, b, empty appends "(A,,B)". When
// all slots are empty, not even parentheses are added.
vstring& vstring::appendArgumentList(const vstring* slots, int32_t count) {
  if (slots == nullptr) return *this;
  int32_t last = count - 1;
  while (last >= 0 && slots[last].isEmpty()) --last;
  if (last < 0) return *this;
  std::string list = "(";
  for (int32_t i = 0; i <= last; ++i) {
    if (i > 0) list += ',';
    vstring item(slots[i]);
    list += item.upperCaseOutsideQuotes().view();
  }
  list += ')';
  return appendChars(list.c_str());
}

// The first parenthesis must close at the last character: "(a)+(b)" is back at depth 0 on its
// third character and is no single group.
bool vstring::isParenthesizedGroup() const {
  const std::string_view v = trimmedView(view(), BlankSet::kTextBlank);
  if (v.empty() || v.front() != '(') return false;
  int32_t depth = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '(')
      ++depth;
    else if (v[i] == ')' && --depth == 0)
      return i == v.size() - 1;
  }
  return false;
}

// Looks for an operator outside quotes and parentheses: "A-B" becomes "(A-B)", while "(A-B)" and
// "A*B" stay.
vstring& vstring::parenthesizeIfCompound() {
  const std::string_view v = view();
  int32_t depth = 0;
  bool quoted = false;
  bool compound = false;
  for (size_t i = 0; i < v.size() && !compound; ++i) {
    const char c = v[i];
    if (c == '"') quoted = !quoted;
    if (quoted || c == '"') continue;
    if (c == '(')
      ++depth;
    else if (c == ')')
      --depth;
    // The first character is passed over so that a leading sign, as in "-X", does not count as an
    // operator.
    if (i == 0 || depth != 0) continue;
    compound = std::string_view("+-<=>").find(c) != std::string_view::npos ||
               startsWithNoCase(v.substr(i), " AND ") || startsWithNoCase(v.substr(i), " OR ");
  }
  if (!compound) return *this;
  std::string grouped = "(";
  grouped.append(v);
  grouped += ')';
  return assignView(grouped);
}

vstring& valueAfterEquals(const vstring& text) {
  const std::string_view v = text.view();
  const size_t at = v.find('=');
  if (at == std::string_view::npos) return nextTempString().clear();
  return nextTempString().assignView(trimmedView(v.substr(at + 1), BlankSet::kTextBlank));
}

vstring& nameBeforeEquals(const vstring& text) {
  const std::string_view v = text.view();
  const size_t at = v.find('=');
  if (at == std::string_view::npos) return nextTempString().clear();
  return nextTempString().assignView(trimmedView(v.substr(0, at), BlankSet::kTextBlank));
}

// Gives each name of a chain the last value: "a=b=3,c" becomes "a=3,b=3,c". An item without "=" or
// beginning with it is copied as it stands.
vstring& vstring::expandChainedAssignments() const {
  const std::string_view v = view();
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t comma = std::min(v.find(',', start), v.size());
    const std::string_view item = v.substr(start, comma - start);
    if (start > 0) out += ',';
    const size_t lastEquals = item.rfind('=');
    // An empty item has no front character to look at, so the test for a missing "=" must come
    // first.
    if (lastEquals == std::string_view::npos || item.front() == '=') {
      out.append(item);
    } else {
      const std::string_view value = item.substr(lastEquals);
      const std::string_view chain = item.substr(0, lastEquals);
      size_t nameStart = 0;
      for (;;) {
        const size_t equals = std::min(chain.find('=', nameStart), chain.size());
        if (nameStart > 0) out += ',';
        out.append(chain.substr(nameStart, equals - nameStart));
        out.append(value);
        if (equals >= chain.size()) break;
        nameStart = equals + 1;
      }
    }
    if (comma >= v.size()) break;
    start = comma + 1;
  }
  return nextTempString().assignView(out);
}

vstring& vstring::changeDelimiters(const vstring& from, const vstring& to) const {
  char fromChar = 0;
  char toChar = 0;
  if (!decodeDelimiter(from, fromChar) || !decodeDelimiter(to, toChar)) {
    // A refused delimiter sets the error and hands back an unchanged copy.
    threadErrorSet(2112);
    return nextTempString().assign(*this);
  }
  command items(*this);
  std::string out;
  bool first = true;
  while (!items.atEnd()) {
    const int32_t before = items.readPosition();
    vstring item(items.nextTokenUntil(fromChar, false));
    if (items.readPosition() == before) break;  // a lone "@" ends the list
    item.unquoteDoubled();
    const std::string_view v = item.view();
    // An item is quoted again where it would not read back as one item: with outer blanks, with
    // the new delimiter inside, or empty between blanks.
    const bool needsQuotes = (!v.empty() && (isBlank(v.front()) || isBlank(v.back()))) ||
                             v.find(toChar) != std::string_view::npos || (v.empty() && isBlank(toChar));
    if (needsQuotes) item.quoteDoubled();
    // The flag, not an empty output, tells the first item, because that item may itself be empty
    // and still needs a delimiter after it.
    if (!first) out += toChar;
    out.append(item.view());
    first = false;
  }
  return nextTempString().assignView(out);
}

}  // namespace tamrix
