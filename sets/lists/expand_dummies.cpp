// Categorical dummies: the distinct value combinations of index series over
// a sample, the drop options, and the dummy expressions built from them.

#include "sets/lists/expand_dummies.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/series/series.h"
#include "objects/page.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/text_column_source.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace expandkeys {

// Splits at the commas outside parentheses and double quotes.
std::vector<std::string> splitArguments(std::string_view text) {
  return splitList(text, {.separator = ',', .blanks = BlankSet::kSpaceTab, .noItemsFromBlank = true});
}

// Takes off one pair of enclosing quotes. A lone quote character stays as it is, and "" gives an
// empty text, which is how an @DROP argument can name a blank category.
std::string unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// The text of observation t, counted from 0. Cells have a fixed width, so with width 8 observation
// 3 starts at byte 24, and a text that fills its cell has no null; the scan therefore stops at the
// width as well.
std::string textAt(const IndexSeries& s, int32_t t) {
  const int32_t width = s.texts->cellWidth();
  const char* cells = s.texts->cellBuffer();
  if (width <= 0 || cells == nullptr) return std::string();
  const char* cell = cells + static_cast<size_t>(t) * static_cast<size_t>(width);
  size_t n = 0;
  while (n < static_cast<size_t>(width) && cell[n] != 0) ++n;
  return trimmedText(std::string_view(cell, n), BlankSet::kSpaceTab);
}

// Reads the members of the group into index series.
std::vector<IndexSeries> readIndexSeries(const var_list& group) {
  std::vector<IndexSeries> out;
  const Page* page = currentPage();
  const int32_t n = page != nullptr ? page->obsCount() : 0;
  for (int32_t i = 0; i < group.count(); ++i) {
    IndexSeries s;
    s.name = std::string(group.memberText(i).view());
    // The object and text pointers are borrowed from the group, so the group has to outlive the
    // index series; numeric values are copied.
    s.object = group.memberAt(i);
    s.texts = dynamic_cast<const TextColumnSource*>(s.object);
    // A member counts as text only if it can supply text cells and its kind is alpha. For all
    // others texts is null, and that null is what the functions below test to treat an index as
    // numeric.
    if (s.texts == nullptr || s.object == nullptr || s.object->valueKind() != typecode::kAlpha) {
      s.texts = nullptr;
      const double* data = group.memberData(i);
      const int32_t lag = group.memberLag(i);
      s.values.assign(static_cast<size_t>(n), NA);
      for (int32_t t = 0; t < n && data != nullptr; ++t) {
        // Values are stored with the lag already applied. With lag -1, observation 1 takes data[0]
        // and observation 0 stays NA because its source lies before the page.
        if (t + lag >= 0 && t + lag < n) s.values[static_cast<size_t>(t)] = data[t + lag];
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

// The sample of an expansion: the one given, else one set from the text,
// else the page's current sample; narrowed to where no numeric index is NA.
std::unique_ptr<sample> expansionSample(sample* given, const std::string& sampleText,
                                        const std::vector<IndexSeries>& index) {
  // Works on a copy or a new sample in each branch, so neither the caller's sample nor the page's
  // current one is changed by the narrowing.
  Page* page = currentPage();
  std::unique_ptr<sample> smpl;
  if (given != nullptr) {
    smpl = std::make_unique<sample>(*given);
  } else if (!sampleText.empty()) {
    smpl = std::make_unique<sample>(page, -1, nullptr);
    smpl->setFromText(vstringOf(sampleText), 0, false);
  } else if (auto* current = page != nullptr ? dynamic_cast<sample*>(page->currentSample()) : nullptr) {
    smpl = std::make_unique<sample>(*current);
  } else {
    smpl = std::make_unique<sample>(page, -1, nullptr);
  }
  // A sample text that cannot be read ends here, and the null tells the callers to give up with
  // the error pending.
  if (threadErrorPending()) return nullptr;
  uint8_t* flags = smpl->flagBytes();
  for (int32_t t = 0; t < smpl->obsCount(); ++t) {
    if (flags[t] == 0) continue;
    for (const IndexSeries& s : index) {
      // Only numeric indexes are tested: a blank text is a category of its own and keeps its
      // observation.
      if (s.texts == nullptr && isNA(s.values[static_cast<size_t>(t)])) flags[t] = 0;
    }
  }
  // The flags were changed directly, so the sample has to bring its counts up to date before
  // distinctCombinations asks for them.
  smpl->recompute(true);
  return smpl;
}

// One representative observation per distinct combination, in sort order.
std::vector<int32_t> distinctCombinations(sample& smpl, const std::vector<IndexSeries>& index) {
  // An empty sample has no combinations. This is not an error, and the callers then simply produce
  // no dummies.
  if (smpl.includedCount() <= 0) return {};
  MultiKeySort sort = MultiKeySort::fromSample(smpl);
  for (const IndexSeries& s : index) {
    if (s.texts != nullptr) {
      sort.addAlphaKey(*s.texts, false, kTiesAsSorted);
    } else {
      sort.addKeyArray(s.values.data(), false, kTiesAsSorted);
    }
  }
  if (threadErrorPending()) return {};
  std::vector<int32_t> out(static_cast<size_t>(sort.runCount(0)));
  if (!out.empty()) sort.gatherFlagged(out.data());
  return out;
}

// The value of an index series as an expression writes it; error 1065 for
// a number that is not whole.
bool valueText(const IndexSeries& s, int32_t t, std::string& out) {
  if (s.texts != nullptr) {
    // Quoted so that the expression compares with a string and does not take the text for a name.
    out = "\"" + textAt(s, t) + "\"";
    return true;
  }
  const double v = s.values[static_cast<size_t>(t)];
  if (isNA(v)) {
    out = "NA";
    return true;
  }
  // Only whole numbers are written, so 3 passes and 2.5 is refused. Up to 2e15 a double still
  // holds each whole number exactly, so the written digits name the same value.
  if (v != std::floor(v) || std::fabs(v) > 2e15) {
    threadErrorSet(kNonIntegerExpandValues);
    return false;
  }
  // Large enough for the 16 digits the limit allows, a sign and the null.
  char buffer[32];
  formatCNumber(buffer, sizeof buffer, "%.0f", v);
  out = buffer;
  return true;
}

// The value as the series shows it on its own (a label, not a column),
// "<blank>" for an empty text.
std::string shownText(const IndexSeries& s, int32_t t) {
  if (s.texts != nullptr) {
    const std::string text = textAt(s, t);
    return text.empty() ? "<blank>" : text;
  }
  if (const auto* ser = dynamic_cast<const series*>(s.object)) {
    return trimmedText(ser->valueText(t, labelFormatWord(ser->displayFormat().numberWord), nullptr).view(),
                       BlankSet::kSpaceTab);
  }
  // Any other numeric object falls back to the form used in expressions. The callers build the
  // expression text of the same observation first, so a value that is not whole has already
  // stopped them.
  std::string text;
  (void)valueText(s, t, text);
  return text;
}

// Whether the combination at t matches an @DROP argument list.
bool matchesDrop(const std::vector<IndexSeries>& index, const std::vector<std::string>& args, int32_t t) {
  // Needs at least one argument for each index series, which applyOptions checks beforehand;
  // surplus arguments are not looked at.
  for (size_t k = 0; k < index.size(); ++k) {
    const std::string& a = args[k];
    if (a == "*") continue;
    const IndexSeries& s = index[k];
    if (s.texts != nullptr) {
      // Text is compared with its case, and the argument may be written with or without quotes.
      if (unquoted(a) != textAt(s, t)) return false;
      continue;
    }
    const double v = s.values[static_cast<size_t>(t)];
    if (asciiUpperCopy(a) == "NA") {
      if (!isNA(v)) return false;
      continue;
    }
    if (isNA(v)) return false;
    const char* end = nullptr;
    const double wanted = scanCNumber(a.c_str(), &end);
    // The whole argument has to be a number: "2" and "2.0" both match the value 2, while "2x"
    // matches nothing.
    if (end == a.c_str() || *end != 0 || wanted != v) return false;
  }
  return true;
}

// The parsed arguments of an @EXPAND: index items, options, sample text.
struct ExpandArguments {
  std::vector<std::string> index;
  std::vector<std::string> options;
  std::string sampleText;
};

// An option is a quoted text, which gives the sample, or a word that starts with @DROP in any
// case.
bool isOption(const std::string& arg) {
  return !arg.empty() && (arg[0] == '"' || asciiUpperCopy(arg).rfind("@DROP", 0) == 0);
}

bool parseArguments(std::string_view text, ExpandArguments& out) {
  std::vector<std::string> args = splitArguments(text);
  // Arguments past the limit are cut off without an error, and before options are told from index
  // items, so an option that stands too far back is lost as well.
  if (args.size() > static_cast<size_t>(kMaxExpandArguments)) args.resize(kMaxExpandArguments);
  size_t i = 0;
  // The first option ends the index items. A name written after it, such as B in @EXPAND(A,
  // @DROPFIRST, B), lands among the options and is refused by applyOptions.
  for (; i < args.size() && !isOption(args[i]); ++i) out.index.push_back(args[i]);
  for (; i < args.size(); ++i) {
    if (!args[i].empty() && args[i][0] == '"') {
      // The first quoted text that is not empty becomes the sample; later ones are ignored.
      if (out.sampleText.empty()) out.sampleText = unquoted(args[i]);
      continue;
    }
    out.options.push_back(args[i]);
  }
  if (out.index.empty()) {
    threadErrorSet(kIllegalExpandArguments);
    return false;
  }
  return true;
}

// Applies the drop options in their order to the kept flags.
bool applyOptions(const std::vector<std::string>& options, const std::vector<IndexSeries>& index,
                  const std::vector<int32_t>& combos, std::vector<bool>& kept) {
  // Order matters because each option sees what the earlier ones left. With four combinations,
  // @DROPFIRST given twice drops the first and then the second.
  for (const std::string& option : options) {
    const std::string u = asciiUpperCopy(option);
    if (u == "@DROPFIRST" || u == "@DROPLAST") {
      const bool first = u == "@DROPFIRST";
      for (size_t k = 0; k < kept.size(); ++k) {
        // For the last one the search runs backwards: with four combinations, k = 0 looks at
        // position 3. Combinations already dropped are passed over, and if none is left nothing
        // happens.
        const size_t at = first ? k : kept.size() - 1 - k;
        if (kept[at]) {
          kept[at] = false;
          break;
        }
      }
      continue;
    }
    if (u.rfind("@DROP(", 0) == 0 && u.back() == ')') {
      // Cuts off the 6 characters of "@DROP(" and the closing parenthesis: "@DROP(1,2)" has 10
      // characters, so 3 are taken from position 6, giving "1,2".
      const std::vector<std::string> args =
          splitArguments(std::string_view(option).substr(6, option.size() - 7));
      // Each index series needs an argument, and an empty one counts as missing; "*" has to be
      // written out to accept any value.
      bool complete = args.size() >= index.size();
      for (size_t k = 0; complete && k < index.size(); ++k) complete = !args[k].empty();
      if (!complete) {
        threadErrorSet(kTooFewDropArguments);
        return false;
      }
      // An @DROP that matches no combination is not an error.
      for (size_t c = 0; c < combos.size(); ++c) {
        if (kept[c] && matchesDrop(index, args, combos[c])) kept[c] = false;
      }
      continue;
    }
    threadErrorSet(kIllegalExpandArguments);
    return false;
  }
  return true;
}

// The pairs of a combination: NAME + separator + value, joined.
bool combinationText(const std::vector<IndexSeries>& index, int32_t t, const char* equals, const char* joiner,
                     bool shown, std::string& out) {
  // With "=" and " AND ", an index REGION holding North and an index A holding 1 give
  // REGION="North" AND A=1. The shown form is for labels only: it leaves out the quotes and does
  // not report a failure, while the expression form fails on a number that is not whole.
  out.clear();
  for (size_t k = 0; k < index.size(); ++k) {
    std::string value;
    if (shown) {
      value = shownText(index[k], t);
    } else if (!valueText(index[k], t, value)) {
      return false;
    }
    if (k > 0) out += joiner;
    out += index[k].name + equals + value;
  }
  return true;
}

// The index series of a list text as a temporary group; error 1070 with
// `where` beyond 8.
bool buildGroup(var_list& group, const std::vector<std::string>& items, const char* where) {
  for (const std::string& item : items) {
    (void)group.addSpecItem(vstringOf(item), false, true, -1, false, 1, true, false, false, false);
    if (threadErrorPending()) return false;
  }
  // The limit is on the members of the group and not on the items written, so it is tested after
  // the whole list has been added.
  if (group.count() > kMaxIndexSeries) {
    threadErrorSetWithTexts(errorcode::kTooManyIndexSeries, vstring(), vstring(where));
    return false;
  }
  return true;
}

// Splits a list at blanks and commas outside parentheses and quotes: "LOG(X, Y), Z" gives LOG(X,
// Y) and Z. Separators in a row give no empty items.
std::vector<std::string> listItems(const vstring& text) {
  std::vector<std::string> items;
  std::string current;
  int32_t depth = 0;
  bool quoted = false;
  for (const char c : text.view()) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && (c == ' ' || c == ',')) {
      if (!current.empty()) items.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) items.push_back(current);
  return items;
}

}  // namespace expandkeys

// Separates an item into the arguments of its first @EXPAND and the text on both sides. False with
// no new error means the item has no @EXPAND; a missing or unmatched parenthesis gives false with
// a syntax error pending, and callers use that to tell the two apart.
bool splitExpandItem(const vstring& item, vstring& expandText, vstring& prefix, vstring& suffix) {
  const std::string text(item.view());
  const size_t at = asciiUpperCopy(text).find("@EXPAND");
  if (at == std::string::npos) return false;
  size_t open = at + 7;
  while (open < text.size() && text[open] == ' ') ++open;
  if (open >= text.size() || text[open] != '(') {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  int32_t depth = 0;
  bool quoted = false;
  size_t close = std::string::npos;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    // Parentheses inside quotes, as in a sample text, do not count toward the match.
    if (quoted) continue;
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close == std::string::npos) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  std::string before = trimmedText(std::string_view(text).substr(0, at), BlankSet::kSpaceTab);
  std::string after = trimmedText(std::string_view(text).substr(close + 1), BlankSet::kSpaceTab);
  // The combination put in later contains "=" and AND, so it must stay one operand of the text
  // around it. X*@EXPAND(A) gets the prefix "X*(" and the suffix ")", while LOG(@EXPAND(A))
  // already encloses it and is left alone.
  if ((!before.empty() || !after.empty()) &&
      !(!before.empty() && before.back() == '(' && !after.empty() && after.front() == ')')) {
    before += "(";
    after = ")" + after;
  }
  expandText = vstringOf(text.substr(open + 1, close - open - 1));
  prefix = vstringOf(before);
  suffix = vstringOf(after);
  return true;
}

// Adds one member for each combination that is kept and returns the position of the last one
// added, or -1 if there is none. When a member fails midway, the members added before it stay in
// the list and the error is left pending.
int32_t var_list::expandDummies(const vstring& item, const vstring& sampleText, sample* smpl) {
  using namespace expandkeys;
  if (threadErrorPending()) return -1;
  vstring inner;
  vstring prefix;
  vstring suffix;
  if (!splitExpandItem(item, inner, prefix, suffix)) {
    if (!threadErrorPending()) threadErrorSet(kIllegalExpandArguments);
    return -1;
  }
  ExpandArguments args;
  if (!parseArguments(inner.view(), args)) return -1;
  var_list group(kGroupElementKind, static_cast<int32_t>(args.index.size()));
  if (!buildGroup(group, args.index, "in @EXPAND")) return -1;
  const std::vector<IndexSeries> index = readIndexSeries(group);
  // A sample text written inside @EXPAND goes before the one passed in, but a sample object from
  // the caller overrides both in expansionSample.
  std::string text = args.sampleText;
  if (text.empty()) text = std::string(sampleText.view());
  std::unique_ptr<sample> narrowed = expansionSample(smpl, text, index);
  if (narrowed == nullptr) return -1;
  const std::vector<int32_t> combos = distinctCombinations(*narrowed, index);
  std::vector<bool> kept(combos.size(), true);
  // All options are settled before the first member is added, so a bad option leaves the list as
  // it was.
  if (!applyOptions(args.options, index, combos, kept)) return -1;
  const std::string before(prefix.view());
  const std::string after(suffix.view());
  int32_t last = -1;
  for (size_t c = 0; c < combos.size(); ++c) {
    if (!kept[c]) continue;
    std::string pairs;
    if (!combinationText(index, combos[c], "=", " AND ", false, pairs)) return last;
    const int32_t before_count = count();
    (void)addSpecItem(vstringOf(before + pairs + after), false, false, -1, false, 1, false, false, false,
                      false);
    if (threadErrorPending()) return last;
    // The position and the label are updated only if the list really grew; otherwise the label
    // would go to an older member.
    if (count() > before_count) {
      last = count() - 1;
      std::string label;
      (void)combinationText(index, combos[c], "=", ",", true, label);
      label = before + label + after;
      // A second @EXPAND in the item is still in the suffix at this point. A label holding that
      // unexpanded text would be misleading, so none is set.
      if (asciiUpperCopy(label).find("@EXPAND") == std::string::npos) setMemberLabel(last, vstringOf(label));
    }
  }
  return last;
}

// Writes the combinations as a list text separated by blanks. There are no drop options here, so
// each distinct combination appears: an index A with the values 1 and 2 gives A=1 A=2.
vstring wexpandText(const vstring& indexList, const vstring& sampleText) {
  using namespace expandkeys;
  if (threadErrorPending()) return vstring();
  var_list group(kGroupElementKind, 8);
  if (!buildGroup(group, listItems(indexList), "in @WEXPAND")) return vstring();
  const std::vector<IndexSeries> index = readIndexSeries(group);
  std::unique_ptr<sample> narrowed = expansionSample(nullptr, std::string(sampleText.view()), index);
  if (narrowed == nullptr) return vstring();
  std::string out;
  for (const int32_t t : distinctCombinations(*narrowed, index)) {
    std::string pairs;
    if (!combinationText(index, t, "=", " AND ", false, pairs)) return vstring();
    // A combination with a blank in it would fall apart when the list is split, so it is put in
    // quotes and its own quotes are doubled: A=1 AND R="N" becomes "A=1 AND R=""N""".
    if (pairs.find(' ') != std::string::npos) {
      std::string quoted = "\"";
      for (const char c : pairs) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      pairs = quoted + "\"";
    }
    if (!out.empty()) out += ' ';
    out += pairs;
  }
  return vstringOf(out);
}

// Returns the combinations as text without adding them to a list, each in parentheses and followed
// by a blank: "(A =1 AND B =2) ". The display text has the form "(A = 1, B = 2) "; it is cleared
// at the start and filled only on success.
vstring expandDummyText(const vstring& indexSpec, const vstring& sampleText, vstring* displayOut) {
  using namespace expandkeys;
  if (displayOut != nullptr) displayOut->clear();
  if (threadErrorPending()) return vstring();
  ExpandArguments args;
  if (!parseArguments(indexSpec.view(), args)) return vstring();
  var_list group(kGroupElementKind, 8);
  std::vector<std::string> items;
  for (const std::string& a : args.index) {
    // A comma-separated argument may itself hold several names separated by blanks, so "A B"
    // counts as two index items.
    for (const std::string& item : listItems(vstringOf(a))) items.push_back(item);
  }
  // The split above can raise the number of items past the limit again, so it is applied a second
  // time.
  if (items.size() > static_cast<size_t>(kMaxExpandArguments)) items.resize(kMaxExpandArguments);
  for (const std::string& item : items) {
    (void)group.addSpecItem(vstringOf(item), false, true, -1, false, 1, true, false, false, false);
    if (threadErrorPending()) return vstring();
  }
  const std::vector<IndexSeries> index = readIndexSeries(group);
  std::string text = args.sampleText.empty() ? std::string(sampleText.view()) : args.sampleText;
  std::unique_ptr<sample> narrowed = expansionSample(nullptr, text, index);
  if (narrowed == nullptr) return vstring();
  const std::vector<int32_t> combos = distinctCombinations(*narrowed, index);
  std::vector<bool> kept(combos.size(), true);
  if (!applyOptions(args.options, index, combos, kept)) return vstring();
  std::string out;
  std::string shown;
  for (size_t c = 0; c < combos.size(); ++c) {
    if (!kept[c]) continue;
    std::string pairs;
    if (!combinationText(index, combos[c], " =", " AND ", false, pairs)) return vstring();
    out += "(" + pairs + ") ";
    std::string display;
    (void)combinationText(index, combos[c], " = ", ", ", true, display);
    shown += "(" + display + ") ";
  }
  if (displayOut != nullptr) *displayOut = vstringOf(shown);
  return vstringOf(out);
}

namespace {

// The item with its @EXPAND(...) replaced by "1"; empty when no text stands
// around the @EXPAND(...) or the parentheses do not match.
std::string expandReplacedByOne(const std::string& text) {
  // X*@EXPAND(A) becomes X*1, which still names X, so the variables around the dummies can be
  // collected without building the dummies.
  const size_t at = asciiUpperCopy(text).find("@EXPAND");
  if (at == std::string::npos) return {};
  size_t open = at + 7;
  while (open < text.size() && text[open] == ' ') ++open;
  if (open >= text.size() || text[open] != '(') return {};
  int32_t depth = 0;
  bool quoted = false;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted) continue;
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      const std::string before = trimmedText(std::string_view(text).substr(0, at), BlankSet::kSpaceTab);
      const std::string after = trimmedText(std::string_view(text).substr(i + 1), BlankSet::kSpaceTab);
      if (before.empty() && after.empty()) return {};
      return text.substr(0, at) + "1" + text.substr(i + 1);
    }
  }
  return {};
}

// Whether the item is an ARMA or PDL term, which names no variable.
bool isLagStructureTerm(const std::string& item) {
  // The parenthesis is part of the words, so AR(1) is a term while a series called AR or ARX is
  // not. @DYN is matched by its beginning alone.
  const std::string u = asciiUpperCopy(item);
  for (const char* word : {"AR(", "MA(", "SAR(", "SMA(", "PDL("}) {
    if (u.rfind(word, 0) == 0) return true;
  }
  return u.rfind("@DYN", 0) == 0;
}

}  // namespace

// Looks at the members from position `from` on and lets the first alpha series decide the result.
// Callers pass the count from before an addition, so only the new members are tested.
bool var_list::checkNoAlphaMember(int32_t from) const {
  for (int32_t i = std::max(from, 0); i < count_; ++i) {
    const nobject* o = records()[i].object;
    if (o != nullptr && o->valueKind() == typecode::kAlpha) return requireNumericSeries(o, true, true) != 0;
  }
  return true;
}

// Adds the series a specification uses rather than its terms, so that expandForEstimation can find
// the observations where they are all present. It stops at the first item that meets a pending
// error.
void var_list::addSpecVariables(const vstring& specText) {
  using namespace expandkeys;
  for (const std::string& item : listItems(specText)) {
    if (threadErrorPending()) return;
    if (isLagStructureTerm(item)) continue;
    const std::string u = asciiUpperCopy(item);
    if (u.rfind("@LEV(", 0) == 0 && item.back() == ')') {
      // Only the first argument of @LEV is a variable: "@LEV(X,2)" has 9 characters, the 3 from
      // position 5 are "X,2", and X is added.
      const std::vector<std::string> args = splitArguments(std::string_view(item).substr(5, item.size() - 6));
      if (!args.empty()) {
        ThreadErrorScope aside;
        (void)addSpecItem(vstringOf(args.front()), false, false, -1, true, 1, false, false, false, false);
      }
      continue;
    }
    if (u.find("@EXPAND") != std::string::npos) {
      vstring inner;
      vstring prefix;
      vstring suffix;
      if (!splitExpandItem(vstringOf(item), inner, prefix, suffix)) return;
      ExpandArguments args;
      if (!parseArguments(inner.view(), args)) return;
      for (const std::string& index : args.index) {
        (void)addSpecItem(vstringOf(index), false, false, -1, true, 1, true, false, false, false);
        if (threadErrorPending()) return;
      }
      const std::string around = expandReplacedByOne(item);
      // Taken after the index items are in, because those may be alpha series; only the text
      // around the @EXPAND has to be numeric.
      const int32_t before = count_;
      if (!around.empty())
        (void)addSpecItem(vstringOf(around), false, false, -1, true, 1, false, false, false, false);
      if (!threadErrorPending()) (void)checkNoAlphaMember(before);
      continue;
    }
    const int32_t before = count_;
    (void)addSpecItem(vstringOf(item), false, false, -1, true, 1, false, false, false, false);
    if (!threadErrorPending()) (void)checkNoAlphaMember(before);
  }
}

// Builds the dummies over the observations that remain once those with missing values are taken
// out. A category found only in removed observations would otherwise give a dummy that is zero
// throughout the estimation.
int32_t var_list::expandForEstimation(const vstring& specText, const vstring& extraText, int32_t lagWindow,
                                      const vstring& sampleText) {
  using namespace expandkeys;
  if (threadErrorPending()) return -1;
  // The members already in this list count as well, so an NA in one of them also removes the
  // observation.
  var_list first(kGroupElementKind, count_ + 4);
  first.appendList(*this);
  first.addSpecVariables(specText);
  var_list second(kGroupElementKind, 4);
  second.addSpecVariables(extraText);
  if (threadErrorPending()) return -1;
  Page* page = currentPage();
  sample smpl(page, -1, nullptr);
  if (!sampleText.isEmpty()) smpl.setFromText(sampleText, 0, false);
  if (threadErrorPending()) return -1;
  // The lag window applies to the specification's variables only; the extra ones are tested with a
  // window of 0.
  smpl.adjustForListNAs(first, lagWindow);
  smpl.adjustForListNAs(second, 0);
  // If no observation is left the result is -1, even with no error pending.
  if (threadErrorPending() || smpl.includedCount() <= 0) return -1;
  int32_t last = -1;
  for (const std::string& item : listItems(specText)) {
    // Since a sample is passed, a sample text written inside the item's @EXPAND is not used.
    // expandDummies narrows a copy, so the NAs of one item's index series do not shrink the sample
    // for the next item.
    const int32_t added = expandDummies(vstringOf(item), vstring(), &smpl);
    if (added >= 0) last = added;
    if (threadErrorPending()) break;
  }
  return last;
}

}  // namespace tamrix
