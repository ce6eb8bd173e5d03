// The estimation words typed without an object (LS Y C X, TSLS Y C X @ C Z,
// ...) and the EQUATION declaration (EQUATION EQ1.LS Y C X). The equation is
// the one whose window sent the command, the one the declaration names, or
// a new untitled one; on success it becomes the page's default equation.
// An equation made for a command that fails is deleted, and an existing one
// keeps its former specification and results.

#include "estimation/equation/estimation_commands.h"

#include <memory>
#include <string>

#include "estimation/equation/nsreg_transfer.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_records.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "lang/command/object_route.h"
#include "objects/keywords/option_table.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {


EquationOptions optionsOf(const CommandProcessor& p) {
  EquationOptions options;
  for (int32_t i = 0; i < kEquationOptionCount; ++i)
    options[static_cast<size_t>(i)] = std::string(p.options[i].view());
  return options;
}

// Whether the method keeps the text after "@ " as its side text
// (instruments, variance regressors).
bool keepsSideText(int32_t mainCode) {
  return mainCode == method::kTsls || mainCode == method::kArch || mainCode == method::kGmm ||
         mainCode == method::kLiml;
}

// Runs one estimation word for the equation given (null: the context
// object when it is an equation, else a new one); `made` says that the
// caller created it, so that a failure deletes it.
void estimateEquation(CommandProcessor& p, Equation* given, bool dialog, bool made) {
  if (threadErrorPending()) return;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  std::string word(p.word.view());
  if (word == "NLS") word = "LS";
  const EquationOptions options = optionsOf(p);
  int32_t code = methodCodeFromKeyword(word, options);
  const std::string arguments = trimmedText(p.arguments.remainder().view(), BlankSet::kSpaceTab);
  const bool prompt = p.hasOption("PROMPT"_option);
  if (code == 0 || arguments.empty() || prompt) {
    if (code == 0) code = 1;
    if ((p.inProgram() && !prompt) || !ui::canAskUser()) {
      threadErrorSet(errorcode::kIncompleteInBatch);
      if (made) delete given;
      return;
    }
    dialog = true;
  }
  Equation* equation = given;
  if (equation == nullptr && p.contextObject != nullptr && p.contextObject->typeCode() == typecode::kEquation)
    equation = static_cast<Equation*>(p.contextObject);
  if (equation == nullptr) {
    equation = new Equation();
    made = true;
  }
  if (equation->header() != nullptr) equation->header()->lastViewCode = 1;

  std::string specification = arguments;
  std::string side;
  bool hasSide = false;
  if (mainMethodCode(code) == method::kCointreg) {
    splitCointegratingSpecification(arguments, specification, side);
    hasSide = !side.empty();
  } else if (const size_t at = specification.find("@ "); at != std::string::npos && code != 17) {
    if (keepsSideText(mainMethodCode(code))) {
      side = trimmedText(std::string_view(specification).substr(at + 1), BlankSet::kSpaceTab);
      hasSide = true;
    }
    specification = trimmedText(std::string_view(specification).substr(0, at), BlankSet::kSpaceTab);
  }
  if (dialog) {
    // The former estimation is kept aside before the sheet opens on what
    // was typed, so that Cancel or a failure gives it back whole.
    std::unique_ptr<Equation> backup;
    if (equation->estimated()) {
      backup = std::make_unique<Equation>();
      (void)equation->moveEstimationTo(backup.get());
    }
    equation->setMethodCode(code);
    equation->options() = options;
    if (!specification.empty()) equation->setSpecificationText(specification);
    if (hasSide && mainMethodCode(code) == method::kArch)
      equation->setVarianceSpec(side);
    else if (hasSide && mainMethodCode(code) == method::kCointreg)
      equation->setTrendSpec(side);
    else if (hasSide)
      equation->setInstrumentSpec(side);
    (void)equation->runEstimationDialogLoop();
    if (threadErrorPending() && backup != nullptr) {
      const ThreadErrorScope aside;
      (void)backup->moveEstimationTo(equation);
    }
  } else {
    (void)equation->estimateWithRollback(code, specification, &options, hasSide ? &side : nullptr, nullptr,
                                         nullptr);
  }
  if (threadErrorPending()) {
    if (made) delete equation;
    return;
  }
  page->setDefaultEquation(equation);
  if (!equation->hasName() && equation->window() == nullptr) {
    // An untitled equation lives in its window. Without windows (a batch
    // run) the last one is kept here, so that the words of the default
    // equation (AUTO, WALD, FORECAST, ...) find it; the one before goes.
    if (!objectViewServices().showInNewWindow(*equation)) {
      static Equation* keptUntitled = nullptr;
      if (keptUntitled != equation) delete keptUntitled;
      keptUntitled = equation;
      page->setDefaultEquation(equation);
    }
  } else if (ObjectWindow* window = equation->window()) {
    window->remakeView(false);
  }
}

void estimateUntitled(CommandProcessor& p) { estimateEquation(p, nullptr, false, false); }

void declareEquation(CommandProcessor& p, const DeclarationRequest& request) {
  if (threadErrorPending()) return;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  // The qualifier of EQUATION EQ1.LS(opts) may carry the method's options.
  std::string word(p.word.view());
  if (const size_t open = word.find('('); open != std::string::npos) {
    vstring qualified(word.c_str());
    vstring inner[kCommandOptionSlots];
    (void)qualified.splitArguments(inner, kCommandOptionSlots);
    if (threadErrorPending()) return;
    for (int32_t i = 0; i < kCommandOptionSlots; ++i) p.options[i].assign(inner[i]);
    word = std::string(qualified.view());
    p.word.assignView(word);
  }
  // EQUATION EQ1.LS(opts) as the method word's own command reads them.
  if (!p.checkOptions(classWordOptionOwner(typecode::kEquation, word), word)) return;
  const EquationOptions options = optionsOf(p);
  int32_t code = methodCodeFromKeyword(word == "NLS" ? "LS" : word, options);
  bool show = request.show;
  const vstring& name = request.name;
  Equation* equation = nullptr;
  bool made = false;
  if (!name.isEmpty()) {
    nobject* existing = page->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      equation = dynamic_cast<Equation*>(existing);
      if (equation == nullptr || existing->typeCode() != typecode::kEquation) {
        threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
        return;
      }
      page->setDefaultEquation(equation);
      if (code == 0 && !show) return;
    } else if (code == 0 && methodCodeFromKeyword(name.view(), options) != 0) {
      // EQUATION LS Y C X: the name is the method word of an untitled equation.
      p.word.assign(name);
    } else {
      if (isValidObjectName(name, true) != 0 || threadErrorPending()) return;
      equation = new Equation();
      if (!equation->rename(name, true, true) || threadErrorPending()) {
        delete equation;
        return;
      }
      made = true;
      if (code == 0 && !show) return;
    }
  } else {
    show = true;
  }
  estimateEquation(p, equation, show && code == 0, made);
}

}  // namespace

void registerEstimationCommands() {
  (void)installCommandSlot(CommandSlot::kUntitledEstimation, estimateUntitled);
  // The equation words typed without an object run on the default equation.
  (void)installCommandSlot(CommandSlot::kDefaultEquation, runOnDefaultEquation);
  (void)installDeclarationCreator(decltype_::kEquation, declareEquation);
  registerEquationRecordReaders();
}

}  // namespace tamrix
