// SPOOL NAME makes an empty spool, or shows the existing one; a name that
// belongs to another kind of object is error 83. The members that APPEND and
// INSERT add are copies of the named output objects, so that the page keeps
// its own.

#include "lang/command/spool_declaration.h"

#include <memory>

#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "lang/command/object_route.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/view_object.h"
#include "output/spool/spool_object.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {


void declareSpool(CommandProcessor& /*p*/, const DeclarationRequest& request) {
  if (threadErrorPending()) return;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  const vstring& name = request.name;
  if (!name.isEmpty()) {
    nobject* existing = page->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      if (existing->typeCode() != typecode::kSpool) threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
      return;
    }
    if (isValidObjectName(name, true) != 0 || threadErrorPending()) return;
  }
  std::unique_ptr<SpoolViewObject> spool(SpoolViewObject::constructEmpty());
  if (!name.isEmpty()) {
    if (!spool->rename(name, true, true) || threadErrorPending()) return;
    SpoolViewObject* placed = spool.release();
    if (request.show) (void)objectViewServices().showInNewWindow(*placed);
    return;
  }
  if (objectViewServices().showInNewWindow(*spool)) (void)spool.release();
}

bool isOutputKind(int32_t type) {
  return type == typecode::kGraph || type == typecode::kGraphVariant || type == typecode::kTable ||
         type == typecode::kText || type == typecode::kSpool;
}

// A copy of the named table, graph, text or spool of the active page; for
// any other object, or an object view such as EQ1.OUTPUT, that view frozen
// into an object of its own (untitled).
nobject* outputObjectFor(const vstring& reference) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  nobject* found = page->findObjectOfType(reference, 0, false);
  threadErrorClear();
  if (found != nullptr && isOutputKind(found->typeCode())) {
    nobject* copy = SpoolViewObject::copyOutputObject(*found);
    if (copy == nullptr && !threadErrorPending()) threadErrorSetWithTexts(errorcode::kWrongType, reference, vstring());
    return copy;
  }
  CommandProcessor p;
  nobject* frozen = freezeForEmbedding(p, reference);
  if (frozen == nullptr && !threadErrorPending()) {
    threadErrorSetWithTexts(found != nullptr ? errorcode::kWrongType : errorcode::kNotDefined, reference, vstring());
  }
  return frozen;
}

}  // namespace

void registerSpoolDeclaration() {
  registerSpoolObject();
  (void)installSpoolMemberSource(outputObjectFor);
  (void)installDeclarationCreator(decltype_::kSpool, declareSpool);
}

}  // namespace tamrix
