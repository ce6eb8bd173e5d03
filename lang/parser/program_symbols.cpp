/*
 * Stores program names in a chained hash table and works out what kind of thing a name stands for.
 * insert gives a variable a starting value, and renewVariables puts a fresh one in without moving
 * the entry, so pointers to entries stay valid through it but not through clear. find matches
 * exact bytes, so insert and find need the same spelling, which normaliseSymbolName can provide.
 */
#include "lang/parser/program_symbols.h"

#include <new>

#include "data/scalar/scalar.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/program_run_context.h"
#include "objects/object_names.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr size_t kLongestVariableName = 24;

}  // namespace

ProgramSymbol::~ProgramSymbol() {
  if (heldObject != nullptr) heldObject->release();
  heldObject = nullptr;
  heldPage = nullptr;
  releaseValue();
}

void ProgramSymbol::releaseValue() {
  // A borrowed value is left alone, but both pointers are cleared either way, so a second call
  // frees nothing again.
  if ((symbolFlags & kSymbolValueNotOwned) == 0) {
    if (scalarValue != nullptr) {
      if (scalarValue->isOwnedByHolders()) {
        scalarValue->release();
      } else {
        delete scalarValue;
      }
    }
    delete textValue;
  }
  scalarValue = nullptr;
  textValue = nullptr;
}

SymbolTable::SymbolTable(int32_t buckets)
    : chains_(static_cast<size_t>(buckets > 0 ? buckets : 1), nullptr) {}

uint32_t SymbolTable::hash(std::string_view name) const {
  uint32_t h = 0;
  for (char ch : name) {
    h = (h << 4) + static_cast<unsigned char>(ch);
    // Overflow beyond 28 bits is folded into bits 4 to 7 and cut off. For "AB" h is 65, then 65 *
    // 16 + 66 = 1106, which is chain 6 of 10.
    if (h >= (1u << 28)) h = (h ^ ((h >> 28) << 4)) & 0x0FFFFFFFu;
  }
  return h % static_cast<uint32_t>(chains_.size());
}

ProgramSymbol* SymbolTable::find(std::string_view name) const {
  for (ProgramSymbol* s = chains_[hash(name)]; s != nullptr; s = s->next) {
    if (s->name == name) return s;
  }
  return nullptr;
}

namespace {

// A new entry's value: a control variable's Scalar holding 0, held once by
// the entry; a string variable's empty text.
void giveNewValue(ProgramSymbol& s) {
  if (s.kind == symbol_kind::kControlVariable) {
    s.scalarValue = new Scalar(0.0);
    s.scalarValue->keepAsProgramVariable();
    s.scalarValue->setKeepFlag();
    s.scalarValue->addHolder();
  } else if (s.kind == symbol_kind::kStringVariable) {
    s.textValue = new vstring;
  }
}

}  // namespace

// No search for an existing entry is made: a second insert of a name goes to the head of the chain
// and hides the older entry from find.
ProgramSymbol* SymbolTable::insert(std::string_view name, int32_t kind) {
  auto* s = new (std::nothrow) ProgramSymbol;
  if (s == nullptr) {
    threadErrorSet(errorcode::kOutOfMemory);
    return nullptr;
  }
  s->name.assign(name);
  s->kind = kind;
  giveNewValue(*s);
  ProgramSymbol*& head = chains_[hash(name)];
  s->next = head;
  head = s;
  return s;
}

void SymbolTable::renewVariables() {
  forEach([](ProgramSymbol& s) {
    if (s.kind != symbol_kind::kControlVariable && s.kind != symbol_kind::kStringVariable) return;
    s.releaseValue();
    // Cleared after releaseValue, which reads the not-owned flag; the other way round a borrowed
    // value would be freed.
    s.symbolFlags = 0;
    giveNewValue(s);
  });
}

void SymbolTable::clear() {
  for (ProgramSymbol*& head : chains_) {
    while (head != nullptr) {
      ProgramSymbol* s = head;
      head = s->next;
      delete s;
    }
  }
}

std::string normaliseSymbolName(std::string_view text) {
  // Leading controls stay: only spaces are cut in front.
  const std::string_view name = trimmedView(trimmedRightView(text, BlankSet::kTextBlank), BlankSet::kSpace);
  // Literal entries keep their case if at least one character follows the nine of the prefix;
  // other names are upper-cased, so " abc " becomes "ABC".
  if (name.size() >= 10 && name.starts_with("SLITERAL*")) return std::string(name);
  return asciiUpperCopy(name);
}

bool validateVariableName(std::string_view name, int32_t type, bool quiet) {
  if (type < 0 || type > 2) return true;
  bool valid = name.size() <= kLongestVariableName;
  if (valid && type == 1 && (name.empty() || name[0] != '!')) valid = false;
  if (valid && (type == 1 || type == 2)) {
    if (name.empty()) {
      valid = false;
    } else {
      // X replaces the first character, so the object-name check does not see the mark: "!abc" is
      // checked as "XABC".
      std::string rest = "X";
      rest.append(name.substr(1));
      for (char& c : rest) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      vstring candidate;
      candidate.assignView(rest);
      valid = isValidObjectName(candidate, false) == 0;
    }
  }
  if (valid) return true;
  if (!quiet) {
    vstring subject;
    if (name.empty()) {
      subject = "An empty string";
    } else {
      subject.assignView(name);
    }
    threadErrorSetWithTexts(errorcode::kIllegalName, subject, vstring());
  } else {
    threadErrorClear();
  }
  return false;
}

int32_t classifyProgramName(std::string_view name, int32_t known, const ProgramSymbol* symbol,
                            int32_t* expandedKind) {
  if (known != 0) return known;
  // A mark after the first character, as in "!a!b", means the name is itself put together from
  // variables and cannot be classified by its first character.
  const bool hasMarkBehind = name.size() > 1 && name.substr(1).find_first_of("!%") != std::string_view::npos;
  if (!name.empty() && (name[0] == '!' || name[0] == '%') && !hasMarkBehind) {
    const bool control = name[0] == '!';
    if (!validateVariableName(name, control ? 1 : 2, false)) return 0;
    return control ? symbol_kind::kControlVariable : symbol_kind::kStringVariable;
  }
  ProgramRunContext& run = currentProgramRunContext();
  if (!hasMarkBehind && name.find('{') == std::string_view::npos) return run.classifyName(name);
  // A name built from replacement variables: its expansion decides.
  int32_t expanded = 0;
  // An undefined result from before is worked out again, since the variables may have gained
  // values by now; another stored kind saves the expansion.
  if (symbol != nullptr && symbol->expandedKind != 0 && symbol->expandedKind != symbol_kind::kUndefinedName) {
    expanded = symbol->expandedKind;
  } else {
    vstring text;
    text.assignView(name);
    replaceBraces(text, 0);
    run.replaceProgramVariables(text);
    std::string upper(text.view());
    bool quoted = false;
    for (char& c : upper) {
      // Quoted parts keep their case: a"b"c becomes A"b"C.
      if (c == '"') quoted = !quoted;
      if (!quoted && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!threadErrorPending()) expanded = run.classifyName(upper);
    if (threadErrorPending()) {
      // A failed expansion is not an error here; the name just counts as undefined.
      threadErrorClear();
      expanded = symbol_kind::kUndefinedName;
    }
  }
  if (expandedKind != nullptr) *expandedKind = expanded;
  return symbol_kind::kReplacementName;
}

}  // namespace tamrix
