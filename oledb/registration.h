#pragma once
// The provider's registration entries, as registry scripts over the class
// registry file (com_classes.ini): script 101 (the application id), 325 (the
// data source) and 330, 335 (the two property pages). A script names keys
// with their values; a key path "CLSID\{...}\InprocServer32" is the file's
// section "CLSID {...}\InprocServer32", a key under the root that is neither
// CLSID nor AppID (a ProgID) the section "ProgID <name>", and a key's default
// value the entry "@". Keys marked NoRemove are never removed; a key marked
// ForceRemove is removed with every key under it before it is written; in
// unregister mode every other key the script names is removed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "oledb/provider_interfaces.h"

namespace tamrix::oledb {

enum class KeyMark { kNone, kNoRemove, kForceRemove };

struct ScriptValue {
  // Empty for the key's default value.
  std::string name;
  std::string data;
};

struct ScriptKey {
  // Components separated by backslashes, from the root.
  std::string path;
  KeyMark mark = KeyMark::kNone;
  std::vector<ScriptValue> values;
};

struct RegistryScript {
  int32_t id = 0;
  std::vector<ScriptKey> keys;
  // The class the script registers, with its version-dependent ProgID; none
  // for script 101.
  Guid clsid;
  std::string progId;
};

// The script of a resource id (101, 325, 330, 335) with the module path
// replaced in; an empty script for any other id.
RegistryScript providerScript(int32_t id, std::string_view modulePath);

// The file's section of a key path.
std::string sectionOfKey(std::string_view path);

// Runs the script over the class registry file. Registering also records the
// script's class with the object layer (its library and ProgID), so that
// the layer finds the library. kComAccessDenied when the file cannot be read
// or written.
ComResult runRegistryScript(const RegistryScript& script, bool registering);

// The whole registration, steps in the module's order; the thread's locale is
// the system's default for the duration. The first failing step's result.
ComResult registerProvider(std::string_view modulePath);
ComResult unregisterProvider(std::string_view modulePath);

}  // namespace tamrix::oledb
