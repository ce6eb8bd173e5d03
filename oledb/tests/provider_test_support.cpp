#include "oledb/tests/provider_test_support.h"

#include <fstream>

namespace tamrix::oledb::testing {

Entries iniEntries(const std::string& path) {
  Entries entries;
  std::ifstream in(path);
  std::string line;
  std::map<std::string, std::string>* section = nullptr;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = &entries[line.substr(1, line.size() - 2)];
    } else if (const size_t eq = line.find('='); section != nullptr && eq != std::string::npos) {
      (*section)[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return entries;
}

Property textProperty(uint32_t id, std::string_view text) {
  Property p;
  p.id = id;
  p.value = platform::variantOfText(text);
  return p;
}

Property unsignedProperty(uint32_t id, uint32_t value) {
  Property p;
  p.id = id;
  p.value.type = platform::kVtUi4;
  p.value.u4 = value;
  return p;
}

}  // namespace tamrix::oledb::testing
