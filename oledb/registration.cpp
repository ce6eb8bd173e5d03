/*
 * Registers and unregisters the provider by running small scripts of keys and values against the
 * class registry, which is an INI file. providerScript builds a script by number, and
 * runRegistryScript loads the file, applies the script and saves it. sectionOfKey and placeOf turn
 * registry paths into sections and entries, for writing and removal alike where sections are
 * concerned. Each script is saved on its own, so a failure part-way leaves the earlier scripts'
 * changes in place.
 */
#include "oledb/registration.h"

#include <locale.h>

#include "oledb/provider_type_library.h"
#include "platform/com/class_registry.h"
#include "platform/com/type_library.h"
#include "platform/settings/ini_file.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {
namespace {

// The entry name for a key's unnamed value, which the scripts write with an empty name.
constexpr const char* kDefaultValueKey = "@";
constexpr const char* kOleDbServicesAll = "4294967295";

// One creatable class. The id selects its script, and registerProvider and unregisterProvider list
// the ids themselves, so a new row must be added to both lists to take effect.
struct ClassScript {
  int32_t id;
  Guid clsid;
  const char* progId;
  const char* independentProgId;
  const char* text;
  bool provider;  // the data source: its OLE DB entries besides
};

const ClassScript kClassScripts[] = {
    {325, kClsidTamrixProv, kProvProgId, "TamrixOleDbProvider.TamrixProv", "Tamrix OLE DB Provider", true},
    {330, kClsidMyConnTab, "TamrixOleDbProviderLib.MyConnTab.1", "TamrixOleDbProviderLib.MyConnTab",
     "Tamrix OLE DB Connection Tab", false},
    {335, kClsidMyAdvTab, "TamrixOleDbProviderLib.MyAdvTab.1", "TamrixOleDbProviderLib.MyAdvTab",
     "Tamrix OLE DB Advanced Tab", false},
};

// A key with the default mark is written over what is there when registering and removed when
// unregistering.
ScriptKey key(std::string path, std::vector<ScriptValue> values = {}, KeyMark mark = KeyMark::kNone) {
  return ScriptKey{std::move(path), mark, std::move(values)};
}

// Order matters: the class key is marked kForceRemove, which wipes its section and all below it,
// so it must come before its subkeys and before ProgID, whose value goes into the class's own
// section.
RegistryScript classScript(const ClassScript& c, std::string_view modulePath) {
  const std::string clsid = platform::guidText(c.clsid);
  const std::string appId = platform::guidText(kAppIdTamrixOleDbProvider);
  const std::string classKey = "CLSID\\" + clsid;
  RegistryScript s{c.id, {}, c.clsid, c.progId};
  s.keys.push_back(key(c.progId, {{"", c.text}}));
  s.keys.push_back(key(std::string(c.progId) + "\\CLSID", {{"", clsid}}));
  s.keys.push_back(key(c.independentProgId, {{"", c.text}}));
  s.keys.push_back(key(std::string(c.independentProgId) + "\\CLSID", {{"", clsid}}));
  s.keys.push_back(key(std::string(c.independentProgId) + "\\CurVer", {{"", c.progId}}));
  // CLSID is the shared parent of every class, so it is created if needed but never removed.
  s.keys.push_back(key("CLSID", {}, KeyMark::kNoRemove));
  std::vector<ScriptValue> classValues = {{"", c.text}, {"AppID", appId}};
  if (c.provider) classValues.push_back({"OLEDB_SERVICES", kOleDbServicesAll});
  s.keys.push_back(key(classKey, std::move(classValues), KeyMark::kForceRemove));
  s.keys.push_back(key(classKey + "\\ProgID", {{"", c.progId}}));
  s.keys.push_back(key(classKey + "\\VersionIndependentProgID", {{"", c.independentProgId}}));
  s.keys.push_back(
      key(classKey + "\\InprocServer32", {{"", std::string(modulePath)}, {"ThreadingModel", "Apartment"}}));
  if (c.provider) s.keys.push_back(key(classKey + "\\OLE DB Provider", {{"", c.text}}));
  s.keys.push_back(key(classKey + "\\TypeLib", {{"", platform::guidText(kLibidTamrixOleDbProvider)}}));
  return s;
}

RegistryScript appIdScript() {
  const std::string appId = platform::guidText(kAppIdTamrixOleDbProvider);
  // The empty ProgID makes runRegistryScript stop after saving, since there is no class to
  // register a server library for.
  RegistryScript s{101, {}, platform::kNullGuid, ""};
  s.keys.push_back(key("AppID", {}, KeyMark::kNoRemove));
  s.keys.push_back(key("AppID\\" + appId, {{"", "TamrixOleDbProvider"}}));
  s.keys.push_back(key("AppID\\TamrixOleDbProvider.DLL", {{"AppID", appId}}));
  return s;
}

// Removes the key's section and the sections of every key under it.
void removeKey(platform::IniFile& file, const std::string& section) {
  // The backslash keeps the match to real subkeys. Without it, removing "ProgID
  // TamrixOleDbProviderLib.MyConnTab" would also take the section ending in "MyConnTab.1".
  const std::string below = section + "\\";
  for (const std::string& name : file.sectionNames()) {
    if (asciiEqualsNoCase(name, section) || asciiStartsWithNoCase(name, below)) (void)file.removeSection(name);
  }
}

// Sets the thread's locale to the system's default while registration runs
// and restores the caller's on every return.
class SystemLocaleScope {
 public:
  SystemLocaleScope() {
    system_ = newlocale(LC_ALL_MASK, "", nullptr);
    // The environment may name a locale that isn't installed; the C locale then stands in. If that
    // fails too, the thread's locale is left alone.
    if (system_ == nullptr) system_ = newlocale(LC_ALL_MASK, "C", nullptr);
    if (system_ != nullptr) saved_ = uselocale(system_);
  }
  ~SystemLocaleScope() {
    if (system_ == nullptr) return;
    // The caller's locale goes back first, because a locale must not be freed while the thread
    // still uses it.
    uselocale(saved_);
    freelocale(system_);
  }
  SystemLocaleScope(const SystemLocaleScope&) = delete;
  SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;

 private:
  locale_t system_ = nullptr;
  locale_t saved_ = nullptr;
};

struct ValuePlace {
  std::string section;
  std::string key;
};

// Where a value of a key goes in the file. The default values that the
// object layer reads itself take its own places: a ProgID's class id is the
// CLSID entry of the ProgID's section, a class's ProgID the ProgID entry of
// the class's section.
ValuePlace placeOf(std::string_view path, std::string_view valueName) {
  // Only unnamed values can be moved. The default of "X\CLSID" becomes entry CLSID in section
  // "ProgID X", while "X\CurVer" keeps a section of its own with the entry "@".
  if (valueName.empty()) {
    const size_t last = path.rfind('\\');
    if (last != std::string_view::npos) {
      const std::string_view parent = path.substr(0, last);
      const std::string_view leaf = path.substr(last + 1);
      const bool parentIsProgId = parent.find('\\') == std::string_view::npos &&
                                  !asciiEqualsNoCase(parent, "CLSID") && !asciiEqualsNoCase(parent, "AppID");
      // The search starts at 6, just past "CLSID\", so the parent must be the class key itself and
      // not something deeper.
      const bool parentIsClass = asciiStartsWithNoCase(parent, "CLSID\\") &&
                                 parent.find('\\', 6) == std::string_view::npos;
      if (parentIsProgId && asciiEqualsNoCase(leaf, "CLSID")) return {sectionOfKey(parent), "CLSID"};
      if (parentIsClass && asciiEqualsNoCase(leaf, "ProgID")) return {sectionOfKey(parent), "ProgID"};
    }
  }
  return {sectionOfKey(path), valueName.empty() ? kDefaultValueKey : std::string(valueName)};
}

}  // namespace

// Only the first separator becomes a space: "CLSID\{id}\InprocServer32" gives "CLSID
// {id}\InprocServer32". A bare CLSID or AppID stays as it is, and any other path is taken as a
// ProgID and gets that prefix.
std::string sectionOfKey(std::string_view path) {
  const size_t first = path.find('\\');
  const std::string_view head = path.substr(0, first);
  if (asciiEqualsNoCase(head, "CLSID") || asciiEqualsNoCase(head, "AppID")) {
    if (first == std::string_view::npos) return std::string(head);
    std::string section(path);
    section[first] = ' ';
    return section;
  }
  return "ProgID " + std::string(path);
}

RegistryScript providerScript(int32_t id, std::string_view modulePath) {
  if (id == 101) return appIdScript();
  for (const ClassScript& c : kClassScripts) {
    if (c.id == id) return classScript(c, modulePath);
  }
  // An unknown id gives a script with no keys, which runs without changing an entry.
  return RegistryScript{id, {}, platform::kNullGuid, ""};
}

ComResult runRegistryScript(const RegistryScript& script, bool registering) {
  platform::IniFile file(platform::classRegistryPath());
  if (!file.load()) return platform::kComAccessDenied;
  if (registering) {
    for (const ScriptKey& k : script.keys) {
      if (k.mark == KeyMark::kForceRemove) removeKey(file, sectionOfKey(k.path));
      for (const ScriptValue& v : k.values) {
        const ValuePlace place = placeOf(k.path, v.name);
        if (!file.setValue(place.section, place.key, v.data)) return platform::kComInvalidArgument;
      }
      // setValue is what brings in the section of a key with values; a key without any needs its
      // section added here.
      if (k.values.empty() && !file.addSection(sectionOfKey(k.path))) return platform::kComInvalidArgument;
    }
  } else {
    // Goes backwards so that subkeys are removed before the keys that hold them.
    for (auto k = script.keys.rbegin(); k != script.keys.rend(); ++k) {
      if (k->mark != KeyMark::kNoRemove) removeKey(file, sectionOfKey(k->path));
    }
  }
  // Reached only when every step worked; an earlier return leaves without saving.
  if (!file.save()) return platform::kComAccessDenied;
  if (!registering || script.progId.empty()) return platform::kComOk;
  // The object layer finds a server library by the Library entry of its
  // class section and a ProgID by the CLSID entry of the ProgID's section.
  std::string library;
  for (const ScriptKey& k : script.keys) {
    // Takes the first value of the key, so classScript must keep the module path ahead of
    // ThreadingModel.
    if (asciiEndsWithNoCase(k.path, "\\InprocServer32") && !k.values.empty()) library = k.values.front().data;
  }
  return platform::registerServerLibrary(script.clsid, script.progId, library) ? platform::kComOk
                                                                                : platform::kComAccessDenied;
}

ComResult registerProvider(std::string_view modulePath) {
  const SystemLocaleScope locale;
  // The AppID script runs first, as the class scripts refer to its id. The first failure ends the
  // registration.
  for (const int32_t id : {101, 325, 330, 335}) {
    const ComResult result = runRegistryScript(providerScript(id, modulePath), true);
    if (platform::comFailed(result)) return result;
  }
  return platform::registerTypeLibrary(providerTypeLibrary(), modulePath);
}

// Removal goes by key paths alone, so the module path has no effect on what is removed.
ComResult unregisterProvider(std::string_view modulePath) {
  const SystemLocaleScope locale;
  for (const int32_t id : {325, 330, 335}) {
    const ComResult result = runRegistryScript(providerScript(id, modulePath), false);
    if (platform::comFailed(result)) return result;
  }
  const platform::TypeLibraryDescription& library = providerTypeLibrary();
  const ComResult typeLibrary = platform::unregisterTypeLibrary(library.libid, library.majorVersion,
                                                                library.minorVersion, library.locale);
  // A type library that isn't registered is no failure here, so unregistering can still go on to
  // the AppID entries.
  if (platform::comFailed(typeLibrary) && typeLibrary != platform::kComLibraryNotRegistered) return typeLibrary;
  return runRegistryScript(providerScript(101, modulePath), false);
}

}  // namespace tamrix::oledb
