/*
 * Forwards pool requests through one table of function pointers shared by the whole program. Each
 * pointer is tested just before its call, so a missing service fails only its own requests.
 */
#include "workfile/pages/page_pools.h"

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

PagePoolServices& installed() {
  static PagePoolServices services;
  return services;
}

bool notInstalled() {
  threadErrorSetWithTexts(errorcode::kInternal, vstring("the pool services are not installed"), vstring());
  return false;
}

}  // namespace

// Replaces the whole table: a service left null here is gone even if installed earlier.
void installPagePoolServices(const PagePoolServices& services) { installed() = services; }

bool pagePoolIdentifiers(const nobject& object, std::vector<std::string>& ids) {
  if (installed().identifiersOf == nullptr) return notInstalled();
  return installed().identifiersOf(object, ids);
}

bool makePagePool(const std::string& name, const std::vector<std::string>& ids) {
  if (installed().makePool == nullptr) return notInstalled();
  return installed().makePool(name, ids);
}

}  // namespace tamrix
