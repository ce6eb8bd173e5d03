#pragma once
// Where the object layer finds classes: the classes a process registers for
// itself, and server libraries named in the class registry file
// (com_classes.ini in the settings folder), which maps ProgIDs to class
// identifiers and class identifiers to the library that serves them.
//
// A server library exports
//   com_get_class_object (const Guid* clsid, const Guid* iid, void** object)
// which hands out the class factory of a class it serves, and may export
//   com_bind_host_runtime (const ComHostRuntime* host)
// which the loader calls once, right after loading, so that the library's
// error information reaches its host (error_info.h). A loaded server library
// stays loaded until the process ends.
//
// Objects are made on the calling thread, which must have initialised the
// layer (comInitialise). A class whose entry names a local server (the
// "LocalServer32" program) is made in that program's process: it is
// started with "-Embedding" unless one serves the class already, and the
// object comes back as a proxy (object_exporter.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/error_info.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

namespace tamrix::platform {

inline constexpr const char* kClassObjectExport = "com_get_class_object";
inline constexpr const char* kBindRuntimeExport = "com_bind_host_runtime";
using ClassObjectEntry = ComResult (*)(const Guid* clsid, const Guid* iid, void** object);
using BindRuntimeEntry = void (*)(const ComHostRuntime* host);

std::filesystem::path classRegistryPath();

// Records that the library at `libraryPath` serves the class, under the
// ProgID when one is given. False, with the file unchanged, for a ProgID the
// file cannot hold or a file that cannot be written.
[[nodiscard]] bool registerServerLibrary(const Guid& clsid, std::string_view progId,
                                         std::string_view libraryPath);
// Removes the class and its ProgID; false when it was not registered or the
// file cannot be written.
[[nodiscard]] bool unregisterServerLibrary(const Guid& clsid);

// Records that the program at `programPath` serves the class as a local
// server; as registerServerLibrary otherwise.
[[nodiscard]] bool registerLocalServer(const Guid& clsid, std::string_view progId, std::string_view programPath);
// The local server program named for the class; nothing when none is.
std::optional<std::string> registeredLocalServer(const Guid& clsid);

// Keys of the registration file, named by their paths (as
// "CLSID\\{...}\\LocalServer32"; names compare without regard to case) with named text
// values; an empty value name is the key's default value. The readers
// above also take what these keys say: a ProgID key's "CLSID" subkey, a
// class's "LocalServer32" and "InprocServer32" (a path in double quotes).
[[nodiscard]] bool writeClassKeyValue(std::string_view keyPath, std::string_view valueName, std::string_view data);
std::optional<std::string> readClassKeyValue(std::string_view keyPath, std::string_view valueName);
enum class KeyRemoval { kRemoved, kNotFound, kFailed };
// Removes the key with every key below it.
KeyRemoval removeClassKey(std::string_view keyPath);
// The ProgID the class's "ProgID" key names; nothing when none.
std::optional<std::string> progIdFromClsid(const Guid& clsid);

// A text in braces is read as a class identifier, any other text as a ProgID
// (without regard to case). kComInvalidClassString for a text that names no
// class.
ComResult clsidFromProgId(std::string_view text, Guid& clsid);

// Makes a ProgID name a class this process registered for itself, for
// clsidFromProgId and knownProgIds, until the process ends; false for a
// name the registry could not hold.
[[nodiscard]] bool registerProcessProgId(std::string_view progId, const Guid& clsid);
// Every ProgID known: those this process registered, then those of the
// registry file, each once (compared without regard to case).
std::vector<std::string> knownProgIds();

// The library that the registry file names for the class; nothing when the
// file names none or cannot be read.
std::optional<std::string> registeredServerLibrary(const Guid& clsid);

// How often other processes may use a class object this process offers: a
// single-use one makes one object for one client and is then withdrawn, so
// the next client starts a server of its own.
enum class ClassObjectUse { kMultiple, kSingle };

// Makes the class available to this process until revoked; a class
// registered here is found before the registry file is read. While the
// process runs an exporter, other processes of the user find it too.
ComResult registerClassObject(const Guid& clsid, ClassFactory* factory, uint32_t& cookie,
                              ClassObjectUse use = ClassObjectUse::kMultiple);
ComResult revokeClassObject(uint32_t cookie);
// The factory this process registered for the class, one reference added,
// with its cookie and use; null when there is none.
ClassFactory* registeredClassObject(const Guid& clsid, uint32_t& cookie, ClassObjectUse& use);

// The class object (factory) of a class: kComClassNotRegistered when neither
// this process nor the registry file knows the class, kComCannotLoadLibrary
// when its library cannot be loaded or has no class-object export.
ComResult getClassObject(const Guid& clsid, const Guid& iid, void** object);
// A new object of the class, asked for `iid`. kComServerExecFailure when a
// local server was started but offered no class object within 30 seconds.
ComResult createInstance(const Guid& clsid, Unknown* outer, const Guid& iid, void** object);

}  // namespace tamrix::platform
