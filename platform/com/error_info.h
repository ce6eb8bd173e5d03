#pragma once
// The error information of the object layer: the description of the last
// failed call, kept per thread. An object that fails a call sets it just
// before it returns the failure; the caller takes it right after the call,
// when the object tells (SupportErrorInfo) that it leaves one.
//
// Every library carries its own copy of the layer. A library loaded as a
// server (class_registry.h) is bound to its host's copy when it is loaded,
// so that what it sets is what the host takes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/guid.h"

namespace tamrix::platform {

struct ErrorInfoRecord {
  // Windows-1252 text.
  std::string description;
  std::string source;
  Guid iid;
};

// Replaces the thread's error information.
void comSetErrorInfo(std::string_view description, std::string_view source, const Guid& iid);
void comClearErrorInfo();
// The thread's error information, which is cleared; nothing when none is set.
std::optional<ErrorInfoRecord> comTakeErrorInfo();

// The services a host lends the servers it loads. Plain C types: the table
// crosses between libraries.
struct ComHostRuntime {
  uint32_t size = sizeof(ComHostRuntime);
  void (*setErrorInfo)(const char* description, const char* source, const Guid* iid) = nullptr;
  void (*clearErrorInfo)() = nullptr;
};

// The table of this copy of the layer.
const ComHostRuntime* comHostRuntime();
// Makes this copy forward the error information to the host's copy; null
// undoes it. A server library's bind export calls this.
void comBindHostRuntime(const ComHostRuntime* host);

}  // namespace tamrix::platform
