#include "dbengine/server/extension_registry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "dbengine/core/hash_table.h"
#include "dbengine/server/variant_objects.h"
#include "dbengine/store/file_helpers.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"
#include "platform/sys/file_access.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::ComResult;
using platform::ObjectPtr;
using platform::Variant;

// Strings and variants of one call, freed when it is over.
struct BstrArg {
  explicit BstrArg(const counted_string& text) : value(platform::bstrFromText(text.view())) {}
  explicit BstrArg(std::string_view text) : value(platform::bstrFromText(text)) {}
  BstrArg() = default;
  BstrArg(const BstrArg&) = delete;
  BstrArg& operator=(const BstrArg&) = delete;
  ~BstrArg() { platform::bstrFree(value); }
  Bstr value = nullptr;
};

struct VariantOut {
  VariantOut() = default;
  VariantOut(const VariantOut&) = delete;
  VariantOut& operator=(const VariantOut&) = delete;
  ~VariantOut() { (void)platform::variantClear(value); }
  Variant value;
};

struct Registry {
  std::array<extension_registration, kMaximumExtensions> entries;
  std::array<ObjectPtr<IDatabaseManager>, kMaximumExtensions> managers;
  int32_t count = 0;
  bool comTaken = false;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Clears the thread's error information and makes one extension call, so
// that what is left afterwards belongs to that call.
template <class Call>
ComResult callExtension(Call call) {
  platform::comClearErrorInfo();
  return call();
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  return counted_string_equals_chars_nocase(counted_string(text.substr(0, start.size())), start.data(),
                                            static_cast<int32_t>(start.size()));
}

// A decimal integer as the attribute set gives it: leading blanks and a
// sign, then digits; anything else ends it. Saturates instead of wrapping.
int32_t decimalOf(const counted_string& text) {
  std::string_view v = text.view();
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  bool negative = false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  int64_t value = 0;
  for (const char c : v) {
    if (c < '0' || c > '9') break;
    value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// What an attribute set gives a registration.
struct AttributeReading {
  format_row_values values;
  uint16_t form = attrform::kText;
  counted_string nameAttribute;
  int32_t dotnet = 0;
  int32_t readBlock = 0;
  int32_t writeBlock = 0;
};

class AttributeSet {
 public:
  explicit AttributeSet(const Variant& attr, const counted_string& progId) {
    if (!variant_to_attribute_table(table_, attr, true))
      throw db_exception::with_whole_texts(kErrorUnsupportedValues,
                                           {"database manager attributes", progId.view()});
  }
  [[nodiscard]] const counted_string* find(const char* key) const {
    return text_hash_table_value_slot(table_, counted_string(key));
  }
  [[nodiscard]] bool has(const char* key) const { return find(key) != nullptr; }
  [[nodiscard]] counted_string value(const char* key,
                                     const counted_string& fallback = counted_string()) const {
    const counted_string* v = find(key);
    return v != nullptr ? *v : fallback;
  }
  // A "|" list holds the item, compared without case.
  [[nodiscard]] bool listHas(const char* key, const char* item) const {
    const std::string list = "|" + std::string(counted_string_to_lower(value(key)).view()) + "|";
    return list.find("|" + std::string(item) + "|") != std::string::npos;
  }

 private:
  text_hash_table table_;
};

AttributeReading readAttributes(const Variant& attr, int32_t formatId, const counted_string& progId) {
  const AttributeSet set(attr, progId);
  AttributeReading r;
  format_row_values& v = r.values;
  v.id = formatId;
  const std::string number = std::to_string(formatId - 49);
  v.kind = set.has("SERVER") || set.listHas("LOGIN", "server") ? formatkind::kServer : formatkind::kFile;
  v.name = set.value("NAME", counted_string(std::string_view("Extension" + number)));
  v.ext = counted_string_to_lower(set.value("EXT"));
  v.extlist = set.has("EXTLIST")
                  ? counted_string_translate(counted_string_to_lower(set.value("EXTLIST")), "|", ",")
                  : v.ext;
  v.description = set.value("DESCRIPTION", v.name);
  if (set.has("TYPE")) {
    v.type = set.value("TYPE");
  } else if (v.description.length() == 0) {
    v.type = counted_string(std::string_view("Com" + number));
  } else {
    const std::string_view d = v.description.view();
    v.type = counted_string(d.substr(0, std::min(d.find(' '), d.size())));
  }
  const counted_string shortType = set.value("SHORTTYPE");
  v.shorttype = shortType.length() > 0 ? counted_string_to_upper(counted_string_substring(shortType, 0, 1))
                                       : counted_string();
  v.server = set.value("SERVER");
  const counted_string label = set.value("DBIDLABEL");
  v.dbidlabel = label.length() > 0 ? label : counted_string("Database");
  v.dbid = set.value("DBID");
  v.required_version =
      set.has("MINVER") ? static_cast<uint32_t>(decimalOf(set.value("MINVER"))) : kProgramVersion;
  v.reserved = 0;

  int32_t flags = 0;
  if (!set.has("NOCREATE")) flags |= TX_FORMAT_CREATABLE;
  if (set.has("READONLY")) flags |= TX_FORMAT_READ_ONLY;
  if (!set.listHas("SEARCH", "all")) flags |= TX_FORMAT_NO_SEARCH_ALL;
  if (!set.listHas("SEARCH", "attr")) flags |= TX_FORMAT_NO_ATTRIBUTE_SEARCH;
  if (set.listHas("SEARCH", "browser")) flags |= TX_FORMAT_BROWSER_SEARCH;
  if (counted_string_equals_text_nocase(set.value("LOCKING"), "short")) flags |= TX_FORMAT_SHORT_LOCKING;
  if (set.has("DBIDS")) flags |= TX_FORMAT_LISTS_DATABASES;
  if (set.listHas("LOGIN", "server") || (v.kind == formatkind::kServer && v.server.length() == 0))
    flags |= TX_FORMAT_NEEDS_SERVER;
  if (set.listHas("LOGIN", "user")) flags |= TX_FORMAT_TAKES_USER | TX_FORMAT_NEEDS_USER;
  if (set.listHas("LOGIN", "pass")) flags |= TX_FORMAT_TAKES_PASSWORD | TX_FORMAT_NEEDS_PASSWORD;
  if (set.listHas("LOGIN", "dbid") || v.kind == formatkind::kFile ||
      (v.kind == formatkind::kServer && v.ext.length() > 0))
    flags |= TX_FORMAT_NAMED_DATABASES;
  v.flags = flags;

  const counted_string form = set.value("ATTRTYPE");
  if (counted_string_equals_text_nocase(form, "strarray")) {
    r.form = attrform::kBstrArray;
  } else if (counted_string_equals_text_nocase(form, "objarray")) {
    r.form = attrform::kVariantArray;
  }
  r.nameAttribute = set.value("SEARCHATTR", counted_string("name"));
  r.dotnet = decimalOf(set.value("DOTNET"));
  r.readBlock = decimalOf(set.value("READBLOCKSIZE"));
  r.writeBlock = decimalOf(set.value("WRITEBLOCKSIZE"));
  return r;
}

void applyReading(extension_registration& entry, const AttributeReading& reading) {
  entry.attribute_form = reading.form;
  entry.name_attribute = reading.nameAttribute;
  entry.dotnet_version = reading.dotnet;
  entry.read_block_size = reading.readBlock;
  entry.write_block_size = reading.writeBlock;
}

// Whether the class may be loaded: it resolves, through a class registry
// file that no other user can write, to a library named there by its full
// path that no other user can write either.
bool trustedClass(const platform::Guid& clsid) {
  const std::filesystem::path file = platform::classRegistryPath();
  if (!platform::isFileGuardedFromOthers(file.string())) return false;
  const std::optional<std::string> library = platform::registeredServerLibrary(clsid);
  if (!library || !std::filesystem::path(*library).is_absolute()) return false;
  return platform::isFileGuardedFromOthers(*library);
}

enum class CreatedAt { kRegistration, kFirstUse };

std::string versionText(int32_t tenfold) {
  return std::to_string(tenfold / 10) + "." + std::to_string(tenfold % 10);
}

ObjectPtr<IDatabaseManager> createManager(const counted_string& progId, CreatedAt at, int32_t dotnet) {
  platform::Guid clsid{};
  ComResult result = platform::clsidFromProgId(progId.view(), clsid);
  if (!platform::comFailed(result) && !trustedClass(clsid)) result = platform::kComInvalidClassString;
  ObjectPtr<platform::Unknown> object;
  if (!platform::comFailed(result)) {
    result = callExtension(
        [&] { return platform::createInstance(clsid, nullptr, platform::kIidUnknown, object.putVoid()); });
  }
  if (result == platform::kComInvalidClassString || result == platform::kComClassNotRegistered) {
    if (at == CreatedAt::kFirstUse && !dotnet_version_present(dotnet))
      throw db_exception::with_whole_texts(kErrorDotNetMissing, {progId.view(), versionText(dotnet)});
    throw db_exception::with_whole_text(kErrorLibraryInit, progId.view());
  }
  if (at == CreatedAt::kFirstUse && static_cast<uint32_t>(result) == kRuntimeSecurityFailure)
    throw db_exception::with_whole_text(kErrorSecurityPolicy, progId.view());
  if (platform::comFailed(result))
    (void)translate_extension_error(counted_string("COM"), result, {}, nullptr);
  ObjectPtr<IDatabaseManager> manager = object.query<IDatabaseManager>(kIidDatabaseManager);
  if (!manager) {
    const std::string words =
        at == CreatedAt::kRegistration
            ? std::string("Unable to find the Database Manager interface")
            : "Unable to find the Database Manager interface for " + std::string(progId.view());
    throw db_exception::with_whole_texts(kErrorLibrary, {"COM", words});
  }
  return manager;
}

// The manager's attribute set, asked with the client description.
AttributeReading askAttributes(IDatabaseManager& manager, int32_t formatId, const counted_string& progId,
                               const counted_string& prefix) {
  const BstrArg info(client_info_string());
  VariantOut attr;
  const ComResult result = callExtension([&] { return manager.GetAttributes(info.value, &attr.value); });
  if (platform::comFailed(result)) (void)translate_extension_error(prefix, result, {}, nullptr);
  return readAttributes(attr.value, formatId, progId);
}

format_row_values& rowValues(AttributeReading& reading) { return reading.values; }

// Re-reads the manager's attribute set into the entry and its row.
void refreshEntry(int32_t index) {
  Registry& r = registry();
  extension_registration& entry = r.entries[static_cast<size_t>(index)];
  const int32_t id = entry.row->row.id;
  AttributeReading reading = askAttributes(*r.managers[static_cast<size_t>(index)].get(), id, entry.prog_id,
                                           format_display_name(id));
  entry.row = update_registered_format(rowValues(reading));
  applyReading(entry, reading);
}

IDatabaseManager& managerOf(int32_t formatId, int32_t& index) {
  index = find_extension_by_format(formatId);
  return *extension_manager(index, true);
}

bool isAccepted(int32_t code, std::initializer_list<int32_t> accepted) {
  return code != 0 && std::find(accepted.begin(), accepted.end(), code) != accepted.end();
}

// The whole-database calls' handling of their accepted codes.
bool wholeDatabaseResult(int32_t formatId, ComResult result, VariantBool skip, const counted_string& source,
                         const counted_string& destination, bool renames) {
  if (!platform::comFailed(result)) return is_variant_true(skip);
  const int32_t code = renames ? translate_extension_error(format_display_name(formatId), result,
                                                           {1613, 104, 105, 106, 304}, nullptr)
                               : translate_extension_error(format_display_name(formatId), result,
                                                           {1613, 104, 105, 304}, nullptr);
  switch (code) {
    case 104:
    case 105: throw db_exception::with_whole_text(code, source.view());
    case 106: throw db_exception::with_whole_text(code, destination.view());
    case 304: throw db_exception(kErrorLoginInvalid);
    default: return false;  // 1613: the caller handles the files
  }
}

}  // namespace

counted_string com_result_text(ComResult result) {
  struct Known {
    uint32_t code;
    const char* text;
  };
  static constexpr Known kTexts[] = {
      {0x8000FFFFu, "Catastrophic failure"},
      {0x8007000Eu, "Not enough memory resources are available to complete this operation."},
      {0x80070057u, "The parameter is incorrect."},
      {0x80020005u, "Type mismatch."},
      {0x80020008u, "Bad variable type."},
      {0x8002000Au, "Out of present range."},
      {0x8002000Bu, "Invalid index."},
      {0x80004001u, "Not implemented"},
      {0x80004002u, "No such interface supported"},
      {0x80004003u, "Invalid pointer"},
      {0x80004005u, "Unspecified error"},
      {0x80070005u, "Access is denied."},
      {0x80020003u, "Member not found."},
      {0x80020006u, "Unknown name."},
      {0x8002000Eu, "Invalid number of parameters."},
      {0x80040110u, "Class does not support aggregation (or class object is remote)"},
      {0x80040154u, "Class not registered"},
      {0x800401F0u, "CoInitialize has not been called."},
      {0x800401F3u, "Invalid class string"},
      {0x8002801Du, "Library not registered."},
      {0x80029C4Au, "Error loading type library/DLL."},
  };
  for (const Known& k : kTexts) {
    if (k.code == static_cast<uint32_t>(result)) return counted_string(k.text);
  }
  return counted_string();
}

int32_t translate_extension_error(const counted_string& prefix, ComResult result,
                                  std::initializer_list<int32_t> accepted, counted_string* text) {
  const std::optional<platform::ErrorInfoRecord> info = platform::comTakeErrorInfo();
  std::string description = info ? info->description : std::string();
  const int32_t code = engine_code_of_result(result);
  if (isAccepted(code, accepted)) {
    if (text != nullptr) {
      *text = startsWithNoCase(description, "System.Runtime.InteropServices") ? counted_string()
                                                                              : counted_string(description);
    }
    return code;
  }
  if (description.empty()) {
    description = std::string(com_result_text(result).view());
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r'))
      description.pop_back();
  }
  if (description.empty()) {
    char buffer[48];
    if (code != 0) {
      std::snprintf(buffer, sizeof buffer, "IDispatch error #%d", code);
    } else {
      std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0X", static_cast<uint32_t>(result));
    }
    description = buffer;
  }
  throw db_exception::with_whole_texts(kErrorLibrary, {prefix.view(), description});
}

int32_t register_extension(const counted_string& text, int32_t requested) {
  Registry& r = registry();
  if (r.count >= kMaximumExtensions) throw db_exception::with_whole_text(kErrorLibraryInit, text.view());

  counted_string progId = text;
  counted_string attributeText;
  bool hasAttributeText = false;
  const std::string_view v = text.view();
  const size_t open = v.find('(');
  if (open != std::string_view::npos && v.back() == ')') {
    attributeText = counted_string(v.substr(open + 1, v.size() - open - 2));
    progId = counted_string_trim(counted_string(v.substr(0, open)));
    hasAttributeText = true;
  }

  for (int32_t i = 0; i < r.count; ++i) {
    const extension_registration& e = r.entries[static_cast<size_t>(i)];
    if (e.row != nullptr && counted_string_equals_nocase(e.prog_id, progId)) {
      if (requested == 0 || requested == e.row->row.id) return e.row->row.id;
      break;
    }
  }

  const bool takeCom = r.count == 0 && !r.comTaken;
  if (takeCom) {
    (void)platform::comInitialise();
    r.comTaken = true;
  }
  ObjectPtr<IDatabaseManager> manager;
  try {
    // The id decides the defaults of the attribute set: the requested one,
    // or the first free extension id.
    int32_t id = requested;
    if (id == 0) {
      id = formatid::kFirstExtension;
      while (id <= formatid::kLastExtension && find_format(id) != nullptr) ++id;
      if (id > formatid::kLastExtension) throw db_exception::with_whole_text(kErrorLibraryInit, text.view());
    }
    AttributeReading reading;
    if (hasAttributeText) {
      Variant attr = platform::variantOfText(attributeText.view());
      try {
        reading = readAttributes(attr, id, progId);
      } catch (...) {
        (void)platform::variantClear(attr);
        throw;
      }
      (void)platform::variantClear(attr);
    } else {
      manager = createManager(progId, CreatedAt::kRegistration, 0);
      reading = askAttributes(*manager.get(), id, progId, counted_string("COM"));
    }

    if (requested != 0 && find_format(requested) != nullptr) {
      for (int32_t i = 0; i < r.count; ++i) {
        extension_registration& e = r.entries[static_cast<size_t>(i)];
        if (e.row == nullptr || e.row->row.id != requested || r.managers[static_cast<size_t>(i)]) continue;
        extension_entry* row = update_registered_format(rowValues(reading));
        e.prog_id = progId;
        e.row = row;
        applyReading(e, reading);
        // The manager made for this registration serves the entry from now on.
        r.managers[static_cast<size_t>(i)] = std::move(manager);
        return requested;
      }
      throw db_exception::with_number(kErrorFormatInUse, requested);
    }

    extension_entry& row = register_format(rowValues(reading));
    extension_registration& entry = r.entries[static_cast<size_t>(r.count)];
    entry = extension_registration{};
    entry.prog_id = progId;
    entry.row = &row;
    applyReading(entry, reading);
    r.managers[static_cast<size_t>(r.count)] = std::move(manager);
    ++r.count;
    return id;
  } catch (...) {
    manager.reset();
    if (r.count == 0 && r.comTaken) {
      platform::comUninitialise();
      r.comTaken = false;
    }
    throw;
  }
}

int32_t find_extension_by_format(int32_t format_id) {
  const Registry& r = registry();
  for (int32_t i = 0; i < r.count; ++i) {
    const extension_registration& e = r.entries[static_cast<size_t>(i)];
    if (e.row != nullptr && e.row->row.id == format_id) return i;
  }
  throw db_exception::with_number(kErrorFormatNotFound, format_id);
}

int32_t registered_extension_count() { return registry().count; }

const extension_registration& registered_extension(int32_t index) {
  return registry().entries.at(static_cast<size_t>(index));
}

IDatabaseManager* extension_manager(int32_t index, bool create) {
  Registry& r = registry();
  ObjectPtr<IDatabaseManager>& slot = r.managers.at(static_cast<size_t>(index));
  if (slot || !create) return slot.get();
  const extension_registration& entry = r.entries[static_cast<size_t>(index)];
  slot = createManager(entry.prog_id, CreatedAt::kFirstUse, entry.dotnet_version);
  try {
    refreshEntry(index);
  } catch (...) {
    slot.reset();
    throw;
  }
  return slot.get();
}

void set_extension_preferences(int32_t format_id, const counted_string& preferences) {
  int32_t index = 0;
  IDatabaseManager& manager = managerOf(format_id, index);
  const BstrArg prefs(preferences);
  const ComResult result = callExtension([&] { return manager.SetPreferences(prefs.value); });
  if (platform::comFailed(result))
    (void)translate_extension_error(format_display_name(format_id), result, {}, nullptr);
  refreshEntry(index);
}

counted_string configure_extension_preferences(int32_t format_id, const counted_string& server,
                                               const counted_string& user, const counted_string& password) {
  int32_t index = 0;
  IDatabaseManager& manager = managerOf(format_id, index);
  const BstrArg s(server), u(user), p(password);
  BstrArg prefs;
  VariantBool success = platform::kVariantFalse;
  const ComResult result = callExtension(
      [&] { return manager.ConfigurePreferences(s.value, u.value, p.value, &prefs.value, &success); });
  if (platform::comFailed(result)) {
    const counted_string name = format_display_name(format_id);
    const int32_t code = translate_extension_error(name, result, {1613, 304, 902, 1506}, nullptr);
    if (code == 304 || code == 902) throw db_exception(code);
    throw db_exception::with_whole_texts(kErrorNoPreferences,
                                         {"there are no preferences to configure", name.view()});
  }
  if (!is_variant_true(success)) throw db_exception(kErrorUserAbort);
  refreshEntry(index);
  return counted_string(std::string_view(platform::bstrToText(prefs.value)));
}

counted_string extension_database_list(int32_t format_id, const counted_string& server,
                                       const counted_string& user, const counted_string& password) {
  int32_t index = 0;
  IDatabaseManager& manager = managerOf(format_id, index);
  const BstrArg s(server), u(user), p(password);
  VariantOut ids;
  const ComResult result =
      callExtension([&] { return manager.GetDatabaseIds(s.value, u.value, p.value, &ids.value); });
  if (platform::comFailed(result)) {
    const int32_t code =
        translate_extension_error(format_display_name(format_id), result, {1613, 304}, nullptr);
    if (code == 304) throw db_exception(kErrorLoginInvalid);
    return counted_string();
  }
  counted_string text;
  if (!variant_table_to_text(ids.value, '\t', '\n', text)) {
    throw db_exception::with_whole_texts(kErrorUnsupportedValues,
                                         {"database names", registered_extension(index).prog_id.view()});
  }
  return text;
}

bool delete_extension_database(int32_t format_id, const counted_string& path, const counted_string& server,
                               const counted_string& user, const counted_string& password) {
  int32_t index = 0;
  IDatabaseManager& manager = managerOf(format_id, index);
  const BstrArg id(add_format_extension(format_id, path)), s(server), u(user), p(password);
  VariantBool skip = platform::kVariantFalse;
  const ComResult result =
      callExtension([&] { return manager.DeleteDb(id.value, s.value, u.value, p.value, &skip); });
  return wholeDatabaseResult(format_id, result, skip, path, path, false);
}

bool rename_extension_database(int32_t format_id, const counted_string& source,
                               const counted_string& destination, const counted_string& server,
                               const counted_string& user, const counted_string& password) {
  int32_t index = 0;
  IDatabaseManager& manager = managerOf(format_id, index);
  const BstrArg from(add_format_extension(format_id, source)),
      to(add_format_extension(format_id, destination));
  const BstrArg s(server), u(user), p(password);
  VariantBool skip = platform::kVariantFalse;
  const ComResult result =
      callExtension([&] { return manager.RenameDb(from.value, to.value, s.value, u.value, p.value, &skip); });
  return wholeDatabaseResult(format_id, result, skip, source, destination, true);
}

bool copy_extension_database(int32_t format_id, const counted_string& source,
                             const counted_string& destination, const counted_string& server,
                             const counted_string& user, const counted_string& password, int32_t overwrite) {
  int32_t index = 0;
  IDatabaseManager& manager = managerOf(format_id, index);
  const BstrArg from(add_format_extension(format_id, source)),
      to(add_format_extension(format_id, destination));
  const BstrArg s(server), u(user), p(password);
  VariantBool skip = platform::kVariantFalse;
  const VariantBool replace = overwrite != 0 ? platform::kVariantTrue : platform::kVariantFalse;
  const ComResult result = callExtension(
      [&] { return manager.CopyDb(from.value, to.value, s.value, u.value, p.value, replace, &skip); });
  return wholeDatabaseResult(format_id, result, skip, source, destination, true);
}

bool propose_extension_name(int32_t format_id, counted_string& name, int32_t destination_format,
                            const counted_string* frequency) {
  int32_t index = 0;
  IDatabaseManager& manager = managerOf(format_id, index);
  BstrArg objectId(name);
  const BstrArg freq(frequency != nullptr ? *frequency : counted_string());
  const DbFormat destination =
      destination_format == format_id ? DbFormat::SameAsSelf : static_cast<DbFormat>(destination_format);
  VariantBool prompt = platform::kVariantFalse;
  const ComResult result =
      callExtension([&] { return manager.ProposeName(&objectId.value, destination, freq.value, &prompt); });
  if (platform::comFailed(result)) {
    (void)translate_extension_error(format_display_name(format_id), result, {1613}, nullptr);
    return false;
  }
  name = counted_string(std::string_view(platform::bstrToText(objectId.value)));
  return is_variant_true(prompt);
}

counted_string extension_format_attribute_string(int32_t format_id, int32_t create) {
  const int32_t index = find_extension_by_format(format_id);
  if (extension_manager(index, create != 0) == nullptr) return counted_string();
  return format_row_attribute_text(registered_extension(index).row->row);
}

void release_all_extensions() {
  Registry& r = registry();
  for (int32_t i = 0; i < kMaximumExtensions; ++i) {
    ObjectPtr<IDatabaseManager>& slot = r.managers[static_cast<size_t>(i)];
    if (slot) {
      (void)callExtension([&] { return slot->Close(); });
      platform::comClearErrorInfo();
      slot.reset();
    }
    r.entries[static_cast<size_t>(i)] = extension_registration{};
  }
  r.count = 0;
  clear_registered_formats();
  if (r.comTaken) {
    platform::comUninitialise();
    r.comTaken = false;
  }
}

}  // namespace tamrix
