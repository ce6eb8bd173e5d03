/*
 * Keeps one global pointer to the active page and answers name questions through it, reading null
 * as no open workfile. The pointer is borrowed: nothing here frees it, so it must be swapped out
 * before the page it points to is destroyed. Free names come from a counting loop that puts each
 * candidate to a caller's predicate.
 */
#include "runtime/text/page_lookup.h"

#include <string>

#include "runtime/error_codes.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxNameLength = 24;

PageLookup* installedPage = nullptr;

}  // namespace

PageLookup* activePageLookup() { return installedPage; }

PageLookup* setActivePageLookup(PageLookup* page) {
  PageLookup* previous = installedPage;
  installedPage = page;
  return previous;
}

int32_t checkActivePage(bool needObjects, bool report) {
  if (installedPage == nullptr) {
    if (report) threadErrorSet(errorcode::kNoWorkfile);
    return 1;
  }
  if (needObjects && !installedPage->hasObjects()) {
    if (report) threadErrorSet(868);
    return 1;
  }
  return 0;
}

int32_t findObjectType(const vstring& name, int32_t wantedType, bool report) {
  const int32_t type = installedPage == nullptr || name.isEmpty() ? 0 : installedPage->objectTypeCode(name);
  if (type != 0 && (wantedType == 0 || type == wantedType)) return type;
  if (report) threadErrorSetWithTexts(errorcode::kNotDefined, name, vstring());
  return 0;
}

vstring& nextFreeNumberedName(const vstring& base, int32_t* counter,
                              const std::function<bool(const vstring&)>& isTaken) {
  vstring stem(base.isEmpty() ? vstring("VAR") : base);
  stem.upperCaseAll();
  // The loop has no upper limit and ends only when isTaken returns false.
  for (int32_t number = counter == nullptr ? 1 : *counter;; ++number) {
    vstring digits(formatDigits(number, 2));
    // A wider number takes its room from the stem: a 24-letter base keeps 22 letters before 01 and
    // 21 before 100.
    const int32_t room = kMaxNameLength - digits.length();
    vstring candidate;
    candidate.assignView(stem.view().substr(0, static_cast<size_t>(room)));
    candidate.append(digits);
    if (!isTaken(candidate)) {
      // This is the number just used, not the next one, so a later call tries it again first.
      if (counter != nullptr) *counter = number;
      return nextTempString().assign(candidate);
    }
  }
}

vstring& uniqueObjectName(const vstring& base) {
  return nextFreeNumberedName(base, nullptr, [](const vstring& name) {
    return installedPage != nullptr && installedPage->isNameTaken(name);
  });
}

}  // namespace tamrix
