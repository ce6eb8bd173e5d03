#include "objects/placeholder.h"

#include "objects/dependency_spec.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {

phantomDep::phantomDep(const vstring& name, int32_t wantedType)
    : wantedType_(wantedType), dependants_(20, false) {
  if (ObjectHeader* h = header()) h->listed = 0;
  copyNameIntoHeader(name.text());
}

phantomDep::~phantomDep() {
  // The objects that waited for the name keep no pointer to it.
  for (int32_t i = dependants_.count() - 1; i >= 0; --i) {
    object* d = dependants_.at(i);
    if (d == nullptr || !d->isNamedObject()) continue;
    if (dependencySpec* spec = static_cast<nobject*>(d)->dependencySpecification()) {
      spec->sources().remove(this, false);
    }
  }
  dependants_.clearSlots();
  // A placeholder never stood in the page's object lists.
  clearName();
}

int32_t phantomDep::typeCode() const { return typecode::kPlaceholder; }

bool fillsWantedType(const nobject& object, int32_t wantedType) {
  return object.typeCode() == wantedType || object.valueKind() == wantedType;
}

}  // namespace tamrix
