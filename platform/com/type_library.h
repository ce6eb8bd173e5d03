#pragma once
// Type libraries of the object layer: the description of a contract between
// a library and the servers built against it, its interfaces with their
// methods in slot order, their dispatch ids, parameters and help strings,
// and its enumerations. A library carries its type libraries as data and
// hands them out through one export,
//   const void* com_type_library (int32_t id)
// which answers the TypeLibraryDescription of a resource id, or null.
// Registering a type library records its identity and the library file that
// carries it in the class registry file (class_registry.h), so clients can
// load it by its identifier.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/com_runtime.h"
#include "platform/com/guid.h"

namespace tamrix::platform {

inline constexpr const char* kTypeLibraryExport = "com_type_library";
using TypeLibraryEntry = const void* (*)(int32_t id);

// Parameter attributes.
inline constexpr uint16_t kParamIn = 1;
inline constexpr uint16_t kParamOut = 2;
inline constexpr uint16_t kParamRetval = 4;
inline constexpr uint16_t kParamOptional = 8;

// Interface attributes.
inline constexpr uint16_t kInterfaceDual = 1;
inline constexpr uint16_t kInterfaceOleAutomation = 2;
inline constexpr uint16_t kInterfaceNonExtensible = 4;

struct ParameterDescription {
  std::string_view name;
  // The declared type, as the contract writes it ("BSTR", "VARIANT*", ...).
  std::string_view type;
  uint16_t flags = 0;
  // The default of an optional parameter; empty when none.
  std::string_view defaultValue;
};

struct MethodDescription {
  std::string_view name;
  int32_t dispid = 0;
  std::span<const ParameterDescription> parameters;
  std::string_view helpString;
};

struct InterfaceDescription {
  std::string_view name;
  Guid iid;
  // "IDispatch" or "IUnknown".
  std::string_view base;
  uint16_t flags = 0;
  std::string_view helpString;
  // In slot order, after the base's operations.
  std::span<const MethodDescription> methods;
};

struct EnumMember {
  std::string_view name;
  int32_t value = 0;
};

struct EnumDescription {
  std::string_view name;
  // Null for an enumeration without an identifier.
  Guid guid;
  std::span<const EnumMember> members;
};

struct TypeLibraryDescription {
  std::string_view name;
  Guid libid;
  uint16_t majorVersion = 1;
  uint16_t minorVersion = 0;
  uint32_t locale = 0;
  std::string_view helpString;
  std::span<const std::string_view> imports;
  std::span<const InterfaceDescription> interfaces;
  std::span<const EnumDescription> enumerations;
};

const InterfaceDescription* findInterface(const TypeLibraryDescription& library, const Guid& iid);
const InterfaceDescription* findInterfaceByName(const TypeLibraryDescription& library, std::string_view name);
const MethodDescription* findMethodByDispid(const InterfaceDescription& description, int32_t dispid);
// Names compare without regard to ASCII case, as late-bound callers name them.
const MethodDescription* findMethodByName(const InterfaceDescription& description, std::string_view name);
// Dispatch::getIdsOfNames over a description: the id of the one member
// named (UTF-16; without regard to ASCII case); kComInvalidArgument for
// another count of names (named arguments are not taken), kComUnknownName
// with the id -1 for a member the interface lacks.
ComResult idsOfNamesFromDescription(const InterfaceDescription& description, const char16_t* const* names,
                                    uint32_t count, int32_t* dispids);
// The slot of a method: the base's operations come first.
int32_t methodSlot(const InterfaceDescription& description, const MethodDescription& method);

// The type library `id` that the library file at `modulePath` carries. The
// file stays loaded while `module` holds it; release it with
// releaseTypeLibraryModule. kComCannotLoadLibrary when the file cannot be
// loaded or carries no such type library.
ComResult loadTypeLibraryFromModule(std::string_view modulePath, int32_t id,
                                    const TypeLibraryDescription*& library, void*& module);
void releaseTypeLibraryModule(void* module);

// Records the type library for the file that carries it.
ComResult registerTypeLibrary(const TypeLibraryDescription& library, std::string_view modulePath);
// Removes the record; kComLibraryNotRegistered when there is none.
ComResult unregisterTypeLibrary(const Guid& libid, uint16_t majorVersion, uint16_t minorVersion,
                                uint32_t locale);
// The file registered for a type library; nothing when it is not registered.
std::optional<std::string> registeredTypeLibraryPath(const Guid& libid, uint16_t majorVersion,
                                                     uint16_t minorVersion, uint32_t locale);

}  // namespace tamrix::platform
