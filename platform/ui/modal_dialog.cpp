#include "platform/ui/modal_dialog.h"

namespace tamrix::ui {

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
  if (dialogsSuppressed() || !uiBackend().canAskUser()) return DialogAnswer{kAnswerCancel, request.values};
  return uiBackend().runModalDialog(request);
}

bool canAskUser() { return uiBackend().canAskUser(); }

}  // namespace tamrix::ui
