#include "objects/made_objects.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "objects/nobject.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

thread_local MadeObjectsScope* innermostScope = nullptr;

bool isComputedValueError(int32_t code) {
  return code == errorcode::kMissingData || (code >= errorcode::kOverflow && code <= errorcode::kFunctionArgumentRange);
}

bool isOpen(const Page* page) {
  const auto& pages = openPages();
  return std::find(pages.begin(), pages.end(), page) != pages.end();
}

}  // namespace

MadeObjectsScope::MadeObjectsScope() : outer_(innermostScope), uncaught_(std::uncaught_exceptions()) {
  innermostScope = this;
}

MadeObjectsScope::~MadeObjectsScope() {
  innermostScope = outer_;
  if (outer_ != nullptr) {
    // The outer command decides: what this one did is its own.
    outer_->made_.insert(outer_->made_.end(), made_.begin(), made_.end());
    outer_->replaced_.insert(outer_->replaced_.end(), replaced_.begin(), replaced_.end());
    return;
  }
  // Memory that ran out unwinds the command before its error is set.
  const bool unwinding = std::uncaught_exceptions() > uncaught_;
  if (unwinding || (threadErrorPending() && !isComputedValueError(currentThreadErrorCode()))) {
    rollBack();
    return;
  }
  for (const Entry& e : replaced_) nobject::deleteUnlisted(e.object);
}

void MadeObjectsScope::rollBack() {
  // The page's operations refuse to work under a pending error: it is set
  // aside for them and comes back, whatever they raise.
  const ThreadErrorScope keepError;
  // Taken out of the scope first: each deletion reaches forgetMadeObject.
  const std::vector<Entry> made = std::exchange(made_, {});
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    if (!isOpen(it->page)) continue;
    (void)it->page->changeObjectName(*it->object, nullptr, true, nullptr);
    threadErrorClear();
  }
  const std::vector<Entry> replaced = std::exchange(replaced_, {});
  for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
    if (!isOpen(it->page)) {
      nobject::deleteUnlisted(it->object);
      continue;
    }
    const vstring name(it->object->nameTempString());
    if (!it->page->changeObjectName(*it->object, &name, it->object->isListed(), nullptr)) {
      threadErrorClear();
      nobject::deleteUnlisted(it->object);
    }
  }
}

void noteObjectMade(Page& page, nobject& object) {
  if (innermostScope != nullptr) innermostScope->made_.push_back({&page, &object});
}

bool keepReplacedAside(Page& page, nobject& replaced) {
  MadeObjectsScope* scope = innermostScope;
  if (scope == nullptr) return false;
  for (MadeObjectsScope* s = scope; s != nullptr; s = s->outer_) {
    for (const MadeObjectsScope::Entry& e : s->made_)
      if (e.object == &replaced) return false;
  }
  scope->replaced_.push_back({&page, &replaced});
  return true;
}

bool outputsUndoneOnFailure() { return innermostScope != nullptr; }

void forgetMadeObject(const nobject* gone) {
  for (MadeObjectsScope* s = innermostScope; s != nullptr; s = s->outer_) {
    std::erase_if(s->made_, [gone](const MadeObjectsScope::Entry& e) { return e.object == gone; });
  }
}

}  // namespace tamrix
