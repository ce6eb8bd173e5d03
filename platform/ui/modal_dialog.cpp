/*
 * Keeps a dialog's values by id, texts apart from numbers, and runs modal dialogs through the
 * installed backend. When nobody can be asked, the answer is a cancel that carries the request's
 * own values, so a caller can read its fields on that path too.
 */
#include "platform/ui/modal_dialog.h"

#include <utility>

namespace tamrix::ui {

DialogValues::DialogValues() = default;
DialogValues::DialogValues(const DialogValues& other) = default;
DialogValues::DialogValues(DialogValues&& other) noexcept = default;
DialogValues& DialogValues::operator=(const DialogValues& other) = default;
DialogValues& DialogValues::operator=(DialogValues&& other) noexcept = default;
DialogValues::~DialogValues() = default;

// Setting an id again replaces its text; a number under the same id is kept separately.
void DialogValues::setText(int32_t id, std::string text) { texts_[id] = std::move(text); }

void DialogValues::setNumber(int32_t id, int32_t value) { numbers_[id] = value; }

bool DialogValues::hasText(int32_t id) const { return texts_.contains(id); }

bool DialogValues::hasNumber(int32_t id) const { return numbers_.contains(id); }

// An id never set reads as empty text; hasText tells it from a text set to empty.
std::string DialogValues::text(int32_t id) const {
  auto found = texts_.find(id);
  return found == texts_.end() ? std::string() : found->second;
}

int32_t DialogValues::number(int32_t id, int32_t missing) const {
  auto found = numbers_.find(id);
  return found == numbers_.end() ? missing : found->second;
}

// Without a user nobody can answer.
DialogAnswer UiBackend::runModalDialog(const DialogRequest& request) {
  return DialogAnswer{kAnswerCancel, request.values};
}

DialogAnswer runModalDialog(const DialogRequest& request) {
  // Either condition is enough to cancel, and the backend's dialog is then not called.
  if (dialogsSuppressed() || !uiBackend().canAskUser()) return DialogAnswer{kAnswerCancel, request.values};
  return uiBackend().runModalDialog(request);
}

bool canAskUser() { return uiBackend().canAskUser(); }

}  // namespace tamrix::ui
