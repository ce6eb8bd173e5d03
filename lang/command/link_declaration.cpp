// The LINK declaration: "LINK name" makes an empty link, "LINK name LINKTO
// source [ids] (options)" makes or redefines one. A name that belongs to an
// object of another type is error 83; a new link whose definition fails is
// deleted, an existing one keeps its stored definition.

#include "lang/command/link_declaration.h"

#include <cctype>
#include <string>

#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/links/series_link.h"

namespace tamrix {
namespace {

// The LINKTO text of the declaration's rest, when the next word is LINKTO:
// either the object qualifier ("LINK L.LINKTO ...") or the first token.
bool linkToArguments(CommandProcessor& p, vstring& arguments) {
  if (asciiUpperCopy(std::string(p.word.view())) == "LINKTO") {
    arguments.assign(p.arguments.remainder());
    return true;
  }
  command rest(vstring(p.arguments.remainder()));
  const std::string first = asciiUpperCopy(std::string(rest.nextToken().view()));
  if (first != "LINKTO") return false;
  arguments.assign(rest.remainder());
  return true;
}

void declareLink(CommandProcessor& p, const DeclarationRequest& request) {
  if (threadErrorPending()) return;
  Page* page = currentPage();
  if (page == nullptr) return;
  const vstring& name = request.name;
  seriesLink* link = nullptr;
  bool made = false;
  if (!name.isEmpty()) {
    nobject* existing = page->findObjectOfType(name, 0, false);
    threadErrorClear();
    if (existing != nullptr) {
      link = dynamic_cast<seriesLink*>(existing);
      if (link == nullptr || existing->typeCode() != typecode::kLink) {
        threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
        return;
      }
    } else if (isValidObjectName(name, true) != 0 || threadErrorPending()) {
      return;
    }
  }
  if (link == nullptr) {
    link = new seriesLink();
    made = true;
  }
  vstring arguments;
  if (linkToArguments(p, arguments)) {
    std::vector<vstring> options(p.options.begin(), p.options.end());
    (void)link->defineFromCommand(arguments, linkOptionsFrom(options));
    if (threadErrorPending()) {
      if (made) delete link;
      return;
    }
  }
  if (!made) return;
  if (!name.isEmpty()) {
    if (!link->rename(name, true, true) || threadErrorPending()) delete link;
    return;
  }
  if (!objectViewServices().showInNewWindow(*link)) delete link;
}

}  // namespace

void registerLinkDeclaration() { (void)installDeclarationCreator(decltype_::kLink, declareLink); }

}  // namespace tamrix
