// Specification texts of equations, models and samples: finding the "=" of
// an equation, telling lists from equations, the constant term, whole-word
// replacement, PARAM statements and valid object names.

#include "runtime/text/spec_text.h"

#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/text/case_rules.h"
#include "runtime/text/command.h"
#include "runtime/text/number_text.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/reserved_names.h"
#include "runtime/text/specification_compiler.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

using textchars::asciiUpper, textchars::isAsciiAlnum, textchars::isAsciiAlpha, textchars::isAsciiDigit,
    textchars::isAsciiUpper, textchars::isBlank;

namespace {

constexpr int32_t kMaxSpecNameLength = 24;

bool isUpperNameChar(char c) { return isAsciiUpper(c) || isAsciiDigit(c) || c == '_' || c == '$'; }

// The length of the connector OR, AND or NOT at `i` when one follows that a
// blank, "(", "+" or "-" ends; 0 otherwise.
size_t connectorAt(std::string_view v, size_t i) {
  for (const std::string_view word :
       {std::string_view("OR"), std::string_view("AND"), std::string_view("NOT")}) {
    // At least one character must follow the word, so a connector that ends the text does not
    // count. This also covers an index equal to the text's length.
    if (v.size() - i <= word.size()) continue;
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k) same = asciiUpper(v[i + k]) == word[k];
    const char next = v[i + word.size()];
    if (same && (isBlank(next) || next == '(' || next == '+' || next == '-')) return word.size();
  }
  return 0;
}

// AND has three letters too, so the first letter decides.
bool isNotAt(std::string_view v, size_t i) { return connectorAt(v, i) == 3 && asciiUpper(v[i]) == 'N'; }

size_t skipBlanks(std::string_view v, size_t i) {
  while (i < v.size() && isBlank(v[i])) ++i;
  return i;
}

std::vector<std::string> commandTokens(const vstring& text) {
  std::vector<std::string> tokens;
  command line(text);
  for (;;) {
    const vstring& token = line.nextToken();
    if (token.isEmpty()) break;
    tokens.emplace_back(token.view());
  }
  return tokens;
}

vstring& joinEachFollowedByBlank(vstring& target, const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    joined += word;
    joined += ' ';
  }
  return target.assignView(joined);
}

}  // namespace

// Scans once, tracking whether an operand stands just before and whether a break has followed it.
// The result is the 1-based position of the first "=" outside brackets with an operand before it.
// It is 0 when there is none, or when two operands stand side by side, which marks a list of
// words. In "Y = C(1)" the "=" at index 2 gives 3; "Y C X" stops at C with 0.
int32_t vstring::topLevelEqualsPosition() const {
  const std::string_view v = view();
  bool operandSeen = false;
  bool blankSeen = false;
  int32_t depth = 0;
  int32_t found = 0;
  size_t i = 0;
  while (i < v.size()) {
    const char c = v[i];
    if (isBlank(c)) {
      blankSeen = true;
      ++i;
    } else if (c == '"') {
      const size_t close = v.find('"', i + 1);
      i = close == std::string_view::npos ? v.size() : close + 1;
      operandSeen = true;
      blankSeen = false;
    } else if (c == '(' || c == '[') {
      ++depth;
      // Forgetting the operand here keeps the X in LOG(X) from looking like a second operand after
      // LOG.
      operandSeen = false;
      blankSeen = true;
      ++i;
    } else if (c == ')' || c == ']') {
      --depth;
      operandSeen = true;
      // A closing bracket counts as a break, so a word right after it needs a connector: "LOG(X)Y"
      // gives 0.
      blankSeen = true;
      ++i;
    } else if (c == '=') {
      // The scan goes on after the first hit because a later pair of words still makes the text a
      // list: "Y=X Z" gives 0.
      if (found == 0 && depth == 0 && operandSeen) found = static_cast<int32_t>(i) + 1;
      operandSeen = false;
      blankSeen = true;
      ++i;
    } else if (std::string_view("*+,-/<>^").find(c) != std::string_view::npos) {
      operandSeen = false;
      blankSeen = true;
      ++i;
    } else if (!operandSeen && isNotAt(v, i)) {
      i = skipBlanks(v, i + 3);
      blankSeen = true;
    } else if (operandSeen && blankSeen) {
      // A second operand after a blank: only a connector keeps this an
      // expression; anything else makes the text a list of words.
      const size_t length = connectorAt(v, i);
      if (length == 0) return 0;
      i = skipBlanks(v, i + length);
      // NOT may follow another connector directly, as in "X AND NOT Y".
      if (isNotAt(v, i)) i = skipBlanks(v, i + 3);
      operandSeen = false;
      blankSeen = true;
    } else {
      operandSeen = true;
      blankSeen = false;
      ++i;
    }
  }
  return found;
}

// A text with a top-level "=" is compiled and its term counts decide the flags; any other text is
// a list, reported as linear, whose words are walked. In armaFlags bit 1 stands for AR or SAR
// words and bit 2 for MA or SMA. When compilation fails, isList is already 0 but the other two
// outputs are left untouched.
bool vstring::classifySpecification(int32_t* isList, int32_t* isLinear, int32_t* armaFlags) const {
  vstring upper(*this);
  upper.upperCaseOutsideQuotes();
  int32_t flags = 0;
  if (upper.topLevelEqualsPosition() > 0) {
    if (isList != nullptr) *isList = 0;
    SpecificationTerms terms;
    if (!compileSpecificationTerms(upper, terms)) return false;
    if (terms.arTermCount > 0) flags |= 1;
    if (terms.maTermCount > 0) flags |= 2;
    if (isLinear != nullptr) *isLinear = terms.nonlinearInCoefficients ? 0 : 1;
    if (armaFlags != nullptr) *armaFlags = flags;
    return !threadErrorPending();
  }
  if (isList != nullptr) *isList = 1;
  if (isLinear != nullptr) *isLinear = 1;
  command line(upper);
  // Once both bits are set, further words cannot change the result.
  while (flags != 3) {
    vstring token(line.nextToken());
    if (token.isEmpty()) break;
    const std::string_view t = token.view();
    // A bare term word without its lags ends the walk.
    if (t == "AR" || t == "MA" || t == "SAR" || t == "SMA") break;
    token.findTrailingGroup();
    if (token.equalsChars("AR") || token.equalsChars("SAR"))
      flags |= 1;
    else if (token.equalsChars("MA") || token.equalsChars("SMA"))
      flags |= 2;
  }
  if (armaFlags != nullptr) *armaFlags = flags;
  return !threadErrorPending();
}

// Returns a zero-based index, unlike topLevelEqualsPosition, and -1 when there is none. Only an
// upper-case C standing alone counts, so "C(1)" is passed over. The casts to unsigned char keep
// bytes above 127 from being taken for blanks.
int32_t vstring::findConstantTerm() const {
  const std::string_view v = view();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != 'C') continue;
    const bool freeBefore = i == 0 || static_cast<unsigned char>(v[i - 1]) <= 32;
    const bool freeAfter = i + 1 == v.size() || static_cast<unsigned char>(v[i + 1]) <= 32;
    if (freeBefore && freeAfter) return static_cast<int32_t>(i);
  }
  return -1;
}

vstring& vstring::removeConstantWord() {
  std::vector<std::string> words = commandTokens(*this);
  std::erase(words, std::string("C"));
  return joinEachFollowedByBlank(*this, words);
}

// The position n is 1-based and counts among the other words, since each existing C is removed
// first. "Y X C" with n = 2 becomes "Y C X " with a trailing blank; n of 1 or less puts C first,
// and a large n puts it last.
vstring& vstring::moveConstantTo(int32_t n) {
  std::vector<std::string> words = commandTokens(*this);
  std::erase(words, std::string("C"));
  const size_t at = n <= 1 ? 0 : std::min(static_cast<size_t>(n - 1), words.size());
  words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), "C");
  return joinEachFollowedByBlank(*this, words);
}

// Matches case exactly and skips hits inside longer names: replacing X in "X1+X" passes over the
// first X, because a digit follows, and changes the second. An empty word is refused, as find
// would match it everywhere.
bool vstring::replaceFirstWord(const vstring& word, const vstring& replacement) {
  const std::string_view v = view();
  const std::string_view w = word.view();
  if (w.empty()) return false;
  for (size_t at = v.find(w); at != std::string_view::npos; at = v.find(w, at + 1)) {
    const bool freeBefore = at == 0 || !isUpperNameChar(v[at - 1]);
    const size_t end = at + w.size();
    const bool freeAfter = end == v.size() || !isUpperNameChar(v[end]);
    if (!freeBefore || !freeAfter) continue;
    // The new text is built apart because v still looks into this string's own storage.
    std::string replaced(v.substr(0, at));
    replaced.append(replacement.view());
    replaced.append(v.substr(end));
    assignView(replaced);
    return true;
  }
  return false;
}

// Reads pairs of target and value until the tokens run out; a bare number as target means that
// element of C. Pairs are applied as they are read, so those before a faulty one stay set. The
// statement itself is upper-cased and read from its start, whatever its position was.
void applyParamStatement(command& statement) {
  if (threadErrorPending() || checkActivePage(true, true) != 0) return;
  statement.upperCaseAll();
  statement.rewind();
  const vstring first(statement.nextToken());
  // The keyword is optional: any other first token is put back and becomes the first target.
  if (!first.equalsChars("PARAM") && !first.equalsChars("@PARAM")) statement.unread();

  PageLookup* page = activePageLookup();
  while (!threadErrorPending()) {
    vstring target(statement.nextToken());
    if (target.isEmpty()) break;
    vstring name("C");
    vstring index;
    if (target.isNumericText()) {
      index.assign(target);
    } else {
      const vstring* arguments = target.splitArguments(nullptr, 0);
      index.assign(arguments[0]);
      name.assign(target);
      if (threadErrorPending()) threadErrorClear();  // reported as a PARAM error below
    }
    const vstring value(statement.nextToken());
    if (index.isEmpty() || !index.isDigitString() || !value.isNumericText()) {
      threadErrorSet(88);
      return;
    }
    // The type is settled before the length is asked for, since vectorLength expects a coefficient
    // vector.
    if (findObjectType(name, typecode::kCoefficientVector, true) == 0) return;
    const int32_t element = index.toInt();
    if (element < 1 || element > page->vectorLength(name)) {
      threadErrorSetWithTexts(errorcode::kMatrixIndexOutOfRange, vstring(), vstring("in Param statement"));
      return;
    }
    page->setVectorElement(name, element, value.parseNumberLenient());
  }
}

// Returns true only when a numbered name had to be substituted; replacing characters or cutting
// the length alone still returns false. "2009" becomes "NUM2009" and "1ST" becomes "_1ST" before
// the name is looked up.
bool vstring::makeValidName(bool keepExisting, bool allowExtraWords) {
  trimInPlace(*this);
  upperCaseAll();
  std::string name(view());
  if (name.empty()) name = "_";  // nothing to keep, but a name is needed
  if (isDigitString()) name.insert(0, "NUM");
  // A character that cannot stand in a name becomes its plain letter, else "_".
  auto replacement = [](char c) {
    const char folded = asciiUpper(foldAccent(c));
    return isAsciiAlpha(folded) ? folded : '_';
  };
  if (!isAsciiAlpha(name[0]) && name[0] != '_') {
    if (isAsciiDigit(name[0]))
      name.insert(0, "_");
    else
      name[0] = replacement(name[0]);
  }
  for (size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!isAsciiAlnum(c) && c != '_' && c != '$') name[i] = replacement(c);
  }
  // Cutting comes before the lookups, so the name tested is the one that is kept.
  if (name.size() > static_cast<size_t>(kMaxSpecNameLength)) name.resize(kMaxSpecNameLength);
  assignView(name);

  const bool exists = findObjectType(*this, 0, false) != 0;
  // keepExisting accepts a name already in use but not a reserved word: LOG still becomes LOG01,
  // or the next free number. With allowExtraWords, C and RESID pass as well.
  if ((keepExisting || !exists) && !isReservedName(*this, !allowExtraWords)) return false;
  assign(uniqueObjectName(*this));
  return true;
}

}  // namespace tamrix
