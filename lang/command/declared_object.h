#pragma once
// The find-or-make step that the creators of object classes owned by other
// subsystems (systems, pools, likelihood and state-space objects) share.

#include "lang/command/declarations.h"
#include "objects/nobject.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

// Declares the object of class T that the request names in the current page:
// an existing object of that class is returned for the caller to update; any
// other object under the name is error 83; else make() builds a new one that
// is named and listed (and dropped again if naming it fails), and null is
// returned, as it is without a name or a page. A request to show it (New
// Object) opens the new object's window, untitled when no name was given.
template <class T, class Make>
T* declareNamedObject(const DeclarationRequest& request, Make&& make) {
  if (threadErrorPending() || (request.name.isEmpty() && !request.show)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  if (!request.name.isEmpty()) {
    nobject* existing = page->findObjectOfType(request.name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      auto* same = dynamic_cast<T*>(existing);
      if (same == nullptr) threadErrorSetWithTexts(errorcode::kWrongType, request.name, vstring());
      return same;
    }
  }
  T* made = make();
  if (!request.name.isEmpty() && (!made->rename(request.name, true, true) || threadErrorPending())) {
    delete made;
    return nullptr;
  }
  // An untitled object nobody shows is dropped.
  if (request.show && !objectViewServices().showInNewWindow(*made) && request.name.isEmpty()) delete made;
  return nullptr;
}

}  // namespace tamrix
