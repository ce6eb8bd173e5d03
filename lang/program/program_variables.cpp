/*
 * Turns numbers into the text that goes into program lines, and finds, assigns and classifies
 * names while a program runs. Assignment goes through the same lookup as reading, so both mean the
 * same symbol by a name. The lookup works on the innermost call frame or, failing that, on the
 * global table. When an object goes away, the references to it are taken out of the global table
 * and out of the call frames from forgetFrom_ on.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "data/scalar/scalar.h"
#include "data/string/string_object.h"
#include "lang/parser/my_scan.h"
#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "objects/nobject.h"
#include "objects/object_alias.h"
#include "objects/object_names.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {
// Set for an unusable word inside a statement; at the start of one the error is kIllegalName.
constexpr int32_t kUnrecognised = 201;

}  // namespace

void appendReplacementNumberText(double value, std::string& out) {
  if (isNA(value)) {
    out.append("NA");
    return;
  }
  // A whole number of at most 15 digits is its digits in "g.15": written
  // as an integer, since a loop's counter goes into the line shown at
  // every pass.
  if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
    // A sign and 15 digits fit easily, and below 1e15 the cast is exact. 3.0 becomes "3", while
    // 2.5, negative zero and 1e15 itself take the format below.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value)).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
    return;
  }
  vstring number(formatWithDisplayFormat(value, "g.15"));
  out.append(trimInPlace(number).view());
}

std::string replacementNumberText(double value) {
  std::string text;
  appendReplacementNumberText(value, text);
  return text;
}

// Parameters hide locals. A frame with a local table ends the search there, so a global is not
// seen from it; a frame without one goes on to the globals. The callers' frames are not searched.
ProgramSymbol* ProgramRunContext::findVariable(std::string_view name) const {
  if (!calls_.empty()) {
    const CallFrame& frame = calls_.back();
    if (frame.parameterTable != nullptr) {
      if (ProgramSymbol* s = frame.parameterTable->find(name); s != nullptr) return s;
    }
    if (frame.localTable != nullptr) return frame.localTable->find(name);
  }
  return globalSymbols_->find(name);
}

void ProgramRunContext::setStringVariable(std::string_view name, std::string_view text) {
  const std::string key = normaliseSymbolName(name);
  ProgramSymbol* s = findVariable(key);
  if (s == nullptr) {
    // A new name goes where findVariable looks for it next: the innermost frame's locals if it has
    // them, otherwise the globals.
    SymbolTable* table = globalSymbols_.get();
    if (!calls_.empty() && calls_.back().localTable != nullptr) table = calls_.back().localTable.get();
    s = table->insert(key, symbol_kind::kStringVariable);
    if (s == nullptr) return;
  }
  // A text made here belongs to the symbol, so the mark for a borrowed value has to go with it.
  if (s->textValue == nullptr) {
    s->textValue = new vstring();
    s->symbolFlags &= static_cast<uint8_t>(~kSymbolValueNotOwned);
  }
  s->textValue->assignView(text);
}

// The order decides: an object on the current page comes before a number, and a number before a
// name not yet in use. What is none of these sets an error and gives 0.
int32_t ProgramRunContext::classifyWord(std::string_view word, bool atStatementStart) {
  const std::string upper = asciiUpperCopy(trimmedView(word, BlankSet::kUpToSpace));
  vstring text;
  text.assignView(upper);
  if (const Page* page = currentPage(); page != nullptr && !upper.empty()) {
    const nobject* o = page->findObject(text, 0, false);
    // Not finding an object is no error here, only a reason to try the next meaning.
    threadErrorClear();
    if (o != nullptr) return parameterTypeOf(o);
  }
  if (!upper.empty() && text.isNumericText()) return scan_token::kNumber;
  if (!upper.empty()) {
    const bool sigil = upper[0] == '!' || upper[0] == '%';
    const bool valid = sigil ? validateVariableName(upper, upper[0] == '!' ? 1 : 2, true)
                             : isValidObjectName(text, false) == 0;
    threadErrorClear();
    if (valid) return symbol_kind::kUndefinedName;
  }
  // Each word that is not blank has had its errors cleared above, so what is pending here came
  // before a blank word and is kept.
  if (threadErrorPending()) return 0;
  vstring subject;
  if (word.empty()) {
    subject = "An empty string";
  } else {
    subject.assignView(word);
  }
  threadErrorSetWithTexts(atStatementStart ? errorcode::kIllegalName : kUnrecognised, subject, vstring());
  return 0;
}

void ProgramRunContext::forgetObject(const object* gone) {
  const auto clearIn = [gone](SymbolTable* table) {
    // Tables that hold no lent values are passed over without visiting their symbols.
    if (table == nullptr || !table->holdsLentValues()) return;
    table->forEach([gone](ProgramSymbol& s) {
      // Only a lent value is cleared. The symbol stays in its table but no longer counts as
      // defined.
      if (static_cast<const object*>(s.scalarValue) == gone && (s.symbolFlags & kSymbolValueNotOwned) != 0) {
        s.scalarValue = nullptr;
        s.symbolFlags &= static_cast<uint8_t>(~kSymbolDefined);
      }
    });
  };
  clearIn(globalSymbols_.get());
  // forgetFrom_ may lie beyond the frames there are: with 5 and three frames the loop starts at 3
  // and does nothing.
  for (size_t i = std::min(forgetFrom_, calls_.size()); i < calls_.size(); ++i) {
    CallFrame& frame = calls_[i];
    clearIn(frame.localTable.get());
    clearIn(frame.parameterTable.get());
    for (NodeValue& argument : frame.arguments) {
      if (argument.obj == gone) argument.release();
    }
    // An entry left here would keep the address of an object that is gone.
    std::erase_if(frame.stringWriteBacks,
                  [gone](const auto& entry) { return static_cast<const object*>(entry.first) == gone; });
    // An alias that goes with its page is no longer the frame's to delete;
    // one whose object goes stands for nothing.
    std::erase_if(frame.aliases,
                  [gone](objectAlias* alias) { return static_cast<const object*>(alias) == gone; });
    for (objectAlias* alias : frame.aliases) {
      if (alias->target() == gone) alias->setTarget(nullptr);
    }
    if (static_cast<const object*>(frame.pageAtCall) == gone) frame.pageAtCall = nullptr;
  }
}

}  // namespace tamrix
