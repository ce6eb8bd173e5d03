/*
 * Turns the text of a condition into a compiled form kept in the query, and later runs that form
 * against a header. The compiler handles one term of name, operator and value at a time, and the
 * executer reads the same terms back. The query must outlive both, since each holds a reference to
 * it and finds its options there.
 */
#include "dbengine/model/blob_field_expr.h"

#include <string>

#include "dbengine/core/field_names.h"
#include "dbengine/model/header_text.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

blob_field_expr_compiler::blob_field_expr_compiler(blob_field_query& query, const counted_string& text)
    : bool_expr_compiler(text), query_(query) {}

bool blob_field_expr_compiler::parse_operand() {
  counted_string nameToken;
  counted_string name;
  if (!read_field_name(nameToken, name)) return false;
  // A name token that starts like a number is no field name.
  const std::string_view text = name.view();
  if (text.empty() || (text[0] >= '0' && text[0] <= '9') || text[0] == '"' || text[0] == '-' ||
      text[0] == '.') {
    set_error("expecting field name");
    return false;
  }
  if (!is_valid_field_name(name, query_.allow_custom_names)) {
    set_error(
        counted_string_concat_text(text_concat_counted_string("'", name), "' is not a valid field name "));
    return false;
  }
  next_token();
  // The operator's kind must be taken before parse_comparison moves past it. Counted from kLess it
  // becomes the code, starting at 0, that the rewriter is given.
  const int32_t opKind = token_kind();
  counted_string op, constant;
  if (!parse_comparison("expecting relational operator", op, constant)) return false;
  if (query_.rewriter != nullptr) {
    counted_string value = constant;
    const bool quoted = counted_string_strip_enclosing_pair(value, '"', '"');
    // When the rewriter returns 0, `constant` stays exactly as the condition had it, quotes
    // included.
    if (query_.rewriter->rewrite_value(name, opKind - boolexpr::kLess, value) != 0) {
      // A value that would no longer read back as one token is quoted too.
      const bool needsQuotes =
          quoted || value.length() == 0 || value.view().find_first_of(" \t()<>=,") != std::string_view::npos;
      // A rewritten `real gdp` goes back with quotes around it, while `series` stays bare unless
      // it came quoted.
      constant =
          needsQuotes ? counted_string_concat_text(text_concat_counted_string("\"", value), "\"") : value;
    }
  }
  // Outside evaluating() the term is still checked, and rewritten, but yields no text.
  if (evaluating()) set_operand(bool_expr_comparison_text(nameToken, op, constant));
  return true;
}

blob_field_expr_executer::blob_field_expr_executer(blob_field_query& query)
    : bool_expr_executer(query.compiled), query_(query) {}

int32_t blob_field_expr_executer::evaluate_operand() {
  counted_string name;
  int32_t code = 0;
  counted_string constant;
  read_comparison(name, code, constant);
  return record_header_compare_field_by_name(*query_.record, name, query_.allow_custom_names, code, constant)
             ? 1
             : 0;
}

void blob_field_expr_executer::skip_operand() { skip_comparison(); }

void blob_field_query_compile(blob_field_query& query, const counted_string& text, bool allow_custom_names,
                              blob_value_rewriter* rewriter) {
  query.allow_custom_names = allow_custom_names;
  query.rewriter = rewriter;
  query.compiled = counted_string();
  query.error = counted_string();
  blob_field_expr_compiler compiler(query, text);
  if (compiler.compile()) {
    query.compiled = compiler.result();
    query.failed = false;
  } else {
    query.error = compiler.error_text();
    query.failed = true;
  }
}

bool blob_field_query_test(blob_field_query& query, const record_header& header) {
  // A compile error is kept in the query and raised here, again for each header tested.
  if (query.failed) throw db_exception::with_text(kErrorSyntax, query.error);
  if (query.compiled.length() == 0) return true;
  // The executer finds the header through the query, so this must precede execute(), and one query
  // cannot serve two tests at once.
  query.record = &header;
  blob_field_expr_executer executer(query);
  const bool result = executer.execute() != 0;
  query.record = nullptr;
  return result;
}

}  // namespace tamrix
