// The C exports of the library. Each takes the library lock for its whole
// call and turns every failure inside (an allocation that cannot be met, a
// call after the library was released) into its documented result: null
// for handles, 0 for tests, length 0 for texts. Nothing is thrown across.

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

#include "formulon/api/library_state.h"
#include "formulon/formulon.h"
#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/parse/parser.h"
#include "formulon/print/printer.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/math_expr.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/placeholder_bindings.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/export_guard.h"

namespace tamrix::formulon {
namespace {

// The evaluation mode of the derived expressions and questions.
constexpr uint32_t kExportMode = ModeSimplify | ModePrimitive;
// Kinds of the numeric test: logical, integer, rational, real, application.
constexpr int32_t kNumericKinds = KindLogical | KindInteger | KindRational | KindReal | KindApply;

// The public handle types are opaque pointers to the internal classes. These casts check nothing;
// null stays null.
MathExpr* handleOf(::MathExpr h) { return reinterpret_cast<MathExpr*>(h); }
::MathExpr exported(MathExpr* h) { return reinterpret_cast<::MathExpr>(h); }
SymbolTable* tableOf(::MathSymTable t) { return reinterpret_cast<SymbolTable*>(t); }

// Null both for a null handle and for a handle without a tree, so the tests below need one check
// for the two cases.
const ExprNode* rootOf(::MathExpr h) { return h == nullptr ? nullptr : handleOf(h)->node(); }

// Runs body(library) under the lock while the library is usable; the failure
// value when it is not, or when the body throws.
template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept {
  // Taking the lock may throw too; a failure of the body also drops the
  // placeholder bindings it left.
  return guardExport(failure, [&] {
    // The lock is taken before the library is looked up and held until the body ends, so a cleanup
    // in another thread cannot release the library in between. The mutex is not recursive: a body
    // must not call another export.
    std::lock_guard<std::mutex> hold(libraryLock());
    Library* library = currentLibrary();
    if (library == nullptr) return failure;
    // The inner guard runs clearBindings while the lock is still held; the outer one covers a
    // failure to take the lock.
    return guardExport(
        failure, [&]() -> Result { return body(*library); }, clearBindings);
  });
}

// Runs body() under the lock whether or not the library is usable (the
// destroys only free what the caller owns).
template <class Body>
void guardedRelease(Body&& body) noexcept {
  // There is no currentLibrary test here, which is what lets handles and tables be destroyed after
  // formulon_cleanup.
  guardExport([&] {
    std::lock_guard<std::mutex> hold(libraryLock());
    body();
  });
}

// A new handle on the unheld tree.
MathExpr* newHandle(ExprNode* tree) {
  // If the handle cannot be allocated, the tree would have no owner, so it is deleted here. The
  // refCount and parent tests spare a node that belongs to a larger tree, as the child walk passes
  // in.
  try {
    return new MathExpr(tree);
  } catch (...) {
    if (tree->refCount == 0 && tree->parent == nullptr) deleteTree(tree);
    throw;
  }
}

// A new handle on the application of entry to deep copies of the operands,
// evaluated in the exports' mode.
MathExpr* derived(FunctionEntry* entry, std::initializer_list<::MathExpr> operands) {
  // Working on copies keeps the callers' expressions unchanged, whatever the evaluation does to
  // the tree.
  ExprNode* application = new ApplyNode(entry);
  try {
    for (::MathExpr operand : operands) {
      ExprNode* copy = deepCopy(handleOf(operand)->node(), false);
      appendChild(application, copy);
    }
  } catch (...) {
    // Deletes the application together with the operand copies already appended, so a failure on
    // the second operand does not leak the first.
    deleteTree(application);
    throw;
  }
  // The handle takes the tree that evaluateTree returns; the application pointer must not be used
  // after this call.
  return newHandle(evaluateTree(application, kExportMode));
}

// Shared body of the exports that return a new expression. The entry is passed as a pointer to
// member because the library's entries can be read only under the lock, once the library is known
// to exist. One null operand makes the result null without taking the lock.
template <class... Handles>
::MathExpr derivedOf(FunctionEntry* BuiltinEntries::*entry, Handles... operands) {
  if (((operands == nullptr) || ...)) return nullptr;
  return guarded<::MathExpr>(
      nullptr, [&](Library& library) { return exported(derived(library.entries.*entry, {operands...})); });
}

// The root of the evaluated application of a question to copies of its
// operands; the caller reads it and lets go of it.
MathExpr question(Library& library, FunctionEntry* BuiltinEntries::*entry,
                  std::initializer_list<::MathExpr> operands) {
  // The result is moved into a value and the emptied heap handle is deleted, so the answer is
  // freed when the caller's scope ends, still under the lock.
  MathExpr* result = derived(library.entries.*entry, operands);
  MathExpr answer = std::move(*result);
  delete result;
  return answer;
}

// Answers 1 only when the question evaluates to a non-zero logical. A question that stays
// unevaluated or turns into an error has another kind of root and reads as 0, just like a false
// one.
int truthOf(FunctionEntry* BuiltinEntries::*entry, ::MathExpr expression, ::MathExpr variables) {
  if (expression == nullptr || variables == nullptr) return 0;
  return guarded(0, [&](Library& library) {
    const MathExpr answer = question(library, entry, {expression, variables});
    const ExprNode* root = answer.node();
    return root != nullptr && root->kind() == KindLogical && root->asReal() != 0.0 ? 1 : 0;
  });
}

// The integer elements of a list result: false unless the root is a list
// of at least `count` numbers.
bool listIntegers(const ExprNode* root, FunctionEntry* list, int* out, int count) {
  // Elements beyond count are ignored. On false, out may be partly written, so callers pass a
  // local array and copy from it only on success.
  if (applyEntry(root) != list || root->childCount < count) return false;
  const ExprNode* element = root->firstChild;
  for (int i = 0; i < count; ++i, element = element->next) {
    const double value = element->asReal();
    if (std::isnan(value)) return false;
    // Converting a double outside the range of int is undefined, so such values are clamped first:
    // 1e12 becomes the largest int, and infinities go to the nearest end. Within range the
    // fraction is dropped, 3.7 giving 3. NaN would pass both comparisons, hence the return above.
    out[i] = value >= std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
             : value <= std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                        : static_cast<int>(value);
  }
  return true;
}

// Gives the handle a tree of its own before it is rewritten in place: a
// tree that another handle also holds (a clone, or the parent of an operand
// that the walk handed out) is copied first, so that rewriting never leaves
// the other holder with a tree whose operands were taken away.
void ownTree(MathExpr& handle) {
  const ExprNode* root = handle.node();
  // A tree with one holder and no parent is rewritten as it is, without the cost of a copy.
  // Otherwise the handle moves to its copy and the other holders keep the old tree.
  if (root != nullptr && (root->refCount > 1 || root->parent != nullptr)) handle = handle.deepCopy();
}

::MathExpr create(::MathSymTable table, const char* text, int flags) {
  if (text == nullptr) return nullptr;
  // Must come before guarded, which returns null while there is no library; this lets a program
  // create expressions without calling formulon_init.
  initialiseLibrary();
  return guarded<::MathExpr>(nullptr, [&](Library& library) {
    ExprNode* tree = library.parser->parseText(std::string_view(text), tableOf(table));
    // With the flag set, only an equality at the root with two operands becomes an assignment.
    // Equalities deeper in the tree keep their entry.
    if ((flags & FORMULON_EQUATION_AS_ASSIGNMENT) != 0) {
      if (ApplyNode* application = asApply(tree);
          application != nullptr && application->entry == library.entries.eq && application->childCount == 2)
        application->entry = library.entries.assign;
    }
    return exported(newHandle(tree));
  });
}

}  // namespace

using Expr = MathExpr;

}  // namespace tamrix::formulon

using namespace tamrix;
using namespace tamrix::formulon;
using tamrix::formulon::Expr;

extern "C" {

// Optional before mathexpr_create, mathexpr_create_ex, mathexpr_create_void and
// mathsymtable_create, which make the same call themselves.
void formulon_init(void) { initialiseLibrary(); }

void formulon_cleanup(void) {
  guardedRelease([] {
    // The bindings are dropped while the library still exists, then the library itself goes.
    clearBindings();
    releaseLibrary();
  });
}

::MathExpr mathexpr_create(::MathSymTable table, const char* text) { return create(table, text, 0); }

::MathExpr mathexpr_create_ex(::MathSymTable table, const char* text, int flags) {
  return create(table, text, flags);
}

::MathExpr mathexpr_create_void(void) {
  initialiseLibrary();
  return guarded<::MathExpr>(nullptr, [](Library&) { return exported(newHandle(new VoidNode())); });
}

::MathExpr mathexpr_clone(::MathExpr source) {
  if (source == nullptr) return nullptr;
  // Copies the handle, not the tree: source and clone hold the same nodes until one of them is
  // rewritten through ownTree.
  return guarded<::MathExpr>(nullptr, [&](Library&) { return exported(new Expr(*handleOf(source))); });
}

// Does nothing when either handle is null. A failure inside is swallowed too, so the caller gets
// no sign of it.
void mathexpr_assign(::MathExpr destination, ::MathExpr source) {
  if (destination == nullptr || source == nullptr) return;
  (void)guarded(0, [&](Library&) {
    handleOf(destination)->assign(*handleOf(source));
    return 0;
  });
}

// Takes the lock because the tree may be shared with other handles whose counts change under it.
void mathexpr_destroy(::MathExpr expression) {
  if (expression == nullptr) return;
  guardedRelease([&] { delete handleOf(expression); });
}

// A null handle is not void: it answers 0, as does a handle without a tree.
int mathexpr_is_void(::MathExpr expression) {
  return guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    return root != nullptr && root->kind() == KindVoid ? 1 : 0;
  });
}

int mathexpr_is_error(::MathExpr expression) {
  return guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    return root != nullptr && root->kind() == KindError ? 1 : 0;
  });
}

// Looks at the root alone and tests against a mask, since several kinds count as numbers; the
// single-kind tests above compare for equality.
int mathexpr_is_number(::MathExpr expression) {
  return guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    return root != nullptr && (root->kind() & kNumberKinds) != 0 ? 1 : 0;
  });
}

int mathexpr_is_symbol(::MathExpr expression) {
  return guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    return root != nullptr && root->kind() == KindSymbol ? 1 : 0;
  });
}

int mathexpr_is_numeric(::MathExpr expression) {
  return guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    return root != nullptr && kindFilter(root, kNumericKinds, 1, FnTrendSeasonal | FnRandom, 0) != 0 ? 1 : 0;
  });
}

// NaN is the answer for a null handle, an empty one and a failed call alike, so the caller cannot
// tell these apart by the value.
double mathexpr_as_number(::MathExpr expression) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return guarded(nan, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    return root != nullptr ? root->asReal() : nan;
  });
}

int mathexpr_is_constant(::MathExpr expression, ::MathExpr variables) {
  return truthOf(&BuiltinEntries::isConstant, expression, variables);
}

int mathexpr_is_linear(::MathExpr expression, ::MathExpr variables) {
  return truthOf(&BuiltinEntries::isLinear, expression, variables);
}

// Counts the elements of a list only. Any other function application gives 0, although
// mathexpr_first_child still walks its operands.
int mathexpr_get_children(::MathExpr expression) {
  return guarded(0, [&](Library& library) {
    const ExprNode* root = rootOf(expression);
    return root != nullptr && applyEntry(root) == library.entries.list ? static_cast<int>(root->childCount)
                                                                       : 0;
  });
}

// Each output pointer may be null. The outputs are written after the collection has succeeded, so
// a null handle or a failure leaves them untouched.
void mathexpr_get_attributes(::MathExpr expression, int* nodes, int* fnFlags, int* symFlags) {
  (void)guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    if (root == nullptr) return 0;
    NodeAttributes attributes;
    collectAttributes(root, attributes, true);
    if (nodes != nullptr) *nodes = attributes.nodes;
    if (fnFlags != nullptr) *fnFlags = static_cast<int>(attributes.fnFlags);
    if (symFlags != nullptr) *symFlags = static_cast<int>(attributes.symFlags);
    return 0;
  });
}

// Ranks an expression from 0 to 5 by what it contains. Errors, unknown symbols and derivative
// orders give 0, and random functions give 1. The rest get 2, or 4 if they vary with series or
// trend and seasonal functions, plus 1 for a coefficient: a series times a coefficient gives 5, a
// coefficient alone 3.
int mathexpr_get_priority(::MathExpr expression) {
  return guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    if (root == nullptr) return 0;
    NodeAttributes a;
    collectAttributes(root, a, true);
    if ((a.kinds & KindError) != 0) return 0;
    // The order of the tests matters: an expression with both a random function and an unknown
    // symbol gets 1, not 0, while an error outranks both.
    if ((a.fnFlags & FnRandom) != 0) return 1;
    if ((a.symFlags & SymUnknown) != 0 || (a.fnFlags & kAttributeDerivOrders) != 0) return 0;
    const bool varies = (a.symFlags & (SymSeries | SymSeriesLike)) != 0 || (a.fnFlags & FnTrendSeasonal) != 0;
    return (varies ? 4 : 2) + ((a.symFlags & SymCoefficient) != 0 ? 1 : 0);
  });
}

// The outputs are written whenever the answer is a list of two numbers, even if the range is
// empty: 0 and -1 are stored and the result is 0. Otherwise they are left alone.
int mathexpr_irange1d(::MathExpr expression, ::MathExpr variable, int* low, int* high) {
  if (expression == nullptr || variable == nullptr) return 0;
  return guarded(0, [&](Library& library) {
    const Expr answer = question(library, &BuiltinEntries::iRange1D, {expression, variable});
    int range[2];
    if (!listIntegers(answer.node(), library.entries.list, range, 2)) return 0;
    if (low != nullptr) *low = range[0];
    if (high != nullptr) *high = range[1];
    return range[1] >= range[0] ? 1 : 0;
  });
}

int mathexpr_irange2d(::MathExpr expression, ::MathExpr variable, int* low1, int* high1, int* low2,
                      int* high2) {
  if (expression == nullptr || variable == nullptr) return 0;
  return guarded(0, [&](Library& library) {
    const Expr answer = question(library, &BuiltinEntries::iRange2D, {expression, variable});
    int range[4];
    if (!listIntegers(answer.node(), library.entries.list, range, 4)) return 0;
    // The list elements arrive in this order, and a null pointer skips its value.
    int* outputs[4] = {low1, high1, low2, high2};
    for (int i = 0; i < 4; ++i) {
      if (outputs[i] != nullptr) *outputs[i] = range[i];
    }
    return range[1] >= range[0] ? 1 : 0;
  });
}

::MathExpr mathexpr_deriv(::MathExpr expression, ::MathExpr variable) {
  return derivedOf(&BuiltinEntries::deriv, expression, variable);
}

::MathExpr mathexpr_deriv2(::MathExpr expression, ::MathExpr variable1, ::MathExpr variable2) {
  // Uses the same entry as mathexpr_deriv, with the second variable as a third operand.
  return derivedOf(&BuiltinEntries::deriv, expression, variable1, variable2);
}

::MathExpr mathexpr_lincoefs(::MathExpr expression, ::MathExpr variables) {
  return derivedOf(&BuiltinEntries::linCoefs, expression, variables);
}

::MathExpr mathexpr_symlist(::MathExpr expression, int classMask) {
  if (expression == nullptr) return nullptr;
  return guarded<::MathExpr>(nullptr, [&](Library& library) {
    // The mask becomes an operand through a handle on the stack, which owns the node and frees it
    // when the body ends. That is sound because derived copies its operands and keeps no pointer
    // to the handle.
    ExprNode* mask = new IntegerNode(classMask);
    Expr maskHandle(mask);
    ::MathExpr operands[2] = {expression, exported(&maskHandle)};
    return exported(derived(library.entries.symList, {operands[0], operands[1]}));
  });
}

::MathExpr mathexpr_normalize(::MathExpr equation, ::MathExpr variable) {
  return derivedOf(&BuiltinEntries::normalize, equation, variable);
}

::MathExpr mathexpr_sort(::MathExpr list) { return derivedOf(&BuiltinEntries::sort, list); }

::MathExpr mathexpr_distinct(::MathExpr list) { return derivedOf(&BuiltinEntries::unionOp, list); }

::MathExpr mathexpr_join(::MathExpr a, ::MathExpr b) { return derivedOf(&BuiltinEntries::join, a, b); }

::MathExpr mathexpr_union(::MathExpr a, ::MathExpr b) { return derivedOf(&BuiltinEntries::unionOp, a, b); }

::MathExpr mathexpr_intersection(::MathExpr a, ::MathExpr b) {
  return derivedOf(&BuiltinEntries::intersection, a, b);
}

::MathExpr mathexpr_complement(::MathExpr a, ::MathExpr b) {
  return derivedOf(&BuiltinEntries::complement, a, b);
}

// Rewrites the expression behind the caller's handle, in the mode the caller passes instead of
// kExportMode. ownTree comes first so that clones keep the tree they had.
void mathexpr_evaluate(::MathExpr expression, int mode) {
  if (expression == nullptr) return;
  (void)guarded(0, [&](Library&) {
    Expr& handle = *handleOf(expression);
    ownTree(handle);
    evaluate(handle, static_cast<uint32_t>(mode));
    return 0;
  });
}

void mathexpr_make_implicit(::MathExpr expression) {
  if (expression == nullptr || handleOf(expression)->isNull()) return;
  (void)guarded(0, [&](Library& library) {
    Expr& handle = *handleOf(expression);
    ownTree(handle);
    ExprNode* application = new ApplyNode(library.entries.implicit);
    // The tree must stay held while it changes owner: this function keeps a hold of its own after
    // the handle lets go, and gives it back with releaseNode only once the application has the
    // tree.
    ExprNode* tree = handle.takeForAttach();
    // The handle lets go first, so that the tree is held by the application alone.
    handle.release();
    appendChild(application, tree);
    releaseNode(tree);
    // The caller's handle stays the same object and now refers to the evaluated application.
    handle.attach(evaluateTree(application, kExportMode));
    return 0;
  });
}

::MathExpr mathexpr_first_child(::MathExpr expression) {
  if (expression == nullptr) return nullptr;
  return guarded<::MathExpr>(nullptr, [&](Library&) {
    ExprNode* root = handleOf(expression)->node();
    // The new handle refers to the operand itself, not to a copy. An expression without operands
    // yields a void node, so a walk can end on mathexpr_is_void from the very first step.
    ExprNode* first = root != nullptr ? root->firstChild : nullptr;
    return exported(newHandle(first != nullptr ? first : new VoidNode()));
  });
}

::MathExpr mathexpr_next_child(::MathExpr* cursor) {
  // Moves the walk on by replacing the handle in *cursor. Over a list of two elements,
  // mathexpr_first_child gives the first, the next call the second, and the one after that a void.
  if (cursor == nullptr || *cursor == nullptr) return nullptr;
  return guarded<::MathExpr>(nullptr, [&](Library&) {
    Expr* current = handleOf(*cursor);
    ExprNode* node = current->node();
    // At the end of the walk the same handle comes back, so further calls neither move nor
    // allocate.
    if (node == nullptr || node->kind() == KindVoid) return *cursor;
    // Read while the current handle still holds the node, which may be gone once that handle is
    // deleted.
    ExprNode* following = node->next;
    Expr* moved = nullptr;
    try {
      moved = newHandle(following != nullptr ? following : new VoidNode());
    } catch (...) {
      // On failure the old handle is destroyed and the cursor set to null, so the caller has
      // nothing left to free.
      delete current;
      *cursor = nullptr;
      throw;
    }
    // The old handle goes only after the new one holds the next element. Any pointer the caller
    // saved from the former cursor is dead from here on.
    delete current;
    *cursor = exported(moved);
    return *cursor;
  });
}

void mathexpr_as_text(::MathExpr expression, char* buffer, int capacity, int* length, int spaced) {
  const int made = guarded(0, [&](Library&) {
    const ExprNode* root = rootOf(expression);
    if (root == nullptr) return 0;
    // Evaluating for display rewrites the tree, so it is done on a copy and the caller's
    // expression keeps its form.
    Expr copy = handleOf(expression)->deepCopy();
    evaluate(copy, ModeDisplay);
    const counted_string text = printTree(copy.node(), spaced != 0);
    int32_t full = 0;
    // A null buffer is passed with capacity 0, so a call can ask for the length alone.
    counted_string_copy_to_buffer(text, buffer, buffer != nullptr ? capacity : 0, &full);
    if (length != nullptr) *length = full;
    return 1;
  });
  // Placed outside guarded so that it also covers a released library and an exception: the caller
  // then finds length 0 and an empty text, not old buffer contents.
  if (made == 0) {
    if (length != nullptr) *length = 0;
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
  }
}

::MathSymTable mathsymtable_create(formulon_resolver resolve, int autoDeclare) {
  // Tables come before the first expression: this builds the library too.
  initialiseLibrary();
  return guarded<::MathSymTable>(nullptr, [&](Library&) {
    return reinterpret_cast<::MathSymTable>(SymbolTable::create(resolve, autoDeclare));
  });
}

int mathsymtable_add(::MathSymTable table, const char* name, int typeCode) {
  if (table == nullptr || name == nullptr) return 0;
  // Returns what addSymbol reports. This form passes no flags and false as the last argument,
  // where mathsymtable_add_ex passes the caller's flags and true.
  return guarded(0, [&](Library&) { return tableOf(table)->addSymbol(name, typeCode, 0, false); });
}

int mathsymtable_add_ex(::MathSymTable table, const char* name, int typeCode, int flags) {
  if (table == nullptr || name == nullptr) return 0;
  return guarded(0, [&](Library&) {
    return tableOf(table)->addSymbol(name, typeCode, static_cast<uint32_t>(flags), true);
  });
}

void mathsymtable_destroy(::MathSymTable table) {
  if (table == nullptr) return;
  // Goes through guardedRelease, so a table can still be destroyed after formulon_cleanup.
  guardedRelease([&] { SymbolTable::destroy(tableOf(table)); });
}

}  // extern "C"
