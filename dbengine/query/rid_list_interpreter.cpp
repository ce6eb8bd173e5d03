/*
 * Turns the inherited boolean parser into an evaluator over lists of record ids. The parser calls
 * parse_operand for an operand and a combine method for an operator, and the pending lists wait in
 * stack_ by depth until the answer is left in entry 0. index_query starts the outer interpreter,
 * whose operands open the index file of the field they name; a "matches" constant there starts a
 * second interpreter over that open index, with a stack of its own. Errors noted with set_error
 * make the parse fail and become one syntax exception at the entry point, while a wrong record
 * count is thrown directly.
 */
#include "dbengine/query/rid_list_interpreter.h"

#include <string_view>

#include "dbengine/core/record_id_list.h"
#include "dbengine/query/content_index.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/query/held_indexes.h"
#include "dbengine/query/query_errors.h"
#include "runtime/common/counted_string_text.h"

namespace tamrix {
namespace {

// A "matches" constant loses one enclosing pair of double quotes (the
// closing one only when present).
counted_string withoutQuotes(const counted_string& constant) {
  // A text such as gdp" with no opening quote stays whole. A lone quote becomes the empty text,
  // which is why emptiness is tested again before back().
  std::string_view body = constant.view();
  if (!body.empty() && body.front() == '"') {
    body.remove_prefix(1);
    if (!body.empty() && body.back() == '"') body.remove_suffix(1);
  }
  return counted_string(body);
}

// The answer picks both the validity check in readWord and the lookup in operand_ids, so a word is
// checked and looked up as the same kind.
bool hasWildcard(const counted_string& word) {
  return word.view().find_first_of("*?") != std::string_view::npos;
}

// Room for a value of any field type: the widest type is 64 bytes.
struct ValueBuffer {
  // The value refers to the bytes beside it, so copying is disabled: a copy's value would still
  // refer to the source's bytes.
  explicit ValueBuffer(int32_t type) : value{type, bytes} {}
  ValueBuffer(const ValueBuffer&) = delete;
  uint8_t bytes[64] = {};
  field_value value;
};

// The result is returned by value because result() refers into the interpreter, which ends with
// this call.
template <class Interpreter, class Index>
shared_buffer patternQuery(Index& index, const counted_string& pattern) {
  Interpreter interpreter(index, pattern);
  if (!interpreter.parse()) queryerror::raiseSyntax(interpreter.error_text().view());
  return interpreter.result();
}

}  // namespace

// ------------------------------------------------------------------ base

rid_list_interpreter::rid_list_interpreter(const counted_string& query)
    : bool_expr_parser(query), stack_(static_cast<size_t>(kBoolExprMaxDepth), make_id_list()) {}

// The list goes to the slot at depth(), while the combine methods find the newest list at depth()
// - 1, so the depth must rise between the two. With two operands pending, the lists are in slots 0
// and 1 and a combine writes slot 0. When evaluating() is false the tokens are still consumed, but
// no index is asked.
bool rid_list_interpreter::parse_operand() {
  if (!evaluating()) return check_operand();
  shared_buffer& entry = stack_[static_cast<size_t>(depth())];
  entry = make_id_list();
  return operand_ids(entry);
}

// Needs two pending lists, since top - 1 would otherwise fall below slot 0. The upper slot gets a
// fresh empty list, so the merged one is not held any longer.
bool rid_list_interpreter::combine_or() {
  const auto top = static_cast<size_t>(depth() - 1);
  stack_[top - 1] = unite_ids(stack_[top - 1], stack_[top]);
  stack_[top] = make_id_list();
  return true;
}

bool rid_list_interpreter::combine_and() {
  const auto top = static_cast<size_t>(depth() - 1);
  stack_[top - 1] = intersect_ids(stack_[top - 1], stack_[top]);
  stack_[top] = make_id_list();
  return true;
}

// Takes the right side straight from the left, so "a and not b" needs no list of all records,
// unlike combine_not. With {1, 2, 3} below and {2} on top, the lower slot becomes {1, 3}.
bool rid_list_interpreter::combine_and_not() {
  const auto top = static_cast<size_t>(depth() - 1);
  stack_[top - 1] = subtract_ids(stack_[top - 1], stack_[top]);
  stack_[top] = make_id_list();
  return true;
}

// A lone "not" has no left side to subtract from, so the complete list is fetched first. It
// replaces the top list in place, leaving the number of pending lists as it was.
bool rid_list_interpreter::combine_not() {
  const auto top = static_cast<size_t>(depth() - 1);
  shared_buffer all = make_id_list();
  if (!all_ids(all)) return false;
  stack_[top] = subtract_ids(all, stack_[top]);
  return true;
}

// result() hands out entry 0, so after a failed parse it shows an empty list and not a
// half-combined one.
void rid_list_interpreter::parse_failed() {
  for (shared_buffer& entry : stack_) entry = make_id_list();
}

// ------------------------------------------------------- index files

index_file_expr_interpreter::index_file_expr_interpreter(const index_registry& registry,
                                                         const counted_string& query, int32_t expected_count)
    : rid_list_interpreter(query), registry_(registry), expected_(expected_count) {}

// Lists from indexes over different sets of records could not be combined sensibly, hence the test
// after each open. An expected count of 120 accepts only 120; -1 accepts any count.
void index_file_expr_interpreter::checkCount(int32_t count, const counted_string& file) const {
  if (expected_ >= 0 && count != expected_) throw db_exception(kErrorIndexWrongCount, file);
}

bool index_file_expr_interpreter::operand_ids(shared_buffer& list) {
  // Copied before next_token moves on, as the name is needed again in an error text below.
  const counted_string name = bool_expr_field_name(token_text());
  const int32_t row = registry_.layout->find(name);
  const int32_t type = registry_.layout->row(row).type;
  const counted_string file = index_registry_file_name(registry_, row);
  next_token();
  if (!bool_expr_is_relational(token_kind())) {
    set_error("missing relational operator");
    return false;
  }
  // Relies on the relational tokens standing in the same order as the relcode values: kLess itself
  // gives 0.
  const int32_t code = token_kind() - boolexpr::kLess;
  next_token();
  if (token_kind() == boolexpr::kEnd) {
    set_error("expression ends unexpectedly");
    return false;
  }
  const counted_string constant = token_text();
  // Only the indexed part of a split comes here; a field without an index
  // has nothing to answer from.
  if (!file.is_set()) {
    set_error(counted_string_concat_text(text_concat_counted_string("'", name), "' has no index file"));
    return false;
  }
  // The constant is a query of its own here. A syntax error inside it is raised by the pattern
  // query and not noted through set_error, so it leaves this parse as an exception.
  if (code == relcode::kMatches) {
    const counted_string pattern = withoutQuotes(constant);
    next_token();
    if (type == fieldtype::kTextLink) {
      const index_in_use<content_index> index = open_content_index(file, kOpenExisting, false);
      checkCount(content_index_record_count(*index), file);
      list = content_index_pattern_query(*index, pattern);
    } else {
      const index_in_use<field_index_file> index = open_field_index(type, file, kOpenExisting, false);
      checkCount(index->entry_count(), file);
      list = field_index_pattern_query(*index, pattern);
    }
    return true;
  }
  // From here on the operator compares against a key, and a content index is only asked for words
  // and patterns.
  if (type == fieldtype::kTextLink) {
    set_error("incompatible operator on field");
    return false;
  }
  ValueBuffer key(type);
  int32_t error = 0;
  (void)field_value_parse(key.value, constant.text(), constant.length(), field_context{}, error);
  if (error != 0) {
    set_error_quoting("bad field constant '", constant);
    return false;
  }
  next_token();
  const index_in_use<field_index_file> index = open_field_index(type, file, kOpenExisting, false);
  checkCount(index->entry_count(), file);
  // A name constant with wildcards turns "=" and "<>" into a pattern lookup; the ordering
  // operators take the same constant literally.
  const bool pattern = (code == relcode::kEqual || code == relcode::kNotEqual) &&
                       field_constant_is_name_pattern(type, constant);
  list = field_index_lookup(*index, pattern ? relcode::kMatches : code, key.value);
  sort_id_list(list);
  // The lookup gave the ids that match, so "<>" needs the rest: with records 1 to 5 and matches 2
  // and 4, the answer is 1, 3 and 5. Without a pattern, "<>" went to the lookup under its own
  // code.
  if (pattern && code == relcode::kNotEqual) {
    shared_buffer all = field_index_all(*index);
    sort_id_list(all);
    list = subtract_ids(all, list);
  }
  return true;
}

bool index_file_expr_interpreter::all_ids(shared_buffer& list) {
  // An index that passes the count check stands for the whole set, so one is enough: the name's
  // index if there is one, else that of the lowest row that has any.
  int32_t row = registry_.layout->special_row(specialrow::kName);
  if (index_registry_number(registry_, row) < 0) {
    row = -1;
    for (int32_t r = 0; r < registry_.layout->count() && row < 0; ++r) {
      if (index_registry_number(registry_, r) >= 0) row = r;
    }
  }
  if (row < 0) {
    set_error("no index files");
    return false;
  }
  const counted_string file = index_registry_file_name(registry_, row);
  const int32_t type = registry_.layout->row(row).type;
  if (type == fieldtype::kTextLink) {
    const index_in_use<content_index> index = open_content_index(file, kOpenExisting, false);
    checkCount(content_index_record_count(*index), file);
    list = content_index_all(*index);
    return true;
  }
  const index_in_use<field_index_file> index = open_field_index(type, file, kOpenExisting, false);
  checkCount(index->entry_count(), file);
  list = field_index_all(*index);
  sort_id_list(list);
  return true;
}

// Consumes the same field, operator and constant tokens as operand_ids, so the parser resumes at
// the same place. The constant is not parsed and no index is opened.
bool index_file_expr_interpreter::check_operand() {
  (void)registry_.layout->find(bool_expr_field_name(token_text()));
  next_token();
  if (!bool_expr_is_relational(token_kind())) {
    set_error("missing relational operator");
    return false;
  }
  next_token();
  if (token_kind() == boolexpr::kEnd) {
    set_error("expression ends unexpectedly");
    return false;
  }
  next_token();
  return true;
}

// ------------------------------------------------- field index patterns

field_index_pattern_interpreter::field_index_pattern_interpreter(field_index_file& file,
                                                                 const counted_string& pattern)
    : rid_list_interpreter(pattern), file_(file) {}

// Each operand of the pattern is parsed as a value of the index's key type, so one that the type
// cannot take ends the parse.
bool field_index_pattern_interpreter::operand_ids(shared_buffer& list) {
  const counted_string token = token_text();
  ValueBuffer key(file_.key_type());
  int32_t error = 0;
  (void)field_value_parse(key.value, token.text(), token.length(), field_context{}, error);
  if (error != 0) {
    set_error_quoting("bad field constant '", token);
    return false;
  }
  next_token();
  list = field_index_lookup(file_, relcode::kMatches, key.value);
  sort_id_list(list);
  return true;
}

bool field_index_pattern_interpreter::all_ids(shared_buffer& list) {
  list = field_index_all(file_);
  sort_id_list(list);
  return true;
}

// A skipped operand is stepped over unparsed, whereas the content index version still checks its
// word.
bool field_index_pattern_interpreter::check_operand() {
  next_token();
  return true;
}

// ----------------------------------------------- content index patterns

content_index_pattern_interpreter::content_index_pattern_interpreter(content_index& index,
                                                                     const counted_string& pattern)
    : rid_list_interpreter(pattern), index_(index) {}

// "GDP*" becomes "gdp*", has a wildcard and must pass the pattern check; "GDP" must pass the
// keyword check. The token is copied before next_token, so the error texts quote the lower-cased
// word.
bool content_index_pattern_interpreter::readWord(counted_string& word, bool& pattern) {
  word = counted_string_to_lower(token_text());
  next_token();
  pattern = hasWildcard(word);
  if (!pattern && !content_index_valid_keyword(word)) {
    set_error(counted_string_concat_text(text_concat_counted_string("'", word), "' is not a valid keyword"));
    return false;
  }
  if (pattern && !content_index_valid_pattern(word)) {
    set_error(counted_string_concat_text(text_concat_counted_string("'", word), "' is not a valid pattern"));
    return false;
  }
  return true;
}

bool content_index_pattern_interpreter::operand_ids(shared_buffer& list) {
  counted_string word;
  bool pattern = false;
  if (!readWord(word, pattern)) return false;
  list = pattern ? content_index_pattern(index_, word) : content_index_word(index_, word);
  return true;
}

bool content_index_pattern_interpreter::all_ids(shared_buffer& list) {
  list = content_index_all(index_);
  return true;
}

bool content_index_pattern_interpreter::check_operand() {
  counted_string word;
  bool pattern = false;
  return readWord(word, pattern);
}

// ------------------------------------------------------------- queries

shared_buffer index_query(const index_registry& registry, const counted_string& query,
                          int32_t expected_count) {
  // The interpreter holds the registry by reference, so the registry must last until the parse has
  // ended.
  index_file_expr_interpreter interpreter(registry, query, expected_count);
  if (!interpreter.parse()) queryerror::raiseSyntax(interpreter.error_text().view());
  return interpreter.result();
}

shared_buffer field_index_pattern_query(field_index_file& file, const counted_string& pattern) {
  return patternQuery<field_index_pattern_interpreter>(file, pattern);
}

shared_buffer content_index_pattern_query(content_index& index, const counted_string& pattern) {
  return patternQuery<content_index_pattern_interpreter>(index, pattern);
}

}  // namespace tamrix
