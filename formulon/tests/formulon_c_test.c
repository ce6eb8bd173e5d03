/* The exports of Formulon as a C host sees them: syntax errors, equations
 * made assignments, the caller-buffer convention, the operand walk, lists
 * against other applications, symbol tables, priorities, a derivative and a
 * linear-coefficient list, and the refusal after cleanup. The exit status
 * is the number of failed checks. */

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "formulon/formulon.h"

static int failures = 0;

#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

/* Series are the names that begin with s or x, y, z; coefficients begin with
 * c (written with an index, c(1)); every other name is unknown to the host. */
static int resolveName(const char* name) {
  switch (name[0]) {
    case 'x':
    case 'y':
    case 'z':
    case 's': return 44;
    case 'c': return 43;
    default: return 199;
  }
}

static char text[256];

/* The expression's text (spaced), or "(none)" for a null handle. */
static const char* textOf(MathExpr e) {
  int length = -1;
  if (e == NULL) return "(none)";
  mathexpr_as_text(e, text, (int)sizeof text, &length, 1);
  return length >= 0 && length < (int)sizeof text ? text : "(too long)";
}

static void checkText(MathExpr e, const char* expected) {
  const char* got = textOf(e);
  if (strcmp(got, expected) != 0) {
    fprintf(stderr, "expected [%s], got [%s]\n", expected, got);
    ++failures;
  }
}

static void checkSyntaxErrors(void) {
  static const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"1+", "<\"syntax error: expression ends unexpectedly\">"},
      {"", "<\"syntax error: expression ends unexpectedly\">"},
      {"   ", "<\"syntax error: expression ends unexpectedly\">"},
      {"a", "<\"syntax error: unrecognized identifier 'a'\">"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    MathExpr e = mathexpr_create(NULL, cases[i].text);
    CHECK(e != NULL);
    CHECK(mathexpr_is_error(e) == 1);
    CHECK(mathexpr_get_priority(e) == 0);
    checkText(e, cases[i].shown);
    mathexpr_destroy(e);
  }
  CHECK(mathexpr_create(NULL, NULL) == NULL);
}

static void checkEquations(MathSymTable table) {
  MathExpr assignment = mathexpr_create_ex(table, "y = x", FORMULON_EQUATION_AS_ASSIGNMENT);
  MathExpr equation = mathexpr_create_ex(table, "y = x", 0);
  MathExpr comparison = mathexpr_create_ex(table, "y < x", FORMULON_EQUATION_AS_ASSIGNMENT);
  checkText(assignment, "y := x");
  checkText(equation, "y = x");
  checkText(comparison, "y < x");
  /* An assignment becomes its left side less its right; an equation stays. */
  mathexpr_make_implicit(assignment);
  checkText(assignment, "-x + y");
  mathexpr_make_implicit(equation);
  checkText(equation, "y = x");
  mathexpr_destroy(assignment);
  mathexpr_destroy(equation);
  mathexpr_destroy(comparison);
}

static void checkCallerBuffer(MathSymTable table) {
  MathExpr e = mathexpr_create(table, "x + y");
  char buffer[8];
  int length = -1;
  memset(buffer, 'Z', sizeof buffer);
  mathexpr_as_text(e, buffer, 4, &length, 1);
  CHECK(length == 5);
  CHECK(memcmp(buffer, "x + ", 4) == 0);
  CHECK(buffer[4] == 'Z');
  mathexpr_as_text(e, buffer, (int)sizeof buffer, &length, 0);
  CHECK(length == 3 && strcmp(buffer, "x+y") == 0);
  mathexpr_as_text(e, buffer, (int)sizeof buffer, NULL, 1);
  CHECK(strcmp(buffer, "x + y") == 0);
  mathexpr_destroy(e);
}

static void checkWalk(MathSymTable table) {
  MathExpr list = mathexpr_create(table, "{1, x, 3}");
  MathExpr sum = mathexpr_create(table, "x + y + z");
  MathExpr cursor = mathexpr_first_child(list);
  MathExpr end;
  CHECK(mathexpr_get_children(list) == 3);
  CHECK(mathexpr_get_children(sum) == 0);
  CHECK(mathexpr_is_number(cursor) && mathexpr_as_number(cursor) == 1.0);
  CHECK(mathexpr_next_child(&cursor) == cursor);
  CHECK(mathexpr_is_symbol(cursor));
  checkText(cursor, "x");
  mathexpr_next_child(&cursor);
  CHECK(mathexpr_as_number(cursor) == 3.0);
  mathexpr_next_child(&cursor);
  CHECK(mathexpr_is_void(cursor));
  end = cursor;
  CHECK(mathexpr_next_child(&cursor) == end);
  CHECK(cursor == end && mathexpr_is_void(cursor));
  mathexpr_destroy(cursor);
  /* A leaf has no operands: its first child is a void expression. */
  end = mathexpr_create_void();
  cursor = mathexpr_first_child(end);
  CHECK(cursor != end && mathexpr_is_void(cursor));
  mathexpr_destroy(cursor);
  mathexpr_destroy(end);
  /* An operand from the walk is rewritten as a copy: its list stays whole. */
  end = mathexpr_create(table, "{1 + 2, x}");
  cursor = mathexpr_first_child(end);
  mathexpr_evaluate(cursor, FORMULON_MODE_SIMPLIFY | FORMULON_MODE_PRIMITIVE);
  checkText(cursor, "3");
  checkText(end, "{1 + 2, x}");
  mathexpr_destroy(cursor);
  mathexpr_destroy(end);
  CHECK(isnan(mathexpr_as_number(sum)));
  mathexpr_destroy(list);
  mathexpr_destroy(sum);
}

static void checkSharingSetsAndAttributes(MathSymTable table) {
  MathExpr sum = mathexpr_create(table, "1 + 2");
  MathExpr shared = mathexpr_clone(sum);
  MathExpr other = mathexpr_create(table, "x");
  MathExpr a = mathexpr_create(table, "{x, y}");
  MathExpr b = mathexpr_create(table, "{z, y}");
  MathExpr results[4];
  MathExpr equation = mathexpr_create_ex(table, "y = 2*x + 1", FORMULON_EQUATION_AS_ASSIGNMENT);
  MathExpr solved = mathexpr_normalize(equation, other);
  int nodes = 0, fnFlags = 0, symFlags = 0, i;
  /* Evaluating through a clone leaves the source's tree as it was. */
  mathexpr_evaluate(shared, FORMULON_MODE_SIMPLIFY | FORMULON_MODE_PRIMITIVE);
  checkText(shared, "3");
  checkText(sum, "1 + 2");
  mathexpr_assign(shared, other);
  checkText(shared, "x");
  mathexpr_assign(sum, sum);
  checkText(sum, "1 + 2");
  results[0] = mathexpr_join(a, b);
  results[1] = mathexpr_union(a, b);
  results[2] = mathexpr_intersection(a, b);
  results[3] = mathexpr_complement(a, b);
  checkText(results[0], "{x, y, z, y}");
  checkText(results[1], "{x, y, z}");
  checkText(results[2], "{y}");
  checkText(results[3], "{x}");
  checkText(solved, "x := (1/2)*(-1 + y)"); /* y = 2x + 1 solved for x */
  mathexpr_get_attributes(equation, &nodes, &fnFlags, &symFlags);
  CHECK(nodes == 7);      /* :=, y, +, *, 2, x, 1 */
  CHECK(fnFlags == 0x37); /* the union of the flags of ":=", "+" and "*" */
  CHECK(symFlags == 0x04);
  for (i = 0; i < 4; ++i) mathexpr_destroy(results[i]);
  mathexpr_destroy(sum);
  mathexpr_destroy(shared);
  mathexpr_destroy(other);
  mathexpr_destroy(a);
  mathexpr_destroy(b);
  mathexpr_destroy(equation);
  mathexpr_destroy(solved);
}

static void checkSymbolTableAndPriorities(void) {
  MathSymTable table = mathsymtable_create(resolveName, 1);
  static const struct {
    const char* text;
    int priority;
  } cases[] = {
      {"rnd + x", 1}, {"u + 1", 0},    {"@mod[1,0](x, 2)", 0}, {"2 * 3", 2},
      {"x + 1", 4},   {"c(1) * 2", 3}, {"c(1) * x", 5},        {"@trend + 1", 4},
  };
  size_t i;
  MathExpr e;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    e = mathexpr_create(table, cases[i].text);
    if (mathexpr_get_priority(e) != cases[i].priority) {
      fprintf(stderr, "priority of [%s]: %d, expected %d\n", cases[i].text, mathexpr_get_priority(e),
              cases[i].priority);
      ++failures;
    }
    mathexpr_destroy(e);
  }
  /* Entering a name twice: the second time it is found, and its type changes. */
  CHECK(mathsymtable_add(table, "w", 199) == 1);
  e = mathexpr_create(table, "w");
  CHECK(mathexpr_get_priority(e) == 0);
  mathexpr_destroy(e);
  CHECK(mathsymtable_add(table, "W", 44) == 0);
  e = mathexpr_create(table, "w");
  CHECK(mathexpr_get_priority(e) == 4);
  mathexpr_destroy(e);
  mathsymtable_destroy(table);
}

static void checkDerivedExpressions(MathSymTable table) {
  MathExpr e = mathexpr_create(table, "x^2*y + @sin(x)");
  MathExpr x = mathexpr_create(table, "x");
  MathExpr d = mathexpr_deriv(e, x);
  MathExpr linear = mathexpr_create(table, "c(1) + c(2)*x + c(3)*x*y");
  MathExpr coefs = mathexpr_create(table, "{c(1), c(2), c(3)}");
  MathExpr lc = mathexpr_lincoefs(linear, coefs);
  MathExpr symbols = mathexpr_symlist(linear, 63);
  int low = -7, high = -7;
  checkText(d, "2*x*y + @cos(x)");
  checkText(e, "x^2*y + @sin(x)");   /* the argument stays as it was */
  checkText(lc, "{0, 1, x, x * y}"); /* the remainder first */
  checkText(symbols, "{c(1), c(2), c(3), x, y}");
  CHECK(mathexpr_is_linear(linear, coefs) == 1);
  CHECK(mathexpr_is_linear(e, x) == 0);
  CHECK(mathexpr_is_constant(linear, x) == 0);
  CHECK(mathexpr_is_numeric(linear) == 0);
  mathexpr_destroy(d);
  d = mathexpr_create(table, "2*3 + log(4)");
  CHECK(mathexpr_is_numeric(d) == 1);
  mathexpr_destroy(d);
  d = mathexpr_create(table, "2*rnd");
  CHECK(mathexpr_is_numeric(d) == 0);
  mathexpr_destroy(d);
  d = mathexpr_create(table, "x(-2) + x(3) * y");
  CHECK(mathexpr_irange1d(d, x, &low, &high) == 1);
  CHECK(low == -2 && high == 3);
  mathexpr_destroy(d);
  mathexpr_destroy(e);
  mathexpr_destroy(x);
  mathexpr_destroy(linear);
  mathexpr_destroy(coefs);
  mathexpr_destroy(lc);
  mathexpr_destroy(symbols);
}

/* Memory the library cannot have ends the call, never the host: a text
 * larger than the allocator gives any one request. */
static void checkOutOfMemory(MathSymTable table) {
  const size_t size = (size_t)129 << 20;
  char* huge = malloc(size + 1);
  MathExpr e;
  CHECK(huge != NULL);
  if (huge == NULL) return;
  memset(huge, 'x', size);
  huge[size] = '\0';
  CHECK(mathexpr_create(table, huge) == NULL);
  free(huge);
  CHECK(mathexpr_deriv(NULL, NULL) == NULL);
  CHECK(mathexpr_symlist(NULL, 63) == NULL);
  e = mathexpr_create(table, "x + 1");
  checkText(e, "x + 1");
  mathexpr_destroy(e);
}

static void checkCleanup(MathSymTable table) {
  MathExpr kept = mathexpr_create(table, "x");
  formulon_cleanup();
  formulon_cleanup();
  CHECK(mathexpr_create(table, "x") == NULL);
  CHECK(mathexpr_create_void() == NULL);
  CHECK(mathexpr_is_symbol(kept) == 0);
  CHECK(mathexpr_deriv(kept, kept) == NULL);
  formulon_init(); /* the library is not built again */
  CHECK(mathexpr_create(table, "x") == NULL);
  mathexpr_destroy(kept);
  mathsymtable_destroy(table);
}

int main(void) {
  MathSymTable table;
  checkSyntaxErrors();
  table = mathsymtable_create(resolveName, 1);
  CHECK(table != NULL);
  checkEquations(table);
  checkCallerBuffer(table);
  checkWalk(table);
  checkSharingSetsAndAttributes(table);
  checkSymbolTableAndPriorities();
  checkDerivedExpressions(table);
  checkOutOfMemory(table);
  checkCleanup(table);
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures;
}
