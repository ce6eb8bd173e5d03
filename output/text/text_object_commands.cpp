// The text object's views, procedures (SAVE, APPEND, CLEAR, SVECTOR),
// @-members, copies and output.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "objects/keywords/text_command_codes.h"
#include "objects/keywords/text_member_codes.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/sinks/output_filter.h"
#include "output/spool/print_destination.h"
#include "output/text/text_object.h"
#include "output/text/text_pane_link.h"
#include "platform/print/print_job.h"
#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

// Carries out the text object's views and procedures, answers its data members, and copies and
// prints it. While a pane shows the object, append and clear act on the pane and then call
// syncFromWindow to bring the result back; without a pane they change the buffer directly. Members
// and string vectors take pending edits first, so they answer from what the user sees. In runView
// and runProc a negative code stands for the last view code. Failures mostly stay pending on the
// thread for the caller, though makeStringVector shows some itself.
viewObject* TextObject::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  if (code == textword::kShowText) return this;
  if (code == textword::kStringVectorView) makeStringVector(vstring(), 1, -1);
  return nullptr;
}

viewObject* TextObject::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  switch (code) {
    case textword::kSave: saveAs(false, options, typedFormOfArguments(arguments)); return nullptr;
    case textword::kAppend: appendCommand(typedFormOfArguments(arguments), options); return nullptr;
    case textword::kClear:
      if (pane_ != nullptr) {
        // Clearing only the buffer would leave the old text in the edit control, so the control is
        // emptied and its empty text taken back.
        pane_->clearAll();
        syncFromWindow();
      } else {
        clearText();
      }
      return nullptr;
    case textword::kStringVector: makeStringVector(arguments, 1, -1); return nullptr;
    default: return runDefaultProc(code, options, arguments);
  }
}

void TextObject::appendCommand(const vstring& text, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  // Only the first option is looked at; without FILE there, the argument is itself the line to
  // append.
  if (!options.empty() && options[0].equalsChars("FILE")) {
    vstring name(trimmedCopy(text));
    name.stripQuotes();
    const vstring path(resolveFilePath(name, defaultDirectory()));
    if (threadErrorPending()) return;
    if (!fileExists(path)) {
      threadErrorSetWithTexts(errorcode::kDoesNotExist, path, vstring());
      return;
    }
    // The file is read into an object of its own, so a file that fails to load or holds no text
    // leaves this text untouched. Reporting is off because the error may still be replaced below.
    std::unique_ptr<TextObject> read(new TextObject);
    if (read->loadFromFile(path, true, false, true) == 0) {
      // A file that is no text keeps its own error; any other failure is a read error.
      if (currentThreadErrorCode() != errorcode::kInvalidText) {
        threadErrorSetWithTexts(texterror::kUnableToRead, path, vstring());
      }
      return;
    }
    if (pane_ != nullptr) {
      pane_->appendAtEnd(read->view());
      syncFromWindow();
    } else {
      // inOneFormWith may rewrite this object's text, so it has to finish before the append. The
      // piece stays valid meanwhile because it belongs to the other object.
      appendBuffer(inOneFormWith(read->view()));
    }
    return;
  }
  const vstring line(trimmedCopy(text));
  if (pane_ != nullptr) {
    vstring unquoted(line);
    unquoted.unquoteDoubled();
    // The pane takes the bytes as they are, so unquoting and the line end are done here and not
    // left to appendLine.
    pane_->appendAtEnd(std::string(unquoted.view()) + "\r\n");
    syncFromWindow();
    return;
  }
  vstring unquoted(line);
  unquoted.unquoteDoubled();
  vstring same;
  same.assignView(inOneFormWith(unquoted.view()));
  // Unquoting is off because it has been done: a second pass would turn a line meant to read "a",
  // quotes included, into a bare a.
  appendLine(same, true, false);
}

std::string TextObject::inOneFormWith(std::string_view piece) {
  // An ASCII line reads the same in both forms: the text is not looked at,
  // so a text built a line at a time stays linear to build.
  if (std::all_of(piece.begin(), piece.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(piece);
  // Both strings are copies because the conversion works on them in place; comparing the copy with
  // view() afterwards tells whether the stored text has to be replaced.
  std::string text(view());
  std::string added(piece);
  if (!platform::programTextsInOneForm({&text, &added})) return added;
  if (text != view()) {
    // The text held characters of the code page beyond ASCII: they become UTF-8.
    clearText();
    appendBuffer(text);
  }
  return added;
}

void TextObject::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                    int32_t code) {
  // Reset first, so that a return on an error leaves no value from an earlier call.
  result.reset();
  if (threadErrorPending()) return;
  switch (code) {
    case textmember::kLineCount:
      syncFromWindow();
      result.setNumber(countLines(true, false));
      return;
    case textmember::kLine: {
      if (arguments.isEmpty()) {
        result.setText(vstring());
        return;
      }
      const double n = arguments.parseNumberLenient();
      // The bound keeps the cast within 32 bits. Numbers count from 1 and fractions are cut: 3 and
      // 3.7 both give index 2. A missing or huge number gives -1, which lineAt answers with its
      // out-of-range error.
      const int32_t index = isNA(n) || std::abs(n) > 2e9 ? -1 : static_cast<int32_t>(n) - 1;
      syncFromWindow();
      const vstring line(lineAt(index));
      if (threadErrorPending()) return;
      result.setText(line);
      return;
    }
    case textmember::kStringVector:
    case textmember::kStringVectorNoBlanks: {
      nobject* lines = linesAsStringVector(code == textmember::kStringVector ? 1 : 0);
      if (lines == nullptr) return;
      result.value.reset(lines);
      result.valid = true;
      return;
    }
    default: nobject::evaluateDataMember(result, word, arguments, code);
  }
}

// Built from allLines, so a last line without a line end is included, although the line count
// member leaves it out. In mode 0, lines of nothing but white space are dropped.
nobject* TextObject::linesAsStringVector(int32_t mode) {
  if (threadErrorPending()) return nullptr;
  syncFromWindow();
  std::vector<std::string> lines;
  for (const std::string& line : allLines()) {
    if (mode == 1 || line.find_first_not_of(" \t\r\n\v\f") != std::string::npos) lines.push_back(line);
  }
  return makeStringVectorOfLines(lines);
}

void TextObject::makeStringVector(const vstring& name, int32_t mode, int32_t count) {
  syncFromWindow();
  if (threadErrorPending()) return;
  Page* page = currentPage();
  // A name already in use is refused before the vector is built; an empty name skips the test.
  if (!name.isEmpty() && page != nullptr && page->findObject(name, 0, false) != nullptr) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, name, vstring());
    return;
  }
  // Held by a unique_ptr so that a failed rename below also frees the vector.
  std::unique_ptr<nobject> vector(linesAsStringVector(mode));
  if (vector == nullptr) {
    showThreadError();
    return;
  }
  (void)count;
  if (!name.isEmpty() && !vector->rename(name, true, true)) {
    showThreadError();
    return;
  }
  nobject* shown = vector.release();
  // A vector that no window took and that has no name would have no holder left, so it is deleted;
  // a named one is kept even when it is not shown.
  if (!objectViewServices().showInNewWindow(*shown) && !shown->hasName()) delete shown;
}

// Copies the stored text with a buffer of exactly the needed size and does not fetch pending pane
// edits. The copy starts unmodified and at read position 0. If the buffer cannot be had, the copy
// comes back empty with the error pending.
TextObject* TextObject::clone() const {
  auto* copy = new TextObject;
  if (length_ > 0) {
    copy->appendBytes(text(), length_, true);
    copy->readPosition_ = 0;
  }
  copy->noWrap_ = noWrap_;
  copy->fixedFont_ = fixedFont_;
  copy->setOwnedByPane(false);
  return copy;
}

// The name is not applied; the copy comes back unnamed.
nobject* TextObject::copy(const vstring& /*name*/) const { return clone(); }

void TextObject::print() {
  // Asked from its window, the text offers its editor's selection; the
  // whole text prints unless the user chose the selection.
  const std::string selected = pane_ != nullptr ? pane_->selectedText() : std::string();
  platform::PrintOptions& options = platform::printSetup().options;
  // The options belong to the shared print setup, so the range chosen for an earlier print would
  // otherwise carry over to this one.
  options.printRange = 0;
  if (!askPrintOptions("PRINTOPT_TEXT", !selected.empty(), false)) return;
  TextObject part;
  // Both are needed: the user's choice of the selection and a selection that holds text. Otherwise
  // the whole object prints.
  const bool selectionOnly = options.printRange == 1 && !selected.empty();
  if (selectionOnly) part.appendBuffer(selected);
  TextObject& printed = selectionOnly ? part : *this;
  // A result other than 0 ends the job here; 0 sends the same text on to the printer.
  if (printToDestination(printed, nameTempString(), -1, -1, -1, -1) != 0) return;
  printOnPrinter(printed, nameTempString());
}

bool TextObject::writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) {
  (void)filter.writeTextObject(spool, *this, range.useScale ? range.scale : 1.0);
  return true;
}

}  // namespace tamrix
