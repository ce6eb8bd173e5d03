/*
 * Compiles a boolean query over record fields into a text form and evaluates that text against one
 * record at a time. The two classes supply only the handling of operands, while their base classes
 * run the boolean language around it. Compilation leaves either a compiled text or an error
 * message in the query, and evaluation looks at the failure mark before it uses the text.
 */
#include "dbengine/query/field_query.h"

#include <string>

#include "dbengine/query/query_errors.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

field_expr_compiler::field_expr_compiler(const field_query& query, const counted_string& text)
    : bool_expr_compiler(text), query_(query) {}

bool field_expr_compiler::parse_operand() {
  counted_string nameToken;
  counted_string name;
  if (!read_field_name(nameToken, name)) return false;
  if (query_.accept_any_name == 0 && !query_.layout->has(name)) {
    set_error(
        counted_string_concat_text(text_concat_counted_string("'", name), "' is not a valid field name "));
    return false;
  }
  next_token();
  counted_string op, constant;
  if (!parse_comparison("expecting relational operator", op, constant)) return false;
  // The name token is kept as written, not the extracted name, so brackets survive into the
  // compiled text.
  if (evaluating()) set_operand(bool_expr_comparison_text(nameToken, op, constant));
  return true;
}

field_expr_executer::field_expr_executer(const field_query& query, record_view& view,
                                         const field_context& context)
    : bool_expr_executer(query.compiled), view_(view), context_(context) {}

int32_t field_expr_executer::evaluate_operand() {
  counted_string name;
  int32_t code = 0;
  counted_string constant;
  read_comparison(name, code, constant);
  return record_view_compare(view_, name, code, constant, context_) ? 1 : 0;
}

void field_expr_executer::skip_operand() { skip_comparison(); }

void field_query_compile(field_query& query, const field_layout& layout, const counted_string& text,
                         bool accept_any_name) {
  // Both settings must be in place before compile() runs, because parse_operand reads them through
  // the query. Only a pointer to the layout is kept.
  query.layout = &layout;
  query.accept_any_name = accept_any_name ? 1 : 0;
  field_expr_compiler compiler(query, text);
  if (compiler.compile()) {
    query.compiled = compiler.result();
    query.error = counted_string();
    query.failed = 0;
  } else {
    query.compiled = counted_string();
    query.error = compiler.error_text();
    query.failed = 1;
  }
}

bool field_query_evaluate(const field_query& query, record_view& view, const field_context& context) {
  // This test must come first: a failed query has its compiled text cleared and would otherwise
  // pass as an empty query that every record satisfies.
  if (query.failed != 0) throw db_exception::with_text(kErrorSyntax, query.error);
  if (!query.compiled.is_set()) return true;
  field_expr_executer executer(query, view, context);
  return executer.execute() != 0;
}

}  // namespace tamrix
