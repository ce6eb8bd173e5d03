/*
 * Keeps one error record per thread and passes set and clear requests either to it or, once a
 * host's table is bound, to the host's functions. Taking reads this copy's own record, so what a
 * bound library sets is found by a take in the host.
 */
#include "platform/com/error_info.h"

#include <atomic>

namespace tamrix::platform {
namespace {

thread_local std::optional<ErrorInfoRecord> threadError;
std::atomic<const ComHostRuntime*> boundHost{nullptr};

void setLocal(const char* description, const char* source, const Guid* iid) {
  threadError = ErrorInfoRecord{description != nullptr ? description : "", source != nullptr ? source : "",
                                iid != nullptr ? *iid : kNullGuid};
}

void clearLocal() { threadError.reset(); }

const ComHostRuntime kThisRuntime{sizeof(ComHostRuntime), &setLocal, &clearLocal};

}  // namespace

void comSetErrorInfo(std::string_view description, std::string_view source, const Guid& iid) {
  const ComHostRuntime* host = boundHost.load();
  const std::string d(description);
  const std::string s(source);
  if (host != nullptr && host->setErrorInfo != nullptr) {
    host->setErrorInfo(d.c_str(), s.c_str(), &iid);
  } else {
    setLocal(d.c_str(), s.c_str(), &iid);
  }
}

void comClearErrorInfo() {
  const ComHostRuntime* host = boundHost.load();
  if (host != nullptr && host->clearErrorInfo != nullptr) {
    host->clearErrorInfo();
  } else {
    clearLocal();
  }
}

std::optional<ErrorInfoRecord> comTakeErrorInfo() {
  std::optional<ErrorInfoRecord> info = std::move(threadError);
  // Moving from an optional leaves it engaged, so this reset is what empties the record.
  threadError.reset();
  return info;
}

const ComHostRuntime* comHostRuntime() { return &kThisRuntime; }

void comBindHostRuntime(const ComHostRuntime* host) {
  // Binding this copy's own table counts as unbinding: its functions are the local ones anyway.
  boundHost.store(host == &kThisRuntime ? nullptr : host);
}

}  // namespace tamrix::platform
