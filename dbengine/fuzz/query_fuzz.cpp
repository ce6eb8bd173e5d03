// Query texts as users type them: any bytes compiled as a boolean query, as a
// field query and as a word pattern, evaluated against a record, and read as
// a field list and an assignment list. Oracles: a compile either succeeds or
// ends in one of the language's messages; a compiled text compiles again to
// itself; evaluation reads the compiled text to its end; every failure is
// one of the engine's own errors.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/field_lists.h"
#include "dbengine/query/field_query.h"
#include "dbengine/query/record_view.h"
#include "dbengine/query/text_pattern.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool isLanguageMessage(std::string_view m) {
  return m == "expression too complex (stack depth exceeded)" || m == "expression ends unexpectedly" ||
         m == "missing 'and' or 'or' between parts of expression" || m == "expecting field name" ||
         m == "expecting relational operator" || (startsWith(m, "unexpected token '") && endsWith(m, "'")) ||
         (startsWith(m, "expected ')' before '") && endsWith(m, "'")) ||
         (startsWith(m, "'") && endsWith(m, "' is not a valid field name "));
}

void check(bool condition) {
  if (!condition) std::abort();
}

// Operands are single tokens whose value is a hash of their text.
class HashExecuter : public bool_expr_executer {
 public:
  explicit HashExecuter(const counted_string& compiled) : bool_expr_executer(compiled) {}
  bool atEnd() const { return token_kind() == boolexpr::kEnd; }

 protected:
  int32_t evaluate_operand() override {
    const int32_t v = static_cast<int32_t>(counted_string_hash(token_text(), 7) & 1);
    next_token();
    return v;
  }
  void skip_operand() override { next_token(); }
};

// A field executer that also tells where it stopped.
class CheckedFieldExecuter : public field_expr_executer {
 public:
  using field_expr_executer::field_expr_executer;
  bool atEnd() const { return token_kind() == boolexpr::kEnd; }
};

void plainQuery(const counted_string& text) {
  bool_expr_compiler compiler(text);
  if (!compiler.compile()) {
    check(isLanguageMessage(compiler.error_text().view()));
    check(!compiler.result().is_set());
    return;
  }
  const counted_string compiled = compiler.result();
  bool_expr_compiler again(compiled);
  check(again.compile());
  check(again.result().view() == compiled.view());
  if (!compiled.is_set()) return;
  HashExecuter executer(compiled);
  (void)executer.execute();
  check(executer.atEnd());
}

void fieldQuery(const counted_string& text, record_view& view, const field_context& context) {
  const field_layout& layout = *view.layout;
  field_query query;
  field_query_compile(query, layout, text, true);
  if (query.failed != 0) {
    check(isLanguageMessage(query.error.view()));
    return;
  }
  field_query again;
  field_query_compile(again, layout, query.compiled, true);
  check(again.failed == 0 && again.compiled.view() == query.compiled.view());
  if (!query.compiled.is_set()) return;
  try {
    CheckedFieldExecuter executer(query, view, context);
    (void)executer.execute();
    check(executer.atEnd());
  } catch (const db_exception& e) {
    check(e.code == 900 || e.code == 401);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const counted_string text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));

  plainQuery(text);

  // A version-200 record under the layout that adds idspec.
  const field_layout& layout = *field_layout_for_version(300);
  record_view view(layout, 152);
  const field_context context;
  fieldQuery(text, view, context);

  text_pattern pattern;
  text_pattern_init(pattern, text, true, false);
  check(pattern.failed == 0 || isLanguageMessage(pattern.error.view()));
  (void)text_pattern_match(pattern, counted_string("the quick brown fox's $rate_1"));

  char buffer[256];
  int32_t length = 0;
  try {
    const bool overflow =
        format_field_list(view, text, counted_string(", "), 5, buffer, sizeof buffer, context, length);
    check(length >= 0 && length <= static_cast<int32_t>(sizeof buffer));
    check(overflow || length < static_cast<int32_t>(sizeof buffer));
  } catch (const db_exception& e) {
    check(e.code == 900 || e.code == 401);
  }
  try {
    check_field_list(layout, text, 152, false);
  } catch (const db_exception& e) {
    check(e.code == 900 || e.code == 400 || e.code == 401);
  }
  try {
    assign_fields(view, text, 1, context);
  } catch (const db_exception& e) {
    check(e.code == 900 || e.code == 400 || e.code == 401 || e.code == 402);
  }
  return 0;
}
