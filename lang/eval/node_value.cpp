/*
 * Holds the value a parse node yields during evaluation, and turns name nodes into such values.
 * Reading a name gives a borrowed pointer to a variable's scalar or a page object, a copied text,
 * or an owned number when a replacement name expands to one. If nothing is found and the node
 * declares, an object is created, named and then borrowed in the same way. Errors travel through
 * the thread's pending error: most methods return an empty value, NA or false while one is
 * pending, so callers test for it rather than for a special result. Freed scalars go into a
 * per-thread reserve that the next number draws from.
 */
#include "lang/eval/node_value.h"

#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/string/string_object.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/function_support.h"
#include "lang/eval/table_statements.h"
#include "lang/keywords/declared_types.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/program_run_context.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using evalfn::fail;

bool numericText(const std::string& s) { return vstring(s.c_str()).isNumericText(); }
// Called once numericText has accepted the same text, so the conversion never has to report
// failure itself.
double textNumber(const std::string& s) { return vstring(s.c_str()).toDouble(); }

// Spare bare temporaries: a loop makes and frees a number for every
// intermediate result, and a kept scalar spares the allocation and the walk
// through every open page and program run that freeing one costs.
constexpr size_t kSpareScalars = 32;
// The vector owns the scalars waiting in it, so those still spare when the thread ends are freed
// with it.
struct SpareScalars {
  std::vector<std::unique_ptr<Scalar>> scalars;
};
thread_local SpareScalars spare;

}  // namespace

NodeValue::NodeValue(NodeValue&& other) noexcept
    : obj(other.obj), owned(other.owned), str(std::move(other.str)) {
  other.obj = nullptr;
  other.owned = false;
  // A moved-from optional still counts as holding a string, so without this the emptied value
  // would go on reporting kind 48.
  other.str.reset();
}

NodeValue& NodeValue::operator=(NodeValue&& other) noexcept {
  // Assigning a value to itself must do nothing: reset() below would free the very object about to
  // be taken over.
  if (this != &other) {
    reset();
    obj = other.obj;
    owned = other.owned;
    str = std::move(other.str);
    other.obj = nullptr;
    other.owned = false;
    other.str.reset();
  }
  return *this;
}

// Takes the last spare scalar if there is one, else allocates. Either way the result is owned, and
// its reset() may put the scalar back in the reserve.
NodeValue NodeValue::number(double x) {
  if (threadErrorPending()) return {};
  if (!spare.scalars.empty()) {
    // release() comes before pop_back(), which would otherwise destroy the scalar along with its
    // slot.
    Scalar* s = spare.scalars.back().release();
    spare.scalars.pop_back();
    s->reviveAsTemporary(x);
    return NodeValue(s, true);
  }
  std::unique_ptr<Scalar> s = Scalar::constructWithValue(x);
  return NodeValue(s.release(), true);
}

// Copies the characters, so the view need only last for the call. Unlike number(), it gives a
// value even while an error is pending.
NodeValue NodeValue::text(std::string_view s) {
  NodeValue v;
  v.str = std::string(s);
  return v;
}

void NodeValue::reset() {
  if (owned && obj != nullptr) {
    // Most results are scalars: comparing the exact type spares the cast.
    const bool scalar = &typeid(*obj) == &typeid(Scalar);
    // With 31 spares this scalar becomes the 32nd; with 32 already kept, the next one is freed the
    // ordinary way below. A scalar that is no longer a bare temporary is never kept, since a later
    // number() would overwrite it.
    if (scalar && spare.scalars.size() < kSpareScalars && static_cast<Scalar*>(obj)->isBareTemporary()) {
      // The reserve owns the scalar from here, so the pointer is dropped without being freed.
      spare.scalars.emplace_back(static_cast<Scalar*>(obj));
      obj = nullptr;
      owned = false;
      str.reset();
      return;
    }
    // A known scalar converts without a run-time check; other types need the dynamic_cast, and a
    // null result means a plain delete.
    nobject* no = scalar ? static_cast<Scalar*>(obj) : dynamic_cast<nobject*>(obj);
    if (no != nullptr) {
      // An object other holders still share (a window showing it), or one
      // that became a named object of its page, stays alive; only an
      // object that answers true is gone.
      (void)no->releaseOrDelete();
    } else {
      delete obj;
    }
  }
  obj = nullptr;
  owned = false;
  str.reset();
}

// Clears `owned` as well, so a caller that must know whether it now owns the object has to read
// the flag before calling.
object* NodeValue::release() {
  object* o = obj;
  obj = nullptr;
  owned = false;
  return o;
}

// A held text takes precedence over any object pointer.
int32_t NodeValue::kind() const {
  if (str.has_value()) return 48;
  return obj != nullptr ? obj->typeCode() : 0;
}

std::string NodeValue::name() const {
  if (obj == nullptr) return std::string();
  if (auto* no = dynamic_cast<const nobject*>(obj); no != nullptr && no->isNamedObject()) {
    const char* n = obj->name();
    return n != nullptr ? std::string(n) : std::string();
  }
  const char* n = obj->name();
  return n != nullptr ? std::string(n) : std::string();
}

bool NodeValue::isText() const { return kind() == 48 || kind() == 11; }

bool NodeValue::isNumeric() const {
  if (threadErrorPending()) return false;
  const int32_t k = kind();
  if (k == 35) return true;
  // For these two kinds asText() returns the text before reaching its error branches, so asking
  // whether a value is numeric raises nothing.
  if (k == 48 || k == 11) return numericText(asText());
  return false;
}

std::string NodeValue::asText() const {
  if (threadErrorPending()) return std::string();
  if (str.has_value()) return *str;
  if (obj == nullptr) {
    fail(284);
    return std::string();
  }
  if (obj->typeCode() == 11) return std::string(static_cast<const StringObj*>(obj)->text().view());
  const std::string n = name();
  fail(283, n.empty() ? "An unnamed object" : n);
  return std::string();
}

double NodeValue::asNumber() const {
  if (threadErrorPending()) return NA;
  const int32_t k = kind();
  if (k == 35) return static_cast<const Scalar*>(obj)->value();
  if (k == 48 || k == 11) {
    const std::string t = asText();
    // The text is tested first, so "abc" raises an error and gives NA instead of whatever the
    // conversion would make of it.
    if (numericText(t)) return textNumber(t);
    fail(errorcode::kNonNumericArgument);
    return NA;
  }
  // Must follow the text branch: a string value also has a null obj and would otherwise be
  // reported as no value.
  if (obj == nullptr) {
    fail(errorcode::kInternalFault);
    return NA;
  }
  fail(errorcode::kNonNumericArgument, name());
  return NA;
}

namespace {
constexpr int kRingSize = 64;
// Built on first use. The slots own their scalars and are never replaced, so their addresses stay
// fixed and isScalarRingSlot can identify them by pointer; a caller must not delete one.
std::array<std::unique_ptr<Scalar>, kRingSize>& ring() {
  static std::array<std::unique_ptr<Scalar>, kRingSize> slots = [] {
    std::array<std::unique_ptr<Scalar>, kRingSize> made;
    for (auto& s : made) s = std::make_unique<Scalar>();
    return made;
  }();
  return slots;
}
int ringIndex = 0;
}  // namespace

Scalar* pushScalarRing(double x) {
  Scalar* slot = ring()[static_cast<size_t>(ringIndex)].get();
  slot->setValue(x);
  ringIndex = (ringIndex + 1) % kRingSize;
  return slot;
}

bool isScalarRingSlot(const object* o) {
  for (const auto& s : ring()) {
    if (s.get() == o) return true;
  }
  return false;
}

// Checks an object against the type a name node declares. A missing object is an error only for
// kNameNode; with another declared type it passes. A declared code without a case accepts any
// object.
bool valueFitsDeclaredType(int32_t declared, const object* o) {
  if (o == nullptr) {
    if (declared == kNameNode) {
      fail(errorcode::kNotDefined);
      return false;
    }
    return true;
  }
  const int32_t k = o->typeCode();
  bool fits = true;
  switch (declared) {
    case declaredtype::kCoefficient: fits = k == typecode::kCoefficientVector; break;
    case declaredtype::kVector:
    case declaredtype::kRowVector: {
      const auto* v = k == typecode::kVector ? dynamic_cast<const Vector*>(o) : nullptr;
      // Row and column vectors share one type code, so the orientation decides: a row vector under
      // kVector compares false with true and is refused.
      fits = v != nullptr && v->isColumn() == (declared == declaredtype::kVector);
      break;
    }
    case declaredtype::kMatrix: fits = k == typecode::kMatrix; break;
    case declaredtype::kScalar: fits = k == typecode::kScalar; break;
    case declaredtype::kSymmetricMatrix: fits = k == typecode::kSymmetricMatrix; break;
    case declaredtype::kTable: fits = k == typecode::kTable; break;
    case declaredtype::kString: fits = k == typecode::kString; break;
    case declaredtype::kStringVector: fits = k == typecode::kStringVector; break;
    default: break;
  }
  if (!fits) fail(errorcode::kDifferentType, o->name() != nullptr ? o->name() : "");
  return fits;
}

namespace {

// A name built from replacement variables: braces, then program variables,
// then upper case.
std::string expandedName(const ProgramSymbol& s) {
  vstring text(s.name.c_str());
  replaceBraces(text, 0);
  currentProgramRunContext().replaceProgramVariables(text);
  text.upperCaseAll();
  return std::string(text.view());
}

}  // namespace

// Variables are settled first and need no page; other names do. A nonzero intValue marks a
// declaring node: it sets a control variable's defined flag, or lets a missing object be created.
NodeValue ParseNode::evaluateName() {
  if (threadErrorPending()) return {};
  ProgramSymbol* s = symbol;
  if (s == nullptr) {
    fail(errorcode::kInternalFault);
    return {};
  }
  const bool plain = valueType == kNameNode || valueType == 0;
  if (s->kind == symbol_kind::kControlVariable || s->kind == symbol_kind::kStringVariable) {
    if (plain && s->kind == symbol_kind::kControlVariable) {
      if (intValue != 0) s->symbolFlags |= kSymbolDefined;
      if ((s->symbolFlags & kSymbolDefined) == 0 || s->scalarValue == nullptr) {
        fail(errorcode::kNotDefined, s->name);
        return {};
      }
      // The scalar belongs to the symbol, so the value only borrows it.
      return NodeValue(s->scalarValue, false);
    }
    if (plain && !s->name.empty() && s->name[0] == '%') {
      return NodeValue::text(s->textValue != nullptr ? s->textValue->view() : std::string_view());
    }
    fail(errorcode::kIllegalName, s->name);
    return {};
  }
  Page* page = currentPage();
  if (page == nullptr) {
    fail(errorcode::kNoWorkfile);
    return {};
  }
  // The symbol's own name, or what its replacement expands to.
  std::string expanded;
  // Points at either the symbol's name or the expansion; the lookup below compares this pointer to
  // tell which one it has.
  const std::string* named = &s->name;
  if (evalfn::isReplacementName(*s)) {
    expanded = expandedName(*s);
    named = &expanded;
    if (threadErrorPending()) return {};
    // An expansion such as "12" becomes the number 12 and is never looked up on the page.
    if (!expanded.empty() && vstring(expanded.c_str()).isNumericText())
      return NodeValue::number(vstring(expanded.c_str()).toDouble());
  }
  const std::string& name = *named;
  // The symbol's memo serves only its own, fixed name. An expanded name can differ at each
  // evaluation, so it is looked up without the memo.
  nobject* found = name.empty()       ? nullptr
                   : named == &s->name ? evalfn::pageObjectNamed(*page, name, s->objectMemo)
                                       : evalfn::pageObjectNamed(*page, name);
  if (name.empty()) threadErrorClear();
  if (found != nullptr) {
    if (!valueFitsDeclaredType(valueType, found)) {
      fail(errorcode::kDifferentType, s->name);
      return {};
    }
    // A link computes its values for those who read it.
    if (found->typeCode() == typecode::kLink) (void)found->refreshFromDependency();
    return NodeValue(found, false);
  }
  // Reached only when the lookup found nothing, so declaring a name that already exists with a
  // fitting type returns the existing object.
  if (intValue != 0) return createDeclaredObject();
  fail(name.empty() ? 239 : 6, s->name);
  return {};
}

NodeValue ParseNode::createDeclaredObject() {
  if (threadErrorPending()) return {};
  if (currentPage() == nullptr) {
    fail(errorcode::kNoWorkfile);
    return {};
  }
  std::string name = symbol != nullptr ? symbol->name : std::string();
  if (symbol != nullptr && evalfn::isReplacementName(*symbol)) {
    name = expandedName(*symbol);
    if (threadErrorPending()) return {};
  }
  // Also covers a null symbol, whose name is empty here; the code after the switch relies on that
  // when it uses symbol unchecked.
  if (name.empty()) {
    fail(239, symbol != nullptr ? symbol->name : std::string());
    return {};
  }
  nobject* made = nullptr;
  // Each type starts at its smallest size, such as a 1 by 1 matrix or a scalar of 0. An undeclared
  // name gives no type to create, so it is an error.
  switch (valueType) {
    case kNameNode: fail(errorcode::kNotDefinedOrIllegal, name); return {};
    case declaredtype::kCoefficient: made = new coefficient(1); break;
    case declaredtype::kVector: made = new Vector(1, true, true); break;
    case declaredtype::kMatrix: made = new Matrix(1, 1, true); break;
    case declaredtype::kRowVector: made = new Vector(1, false, true); break;
    case declaredtype::kScalar: made = Scalar::constructWithValue(0.0).release(); break;
    case declaredtype::kSymmetricMatrix: made = new TriangularMatrix(1); break;
    case declaredtype::kString: made = new StringObj(vstring()); break;
    case declaredtype::kStringVector: made = new vecAlpha(1, 1); break;
    case declaredtype::kTable: made = newDeclaredTable(); break;
    default: fail(errorcode::kInvalidTypeToCreate, name, std::to_string(valueType)); return {};
  }
  if (made == nullptr) return {};
  // Until the rename succeeds the object belongs to this method, which must delete it on failure.
  // Afterwards the value returned does not own it, so it outlives the statement.
  if (!made->rename(vstring(name.c_str()), true, true) || threadErrorPending()) {
    delete made;
    return {};
  }
  // Only a kind still unsettled is filled in; one already set is kept.
  if (symbol->kind == symbol_kind::kUndefinedName || symbol->kind == 0) symbol->kind = valueType;
  if (symbol->expandedKind == symbol_kind::kUndefinedName) symbol->expandedKind = valueType;
  ProgramRun* run = activeProgramRun();
  const bool verbose = commandProcessorState().verboseProgram;
  // The message is skipped only inside a run that is neither verbose nor keeping a message log.
  if (run == nullptr || verbose || run->hasMessageLog()) {
    showStatusMessage(vstring((name + " successfully created").c_str()));
  }
  return NodeValue(made, false);
}

}  // namespace tamrix
