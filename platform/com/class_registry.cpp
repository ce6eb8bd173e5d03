#include "platform/com/class_registry.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/com/object_exporter.h"
#include "platform/com/process_progid_reset.h"
#include "platform/com/running_objects.h"
#include "platform/com/type_library.h"
#include "platform/settings/ini_file.h"
#include "platform/sys/shared_library.h"

namespace tamrix::platform {
namespace {

constexpr std::string_view kProgIdSection = "ProgID ";
constexpr std::string_view kClassSection = "CLSID ";

struct LocalClass {
  uint32_t cookie = 0;
  Guid clsid;
  ObjectPtr<ClassFactory> factory;
  ClassObjectUse use = ClassObjectUse::kMultiple;
};

struct Registry {
  std::mutex lock;
  std::vector<LocalClass> local;
  uint32_t nextCookie = 1;
  // Server libraries by path, loaded once and kept.
  std::map<std::string, void*> libraries;
  // ProgIDs of classes the process registered for itself.
  std::vector<std::pair<std::string, Guid>> progIds;
};

Registry& registry() {
  static Registry* r = new Registry;  // lives to process exit, with the libraries it loaded
  return *r;
}

std::string progIdSection(std::string_view progId) {
  return std::string(kProgIdSection) + std::string(progId);
}
std::string classSection(const Guid& clsid) { return std::string(kClassSection) + guidText(clsid); }
std::string typeLibrarySection(const Guid& libid, uint16_t major, uint16_t minor, uint32_t locale) {
  return "TypeLib " + guidText(libid) + " " + std::to_string(major) + "." + std::to_string(minor) + " " +
         std::to_string(locale);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool isStorableName(std::string_view name) {
  return !name.empty() && name.find_first_of("[]\r\n") == std::string_view::npos &&
         name.find_first_not_of(" \t") != std::string_view::npos;
}

// The library's class-object entry; loads and binds the library on first use.
ClassObjectEntry libraryEntry(const std::string& path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  void* library = nullptr;
  const auto found = r.libraries.find(path);
  if (found != r.libraries.end()) {
    library = found->second;
  } else {
    library = loadSharedLibrary(path);
    if (library == nullptr) return nullptr;
    if (auto bind = reinterpret_cast<BindRuntimeEntry>(sharedLibrarySymbol(library, kBindRuntimeExport))) {
      bind(comHostRuntime());
    }
    r.libraries.emplace(path, library);
  }
  return reinterpret_cast<ClassObjectEntry>(sharedLibrarySymbol(library, kClassObjectExport));
}

}  // namespace

std::filesystem::path classRegistryPath() { return settingsFolder() / "com_classes.ini"; }

// Writes the class's entry: its server under `key`, and its ProgID.
bool registerServer(const Guid& clsid, std::string_view progId, std::string_view key, std::string_view libraryPath) {
  if (libraryPath.empty() || libraryPath.find_first_of("\r\n") != std::string_view::npos) return false;
  if (!progId.empty() && !isStorableName(progId)) return false;
  std::lock_guard<std::mutex> guard(registry().lock);
  return updateIniFile(classRegistryPath(), [&](IniFile& file) {
    const std::string section = classSection(clsid);
    if (const auto old = file.value(section, "ProgID")) (void)file.removeValue(progIdSection(*old), "CLSID");
    (void)file.removeValue(section, "ProgID");
    if (!file.setValue(section, key, libraryPath)) return IniChange::refused;
    if (!progId.empty()) {
      if (!file.setValue(section, "ProgID", progId)) return IniChange::refused;
      if (!file.setValue(progIdSection(progId), "CLSID", guidText(clsid))) return IniChange::refused;
    }
    return IniChange::changed;
  });
}

bool registerServerLibrary(const Guid& clsid, std::string_view progId, std::string_view libraryPath) {
  return registerServer(clsid, progId, "Library", libraryPath);
}

bool registerLocalServer(const Guid& clsid, std::string_view progId, std::string_view programPath) {
  return registerServer(clsid, progId, "LocalServer32", programPath);
}

bool unregisterServerLibrary(const Guid& clsid) {
  std::lock_guard<std::mutex> guard(registry().lock);
  return updateIniFile(classRegistryPath(), [&](IniFile& file) {
    const std::string section = classSection(clsid);
    if (const auto progId = file.value(section, "ProgID"))
      (void)file.removeValue(progIdSection(*progId), "CLSID");
    (void)file.removeValue(section, "ProgID");
    return file.removeValue(section, "Library") ? IniChange::changed : IniChange::refused;
  });
}

namespace {

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A key's value as the file keeps it: the key's path is its section, "@"
// names the default value.
std::string valueKey(std::string_view valueName) { return valueName.empty() ? "@" : std::string(valueName); }

bool isStorableKeyPath(std::string_view path) {
  return isStorableName(path) && path.front() != '\\' && path.back() != '\\';
}

// Text as a registered path holds it: without the double quotes around it.
std::string unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

std::optional<std::string> keyValue(const IniFile& file, std::string_view keyPath, std::string_view valueName) {
  return file.value(keyPath, valueKey(valueName));
}

}  // namespace

bool writeClassKeyValue(std::string_view keyPath, std::string_view valueName, std::string_view data) {
  if (!isStorableKeyPath(keyPath) || data.find_first_of("\r\n") != std::string_view::npos) return false;
  std::lock_guard<std::mutex> guard(registry().lock);
  return updateIniFile(classRegistryPath(), [&](IniFile& file) {
    return file.setValue(keyPath, valueKey(valueName), data) ? IniChange::changed : IniChange::refused;
  });
}

std::optional<std::string> readClassKeyValue(std::string_view keyPath, std::string_view valueName) {
  std::lock_guard<std::mutex> guard(registry().lock);
  IniFile file(classRegistryPath());
  if (!file.load()) return std::nullopt;
  return keyValue(file, keyPath, valueName);
}

KeyRemoval removeClassKey(std::string_view keyPath) {
  if (!isStorableKeyPath(keyPath)) return KeyRemoval::kFailed;
  std::lock_guard<std::mutex> guard(registry().lock);
  const std::string folded = asciiLower(keyPath);
  bool found = false;
  const bool written = updateIniFile(classRegistryPath(), [&](IniFile& file) {
    for (const std::string& section : file.sectionNames()) {
      const std::string name = asciiLower(section);
      if (name == folded ||
          (name.size() > folded.size() && name.starts_with(folded) && name[folded.size()] == '\\')) {
        found = file.removeSection(section) || found;
      }
    }
    return found ? IniChange::changed : IniChange::unchanged;
  });
  if (!written) return KeyRemoval::kFailed;
  return found ? KeyRemoval::kRemoved : KeyRemoval::kNotFound;
}

std::optional<std::string> progIdFromClsid(const Guid& clsid) {
  std::optional<std::string> progId = readClassKeyValue("CLSID\\" + guidText(clsid) + "\\ProgID", "");
  if (progId && !progId->empty()) return progId;
  std::lock_guard<std::mutex> guard(registry().lock);
  IniFile file(classRegistryPath());
  if (!file.load()) return std::nullopt;
  progId = file.value(classSection(clsid), "ProgID");
  if (progId && progId->empty()) return std::nullopt;
  return progId;
}

ComResult clsidFromProgId(std::string_view text, Guid& clsid) {
  if (!text.empty() && text.front() == '{') {
    const std::optional<Guid> g = parseGuid(text);
    if (!g) return kComInvalidClassString;
    clsid = *g;
    return kComOk;
  }
  if (!isStorableName(text)) return kComInvalidClassString;
  std::lock_guard<std::mutex> guard(registry().lock);
  for (const auto& [name, own] : registry().progIds) {
    if (equalsNoCase(name, text)) {
      clsid = own;
      return kComOk;
    }
  }
  IniFile file(classRegistryPath());
  if (!file.load()) return kComInvalidClassString;
  std::optional<std::string> value = file.value(progIdSection(text), "CLSID");
  if (!value) value = keyValue(file, std::string(text) + "\\CLSID", "");
  const std::optional<Guid> g = value ? parseGuid(*value) : std::nullopt;
  if (!g) return kComInvalidClassString;
  clsid = *g;
  return kComOk;
}

bool registerProcessProgId(std::string_view progId, const Guid& clsid) {
  if (!isStorableName(progId)) return false;
  std::lock_guard<std::mutex> guard(registry().lock);
  registry().progIds.emplace_back(std::string(progId), clsid);
  return true;
}

void forgetProcessProgIdForTest(std::string_view progId) {
  std::lock_guard<std::mutex> guard(registry().lock);
  std::erase_if(registry().progIds, [progId](const auto& entry) { return equalsNoCase(entry.first, progId); });
}

std::vector<std::string> knownProgIds() {
  std::vector<std::string> names;
  const auto addOnce = [&names](std::string_view name) {
    for (const std::string& known : names) {
      if (equalsNoCase(known, name)) return;
    }
    names.emplace_back(name);
  };
  std::lock_guard<std::mutex> guard(registry().lock);
  for (const auto& entry : registry().progIds) addOnce(entry.first);
  IniFile file(classRegistryPath());
  if (!file.load()) return names;
  for (const std::string& section : file.sectionNames()) {
    // A ProgID whose class was taken out leaves its section empty.
    if (section.size() > kProgIdSection.size() && section.compare(0, kProgIdSection.size(), kProgIdSection) == 0 &&
        file.value(section, "CLSID"))
      addOnce(std::string_view(section).substr(kProgIdSection.size()));
  }
  return names;
}

namespace {

// The server under the class's entry, else under its registration key
// (`keyName`, the path in double quotes).
std::optional<std::string> registeredServer(const Guid& clsid, std::string_view key, std::string_view keyName) {
  std::lock_guard<std::mutex> guard(registry().lock);
  IniFile file(classRegistryPath());
  if (!file.load()) return std::nullopt;
  std::optional<std::string> path = file.value(classSection(clsid), key);
  if (!path || path->empty()) {
    path = keyValue(file, "CLSID\\" + guidText(clsid) + "\\" + std::string(keyName), "");
    if (path) path = unquoted(*path);
  }
  if (path && path->empty()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::string> registeredServerLibrary(const Guid& clsid) {
  return registeredServer(clsid, "Library", "InprocServer32");
}

std::optional<std::string> registeredLocalServer(const Guid& clsid) {
  return registeredServer(clsid, "LocalServer32", "LocalServer32");
}

ComResult registerClassObject(const Guid& clsid, ClassFactory* factory, uint32_t& cookie, ClassObjectUse use) {
  if (factory == nullptr) return kComNullPointer;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    cookie = r.nextCookie++;
    r.local.push_back(LocalClass{cookie, clsid, ObjectPtr<ClassFactory>::share(factory), use});
  }
  if (processExporter() != nullptr) publishClassObject(clsid, cookie);
  return kComOk;
}

ClassFactory* registeredClassObject(const Guid& clsid, uint32_t& cookie, ClassObjectUse& use) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const LocalClass& c : r.local) {
    if (c.clsid == clsid) {
      cookie = c.cookie;
      use = c.use;
      return ObjectPtr<ClassFactory>(c.factory).detach();
    }
  }
  return nullptr;
}

ComResult revokeClassObject(uint32_t cookie) {
  ObjectPtr<ClassFactory> revoked;  // released after the lock is left
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (auto it = r.local.begin(); it != r.local.end(); ++it) {
      if (it->cookie == cookie) {
        revoked = std::move(it->factory);
        r.local.erase(it);
        withdrawClassObject(cookie);
        return kComOk;
      }
    }
  }
  return kComInvalidArgument;
}

ComResult getClassObject(const Guid& clsid, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  if (!comInitialised()) return kComNotInitialised;
  ObjectPtr<ClassFactory> local;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const LocalClass& c : r.local) {
      if (c.clsid == clsid) {
        local = c.factory;
        break;
      }
    }
  }
  if (local) return local->queryInterface(iid, object);

  std::optional<std::string> path;
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    IniFile file(classRegistryPath());
    if (file.load()) path = file.value(classSection(clsid), "Library");
  }
  if (!path || path->empty()) path = registeredServerLibrary(clsid);
  if (!path || path->empty()) return kComClassNotRegistered;
  const ClassObjectEntry entry = libraryEntry(*path);
  if (entry == nullptr) return kComCannotLoadLibrary;
  return entry(&clsid, &iid, object);
}

ComResult createInstance(const Guid& clsid, Unknown* outer, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  ObjectPtr<ClassFactory> factory;
  const ComResult found = getClassObject(clsid, kIidClassFactory, factory.putVoid());
  if (found == kComClassNotRegistered) {
    const std::optional<std::string> program = registeredLocalServer(clsid);
    if (!program) return found;
    if (outer != nullptr) return kComNoAggregation;
    return activateLocalServer(clsid, *program, iid, object);
  }
  if (comFailed(found)) return found;
  if (!factory) return kComNoInterface;
  return factory->createInstance(outer, iid, object);
}

ComResult registerTypeLibrary(const TypeLibraryDescription& library, std::string_view modulePath) {
  if (modulePath.empty() || modulePath.find_first_of("\r\n") != std::string_view::npos)
    return kComInvalidArgument;
  std::lock_guard<std::mutex> guard(registry().lock);
  IniFile file(classRegistryPath());
  if (!file.load()) return kComAccessDenied;
  const std::string section =
      typeLibrarySection(library.libid, library.majorVersion, library.minorVersion, library.locale);
  if (!file.setValue(section, "Library", modulePath) || !file.setValue(section, "Name", library.name) ||
      !file.setValue(section, "HelpString", library.helpString)) {
    return kComInvalidArgument;
  }
  return file.save() ? kComOk : kComAccessDenied;
}

ComResult unregisterTypeLibrary(const Guid& libid, uint16_t majorVersion, uint16_t minorVersion,
                                uint32_t locale) {
  std::lock_guard<std::mutex> guard(registry().lock);
  IniFile file(classRegistryPath());
  if (!file.load()) return kComAccessDenied;
  const std::string section = typeLibrarySection(libid, majorVersion, minorVersion, locale);
  if (!file.value(section, "Library")) return kComLibraryNotRegistered;
  (void)file.removeSection(section);
  return file.save() ? kComOk : kComAccessDenied;
}

std::optional<std::string> registeredTypeLibraryPath(const Guid& libid, uint16_t majorVersion,
                                                     uint16_t minorVersion, uint32_t locale) {
  std::lock_guard<std::mutex> guard(registry().lock);
  IniFile file(classRegistryPath());
  if (!file.load()) return std::nullopt;
  return file.value(typeLibrarySection(libid, majorVersion, minorVersion, locale), "Library");
}

}  // namespace tamrix::platform
