/* The C interface of Formulon, the symbolic-math library. Expressions and
 * symbol tables pass as opaque handles; every handle an export returns
 * belongs to the caller, who gives it back with mathexpr_destroy or
 * mathsymtable_destroy (expressions parsed with a symbol table before the
 * table). Texts pass in NUL-terminated and come back only through
 * mathexpr_as_text, copied into the caller's buffer.
 *
 * No failure leaves an export other than through its result: a text that
 * does not parse, or an error met while rewriting, gives an error
 * expression (test it with mathexpr_is_error); running out of memory gives
 * null from the exports that return a handle and 0 from the tests. The
 * library initialises itself on the first creation of an expression; its
 * exports may be called from any thread, one call at a time being served.
 * After formulon_cleanup every export but the two destroys is refused. */
#ifndef FORMULON_FORMULON_H
#define FORMULON_FORMULON_H

#ifdef __cplusplus
extern "C" {
#endif

#define FORMULON_EXPORT __attribute__((visibility("default")))

typedef struct formulon_expr* MathExpr;
typedef struct formulon_symtable* MathSymTable;

/* The caller's type code for a name it was not told about in advance (a
 * NUL-terminated text); 199 when it knows no object of that name. */
typedef int (*formulon_resolver)(const char* name);

/* Flags of mathexpr_create_ex: an equation "a = b" becomes the assignment "a := b". */
#define FORMULON_EQUATION_AS_ASSIGNMENT 1

/* Modes of mathexpr_evaluate: the host passes 3 (primitive forms, then simplification). */
#define FORMULON_MODE_SIMPLIFY 1
#define FORMULON_MODE_PRIMITIVE 2
#define FORMULON_MODE_DISPLAY 4

/* Builds the function table and the parser; later calls change nothing.
 * The creators call it on first use. */
FORMULON_EXPORT void formulon_init(void);
/* Frees the function table and the parser; from then on the library refuses
 * every call but the destroys. Without a table it does nothing. */
FORMULON_EXPORT void formulon_cleanup(void);

/* Creation and lifetime. */
FORMULON_EXPORT MathExpr mathexpr_create(MathSymTable table, const char* text);
FORMULON_EXPORT MathExpr mathexpr_create_ex(MathSymTable table, const char* text, int flags);
FORMULON_EXPORT MathExpr mathexpr_create_void(void);
/* A new handle sharing the source's tree (no copy). */
FORMULON_EXPORT MathExpr mathexpr_clone(MathExpr source);
/* The destination lets go of its tree and shares the source's. */
FORMULON_EXPORT void mathexpr_assign(MathExpr destination, MathExpr source);
FORMULON_EXPORT void mathexpr_destroy(MathExpr expression);

/* Tests: 1 or 0; the argument is not changed. */
FORMULON_EXPORT int mathexpr_is_void(MathExpr expression);
FORMULON_EXPORT int mathexpr_is_error(MathExpr expression);
FORMULON_EXPORT int mathexpr_is_number(MathExpr expression);
FORMULON_EXPORT int mathexpr_is_symbol(MathExpr expression);
FORMULON_EXPORT int mathexpr_is_numeric(MathExpr expression);
/* The root's value; NaN for anything that is not a number. */
FORMULON_EXPORT double mathexpr_as_number(MathExpr expression);
FORMULON_EXPORT int mathexpr_is_constant(MathExpr expression, MathExpr variables);
FORMULON_EXPORT int mathexpr_is_linear(MathExpr expression, MathExpr variables);
/* The operand count of a list; 0 for anything else. */
FORMULON_EXPORT int mathexpr_get_children(MathExpr expression);
/* The node count, the union of the function flags (0x80000000 added for
 * derivative orders) and the union of the symbols' class bits. */
FORMULON_EXPORT void mathexpr_get_attributes(MathExpr expression, int* nodes, int* fnFlags, int* symFlags);
/* 0 for an error, an unresolved name or a derivative order; 1 for a random
 * function; else 2, raised by 2 for a series or a trend and by 1 for a coefficient. */
FORMULON_EXPORT int mathexpr_get_priority(MathExpr expression);
/* The index range of the variable in the expression: 1 when high >= low;
 * 0, outputs untouched, on an error. */
FORMULON_EXPORT int mathexpr_irange1d(MathExpr expression, MathExpr variable, int* low, int* high);
FORMULON_EXPORT int mathexpr_irange2d(MathExpr expression, MathExpr variable, int* low1, int* high1,
                                      int* low2, int* high2);

/* Derived expressions: new handles; the arguments stay unchanged. */
FORMULON_EXPORT MathExpr mathexpr_deriv(MathExpr expression, MathExpr variable);
FORMULON_EXPORT MathExpr mathexpr_deriv2(MathExpr expression, MathExpr variable1, MathExpr variable2);
FORMULON_EXPORT MathExpr mathexpr_lincoefs(MathExpr expression, MathExpr variables);
FORMULON_EXPORT MathExpr mathexpr_symlist(MathExpr expression, int classMask);
FORMULON_EXPORT MathExpr mathexpr_normalize(MathExpr equation, MathExpr variable);
FORMULON_EXPORT MathExpr mathexpr_sort(MathExpr list);
FORMULON_EXPORT MathExpr mathexpr_distinct(MathExpr list);
FORMULON_EXPORT MathExpr mathexpr_join(MathExpr a, MathExpr b);
FORMULON_EXPORT MathExpr mathexpr_union(MathExpr a, MathExpr b);
FORMULON_EXPORT MathExpr mathexpr_intersection(MathExpr a, MathExpr b);
FORMULON_EXPORT MathExpr mathexpr_complement(MathExpr a, MathExpr b);

/* In place: rewrites the handle's tree. A tree that other handles share (a
 * clone, an operand from the walk) is copied first and the copy rewritten,
 * so the other handles keep the tree as it was. */
FORMULON_EXPORT void mathexpr_evaluate(MathExpr expression, int mode);
/* An equation a = b becomes the expression a - b. */
FORMULON_EXPORT void mathexpr_make_implicit(MathExpr expression);

/* The operand walk. first_child: a new handle on the root's first operand,
 * or on a new void expression. next_child: on the void end it changes
 * nothing and returns the cursor's own handle; otherwise it destroys the
 * cursor's handle, stores a new one on the next operand (or a void
 * expression after the last) and returns it; null, also stored, when no
 * handle can be made. */
FORMULON_EXPORT MathExpr mathexpr_first_child(MathExpr expression);
FORMULON_EXPORT MathExpr mathexpr_next_child(MathExpr* cursor);

/* The text of the expression in display form, blanks around the top-level
 * operators when spaced is not 0. The full length (without NUL) goes to
 * *length when length is not null; min(length, capacity) bytes go to the
 * buffer, and a NUL only when the text is shorter than capacity. Length 0
 * when the text cannot be made. */
FORMULON_EXPORT void mathexpr_as_text(MathExpr expression, char* buffer, int capacity, int* length,
                                      int spaced);

/* Symbol tables. */
FORMULON_EXPORT MathSymTable mathsymtable_create(formulon_resolver resolve, int autoDeclare);
/* Enters or finds the name and gives it the type code; 1 when it was new. */
FORMULON_EXPORT int mathsymtable_add(MathSymTable table, const char* name, int typeCode);
/* The same, the entry's flag bits replaced by flags above the class bits. */
FORMULON_EXPORT int mathsymtable_add_ex(MathSymTable table, const char* name, int typeCode, int flags);
FORMULON_EXPORT void mathsymtable_destroy(MathSymTable table);

#ifdef __cplusplus
}
#endif

#endif
