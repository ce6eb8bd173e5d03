/*
 * Gives the command language its entry points to models. registerModelObject installs callbacks
 * that build a Model from a record or from text, carry out a MODEL declaration, and pick the
 * p-value function of the unknown-breakpoint test. The makers hold a new model in a unique_ptr
 * until it has an owner, so each early return destroys it.
 */
#include <memory>

#include "estimation/eqtests/specification_tests.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "model/model.h"
#include "model/structural_change_pvalues.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {


// The link line wins over the text object when both are given. With neither, the result is null
// and the model just made is destroyed. On success the caller owns the object.
nobject* makeModelFromText(const vstring& linkLine, const nobject* specificationText) {
  if (threadErrorPending()) return nullptr;
  auto model = std::make_unique<Model>();
  if (!linkLine.isEmpty()) {
    model->appendLine(linkLine, true, false);
  } else if (const auto* text = dynamic_cast<const TextObject*>(specificationText)) {
    model->appendBuffer(text->view());
  } else {
    return nullptr;
  }
  return model.release();
}

// MODEL NAME: a new empty model, or the existing one of that name.
void declareModel(CommandProcessor& /*p*/, const DeclarationRequest& request) {
  if (threadErrorPending()) return;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  const vstring& name = request.name;
  if (!name.isEmpty()) {
    // The lookup's own error is cleared at once, so a name that is not found goes on to creation.
    nobject* existing = page->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      if (existing->typeCode() != typecode::kModel) threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
      return;
    }
    if (isValidObjectName(name, true) != 0 || threadErrorPending()) return;
  }
  auto model = std::make_unique<Model>();
  if (!name.isEmpty()) {
    // Ownership is given up only after the rename succeeds; a failed rename destroys the model.
    if (!model->rename(name, true, true) || threadErrorPending()) return;
    Model* placed = model.release();
    if (request.show) (void)objectViewServices().showInNewWindow(*placed);
    return;
  }
  // An untitled model lives only in its window.
  if (objectViewServices().showInNewWindow(*model)) (void)model.release();
}

// The unknown-breakpoint test's p-values, by form: Sup, Exp, Ave.
double unknownBreakPValue(int32_t form, double statistic, int32_t restrictions, double trimming) {
  if (form == hansen::kExp) return hansenExpPValue(statistic, restrictions, trimming);
  if (form == hansen::kAve) return hansenAvePValue(statistic, restrictions, trimming);
  return hansenSupPValue(statistic, restrictions, trimming);
}

}  // namespace

void registerModelObject() {
  installUnknownBreakPValue(unknownBreakPValue);
  (void)recordtype::registerRecordReader(Model::kRecordType, Model::constructFromRecord);
  (void)installModelFromTextMaker(makeModelFromText);
  (void)installDeclarationCreator(decltype_::kModel, declareModel);
}

}  // namespace tamrix
