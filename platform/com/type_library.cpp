#include "platform/com/type_library.h"

#include <string>

#include "platform/sys/shared_library.h"

namespace tamrix::platform {
namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

const InterfaceDescription* findInterface(const TypeLibraryDescription& library, const Guid& iid) {
  for (const InterfaceDescription& i : library.interfaces) {
    if (i.iid == iid) return &i;
  }
  return nullptr;
}

const InterfaceDescription* findInterfaceByName(const TypeLibraryDescription& library,
                                                std::string_view name) {
  for (const InterfaceDescription& i : library.interfaces) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

const MethodDescription* findMethodByDispid(const InterfaceDescription& description, int32_t dispid) {
  for (const MethodDescription& m : description.methods) {
    if (m.dispid == dispid) return &m;
  }
  return nullptr;
}

const MethodDescription* findMethodByName(const InterfaceDescription& description, std::string_view name) {
  for (const MethodDescription& m : description.methods) {
    if (equalsIgnoringCase(m.name, name)) return &m;
  }
  return nullptr;
}

ComResult idsOfNamesFromDescription(const InterfaceDescription& description, const char16_t* const* names,
                                    uint32_t count, int32_t* dispids) {
  if (count != 1 || names == nullptr || dispids == nullptr) return kComInvalidArgument;
  std::string name;
  for (const char16_t* c = names[0]; c != nullptr && *c != 0; ++c) {
    // A name beyond ASCII names no member.
    if (*c > 0x7F) {
      name.clear();
      break;
    }
    name.push_back(static_cast<char>(*c));
  }
  const MethodDescription* method = name.empty() ? nullptr : findMethodByName(description, name);
  dispids[0] = method != nullptr ? method->dispid : -1;
  return method != nullptr ? kComOk : kComUnknownName;
}

int32_t methodSlot(const InterfaceDescription& description, const MethodDescription& method) {
  const int32_t first = description.base == "IDispatch" ? 7 : 3;
  return first + static_cast<int32_t>(&method - description.methods.data());
}

ComResult loadTypeLibraryFromModule(std::string_view modulePath, int32_t id,
                                    const TypeLibraryDescription*& library, void*& module) {
  library = nullptr;
  module = loadSharedLibrary(modulePath);
  if (module == nullptr) return kComCannotLoadLibrary;
  const auto entry = reinterpret_cast<TypeLibraryEntry>(sharedLibrarySymbol(module, kTypeLibraryExport));
  const void* found = entry != nullptr ? entry(id) : nullptr;
  if (found == nullptr) {
    freeSharedLibrary(module);
    module = nullptr;
    return kComCannotLoadLibrary;
  }
  library = static_cast<const TypeLibraryDescription*>(found);
  return kComOk;
}

void releaseTypeLibraryModule(void* module) {
  if (module != nullptr) freeSharedLibrary(module);
}

}  // namespace tamrix::platform
