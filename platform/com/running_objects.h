#pragma once
// The user's running-object table: objects that running programs offer to
// other programs of the same user by name. Each entry is a file in the
// exporters' socket folder (comSocketFolder) holding the display name, the
// owner's process id, the owner's exporter socket and the number the
// exporter serves the object under. An entry whose process is gone or whose
// socket no longer answers is removed when the table is read.
//
// Registering needs the process's exporter (startProcessExporter); objects
// are registered and revoked on the objects' thread.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

namespace tamrix::platform {

struct RunningObjectEntry {
  std::string displayName;  // Windows-1252 text
  pid_t pid = 0;
  std::string socketPath;
  uint64_t objectId = 0;
};

// The text of an entry's file, and an entry read back from one: nothing for
// a text that is not exactly the four lines of an entry.
std::string runningObjectEntryText(const RunningObjectEntry& entry);
std::optional<RunningObjectEntry> parseRunningObjectEntry(std::string_view text);

// Registers the object under a display name: the item moniker "!" + item
// for rotRegister, "!" + the class identifier in braces for
// registerActiveObject. The cookie revokes it. kComNotInitialised when the
// process runs no exporter, kComInvalidArgument for an empty name or one
// with a line break, kComNoInterface for an object without Dispatch.
ComResult rotRegister(std::string_view item, Unknown* object, uint32_t& cookie);
ComResult registerActiveObject(Unknown* object, const Guid& clsid, uint32_t& cookie);
// Removes a registration of this process; kComInvalidArgument for an
// unknown cookie.
ComResult rotRevoke(uint32_t cookie);
ComResult revokeActiveObject(uint32_t cookie);

// The live entries, stale ones removed, in the order of registration within
// each process.
std::vector<RunningObjectEntry> enumerateRunningObjects();
// The object registered under the display name (the first live one when
// several are), asked for `iid`: the object itself when this process
// registered it, else a proxy. kComUnexpected (the first platform's
// "operation unavailable") when none is registered.
ComResult rotGetObject(std::string_view displayName, const Guid& iid, void** object);
ComResult getActiveObject(const Guid& clsid, const Guid& iid, void** object);

// Activation. A class object this process registers (class_registry.h)
// is offered to the user's other processes by an entry "class {CLSID}" in
// the same folder while the process runs an exporter; it goes when the
// class object is revoked.
void publishClassObject(const Guid& clsid, uint32_t cookie);
void withdrawClassObject(uint32_t cookie);

// The result of an activation whose server did not offer its class object.
inline constexpr ComResult kComServerExecFailure = static_cast<int32_t>(0x80080005u);
// How long an activation waits for the server it started.
inline constexpr int32_t kActivationTimeoutMs = 30000;

// A new object of the class made by a process that offers its class object,
// after starting `program` with "-Embedding" when none does (waiting up to
// kActivationTimeoutMs for its class object); a proxy asked for `iid`.
ComResult activateLocalServer(const Guid& clsid, const std::string& program, const Guid& iid, void** object);

}  // namespace tamrix::platform
