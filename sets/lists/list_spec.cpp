// List specification text: items of a blank-separated text turned into list
// members, and the list written back as text.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/series/series.h"
#include "objects/dependency_spec.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/auto_series.h"
#include "sets/lists/group_views.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Parses items of specification text into list members. addSpecOrMember picks between two paths by
// elementKind_. For the group kind, addSpecItem fills one SpecItem and passes it from helper to
// helper, and each helper either refines it or ends the item with a result. A whole group or a
// range of lags goes back into addSpecItem once per member, so the same rules hold there. Other
// kinds use addNamedElement, which also resolves matrix elements. Failure shows as a pending
// thread error, since the returned 0 is also the index of a real first member. toText writes text
// that specItems can split again.
constexpr int32_t kItemsPerBreakCheck = 500;

// The cast keeps isalnum defined for characters with the high bit set. Counting the dot and the
// colon as word characters keeps 0.5 or A::B together as one token.
bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '@' || c == '!' || c == '%' ||
         c == '.' || c == ':' || c == '$';
}

// The tokens of an expression text: runs of word characters, quoted texts
// and single other characters; blanks separate.
std::vector<std::string> expressionTokens(std::string_view text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
      continue;
    }
    // j ends one past the token and is at least i + 1, so a lone operator is a token of its own
    // and the loop moves on. A quote that is not closed takes the rest of the text.
    size_t j = i + 1;
    if (c == '"') {
      while (j < text.size() && text[j] != '"') ++j;
      if (j < text.size()) ++j;
    } else if (isWordChar(c)) {
      while (j < text.size() && isWordChar(text[j])) ++j;
    }
    tokens.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

// The inner text of "(...)" with the blanks between tokens dropped; a single
// blank stays around AND, NOT and OR, and after IF when a blank followed it.
std::string squeezeExpression(std::string_view inner) {
  // X + Y gives X+Y, while A and B keeps its blanks: the words are compared in upper case but
  // written as typed.
  const std::vector<std::string> tokens = expressionTokens(inner);
  std::string out;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const std::string word = asciiUpperCopy(tokens[k]);
    const bool spaced = word == "AND" || word == "NOT" || word == "OR";
    if (spaced) {
      // The test prevents a double blank where two of these words meet: in A AND NOT B the blank
      // after AND serves NOT as well.
      if (!out.empty() && out.back() != ' ') out += ' ';
      out += tokens[k];
      out += ' ';
    } else if (word == "IF") {
      out += tokens[k];
      if (k + 1 < tokens.size()) out += ' ';
    } else {
      out += tokens[k];
    }
  }
  return trimmedText(out, BlankSet::kUpToSpace);
}

// Whether the text has the form NAME(ARG) with nothing after the closing
// parenthesis that closes the first opening one.
bool splitCall(const std::string& text, std::string& name, std::string& arg) {
  // X(-1) gives the name X and the argument -1. LOG(X)+LOG(Y) fails because its first parenthesis
  // closes before the end, and (A) fails because no name precedes it. On false, name and arg keep
  // what they held.
  const size_t open = text.find('(');
  if (open == std::string::npos || open == 0 || text.back() != ')') return false;
  int32_t depth = 0;
  bool quoted = false;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted) continue;
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      if (i != text.size() - 1) return false;
      name = trimmedText(std::string_view(text).substr(0, open), BlankSet::kUpToSpace);
      arg = text.substr(open + 1, text.size() - open - 2);
      return true;
    }
  }
  return false;
}

// X,2 has such a comma. F(X,2) has none, because a comma inside parentheses or quotes belongs to
// an inner call or text.
bool hasTopLevelComma(std::string_view arg) {
  int32_t depth = 0;
  bool quoted = false;
  for (const char c : arg) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) return true;
  }
  return false;
}

// A signed integer literal filling the text.
bool readLiteral(std::string_view text, int32_t& value) {
  const std::string t = trimmedText(text, BlankSet::kUpToSpace);
  if (t.empty()) return false;
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(t[k])) == 0) return false;
  }
  // Past 32 bits no literal selects anything: the item is not a lag form.
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  int32_t read = 0;
  // from_chars reads a leading minus but not a plus, which is why first steps over a plus. The
  // value goes to the caller only on success.
  const auto [end, error] = std::from_chars(first, t.data() + t.size(), read);
  if (error != std::errc() || end != t.data() + t.size()) return false;
  value = read;
  return true;
}

// ARG read as an integer: a literal, or an expression whose value is whole.
bool evaluateSelector(const std::string& arg, int32_t& value, bool& literal) {
  // The flag tells the caller how the value came about, because applySpecArgument treats a
  // computed lag differently from a written one. On failure, value is left as it was.
  literal = readLiteral(arg, value);
  if (literal) return true;
  // A range such as 0 TO 3 is not a number, so it is turned down before evaluation. That leaves
  // lagForm false, which later leads a series item to addSpecLagRange.
  for (const std::string& token : expressionTokens(arg)) {
    if (asciiUpperCopy(token) == "TO") return false;
  }
  const double x = evaluateNumber(vstring(arg.c_str()));
  // The range test is phrased so that NaN fails it too, and it must come before the cast, which is
  // undefined for values an int32_t cannot hold. A result of 3 passes and 2.5 does not. The error
  // is cleared because failing here only means that the item has no plain lag.
  if (threadErrorPending() || !(x >= INT32_MIN && x <= INT32_MAX) || x != std::trunc(x)) {
    threadErrorClear();
    return false;
  }
  value = static_cast<int32_t>(x);
  return true;
}

bool hasPattern(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The words of the text split at blanks outside quotes and parentheses.
std::vector<std::string> specItems(const vstring& text) {
  return splitList(text.view(), {.blanks = BlankSet::kUpToSpace,
                                 .blankSeparated = true,
                                 .strayParenthesis = StrayParenthesis::kKeepsSplitting});
}

bool namesPageObject(Page* page, const std::string& name) {
  // isValidObjectName returns 0 for a valid name, so a nonzero result means there is nothing to
  // look up.
  if (page == nullptr || name.empty() || isValidObjectName(vstring(name.c_str()), false) != 0) return false;
  const nobject* found = page->findObject(vstring(name.c_str()), 0, false);
  if (threadErrorPending()) threadErrorClear();
  return found != nullptr;
}

void reportIndex(const std::string& arg, const std::string& name) {
  threadErrorSetWithTexts(kInvalidIndexFor, vstring(arg.c_str()), vstring(name.c_str()));
}

// The arguments of addSpecItem that the items an item stands for take too.
struct SpecItemOptions {
  // Takes precedence over placeholder: createSpecSeries uses the scratch series only when this is
  // false.
  bool create;
  bool allowDuplicate;
  // A negative position appends. Where one item stands for several members, a position that is not
  // negative moves up by one for each.
  int32_t position;
  bool allowConstant;
  // Zero keeps findSpecName and matchSpecExpression from making automatic series; another value is
  // handed on to pageAutoSeries.
  int32_t autoSeries;
  bool ranges;
  bool wildcards;
  bool placeholder;
};

// One item as the steps of addSpecItem read it.
struct SpecItem {
  std::string item;
  std::string name;
  std::string arg;
  bool hasArg = false;
  bool callForm = false;
  // Stays true for an item without an argument, which counts as lag 0, unless its name starts with
  // @.
  bool lagForm = true;
  bool literal = true;
  // The lag when the name is a series, but a member number counted from 1 when it is a group.
  int32_t selector = 0;
  // Null until a helper finds or makes the object. addSpecItem inserts nothing while it is null.
  nobject* member = nullptr;
  // Set by findSpecName when the name gives no usable object directly, and cleared by
  // matchSpecExpression once an automatic series stands for the whole item.
  bool expression = false;
  bool keep = false;
};

// An item that is one expression in parentheses becomes the expression
// when, squeezed, it holds no blank.
void unwrapWholeExpression(std::string& item) {
  // front and back need a text that is not empty; addSpecItem has already returned for an empty
  // item.
  if (item.front() != '(' || item.back() != ')') return;
  int32_t depth = 0;
  bool whole = true;
  for (size_t i = 0; i < item.size(); ++i) {
    if (item[i] == '(') ++depth;
    // In (A)+(B) the depth is back to 0 at index 2, so the outer characters are not a pair and
    // have to stay.
    if (item[i] == ')' && --depth == 0 && i != item.size() - 1) whole = false;
  }
  if (whole) {
    const std::string squeezed = squeezeExpression(std::string_view(item).substr(1, item.size() - 2));
    // (X + Y) becomes X+Y. (A AND B) keeps its parentheses: the squeezed text still holds blanks,
    // and without the parentheses specItems would split it into three items.
    if (squeezed.find(' ') == std::string::npos) item = squeezed;
  }
}

// The NAME(ARG) form; false with the error pending.
bool splitSpecCall(SpecItem& s, Page* page) {
  s.name = s.item;
  s.hasArg = splitCall(s.item, s.name, s.arg);
  // A second argument is refused only for a name of the page: X(1,2) has no
  // meaning as a lag, while D(X,2) or @MOVAV(X,3) is a function call that
  // goes on as an expression.
  s.callForm = s.hasArg && hasTopLevelComma(s.arg) && !namesPageObject(page, s.name);
  if (s.hasArg && hasTopLevelComma(s.arg) && !s.callForm) {
    vstring detail("in ");
    detail.appendChars(s.item.c_str());
    threadErrorSetWithTexts(errorcode::kTooManyArguments, vstring(), detail);
    return false;
  }
  if (!s.hasArg) s.name = s.item;
  return true;
}

void readSpecLag(SpecItem& s) {
  // The argument of an @ function or of a call with several arguments is part of an expression, so
  // it is not evaluated as a lag. With lagForm false the item can become an automatic series in
  // matchSpecExpression.
  if (!s.name.empty() && s.name[0] == '@') {
    s.lagForm = false;
  } else if (s.callForm) {
    s.lagForm = false;
  } else if (s.hasArg) {
    s.lagForm = evaluateSelector(s.arg, s.selector, s.literal);
  }
}

// Each helper below gives addSpecItem's result when the item ends in it.

std::optional<int32_t> takeSpecConstant(const var_list& list, SpecItem& s, Page* page, bool allowConstant) {
  const bool constant = asciiUpperCopy(s.name) == "C" && (!s.hasArg || !s.lagForm || s.selector == 0) &&
                        asciiUpperCopy(s.item) == "C";
  // Only the bare item C, in either case, is the constant. C(1) goes on to the lookup by name.
  if (!constant) return std::nullopt;
  // Where the constant is not allowed the item is passed over without an error, and the result is
  // the index of the last member.
  if (!allowConstant) return list.count() - 1;
  s.member = page == nullptr ? nullptr : page->constantSeries();
  if (s.member == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotDefined, vstring("C"), vstring());
    return 0;
  }
  // With the member set, returning no result lets addSpecItem skip the lookup and go straight on
  // to the insertion.
  s.name = "C";
  s.selector = 0;
  return std::nullopt;
}

// A group of the page: all its members, or the one the selector picks.
int32_t addSpecGroupMembers(var_list& list, var_list& group, const SpecItem& s, const SpecItemOptions& o,
                            Page* page) {
  const nobject* scratch = page->scratchSeries();
  if (!s.hasArg) {
    // A copy when the group is this list itself.
    std::unique_ptr<series_list> copy;
    const var_list* from = &group;
    if (&group == &list) {
      // With duplicates allowed, reading the list while adding to it would raise count() at each
      // step, and the loop would never reach the end.
      copy = std::make_unique<series_list>(list.count());
      copy->assign(list);
      from = copy.get();
    }
    // An explicit position keeps the group's members in order when they go into the middle. When a
    // duplicate is skipped at the end, at runs past count(), which addSpecItem still treats as
    // appending.
    int32_t at = o.position < 0 ? list.count() : o.position;
    for (int32_t i = 0; i < from->count() && !threadErrorPending(); ++i) {
      // A record on the scratch series has no series of its own, so the copying stops with an
      // error. Members added before it stay in the list.
      if (scratch != nullptr && from->record(i).object == scratch) {
        threadErrorSetWithTexts(kContainsDeletedSeries, group.nameTempString(), from->memberText(i));
        return 0;
      }
      (void)list.addSpecItem(*from->record(i).text, o.create, o.allowDuplicate, at, o.allowConstant,
                             o.autoSeries, o.ranges, s.keep, o.wildcards, o.placeholder);
      ++at;
    }
    return threadErrorPending() ? 0 : list.count() - 1;
  }
  // Member numbers run from 1: in a group of four, G(4) picks record 3, while G(0) and G(5) are
  // index errors. A range such as G(1 TO 3) leaves lagForm false and is refused here too.
  if (!s.lagForm || s.selector < 1 || s.selector > group.count()) {
    reportIndex(s.arg, s.name);
    return 0;
  }
  const ListMember& r = group.record(s.selector - 1);
  if (scratch != nullptr && r.object == scratch) {
    threadErrorSetWithTexts(kContainsDeletedSeries, group.nameTempString(), *r.text);
    return 0;
  }
  return list.addMember(r.object, r.selector, false, o.position, true, r.text);
}

// Step 4: a name of the page; step 5: a database name; else an expression.
std::optional<int32_t> findSpecName(var_list& list, SpecItem& s, const SpecItemOptions& o, Page* page) {
  nobject* found = nullptr;
  if (page != nullptr && !s.name.empty() && isValidObjectName(vstring(s.name.c_str()), false) == 0) {
    found = page->findObject(vstring(s.name.c_str()), 0, false);
    if (threadErrorPending()) threadErrorClear();
  }
  if (found != nullptr) {
    // The object's own name replaces the typed one, so the member's text is built from the name
    // the page holds.
    s.name = found->name();
    const int32_t type = found->typeCode();
    if (found->isGroup()) {
      auto* group = dynamic_cast<var_list*>(found);
      if (group == nullptr) {
        threadErrorSetWithTexts(errorcode::kNotASeries, vstring(s.item.c_str()), vstring());
        return 0;
      }
      return addSpecGroupMembers(list, *group, s, o, page);
    }
    // A sample is not taken as a member directly. It goes on as an expression, for which
    // matchSpecExpression can make an automatic series.
    if (type == typecode::kSample) {
      s.expression = true;
    } else if (type != typecode::kSeries && type != typecode::kAlpha && type != typecode::kLink) {
      threadErrorSetWithTexts(errorcode::kNotASeries, vstring(s.item.c_str()), vstring());
      return 0;
    } else {
      s.member = found;
    }
  } else if (o.autoSeries != 0 && s.lagForm && isDatabaseSeriesName(vstring(s.name.c_str()))) {
    s.member = pageAutoSeries(vstring(s.name.c_str()), o.autoSeries);
    if (s.member == nullptr) return 0;
    s.keep = true;
  } else {
    s.expression = true;
  }
  return std::nullopt;
}

// Step 6: an expression item as dummies, as the objects a pattern matches,
// or as an automatic series.
std::optional<int32_t> matchSpecExpression(var_list& list, SpecItem& s, const SpecItemOptions& o,
                                           Page* page) {
  const vstring whole(s.item.c_str());
  if (asciiUpperCopy(s.item).find("@EXPAND") != std::string::npos) {
    (void)list.expandDummies(whole, vstring(), nullptr);
    return threadErrorPending() ? 0 : list.count() - 1;
  }
  const bool validName = isValidObjectName(vstring(s.name.c_str()), false) == 0;
  // A star can also be a multiplication, so a pattern that matches no object is not an error: X*Y
  // then goes on below as an expression.
  if (o.wildcards && hasPattern(s.name) && page != nullptr) {
    objectList matches(false);
    page->objectsMatching(matches, vstring(s.name.c_str()), true, false);
    threadErrorClear();
    if (matches.count() > 0) {
      // Each match takes the same single lag, so a pattern with a range or another argument that
      // is not a lag is refused.
      if (s.hasArg && !s.lagForm) {
        reportIndex(s.arg, s.name);
        return 0;
      }
      int32_t position = o.position;
      int32_t last = 0;
      // The members of the item's lag, asked after by address rather than
      // by a pass over the list for each match: a pattern may match many
      // thousands. A match found there is the member addMember finds; the
      // page names each object once, so no match repeats another.
      std::unordered_set<const nobject*> held;
      if (!o.allowDuplicate) {
        for (int32_t i = 0; i < list.count(); ++i) {
          if (list.record(i).selector == s.selector) held.insert(list.record(i).object);
        }
      }
      for (int32_t i = 0; i < matches.count() && !threadErrorPending(); ++i) {
        auto* match = static_cast<nobject*>(matches.at(i));
        const bool again = !o.allowDuplicate && held.contains(match);
        last = list.addMember(match, s.selector, false, position, o.allowDuplicate || !again, nullptr);
        // A negative position stays as it is, so that each match is appended.
        if (position >= 0) ++position;
      }
      return threadErrorPending() ? 0 : last;
    }
  }
  // A sample's name is valid and its lag form holds, so without this test it would miss the
  // automatic series and be handled by createSpecSeries as a name to create.
  const bool sampleItem = page != nullptr && validName && !s.hasArg && s.member == nullptr &&
                          page->findObject(vstring(s.name.c_str()), typecode::kSample, false) != nullptr;
  threadErrorClear();
  // A valid name with a usable lag, such as NEWX(-1), is not a formula. Unless it is a sample or a
  // database name, it is left for createSpecSeries, which can create NEWX and keep -1 as the lag.
  if (o.autoSeries != 0 && (!validName || !s.lagForm || sampleItem || isDatabaseSeriesName(whole))) {
    nobject* automatic = pageAutoSeries(whole, o.autoSeries);
    if (automatic != nullptr) {
      // The whole text now names the member, argument included. selector and hasArg are reset
      // because applySpecArgument would otherwise read the argument a second time, as a range of
      // lags.
      s.member = automatic;
      s.name = s.item;
      s.selector = 0;
      s.hasArg = false;
      s.keep = true;
      s.expression = false;
    } else {
      const int32_t code = currentThreadErrorCode();
      // Two codes end the item even when create is set. After other failures the error is cleared,
      // so that createSpecSeries can still try the name.
      if (code == errorcode::kNotFound || code == 477 || !o.create) return 0;
      threadErrorClear();
    }
  }
  return std::nullopt;
}

// An expression item left as a name: a new series, or the placeholder.
std::optional<int32_t> createSpecSeries(SpecItem& s, const SpecItemOptions& o, Page* page) {
  const bool validName = isValidObjectName(vstring(s.name.c_str()), false) == 0;
  const vstring whole(s.item.c_str());
  // Both ways need a valid name and a page. Otherwise the item fails, as an illegal name when
  // creating was asked for and the name is invalid, and as not defined in the other cases.
  if ((o.create || o.placeholder) && validName && page != nullptr) {
    if (o.create) {
      s.member = series::constructNamed(vstring(s.name.c_str()), true, true, serieskind::kNumeric);
      if (s.member == nullptr) return 0;
      if (s.keep) s.member->setKeepFlag();
    } else {
      s.member = page->scratchSeries(true);
    }
  } else {
    threadErrorSetWithTexts(validName || !o.create ? errorcode::kNotDefined : errorcode::kIllegalName, whole,
                            vstring());
    return 0;
  }
  return std::nullopt;
}

// NAME(K1 TO K2): one item per lag from K1 to K2.
int32_t addSpecLagRange(var_list& list, const SpecItem& s, const SpecItemOptions& o, Page* page) {
  const std::string up = asciiUpperCopy(s.arg);
  const size_t to = up.find("TO");
  if (!o.ranges || to == std::string::npos) {
    reportIndex(s.arg, s.name);
    return 0;
  }
  const std::string left = trimmedText(std::string_view(s.arg).substr(0, to), BlankSet::kUpToSpace);
  const std::string right = trimmedText(std::string_view(s.arg).substr(to + 2), BlankSet::kUpToSpace);
  int32_t k1 = 0;
  int32_t k2 = 0;
  bool lit = false;
  // Nothing before TO means a start of 0, so X(TO 3) runs from lag 0 to lag 3.
  if (!left.empty() && !evaluateSelector(left, k1, lit)) {
    reportIndex(s.arg, s.name);
    return 0;
  }
  if (!evaluateSelector(right, k2, lit)) {
    reportIndex(s.arg, s.name);
    return 0;
  }
  // Lags past the page's length are all NA: a range of more of them than
  // the page has observations is a typing slip, not billions of members.
  const int64_t span = std::abs(int64_t{k2} - k1);
  // The span is one less than the number of items: with 100 observations a span of 101, which is
  // 102 items, still passes.
  if (page != nullptr && span > int64_t{page->obsCount()} + 1) {
    reportIndex(s.arg, s.name);
    return 0;
  }
  // X(0 TO -2) steps by -1 and adds lags 0, -1 and -2. With equal ends the step is also -1, but
  // the test at the end of the loop stops it after one item, before k moves past k2.
  const int32_t step = k1 < k2 ? 1 : -1;
  int32_t last = 0;
  int32_t at = o.position;
  for (int32_t k = k1;; k += step) {
    std::string one = s.name + "(" + std::to_string(k) + ")";
    // Each lag goes back as a literal, as in X(-1), so the inner call reads it as a plain lag and
    // does not come back here.
    last = list.addSpecItem(vstring(one.c_str()), o.create, o.allowDuplicate, at, o.allowConstant, 1, true,
                            s.keep, false, o.placeholder);
    if (threadErrorPending()) return 0;
    if (at >= 0) ++at;
    if (k == k2) break;
  }
  return last;
}

// Step 7: expressions as arguments, and lag ranges.
std::optional<int32_t> applySpecArgument(var_list& list, SpecItem& s, const SpecItemOptions& o, Page* page) {
  // A lag that was computed rather than written makes the whole item, such as X(K+1), an automatic
  // series with selector 0. The text of the expression is kept instead of the number it gave.
  // Samples are left out.
  if (s.hasArg && s.lagForm && !s.literal && s.member != nullptr &&
      s.member->typeCode() != typecode::kSample) {
    nobject* automatic = pageAutoSeries(vstring(s.item.c_str()), 1);
    if (automatic == nullptr) return 0;
    s.member = automatic;
    s.selector = 0;
    s.name = s.item;
    s.keep = true;
  } else if (s.hasArg && !s.lagForm) {
    return addSpecLagRange(list, s, o, page);
  }
  return std::nullopt;
}

// The index of a member that already stands for the item; -1 when none.
int32_t findSpecDuplicate(const var_list& list, const SpecItem& s, Page* page) {
  const nobject* scratch = page == nullptr ? nullptr : page->scratchSeries();
  // A quick test that avoids the pass over the records when the object cannot be among them.
  if (!list.mayHoldMember(s.member)) return -1;
  for (int32_t i = 0; i < list.count(); ++i) {
    const ListMember& r = list.record(i);
    if (r.object != s.member || r.selector != s.selector) continue;
    // Placeholders share the page's scratch series, so object and lag do not tell them apart. The
    // stored text is cut at its parenthesis, X(-1) to X, and the names are compared.
    if (s.member == scratch) {
      std::string stored(r.text->view());
      if (const size_t open = stored.find('('); open != std::string::npos) stored.resize(open);
      if (compareNamesForSort(stored.c_str(), s.name.c_str()) != 0) continue;
    }
    return i;
  }
  return -1;
}

}  // namespace

// Takes one item through the steps below, where a helper that returns a value ends it. The result
// is the index of the member added or already there, or of the last one when the item stands for
// several. An empty item gives count_ - 1. An error gives 0, so callers have to test
// threadErrorPending before relying on the index.
int32_t var_list::addSpecItem(const vstring& itemText, bool create, bool allowDuplicate, int32_t position,
                              bool allowConstant, int32_t autoSeries, bool ranges, bool keep, bool wildcards,
                              bool placeholder) {
  if (threadErrorPending()) return 0;
  Page* page = currentPage();
  SpecItem s;
  s.item = trimmedText(itemText.view(), BlankSet::kUpToSpace);
  if (s.item.empty()) return count_ - 1;
  s.keep = keep;
  const SpecItemOptions o{create, allowDuplicate, position, allowConstant, autoSeries, ranges, wildcards,
                          placeholder};

  // Step 1: an expression in parentheses, and the NAME(ARG) form.
  unwrapWholeExpression(s.item);
  // An @EXPAND item stands for its dummies; its arguments hold commas.
  if (asciiUpperCopy(s.item).find("@EXPAND") != std::string::npos) {
    (void)expandDummies(vstring(s.item.c_str()), vstring(), nullptr);
    return threadErrorPending() ? 0 : count_ - 1;
  }
  if (!splitSpecCall(s, page)) return 0;

  // Step 2: the lag.
  readSpecLag(s);

  // Step 3: the constant.
  if (const std::optional<int32_t> done = takeSpecConstant(*this, s, page, allowConstant)) return *done;

  // takeSpecConstant may have set the member already, and then the name C must not be looked up on
  // the page.
  if (s.member == nullptr) {
    if (const std::optional<int32_t> done = findSpecName(*this, s, o, page)) return *done;
  }
  if (s.expression) {
    if (const std::optional<int32_t> done = matchSpecExpression(*this, s, o, page)) return *done;
  }
  // Tested again because matchSpecExpression clears the flag when it makes an automatic series.
  // Only an item still without a member may be created or refused as undefined.
  if (s.expression) {
    if (const std::optional<int32_t> done = createSpecSeries(s, o, page)) return *done;
  }
  // Runs after the member is known, because a range needs a resolved name, and before the
  // insertion, because a range adds its members itself.
  if (const std::optional<int32_t> done = applySpecArgument(*this, s, o, page)) return *done;

  // Step 8: insertion.
  if (s.member == nullptr) return 0;
  ensureRoom();
  if (threadErrorPending()) return 0;
  // Duplicates are looked for only when adding at the end. An insert before an existing member
  // goes ahead even if the same member is elsewhere in the list.
  const bool appending = position < 0 || position >= count_;
  if (!allowDuplicate && appending) {
    if (const int32_t duplicate = findSpecDuplicate(*this, s, page); duplicate >= 0) return duplicate;
  }
  vstring text(s.name.c_str());
  // Lag 0 is not written: X(0) is stored as X, while lag -1 gives X(-1).
  if (s.selector != 0) text.appendParenthesizedNumber(s.selector);
  const int32_t at = insertRecord(s.member, s.selector, text, s.keep, false, position);
  if (threadErrorPending()) return 0;
  notifyDependents(kUpdateValuesChanged, false);
  return at;
}

int32_t var_list::addSpecList(const vstring& text, bool create, bool allowDuplicate, int32_t autoSeries,
                              bool wildcards, bool placeholder) {
  if (threadErrorPending()) return 0;
  int32_t last = 0;
  int32_t n = 0;
  for (const std::string& item : specItems(text)) {
    // The check runs at items 500, 1000 and so on. Members added before a break or an error stay
    // in the list; nothing is rolled back.
    if (++n % kItemsPerBreakCheck == 0 && (pumpMessagesAndCheckBreak() != 0)) return 0;
    last = addSpecItem(vstring(item.c_str()), create, allowDuplicate, -1, true, autoSeries, true, false,
                       wildcards, placeholder);
    if (threadErrorPending()) return 0;
  }
  releaseSpareRoom();
  return last;
}

int32_t var_list::addSpecOrMember(const vstring& item, bool create, bool allowDuplicate, int32_t position,
                                  bool allowConstant, int32_t autoSeries) {
  // Only the group kind gets the full item syntax, with ranges but without patterns or
  // placeholders.
  if (elementKind_ == kGroupElementKind) {
    return addSpecItem(item, create, allowDuplicate, position, allowConstant, autoSeries, true, false, false,
                       false);
  }
  return addNamedElement(item, create, allowDuplicate, position);
}

int32_t var_list::addElementList(const vstring& text, bool create, bool allowDuplicate, int32_t autoSeries) {
  if (threadErrorPending()) return 0;
  int32_t last = 0;
  int32_t n = 0;
  for (const std::string& item : specItems(text)) {
    if (++n % kItemsPerBreakCheck == 0 && (pumpMessagesAndCheckBreak() != 0)) return 0;
    last = addSpecOrMember(vstring(item.c_str()), create, allowDuplicate, -1, true, autoSeries);
    if (threadErrorPending()) return 0;
  }
  releaseSpareRoom();
  return last;
}

// With n = 3 and start = 1 this adds C(1), C(2) and C(3). Elements already in the list are not
// added twice.
int32_t var_list::addCoefElements(int32_t n, int32_t start) {
  if (count_ + n > capacity()) reserve(count_ + n);
  int32_t last = 0;
  for (int32_t k = 0; k < n && !threadErrorPending(); ++k) {
    vstring item("C");
    item.appendParenthesizedNumber(start + k);
    last = addSpecOrMember(item, false, false, -1, true, 0);
  }
  return threadErrorPending() ? 0 : last;
}

int32_t var_list::addGroupMembers(const vstring& name, bool requireGrowth) {
  if (threadErrorPending()) return 0;
  if (const Page* page = currentPage()) {
    nobject* o = page->findObject(name, 0, false);
    threadErrorClear();
    // Only an object that was found and is not a group is refused here. A name that finds nothing
    // goes on to addSpecItem with create set.
    if (o != nullptr && !o->isGroup()) {
      threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
      return 0;
    }
  }
  const int32_t before = count_;
  const int32_t at = addSpecItem(name, true, false, -1, false, 0, false, false, false, false);
  // Duplicates are not added, so a group whose members are all present leaves count_ unchanged.
  // requireGrowth turns that into an error.
  if (requireGrowth && !threadErrorPending() && count_ == before) {
    threadErrorSet(errorcode::kDestinationIsOriginal);
    return 0;
  }
  return at;
}

// Resolves NAME, NAME(I) or NAME(I,J) to one object and one selector, without the automatic
// series, patterns and lag ranges of addSpecItem. The selector is the lag for a series and the
// element's offset from 0 for a matrix or vector.
int32_t var_list::addNamedElement(const vstring& text, bool create, bool allowDuplicate, int32_t position) {
  if (threadErrorPending()) return 0;
  Page* page = currentPage();
  std::string item = trimmedText(text.view(), BlankSet::kUpToSpace);
  std::string name = item;
  std::string inner;
  std::vector<std::string> args;
  if (splitCall(item, name, inner)) {
    int32_t depth = 0;
    std::string current;
    for (const char c : inner) {
      // Only commas outside inner parentheses separate: F(A,B),2 gives the two arguments F(A,B)
      // and 2.
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == ',' && depth == 0) {
        args.push_back(trimmedText(current, BlankSet::kUpToSpace));
        current.clear();
        continue;
      }
      current += c;
    }
    args.push_back(trimmedText(current, BlankSet::kUpToSpace));
  }
  if (args.size() > 2) {
    threadErrorSetWithTexts(errorcode::kTooManyArguments, vstring(), vstring(item.c_str()));
    return 0;
  }
  const vstring nameText(name.c_str());
  nobject* o = nullptr;
  if (page != nullptr && !name.empty()) {
    o = page->findObject(nameText, 0, false);
    threadErrorClear();
  }
  if (o != nullptr) {
    const int32_t type = o->typeCode();
    const bool accepted = elementKind_ == 0 || elementKind_ == type ||
                          (elementKind_ == kGroupElementKind && type == typecode::kSeries);
    if (!accepted) {
      if (create) {
        threadErrorSetWithTexts(errorcode::kWrongType, nameText, vstring());
        return 0;
      }
      // Without create, an object of the wrong kind counts as not found, so the error reported is
      // that the name is not defined.
      o = nullptr;
    }
  }
  // Only a list of the group kind creates, because what is made is a series. A name with :: has to
  // exist already.
  if (o == nullptr && create && elementKind_ == kGroupElementKind) {
    if (name.find("::") != std::string::npos) {
      threadErrorSetWithTexts(errorcode::kNotFound, nameText, vstring());
      return 0;
    }
    if (isValidObjectName(nameText, true) != 0) return 0;
    o = series::constructNamed(nameText, true, true, serieskind::kNumeric);
  }
  if (o == nullptr) {
    if (!threadErrorPending())
      threadErrorSetWithTexts(errorcode::kNotDefined, name.empty() ? text : nameText, vstring());
    return 0;
  }
  name = o->name();
  const int32_t type = o->typeCode();
  int32_t selector = 0;
  int32_t row = 0;
  int32_t column = 0;
  const bool seriesLike = type == typecode::kSeries || type == typecode::kAlpha || type == typecode::kLink ||
                          type == typecode::kSample;
  if (seriesLike) {
    if (args.size() == 2) {
      threadErrorSetWithTexts(kIllegalLagSpecification, vstring(item.c_str()), vstring());
      return 0;
    }
    if (args.size() == 1) {
      bool literal = false;
      if (!evaluateSelector(args[0], selector, literal)) {
        threadErrorSetWithTexts(kIllegalLagSpecification, vstring(item.c_str()), vstring());
        return 0;
      }
    }
  } else if (type >= 36 && type <= 45 && type != typecode::kGroup && !args.empty()) {
    bool literal = false;
    if (!evaluateSelector(args[0], row, literal) ||
        (args.size() == 2 && !evaluateSelector(args[1], column, literal))) {
      threadErrorSetWithTexts(kInvalidIndexFor, vstring(item.c_str()), nameText);
      return 0;
    }
    if (args.size() == 1) column = 1;
    auto* m = dynamic_cast<vmatrix*>(o);
    const bool oneDimensional = args.size() == 1;
    // An object that is no vmatrix gets the size 0, so the range tests below refuse any index into
    // it.
    const int32_t rows = m == nullptr ? 0 : m->rowCount();
    const int32_t columns = m == nullptr ? 0 : m->columnCount();
    if (oneDimensional) {
      // A single index runs along the longer side, so it works for a row as for a column: in a 1
      // by 5 matrix 1 to 5 are accepted, and 5 gives selector 4.
      const int32_t length = std::max(rows, columns);
      if (row < 1 || row > length) {
        threadErrorSetWithTexts(kInvalidIndexFor, vstring(std::string("(" + args[0] + ")").c_str()),
                                nameText);
        return 0;
      }
      selector = row - 1;
    } else {
      if (row < 1 || row > rows || column < 1 || column > columns) {
        vstring at;
        at.appendParenthesizedPair(row, column);
        threadErrorSetWithTexts(kInvalidIndexFor, at, nameText);
        return 0;
      }
      // Elements are numbered from 0 down the columns: with 3 rows, (2,3) gives 2 * 3 + 1 = 7.
      selector = (column - 1) * rows + (row - 1);
    }
  }
  const bool appending = position < 0 || position >= count_;
  if (!allowDuplicate && appending) {
    for (int32_t i = 0; i < count_; ++i) {
      if (records()[i].object == o && records()[i].selector == selector) return i;
    }
  }
  vstring memberText(name.c_str());
  if ((type == typecode::kMatrix || type == typecode::kSymmetricMatrix) && args.size() == 2) {
    memberText.appendParenthesizedPair(row, column);
  } else if (selector != 0 || type == typecode::kVector || type == typecode::kCoefficientVector) {
    if (selector != 0 || !args.empty()) {
      // Element texts count from 1 while selectors count from 0, so selector 4 is written as (5).
      // A lag is written unchanged.
      memberText.appendParenthesizedNumber(seriesLike ? selector : selector + 1);
    } else if (elementKind_ == kCoefficientElementKind) {
      auto* m = dynamic_cast<vmatrix*>(o);
      // Named without an index, a coefficient vector stands for its first element. The text says
      // so when there are at least two elements.
      if (m != nullptr && m->rowCount() * m->columnCount() >= 2) memberText.appendChars("(1)");
    }
  }
  return insertRecord(o, selector, memberText, false, false, position);
}

bool var_list::redefine(const vstring& text) {
  if (threadErrorPending()) return false;
  // The text is built up in a separate list, so an error in any item leaves this list as it was.
  series_list rebuilt(0);
  (void)rebuilt.addSpecList(text, false, true, 1, true, false);
  if (threadErrorPending()) return false;
  // This has to come before assign: a member that is this list or depends on it would make the
  // dependency circular.
  if (const dependencySpec* spec = dependencySpecification(); spec != nullptr && spec->isActive()) {
    for (int32_t i = 0; i < rebuilt.count(); ++i) {
      const nobject* o = rebuilt.record(i).object;
      if (o == this || (o != nullptr && o->dependsOn(this))) {
        threadErrorSet(kCircularGroup);
        return false;
      }
    }
  }
  assign(rebuilt);
  touch();
  notifyDependents(kUpdateValuesChanged, false);
  return !threadErrorPending();
}

vstring& var_list::toText(bool includeAuto, bool skipDuplicates) const {
  std::string out;
  for (int32_t i = 0; i < count_; ++i) {
    const ListMember& r = records()[i];
    if (!includeAuto && r.object != nullptr && r.object->isUnnamedDerived()) continue;
    if (skipDuplicates) {
      bool seen = false;
      // Members are the same when object and selector agree, whatever their texts. The first one
      // is written.
      for (int32_t j = 0; j < i && !seen; ++j) {
        seen = records()[j].object == r.object && records()[j].selector == r.selector;
      }
      if (seen) continue;
    }
    const std::string_view t = r.text->view();
    bool blank = false;
    int32_t depth = 0;
    bool quoted = false;
    for (const char c : t) {
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth == 0 && c == ' ') blank = true;
    }
    // A blank outside quotes and parentheses would make specItems split the member, so A AND B is
    // written as (A AND B). A text whose blanks are already inside parentheses is not wrapped
    // again.
    if (blank) {
      out += '(';
      out.append(t);
      out += ')';
    } else {
      out.append(t);
    }
    out += ' ';
  }
  return nextTempString().assignView(out);
}

void series_list::removeMembers(const vstring& names) {
  for (const std::string& raw : specItems(names)) {
    vstring wordText(raw.c_str());
    wordText.removeBlanksOutsideQuotes();
    const std::string word(wordText.view());
    if (!hasPattern(word)) {
      for (int32_t i = 0; i < count_; ++i) {
        // A word without a pattern removes only the first member with exactly this text, so X X is
        // needed to remove two. Leaving the loop also avoids going on with indexes that the
        // removal has shifted.
        if (records()[i].text->view() == word) {
          removeAt(i);
          break;
        }
      }
      continue;
    }
    (void)removeMembersWhere(
        [&word](const ListMember& r) { return compareFirstWords(r.text->view(), word, true); });
  }
}

}  // namespace tamrix
