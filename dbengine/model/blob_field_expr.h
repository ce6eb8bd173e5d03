#pragma once
// Conditions on the header fields of one object record, for database
// clients that keep their objects as blobs: "type = series and start <
// 1990". A condition is compiled once, optionally with a caller's rewriter
// that translates the values (a driver turning the engine's words into its
// source's), and then tested against each object's header.

#include <cstdint>

#include "dbengine/model/record_header.h"
#include "dbengine/query/bool_expr.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// Translates the value of one comparison term while a condition compiles.
class blob_value_rewriter {
 public:
  virtual ~blob_value_rewriter() = default;
  // `field`: the name without brackets; `op`: relcode 0..6; `value`: the
  // value without enclosing double quotes, in and out. Non-zero when the
  // value was changed.
  virtual int32_t rewrite_value(const counted_string& field, int32_t op, counted_string& value) = 0;
};

// A compiled condition on the header fields of an object record.
struct blob_field_query {
  // The condition as compiled; empty: no condition.
  counted_string compiled;
  bool allow_custom_names = false;
  blob_value_rewriter* rewriter = nullptr;
  counted_string error;
  bool failed = false;
  // The record of the evaluation under way.
  const record_header* record = nullptr;
};

// Fills the compiled text, or the error text and the failed flag; nothing
// is raised for a condition that does not compile.
void blob_field_query_compile(blob_field_query& query, const counted_string& text, bool allow_custom_names,
                              blob_value_rewriter* rewriter);
// True when the header satisfies the condition; an empty condition holds for
// every record. Comparison errors pass as db_exception; a query that failed
// to compile raises 900 "syntax error: %" with its message.
[[nodiscard]] bool blob_field_query_test(blob_field_query& query, const record_header& header);

// The compiler of a header-field condition into a blob_field_query.
class blob_field_expr_compiler : public bool_expr_compiler {
 public:
  blob_field_expr_compiler(blob_field_query& query, const counted_string& text);

 protected:
  [[nodiscard]] bool parse_operand() override;

 private:
  blob_field_query& query_;
};

// The evaluation of a compiled header-field condition against one header.
class blob_field_expr_executer : public bool_expr_executer {
 public:
  explicit blob_field_expr_executer(blob_field_query& query);

 protected:
  [[nodiscard]] int32_t evaluate_operand() override;
  void skip_operand() override;

 private:
  blob_field_query& query_;
};

}  // namespace tamrix
