#pragma once
// Answering queries from index files alone: every operand becomes a sorted
// list of record ids taken from an index, and "and", "or" and "not" become
// intersection, union and complement (against every indexed record) of
// lists. The indexed part of a split query is answered so; so are the
// patterns of "matches" operands, small boolean queries of words or
// wildcard patterns.

#include <cstdint>
#include <vector>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/index_registry.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

class content_index;
class field_index_file;

// The boolean skeleton over record-id lists: six pending lists, entry 0
// the result. Subclasses read operands and know every indexed record.
class rid_list_interpreter : public bool_expr_parser {
 public:
  explicit rid_list_interpreter(const counted_string& query);

  // The sorted ids after a successful parse (empty for an empty query).
  [[nodiscard]] const shared_buffer& result() const { return stack_[0]; }

 protected:
  // Every record id of the indexed set; false after set_error.
  [[nodiscard]] virtual bool all_ids(shared_buffer& list) = 0;
  // Reads one operand and gives its sorted ids; false after set_error.
  [[nodiscard]] virtual bool operand_ids(shared_buffer& list) = 0;
  // Reads one operand without looking anything up.
  [[nodiscard]] virtual bool check_operand() = 0;

  [[nodiscard]] bool parse_operand() override;
  [[nodiscard]] bool combine_or() override;
  [[nodiscard]] bool combine_and() override;
  [[nodiscard]] bool combine_not() override;
  void parse_failed() override;
  [[nodiscard]] bool uses_and_not() const override { return true; }
  [[nodiscard]] bool combine_and_not() override;

 private:
  std::vector<shared_buffer> stack_;
};

// Operands "field op constant" over the index files of a registry. Every
// index opened must cover exactly the expected number of records (803
// otherwise); a negative expected count skips that check.
class index_file_expr_interpreter : public rid_list_interpreter {
 public:
  index_file_expr_interpreter(const index_registry& registry, const counted_string& query,
                              int32_t expected_count);

 protected:
  [[nodiscard]] bool all_ids(shared_buffer& list) override;
  [[nodiscard]] bool operand_ids(shared_buffer& list) override;
  [[nodiscard]] bool check_operand() override;

 private:
  void checkCount(int32_t count, const counted_string& file) const;

  const index_registry& registry_;
  int32_t expected_;
};

// Wildcard patterns over the keys of one open field index.
class field_index_pattern_interpreter : public rid_list_interpreter {
 public:
  field_index_pattern_interpreter(field_index_file& file, const counted_string& pattern);

 protected:
  [[nodiscard]] bool all_ids(shared_buffer& list) override;
  [[nodiscard]] bool operand_ids(shared_buffer& list) override;
  [[nodiscard]] bool check_operand() override;

 private:
  field_index_file& file_;
};

// Words and wildcard patterns over one open content index.
class content_index_pattern_interpreter : public rid_list_interpreter {
 public:
  content_index_pattern_interpreter(content_index& index, const counted_string& pattern);

 protected:
  [[nodiscard]] bool all_ids(shared_buffer& list) override;
  [[nodiscard]] bool operand_ids(shared_buffer& list) override;
  [[nodiscard]] bool check_operand() override;

 private:
  // The operand in lower case, or false after set_error when it is not a
  // valid keyword or pattern; `pattern` says which it is.
  [[nodiscard]] bool readWord(counted_string& word, bool& pattern);

  content_index& index_;
};

// The sorted ids of the records that satisfy a query whose fields all have
// index files; 900 "syntax error: %" with the interpreter's message when
// the query cannot be answered so. An empty query gives the empty list.
[[nodiscard]] shared_buffer index_query(const index_registry& registry, const counted_string& query,
                                        int32_t expected_count);
[[nodiscard]] shared_buffer field_index_pattern_query(field_index_file& file, const counted_string& pattern);
[[nodiscard]] shared_buffer content_index_pattern_query(content_index& index, const counted_string& pattern);

}  // namespace tamrix
