// The VAR declaration (VAR V1.LS 1 2 Y1 Y2 @ C) and VAREST, which make or
// find the VAR and run its estimate procedure.

#include <cctype>
#include <string>
#include <vector>

#include "estimation/var/johansen_test.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_records.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "objects/keywords/option_table.h"
#include "objects/keywords/var_codes.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

void estimateVar(CommandProcessor& p, const vstring& name, std::string word, bool vareset) {
  if (threadErrorPending()) return;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kIllegalCall);
    return;
  }
  // The qualifier of VAR V1.EC(B,2) carries the options.
  if (const size_t open = word.find('('); open != std::string::npos) {
    vstring qualified(word.c_str());
    vstring inner[kCommandOptionSlots];
    (void)qualified.splitArguments(inner, kCommandOptionSlots);
    if (threadErrorPending()) return;
    for (int32_t i = 0; i < kCommandOptionSlots; ++i) p.options[i].assign(inner[i]);
    word = std::string(qualified.view());
  }
  word = asciiUpperCopy(word);
  // The declaration's options are read against the word's rows, as the
  // object route reads those of V1.EC(B,2); VAREST's were read as the
  // command's.
  if (!vareset && !word.empty() && !p.checkOptions(classWordOptionOwner(typecode::kVar, word), word)) return;
  VAR* var = nullptr;
  bool made = false;
  if (!name.isEmpty()) {
    nobject* existing = page->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      var = dynamic_cast<VAR*>(existing);
      if (var == nullptr) {
        threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
        return;
      }
    }
  }
  bool estimateFlag = word == "LS" || word == "EST" || word == "EC";
  bool errorCorrection = word == "EC";
  if (vareset) {
    for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
      const std::string o = asciiUpperCopy(p.options[i].view());
      if (o == "METHOD=EC") errorCorrection = true;
    }
    estimateFlag = true;
  }
  if (var == nullptr) {
    var = new VAR();
    made = true;
    if (!name.isEmpty() && (!var->rename(name, true, true) || threadErrorPending())) {
      delete var;
      return;
    }
  }
  if (!estimateFlag && !name.isEmpty()) return;  // VAR V1: the empty VAR stays
  std::vector<vstring> options(p.options.begin(), p.options.end());
  const std::string arguments(p.arguments.remainder().view());
  const bool ok = var->estimate(errorCorrection ? 1 : 0, arguments, options);
  if (!ok || threadErrorPending()) {
    if (made) delete var;
    return;
  }
  if (var->header() != nullptr) var->header()->lastViewCode = varcommand::kOutput;
  if (name.isEmpty()) {
    // An untitled VAR lives in its window only.
    if (!objectViewServices().showInNewWindow(*var)) delete var;
  }
}

void declareVar(CommandProcessor& p, const DeclarationRequest& request) {
  estimateVar(p, request.name, std::string(p.word.view()), false);
}

void runVarEst(CommandProcessor& p) {
  // VAREST(options) NAME? args: an untitled VAR unless the options name one.
  estimateVar(p, vstring(), "LS", true);
}

}  // namespace

void registerVarCommands() {
  (void)installDeclarationCreator(decltype_::kVar, declareVar);
  (void)installCommandSlot(CommandSlot::kVarEstimation, runVarEst);
  registerVarRecordReader();
  installJohansenTestEntry();
}

}  // namespace tamrix
