#pragma once
// Compiled field queries: a query of the boolean language whose operands are
// comparisons of a record field or custom attribute with a constant
// ("freq = q", "[units] matches dollar*", "start < 1990"), compiled once and
// evaluated against each record of a selection.

#include <cstdint>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/field_layout.h"
#include "dbengine/query/field_value.h"
#include "dbengine/query/record_view.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// A compiled field query.
struct field_query {
  const field_layout* layout = nullptr;
  // Names that are not fields of the layout are custom attributes.
  uint8_t accept_any_name = 0;
  counted_string compiled;
  counted_string error;
  int32_t failed = 0;
};

// Compiles the query; on failure sets failed and keeps the message in error
// (callers raise 900 "syntax error: %" with it).
void field_query_compile(field_query& query, const field_layout& layout, const counted_string& text,
                         bool accept_any_name);
// True when the record satisfies the query; an empty query holds for every
// record. Raises 900 with the message when the query failed to compile, and
// the errors of record_view_compare.
[[nodiscard]] bool field_query_evaluate(const field_query& query, record_view& view,
                                        const field_context& context);

// Compiles operands "name op constant": the name (in brackets or not) must be
// a layout field unless any name is accepted; the constant is the one token
// after the operator, whatever its kind. The compiled operand is the three
// tokens as written, joined by blanks.
class field_expr_compiler : public bool_expr_compiler {
 public:
  field_expr_compiler(const field_query& query, const counted_string& text);

 protected:
  [[nodiscard]] bool parse_operand() override;

 private:
  const field_query& query_;
};

// Evaluates a compiled field query against one record.
class field_expr_executer : public bool_expr_executer {
 public:
  field_expr_executer(const field_query& query, record_view& view, const field_context& context);

 protected:
  [[nodiscard]] int32_t evaluate_operand() override;
  void skip_operand() override;

 private:
  record_view& view_;
  const field_context& context_;
};

}  // namespace tamrix
