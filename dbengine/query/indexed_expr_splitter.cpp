/*
 * Splits a boolean query into an indexed part and a rest part while the parser base class walks
 * it. parse_operand puts each comparison into the stack entry at depth(); the combine methods
 * merge the top two entries into the lower one, or rewrite the top one for "not", and after the
 * parse entry 0 holds the result. Parts are immutable shared nodes, with null for the empty part,
 * so merging links nodes and copies no text. finish checks the limits after each merge, and textOf
 * writes the characters only when a part is asked for.
 */
#include "dbengine/query/indexed_expr_splitter.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbengine/core/field_names.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {

struct split_text {
  // A leaf's text; otherwise prefix, a, infix, b, suffix.
  std::string leaf;
  // The three words are not owned by the node: they must point to text that outlives it, such as
  // the string literals used here.
  const char* prefix = "";
  const char* infix = "";
  const char* suffix = "";
  std::shared_ptr<const split_text> a;
  std::shared_ptr<const split_text> b;
  // The length of the text that textOf would write, counting a shared piece once for each place it
  // appears, and the depth of its parentheses. Both are known without building the text.
  int64_t size = 0;
  int32_t nesting = 0;
};

namespace {

using Part = std::shared_ptr<const split_text>;
using Pair = base_indexed_expr_splitter::Pair;

constexpr const char* kTooComplex = "expression too complex (stack depth exceeded)";

bool isEmpty(const Part& p) { return p == nullptr; }

int64_t sizeOf(const Part& p) { return p == nullptr ? 0 : p->size; }

int32_t nestingOf(const Part& p) { return p == nullptr ? 0 : p->nesting; }

Part leafOf(std::string text) {
  auto node = std::make_shared<split_text>();
  node->size = static_cast<int64_t>(text.size());
  node->leaf = std::move(text);
  return node;
}

// Builds an inner node. extraNesting is 1 when the words add a pair of parentheses and 0 when they
// do not, as with a bare "not ".
Part wrap(const char* prefix, Part a, const char* infix, Part b, const char* suffix, int32_t extraNesting) {
  auto node = std::make_shared<split_text>();
  node->prefix = prefix;
  node->infix = infix;
  node->suffix = suffix;
  // Size and nesting are taken from a and b before these are moved into the node below.
  node->size =
      static_cast<int64_t>(std::char_traits<char>::length(prefix) + std::char_traits<char>::length(infix) +
                           std::char_traits<char>::length(suffix)) +
      sizeOf(a) + sizeOf(b);
  node->nesting = std::max(nestingOf(a), nestingOf(b)) + extraNesting;
  node->a = std::move(a);
  node->b = std::move(b);
  return node;
}

// The text of a part, written without recursion: pieces nest as deep as
// the query's parentheses.
std::string textOf(const Part& part) {
  std::string text;
  if (part == nullptr) return text;
  text.reserve(static_cast<size_t>(part->size));
  struct Frame {
    const split_text* node;
    int stage;
  };
  std::vector<Frame> frames{{part.get(), 0}};
  while (!frames.empty()) {
    Frame& frame = frames.back();
    // node is a copy and the stage is advanced before any push_back, because growing the vector
    // can move the frames and leave the reference frame dangling.
    const split_text* node = frame.node;
    switch (frame.stage++) {
      case 0:
        // A leaf has empty words and no children, so of its three stages only this one writes
        // text. A joined node writes "(", then a, " or ", b and ")", with each child finished
        // before the next stage runs.
        text += node->leaf;
        text += node->prefix;
        if (node->a != nullptr) frames.push_back({node->a.get(), 0});
        break;
      case 1:
        text += node->infix;
        if (node->b != nullptr) frames.push_back({node->b.get(), 0});
        break;
      default:
        text += node->suffix;
        frames.pop_back();
        break;
    }
  }
  return text;
}

// "(" + x + word + y + ")".
Part join(const Part& x, const char* word, const Part& y) { return wrap("(", x, word, y, ")", 1); }

// AND(x, y): E when both are empty, the other when one is.
Part andOf(const Part& x, const Part& y) {
  if (isEmpty(y)) return x;
  if (isEmpty(x)) return y;
  return join(x, " and ", y);
}

// ANDNOT(x, y): "not " + y when x is empty, x when y is.
Part andNotOf(const Part& x, const Part& y) {
  if (isEmpty(y)) return x;
  if (isEmpty(x)) return wrap("not ", y, "", nullptr, "", 0);
  return join(x, " and not ", y);
}

// "(not " + x + ")".
Part notOf(const Part& x) { return wrap("(not ", x, "", nullptr, ")", 1); }

Part wholeOf(const Pair& pair) { return andOf(pair.indexed, pair.rest); }

bool onlyIndexed(const Pair& p) { return !isEmpty(p.indexed) && isEmpty(p.rest); }
bool onlyRest(const Pair& p) { return isEmpty(p.indexed) && !isEmpty(p.rest); }

}  // namespace

base_indexed_expr_splitter::base_indexed_expr_splitter(const counted_string& query)
    : bool_expr_parser(query) {}

counted_string base_indexed_expr_splitter::split_indexed_part() const {
  return counted_string(textOf(stack_[0].indexed));
}

counted_string base_indexed_expr_splitter::split_rest_part() const {
  return counted_string(textOf(stack_[0].rest));
}

bool base_indexed_expr_splitter::parse_operand() {
  counted_string nameToken;
  counted_string name;
  if (!read_field_name(nameToken, name)) return false;
  if (!is_valid_field(name)) {
    set_error(
        counted_string_concat_text(text_concat_counted_string("'", name), "' is not a valid field name"));
    return false;
  }
  next_token();
  counted_string op, constant;
  if (!parse_comparison("bad operator", op, constant)) return false;
  // An operand that is not evaluated is still read and its name and operator checked, but it
  // leaves the stack alone.
  if (!evaluating()) return true;
  std::string text = bool_expr_comparison_text(nameToken, op, constant);
  // The operand goes into the entry just above the current top; the combine methods find it at
  // depth() - 1, so the depth has to grow in between.
  Pair& pair = stack_[depth()];
  pair = Pair{};
  if (is_indexed_field(name)) {
    pair.indexed = leafOf(std::move(text));
  } else {
    pair.rest = leafOf(std::move(text));
  }
  return true;
}

// The size limit covers both parts together, the nesting limit each part alone. An "or" can repeat
// an indexed part in the rest, so a chain of them may grow the text quickly; checking after each
// merge stops that before any text is built.
bool base_indexed_expr_splitter::finish(const Pair& result) {
  if (sizeOf(result.indexed) + sizeOf(result.rest) > kSplitPartLimit ||
      nestingOf(result.indexed) > kBoolExprMaxNesting || nestingOf(result.rest) > kBoolExprMaxNesting) {
    set_error(kTooComplex);
    return false;
  }
  return true;
}

bool base_indexed_expr_splitter::combine_and() {
  Pair& left = stack_[depth() - 2];
  // Taking the right entry out also empties its slot, so the stack keeps no reference to nodes
  // that are no longer on it.
  const Pair right = std::exchange(stack_[depth() - 1], Pair{});
  left.indexed = andOf(left.indexed, right.indexed);
  left.rest = andOf(left.rest, right.rest);
  return finish(left);
}

// (I1 and R1) or (I2 and R2) implies I1 or I2, so the indexed part may narrow the records, while
// the rest must test the whole "or" again. With only a indexed, "(a=1 and b=2) or a=3" gives the
// indexed part "(a=1 or a=3)" and the rest "((a=1 and b=2) or a=3)"; "a=1 or b=2" has no indexed
// part and goes whole into the rest.
bool base_indexed_expr_splitter::combine_or() {
  Pair& left = stack_[depth() - 2];
  const Pair right = std::exchange(stack_[depth() - 1], Pair{});
  const bool bothIndexed = !isEmpty(left.indexed) && !isEmpty(right.indexed);
  Pair result;
  // Without rests the "or" is answered from the indexes alone; a side
  // without an indexed part stands for every record.
  if (bothIndexed) result.indexed = join(left.indexed, " or ", right.indexed);
  if (!isEmpty(left.rest) || !isEmpty(right.rest)) {
    const Part wholeLeft = wholeOf(left);
    const Part wholeRight = wholeOf(right);
    if (isEmpty(wholeRight)) {
      result.rest = wholeLeft;
    } else if (isEmpty(wholeLeft)) {
      result.rest = wholeRight;
    } else {
      result.rest = join(wholeLeft, " or ", wholeRight);
    }
  }
  // The result is built apart from left because the rest is made from both of left's parts as they
  // were.
  left = result;
  return finish(left);
}

// A part that stands alone is negated in place, so "not a=1" can still use the index of a. With a
// indexed and b not, "not (a=1 and b=2)" becomes the rest "(not (a=1 and b=2))" and loses its
// indexed part.
bool base_indexed_expr_splitter::combine_not() {
  Pair& top = stack_[depth() - 1];
  if (onlyIndexed(top)) {
    top.indexed = notOf(top.indexed);
  } else if (onlyRest(top)) {
    top.rest = notOf(top.rest);
  } else if (!isEmpty(top.indexed)) {
    // Both parts: the negation cannot be split.
    top.rest = notOf(wholeOf(top));
    // Cleared only after wholeOf has read it for the rest.
    top.indexed = nullptr;
  }
  return finish(top);
}

bool base_indexed_expr_splitter::combine_and_not() {
  Pair& left = stack_[depth() - 2];
  const Pair right = std::exchange(stack_[depth() - 1], Pair{});
  // When the right side has a single part, its negation can join the left part of the same kind.
  // With both parts it cannot be divided and goes whole to the rest, while the left indexed part
  // stays: "a=1 and not (a=2 and b=3)" gives indexed "a=1" and rest "not (a=2 and b=3)".
  if (isEmpty(right.indexed) || isEmpty(right.rest)) {
    left.indexed = andNotOf(left.indexed, right.indexed);
    left.rest = andNotOf(left.rest, right.rest);
  } else {
    left.rest = andNotOf(left.rest, wholeOf(right));
  }
  return finish(left);
}

// --------------------------------------------------- registry splitter

indexed_expr_splitter::indexed_expr_splitter(const index_registry& registry, const counted_string& query,
                                             bool accept_any_name)
    : base_indexed_expr_splitter(query), registry_(registry), acceptAnyName_(accept_any_name) {}

bool indexed_expr_splitter::is_valid_field(const counted_string& name) {
  return acceptAnyName_ || registry_.layout->has(name);
}

bool indexed_expr_splitter::is_indexed_field(const counted_string& name) {
  try {
    return index_registry_is_indexed(registry_, name);
  } catch (const db_exception& error) {
    // The registry lookup raises for a name outside the layout. When any name is accepted that
    // only means a field without an index; other errors pass through.
    if (error.code != kErrorInvalidFieldName || !acceptAnyName_) throw;
    return false;
  }
}

// ------------------------------------------------------- word splitter

indexed_word_expr_splitter::indexed_word_expr_splitter(const counted_string& searchable_names,
                                                       const counted_string& query, bool accept_new_name)
    : base_indexed_expr_splitter(query), names_(searchable_names), acceptNewName_(accept_new_name) {
  // One more than the number of bars, so an empty list counts as one entry.
  nameCount_ = static_cast<int32_t>(std::count(names_.view().begin(), names_.view().end(), '|')) + 1;
}

// Walks the list entry by entry, ignoring blanks around names and before the marker. In "Name + |
// Kind", "name" is found at position 0 with marked true and "KIND" at position 1 with marked
// false. marked stays false when nothing matches.
int32_t indexed_word_expr_splitter::indexed_word_lookup(const counted_string& name, bool& marked) const {
  marked = false;
  std::string_view rest = names_.view();
  for (int32_t position = 0;; ++position) {
    const size_t bar = rest.find('|');
    std::string_view entry = trimmedView(rest.substr(0, bar), BlankSet::kSpaceTab);
    const bool hasMarker = !entry.empty() && entry.back() == '+';
    if (hasMarker) entry = trimmedView(entry.substr(0, entry.size() - 1), BlankSet::kSpaceTab);
    if (counted_string_equals_chars_nocase(name, entry.data(), static_cast<int32_t>(entry.size()))) {
      marked = hasMarker;
      return position;
    }
    if (bar == std::string_view::npos) return -1;
    rest.remove_prefix(bar + 1);
  }
}

bool indexed_word_expr_splitter::is_valid_field(const counted_string& name) {
  return is_valid_field_name(name, acceptNewName_);
}

bool indexed_word_expr_splitter::is_indexed_field(const counted_string& name) {
  bool marked = false;
  return indexed_word_lookup(name, marked) >= 0;
}

}  // namespace tamrix
