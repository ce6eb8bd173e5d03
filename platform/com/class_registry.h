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
// layer (comInitialise). Servers in other processes are not supported.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// A text in braces is read as a class identifier, any other text as a ProgID
// (without regard to case). kComInvalidClassString for a text that names no
// class.
ComResult clsidFromProgId(std::string_view text, Guid& clsid);

// The library that the registry file names for the class; nothing when the
// file names none or cannot be read.
std::optional<std::string> registeredServerLibrary(const Guid& clsid);

// Makes the class available to this process until revoked; a class
// registered here is found before the registry file is read.
ComResult registerClassObject(const Guid& clsid, ClassFactory* factory, uint32_t& cookie);
ComResult revokeClassObject(uint32_t cookie);

// The class object (factory) of a class: kComClassNotRegistered when neither
// this process nor the registry file knows the class, kComCannotLoadLibrary
// when its library cannot be loaded or has no class-object export.
ComResult getClassObject(const Guid& clsid, const Guid& iid, void** object);
// A new object of the class, asked for `iid`.
ComResult createInstance(const Guid& clsid, Unknown* outer, const Guid& iid, void** object);

}  // namespace tamrix::platform
